// The report engine on small reports of its own over in-memory sources, checked on the generated
// documents and on a real PDF.
#include "report/Generator.h"
#include "report/PdfWriter.h"
#include "report/Renderer.h"
#include "report/TableSource.h"

#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace report;

namespace {

std::unique_ptr<TableSource> table(const QStringList &names, const QVector<QVector<QVariant>> &rows)
{
    return std::make_unique<TableSource>(names, rows);
}

// The text items of a page that equal `text`.
QVector<TextItem> textsOn(const Document &doc, int page, const QString &text)
{
    QVector<TextItem> out;
    for (const Item &item : doc.pages[page].items)
        if (const auto *t = std::get_if<TextItem>(&item); t && t->lines.join(u' ') == text) out << *t;
    return out;
}

QString pdfText(const QString &file, int page)
{
    QProcess p;
    p.start("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), file, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A report with a page header, a page footer with "Página N de M" and a given main pipeline.
std::unique_ptr<Report> framedReport(DataSource *ds)
{
    auto r = std::make_unique<Report>();
    r->pipeline = ds;
    r->band(Band::PageHeader, 10).add(label("cabecalho", {0, 0, 100, 5}, "Cabeçalho do relatório"));
    Band &footer = r->band(Band::PageFooter, 10);
    footer.add(systemVariable("pagina", {200, 2, 80, 4}, TextElement::SysVar::PageNofM, "Página %1 de %2", {}, Align::Right));
    return r;
}

// A source that records every row made current.
class RecordingSource : public TableSource
{
public:
    using TableSource::TableSource;
    QList<int> moves;
    void setCurrentRow(int row) override
    {
        moves << row;
        TableSource::setCurrentRow(row);
    }
};

} // namespace

class TestReport : public QObject
{
    Q_OBJECT
private slots:
    void groupBreaksStartNewPagesWithHeaderAndFooterOnEach()
    {
        auto ds = table({"CAMARA", "ITEM"}, {{1, "a"}, {1, "b"}, {2, "c"}, {3, "d"}});
        auto r = framedReport(ds.get());
        Band &gh = r->band(Band::GroupHeader, 6);
        r->groups.back().breakField = "CAMARA";
        r->groups.back().newPage = true;
        gh.add(dbText("camara", {0, 0, 40, 5}, "CAMARA"));
        Band &gf = r->band(Band::GroupFooter, 6);
        gf.add(label("fim", {0, 0, 40, 5}, "fim do grupo"));
        r->band(Band::Detail, 5).add(dbText("item", {10, 0, 40, 4}, "ITEM"));
        Band &summary = r->band(Band::Summary, 8);
        summary.newPage = true;
        summary.add(label("total", {0, 0, 40, 5}, "Resumo"));
        const Document doc = Generator(*r).generate();
        QCOMPARE(int(doc.pages.size()), 4);
        for (int p = 0; p < 4; ++p) {
            QCOMPARE(textsOn(doc, p, "Cabeçalho do relatório").size(), 1);
            QCOMPARE(textsOn(doc, p, QString("Página %1 de 4").arg(p + 1)).size(), 1);
        }
        QCOMPARE(doc.texts(0).mid(1, 4), QStringList({"1", "a", "b", "fim do grupo"}));
        QCOMPARE(doc.texts(1).mid(1, 3), QStringList({"2", "c", "fim do grupo"}));
        QVERIFY(doc.texts(3).contains("Resumo"));
        QVERIFY(!doc.texts(2).contains("Resumo"));
    }

    void newspaperColumnsContinueWithTheirHeader()
    {
        auto master = table({"ID"}, {{1}});
        QVector<QVector<QVariant>> rows;
        for (int i = 1; i <= 150; ++i) rows.push_back({1, i});
        auto items = table({"ID", "N"}, rows);
        auto r = framedReport(master.get());
        Band &detail = r->band(Band::Detail, 3.7);
        detail.stretch = true;
        SubReportElement &sub = detail.add(subReport("tabela", {0, 0, 144.7, 3.7}));
        sub.child->pipeline = items.get();
        sub.child->columns = 2;
        sub.child->columnOffset = 142.7;
        sub.child->band(Band::ColumnHeader, 7.1).add(label("hdr", {0, 3.7, 20, 3.4}, "Lote", {"Arial", 7, true}));
        sub.child->band(Band::Detail, 3.7).add(dbText("n", {0, 0, 20, 3.2}, "N"));
        const Document doc = Generator(*r).generate();
        QVERIFY(doc.pages.size() >= 2);
        QStringList all;
        for (int p = 0; p < int(doc.pages.size()); ++p) {
            const auto headers = textsOn(doc, p, "Lote");
            const bool lastPage = p + 1 == int(doc.pages.size());
            QVERIFY2(headers.size() == 2 || (lastPage && headers.size() >= 1), qPrintable(QString::number(p)));
            if (headers.size() == 2) QCOMPARE(headers[1].rect.left() - headers[0].rect.left(), 142.7);
            for (const QString &t : doc.texts(p))
                if (t.toInt() > 0) all << t;
        }
        QStringList expected;
        for (int i = 1; i <= 150; ++i) expected << QString::number(i);
        QCOMPARE(all, expected);
        // Rows fill the left column top to bottom before the right one.
        const auto first = textsOn(doc, 0, "1"), second = textsOn(doc, 0, "2");
        QCOMPARE(second[0].rect.top() - first[0].rect.top(), 3.7);
        QCOMPARE(first[0].rect.left(), 6.35);
    }

    void aWrappedCellMakesOnlyItsRowTaller()
    {
        auto ds = table({"A", "STATUS"}, {{"1", "curto"}, {"2", "um texto de situação bem comprido que não cabe numa só linha da célula"}, {"3", "curto"}});
        Report r;
        r.pipeline = ds.get();
        Band &detail = r.band(Band::Detail, 3.7);
        detail.stretch = true;
        detail.add(shape("celulaA", {0, 0, 10, 3.2}));
        detail.add(dbText("a", {0, 0, 10, 3.2}, "A"));
        RegionElement &cell = detail.add(region("regiao", {10, 0, 30, 3.2}));
        ShapeElement &box = cell.add(shape("celula", {0, 0, 30, 3.2}));
        box.stretchWithBand = true;
        TextElement &text = cell.add(dbText("status", {0, 0, 30, 3.2}, "STATUS", {"Arial", 6}, Align::Center));
        text.wordWrap = true;
        const Document doc = Generator(r).generate();
        const double top1 = textsOn(doc, 0, "1")[0].rect.top(), top2 = textsOn(doc, 0, "2")[0].rect.top(),
                     top3 = textsOn(doc, 0, "3")[0].rect.top();
        QCOMPARE(top2 - top1, 3.7);
        QVERIFY(top3 - top2 > 3.7);
        QVector<QRectF> boxes;
        for (const Item &item : doc.pages[0].items)
            if (const auto *rect = std::get_if<RectItem>(&item)) boxes << rect->rect;
        QCOMPARE(boxes.size(), 6);
        QCOMPARE(boxes[2].height(), 3.2);               // row 2, fixed cell
        QVERIFY(boxes[3].height() > 3.2);               // row 2, the stretching cell
        QVERIFY(qAbs(boxes[3].bottom() - top3) < 1e-9); // the stretching cell reaches the end of its row
        QCOMPARE(boxes[5].height(), 3.2);               // row 3 back to normal
    }

    void aSubReportPrintsBelowTheSiblingThatGrew()
    {
        auto master = table({"ID"}, {{1}});
        QVector<QVector<QVariant>> many;
        for (int i = 0; i < 20; ++i) many.push_back({QString("linha %1").arg(i)});
        auto a = table({"T"}, many);
        auto b = table({"T"}, {{"motivo"}});
        Report r;
        r.pipeline = master.get();
        Band &summary = r.band(Band::Summary, 20);
        summary.stretch = true;
        SubReportElement &first = summary.add(subReport("total", {0, 0, 100, 5}));
        first.child->pipeline = a.get();
        first.child->band(Band::Detail, 4).add(dbText("t", {0, 0, 50, 4}, "T"));
        SubReportElement &second = summary.add(subReport("motivos", {0, 6.1, 100, 5}));
        second.printBelow = &first;
        second.child->pipeline = b.get();
        second.child->band(Band::Title, 5).add(label("titulo", {0, 0, 60, 5}, "Motivo Desclassificações"));
        second.child->band(Band::Detail, 4).add(dbText("t2", {0, 0, 50, 4}, "T"));
        const Document doc = Generator(r).generate();
        const double lastRow = textsOn(doc, 0, "linha 19")[0].rect.top();
        const double title = textsOn(doc, 0, "Motivo Desclassificações")[0].rect.top();
        QVERIFY(title >= lastRow + 4 - 1e-9);
    }

    void twoPassesKnowThePageCountAndAregionShowsOnTheLastPageOnly()
    {
        QVector<QVector<QVariant>> rows;
        for (int i = 0; i < 100; ++i) rows.push_back({i});
        auto ds = table({"N"}, rows);
        auto r = framedReport(ds.get());
        r->twoPass = true;
        r->band(Band::Detail, 5).add(dbText("n", {0, 0, 20, 4}, "N"));
        RegionElement &signatures = r->pageFooter->add(region("assinaturas", {0, 0, 100, 6}));
        signatures.add(label("assinatura", {0, 0, 60, 4}, "Supervisor de Qualidade"));
        bool secondPass = false;
        QStringList seenCounts;
        r->beforePrint = [&](const PrintState &) { secondPass = false; };
        r->endFirstPass = [&](const PrintState &) { secondPass = true; };
        r->pageFooter->beforePrint = [&](Band &, const PrintState &state) {
            signatures.visible = secondPass && state.pageNo == state.pageCount;
            if (secondPass) seenCounts << QString::number(state.pageCount);
        };
        // Generated twice from the same model, as two previews do: the same pages each time.
        for (int generation = 0; generation < 2; ++generation) {
            seenCounts.clear();
            const Document doc = Generator(*r).generate();
            const int pages = int(doc.pages.size());
            QVERIFY(pages >= 3);
            for (int p = 0; p < pages; ++p) {
                QCOMPARE(textsOn(doc, p, "Supervisor de Qualidade").size(), p + 1 == pages ? 1 : 0);
                QCOMPARE(textsOn(doc, p, QString("Página %1 de %2").arg(p + 1).arg(pages)).size(), 1);
            }
            QCOMPARE(seenCounts, QStringList(pages, QString::number(pages)));
        }
    }

    void eventsRunInOrderAndABandHeightSetInItsEventCounts()
    {
        auto ds = table({"G", "N"}, {{1, "x"}, {1, "y"}});
        Report r;
        r.pipeline = ds.get();
        QStringList events;
        r.beforePrint = [&](const PrintState &) { events << "report"; };
        Band &header = r.band(Band::PageHeader, 5);
        header.beforePrint = [&](Band &, const PrintState &) { events << "page header"; };
        Band &gh = r.band(Band::GroupHeader, 21.7);
        r.groups.back().breakField = "G";
        TextElement &coleta = gh.add(label("coleta", {0, 15, 20, 4}, "Data Início Coleta:"));
        gh.beforePrint = [&](Band &b, const PrintState &) {
            events << "group header";
            b.height = 13.2;
            coleta.visible = false;
        };
        Band &detail = r.band(Band::Detail, 4);
        TextElement &n = detail.add(dbText("n", {0, 0, 20, 4}, "N"));
        detail.beforePrint = [&](Band &, const PrintState &) { events << "detail"; };
        n.onPrint = [&](Element &e, const PrintState &) {
            events << "print " + ds->value(ds->currentRow(), 1).toString();
            e.as<TextElement>().textColor = Qt::red;
        };
        Band &footer = r.band(Band::PageFooter, 5);
        footer.beforePrint = [&](Band &, const PrintState &) { events << "page footer"; };
        const Document doc = Generator(r).generate();
        QCOMPARE(events, QStringList({"report", "page header", "group header", "detail", "print x", "detail", "print y", "page footer"}));
        QCOMPARE(textsOn(doc, 0, "x")[0].rect.top(), 6.35 + 5 + 13.2);
        QCOMPARE(textsOn(doc, 0, "x")[0].color, QColor(Qt::red));
        QVERIFY(textsOn(doc, 0, "Data Início Coleta:").isEmpty());
    }

    void formatsAndSums()
    {
        auto ds = table({"PH", "Q", "D"}, {{5.5, 2, QDateTime(QDate(2026, 12, 15), QTime(8, 5, 3))}, {1234.567, 0, QVariant()}});
        Report r;
        r.pipeline = ds.get();
        Band &detail = r.band(Band::Detail, 4);
        detail.add(dbText("ph", {0, 0, 20, 4}, "PH")).displayFormat = "#,0.00;-#,0.00";
        TextElement &q = detail.add(dbText("q", {20, 0, 20, 4}, "Q"));
        q.blankWhenZero = true;
        detail.add(dbText("d", {40, 0, 40, 4}, "D")).displayFormat = "dd/mm/yyyy hh:nn:ss";
        r.band(Band::Summary, 4).add(sum("soma", {0, 0, 20, 4}, "Q"));
        const Document doc = Generator(r).generate();
        QCOMPARE(doc.texts(0), QStringList({"5,50", "2", "15/12/2026 08:05:03", "1.234,57", "", "", "2"}));
    }

    void keepTogetherAutoSizeAndImages()
    {
        QVector<QVector<QVariant>> many;
        for (int i = 0; i < 30; ++i) many.push_back({QString("legenda %1").arg(i)});
        auto filler = table({"N"}, {{1}, {2}, {3}});
        auto legend = table({"T"}, many);
        Report r;
        r.pipeline = filler.get();
        r.band(Band::Detail, 45).add(dbText("n", {0, 0, 20, 4}, "N"));
        Band &summary = r.band(Band::Summary, 5);
        SubReportElement &sub = summary.add(subReport("legenda", {0, 0, 100, 5}));
        sub.keepTogether = true;
        sub.child->pipeline = legend.get();
        sub.child->band(Band::Detail, 4).add(dbText("t", {0, 0, 60, 4}, "T"));
        Band &title = r.band(Band::Title, 20);
        title.add(label("direita", {100, 0, 5, 4}, "cresce para a direita")).grow = TextElement::Grow::Right;
        title.add(label("esquerda", {200, 0, 5, 4}, "cresce para a esquerda", {}, Align::Right)).grow = TextElement::Grow::Left;
        ImageElement &logo = title.add(image("logo", {0, 0, 45, 16.4}));
        logo.image = QImage(90, 30, QImage::Format_RGB32);
        const Document doc = Generator(r).generate();
        // Three 45 mm rows and a title leave too little room for 30 legend rows: they all move on.
        QCOMPARE(int(doc.pages.size()), 2);
        QVERIFY(textsOn(doc, 0, "legenda 0").isEmpty());
        QCOMPARE(textsOn(doc, 1, "legenda 0").size(), 1);
        QCOMPARE(textsOn(doc, 1, "legenda 29").size(), 1);
        const TextItem right = textsOn(doc, 0, "cresce para a direita")[0], left = textsOn(doc, 0, "cresce para a esquerda")[0];
        QCOMPARE(right.rect.left(), 6.35 + 100);
        QVERIFY(right.rect.width() > 5);
        QCOMPARE(left.rect.right(), 6.35 + 205);
        QVERIFY(left.rect.width() > 5);
        const auto picture = std::find_if(doc.pages[0].items.begin(), doc.pages[0].items.end(),
                                          [](const Item &i) { return std::holds_alternative<ImageItem>(i); });
        QVERIFY(picture != doc.pages[0].items.end());
        const QRectF placed = std::get<ImageItem>(*picture).rect;
        QCOMPARE(placed.width() / placed.height(), 3.0);               // aspect ratio kept
        QVERIFY(qAbs(placed.center().y() - (6.35 + 8.2)) < 1e-9);     // centred in its box
        QCOMPARE(placed.height(), 15.0);
    }

    void rowsOfColumnsFillAcrossThenDown()
    {
        auto master = table({"ID"}, {{1}});
        QVector<QVector<QVariant>> lots;
        for (int i = 1; i <= 9; ++i) lots.push_back({i * 10});
        auto lotSource = table({"LOTE"}, lots);
        Report r;
        r.pipeline = master.get();
        SubReportElement &sub = r.band(Band::Detail, 5).add(subReport("lotes", {100, 2, 47.9, 4.8}));
        sub.child->pipeline = lotSource.get();
        sub.child->columns = 7;
        sub.child->columnOffset = 5.588;
        sub.child->traversal = ReportDef::Traversal::AcrossThenDown;
        sub.child->band(Band::Detail, 4.8).add(dbText("lote", {3.81, 0, 5.588, 4}, "LOTE", {"Arial", 7}, Align::Right));
        const Document doc = Generator(r).generate();
        const double top = textsOn(doc, 0, "10")[0].rect.top();
        for (int i = 1; i <= 7; ++i) {
            const TextItem t = textsOn(doc, 0, QString::number(i * 10))[0];
            QCOMPARE(t.rect.top(), top);
            QVERIFY(qAbs(t.rect.left() - (6.35 + 100 + 3.81 + (i - 1) * 5.588)) < 1e-9);
        }
        QVERIFY(qAbs(textsOn(doc, 0, "80")[0].rect.top() - (top + 4.8)) < 1e-9);
        QCOMPARE(textsOn(doc, 0, "80")[0].rect.left(), textsOn(doc, 0, "10")[0].rect.left());
        QCOMPARE(textsOn(doc, 0, "90")[0].rect.left(), textsOn(doc, 0, "20")[0].rect.left());
    }

    void aSubReportTitleReadsItsFirstRow()
    {
        auto master = table({"ID"}, {{1}});
        auto legend = table({"DESCRICAO", "DESCRICAO_PH"}, {{"UE - União Europeia", "pH Aceito Maturacao"}, {"CHI - China", "outro"}});
        Report r;
        r.pipeline = master.get();
        SubReportElement &sub = r.band(Band::Summary, 5).add(subReport("legenda", {0, 0, 104, 5}));
        sub.child->pipeline = legend.get();
        sub.child->band(Band::Title, 13.2).add(dbText("cabecalhoPh", {74.6, 8.2, 27.5, 4}, "DESCRICAO_PH"));
        sub.child->band(Band::Detail, 3.7).add(dbText("descricao", {1.3, 0, 69.6, 3.2}, "DESCRICAO"));
        const QStringList texts = Generator(r).generate().texts(0);
        QCOMPARE(texts, QStringList({"pH Aceito Maturacao", "UE - União Europeia", "CHI - China"}));
    }

    void theMainCursorOnlyMovesForward()
    {
        // Group ends are found by reading the next row: every move of the cursor refreshes the
        // detail sources linked to it, so it never steps back and forth.
        RecordingSource rows({"G", "N"}, {{1, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {3, "e"}});
        Report r;
        r.pipeline = &rows;
        r.band(Band::GroupHeader, 5).add(dbText("g", {0, 0, 10, 4}, "G"));
        r.groups.back().breakField = "G";
        r.band(Band::GroupFooter, 5).add(label("fim", {0, 0, 10, 4}, "fim"));
        r.band(Band::Detail, 5).add(dbText("n", {0, 0, 10, 4}, "N"));
        const QStringList texts = Generator(r).generate().texts(0);
        QCOMPARE(rows.moves, QList<int>({0, 1, 2, 3, 4}));
        QCOMPARE(texts, QStringList({"1", "a", "b", "fim", "2", "c", "fim", "3", "d", "e", "fim"}));
    }

    void aPdfIsWrittenWholeWithItsInformation()
    {
        Document doc;
        doc.info = {"Registro de pH em Meias Carcaças", "Abate Bovinos - Linha 1, 15/12/2026", "R10", "phreport"};
        doc.pages.emplace_back();
        QTemporaryDir dir;
        const QString file = dir.filePath("r10.pdf");
        writePdf(doc, file);
        QProcess info;
        info.start("pdfinfo", {file});
        info.waitForFinished(30000);
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(out.contains("Title:           Registro de pH em Meias Carcaças"), qPrintable(out));
        QVERIFY2(out.contains("Subject:         Abate Bovinos - Linha 1, 15/12/2026"), qPrintable(out));
        QVERIFY2(out.contains("Creator:         phreport"), qPrintable(out));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"r10.pdf"}); // no temporary file left
        // A file that cannot be written leaves nothing behind and says which file it was.
        const QString blocked = dir.filePath("nao-existe/r10.pdf");
        try {
            writePdf(doc, blocked);
            QFAIL("written");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(blocked), e.what());
        }
        QVERIFY(!QFile::exists(blocked));
    }

    void aDeviceThatCannotBeOpenedIsToldInPortuguese()
    {
        Document doc;
        doc.pages.emplace_back();
        QTemporaryDir dir;
        QPdfWriter writer(dir.filePath("nao-existe/r10.pdf"));
        try {
            renderToDevice(doc, writer);
            QFAIL("rendered");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QString("A impressora ou o arquivo de saída não pôde ser aberto."));
        }
    }

    void aPdfHoldsTheTextsOnTheirPages()
    {
        auto ds = table({"CAMARA", "ITEM"}, {{1, "Câmara Fria 01"}, {2, "Câmara Fria 02"}});
        auto r = framedReport(ds.get());
        r->band(Band::GroupHeader, 6).add(dbText("item", {0, 0, 80, 5}, "ITEM"));
        r->groups.back().breakField = "CAMARA";
        r->groups.back().newPage = true;
        const Document doc = Generator(*r).generate();
        QTemporaryDir dir;
        const QString file = dir.filePath("report.pdf");
        writePdf(doc, file);
        const QString page1 = pdfText(file, 1), page2 = pdfText(file, 2);
        QVERIFY2(page1.contains("Câmara Fria 01") && !page1.contains("Câmara Fria 02"), qPrintable(page1));
        QVERIFY2(page2.contains("Câmara Fria 02") && page2.contains("Página 2 de 2"), qPrintable(page2));
        QVERIFY(page1.contains("Cabeçalho do relatório"));
    }

    // The Windows Latin-1 set prints as it is, the 27 characters beyond Latin-1 included; any other
    // character prints as '?'.
    void aPdfPrintsTheWindowsLatin1Set_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::newRow("Latin-1") << QString("Maturação ½ °C ß Ü") << QString("Maturação ½ °C ß Ü");
        QTest::newRow("beyond Latin-1") << QString("€ ‚ƒ „… †‡ ˆ‰ Š‹ Œ Ž ‘’ “” • – — ˜ ™ š› œ ž Ÿ")
                                        << QString("€ ‚ƒ „… †‡ ˆ‰ Š‹ Œ Ž ‘’ “” • – — ˜ ™ š› œ ž Ÿ");
        QTest::newRow("outside the set") << QString("a\u0081b 汉 ≠") << QString("a?b ? ?");
    }
    void aPdfPrintsTheWindowsLatin1Set()
    {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        auto ds = table({"T"}, {{text}});
        Report r;
        r.pipeline = ds.get();
        r.band(Band::Detail, 6).add(dbText("t", {0, 0, 280, 5}, "T"));
        QTemporaryDir dir;
        const QString file = dir.filePath("latin1.pdf");
        writePdf(Generator(r).generate(), file);
        QCOMPARE(pdfText(file, 1).trimmed(), printed);
    }
};

QTEST_MAIN(TestReport)
#include "tst_report.moc"
