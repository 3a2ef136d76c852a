// The day's register made in memory on the session's connection.
#include "DayRegister.h"

#include "report/PdfWriter.h"
#include "reports/ph_register/ProductionLines.h"

RegisterMaker::RegisterMaker(const ExportSession &session, const QString &server, const QString &user, const QString &password)
    : m_session(session), m_credentials{server, user, password, {}, session.role}, m_module(session.driver, session.role, session.diagnosticFolder)
{
    library::applyCredentials(m_module.DBXConnection, m_credentials);
    session::Global_Library = &m_module;
    m_run = std::make_unique<ph_register::ReportRun>(m_module.diagnosticFolder());
    m_report = std::make_unique<ph_register::RegisterReport>(*m_run);
}

RegisterMaker::~RegisterMaker()
{
    m_report.reset();
    m_run.reset();
    session::Global_Library = nullptr;
}

void RegisterMaker::setCompany(const QString &company)
{
    if (company == m_credentials.company) return;
    m_credentials.company = company;
    library::applyCredentials(m_module.DBXConnection, m_credentials);
}

bool RegisterMaker::findLine(double line, QString *description, qint64 *company)
{
    db::DataSet lines;
    ph_register::readProductionLines(lines);
    if (!lines.locate({QStringLiteral("ID_LINHA_PRODUCAO")}, {line})) return false;
    *description = lines.value(QStringLiteral("DESCRICAO")).toString();
    *company = lines.value(QStringLiteral("CODIGO_EMPRESA")).toLongLong();
    return true;
}

std::optional<DayRegister> RegisterMaker::make(const ph_register::ReportParameters &parameters, const std::function<void(int, int)> &onPage)
{
    if (!m_run->gather(parameters)) return std::nullopt;
    const report::Document document = m_report->generate(onPage);
    DayRegister out;
    out.pdf = report::pdfBytes(document);
    out.pages = int(document.pages.size());
    out.halfCarcasses = m_run->cds_RelatorioItem.snapshotRowCount();
    out.grandTotal = m_report->logic().grandTotal();
    return out;
}
