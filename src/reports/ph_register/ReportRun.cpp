// Gathering a run's data.
#include "ReportRun.h"

#include "Statements.h"
#include "db/Error.h"
#include "db/Query.h"
#include "files/WholeFile.h"
#include "session/SharedRoutines.h"
#include "session/TGlobal_Library.h"

#include <QDir>

namespace ph_register {

namespace {

// Joins the lines with ", "; when nothing is left it shows "<Todas>".
QString filterText(const QStringList &filled)
{
    const QString text = filled.join(QStringLiteral(", "));
    return text.trimmed().isEmpty() ? QStringLiteral("<Todas>") : text;
}

} // namespace

ReportRun::ReportRun(QString diagnosticFolder) : m_diagnosticFolder(std::move(diagnosticFolder)) {}

// Returns false when the header query finds no rows, and true once the items are open. A
// non-numeric list line throws from wholeNumbers before m_parameters or any filter changes.
bool ReportRun::gather(const ReportParameters &parameters)
{
    // Every list line is checked before anything is staged.
    const QVariantList chambers = wholeNumbers(parameters.chambers, QStringLiteral("Câmara"));
    const QVariantList lots = wholeNumbers(parameters.lots, QStringLiteral("Lote"));
    // This must come before the three CarregaFiltro* calls, because they read m_parameters to
    // build the filter texts.
    m_parameters = parameters;
    session::ApagaClausulaIn(8);
    // Each of these calls replaces its own numbered IN list and sets the matching flag that is
    // bound below.
    CarregaFiltroCamara(chambers);
    CarregaFiltroLote(lots);
    CarregaFiltroProcedencia(filledLines(parameters.destinations));

    // Closed before it is reopened, so rows from the previous run cannot remain.
    cds_Relatorio.close();
    db::Query header(session::mainConnection());
    header.setSql(statement(QStringLiteral("Q_Relatorio")));
    header.bindFloat(QStringLiteral("ID_LINHA_PRODUCAO"), parameters.line);
    header.bindDateTime(QStringLiteral("DATA_ABATE"), parameters.date.startOfDay());
    header.bindInteger(QStringLiteral("SITUACAO"), parameters.situacao);
    header.bindInteger(QStringLiteral("FILTRARPROCEDENCIA"), m_filters.filtrarProcedencia);
    header.bindInteger(QStringLiteral("FILTRARLOTE"), m_filters.filtrarLote);
    header.bindInteger(QStringLiteral("FILTRARCAMARA"), m_filters.filtrarCamara);
    header.open(cds_Relatorio);
    if (cds_Relatorio.isEmpty()) return false;
    AbreItensRelatorio();
    return true;
}

void ReportRun::CarregaFiltroCamara(const QVariantList &chambers)
{
    session::replaceClausulaIn(2, chambers);
    // The flag is 1 only when at least one chamber number was given.
    m_filters.filtrarCamara = chambers.isEmpty() ? 0 : 1;
    m_filters.listaCamaraFiltro = filterText(filledLines(m_parameters.chambers));
}

void ReportRun::CarregaFiltroLote(const QVariantList &lots)
{
    session::replaceClausulaIn(4, lots);
    m_filters.filtrarLote = lots.isEmpty() ? 0 : 1;
    m_filters.listaLoteFiltro = filterText(filledLines(m_parameters.lots));
}

void ReportRun::CarregaFiltroProcedencia(const QStringList &destinations)
{
    // Destinations go into the IN list as the typed strings, unlike chambers and lots, which are
    // converted to numbers.
    session::replaceClausulaIn(3, QVariantList(destinations.begin(), destinations.end()));
    m_filters.filtrarProcedencia = destinations.isEmpty() ? 0 : 1;
    m_filters.listaProcedenciaFiltro = filterText(destinations);
}

// Collects every header row's chamber and opening as text for the item query's IN conditions, and
// groups the openings by chamber in m_openingsByChamber. An opening appears once for each row it
// occurs in.
void ReportRun::AbreItensRelatorio()
{
    QStringList chambers, openings;
    m_openingsByChamber.clear();
    const int chamberField = cds_Relatorio.fieldIndex(QStringLiteral("ID_CAMARA"));
    const int openingField = cds_Relatorio.fieldIndex(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA"));
    for (int row = 0; row < cds_Relatorio.recordCount(); ++row) {
        const QVariant chamber = cds_Relatorio.valueAt(row, chamberField);
        const QString opening = db::displayText(cds_Relatorio.valueAt(row, openingField));
        chambers << db::displayText(chamber);
        openings << opening;
        m_openingsByChamber[chamber.toLongLong()] << opening;
    }
    // The ID loop reads rows by index; this puts the cursor back on the first row before the item
    // link is set.
    cds_Relatorio.first();

    cds_RelatorioItem.close();
    // Linking both fields makes the items follow the current header row. The index orders them by
    // opening, chamber, sequence and side.
    cds_RelatorioItem.setMasterLink(&cds_Relatorio, QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA;ID_CAMARA"),
                                    QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA;ID_CAMARA"));
    cds_RelatorioItem.setIndexFieldNames(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA;ID_CAMARA;SEQUENCIAL;BANDA"));
    // From the fixed text every time: the openings' and the chambers' IN lists.
    m_itemQuery = statement(QStringLiteral("Q_RelatorioItem"));
    replaceCondition(m_itemQuery, QStringLiteral("Id_Historico_Abertura_Camara"), openings);
    replaceCondition(m_itemQuery, QStringLiteral("id_camara"), chambers);
    db::Query items(session::mainConnection());
    items.setSql(m_itemQuery);
    items.bindInteger(QStringLiteral("FILTRARPROCEDENCIA"), m_filters.filtrarProcedencia);
    items.bindInteger(QStringLiteral("FILTRARLOTE"), m_filters.filtrarLote);
    items.bindInteger(QStringLiteral("SITUACAO"), m_parameters.situacao);
    items.open(cds_RelatorioItem);
    // The diagnostic copy is written only after the items are open. If writing fails, db::Error is
    // thrown even though the data has already loaded.
    GravaSqlItens(QStringLiteral("Q_RelatorioItem"), m_itemQuery);
}

void ReportRun::GravaSqlItens(const QString &name, const QString &text)
{
    // Written whole or not at all (a temporary file renamed at the end), in UTF-8.
    const QString folder = QDir::cleanPath(m_diagnosticFolder);
    files::WholeFile file(QDir(folder).filePath(name + QStringLiteral(".sql")));
    // Stops at the first step that fails: creating the folder, opening the file, writing it, or
    // committing it. A write is accepted when the device returns any count of zero or more.
    const bool written = QDir().mkpath(folder) && file.open() && file.device().write(text.toUtf8()) >= 0 && file.commit();
    if (!written)
        throw db::Error(QStringLiteral("A cópia de diagnóstico do comando %1 não pôde ser gravada na pasta %2: %3")
                            .arg(name, QDir::toNativeSeparators(folder), file.errorString()));
}

} // namespace ph_register
