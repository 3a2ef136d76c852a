// The sheets module on its own: typed tables written as XLSX and CSV and read back by an independent
// reader (openpyxl, Python's csv module): awkward texts come back as text and never as formulas,
// numbers as numeric cells with their decimals, dates as dates, red cells red; the header row frozen
// under an autofilter, columns as wide as their contents; the same tables give the same bytes; files
// are written whole or not at all.
#include "SheetReader.h"
#include "sheets/Csv.h"
#include "files/WholeFile.h"
#include "sheets/Xlsx.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

using sheets::Cell;

namespace {

const QString kAwkward[] = {
    QStringLiteral("Câmara Frigorífica nº 3 — maturação"),
    QStringLiteral("UE; Chile; China"),
    QStringLiteral("Lote \"especial\" 12"),
    QStringLiteral("=SOMA(A1:A9)"),
    QStringLiteral("=1+2"),
    QStringLiteral("+55 11 5555-0000"),
    QStringLiteral("-10"),
    QStringLiteral("@SOMA(1;2)"),
    QStringLiteral("'apóstrofo"),
    QStringLiteral("linha 1\nlinha 2"),
    QStringLiteral("  brancos  "),
    QStringLiteral("0012345678901234"),
    QStringLiteral("boi 🐂"),
};

const QDateTime kCreated = QDate(2026, 12, 15).startOfDay(Qt::UTC);

QByteArray write(const QString &file, const QByteArray &bytes)
{
    files::writeWholeFile(file, bytes);
    return bytes;
}

QJsonArray row(const QJsonObject &sheet, int r) { return sheet.value("rows").toArray().at(r).toArray(); }
QJsonObject cell(const QJsonObject &sheet, int r, int c) { return row(sheet, r).at(c).toObject(); }

} // namespace

class TestSheets : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    QJsonObject awkwardXlsx, awkwardCsv, typedXlsx, typedCsv;

    // Texts, numbers, dates and red cells under two caption lines.
    static sheets::Table typed()
    {
        return {QStringLiteral("Tipos"),
                {{QStringLiteral("Uma legenda mais longa que os textos da coluna:"), Cell::text(QStringLiteral("Abate Bovinos - Linha 1"))},
                 {QStringLiteral("Fechamento:"), Cell::dateTime(QDateTime(QDate(2026, 12, 13), QTime(18, 0)))}},
                {QStringLiteral("Texto"), QStringLiteral("Inteiro"), QStringLiteral("pH"), QStringLiteral("Data"), QStringLiteral("Abertura"),
                 QStringLiteral("Negativo"), QStringLiteral("Conforme Para com um título longo")},
                {{Cell::text(QStringLiteral("a")), Cell::number(12), Cell::number(5.826, 2), Cell::date(QDate(2026, 12, 14)),
                  Cell::dateTime(QDateTime(QDate(2026, 12, 14), QTime(6, 30, 5))), Cell::number(-1.5, 1),
                  Cell::text(QStringLiteral("UE, Chile")).red()},
                 {Cell::text(QStringLiteral("um texto bem mais comprido que os outros")), Cell::number(1234567.5, 2), Cell::number(QVariant()),
                  Cell::date(QDate()), Cell(), Cell::number(0.0, 1), Cell().red()}}};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        sheets::Table awkward{QStringLiteral("Textos"), {}, {QStringLiteral("=Texto")}, {}};
        for (const QString &text : kAwkward) awkward.rows.append({Cell::text(text)});
        write(dir.filePath("textos.xlsx"), sheets::xlsx({awkward}, {}));
        write(dir.filePath("textos.csv"), sheets::csv(awkward));
        write(dir.filePath("tipos.xlsx"), sheets::xlsx({typed()}, {QStringLiteral("Título"), QStringLiteral("Assunto"), kCreated}));
        write(dir.filePath("tipos.csv"), sheets::csv(typed()));
        awkwardXlsx = sheetNamed(readXlsx(dir.filePath("textos.xlsx")), "Textos");
        awkwardCsv = readCsv(dir.filePath("textos.csv"));
        typedXlsx = readXlsx(dir.filePath("tipos.xlsx"));
        typedCsv = readCsv(dir.filePath("tipos.csv"));
        QVERIFY(!awkwardXlsx.isEmpty() && !awkwardCsv.isEmpty() && !typedXlsx.isEmpty() && !typedCsv.isEmpty());
    }

    void awkwardTextsComeBackAsText_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("header") << -1 << QStringLiteral("=Texto");
        for (int i = 0; i < int(std::size(kAwkward)); ++i) QTest::addRow("%s", qPrintable(kAwkward[i])) << i << kAwkward[i];
    }
    void awkwardTextsComeBackAsText()
    {
        QFETCH(int, index);
        QFETCH(QString, text);
        // XLSX: a text cell with the text as it was; no formula anywhere in the sheet.
        const QJsonObject c = cell(awkwardXlsx, index + 1, 0);
        QCOMPARE(c.value("type").toString(), QString("s"));
        QCOMPARE(c.value("value").toString(), text);
        QCOMPARE(awkwardXlsx.value("formulas").toInt(), 0);
        // CSV: the text as it was, after an apostrophe when a spreadsheet would take it for a formula.
        const bool formula = QStringLiteral("=+-@").contains(text.front());
        QCOMPARE(awkwardCsv.value("rows").toArray().at(index + 1).toArray().at(0).toString(), formula ? "'" + text : text);
        QCOMPARE(awkwardCsv.value("rows").toArray().size(), qsizetype(std::size(kAwkward)) + 1);
    }

    void xlsxCellsKeepTheirTypes()
    {
        const QJsonObject sheet = sheetNamed(typedXlsx, "Tipos");
        // Caption lines, bold captions; a blank line; the header row, bold; the rows.
        QCOMPARE(cell(sheet, 0, 0).value("value").toString(), QString("Uma legenda mais longa que os textos da coluna:"));
        QVERIFY(cell(sheet, 0, 0).value("bold").toBool());
        QCOMPARE(cell(sheet, 1, 1).value("type").toString(), QString("d"));
        QCOMPARE(cell(sheet, 1, 1).value("value").toString(), QString("2026-12-13T18:00:00"));
        QCOMPARE(cell(sheet, 3, 2).value("value").toString(), QString("pH"));
        QVERIFY(cell(sheet, 3, 2).value("bold").toBool());
        const QJsonObject number = cell(sheet, 4, 1), ph = cell(sheet, 4, 2), date = cell(sheet, 4, 3), moment = cell(sheet, 4, 4);
        QCOMPARE(number.value("type").toString(), QString("n"));
        QCOMPARE(number.value("value").toDouble(), 12.0);
        QCOMPARE(number.value("format").toString(), QString("0"));
        QCOMPARE(ph.value("type").toString(), QString("n"));
        QCOMPARE(ph.value("value").toDouble(), 5.826);
        QCOMPARE(ph.value("format").toString(), QString("0.00"));
        QCOMPARE(date.value("type").toString(), QString("d"));
        QCOMPARE(date.value("value").toString(), QString("2026-12-14T00:00:00"));
        QCOMPARE(date.value("format").toString(), QString("dd/mm/yyyy"));
        QCOMPARE(moment.value("value").toString(), QString("2026-12-14T06:30:05"));
        QCOMPARE(moment.value("format").toString(), QString("dd/mm/yyyy hh:mm:ss"));
        QCOMPARE(cell(sheet, 4, 5).value("value").toDouble(), -1.5);
        // Red cells: red fill, white text, also when empty; the others without a fill.
        QCOMPARE(cell(sheet, 4, 6).value("fill").toString(), QString("FFFF0000"));
        QCOMPARE(cell(sheet, 4, 6).value("font").toString(), QString("FFFFFFFF"));
        QCOMPARE(cell(sheet, 5, 6).value("fill").toString(), QString("FFFF0000"));
        QVERIFY(cell(sheet, 4, 0).value("fill").isNull());
        // Empty cells stay empty.
        for (int c : {2, 3, 4}) QVERIFY2(cell(sheet, 5, c).value("value").isNull(), qPrintable(QString::number(c)));
        // The header row is frozen with what is above it and carries the autofilter over the rows.
        QCOMPARE(sheet.value("freeze").toString(), QString("A5"));
        QCOMPARE(sheet.value("autofilter").toString(), QString("A4:G6"));
        // Columns as wide as their contents, the captions above the table and the date beside one
        // included; the text beside a caption runs on over the empty cells.
        const QJsonObject widths = sheet.value("widths").toObject();
        QVERIFY(widths.value("A").toDouble() >= 47);
        QVERIFY(widths.value("B").toDouble() >= 19);
        QVERIFY(widths.value("B").toDouble() < 23);
        QVERIFY(widths.value("G").toDouble() >= 33);
        QVERIFY(widths.value("C").toDouble() < widths.value("A").toDouble());
        QVERIFY(widths.value("D").toDouble() >= 10 && widths.value("E").toDouble() >= 19);
        // The properties, as given.
        const QJsonObject properties = typedXlsx.value("properties").toObject();
        QCOMPARE(properties.value("title").toString(), QString("Título"));
        QCOMPARE(properties.value("subject").toString(), QString("Assunto"));
        QCOMPARE(properties.value("created").toString(), QString("2026-12-15T00:00:00"));
    }

    void csvOpensInABrazilianSpreadsheet()
    {
        QVERIFY(typedCsv.value("bom").toBool());
        QVERIFY(typedCsv.value("crlf").toBool());
        const QJsonArray rows = typedCsv.value("rows").toArray();
        QCOMPARE(rows.size(), 3); // the header row and the two rows; no caption lines
        QCOMPARE(rows.at(0).toArray().at(0).toString(), QString("Texto"));
        const QStringList first{"a", "12", "5,83", "14/12/2026", "14/12/2026 06:30:05", "-1,5", "UE, Chile"};
        const QStringList second{"um texto bem mais comprido que os outros", "1234567,50", "", "", "", "0,0", ""};
        for (int c = 0; c < first.size(); ++c) {
            QCOMPARE(rows.at(1).toArray().at(c).toString(), first[c]);
            QCOMPARE(rows.at(2).toArray().at(c).toString(), second[c]);
        }
    }

    void theSameTablesGiveTheSameBytes()
    {
        const QByteArray once = sheets::xlsx({typed()}, {QStringLiteral("Título"), QString(), kCreated});
        QCOMPARE(sheets::xlsx({typed()}, {QStringLiteral("Título"), QString(), kCreated}), once);
        // No clock reaches the bytes: the creation moment is the one given, the zip entries carry a
        // fixed date.
        QCOMPARE(typedXlsx.value("entryDates").toArray(), QJsonArray{"1980-01-01 00:00:00"});
        QCOMPARE(sheets::csv(typed()), sheets::csv(typed()));
    }

    void filesAreWrittenWholeOrNotAtAll()
    {
        const QString file = dir.filePath("inteiro.csv");
        files::writeWholeFile(file, "antigo");
        files::writeWholeFile(file, "novo");
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("novo"));
        const QString missing = dir.filePath("nao-existe/planilha.csv");
        try {
            files::writeWholeFile(missing, "x");
            QFAIL("a file in a folder that does not exist was written");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(missing), e.what());
        }
        QVERIFY(!QFileInfo::exists(dir.filePath("nao-existe")));
        // Nothing but the files themselves is left beside them.
        QCOMPARE(QDir(dir.path()).entryList({"inteiro*", ".inteiro*"}, QDir::Files | QDir::Hidden), QStringList{"inteiro.csv"});
    }
};

QTEST_MAIN(TestSheets)
#include "tst_sheets.moc"
