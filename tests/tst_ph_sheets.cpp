// The register's spreadsheets as a user gets them: `phreport export --format pdf,xlsx,csv` on the
// demo day (two passes) and on the big day's busiest line, and the preview window's save action.
// The files are read back by an independent reader (openpyxl, Python's csv module) and held
// against the PDF written beside them, read as a reader reads it (the words of each half-carcass
// row where its cells print, the colour of its status cell in a picture of the page, the totals,
// reasons and legend in the page text), and against plain SQL counts over the same host file.
#include "ExportRuns.h"
#include "SheetReader.h"
#include "db/DataSet.h"
#include "db/Query.h"
#include "forms/DateEdit.h"
#include "forms/Messages.h"
#include "forms/TCF_Preview7.h"
#include "reports/ph_register/TF_RMapaRegistroPHV6.h"

#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QProcess>
#include <QToolButton>
#include <QtTest>

namespace {

constexpr double kMargin = 6.35, kColumnOffset = 142.7;
// Where each cell of the half-carcass table ends, from the left of its column (mm).
const double kCellEnds[] = {6.75, 14.7, 23.15, 38.75, 60.45, 68.65, 124.25, 143.7};
enum Cell { Lot, Sequence, Band, Destination, Sisbov, Ph, Status, Anomalies, CellCount };
const QStringList kColumns{"Câmara", "Abertura", "Lote", "Seq.", "Banda", "Habilitação", "SISBOV", "pH", "Conforme Para",
                           "Motivo Desclassificação"};

struct Word
{
    double x0, y0, x1, y1; // mm from the page's top left
    QString text;
    double centre() const { return (x0 + x1) / 2; }
};

// The words of each page of a PDF file, where pdftotext finds them.
QList<QList<Word>> pdfWords(const QString &file)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", file, "-"});
    p.waitForFinished(300000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    const auto mm = [](const QString &points) { return points.toDouble() * 25.4 / 72; };
    QList<QList<Word>> pages;
    const QStringList chunks = html.split("<page ");
    for (qsizetype i = 1; i < chunks.size(); ++i) {
        QList<Word> words;
        for (auto m = word.globalMatch(chunks[i]); m.hasNext();) {
            const auto w = m.next();
            QString text = w.captured(5);
            text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
            words.push_back({mm(w.captured(1)), mm(w.captured(2)), mm(w.captured(3)), mm(w.captured(4)), text});
        }
        pages << words;
    }
    return pages;
}

// One half-carcass row of the PDF: where it prints, its chamber (the title of the chamber's
// section) and the text of each of its cells.
struct PdfRow
{
    int page = 0;
    double left = 0, top = 0;
    QString chamber;
    QStringList cells;
};

// The half-carcass rows, in the order they print: page by page, the left column and then the right
// one, top to bottom. A row starts with a whole number in the lot cell beside a band letter; it holds
// what prints in its cells down to the next row (or, for a column's last row, to whatever follows
// the table), so the wrapped lines of its status and SISBOV cells belong to it.
QList<PdfRow> pdfRows(const QList<QList<Word>> &pages)
{
    QList<PdfRow> rows;
    QString chamber;
    for (int p = 0; p < pages.size(); ++p) {
        const QList<Word> &words = pages[p];
        for (const Word &w : words)
            if (w.text == "Câmara:" && qAbs(w.x0 - (kMargin + 4.0)) < 1.0) {
                QList<Word> title;
                for (const Word &v : words)
                    if (qAbs(v.y0 - w.y0) < 0.5 && v.x0 > kMargin + 17 && v.x0 < kMargin + 97) title << v;
                std::sort(title.begin(), title.end(), [](const Word &a, const Word &b) { return a.x0 < b.x0; });
                QStringList texts;
                for (const Word &v : title) texts << v.text;
                chamber = texts.join(' ');
            }
        for (int column = 0; column < 2; ++column) {
            const double left = kMargin + column * kColumnOffset;
            const auto cellOf = [&](const Word &w) {
                const double x = w.centre() - left;
                if (x < 0) return -1;
                for (int c = 0; c < CellCount; ++c)
                    if (x < kCellEnds[c]) return c;
                return -1;
            };
            QList<double> tops;
            for (const Word &w : words) {
                bool whole = false;
                w.text.toInt(&whole);
                if (!whole || cellOf(w) != Lot) continue;
                if (std::any_of(words.begin(), words.end(), [&](const Word &b) {
                        return cellOf(b) == Band && qAbs(b.y0 - w.y0) < 0.5 && (b.text == "A" || b.text == "B");
                    }))
                    tops << w.y0;
            }
            std::sort(tops.begin(), tops.end());
            for (qsizetype i = 0; i < tops.size(); ++i) {
                const double top = tops[i];
                double end = top + 8;
                if (i + 1 < tops.size()) end = tops[i + 1];
                else
                    for (const Word &w : words)
                        if (cellOf(w) == Lot && w.y0 > top + 1) end = std::min(end, w.y0);
                QList<Word> in;
                for (const Word &w : words)
                    if (cellOf(w) >= 0 && w.y0 > top - 0.3 && w.y0 < end - 0.3) in << w;
                std::sort(in.begin(), in.end(), [](const Word &a, const Word &b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0; });
                PdfRow row{p, left, top, chamber, QStringList(CellCount)};
                for (const Word &w : in) {
                    QString &cell = row.cells[cellOf(w)];
                    cell += (cell.isEmpty() ? "" : " ") + w.text;
                }
                rows << row;
            }
        }
    }
    return rows;
}

// Pictures of the pages at 72 dots an inch.
QList<QImage> pagePictures(const QString &pdf, const QString &folder)
{
    QDir().mkpath(folder);
    QProcess p;
    p.start("pdftoppm", {"-r", "72", "-png", pdf, QDir(folder).filePath("p")});
    p.waitForFinished(300000);
    QList<QImage> out;
    for (const QString &file : QDir(folder).entryList({"p-*.png"}, QDir::Files, QDir::Name)) out << QImage(QDir(folder).filePath(file));
    return out;
}

// Whether the status cell of a PDF row is filled red: red dots in its first 1.5 mm.
bool redInPicture(const QImage &page, const PdfRow &row)
{
    const auto dots = [](double mm) { return int(mm / 25.4 * 72); };
    for (int y = dots(row.top); y <= dots(row.top + 1.2); ++y)
        for (int x = dots(row.left + 68.9); x <= dots(row.left + 70.4); ++x) {
            const QRgb c = page.pixel(x, y);
            if (qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90) return true;
        }
    return false;
}

QJsonObject at(const QJsonArray &row, int c) { return row.at(c).toObject(); }

// A cell of the workbook as the PDF prints it: whole numbers plain, pH with two decimals and a
// decimal comma, texts with their blanks collapsed.
QString printed(const QJsonObject &cell)
{
    const QJsonValue v = cell.value("value");
    if (v.isNull()) return {};
    if (cell.value("type").toString() == "n") {
        const QString format = cell.value("format").toString();
        const int decimals = format.contains('.') ? int(format.size() - format.indexOf('.') - 1) : 0;
        return QString::number(v.toDouble(), 'f', decimals).replace('.', ',');
    }
    return v.toString().simplified();
}

// A cell of the workbook as the CSV writes it.
QString csvText(const QJsonObject &cell)
{
    const QJsonValue v = cell.value("value");
    if (v.isNull()) return {};
    const QString type = cell.value("type").toString();
    if (type == "d") {
        const QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODate);
        return t.toString(cell.value("format").toString().contains("hh") ? "dd/MM/yyyy HH:mm:ss" : "dd/MM/yyyy");
    }
    if (type == "n") return printed(cell);
    const QString text = v.toString();
    return QStringLiteral("=+-@").contains(text.front()) ? "'" + text : text;
}

// The rows of a sheet below its header row (the row whose first cell is the given caption).
QList<QJsonArray> rowsBelow(const QJsonObject &sheet, const QString &firstCaption, int *header = nullptr)
{
    const QJsonArray rows = sheet.value("rows").toArray();
    QList<QJsonArray> out;
    int h = -1;
    for (int r = 0; r < rows.size(); ++r) {
        if (h >= 0) out << rows.at(r).toArray();
        else if (at(rows.at(r).toArray(), 0).value("value").toString() == firstCaption) h = r;
    }
    if (header) *header = h;
    return out;
}

// Whether the text holds `start` followed by each item in turn and then `last`, each right after
// the one before, or after a page break (the page footer and the next page's header between them).
bool inOrder(const QString &text, const QString &start, const QStringList &items, const QString &last)
{
    const QString padded = text + ' ';
    qsizetype at = padded.indexOf(start);
    if (at < 0) return false;
    at += start.size();
    for (const QString &item : last.isEmpty() ? items : items + QStringList{last}) {
        const qsizetype found = padded.indexOf(" " + item + " ", at);
        if (found < 0 || (found != at && !QStringView(padded).mid(at, found - at).contains(u"TALVORIN Software"))) return false;
        at = found + item.size() + 1;
    }
    return true;
}

} // namespace

class TestPhSheets : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> demo, big;
    QTemporaryDir work;
    QList<forms::Message> shown;

    // Plain SQL: the half carcasses of a line's day in active cold chambers, by chamber and opening
    // time.
    QMap<QPair<QString, QDateTime>, int> halfCarcasses(HostFixture &host, int line)
    {
        auto c = host.connection(1);
        db::Query q(*c);
        q.setSql(QString("SELECT C.NUMERO_CAMARA || ' - ' || C.DESCRICAO, H.DATA_ABERTURA_CAMARA, COUNT(*) "
                         "FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, NIVRA_MAT.CAMARA C "
                         "WHERE H.ID_HISTORICO_ABERTURA_CAMARA = I.ID_HISTORICO_ABERTURA_CAMARA AND C.ID_CAMARA = H.ID_CAMARA "
                         "AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C' AND H.ID_LINHA_PRODUCAO = %1 "
                         "AND H.DATA_ABATE = TO_DATE('%2', 'DD/MM/YYYY') "
                         "GROUP BY C.NUMERO_CAMARA || ' - ' || C.DESCRICAO, H.DATA_ABERTURA_CAMARA")
                     .arg(line)
                     .arg(host.day().toString("dd/MM/yyyy")));
        const auto ds = q.open();
        QMap<QPair<QString, QDateTime>, int> out;
        for (ds->first(); !ds->eof(); ds->next()) out[{ds->value(0).toString(), ds->value(1).toDateTime()}] = ds->value(2).toInt();
        return out;
    }

    int busiestLine(HostFixture &host)
    {
        auto c = host.connection(1);
        return scalarText(*c, "SELECT H.ID_LINHA_PRODUCAO, COUNT(*) N FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, "
                              "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I WHERE I.ID_HISTORICO_ABERTURA_CAMARA = H.ID_HISTORICO_ABERTURA_CAMARA "
                              "GROUP BY H.ID_LINHA_PRODUCAO ORDER BY 2 DESC")
            .toInt();
    }

    HostFixture &fixture(const QString &size)
    {
        std::unique_ptr<HostFixture> &f = size == "big" ? big : demo;
        if (!f) f = std::make_unique<HostFixture>(size == "big" ? hostdb::Size::Big : hostdb::Size::Demo);
        return *f;
    }

private slots:
    void initTestCase() { forms::Messages::setHandler([this](const forms::Message &m) { shown << m; }); }

    void aDayAsPdfAndSpreadsheets_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("demo day, two passes") << "demo" << QStringList{"--signatures-last-page"};
        QTest::newRow("big day, busiest line") << "big" << QStringList{};
    }
    void aDayAsPdfAndSpreadsheets()
    {
        QFETCH(QString, size);
        QFETCH(QStringList, options);
        HostFixture &host = fixture(size);
        const int line = size == "big" ? busiestLine(host) : 1;
        const QString out = work.filePath(size);
        const Outcome o = runProgram(PHREPORT,
                                     QStringList{"export"} + phreportConnection(host) +
                                         QStringList{"--line", QString::number(line), "--date", host.day().toString("dd/MM/yyyy"), "--format",
                                                     "csv,pdf,xlsx", "--out", out} +
                                         options,
                                     phreportEnvironment(host, work.path()));
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        const QString base = QDir(out).filePath(QString("R10-%1-%2").arg(line).arg(host.day().toString(Qt::ISODate)));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"manifest.json", QFileInfo(base).fileName() + ".csv", QFileInfo(base).fileName() + ".pdf",
                              QFileInfo(base).fileName() + ".xlsx"}));

        // The independent count.
        const QMap<QPair<QString, QDateTime>, int> expected = halfCarcasses(host, line);
        int total = 0;
        QMap<QString, int> byChamber;
        for (auto i = expected.cbegin(); i != expected.cend(); ++i) {
            total += i.value();
            byChamber[i.key().first] += i.value();
        }
        QVERIFY(total > 0);
        for (const char *suffix : {".xlsx", ".csv"})
            QVERIFY2(o.out.contains(QString("%1%2: %3 meias carcaças\n").arg(base, QLatin1String(suffix)).arg(total)), qPrintable(o.out));

        const QJsonObject book = readXlsx(base + ".xlsx");
        const QJsonObject csv = readCsv(base + ".csv");
        QVERIFY(!book.isEmpty() && !csv.isEmpty());
        QStringList names;
        for (const QJsonValue &s : book.value("sheets").toArray()) names << s.toObject().value("name").toString();
        QCOMPARE(names, QStringList({"Registro", "Totais", "Motivos", "Legenda"}));
        for (const QJsonValue &s : book.value("sheets").toArray()) QCOMPARE(s.toObject().value("formulas").toInt(), 0);

        // "Registro": the page header's figures, then the header row, frozen and filtered, then
        // one row per half carcass.
        const QJsonObject registro = sheetNamed(book, "Registro");
        int header = -1;
        const QList<QJsonArray> rows = rowsBelow(registro, "Câmara", &header);
        QVERIFY(header > 0);
        const QJsonArray headerRow = registro.value("rows").toArray().at(header).toArray();
        QStringList captions;
        for (const QJsonValue &c : headerRow) captions << c.toObject().value("value").toString();
        QCOMPARE(captions, kColumns);
        QCOMPARE(registro.value("freeze").toString(), QString("A%1").arg(header + 2));
        QCOMPARE(registro.value("autofilter").toString(), QString("A%1:J%2").arg(header + 1).arg(header + 1 + total));
        QCOMPARE(rows.size(), total);

        const QString pdf = base + ".pdf";
        const QStringList pageTexts = pdfPages(pdf);
        QMap<QString, QString> heading;
        for (int r = 0; r < header; ++r) {
            const QJsonArray h = registro.value("rows").toArray().at(r).toArray();
            if (!h.isEmpty()) heading[at(h, 0).value("value").toString()] = csvText(at(h, 1));
        }
        QCOMPARE(heading.value("Data do Abate:"), host.day().toString("dd/MM/yyyy"));
        for (const QString caption : {"Linha Produção:", "Data do Abate:", "Habilitação:", "Lote:", "Câmara:", "Situação:"})
            QVERIFY2(pageTexts.value(0).contains(caption + " " + heading.value(caption)), qPrintable(caption + " " + heading.value(caption)));
        QCOMPARE(heading.contains("Emissão:"), pageTexts.value(0).contains("Emissão:"));
        if (heading.contains("Emissão:")) QVERIFY(pageTexts.value(0).contains("Emissão: " + heading.value("Emissão:")));

        // Every row: its cells typed, its figures those the PDF prints in the same order, its red
        // status cell red in the PDF too; the counts by chamber and opening those of plain SQL.
        const QList<PdfRow> pdfRowsRead = pdfRows(pdfWords(pdf));
        QCOMPARE(pdfRowsRead.size(), total);
        const QList<QImage> pictures = pagePictures(pdf, work.filePath(size + "-pages"));
        QMap<QPair<QString, QDateTime>, int> counted;
        int red = 0;
        for (int r = 0; r < total; ++r) {
            const QJsonArray &row = rows[r];
            const PdfRow &p = pdfRowsRead[r];
            QCOMPARE(at(row, 1).value("type").toString(), QString("d"));
            QCOMPARE(at(row, 1).value("format").toString(), QString("dd/mm/yyyy hh:mm:ss"));
            for (int c : {2, 3}) QCOMPARE(at(row, c).value("type").toString(), QString("n"));
            if (!at(row, 7).value("value").isNull()) {
                QCOMPARE(at(row, 7).value("type").toString(), QString("n"));
                QCOMPARE(at(row, 7).value("format").toString(), QString("0.00"));
            }
            QCOMPARE(at(row, 0).value("value").toString(), p.chamber);
            for (int c = 0; c < CellCount; ++c)
                QVERIFY2(printed(at(row, c + 2)) == p.cells[c],
                         qPrintable(QString("row %1, %2: \"%3\" in the workbook, \"%4\" in the PDF").arg(r).arg(kColumns[c + 2], printed(at(row, c + 2)), p.cells[c])));
            const bool redCell = at(row, 8).value("fill").toString() == "FFFF0000";
            QCOMPARE(redCell, redInPicture(pictures.value(p.page), p));
            QCOMPARE(redCell, !at(row, 9).value("value").toString().trimmed().isEmpty());
            red += redCell;
            ++counted[{at(row, 0).value("value").toString(), QDateTime::fromString(at(row, 1).value("value").toString(), Qt::ISODate)}];
        }
        QCOMPARE(counted, expected);
        QVERIFY(red > 0 && red < total);

        // The CSV: the same rows, as a Brazilian spreadsheet reads them.
        QVERIFY(csv.value("bom").toBool());
        const QJsonArray csvRows = csv.value("rows").toArray();
        QCOMPARE(csvRows.size(), total + 1);
        QStringList csvCaptions;
        for (const QJsonValue &c : csvRows.at(0).toArray()) csvCaptions << c.toString();
        QCOMPARE(csvCaptions, kColumns);
        for (int r = 0; r < total; ++r)
            for (int c = 0; c < kColumns.size(); ++c) QCOMPARE(csvRows.at(r + 1).toArray().at(c).toString(), csvText(at(rows[r], c)));

        // "Totais": each chamber's totals as its footer prints them, their sum the plain count; the
        // grand total as the summary prints it.
        const QString document = pageTexts.join(' ');
        QMap<QString, QStringList> printedTotals;
        QMap<QString, int> sums;
        for (const QJsonArray &row : rowsBelow(sheetNamed(book, "Totais"), "Câmara")) {
            QCOMPARE(at(row, 2).value("type").toString(), QString("n"));
            const QString chamber = at(row, 0).value("value").toString();
            if (at(row, 1).value("value").toString() == "Total de Meias Carcaças") sums[chamber] = at(row, 2).value("value").toInt();
            else printedTotals[chamber] << printed(at(row, 1)) + " " + printed(at(row, 2));
        }
        QCOMPARE(sums.take("Total Geral"), total);
        QCOMPARE(sums, byChamber);
        const QStringList grand = printedTotals.take("Total Geral");
        QVERIFY(!grand.isEmpty());
        QVERIFY2(inOrder(document, "Total Geral Total de Meias Carcaças Status Quantidade", grand, QString::number(total)), qPrintable(grand.join(' ')));
        QCOMPARE(printedTotals.keys(), byChamber.keys());
        for (auto i = printedTotals.cbegin(); i != printedTotals.cend(); ++i)
            QVERIFY2(inOrder(document, "Câmara: " + i.key(), QStringList{"Total de Meias Carcaças Status Quantidade"} + i.value(),
                             QString::number(byChamber.value(i.key()))),
                     qPrintable(i.key() + ": " + i.value().join(' ')));

        // "Motivos" and "Legenda": the summary page's tables, row by row.
        QStringList reasons;
        int reasonsTotal = 0;
        for (const QJsonArray &row : rowsBelow(sheetNamed(book, "Motivos"), "Código")) {
            if (at(row, 1).value("value").toString() == "Total") reasonsTotal = at(row, 2).value("value").toInt();
            else reasons << printed(at(row, 0)) + " " + printed(at(row, 1)) + " " + printed(at(row, 2));
        }
        QVERIFY(!reasons.isEmpty());
        QVERIFY2(inOrder(document, "Motivo Desclassificações Código Descrição Quantidade", reasons, "Total " + QString::number(reasonsTotal)),
                 qPrintable(reasons.join(' ')));
        QStringList legend;
        for (const QJsonArray &row : rowsBelow(sheetNamed(book, "Legenda"), "Descrição")) legend << printed(at(row, 0)) + " " + printed(at(row, 1));
        QVERIFY(!legend.isEmpty());
        QVERIFY2(inOrder(document, "Total Geral", legend, {}), qPrintable(legend.join(' ')));
    }

    void onlyTheFormatsAsked()
    {
        HostFixture &host = fixture("demo");
        const QString out = work.filePath("so-planilha");
        const Outcome o = runProgram(PHREPORT,
                                     QStringList{"export"} + phreportConnection(host) +
                                         QStringList{"--line", "1", "--date", host.day().toString("dd/MM/yyyy"), "--format", "xlsx", "--out", out},
                                     phreportEnvironment(host, work.path()));
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList({"manifest.json", QString("R10-1-%1.xlsx").arg(host.day().toString(Qt::ISODate))}));
    }

    void thePreviewSavesTheSpreadsheets()
    {
        HostFixture &host = fixture("demo");
        auto module = host.module(1);
        session::Global_Library = module.get();
        const auto released = qScopeGuard([] { session::Global_Library = nullptr; });
        qputenv("PHREGISTER_DIAGNOSTIC_FOLDER", work.filePath("tevrin").toLocal8Bit());
        ph_register::TF_RMapaRegistroPHV6 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.cxDateEditDataAbate->setDate(host.day());
        const QString xlsx = work.filePath("janela.xlsx"), csv = work.filePath("janela-planilha.csv");
        QStringList filters;
        QString proposed, switched;
        bool saved = false;
        // In the save dialog: the file types offered, the name proposed, the name once the user picks
        // the workbook in the list of file types; then the file chosen.
        const auto save = [&](const QString &file, bool pickWorkbook) {
            QTimer::singleShot(0, [&, file, pickWorkbook] {
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                if (!dialog) return;
                const auto closing = qScopeGuard([dialog] {
                    if (dialog->isVisible()) dialog->reject();
                });
                filters = dialog->nameFilters();
                auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
                auto *types = dialog->findChild<QComboBox *>("fileTypeCombo");
                QVERIFY(name && types);
                proposed = name->text();
                if (pickWorkbook) {
                    types->setFocus();
                    QTest::keyClick(types, Qt::Key_Down);
                    switched = name->text();
                }
                dialog->selectFile(file);
                QMetaObject::invokeMethod(dialog, "accept");
            });
        };
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, [&] {
            auto *preview = qobject_cast<forms::TCF_Preview7 *>(QApplication::activeModalWidget());
            if (!preview || !preview->Executed || saved) return;
            saved = true;
            save(xlsx, true);
            preview->B_SalvaPDF->click();
            save(csv, false); // a name ending in .csv under the PDF file type: the name decides
            preview->B_SalvaPDF->click();
            preview->close();
        });
        watcher.start(20);
        w.B_Visualiza->click();
        QVERIFY(saved);
        QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
        QCOMPARE(filters, QStringList({"Documentos PDF (*.pdf)", "Planilha do Excel (*.xlsx)", "Texto CSV separado por ponto e vírgula (*.csv)"}));
        QVERIFY(proposed.endsWith(".pdf"));
        QCOMPARE(switched, proposed.chopped(4) + ".xlsx");

        int total = 0;
        for (int n : halfCarcasses(host, 1)) total += n;
        QCOMPARE(rowsBelow(sheetNamed(readXlsx(xlsx), "Registro"), "Câmara").size(), total);
        const QJsonObject read = readCsv(csv);
        QVERIFY(read.value("bom").toBool());
        QCOMPARE(read.value("rows").toArray().size(), total + 1);
    }
};

QTEST_MAIN(TestPhSheets)
#include "tst_ph_sheets.moc"
