// The choices of one run of the pH register, as a plain value: the window fills it from its
// controls when a run starts, the export command from its options. Nothing after it reads a widget.
#pragma once

#include <QDateTime>
#include <QStringList>

namespace ph_register {

struct ReportParameters
{
    double line = 0;               // ID_LINHA_PRODUCAO
    QDate date;                    // DATA_ABATE
    int situacao = 2;              // 0 conforming ('EX'), 1 non-conforming, 2 all
    QStringList destinations;      // the list boxes' lines as typed (blank lines included)
    QStringList lots;
    QStringList chambers;
    QString signature = QStringLiteral("Supervisor de Qualidade"); // caption under the middle signature
    bool signaturesLastPageOnly = false;
    bool collectionDates = true;
    bool printEmissionDate = false; // the line's company prints the emission date (ImprimiDataEmissao)
    // The report's emission moment: the date the page footers print and the files' creation date.
    // The window takes the moment it runs, the export command the moment it starts or the one it
    // is given; the same data and moment give the same file.
    QDateTime emission;
};

// The lines of a list box that are not blank, as typed.
QStringList filledLines(const QStringList &lines);
// The filled lines of a list box of whole numbers, as 32-bit integers ready to be staged. A line that
// is not one stops with a warning that names the box and the line, before anything is staged.
QVariantList wholeNumbers(const QStringList &lines, const QString &box);
// The name of the register's file for a line and day: R10-<line>-<yyyy-mm-dd>.<suffix>.
QString registerFileName(const ReportParameters &parameters, const QString &suffix = QStringLiteral("pdf"));

} // namespace ph_register
