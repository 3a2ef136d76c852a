// What one generation of the pH register printed, as plain values: the page header's figures, every
// half-carcass row with its chamber and opening and whether its status cell is red, each chamber's
// status totals, the grand total, the disqualification reasons and the general legend. The
// print-time logic collects it while the pages generate (RegisterCollector); the spreadsheets are
// made from it (RegisterSheets), so they hold the figures the pages hold.
#pragma once

#include <QDateTime>
#include <QList>
#include <QVariant>

namespace ph_register {

struct PrintedReading
{
    QString chamber;    // DESCRICAO_CAMARA of the chamber's header
    QDateTime opening;  // DATA_ABERTURA_CAMARA of the reading's opening
    QVariant lot;       // LOTE
    QVariant sequence;  // SEQUENCIAL
    QString band;       // BANDA
    QString destination; // PROCEDENCIA (Habilitação)
    QString sisbov;     // NUMERO_DIA
    QVariant ph;        // VALOR_PH (null when there is no reading)
    QString status;     // STATUS (Conforme Para)
    QString anomalies;  // ANOMALIAS (the disqualification codes)
    bool red = false;   // the status cell prints red
};

struct PrintedTotal
{
    QString status;
    QVariant quantity;
};

struct PrintedChamberTotals
{
    QString chamber;
    QList<PrintedTotal> totals;
    double sum = 0; // the figure under the table
};

struct PrintedReason
{
    QVariant code;
    QString description;
    QVariant quantity;
};

struct PrintedLegendLine
{
    QString description;
    QString ph;
};

struct PrintedRegister
{
    // The page header: the line, the slaughter date, the filters as printed; the day the pages were
    // generated, which the footer prints as the emission date when emissionPrinted.
    QString line;
    QDate date;
    QString destinations, lots, chambers, situation;
    QDate generated;
    bool emissionPrinted = false;

    QList<PrintedReading> readings;
    QList<PrintedChamberTotals> chamberTotals;
    QList<PrintedTotal> grandTotal;
    QVariant grandTotalSum; // QTDE_TOTAL as the summary prints it
    QList<PrintedReason> reasons; // empty when the reasons table is hidden
    double reasonsSum = 0;
    QList<PrintedLegendLine> legend;
};

} // namespace ph_register
