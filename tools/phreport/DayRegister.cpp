// The day's register made in memory on the session's connection.
#include "DayRegister.h"

#include "report/PdfWriter.h"
#include "reports/ph_register/ProductionLines.h"
#include "reports/ph_register/RegisterSheets.h"

// Only "xlsx" and "csv" are built here, from what the pages printed. Any other format, "pdf"
// included, returns the PDF bytes already made with the register, so a file with an unknown suffix
// is compared as a PDF.
QByteArray DayRegister::file(const QString &format) const
{
    if (format == QLatin1String("xlsx")) return ph_register::registerXlsx(printed);
    if (format == QLatin1String("csv")) return ph_register::registerCsv(printed);
    return pdf;
}

// The module is built from the session's driver, role and diagnostic folder. The credentials start
// with an empty company, which setCompany fills in later.
RegisterMaker::RegisterMaker(const ExportSession &session, const QString &server, const QString &user, const QString &password)
    : m_credentials{server, user, password, {}, session.role}, m_module(session.driver, session.role, session.diagnosticFolder)
{
    library::applyCredentials(m_module.DBXConnection, m_credentials);
    // From here until the destructor, this module is the library's global session module. The run
    // and report below are made after this assignment.
    session::Global_Library = &m_module;
    m_run = std::make_unique<ph_register::ReportRun>(m_module.diagnosticFolder());
    // The report keeps a reference to the run, so the run must be made first and must outlive the
    // report.
    m_report = std::make_unique<ph_register::RegisterReport>(*m_run);
}

RegisterMaker::~RegisterMaker()
{
    // The teardown reverses construction: the report goes before the run it refers to, and both go
    // before the module stops being the global one.
    m_report.reset();
    m_run.reset();
    session::Global_Library = nullptr;
}

void RegisterMaker::setCompany(const QString &company)
{
    // Asking for the company already set does not reapply the credentials. verifyArchive relies on
    // this when it sets each entry's company.
    if (company == m_credentials.company) return;
    m_credentials.company = company;
    library::applyCredentials(m_module.DBXConnection, m_credentials);
}

QList<LineChoice> RegisterMaker::lines()
{
    db::DataSet lines;
    ph_register::readProductionLines(lines);
    QList<LineChoice> out;
    for (int row = 0; row < lines.recordCount(); ++row) {
        // Field indexes are looked up by name on every row, so the column order of the result does
        // not matter.
        const qint64 company = lines.valueAt(row, lines.fieldIndex(QStringLiteral("CODIGO_EMPRESA"))).toLongLong();
        out.append({lines.valueAt(row, lines.fieldIndex(QStringLiteral("ID_LINHA_PRODUCAO"))).toDouble(),
                    lines.valueAt(row, lines.fieldIndex(QStringLiteral("DESCRICAO"))).toString(), company,
                    ph_register::printsEmissionDate(company)});
    }
    return out;
}

std::optional<DayRegister> RegisterMaker::make(const ph_register::ReportParameters &parameters, const std::function<void(int, int)> &onPage)
{
    // When the run gathers nothing for the parameters, no document is generated and nothing is
    // returned.
    if (!m_run->gather(parameters)) return std::nullopt;
    const report::Document document = m_report->generate(onPage);
    DayRegister out;
    out.pdf = report::pdfBytes(document);
    out.printed = m_report->logic().printed();
    out.pages = int(document.pages.size());
    // Half carcasses are counted as the rows of the item dataset's snapshot after generation.
    out.halfCarcasses = m_run->cds_RelatorioItem.snapshotRowCount();
    out.grandTotal = m_report->logic().grandTotal();
    return out;
}
