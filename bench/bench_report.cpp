// Benchmark of the report engine: a report shaped like the pH register's half-carcass table (page
// header with the parameter frame, a chamber header, a two-column detail sub-report of about 8,000
// rows, page footer with signature lines and "Página N de M"), generated, then written to PDF.
// Prints the rows per second of each stage and of both, the PDF's bytes per row and the peak memory,
// each on its own line. The rows are computed as they are read, so the memory is the engine's.
//   bench_report [ROWS [FILE.pdf]]     (63,500 rows make 1,000 pages)
#include "report/DataSource.h"
#include "report/Generator.h"
#include "report/PdfWriter.h"
#include "report/TableSource.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/resource.h>

using namespace report;

namespace {

// The half-carcass rows: lot, sequence, band, destination, ear tag, pH, status, anomalies.
class HalfCarcasses : public DataSource
{
public:
    // Only the pH values are stored. Every other field is derived from the row number. The fixed
    // seed 7 gives the same values on every run, and since generateDouble() is in [0, 1), each pH
    // is in [5.4, 6.6).
    explicit HalfCarcasses(int rows)
    {
        QRandomGenerator rng(7);
        m_ph.reserve(size_t(rows));
        for (int i = 0; i < rows; ++i) m_ph.push_back(5.4 + rng.generateDouble() * 1.2);
    }
    int rowCount() const override { return int(m_ph.size()); }
    // The name is upper-cased, so lookups ignore case; an unknown name gives -1, and value()
    // answers it with an empty QVariant.
    int fieldIndex(const QString &name) const override { return kFields.indexOf(name.toUpper()); }
    // Each field is computed from the row. For row 601: lot 1 + 601/300 = 3, sequence 601/2 + 1 =
    // 301, band 'A' + 1 = 'B', ear tag 105000601. Rows 600 and 601 are the two halves of one
    // sequence.
    QVariant value(int row, int field) const override
    {
        switch (field) {
        case 0: return 1 + row / 300;
        case 1: return row / 2 + 1;
        case 2: return QString(QChar(u'A' + row % 2));
        case 3: return QStringLiteral("UE");
        case 4: return QString::number(105000000 + row);
        case 5: return m_ph[size_t(row)];
        case 6: return QStringLiteral("UE, CHINA, HILTON");
        // Only every fifth row, where row % 5 is 0, has anomalies; the rest return an empty
        // string.
        case 7: return row % 5 ? QString() : QStringLiteral("12, 15");
        }
        return {};
    }
    // The current row is only kept for the engine to read back; value() always reads the row it is
    // given.
    void setCurrentRow(int row) override { m_current = row; }
    int currentRow() const override { return m_current; }
    quint64 fieldsVersion() const override { return 1; }

private:
    // The field's position in this list is its case number in value().
    inline static const QStringList kFields{"LOTE", "SEQUENCIAL", "BANDA", "PROCEDENCIA", "NUMERO_DIA", "VALOR_PH", "STATUS", "ANOMALIAS"};
    std::vector<double> m_ph;
    int m_current = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? QString(argv[1]).toInt() : 8000;
    QTextStream out(stdout);

    // There is a single master row, so the chamber group header and the detail band print once,
    // and the sub-report holds all the rows.
    TableSource master({"ID", "DESCRICAO_CAMARA"}, {{1, "1 - Câmara Fria 01"}});
    HalfCarcasses items(rows);

    Report r;
    r.pipeline = &master;
    Band &header = r.band(Band::PageHeader, 47.6);
    header.add(label("titulo", {186.3, 11.1, 97.3, 6}, "Registro de pH em Meias Carcaças", {"Arial", 14, true}, Align::Right));
    header.add(shape("quadro", {0, 17.7, 284.3, 29.9}));
    const char *labels[] = {"Linha Produção:", "Data do Abate:", "Habilitação:", "Lote:", "Câmara:", "Situação:"};
    // There are six label and value pairs, each 3.9 below the one before; pair 5 sits at 18.8 +
    // 19.5 = 38.3.
    for (int i = 0; i < 6; ++i) {
        header.add(label(QString("l%1").arg(i), {0, 18.8 + 3.9 * i, 27, 3.5}, labels[i], {"Arial", 8, true}, Align::Right));
        header.add(label(QString("v%1").arg(i), {28.05, 18.8 + 3.9 * i, 100, 3.5}, "<Todas>"));
    }
    Band &chamber = r.band(Band::GroupHeader, 22);
    r.groups.back().breakField = "ID";
    chamber.add(shape("barra", {0.3, 0.3, 244.4, 4.8}, QColor(192, 192, 192), QColor(192, 192, 192)));
    chamber.add(dbText("camara", {17.5, 0.5, 79.4, 4}, "DESCRICAO_CAMARA", {"Arial", 9, true}));
    Band &detail = r.band(Band::Detail, 3.7);
    detail.stretch = true;
    SubReportElement &sub = detail.add(subReport("ppSubReport3", {0, 0, 144.7, 3.7}));
    ReportDef &table = *sub.child;
    table.pipeline = &items;
    // The second column starts 142.7 to the right, while the cells end at 143.7. The two columns
    // overlap by 1, so the first column's last border lies under the second column's first.
    table.columns = 2;
    table.columnOffset = 142.7;
    struct Cell { double from, to; const char *caption; const char *field; Align align; };
    // Each cell starts 0.3 before the previous one ends (6.6 against 6.9), so neighbouring frames
    // share their border.
    const Cell cells[] = {{0, 6.9, "Lote", "LOTE", Align::Right}, {6.6, 14.8, "Seq.", "SEQUENCIAL", Align::Center},
                          {14.6, 23.3, "Banda", "BANDA", Align::Center}, {23.0, 38.9, "Habilitação", "PROCEDENCIA", Align::Center},
                          {38.6, 60.6, "SISBOV", "NUMERO_DIA", Align::Center}, {60.3, 68.8, "pH", "VALOR_PH", Align::Right},
                          {68.5, 124.4, "Conforme Para", "STATUS", Align::Center}, {124.1, 143.7, "Motivo", "ANOMALIAS", Align::Center}};
    Band &columnHeader = table.band(Band::ColumnHeader, 7.1);
    Band &row = table.band(Band::Detail, 3.7);
    for (const Cell &c : cells) {
        columnHeader.add(shape(QString("h%1").arg(c.field), {c.from, 0, c.to - c.from, 7.1}));
        // The caption fills the lower 3.2 of the 7.1-high header frame, from 3.7 down.
        columnHeader.add(label(QString("c%1").arg(c.field), {c.from, 3.7, c.to - c.from, 3.2}, c.caption, {"Arial", 7, true}, c.align));
        row.add(shape(QString("s%1").arg(c.field), {c.from, 0, c.to - c.from, 3.2}));
        // The text is inset 0.3 on each side of its frame; for Lote that is 6.9 − 0.6 = 6.3 wide.
        TextElement &t = row.add(dbText(QString("t%1").arg(c.field), {c.from + 0.3, 0, c.to - c.from - 0.6, 3.2}, c.field, {"Arial", 6}, c.align));
        if (QString(c.field) == "VALOR_PH") t.displayFormat = "#,0.00;-#,0.00";
    }
    Band &footer = r.band(Band::PageFooter, 22.5);
    // There are three signature lines, 58.7 long at height 13: 3.4–62.1, 112.7–171.4 and
    // 224.6–283.3.
    for (double x : {3.4, 112.7, 224.6}) footer.add(line("assinatura", {x, 13.0}, {x + 58.7, 13.0}));
    footer.add(label("usuario", {104.5, 19.3, 60, 3.5}, "Usuario: QUALIDADE"));
    // N of M needs the total page count, so the footer text can only be final once every page is
    // laid out.
    footer.add(systemVariable("pagina", {250, 19.3, 34, 3.5}, TextElement::SysVar::PageNofM, "Página %1 de %2", {}, Align::Right));

    QElapsedTimer timer;
    timer.start();
    Document doc = Generator(r).generate();
    const double generateSeconds = timer.nsecsElapsed() / 1e9;
    QTemporaryDir dir;
    timer.restart();
    // A second argument keeps the PDF at that path. Otherwise it is written into the temporary
    // folder and removed on exit.
    const QString pdf = argc > 2 ? QString(argv[2]) : dir.filePath("bench.pdf");
    writePdf(doc, pdf);
    const double pdfSeconds = timer.nsecsElapsed() / 1e9;
    const int pages = int(doc.pages.size());
    rusage usage{};
    // This is read after both stages, so ru_maxrss is the process's peak across generation and the
    // PDF together.
    getrusage(RUSAGE_SELF, &usage);
    auto perSecond = [&](double seconds) { return QString::number(qRound(rows / seconds)); };
    out << "rows: " << rows << "\n";
    out << "pages: " << pages << "\n";
    out << "generate: " << perSecond(generateSeconds) << " rows/s\n";
    out << "pdf: " << perSecond(pdfSeconds) << " rows/s\n";
    // The pages per second use the combined time of both stages.
    out << "generate+pdf: " << perSecond(generateSeconds + pdfSeconds) << " rows/s, "
        << QString::number(pages / (generateSeconds + pdfSeconds), 'f', 1) << " pages/s\n";
    out << "pdf bytes per row: " << QString::number(double(QFileInfo(pdf).size()) / rows, 'f', 1) << "\n";
    // On Linux ru_maxrss is in KiB, so dividing by 1024 gives MiB, truncated by integer division.
    out << "peak memory: " << usage.ru_maxrss / 1024 << " MiB\n";
    return 0;
}
