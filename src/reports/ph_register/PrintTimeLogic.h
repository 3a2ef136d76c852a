// What runs while the pH register generates: the logo and the filter texts of the page header, one
// or two passes for the signature block, each chamber's lots, status totals and pH legend, the red
// status cells of half carcasses with anomalies, the day's destinations and anomaly codes staged
// under keys 5 and 6, the general legend built from the chamber legends, and on the summary page the
// grand total over the openings printed (key 8) and the disqualification reasons. As the bands
// print, it hands what they show to the register's collector, for the spreadsheets.
//
// Each chamber's lots, totals and legend cover every opening of the chamber in the run, so a chamber
// opened twice sums up what its section printed; the times of each later opening print where its
// half carcasses begin. Keys 5 and 6 are built once per generation and key 8 once per generation
// from the openings whose readings printed, each key in one batch; the per-chamber and summary
// queries run once per generation, so both passes of a two-pass run print the same data.
#pragma once

#include "reportdata/DataSetSource.h"
#include "RegisterCollector.h"
#include "ReportLayout.h"
#include "ReportRun.h"
#include "report/TableSource.h"

#include <map>
#include <memory>

namespace db {
class Query;
}

namespace ph_register {

class PrintTimeLogic
{
public:
    explicit PrintTimeLogic(ReportRun &run);
    ~PrintTimeLogic();

    // The pipelines of the print-time data (totals, legend, lots, reasons, grand total, general
    // legend), for the layout.
    reportdata::DataSetSource ppBDEPipeline3, ppBDEPipeline4, ppBDEPipeline5, ppBDEPipeline6, ppBDEPipeline7;
    report::TableSource CDS_LegendaGeral; // ppBDEPipeline8

    // Binds the handlers to the report's hooks; the layout outlives the logic's use of it.
    void bind(RegisterLayout &layout);

    // The second pass of a two-pass generation is being generated.
    bool FSecondPass = false;
    // The grand total the summary printed (half carcasses over the openings printed); 0 before it did.
    qint64 grandTotal() const;

    // What the last generation printed, collected as it printed.
    const PrintedRegister &printed() const { return m_collector.printed(); }

private:
    struct ChamberData
    {
        std::unique_ptr<db::DataSet> lotes, total, legenda;
    };

    // The document's information and file name, from the run.
    void describeDocument();
    void ppRelatorioBeforePrint(const report::PrintState &state);
    void ppRelatorioEndFirstPass();
    void ppHeaderBand1BeforePrint();
    void ppGroupHeaderBand1BeforePrint(report::Band &band);
    void ppDetailBand1BeforePrint();
    void ppTitleBandSeguinteBeforePrint(report::Band &band);
    void ppDetailBand5BeforePrint();
    void ppSummaryBand5BeforePrint();
    void ppSummaryBand2BeforePrint();
    void ppDBText13Print();
    void ppFooterBand1BeforePrint(const report::PrintState &state);
    void ppSummaryBand1BeforePrint();
    void ppTitleBand5BeforePrint();

    void CarregaAnomaliasDia();
    // Rows of one key, each a text and a number, in one batch.
    void InsereClausulaInTexto(int key, const QList<QPair<QString, double>> &rows);

    ChamberData &chamber();
    std::unique_ptr<db::DataSet> chamberQuery(const QString &name, const QStringList &openings, double chamberId);
    // Binds the run's conformity and list switches to the parameters a statement has of them.
    void bindFilters(db::Query &q) const;

    ReportRun &m_run;
    RegisterLayout *m_layout = nullptr;
    bool m_logoRequested = false; // the logo is read at the window's first report only
    std::map<qint64, ChamberData> m_chambers;
    QList<double> m_printed; // the openings whose readings printed in this pass
    std::unique_ptr<db::DataSet> m_totalGeral, m_reasons;
    RegisterCollector m_collector;
};

} // namespace ph_register
