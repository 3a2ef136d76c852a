// Collects what the pH register prints while it generates, fed by the print-time logic at the
// moments it decides what a band shows: report start (and again when a second pass starts), each
// half-carcass row, each chamber's totals, the summary page and the general legend's title. What a
// second pass prints replaces what the first collected.
#pragma once

#include "PrintedRegister.h"

namespace db {
class DataSet;
}
namespace report {
class TableSource;
}

namespace ph_register {

class RegisterCollector
{
public:
    // Starts a generation with the page header as it prints: the header data set's first opening,
    // the filter texts, the day of the generation and whether the pages print it as the emission.
    void start(const db::DataSet &openings, const QString &destinations, const QString &lots, const QString &chambers,
               const QDate &generated, bool emissionPrinted);
    // Starts the second pass: what the first collected goes, the page header stays.
    void startSecondPass();
    // The current half carcass of the current opening, and whether its status cell is red.
    void reading(const db::DataSet &opening, const db::DataSet &item, bool red);
    // The status totals of the current opening's chamber (STATUS, QUANTIDADE).
    void chamberTotals(const db::DataSet &opening, const db::DataSet &totals);
    // The grand total (STATUS, QUANTIDADE, QTDE_TOTAL) and the reasons (CODIGO, DESCRICAO, QTDE), the
    // reasons only when their table prints.
    void summary(const db::DataSet &grandTotal, const db::DataSet &reasons, bool reasonsPrint);
    // The general legend in its printed order (descricao, ph).
    void legend(const report::TableSource &legend);

    const PrintedRegister &printed() const { return m_printed; }

private:
    PrintedRegister m_printed;
};

} // namespace ph_register
