// Collecting the printed register.
#include "RegisterCollector.h"

#include "db/DataSet.h"
#include "report/TableSource.h"

namespace ph_register {

namespace {

// Reads the data set's current row, so it depends on where the cursor stands.
QString text(const db::DataSet &d, const char *field) { return d.value(QLatin1String(field)).toString(); }

// The status totals of a data set (STATUS, QUANTIDADE).
QList<PrintedTotal> totalsOf(const db::DataSet &d)
{
    QList<PrintedTotal> out;
    // Field positions are looked up once, and every row is read by index whatever the current row
    // is.
    const int status = d.fieldIndex(QStringLiteral("STATUS")), quantity = d.fieldIndex(QStringLiteral("QUANTIDADE"));
    for (int r = 0; r < d.recordCount(); ++r) out.push_back({d.valueAt(r, status).toString(), d.valueAt(r, quantity)});
    return out;
}

double sum(const QList<PrintedTotal> &totals)
{
    double s = 0;
    // A null or non-numeric quantity adds 0, so quantities 40, 2 and null sum to 42.
    for (const PrintedTotal &t : totals) s += t.quantity.toDouble();
    return s;
}

} // namespace

void RegisterCollector::start(const db::DataSet &openings, const QString &destinations, const QString &lots, const QString &chambers,
                              const QDate &generated, bool emissionPrinted)
{
    // The whole register is replaced, so nothing of an earlier generation remains.
    m_printed = PrintedRegister{};
    PrintedRegister &p = m_printed;
    // An empty header data set leaves the line, the date and the situation empty or null.
    if (openings.recordCount() > 0) {
        p.line = openings.valueAt(0, openings.fieldIndex(QStringLiteral("DESCRICAO_LINHA"))).toString();
        p.date = openings.valueAt(0, openings.fieldIndex(QStringLiteral("DATA_ABATE"))).toDate();
        p.situation = openings.valueAt(0, openings.fieldIndex(QStringLiteral("SITUACAO_FILTRO"))).toString();
    }
    p.destinations = destinations;
    p.lots = lots;
    p.chambers = chambers;
    p.generated = generated;
    p.emissionPrinted = emissionPrinted;
}

void RegisterCollector::startSecondPass()
{
    // The header fields and the generation day stay; every list the pages fill is emptied.
    PrintedRegister &p = m_printed;
    p.readings.clear();
    p.chamberTotals.clear();
    p.grandTotal.clear();
    p.grandTotalSum.clear();
    p.reasons.clear();
    p.reasonsSum = 0;
    p.legend.clear();
}

void RegisterCollector::reading(const db::DataSet &opening, const db::DataSet &item, bool red)
{
    // Both data sets are read at their current rows, so this must be called while the detail
    // band's row is current.
    m_printed.readings.push_back({text(opening, "DESCRICAO_CAMARA"), opening.value(QStringLiteral("DATA_ABERTURA_CAMARA")).toDateTime(),
                                  item.value(QStringLiteral("LOTE")), item.value(QStringLiteral("SEQUENCIAL")), text(item, "BANDA"),
                                  text(item, "PROCEDENCIA"), text(item, "NUMERO_DIA"), item.value(QStringLiteral("VALOR_PH")),
                                  text(item, "STATUS"), text(item, "ANOMALIAS"), red});
}

void RegisterCollector::chamberTotals(const db::DataSet &opening, const db::DataSet &totals)
{
    // The figure under the table is the sum of the status quantities, not a value the query
    // returns.
    PrintedChamberTotals chamber{text(opening, "DESCRICAO_CAMARA"), totalsOf(totals)};
    chamber.sum = sum(chamber.totals);
    m_printed.chamberTotals.push_back(chamber);
}

void RegisterCollector::summary(const db::DataSet &grandTotal, const db::DataSet &reasons, bool reasonsPrint)
{
    PrintedRegister &p = m_printed;
    p.grandTotal = totalsOf(grandTotal);
    // The grand-total figure is QTDE_TOTAL of the first row as printed, not the sum of the status
    // rows; with no rows it is null.
    p.grandTotalSum = grandTotal.recordCount() > 0 ? grandTotal.valueAt(0, grandTotal.fieldIndex(QStringLiteral("QTDE_TOTAL"))) : QVariant();
    // The reasons are cleared first, so a hidden reasons table leaves an empty list and a zero
    // sum.
    p.reasons.clear();
    p.reasonsSum = 0;
    if (!reasonsPrint) return;
    const int code = reasons.fieldIndex(QStringLiteral("CODIGO")), description = reasons.fieldIndex(QStringLiteral("DESCRICAO")),
              quantity = reasons.fieldIndex(QStringLiteral("QTDE"));
    for (int r = 0; r < reasons.recordCount(); ++r) {
        p.reasons.push_back({reasons.valueAt(r, code), reasons.valueAt(r, description).toString(), reasons.valueAt(r, quantity)});
        p.reasonsSum += reasons.valueAt(r, quantity).toDouble();
    }
}

void RegisterCollector::legend(const report::TableSource &legend)
{
    m_printed.legend.clear();
    // All rows are read in the table's current order, which the title handler has just sorted.
    const int description = legend.fieldIndex(QStringLiteral("descricao")), ph = legend.fieldIndex(QStringLiteral("ph"));
    for (int r = 0; r < legend.rowCount(); ++r)
        m_printed.legend.push_back({legend.value(r, description).toString(), legend.value(r, ph).toString()});
}

} // namespace ph_register
