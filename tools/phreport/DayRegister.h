// One day's register of a line as a PDF file in memory, made the way `export` writes it and
// `verify` makes it again: a session on the plant's database as the user, with a company, and the
// report's run, layout and print-time logic.
#pragma once

#include "DayExport.h"
#include "library/SessionConnection.h"
#include "reports/ph_register/PrintedRegister.h"
#include "reports/ph_register/RegisterReport.h"
#include "session/TGlobal_Library.h"

#include <functional>
#include <optional>

struct DayRegister
{
    QByteArray pdf;
    ph_register::PrintedRegister printed; // what the pages printed, for the spreadsheets
    int pages = 0;
    qint64 halfCarcasses = 0;
    qint64 grandTotal = 0; // the summary's "Total Geral"

    // The file of a format (one of registerFormats()).
    QByteArray file(const QString &format) const;
};

// A production line the user may report on.
struct LineChoice
{
    double id = 0;
    QString description;
    qint64 company = 0;
    bool printsEmissionDate = false; // the company's setting: the footers print the emission date
};

class RegisterMaker
{
public:
    // Connects (at the first statement) as the user; the session module is the library's while the
    // maker lives.
    RegisterMaker(const ExportSession &session, const QString &server, const QString &user, const QString &password);
    ~RegisterMaker();

    session::TGlobal_Library &module() { return m_module; }
    // The company the session works for ("DEFAULT COMPANY"); a change reconnects.
    void setCompany(const QString &company);
    // The lines the user may report on, in the order the window lists them.
    QList<LineChoice> lines();
    // The day's register for the parameters (their date); nothing when the line has no chamber
    // openings that day. onPage is told each page as it starts, with the pass.
    std::optional<DayRegister> make(const ph_register::ReportParameters &parameters, const std::function<void(int, int)> &onPage = {});

private:
    library::SessionCredentials m_credentials;
    session::TGlobal_Library m_module;
    std::unique_ptr<ph_register::ReportRun> m_run;
    std::unique_ptr<ph_register::RegisterReport> m_report;
};
