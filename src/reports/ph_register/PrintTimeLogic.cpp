// The pH register's band handlers.
#include "PrintTimeLogic.h"

#include "AnomalyCodes.h"
#include "Statements.h"
#include "db/Query.h"
#include "session/SharedRoutines.h"
#include "session/TGlobal_Library.h"

namespace ph_register {

using namespace report;

// The run is held by reference, so it must outlive this logic; the layout pointer stays null until
// bind is called, and every handler dereferences it.
PrintTimeLogic::PrintTimeLogic(ReportRun &run) : m_run(run) {}

PrintTimeLogic::~PrintTimeLogic() = default;

void PrintTimeLogic::bind(RegisterLayout &layout)
{
    m_layout = &layout;
    Report &report = *layout.ppRelatorio;
    // Each lambda captures this, so the logic must outlive the report's hooks; beforePrint resets
    // the state of a generation and endFirstPass switches to the second pass.
    report.beforePrint = [this](const PrintState &s) { ppRelatorioBeforePrint(s); };
    report.endFirstPass = [this](const PrintState &) { ppRelatorioEndFirstPass(); };
    report.pageHeader->beforePrint = [this](Band &, const PrintState &) { ppHeaderBand1BeforePrint(); };
    // Only the first group's header gets the chamber handler, and groups.front() needs the report
    // to have at least one group.
    report.groups.front().header->beforePrint = [this](Band &b, const PrintState &) { ppGroupHeaderBand1BeforePrint(b); };
    report.detail->beforePrint = [this](Band &, const PrintState &) { ppDetailBand1BeforePrint(); };
    // The child of ppSubReport3 prints the half-carcass rows: its title shows a later opening's
    // times, its detail each row, and its summary the chamber's status totals.
    ReportDef &table = *layout.ppSubReport3->child;
    table.title->beforePrint = [this](Band &b, const PrintState &) { ppTitleBandSeguinteBeforePrint(b); };
    table.detail->beforePrint = [this](Band &, const PrintState &) { ppDetailBand5BeforePrint(); };
    table.summary->beforePrint = [this](Band &, const PrintState &) { ppSummaryBand5BeforePrint(); };
    layout.ppSubReport1->child->summary->beforePrint = [this](Band &, const PrintState &) { ppSummaryBand2BeforePrint(); };
    layout.ppDBText13->onPrint = [this](Element &, const PrintState &) { ppDBText13Print(); };
    report.pageFooter->beforePrint = [this](Band &, const PrintState &s) { ppFooterBand1BeforePrint(s); };
    report.summary->beforePrint = [this](Band &, const PrintState &) { ppSummaryBand1BeforePrint(); };
    layout.ppSubReport7->child->title->beforePrint = [this](Band &, const PrintState &) { ppTitleBand5BeforePrint(); };
}

void PrintTimeLogic::bindFilters(db::Query &q) const
{
    const Filters &f = m_run.filters();
    // Each statement gets the subset of these four integer switches it declares, so one helper
    // serves the lot, total, grand-total and anomaly statements alike.
    const std::pair<const char *, qint64> values[] = {{"SITUACAO", m_run.parameters().situacao},
                                                      {"FILTRARPROCEDENCIA", f.filtrarProcedencia},
                                                      {"FILTRARLOTE", f.filtrarLote},
                                                      {"FILTRARCAMARA", f.filtrarCamara}};
    // A name the statement lacks is skipped rather than bound.
    for (const auto &[name, value] : values)
        if (q.hasParam(QLatin1String(name))) q.bindInteger(QLatin1String(name), value);
}

// Runs at the start of each generation, before any band, and rebuilds everything a previous
// generation left.
void PrintTimeLogic::ppRelatorioBeforePrint(const PrintState &)
{
    RegisterLayout &l = *m_layout;
    // The logo is requested at most once in this object's life, and only if the image is visible
    // at that moment.
    if (l.ppImage1->visible && !m_logoRequested) {
        m_logoRequested = true;
        l.ppImage1->image = session::LogotipoEmpresa(); // no logo, or one that cannot be read: the image stays empty
    }
    // The document information is set first, so the creation date handed to the collector below
    // belongs to this generation.
    describeDocument();
    const Filters &f = m_run.filters();
    l.ppLblCamara->caption = f.listaCamaraFiltro;
    l.ppLblLote->caption = f.listaLoteFiltro;
    l.ppLblProcedencia->caption = f.listaProcedenciaFiltro;
    m_collector.start(m_run.cds_Relatorio, l.ppLblProcedencia->caption, l.ppLblLote->caption, l.ppLblCamara->caption,
                      m_layout->ppRelatorio->info.created.date(), m_run.parameters().printEmissionDate);
    // The general legend is emptied with its two columns, so each generation rebuilds it from the
    // chamber legends it prints.
    CDS_LegendaGeral.reset({QStringLiteral("descricao"), QStringLiteral("ph")});
    FSecondPass = false;
    // With signatures on the last page only, the report makes two passes so the footer knows the
    // page count, and the signature region starts hidden; otherwise one pass with the region
    // always shown.
    const bool lastPageOnly = m_run.parameters().signaturesLastPageOnly;
    l.ppRegion1->visible = !lastPageOnly;
    l.ppRelatorio->twoPass = lastPageOnly;

    // Once per generation: the staging of the day's destinations and anomaly codes, and no query
    // result of an earlier generation.
    m_chambers.clear();
    // A null grand total makes the summary band query again at its first print in this generation.
    m_totalGeral.reset();
    m_reasons.reset();
    m_printed.clear();
    CarregaAnomaliasDia();
}

void PrintTimeLogic::describeDocument()
{
    // The same description wherever the document goes (the window's PDF, the export's files): the
    // title, the line and day, the report's code, the program, the emission moment.
    const ReportParameters &p = m_run.parameters();
    const QString line = m_run.cds_Relatorio.value(QStringLiteral("DESCRICAO_LINHA")).toString();
    Report &r = *m_layout->ppRelatorio;
    // An invalid emission moment falls back to the current time; the milliseconds are then
    // dropped, so 10:15:30.742 becomes 10:15:30.000.
    QDateTime emission = p.emission.isValid() ? p.emission : QDateTime::currentDateTime();
    emission = emission.addMSecs(-emission.time().msec());
    // The subject is the line's description, a comma and the slaughter day as dd/MM/yyyy.
    r.info = {QStringLiteral("Registro de pH em Meias Carcaças"), QStringLiteral("%1, %2").arg(line, p.date.toString(QStringLiteral("dd/MM/yyyy"))),
              QStringLiteral("R10"), QStringLiteral("phregister"), emission};
    r.fileName = registerFileName(p);
}

qint64 PrintTimeLogic::grandTotal() const
{
    // Gives 0 before the summary has queried or when it returned no row; otherwise QTDE_TOTAL of
    // the first row.
    return m_totalGeral && !m_totalGeral->isEmpty() ? m_totalGeral->valueAt(0, m_totalGeral->fieldIndex(QStringLiteral("QTDE_TOTAL"))).toLongLong() : 0;
}

void PrintTimeLogic::ppRelatorioEndFirstPass()
{
    // The openings are collected again in the second pass, but the grand total is not queried
    // again because m_totalGeral is kept, so both passes print the same figures.
    FSecondPass = true;
    m_printed.clear();
    m_collector.startSecondPass();
}

void PrintTimeLogic::ppHeaderBand1BeforePrint()
{
    const bool emission = m_run.parameters().printEmissionDate;
    m_layout->ppSystemVariable1->visible = emission;
    m_layout->ppLabel7->visible = emission;
}

std::unique_ptr<db::DataSet> PrintTimeLogic::chamberQuery(const QString &name, const QStringList &openings, double chamberId)
{
    // The statement's condition on Id_Historico_Abertura_Camara is rewritten to the chamber's
    // openings in the run before the chamber and the filters are bound; the caller owns the data
    // set returned.
    QString sql = statement(name);
    replaceCondition(sql, QStringLiteral("Id_Historico_Abertura_Camara"), openings);
    db::Query q(session::mainConnection());
    q.setSql(sql);
    q.bindFloat(QStringLiteral("ID_CAMARA"), chamberId);
    bindFilters(q);
    return q.open();
}

PrintTimeLogic::ChamberData &PrintTimeLogic::chamber()
{
    // The key is the chamber of the header row now printing; operator[] inserts an empty entry the
    // first time a chamber is seen.
    const qint64 id = m_run.cds_Relatorio.value(QStringLiteral("ID_CAMARA")).toLongLong();
    ChamberData &data = m_chambers[id];
    // A null lots set marks a chamber not queried yet: its three queries run once, and later
    // calls, including the second pass, reuse them.
    if (!data.lotes) {
        const QStringList openings = m_run.openingsOf(id);
        data.lotes = chamberQuery(QStringLiteral("Q_Lotes"), openings, double(id));
        data.total = chamberQuery(QStringLiteral("Q_Total"), openings, double(id));
        data.legenda = chamberQuery(QStringLiteral("Q_Legenda"), openings, double(id));
    }
    return data;
}

void PrintTimeLogic::ppGroupHeaderBand1BeforePrint(Band &band)
{
    // The lots pipeline follows the current chamber; with collection dates the band is 21.7 high
    // and shows its six collection elements, otherwise 13.2 and hidden.
    ppBDEPipeline5.setDataSet(chamber().lotes.get());
    const bool collection = m_run.parameters().collectionDates;
    band.height = collection ? 21.7 : 13.2;
    const RegisterLayout &l = *m_layout;
    for (Element *e : {l.ppLabel23, l.ppDBText19, l.ppLabel24, l.ppDBText20, l.ppLabel11, l.ppDBText33}) e->visible = collection;
}

// Appends once for each printed header row, so an opening can repeat; the summary drops the
// repeats before staging key 8.
void PrintTimeLogic::ppDetailBand1BeforePrint()
{
    // Every opening whose readings print counts in the grand total (key 8).
    m_printed << m_run.cds_Relatorio.value(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")).toDouble();
}

void PrintTimeLogic::ppTitleBandSeguinteBeforePrint(Band &band)
{
    // A chamber's first opening has its times in the chamber header; a later one, where its half
    // carcasses begin, in the same rows.
    const qint64 chamber = m_run.cds_Relatorio.value(QStringLiteral("ID_CAMARA")).toLongLong();
    const QString opening = db::displayText(m_run.cds_Relatorio.value(QStringLiteral("ID_HISTORICO_ABERTURA_CAMARA")));
    // A comparison in display form with the chamber's opening list; when the list is empty,
    // value(0) gives an empty string, so the band shows.
    band.visible = m_run.openingsOf(chamber).value(0) != opening;
    const bool collection = m_run.parameters().collectionDates;
    band.height = collection ? kLaterOpeningHeight : kLaterOpeningShortHeight;
    m_layout->ppRegionColetaSeguinte->visible = collection;
}

void PrintTimeLogic::ppDetailBand5BeforePrint()
{
    // Text of blanks alone counts as no anomaly; an anomaly prints a red cell with white text, and
    // the collector gets the same flag, so the sheet's cell matches.
    const bool anomaly = !m_run.cds_RelatorioItem.value(QStringLiteral("ANOMALIAS")).toString().trimmed().isEmpty();
    m_layout->ppShape18->fill = anomaly ? QColor(Qt::red) : QColor(Qt::white);
    m_layout->ppDBText24->textColor = anomaly ? QColor(Qt::white) : QColor(Qt::black);
    m_collector.reading(m_run.cds_Relatorio, m_run.cds_RelatorioItem, anomaly);
}

void PrintTimeLogic::ppSummaryBand5BeforePrint() { ppBDEPipeline3.setDataSet(chamber().total.get()); }

void PrintTimeLogic::ppSummaryBand2BeforePrint()
{
    // A null totals pipeline, before any chamber summary, is skipped; the totals just printed are
    // the current chamber's because this band follows the table's summary.
    if (const db::DataSet *totals = ppBDEPipeline3.dataSet()) m_collector.chamberTotals(m_run.cds_Relatorio, *totals); // just printed
    ppBDEPipeline4.setDataSet(chamber().legenda.get());
}

void PrintTimeLogic::ppDBText13Print()
{
    const db::DataSet *legend = ppBDEPipeline4.dataSet();
    const QString descricao = legend->value(QStringLiteral("DESCRICAO")).toString();
    // Only the exact DESCRICAO_PH text "pH Aceito Maturacao" gives " com Maturação"; any other
    // value, null included, gives " sem Maturação".
    const bool matured = legend->value(QStringLiteral("DESCRICAO_PH")).toString() == QLatin1String("pH Aceito Maturacao");
    const QString text = descricao + (matured ? QStringLiteral(" com Maturação") : QStringLiteral(" sem Maturação"));
    // The first occurrence of a line keeps its pH text; the whole text is kept and compared.
    if (CDS_LegendaGeral.find(QStringLiteral("descricao"), text) < 0)
        CDS_LegendaGeral.append({text, legend->value(QStringLiteral("PH"))});
}

void PrintTimeLogic::ppFooterBand1BeforePrint(const PrintState &state)
{
    // The signature caption is set on every page; with signatures on the last page only, the
    // region shows only in the second pass on the page whose number equals the page count.
    m_layout->ppTxtAssinatura->caption = m_run.parameters().signature;
    if (m_run.parameters().signaturesLastPageOnly)
        m_layout->ppRegion1->visible = FSecondPass && state.pageNo == state.pageCount;
}

void PrintTimeLogic::ppSummaryBand1BeforePrint()
{
    // The queries run once per generation; the ids keep their first order with repeats dropped, so
    // openings 12, 12, 15 stage key 8 as 12, 15 before the grand total reads it.
    if (!m_totalGeral) {
        QVariantList printed;
        for (double id : std::as_const(m_printed))
            if (!printed.contains(id)) printed << id;
        session::replaceClausulaIn(8, printed);
        db::Query total(session::mainConnection());
        total.setSql(statement(QStringLiteral("Q_TotalGeral")));
        bindFilters(total);
        m_totalGeral = total.open();
        db::Query reasons(session::mainConnection());
        reasons.setSql(statement(QStringLiteral("qLegendaAnomalias")));
        m_reasons = reasons.open();
    }
    ppBDEPipeline7.setDataSet(m_totalGeral.get());
    ppBDEPipeline6.setDataSet(m_reasons.get());
    // The reasons subreport hides when the query returns no row, and the collector gets that
    // visibility, so the sheet lists reasons only when the pages do.
    m_layout->ppSubReport5->visible = !m_reasons->isEmpty();
    m_collector.summary(*m_totalGeral, *m_reasons, m_layout->ppSubReport5->visible);
}

void PrintTimeLogic::ppTitleBand5BeforePrint()
{
    // The legend is sorted and its cursor set to the first row before the subreport prints it; the
    // collector then reads the rows in that sorted order.
    CDS_LegendaGeral.sortBy(QStringLiteral("descricao"));
    CDS_LegendaGeral.setCurrentRow(0);
    m_collector.legend(CDS_LegendaGeral);
}

void PrintTimeLogic::CarregaAnomaliasDia()
{
    // Keys 5 and 6 are emptied before they are restaged, so a second generation does not add to
    // the rows of the first.
    session::ApagaClausulaIn(5);
    session::ApagaClausulaIn(6);
    const ReportParameters &p = m_run.parameters();
    db::Query q(session::mainConnection());
    q.setSql(statement(QStringLiteral("Q_Anomalias")));
    q.bindFloat(QStringLiteral("ID_LINHA_PRODUCAO"), p.line);
    // The slaughter date is bound as the start of its day.
    q.bindDateTime(QStringLiteral("DATA_ABATE"), p.date.startOfDay());
    bindFilters(q);
    const auto rows = q.open();
    QList<QPair<QString, double>> destinations, codes;
    const int sigla = rows->fieldIndex(QStringLiteral("SIGLA")), anomalias = rows->fieldIndex(QStringLiteral("ANOMALIAS"));
    for (int r = 0; r < rows->recordCount(); ++r) {
        // Each row stages its destination code, repeats included; a null anomaly text adds no
        // code, and a text adds only the items the staging column can hold.
        destinations << qMakePair(rows->valueAt(r, sigla).toString(), 1.0);
        const QVariant text = rows->valueAt(r, anomalias);
        if (text.isNull()) continue;
        for (const QString &item : stagedAnomalyCodes(text.toString())) codes << qMakePair(item, 1.0);
    }
    InsereClausulaInTexto(5, destinations);
    InsereClausulaInTexto(6, codes);
}

void PrintTimeLogic::InsereClausulaInTexto(int key, const QList<QPair<QString, double>> &rows)
{
    // An empty list runs no statement; otherwise every row goes in one batch as key, text and
    // number.
    if (rows.isEmpty()) return;
    db::Query q(session::mainConnection());
    q.setSql(statement(QStringLiteral("InsereClausulaInTexto")));
    QVector<QVector<db::BoundValue>> batch;
    batch.reserve(rows.size());
    for (const auto &[text, number] : rows)
        batch.push_back({db::BoundValue::integer(key), db::BoundValue::text(text), db::BoundValue::floating(number)});
    q.executeBatch(batch);
}

} // namespace ph_register
