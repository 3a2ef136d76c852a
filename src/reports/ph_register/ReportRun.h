// The data of one run of the pH register, on the session's main connection: the filter lists staged
// in NIVRA.CLAUSULA_IN (keys 2, 3 and 4, each cleared and then written in one round trip; key 8, the
// openings printed, cleared first), the header rows (one per chamber opening of the line and date holding matching half
// carcasses), and the readings of all those openings read at once by the item query, whose two
// placeholders become IN lists of the run's openings and chambers; the readings are a detail of the
// header rows, by opening and chamber, in slaughter-sequence order with band A before B. The item
// query's final text is kept as a diagnostic copy in a folder of the installation. The window and
// the export command both gather their data here.
#pragma once

#include "ReportParameters.h"
#include "db/DataSet.h"

#include <QHash>

namespace ph_register {

// The filters of a run as the report prints and queries them: a switch (1 when the list box has a
// filled line) and the text of the page header ("<Todas>" when none).
struct Filters
{
    qint16 filtrarCamara = 0;
    qint16 filtrarLote = 0;
    qint16 filtrarProcedencia = 0;
    QString listaCamaraFiltro;
    QString listaLoteFiltro;
    QString listaProcedenciaFiltro;
};

class ReportRun
{
public:
    // The diagnostic copy goes to the folder.
    explicit ReportRun(QString diagnosticFolder);

    // Gathers the data for the parameters. False when no opening matches: the staging keys are then
    // rewritten and the readings untouched. Bad list lines stop it before anything is staged.
    bool gather(const ReportParameters &parameters);

    const ReportParameters &parameters() const { return m_parameters; }
    const Filters &filters() const { return m_filters; }
    // The item query's text as it last ran, both IN lists filled in.
    QString itemQueryText() const { return m_itemQuery; }
    // The openings of a chamber among the header rows, as the IN lists write them.
    QStringList openingsOf(qint64 chamber) const { return m_openingsByChamber.value(chamber); }

    db::DataSet cds_Relatorio;     // one row per chamber opening
    db::DataSet cds_RelatorioItem; // one row per half carcass, a detail of cds_Relatorio

private:
    void CarregaFiltroCamara(const QVariantList &chambers);
    void CarregaFiltroLote(const QVariantList &lots);
    void CarregaFiltroProcedencia(const QStringList &destinations);
    void AbreItensRelatorio();
    void GravaSqlItens(const QString &name, const QString &text);

    QString m_diagnosticFolder;
    ReportParameters m_parameters;
    Filters m_filters;
    QString m_itemQuery;
    QHash<qint64, QStringList> m_openingsByChamber;
};

} // namespace ph_register
