// The register's sheets.
#include "RegisterSheets.h"

#include "sheets/Csv.h"
#include "sheets/Xlsx.h"

namespace ph_register {

namespace {

using sheets::Cell;

// The status text of each table's closing total row.
const QString kTotal = QStringLiteral("Total de Meias Carcaças");

sheets::Table registro(const PrintedRegister &p)
{
    // The heading holds six label and value pairs, and each row holds the ten columns in the order
    // of the printed table.
    sheets::Table t{QStringLiteral("Registro"),
                    {{QStringLiteral("Linha Produção:"), Cell::text(p.line)},
                     {QStringLiteral("Data do Abate:"), Cell::date(p.date)},
                     {QStringLiteral("Habilitação:"), Cell::text(p.destinations)},
                     {QStringLiteral("Lote:"), Cell::text(p.lots)},
                     {QStringLiteral("Câmara:"), Cell::text(p.chambers)},
                     {QStringLiteral("Situação:"), Cell::text(p.situation)}},
                    {QStringLiteral("Câmara"), QStringLiteral("Abertura"), QStringLiteral("Lote"), QStringLiteral("Seq."), QStringLiteral("Banda"),
                     QStringLiteral("Habilitação"), QStringLiteral("SISBOV"), QStringLiteral("pH"), QStringLiteral("Conforme Para"),
                     QStringLiteral("Motivo Desclassificação")},
                    {}};
    // The emission row appears only when the footer prints the emission date.
    if (p.emissionPrinted) t.heading.append({QStringLiteral("Emissão:"), Cell::date(p.generated)});
    t.rows.reserve(p.readings.size());
    for (const PrintedReading &r : p.readings)
        t.rows.append({Cell::text(r.chamber), Cell::dateTime(r.opening), Cell::number(r.lot), Cell::number(r.sequence), Cell::text(r.band),
                       Cell::text(r.destination), Cell::text(r.sisbov), Cell::number(r.ph, 2), Cell::text(r.status).red(r.red),
                       Cell::text(r.anomalies)});
    return t;
}

sheets::Table totais(const PrintedRegister &p)
{
    sheets::Table t{QStringLiteral("Totais"), {}, {QStringLiteral("Câmara"), QStringLiteral("Status"), QStringLiteral("Quantidade")}, {}};
    // Each table becomes its status rows followed by one total row, so a chamber with two statuses
    // gives three rows.
    auto add = [&](const QString &chamber, const QList<PrintedTotal> &totals, const QVariant &sum) {
        for (const PrintedTotal &total : totals) t.rows.append({Cell::text(chamber), Cell::text(total.status), Cell::number(total.quantity)});
        t.rows.append({Cell::text(chamber), Cell::text(kTotal), Cell::number(sum)});
    };
    for (const PrintedChamberTotals &c : p.chamberTotals) add(c.chamber, c.totals, c.sum);
    // The grand total closes the sheet; its total row uses QTDE_TOTAL as printed, not a sum.
    add(QStringLiteral("Total Geral"), p.grandTotal, p.grandTotalSum);
    return t;
}

sheets::Table motivos(const PrintedRegister &p)
{
    sheets::Table t{QStringLiteral("Motivos"), {}, {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Quantidade")}, {}};
    for (const PrintedReason &r : p.reasons) t.rows.append({Cell::number(r.code), Cell::text(r.description), Cell::number(r.quantity)});
    // The total row has an empty first cell and appears only when reasons were printed.
    if (!p.reasons.isEmpty()) t.rows.append({Cell(), Cell::text(QStringLiteral("Total")), Cell::number(p.reasonsSum)});
    return t;
}

sheets::Table legenda(const PrintedRegister &p)
{
    sheets::Table t{QStringLiteral("Legenda"), {}, {QStringLiteral("Descrição"), QStringLiteral("pH Aceito")}, {}};
    // The lines keep the sorted order in which the legend printed.
    for (const PrintedLegendLine &l : p.legend) t.rows.append({Cell::text(l.description), Cell::text(l.ph)});
    return t;
}

} // namespace

QByteArray registerXlsx(const PrintedRegister &p)
{
    // The same figures generated on the same day give the same bytes.
    return sheets::xlsx({registro(p), totais(p), motivos(p), legenda(p)},
                        {QStringLiteral("Registro de pH em Meias Carcaças"),
                         QStringLiteral("%1, %2").arg(p.line, p.date.toString(QStringLiteral("dd/MM/yyyy"))),
                         p.generated.startOfDay(Qt::UTC)});
}

// The CSV holds only the "Registro" table, its heading included.
QByteArray registerCsv(const PrintedRegister &p) { return sheets::csv(registro(p)); }

} // namespace ph_register
