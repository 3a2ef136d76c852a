// The printed pH register on generated plant days: its bands and where they print, and the
// print-time logic (lots, totals, legends, staging, colours, signatures, summary page). Every figure
// a reader sees is checked against an independent count made with plain SQL over the same file, and
// read from the generated documents as a reader reads the pages, and from real PDFs.
#include "HostFixture.h"
#include "WidgetChecks.h"
#include "forms/Messages.h"
#include "forms/TCF_Preview7.h"
#include "lookup/TF_PesquisaGlobal7Report.h"
#include "report/Renderer.h"
#include "reports/ph_register/AnomalyCodes.h"
#include "reports/ph_register/RegisterReport.h"
#include "reports/ph_register/TF_RMapaRegistroPHV6.h"
#include "report/Viewer.h"

#include <QPrinter>
#include <QProcess>
#include <QToolButton>
#include <QtTest>

using namespace ph_register;

namespace {

constexpr double kMargin = 6.35;

std::vector<report::TextItem> textItems(const report::Document &doc, int page)
{
    std::vector<report::TextItem> out;
    for (const report::Item &item : doc.pages[page].items)
        if (const auto *t = std::get_if<report::TextItem>(&item)) out.push_back(*t);
    return out;
}

QString textOf(const report::TextItem &t) { return t.lines.join(' '); }

// The texts of a page whose box starts at a distance from the left margin (the layout's x).
QStringList at(const report::Document &doc, int page, double x, double points = 0)
{
    QStringList out;
    for (const auto &t : textItems(doc, page))
        if (qAbs(t.rect.left() - kMargin - x) < 0.01 && (points == 0 || t.font.pointSize == points)) out << textOf(t);
    return out;
}

bool onPage(const report::Document &doc, int page, const QString &text) { return doc.texts(page).contains(text); }

QString pdfWords(const QString &file)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", file, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestPhReport : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    std::unique_ptr<session::TGlobal_Library> module;
    std::unique_ptr<db::Connection> plain;
    std::unique_ptr<HostFixture> big;
    std::unique_ptr<session::TGlobal_Library> bigModule;
    QTemporaryDir folder;
    std::unique_ptr<ReportRun> run;
    std::unique_ptr<RegisterReport> reg;
    QList<forms::Message> shown;

    ReportParameters day(int line = 1) const
    {
        ReportParameters p;
        p.line = line;
        p.date = host->day();
        p.printEmissionDate = true;
        return p;
    }

    report::Document generate(const ReportParameters &p)
    {
        run = std::make_unique<ReportRun>(folder.path());
        if (!run->gather(p)) qWarning("no opening found");
        reg = std::make_unique<RegisterReport>(*run);
        return reg->generate();
    }

    QString dayText() const { return host->day().toString("dd/MM/yyyy"); }

    // The big generated day (3,000 head), its module the session's for the call.
    void onTheBigDay(const std::function<void()> &call)
    {
        if (!big) {
            big = std::make_unique<HostFixture>(hostdb::Size::Big);
            bigModule = big->module(1);
        }
        session::Global_Library = bigModule.get();
        const auto back = qScopeGuard([this] { session::Global_Library = module.get(); });
        call();
    }

    // The busiest line of the big day.
    int busiestLine(HostFixture &fixture)
    {
        auto c = fixture.connection(1);
        return scalarText(*c, "SELECT H.ID_LINHA_PRODUCAO, COUNT(*) N FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, "
                              "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I WHERE I.ID_HISTORICO_ABERTURA_CAMARA = H.ID_HISTORICO_ABERTURA_CAMARA "
                              "GROUP BY H.ID_LINHA_PRODUCAO ORDER BY 2 DESC").toInt();
    }

    // Plain SQL: the half carcasses of a line's day in active cold chambers, by chamber description.
    QMap<QString, int> halfCarcassesByChamber(int line)
    {
        QMap<QString, int> out;
        const QString rows = rowsText(*plain, QString(
            "SELECT C.NUMERO_CAMARA || ' - ' || C.DESCRICAO, COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, "
            "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, NIVRA_MAT.CAMARA C WHERE H.ID_HISTORICO_ABERTURA_CAMARA = I.ID_HISTORICO_ABERTURA_CAMARA "
            "AND C.ID_CAMARA = H.ID_CAMARA AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C' AND H.ID_LINHA_PRODUCAO = %1 "
            "AND H.DATA_ABATE = TO_DATE('%2', 'DD/MM/YYYY') GROUP BY C.NUMERO_CAMARA || ' - ' || C.DESCRICAO").arg(line).arg(dayText()));
        for (const QString &row : rows.split(';', Qt::SkipEmptyParts)) out.insert(row.section('|', 0, 0), row.section('|', 1, 1).toInt());
        return out;
    }

    // What a reader finds in each chamber's section: its readings (band letters in the table), the
    // quantities of its status totals and their sum (the last quantity).
    struct Section
    {
        int readings = 0;
        QList<int> quantities;
        int firstPage = -1;
    };
    QMap<QString, Section> sections(const report::Document &doc, int *summaryPage)
    {
        QMap<QString, Section> out;
        QString current;
        *summaryPage = -1;
        for (int p = 0; p < int(doc.pages.size()); ++p) {
            if (onPage(doc, p, "Total Geral")) {
                *summaryPage = p;
                break;
            }
            const QStringList titles = at(doc, p, 17.5, 9);
            if (!titles.isEmpty()) {
                current = titles.first();
                out[current].firstPage = p;
            }
            for (double column : {0.0, 142.7})
                for (const QString &band : at(doc, p, 14.6 + 0.2 + column, 6)) out[current].readings += band == "A" || band == "B";
            for (const QString &q : at(doc, p, 141.8, 7)) out[current].quantities << q.toInt();
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        host = std::make_unique<HostFixture>(hostdb::Size::Demo);
        module = host->module(1);
        session::Global_Library = module.get();
        plain = host->connection(1);
        forms::Messages::setHandler([this](const forms::Message &m) { shown << m; });
    }
    void cleanupTestCase() { session::Global_Library = nullptr; }
    void init() { shown.clear(); }

    void chambersOnTheirOwnPagesHeaderAndFooterOnEvery_data()
    {
        QTest::addColumn<int>("line");
        QTest::newRow("line 1") << 1;
        QTest::newRow("line 2, a chamber opened twice") << 2;
    }
    void chambersOnTheirOwnPagesHeaderAndFooterOnEvery()
    {
        QFETCH(int, line);
        const report::Document doc = generate(day(line));
        const QString out = qEnvironmentVariable("PHREG_SCREENSHOTS");
        if (!out.isEmpty()) report::writePdf(doc, QString("%1/r10-line%2.pdf").arg(out).arg(line));
        int summary = -1;
        const QMap<QString, Section> found = sections(doc, &summary);
        const QMap<QString, int> expected = halfCarcassesByChamber(line);
        QCOMPARE(found.keys(), expected.keys());
        QVERIFY(summary > 0);
        QVERIFY(at(doc, summary, 141.8, 7).isEmpty()); // no chamber's totals on the summary page: it starts a page of its own
        for (int p = 0; p < int(doc.pages.size()); ++p) {
            QVERIFY2(onPage(doc, p, "Registro de pH em Meias Carcaças") && onPage(doc, p, "TALVORIN Software"), qPrintable(QString::number(p)));
            QVERIFY(onPage(doc, p, QString("Página %1 de %2").arg(p + 1).arg(doc.pages.size())));
            QVERIFY(at(doc, p, 17.5, 9).size() <= (p < summary ? 1 : 0)); // one chamber a page, none on the summary's
        }
        for (const Section &s : found) QVERIFY(s.firstPage >= 0 && !onPage(doc, s.firstPage - 1, "Total Geral"));
        // Each chamber prints every half carcass it holds, and its footer's sum says so.
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const Section &s = found[it.key()];
            QCOMPARE(s.readings, it.value());
            QVERIFY(s.quantities.size() >= 2);
            int rows = 0;
            for (int i = 0; i + 1 < s.quantities.size(); ++i) rows += s.quantities[i];
            QCOMPARE(rows, it.value());
            QCOMPARE(s.quantities.last(), it.value());
        }
    }

    void theGrandTotalCountsEveryHalfCarcassOnce_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("twoPasses");
        QTest::newRow("one pass") << 2 << false;
        QTest::newRow("two passes") << 2 << true;
    }
    void theGrandTotalCountsEveryHalfCarcassOnce()
    {
        QFETCH(int, line);
        QFETCH(bool, twoPasses);
        ReportParameters p = day(line);
        p.signaturesLastPageOnly = twoPasses;
        const report::Document doc = generate(p);
        int summary = -1;
        sections(doc, &summary);
        QStringList figures;
        for (int page = summary; page < int(doc.pages.size()); ++page) figures += at(doc, page, 142.3, 7);
        int rows = 0;
        for (int i = 0; i + 1 < figures.size(); ++i) rows += figures[i].toInt();
        int all = 0;
        for (int n : halfCarcassesByChamber(line)) all += n;
        QCOMPARE(rows, all);
        QCOMPARE(figures.last().toInt(), all);
        QCOMPARE(rowsText(module->DBXConnection, "SELECT COUNT(*), COUNT(DISTINCT NUMERO) FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 8"),
                 QString("%1|%1").arg(run->cds_Relatorio.recordCount()));
    }

    void placesInTheDocumentAndInThePdf()
    {
        const report::Document doc = generate(day());
        struct Place { QString text; double x; bool right; double top; };
        const double footerTop = 210 - kMargin - 22.5;
        const Place places[] = {{"Registro de pH em Meias Carcaças", 283.6, true, 11.1}, {"Linha Produção:", 27.0, true, 18.8},
                                {"Usuario:", 104.5, false, footerTop - kMargin + 19.3}};
        for (const Place &p : places) {
            const auto items = textItems(doc, 0);
            const auto t = std::find_if(items.begin(), items.end(), [&](const report::TextItem &i) { return textOf(i) == p.text; });
            QVERIFY2(t != items.end(), qPrintable(p.text));
            QVERIFY2(qAbs((p.right ? t->rect.right() : t->rect.left()) - kMargin - p.x) <= 0.2, qPrintable(p.text));
            QVERIFY2(qAbs(t->rect.top() - kMargin - p.top) <= 0.2, qPrintable(p.text));
        }
        // "R10" ends at 282.8 mm in its light-grey box from 273.6 mm.
        const auto items = textItems(doc, 0);
        const auto code = std::find_if(items.begin(), items.end(), [](const report::TextItem &i) { return textOf(i) == "R10"; });
        QVERIFY(code != items.end());
        QVERIFY(qAbs(code->rect.right() - kMargin - 282.8) <= 0.2);
        // The first row's pH ends at its cell's right edge (68.8 mm), under the table's header.
        const QStringList ph = at(doc, 0, 60.3 + 0.2, 6);
        QVERIFY(!ph.isEmpty());
        QVERIFY(QRegularExpression("^\\d,\\d\\d$").match(ph.first()).hasMatch());
        // The PDF holds the same words where the document puts them.
        const QString file = folder.filePath("lugares.pdf");
        report::writePdf(doc, file);
        const QString words = pdfWords(file);
        for (const auto &[word, item] : {std::pair{QString("Registro"), "Registro de pH em Meias Carcaças"}, {QString("R10"), "R10"},
                                         {QString("Usuario:"), "Usuario:"}}) {
            const auto t = std::find_if(items.begin(), items.end(), [&](const report::TextItem &i) { return textOf(i) == QString::fromUtf8(item); });
            QVERIFY(t != items.end());
            const QRegularExpressionMatch m =
                QRegularExpression(QString("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">%1</word>").arg(word))
                    .match(words);
            QVERIFY2(m.hasMatch(), qPrintable(word));
            const double left = m.captured(1).toDouble() * 25.4 / 72, bottom = m.captured(3).toDouble() * 25.4 / 72;
            QVERIFY2(qAbs(left - t->origins[0].x()) <= 0.2, qPrintable(QString("%1: %2 against %3").arg(word).arg(left).arg(t->origins[0].x())));
            QVERIFY2(bottom > t->origins[0].y() && bottom < t->origins[0].y() + 2, qPrintable(word)); // the baseline, and the descent below it
        }
    }

    void lotsInRowsOfSevenAZeroLotBlank()
    {
        onTheBigDay([&] {
            // The lots of the first chamber's opening, in order; the first one renumbered 0.
            auto c = big->connection(1);
            const QString of = "FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, NIVRA_PEC.REGISTRO_ABATE R, NIVRA_PEC.LOTE_ABATE L "
                               "WHERE R.ID_REGISTRO_ABATE = I.ID_REGISTRO_ABATE AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
                               "AND I.ID_HISTORICO_ABERTURA_CAMARA = 1";
            const QString first = scalarText(*c, "SELECT L.ID_LOTE_ABATE, L.SEQUENCIA " + of + " ORDER BY L.SEQUENCIA");
            big->exec("UPDATE \"NIVRA_PEC.LOTE_ABATE\" SET SEQUENCIA = 0 WHERE ID_LOTE_ABATE = " + first);
            QStringList expected = rowsText(*c, "SELECT DISTINCT L.SEQUENCIA " + of + " ORDER BY L.SEQUENCIA").split(';');
            QVERIFY(expected.size() >= 9);
            QCOMPARE(expected.first(), QString("0"));
            expected.first().clear(); // printed blank
            ReportParameters p;
            p.line = 1;
            p.date = big->day();
            const report::Document doc = generate(p);
            QCOMPARE(db::displayText(run->cds_Relatorio.valueAt(0, 0)), QString("1"));
            QVector<report::TextItem> lots;
            const double bandTop = kMargin + 47.6;
            for (const auto &t : textItems(doc, 0))
                if (t.rect.left() >= kMargin + 231.5 && t.font.pointSize == 7 && t.rect.top() > bandTop + 9.8 && t.rect.top() < bandTop + 45
                    && !textOf(t).contains("Motivo"))
                    lots << t;
            QCOMPARE(lots.size(), expected.size());
            for (int i = 0; i < lots.size(); ++i) {
                QVERIFY(qAbs(lots[i].rect.left() - (kMargin + 231.5 + 3.810 + (i % 7) * 5.588)) < 1e-6);
                QVERIFY(qAbs(lots[i].rect.top() - (lots[0].rect.top() + (i / 7) * 4.8)) < 1e-6);
                QCOMPARE(textOf(lots[i]), expected[i]);
            }
        });
    }

    void theCollectionRows_data()
    {
        QTest::addColumn<bool>("collection");
        QTest::newRow("printed") << true;
        QTest::newRow("left out") << false;
    }
    void theCollectionRows()
    {
        QFETCH(bool, collection);
        ReportParameters p = day();
        p.collectionDates = collection;
        const report::Document doc = generate(p);
        for (const char *text : {"Data Início Coleta:", "Data Final Coleta:", "Total Horas:"}) QCOMPARE(onPage(doc, 0, text), collection);
        // The table starts under a chamber header of 21.7 or 13.2 mm.
        const auto items = textItems(doc, 0);
        const auto title = std::find_if(items.begin(), items.end(), [](const report::TextItem &t) { return textOf(t) == "Câmara:" && t.font.pointSize == 9; });
        const auto head = std::find_if(items.begin(), items.end(), [](const report::TextItem &t) { return textOf(t) == "Habilitação" && t.font.pointSize == 7; });
        QVERIFY(title != items.end() && head != items.end());
        // The header grows when its lots need more room (rows of seven from 9.8 mm, 4.8 mm each).
        const int lots = run->cds_Relatorio.isEmpty() ? 0 : rowsText(*plain, QString("SELECT COUNT(DISTINCT L.SEQUENCIA) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, "
            "NIVRA_PEC.REGISTRO_ABATE R, NIVRA_PEC.LOTE_ABATE L WHERE R.ID_REGISTRO_ABATE = I.ID_REGISTRO_ABATE AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
            "AND I.ID_HISTORICO_ABERTURA_CAMARA = %1").arg(db::displayText(run->cds_Relatorio.valueAt(0, 0)))).toInt();
        const double expected = std::max(collection ? 21.7 : 13.2, 9.8 + (lots + 6) / 7 * 4.8);
        const double header = head->rect.top() - 3.7 - (title->rect.top() - 0.7);
        QVERIFY2(qAbs(header - expected) < 1e-6, qPrintable(QString("%1 against %2").arg(header).arg(expected)));
    }

    void signaturesAndTheEmissionDate_data()
    {
        QTest::addColumn<bool>("lastPageOnly");
        QTest::addColumn<int>("signature");
        QTest::addColumn<bool>("emission");
        QTest::newRow("every page, supervisor, emission date") << false << 0 << true;
        QTest::newRow("last page only, sector, no emission date") << true << 1 << false;
    }
    void signaturesAndTheEmissionDate()
    {
        QFETCH(bool, lastPageOnly);
        QFETCH(int, signature);
        QFETCH(bool, emission);
        ReportParameters p = day();
        p.signaturesLastPageOnly = lastPageOnly;
        p.signature = signature == 0 ? "Supervisor de Qualidade" : "Responsável do Setor";
        p.printEmissionDate = emission;
        const report::Document doc = generate(p);
        const int pages = int(doc.pages.size());
        QVERIFY(pages >= 3);
        for (int page = 0; page < pages; ++page) {
            const bool signatures = !lastPageOnly || page + 1 == pages;
            QCOMPARE(onPage(doc, page, "Inspetor de Qualidade"), signatures);
            QCOMPARE(onPage(doc, page, p.signature), signatures);
            QCOMPARE(onPage(doc, page, "Emissão:"), emission);
            QCOMPARE(at(doc, page, 234.4, 8), emission ? QStringList{QDate::currentDate().toString("dd/MM/yyyy")} : QStringList());
        }
        QVERIFY(!onPage(doc, pages - 1, signature == 0 ? "Responsável do Setor" : "Supervisor de Qualidade"));
        QCOMPARE(reg->logic().FSecondPass, lastPageOnly);
    }
};

QTEST_MAIN(TestPhReport)
#include "tst_ph_report.moc"
