// The export command on a generated host database, run as a user runs it: a range of days, the
// files it writes and what they hold (checked against plain SQL on the same file), the same pages as
// the window prints, bad options with their exit codes, and a database that refuses, which leaves
// no file behind. The files as an archive keeps them: PDF/A-2b as qpdf reads their structure, fonts
// embedded, bookmarks where the chambers print, the window's saved file the export's byte for byte,
// and `verify`, which tells what changed since a file was filed.
#include "ExportRuns.h"
#include "PdfStructure.h"
#include "forms/DateEdit.h"
#include "forms/Messages.h"
#include "forms/RadioGroup.h"
#include "forms/TCF_Preview7.h"
#include "reports/ph_register/TF_RMapaRegistroPHV6.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QToolButton>
#include <QtTest>
#include <pwd.h>

namespace {

// Lower-case hex SHA-256, the form in which the manifest entries and verify's messages are
// compared below.
QString sha256(const QByteArray &bytes) { return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()); }

} // namespace

// A rule of PDF/A-2b the file meets: an empty text, or what breaks it.
using PdfRule = std::function<QString(const PdfStructure &)>;
// The type is registered so that a PdfRule can be a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(PdfRule)

// The library as the report window uses it, on a session of the host file, with the messages it
// shows caught; both given back when it ends.
struct WindowSession
{
    // Installs the module as the global library and a handler that collects messages, keeping the
    // previous handler. Because the object lives on the test's stack, a QVERIFY that returns early
    // still runs the destructor and puts both back.
    explicit WindowSession(const HostFixture &host) : module(host.module(1))
    {
        session::Global_Library = module.get();
        // setHandler hands back the handler it replaces, which the destructor reinstates.
        previous = forms::Messages::setHandler([this](const forms::Message &m) { shown << m; });
    }
    ~WindowSession()
    {
        forms::Messages::setHandler(previous);
        session::Global_Library = nullptr;
    }
    // Copying is removed: a copy would reinstate the handler twice, and the collecting lambda
    // captures the original's this.
    WindowSession(const WindowSession &) = delete;
    WindowSession &operator=(const WindowSession &) = delete;

    // Owned here, so the library lives exactly as long as the session.
    std::unique_ptr<session::TGlobal_Library> module;
    QList<forms::Message> shown;
    forms::Messages::Handler previous;
};

class TestPhreport : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host, history;
    // A connection used only for the plain-SQL counts the outputs are checked against.
    std::unique_ptr<db::Connection> plain;
    // Every output folder and file of the tests lives under this directory, which is removed when
    // the test object is destroyed.
    QTemporaryDir work;

    Outcome phreport(const QStringList &options, const QString &password = {})
    {
        // Runs phreport export with the host's environment. A non-default password is how the
        // tests make the database refuse the run.
        return runProgram(PHREPORT, QStringList{"export"} + options, phreportEnvironment(*host, work.path(), password));
    }

    // The host's connection options, to which each call adds its own.
    QStringList connection() const { return phreportConnection(*host); }
    QString dayText(const QDate &day) const { return day.toString("dd/MM/yyyy"); }
    static QString registerName(const QDate &day) { return QString("R10-1-%1.pdf").arg(day.toString(Qt::ISODate)); }

    // The demo day's register of line 1 as the export writes it, read by qpdf (made once).
    std::unique_ptr<PdfStructure> demo;
    // Exports the demo day once and caches qpdf's reading of it for every PDF/A rule, the pdffonts
    // test and the bookmark test.
    const PdfStructure &demoRegister()
    {
        if (!demo) {
            const QString out = work.filePath("demo");
            const Outcome o = phreport(connection() + QStringList{"--line", "1", "--date", dayText(host->day()), "--out", out});
            // A failed export only warns here; theRegisterIsPdfA2b's own check on the bytes then
            // reports the file path.
            if (o.exitCode != 0) qWarning("%s", qPrintable(o.err));
            demo = std::make_unique<PdfStructure>(QDir(out).filePath(registerName(host->day())));
        }
        return *demo;
    }

    // `phreport verify` on a folder.
    Outcome verify(const QString &folder, const QString &password = {})
    {
        // Only the first six connection arguments are passed, followed by the folder to check.
        return runProgram(PHREPORT, QStringList{"verify"} + connection().mid(0, 6) + QStringList{folder},
                          phreportEnvironment(*host, work.path(), password));
    }
    // A statement run through hostdb, as someone who changes the plant's database would.
    Outcome hostdbSql(const QString &statement)
    {
        // The hostdb credentials are added on top of the export environment, so the statement
        // changes the same file that verify reads.
        QProcessEnvironment env = phreportEnvironment(*host, work.path());
        env.insert("HOSTDB_USER", host->credentials().user);
        env.insert("HOSTDB_PASSWORD", host->credentials().password);
        env.insert("HOSTDB_ROLE_PASSWORD", host->credentials().rolePassword);
        return runProgram(HOSTDB, {"sql", host->file(), statement}, env);
    }
    static QJsonObject manifestEntry(const QString &folder, const QString &file)
    {
        // Looks up the entry by file name in the manifest's files array. A missing or unparsable
        // manifest gives a null document, and so an empty object, just like an absent entry.
        for (const QJsonValue &entry : QJsonDocument::fromJson(fileBytes(QDir(folder).filePath("manifest.json"))).object()["files"].toArray())
            if (entry.toObject()["file"] == file) return entry.toObject();
        return {};
    }

    // The grand total: the figure under the summary's table, on the table's page or, when the table
    // fills it, on the next.
    static bool showsGrandTotal(const QStringList &pages, int halves)
    {
        // Scans back from the last page to the last one that mentions "Total Geral"; if no page
        // does, the scan stops at the first page.
        int summary = int(pages.size()) - 1;
        while (summary > 0 && !pages[summary].contains("Total Geral")) --summary;
        // Word boundaries keep 12 from matching inside 112.
        const QRegularExpression figure(QString("\\b%1\\b").arg(halves));
        // Only the summary page and the page after it are searched. With five pages and the
        // summary on the fourth, the fourth and fifth are checked.
        for (int p = summary; p < pages.size() && p <= summary + 1; ++p)
            if (figure.match(pages[p]).hasMatch()) return true;
        return false;
    }

    // Plain SQL: the half carcasses of line 1's day in active cold chambers that pass a condition on
    // the item I, its record R, lot L, chamber C and pH destination DA (the band's own, as the report
    // takes it).
    static int halvesOfTheDay(db::Connection &c, const QDate &day, const QString &condition = "1 = 1")
    {
        // Band 1 takes its destination from PROCEDENCIA_PH; any other band takes PROCEDENCIA_PH_B,
        // then PROCEDENCIA_PH. Either falls back to the lot's destination, so a band 2 with no
        // PROCEDENCIA_PH_B but a PROCEDENCIA_PH counts under the latter. The condition is ANDed
        // on, and "1 = 1" keeps every row.
        return scalarText(c, QString("SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, "
            "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, NIVRA_MAT.CAMARA C, NIVRA_PEC.REGISTRO_ABATE R, NIVRA_PEC.LOTE_ABATE L, "
            "NIVRA_PEC.DESTINO_ABATE DA WHERE H.ID_HISTORICO_ABERTURA_CAMARA = I.ID_HISTORICO_ABERTURA_CAMARA "
            "AND C.ID_CAMARA = H.ID_CAMARA AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C' AND H.ID_LINHA_PRODUCAO = 1 "
            "AND R.ID_REGISTRO_ABATE = I.ID_REGISTRO_ABATE AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
            "AND DA.ID_DESTINO_ABATE = CASE WHEN I.BANDA = 1 THEN NVL(R.PROCEDENCIA_PH, L.ID_DESTINO_ABATE) "
            "ELSE NVL(NVL(R.PROCEDENCIA_PH_B, R.PROCEDENCIA_PH), L.ID_DESTINO_ABATE) END "
            "AND H.DATA_ABATE = TO_DATE('%1', 'DD/MM/YYYY') AND %2").arg(day.toString("dd/MM/yyyy"), condition)).toInt();
    }

private slots:
    void initTestCase()
    {
        host = std::make_unique<HostFixture>(hostdb::Size::Demo);
        plain = host->connection(1);
    }

    void aRangeOfDays()
    {
        const QString out = work.filePath("range");
        const QDate last = host->day(), first = last.addDays(-2);
        // Three days ending on the fixture's day; the first has no chamber openings, so only the
        // other two produce registers.
        const Outcome o = phreport(connection() + QStringList{"--line", "1", "--date", first.toString("dd/MM/yyyy"), "--to",
                                                              last.toString("dd/MM/yyyy"), "--out", out});
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        // entryList sorts by name ignoring case, so manifest.json comes before the two registers,
        // and no file exists for the first day.
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList({"manifest.json", QString("R10-1-%1.pdf").arg(last.addDays(-1).toString(Qt::ISODate)),
                                                                QString("R10-1-%1.pdf").arg(last.toString(Qt::ISODate))}));
        QVERIFY2(o.out.contains(first.toString("dd/MM/yyyy") + ": nenhuma abertura de câmara"), qPrintable(o.out));
        for (const QDate &day : {last.addDays(-1), last}) {
            const QString file = QDir(out).filePath(QString("R10-1-%1.pdf").arg(day.toString(Qt::ISODate)));
            const int halves = halvesOfTheDay(*plain, day);
            const QStringList pages = pdfPages(file);
            // Each register gets one output line with its path, its page count as pdftotext splits
            // it, and the half-carcass count from plain SQL.
            QVERIFY(o.out.contains(QString("%1: %2 páginas, %3 meias carcaças, ").arg(file).arg(pages.size()).arg(halves)));
            const QString all = pages.join(' ');
            QVERIFY(all.contains("Linha Produção: Abate Bovinos - Linha 1"));
            QVERIFY(all.contains("Data do Abate: " + day.toString("dd/MM/yyyy")));
            // On failure, the expected count is printed so it can be looked for in the pages.
            QVERIFY2(showsGrandTotal(pages, halves), qPrintable(QString::number(halves)));
            QProcess info;
            info.start("pdfinfo", {file});
            // pdfinfo gets thirty seconds; its output aligns the values in a column, which is why
            // the expected strings carry padding.
            info.waitForFinished(30000);
            const QString meta = QString::fromUtf8(info.readAllStandardOutput());
            QVERIFY(meta.contains("Title:           Registro de pH em Meias Carcaças"));
            QVERIFY(meta.contains("Subject:         Abate Bovinos - Linha 1, " + day.toString("dd/MM/yyyy")));
            QVERIFY(meta.contains("Keywords:        R10"));
            QVERIFY(meta.contains("Creator:         phregister"));
        }
    }

    void theSameRegisterOnAPlantsHistory_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("condition"); // what the options keep, for the plain count
        // Each condition restates the row's filters for halvesOfTheDay. "EX" is the classification
        // result that counts as conforming; --signatures-last-page and --no-collection-dates
        // change only the layout, so they have no counterpart.
        QTest::newRow("the whole day") << QStringList{} << "1 = 1";
        QTest::newRow("two lots, non-conforming, two passes")
            << QStringList{"--lots", "4,6", "--status", "nonconforming", "--signatures-last-page"}
            << "L.SEQUENCIA IN (4, 6) AND R.RESULTADO_CLASSIFICACAO <> 'EX'";
        QTest::newRow("destinations and chambers, conforming")
            << QStringList{"--destinations", "UE,CHI,MI", "--chambers", "101,104", "--status", "conforming", "--no-collection-dates"}
            << "DA.SIGLA IN ('UE', 'CHI', 'MI') AND C.CODIGO_CAMARA IN (101, 104) AND R.RESULTADO_CLASSIFICACAO = 'EX'";
    }
    void theSameRegisterOnAPlantsHistory()
    {
        // Thirty plant days ending on the fixture's: that day's register is the one-day file's, byte
        // for byte, and its figures are what plain SQL counts in the longer file.
        QFETCH(QStringList, options);
        QFETCH(QString, condition);
        // Thirty plant days ending on the fixture's day, built once and shared by the rows.
        if (!history) history = std::make_unique<HostFixture>(hostdb::Size::Demo, host->day(), 30);
        const QString day = host->day().toString("dd/MM/yyyy");
        const QString name = QString("R10-1-%1.pdf").arg(host->day().toString(Qt::ISODate));
        QByteArray pdf[2];
        QString said;
        // One emission moment for both: the footers print its day and the files record it.
        for (int k = 0; k < 2; ++k) {
            const HostFixture &file = k ? *history : *host;
            // Folders are named by data tag and by file, so no row or pass overwrites another's
            // output.
            const QString out = work.filePath(QString("history-%1-%2").arg(QTest::currentDataTag()).arg(k));
            // Both passes get the same emission moment, so only the data the two files hold could
            // make the bytes differ.
            const Outcome o = runProgram(PHREPORT, QStringList{"export"} + phreportConnection(file)
                                                       + QStringList{"--line", "1", "--date", day, "--emission", "2026-12-16T08:30:00-03:00", "--out", out}
                                                       + options,
                                         phreportEnvironment(file, work.path()));
            QVERIFY2(o.exitCode == 0, qPrintable(o.err));
            QFile written(QDir(out).filePath(name));
            QVERIFY(written.open(QIODevice::ReadOnly));
            pdf[k] = written.readAll();
            // After the loop, said holds the output of the history pass.
            said = o.out;
        }
        QVERIFY(pdf[0].startsWith("%PDF"));
        // Identical bytes mean that the other twenty-nine days of the longer file left no trace in
        // the day's register.
        QVERIFY(pdf[0] == pdf[1]);
        auto c = history->connection(1);
        const int halves = halvesOfTheDay(*c, host->day(), condition);
        // A zero count would make the byte comparison prove nothing about the filters.
        QVERIFY(halves > 0);
        QVERIFY2(said.contains(QString(", %1 meias carcaças").arg(halves)), qPrintable(said));
        // The grand total is read from the history pass's file, the same one the count above was
        // made on.
        QVERIFY2(showsGrandTotal(pdfPages(QDir(work.filePath(QString("history-%1-1").arg(QTest::currentDataTag()))).filePath(name)), halves),
                 qPrintable(QString::number(halves)));
    }

    void theSamePagesAsTheWindowPrints()
    {
        // The window prints its report to a PDF printer; the command exports the same choices.
        WindowSession library(*host);
        // Points the diagnostic folder into the work directory for the window's run.
        qputenv("PHREGISTER_DIAGNOSTIC_FOLDER", work.filePath("tevrin").toLocal8Bit());
        ph_register::TF_RMapaRegistroPHV6 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.cxDateEditDataAbate->setDate(host->day());
        // Lots 4 and 6 and the checked box match --lots 4,6 and --signatures-last-page in the
        // export below.
        w.edtLote->setPlainText("4\n6");
        w.ckbImprimirAssinatura->setChecked(true);
        const QString printed = work.filePath("impresso.pdf");
        w.printer().setOutputFormat(QPrinter::PdfFormat);
        w.printer().setOutputFileName(printed);
        // The printer was set to write a PDF file, so Imprime produces a file whose pages can be
        // read as text.
        w.B_Imprime->click();
        QVERIFY(library.shown.isEmpty());
        const QString out = work.filePath("igual");
        const Outcome o = phreport(connection() + QStringList{"--line", "1", "--date", host->day().toString("dd/MM/yyyy"), "--lots", "4,6",
                                                              "--signatures-last-page", "--out", out});
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        const QStringList window = pdfPages(printed), exported = pdfPages(QDir(out).filePath(QString("R10-1-%1.pdf").arg(host->day().toString(Qt::ISODate))));
        // At least three pages, so the comparison covers page breaks and not one page alone.
        QVERIFY(window.size() >= 3);
        // Page text is compared rather than bytes, since the printed file and the export are
        // written by different paths.
        QCOMPARE(exported, window);
    }

    // The PDF/A-2b rules the writer meets, each checked on the demo day's register as qpdf reads it.
    void theRegisterIsPdfA2b_data()
    {
        // Each rule returns an empty string when it holds, and otherwise the evidence that breaks
        // it, which the test prints.
        QTest::addColumn<PdfRule>("rule");
        QTest::newRow("header %PDF-1.n (n at most 7), then a comment of four bytes above 127") << PdfRule([](const PdfStructure &s) {
            // The first twenty bytes are read as Latin-1, so each byte keeps its own value and the
            // \x80-\xff range tests the raw bytes of the comment.
            static const QRegularExpression header("^%PDF-1\\.[0-7]\\r?\\n%[\\x{80}-\\x{ff}]{4}\\r?\\n");
            return header.match(QString::fromLatin1(s.bytes.left(20))).hasMatch() ? QString() : QString::fromLatin1(s.bytes.left(20));
        });
        QTest::newRow("nothing after the last %%EOF but an end of line") << PdfRule([](const PdfStructure &s) {
            // The file may end with %%EOF alone or followed by one LF or CRLF; anything else
            // fails, and its last twenty bytes are shown.
            return s.bytes.endsWith("%%EOF\n") || s.bytes.endsWith("%%EOF\r\n") || s.bytes.endsWith("%%EOF") ? QString()
                                                                                                                : QString::fromLatin1(s.bytes.right(20));
        });
        QTest::newRow("sound cross-reference table and stream lengths (qpdf --check)") << PdfRule([](const PdfStructure &s) {
            QProcess p;
            // qpdf --check gets a minute; both a non-zero exit and any WARNING in its output fail
            // the rule.
            p.start("qpdf", {"--check", s.file});
            p.waitForFinished(60000);
            const QString said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            return p.exitCode() == 0 && !said.contains("WARNING") ? QString() : said;
        });
        QTest::newRow("trailer /ID of two strings of one length") << PdfRule([](const PdfStructure &s) {
            const QJsonArray id = s.trailer()["/ID"].toArray();
            // Both strings must be longer than two characters and of equal length.
            return id.size() == 2 && id[0].toString().size() > 2 && id[0].toString().size() == id[1].toString().size()
                       ? QString()
                       : QString::fromUtf8(QJsonDocument(id).toJson());
        });
        QTest::newRow("not encrypted") << PdfRule([](const PdfStructure &s) {
            // Both the trailer and qpdf's encrypt section are checked, so either one alone flags
            // an encrypted file.
            return !s.trailer().contains("/Encrypt") && !s.json["encrypt"].toObject()["encrypted"].toBool() ? QString() : QString("encrypted");
        });
        QTest::newRow("catalog /Metadata: an XML metadata stream, not filtered") << PdfRule([](const PdfStructure &s) {
            const QJsonObject m = s.dict(s.catalog()["/Metadata"]);
            // The metadata stream must carry no filter, so its XMP stays readable as it is stored.
            return m["/Type"] == "/Metadata" && m["/Subtype"] == "/XML" && !m.contains("/Filter") ? QString()
                                                                                              : QString::fromUtf8(QJsonDocument(m).toJson());
        });
        QTest::newRow("XMP packet header without bytes or encoding") << PdfRule([](const PdfStructure &s) {
            const QString xmp = QString::fromUtf8(s.data(s.catalog()["/Metadata"]));
            // The begin attribute may be empty or a byte-order mark; the id must be the fixed
            // string shown; the end may be "r" or "w". DotMatchesEverything lets .* span the
            // packet's lines.
            static const QRegularExpression packet("^<\\?xpacket begin=\"\\x{FEFF}?\" id=\"W5M0MpCehiHzreSzNTczkc9d\"\\?>.*<\\?xpacket end=\"[rw]\"\\?>$",
                                                   QRegularExpression::DotMatchesEverythingOption);
            return packet.match(xmp).hasMatch() ? QString() : xmp.left(80);
        });
        QTest::newRow("XMP pdfaid:part 2, pdfaid:conformance B") << PdfRule([](const PdfStructure &s) {
            const auto xmp = s.xmp();
            return xmp["pdfaid:part"] == "2" && xmp["pdfaid:conformance"] == "B" ? QString()
                                                                                   : xmp["pdfaid:part"] + xmp["pdfaid:conformance"];
        });
        QTest::newRow("document information and XMP say the same") << PdfRule([](const PdfStructure &s) {
            const QJsonObject info = s.dict(s.trailer()["/Info"]);
            const auto xmp = s.xmp();
            // Each document-information key is paired with the XMP property that must hold the
            // same value.
            const std::pair<const char *, const char *> same[] = {{"/Title", "dc:title"},           {"/Subject", "dc:description"},
                                                                  {"/Keywords", "pdf:Keywords"},     {"/Creator", "xmp:CreatorTool"},
                                                                  {"/Producer", "pdf:Producer"},     {"/CreationDate", "xmp:CreateDate"},
                                                                  {"/ModDate", "xmp:ModifyDate"}};
            QStringList differ;
            for (auto [key, property] : same) {
                QString value = jsonText(info[key]);
                // Dates are converted with xmpDate before comparing, since the two places write
                // dates in different forms.
                if (QString(key).endsWith("Date")) value = xmpDate(value);
                // An empty information value counts as a difference, so a missing key fails even
                // when the XMP property is missing too.
                if (value.isEmpty() || value != xmp[property]) differ << QString("%1 %2 / %3 %4").arg(key, value, property, xmp[property]);
            }
            return differ.join("; ");
        });
        QTest::newRow("output intent GTS_PDFA1 with an RGB ICC profile of N 3") << PdfRule([](const PdfStructure &s) {
            const QJsonArray intents = s.catalog()["/OutputIntents"].toArray();
            // Exactly one output intent is accepted.
            if (intents.size() != 1) return QString("%1 output intents").arg(intents.size());
            const QJsonObject intent = s.dict(intents[0]);
            const QJsonValue profile = intent["/DestOutputProfile"];
            const QByteArray icc = s.data(profile);
            // In the ICC header, bytes 36 to 39 must read "acsp" and bytes 16 to 19 the colour
            // space "RGB ", and the profile stream's /N must be 3.
            return intent["/S"] == "/GTS_PDFA1" && s.dict(profile)["/N"] == 3 && icc.mid(36, 4) == "acsp" && icc.mid(16, 4) == "RGB "
                       ? QString()
                       : QString::fromUtf8(QJsonDocument(intent).toJson());
        });
        QTest::newRow("every font embedded (FontFile2) with a ToUnicode map") << PdfRule([](const PdfStructure &s) {
            QStringList missing;
            for (const QString &f : s.fonts()) {
                const QJsonObject font = s.dict(f);
                const QJsonObject descriptor = s.dict(font["/FontDescriptor"]);
                // Each font must be TrueType with a non-empty FontFile2 program and a ToUnicode
                // stream that contains a cmap.
                if (font["/Subtype"] != "/TrueType" || s.data(descriptor["/FontFile2"]).isEmpty()
                    || !s.data(font["/ToUnicode"]).contains("begincmap"))
                    missing << font["/BaseFont"].toString();
            }
            // A file with no fonts at all fails, rather than passing with an empty list of missing
            // ones.
            return s.fonts().isEmpty() ? QString("no fonts") : missing.join(", ");
        });
        QTest::newRow("non-symbolic fonts: WinAnsiEncoding and a (3,1) cmap in the program") << PdfRule([](const PdfStructure &s) {
            QStringList wrong;
            for (const QString &f : s.fonts()) {
                const QJsonObject font = s.dict(f);
                const QJsonObject descriptor = s.dict(font["/FontDescriptor"]);
                const int flags = descriptor["/Flags"].toInt();
                // The descriptor flags must have 32 set and 4 clear, the encoding must be
                // WinAnsiEncoding, and the embedded program must contain the cmap that
                // hasUnicodeCmap looks for.
                if (!(flags & 32) || (flags & 4) || font["/Encoding"] != "/WinAnsiEncoding" || !hasUnicodeCmap(s.data(descriptor["/FontFile2"])))
                    wrong << font["/BaseFont"].toString();
            }
            return wrong.join(", ");
        });
        QTest::newRow("colours in RGB, the output intent's: DeviceRGB pictures, no CMYK operators") << PdfRule([](const PdfStructure &s) {
            QStringList wrong;
            for (const QJsonObject &d : s.streamDictionaries())
                if (d["/Subtype"] == "/Image" && d["/ColorSpace"] != "/DeviceRGB") wrong << d["/ColorSpace"].toString();
            for (const QJsonValue &page : s.json["pages"].toArray())
                for (const QString &op : contentTokens(s.data(s.dict(page.toObject()["object"])["/Contents"])))
                    if (op == "k" || op == "K" || op == "cs" || op == "CS") wrong << op;
            return wrong.join(", ");
        });
        QTest::newRow("no transparency: no soft masks, groups, blend modes or constant alpha") << PdfRule([](const PdfStructure &s) {
            // The keys are searched across every object qpdf lists, not on pages alone.
            const QSet<QString> found = s.keys().intersect({"/SMask", "/Group", "/BM", "/CA", "/ca"});
            return QStringList(found.begin(), found.end()).join(", ");
        });
        QTest::newRow("no actions or JavaScript") << PdfRule([](const PdfStructure &s) {
            const QSet<QString> found = s.keys().intersect({"/A", "/AA", "/OpenAction", "/JavaScript", "/JS"});
            return QStringList(found.begin(), found.end()).join(", ");
        });
        QTest::newRow("streams Flate-compressed or unfiltered, none in an external file") << PdfRule([](const PdfStructure &s) {
            QStringList wrong;
            for (const QJsonObject &d : s.streamDictionaries())
                if ((d.contains("/Filter") && d["/Filter"] != "/FlateDecode") || d.contains("/F") || d.contains("/FFilter") || d.contains("/FDecodeParms"))
                    wrong << QString::fromUtf8(QJsonDocument(d).toJson(QJsonDocument::Compact));
            return wrong.join("; ");
        });
    }
    void theRegisterIsPdfA2b()
    {
        QFETCH(PdfRule, rule);
        const PdfStructure &pdf = demoRegister();
        // The guard fails with the file path when the export did not produce a readable PDF,
        // instead of letting every rule fail on its own.
        QVERIFY2(pdf.bytes.startsWith("%PDF") && !pdf.objects.isEmpty(), qPrintable(pdf.file));
        const QString broken = rule(pdf);
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
    }

    void pdffontsShowsEveryFontEmbeddedAsASubset()
    {
        QProcess p;
        p.start("pdffonts", {demoRegister().file});
        p.waitForFinished(30000);
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 4, qPrintable(lines.join('\n'))); // the header, its rule, a regular and a bold font at least
        // The flag columns are found in the header, so each font line is read at the same offset.
        const qsizetype columns = lines[0].indexOf("emb sub uni");
        for (const QString &font : lines.mid(2)) {
            // A subset's name starts with six upper-case letters and a plus sign.
            QVERIFY2(QRegularExpression("^[A-Z]{6}\\+LiberationSans").match(font).hasMatch(), qPrintable(font));
            // Eleven characters, the width of "emb sub uni", hold the three flags; simplified()
            // folds their spacing before the comparison.
            QVERIFY2(font.mid(columns, 11).simplified() == "yes yes yes", qPrintable(font));
        }
    }

    // A bookmark for each chamber's section, named as its bar names it, and one for the summary, each
    // pointing at the page and the height where that bar prints.
    void bookmarksForEachChamberAndTheSummary()
    {
        const PdfStructure &pdf = demoRegister();
        const QStringList pages = pdfPages(pdf.file);
        QStringList expected = rowsText(*plain, QString(
            "SELECT C.NUMERO_CAMARA || ' - ' || C.DESCRICAO FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, NIVRA_MAT.CAMARA C "
            "WHERE C.ID_CAMARA = H.ID_CAMARA AND H.ID_LINHA_PRODUCAO = 1 AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C' "
            "AND H.DATA_ABATE = TO_DATE('%1', 'DD/MM/YYYY') AND EXISTS (SELECT 1 FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I "
            "WHERE I.ID_HISTORICO_ABERTURA_CAMARA = H.ID_HISTORICO_ABERTURA_CAMARA)").arg(dayText(host->day()))).split(';', Qt::SkipEmptyParts);
        QVERIFY(expected.size() >= 2);
        QStringList titles;
        int previous = 0;
        for (const QJsonValue &v : pdf.json["outlines"].toArray()) {
            const QJsonObject mark = v.toObject();
            const QString title = mark["title"].toString();
            const int page = mark["destpageposfrom1"].toInt();
            const QJsonArray dest = mark["dest"].toArray();
            // The page height is the fourth value of the destination page's MediaBox.
            const double pageHeight = pdf.dict(dest[0])["/MediaBox"].toArray()[3].toDouble();
            // Bookmarks must point at pages in non-decreasing order and within the file.
            QVERIFY2(page >= previous && page <= pages.size(), qPrintable(title));
            // dest[3] is measured up from the bottom of the page, so subtracting it from the page
            // height gives the distance from the top at which the title must print.
            QVERIFY2(wordsAt(pdf.file, page, pageHeight - dest[3].toDouble()).contains(title), qPrintable(QString("%1 on page %2").arg(title).arg(page)));
            previous = page;
            titles << title;
        }
        QVERIFY(!titles.isEmpty());
        // The last bookmark is the summary's, and takeLast removes it so that only chamber titles
        // remain.
        QCOMPARE(titles.takeLast(), QString("Total Geral"));
        for (const QString &chamber : std::as_const(titles)) // the bar prints once for each of its sections
            QCOMPARE(int(std::count_if(pages.begin(), pages.end(), [&](const QString &p) { return p.contains("Câmara: " + chamber + " "); })),
                     int(titles.count(chamber)));
        // Both lists are sorted, since the SQL has no ORDER BY and the bookmarks follow page
        // order.
        titles.sort();
        expected.sort();
        QCOMPARE(titles, expected);
    }

    // The file the window saves from its preview is the export's, byte for byte, for the same choices
    // and emission moment (the moment the window ran, read from its file); the save dialog proposes
    // the export's name.
    void theWindowSavesTheExportsFile()
    {
        WindowSession library(*host);
        ph_register::TF_RMapaRegistroPHV6 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.cxDateEditDataAbate->setDate(host->day());
        w.edtLote->setPlainText("4\n6");
        // Signature item 1, a checked signature box and an unchecked date box correspond to
        // --signature sector, --signatures-last-page and --no-collection-dates below.
        w.rgAssinatura->setItemIndex(1);
        w.ckbImprimirAssinatura->setChecked(true);
        w.ckbImprimirData->setChecked(false);
        const QString saved = work.filePath("janela.pdf");
        QString proposed;
        QTimer watcher;
        // Polled every 20 ms: once the preview is modal and reports Executed, the handler stops
        // the timer and drives the save.
        connect(&watcher, &QTimer::timeout, [&] {
            auto *preview = qobject_cast<forms::TCF_Preview7 *>(QApplication::activeModalWidget());
            if (!preview || !preview->Executed) return;
            watcher.stop();
            // Queued before the click, so the lambda runs inside the modal file dialog's event
            // loop that the click starts. It records the proposed name, then selects the target
            // path and accepts.
            QTimer::singleShot(0, preview, [&] {
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                // If the active modal widget is not the file dialog, nothing is done.
                if (!dialog) return;
                proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
                dialog->selectFile(saved);
                QMetaObject::invokeMethod(dialog, "accept");
            });
            preview->B_SalvaPDF->click();
            // Closing the preview lets Visualiza's click return to the test.
            preview->close();
        });
        watcher.start(20);
        w.B_Visualiza->click();
        QVERIFY2(library.shown.isEmpty(), qPrintable(library.shown.value(0).text));
        // The dialog must propose exactly the file name that the export writes.
        QCOMPARE(proposed, registerName(host->day()));
        const QByteArray window = fileBytes(saved);
        const PdfStructure savedPdf(saved);
        const QJsonObject info = savedPdf.dict(savedPdf.trailer()["/Info"]);
        QCOMPARE(jsonText(info["/Title"]), QString("Registro de pH em Meias Carcaças"));
        QCOMPARE(jsonText(info["/Subject"]), "Abate Bovinos - Linha 1, " + dayText(host->day()));
        QCOMPARE(jsonText(info["/Keywords"]), QString("R10"));
        QCOMPARE(jsonText(info["/Creator"]), QString("phregister"));
        const QString out = work.filePath("como-a-janela");
        const Outcome o = phreport(connection() + QStringList{"--line", "1", "--date", dayText(host->day()), "--lots", "4,6", "--signature", "sector",
                                                              "--signatures-last-page", "--no-collection-dates", "--emission",
                                                              xmpDate(jsonText(info["/CreationDate"])), "--out", out});
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        QVERIFY(window.startsWith("%PDF"));
        // Byte equality requires every choice and the emission moment to match.
        QVERIFY(fileBytes(QDir(out).filePath(registerName(host->day()))) == window);
    }

    // verify makes each filed register again from the database: unchanged on an untouched database; a
    // pH value changed since names its file, page and both values; a file altered on disk is told by
    // its checksum, a removed one is missing; an export again renews only the entry of its file.
    // Exports of three lines into one folder at once: the manifest lists every file each wrote.
    void exportsIntoOneFolderAtOnceKeepEachOthersEntries()
    {
        const QString out = work.filePath("ao-mesmo-tempo");
        std::vector<std::unique_ptr<QProcess>> runs;
        // All three exports start before any is waited on, so they overlap while writing the same
        // folder and manifest.
        for (const char *line : {"1", "2", "3"}) {
            auto run = std::make_unique<QProcess>();
            run->setProcessEnvironment(phreportEnvironment(*host, work.path()));
            run->start(PHREPORT, QStringList{"export"} + connection()
                                     + QStringList{"--line", line, "--date", host->day().toString("dd/MM/yyyy"), "--format", "pdf,csv", "--out", out});
            runs.push_back(std::move(run));
        }
        for (auto &run : runs) {
            // Each run gets two minutes, and each must exit with 0.
            QVERIFY(run->waitForFinished(120000));
            QCOMPARE(run->exitCode(), 0);
        }
        QStringList listed;
        for (const QJsonValue &entry : QJsonDocument::fromJson(fileBytes(QDir(out).filePath("manifest.json"))).object()["files"].toArray())
            listed << entry.toObject()["file"].toString();
        QStringList written = QDir(out).entryList({"R10-*"}, QDir::Files);
        written.sort();
        QCOMPARE(written.size(), 6);
        // The manifest's entries are compared with the sorted directory list, so the manifest must
        // list every file, sorted by name.
        QCOMPARE(listed, written);
    }

    void verifyTellsWhatChangedSinceTheExport()
    {
        const QDate day = host->day(), before = day.addDays(-1);
        const QString out = work.filePath("arquivo"), first = QDir(out).filePath(registerName(before)), last = QDir(out).filePath(registerName(day));
        Outcome o = verify(out);
        // Exit code 2 is expected while the folder has no manifest.
        QCOMPARE(o.exitCode, 2); // no manifest
        QVERIFY(QDir().mkpath(out));
        QFile unreadable(QDir(out).filePath("manifest.json"));
        // An unterminated JSON array: verify must refuse it with exit code 2 and name the file.
        QVERIFY(unreadable.open(QIODevice::WriteOnly) && unreadable.write("{\"files\": [") > 0);
        unreadable.close();
        o = verify(out);
        QVERIFY2(o.exitCode == 2 && o.err.contains(unreadable.fileName()), qPrintable(o.err));
        QVERIFY(unreadable.remove());
        o = phreport(connection() + QStringList{"--line", "1", "--date", dayText(before), "--to", dayText(day), "--out", out});
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        // The manifest: each file's checksum, its figures as plain SQL counts them, the database it
        // read; never a password.
        const QByteArray manifest = fileBytes(QDir(out).filePath("manifest.json"));
        // Neither the user password nor the role password may appear anywhere in the manifest.
        QVERIFY(!manifest.contains(host->credentials().password.toUtf8()) && !manifest.contains(host->credentials().rolePassword.toUtf8()));
        const QJsonObject entries[] = {manifestEntry(out, registerName(before)), manifestEntry(out, registerName(day))};
        for (int i = 0; i < 2; ++i) {
            const QString file = i ? last : first;
            const int halves = halvesOfTheDay(*plain, i ? day : before);
            QCOMPARE(entries[i]["sha256"].toString(), sha256(fileBytes(file)));
            QCOMPARE(entries[i]["pages"].toInt(), int(pdfPages(file).size()));
            QCOMPARE(entries[i]["halfCarcasses"].toInt(), halves);
            QCOMPARE(entries[i]["grandTotal"].toInt(), halves);
            // Each entry records its day in ISO form, and its database server is the host file's
            // path.
            QCOMPARE(entries[i]["parameters"].toObject()["date"].toString(), (i ? day : before).toString(Qt::ISODate));
            QCOMPARE(entries[i]["database"].toObject()["server"].toString(), host->file());
        }
        o = verify(out);
        QCOMPARE(o.exitCode, 0);
        QCOMPARE(o.out, QString("%1: inalterado\n%2: inalterado\n2 inalterado(s), 0 alterado(s), 0 ausente(s)\n").arg(registerName(before), registerName(day)));
        // With the database refusing, verify exits 1, distinct from 2 for a bad folder and 3 for
        // differences.
        QCOMPARE(verify(out, "not-the-password").exitCode, 1);

        // The first reading of the day's last chamber, which prints on the page where its bar does.
        const QStringList item = rowsText(*plain, QString(
            "SELECT * FROM (SELECT I.ID_HISTORICO_ABERTURA_CAMARA_ITEM, I.VALOR_PH, C.NUMERO_CAMARA || ' - ' || C.DESCRICAO "
            "FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, NIVRA_MAT.CAMARA C, NIVRA_PEC.REGISTRO_ABATE R "
            "WHERE H.ID_HISTORICO_ABERTURA_CAMARA = I.ID_HISTORICO_ABERTURA_CAMARA AND C.ID_CAMARA = H.ID_CAMARA AND C.ATIVO = 1 "
            "AND C.TIPO_CAMARA = 'C' AND H.ID_LINHA_PRODUCAO = 1 AND R.ID_REGISTRO_ABATE = I.ID_REGISTRO_ABATE "
            "AND H.DATA_ABATE = TO_DATE('%1', 'DD/MM/YYYY') ORDER BY C.NUMERO_CAMARA DESC, H.ID_HISTORICO_ABERTURA_CAMARA, "
            "R.SEQUENCIA_ABATE, I.BANDA) WHERE ROWNUM <= 1").arg(dayText(day))).split('|');
        QCOMPARE(item.size(), 3);
        const QStringList pages = pdfPages(last);
        // The first page whose text shows that chamber's bar, counted from 1.
        const int page = int(std::find_if(pages.begin(), pages.end(), [&](const QString &p) { return p.contains("Câmara: " + item[2] + " "); }) - pages.begin()) + 1;
        QVERIFY(page > 1 && page <= pages.size());
        // The old value with a decimal point and two decimals, so "5,71" becomes "5.71" for SQL;
        // the report prints a comma, which is put back when the file's text is checked.
        const QString old = QString::number(QString(item[1]).replace(',', '.').toDouble(), 'f', 2);
        const QString set = "UPDATE NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM SET VALOR_PH = %1 WHERE ID_HISTORICO_ABERTURA_CAMARA_ITEM = " + item[0];
        o = hostdbSql(set.arg("4.44"));
        // hostdb's output must start with "1 ", that is, one row updated.
        QVERIFY2(o.exitCode == 0 && o.out.startsWith("1 "), qPrintable(o.out + o.err));
        // If an assertion below returns early, the guard puts the old pH back so later tests see
        // the original data.
        auto restore = qScopeGuard([&] { hostdbSql(set.arg(old)); });
        o = verify(out);
        QCOMPARE(o.exitCode, 3);
        QVERIFY2(o.out.startsWith(registerName(before) + ": inalterado\n"), qPrintable(o.out));
        // Captures the first differing page, then the file's text and the database's text for it,
        // each between guillemets.
        const QRegularExpressionMatch changed = QRegularExpression(QRegularExpression::escape(registerName(day)) + ": alterado: .*"
            "primeira página diferente: (\\d+); no arquivo: «([^»]*)»; no banco de dados: «([^»]*)»\n").match(o.out);
        QVERIFY2(changed.hasMatch(), qPrintable(o.out));
        // The reported page must be the one on which the chamber's bar prints.
        QCOMPARE(changed.captured(1).toInt(), page);
        // The file still shows the old value, printed with a comma.
        QVERIFY2(changed.captured(2).split(' ').contains(QString(old).replace('.', ',')), qPrintable(changed.captured(2)));
        QVERIFY2(changed.captured(3).split(' ').contains("4,44"), qPrintable(changed.captured(3)));
        QVERIFY(o.out.endsWith("\n1 inalterado(s), 1 alterado(s), 0 ausente(s)\n"));
        // The guard is dismissed only after the explicit restore below has been checked and verify
        // is clean again.
        restore.dismiss();
        QCOMPARE(hostdbSql(set.arg(old)).exitCode, 0);
        QCOMPARE(verify(out).exitCode, 0);

        // A file altered on disk: one byte.
        QByteArray altered = fileBytes(first);
        // XOR with 0x20 flips one bit of the middle byte, so the size stays the same and only the
        // checksum can tell. For example, 0x61 becomes 0x41.
        altered[altered.size() / 2] = char(altered[altered.size() / 2] ^ 0x20);
        QFile f(first);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(altered) == altered.size());
        f.close();
        o = verify(out);
        QCOMPARE(o.exitCode, 3);
        // The message gives the SHA-256 of the file as found and the one the manifest recorded.
        QVERIFY2(o.out.contains(QString("%1: alterado: o arquivo não confere com o manifesto (SHA-256 %2, registrado %3)")
                                    .arg(registerName(before), sha256(altered), entries[0]["sha256"].toString())),
                 qPrintable(o.out));
        // A file removed.
        QVERIFY(QFile::remove(first));
        o = verify(out);
        QCOMPARE(o.exitCode, 3);
        // The removed register is reported as ausente ahead of the unchanged one, in name order.
        QVERIFY2(o.out.startsWith(registerName(before) + ": ausente\n" + registerName(day) + ": inalterado\n"), qPrintable(o.out));
        QVERIFY(o.out.endsWith("\n1 inalterado(s), 0 alterado(s), 1 ausente(s)\n"));
        // Exported again at another moment: its entry is renewed, the other kept as it was.
        o = phreport(connection() + QStringList{"--line", "1", "--date", dayText(before), "--emission", "2027-01-04T10:00:00-03:00", "--out", out});
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        const QJsonObject renewed = manifestEntry(out, registerName(before));
        QCOMPARE(renewed["emission"].toString(), QString("2027-01-04T10:00:00-03:00"));
        QCOMPARE(renewed["sha256"].toString(), sha256(fileBytes(first)));
        QVERIFY(renewed["sha256"] != entries[0]["sha256"]);
        // The other day's entry must equal the one read before anything was changed.
        QCOMPARE(manifestEntry(out, registerName(day)), entries[1]);
        // Verify is clean again, because the earlier day's register was just exported again.
        QCOMPARE(verify(out).exitCode, 0);
    }

    void badOptions_data()
    {
        // Each row gives options that override or extend the standard ones, and a fragment that
        // standard error must contain.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("says");
        QTest::newRow("unknown option") << QStringList{"--lines", "1"} << "lines";
        QTest::newRow("not a date") << QStringList{"--date", "2026-12-15"} << "não é uma data DD/MM/AAAA";
        QTest::newRow("no such day") << QStringList{"--date", "31/02/2026"} << "não é uma data DD/MM/AAAA";
        QTest::newRow("range ends before it starts") << QStringList{"--to", "01/12/2026"} << "vem antes de --date";
        QTest::newRow("line not a number") << QStringList{"--line", "um"} << "--line \"um\" não é um número";
        QTest::newRow("lot not a number") << QStringList{"--lots", "4,x"} << "--lots: \"x\" não é um número inteiro";
        // The value "1O2" uses a capital letter O in place of a zero.
        QTest::newRow("chamber not a number") << QStringList{"--chambers", "101,1O2"} << "--chambers: \"1O2\" não é um número inteiro";
        QTest::newRow("status") << QStringList{"--status", "some"} << "use all, conforming ou nonconforming";
        QTest::newRow("signature") << QStringList{"--signature", "boss"} << "use supervisor ou sector";
        QTest::newRow("format") << QStringList{"--format", "pdf,xls"} << "--format \"xls\": use pdf, xlsx ou csv";
        QTest::newRow("no format") << QStringList{"--format", ""} << "use pdf, xlsx ou csv";
        QTest::newRow("a line the user may not report on") << QStringList{"--line", "5"} << "a linha 5 não existe";
        QTest::newRow("no password variable") << QStringList{"--password-env", "NO_SUCH_VARIABLE_4711"} << "NO_SUCH_VARIABLE_4711";
        QTest::newRow("a line break after the date") << QStringList{"--date", "15/12/2026\n"} << "não é uma data DD/MM/AAAA";
        QTest::newRow("a range longer than a year") << QStringList{"--date", "01/01/0001", "--to", "31/12/9999"} << "passa de 366 dias";
        QTest::newRow("no output folder") << QStringList{"--out", ""} << "--out: falta o nome da pasta";
        // One hundred and one X characters, one more than the 100 bytes the message names.
        QTest::newRow("a destination code longer than staging takes") << QStringList{"--destinations", "UE," + QString(101, 'X')}
                                                                       << "tem mais de 100 bytes";
    }
    void badOptions()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, says);
        const QString out = work.filePath("ruim");
        // These standard options alone make a valid run, so each row's own options are the only
        // thing wrong.
        QStringList all = connection() + QStringList{"--line", "1", "--date", host->day().toString("dd/MM/yyyy"), "--out", out};
        // The row's options replace the standard ones of the same name.
        for (int i = 0; i + 1 < options.size(); i += 2) {
            // Options are read in pairs. {"--line", "um"} replaces the "1" after --line, while
            // {"--lots", "4,x"} is appended at the end.
            const int at = int(all.indexOf(options[i]));
            if (at >= 0) all[at + 1] = options[i + 1];
            else all << options[i] << options[i + 1];
        }
        const Outcome o = phreport(all);
        // Exit code 2 is expected for every bad option.
        QCOMPARE(o.exitCode, 2);
        QVERIFY2(o.err.contains(says), qPrintable(o.err));
        // Refused before connecting: a wrong password would otherwise end it with exit code 1.
        if (!says.startsWith("a linha")) QCOMPARE(phreport(all, "not-the-password").exitCode, 2);
        // A refused run leaves no files behind, even if the folder exists.
        QVERIFY(!QDir(out).exists() || QDir(out).entryList(QDir::Files).isEmpty());
    }

    // The nightly archive's run: every line of the company on the days a schedule names. The files
    // are those of the lines and days plain SQL finds openings for; the output says each in
    // Portuguese, with no progress line and nothing on the error output when not on a terminal, and
    // the day of the range on one.
    void everyLineOfTheCompanyOnTheDaysAScheduleNames()
    {
        const QDate today = QDate::currentDate();
        // A small file of two plant days ending today, since "yesterday" and "today" are resolved
        // against the current date.
        const HostFixture recent(hostdb::Size::Small, today, 2);
        auto c = recent.connection(1);
        // The expected files are the manifest plus one register per company-1 line and day with an
        // opening in an active cold chamber.
        QStringList expected{"manifest.json"};
        for (const QDate &day : {today.addDays(-1), today})
            for (const QString &line : rowsText(*c, QString("SELECT DISTINCT H.ID_LINHA_PRODUCAO FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, "
                                                           "NIVRA_MAT.CAMARA C, NIVRA_PCP.LINHA_PRODUCAO P WHERE C.ID_CAMARA = H.ID_CAMARA "
                                                           "AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C' AND P.ID_LINHA_PRODUCAO = H.ID_LINHA_PRODUCAO "
                                                           "AND P.CODIGO_EMPRESA = 1 AND H.DATA_ABATE = TO_DATE('%1', 'DD/MM/YYYY')")
                                                       .arg(day.toString("dd/MM/yyyy")))
                                           .split(u';', Qt::SkipEmptyParts))
                expected << QString("R10-%1-%2.pdf").arg(line, day.toString(Qt::ISODate));
        // More than two entries means at least two registers, so more than one line or day is
        // covered.
        QVERIFY(expected.size() > 2);
        const QStringList arguments = QStringList{"export"} + phreportConnection(recent)
                                    + QStringList{"--company", "1", "--line", "all", "--date", "yesterday", "--to", "today"};
        const Outcome o = runProgram(PHREPORT, arguments + QStringList{"--out", work.filePath("noturno")}, phreportEnvironment(recent, work.path()));
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        QCOMPARE(o.err, QString());
        // Sorted ignoring case, the order QDir lists names in by default, which puts manifest.json
        // before the R10 files.
        expected.sort(Qt::CaseInsensitive);
        QCOMPARE(QDir(work.filePath("noturno")).entryList(QDir::Files), expected);
        // One " páginas, " per register, so the count matches the files without the manifest.
        QCOMPARE(o.out.count(" páginas, "), expected.size() - 1);
        // No carriage returns mean no progress line is redrawn, and no English "pages" appears,
        // when the output is not a terminal.
        QVERIFY2(!o.out.contains(u'\r') && !o.out.contains("pages"), qPrintable(o.out));

        // On a terminal (script(1) gives it one), a progress line names the day of the range.
        QStringList command{PHREPORT};
        // Each argument is single-quoted, so the shell that script runs keeps arguments with
        // spaces whole.
        for (const QString &a : arguments + QStringList{"--out", work.filePath("terminal")}) command << "'" + a + "'";
        // script -q runs quietly, -e passes on the command's exit code, -c gives the command, and
        // the typescript goes to /dev/null.
        const Outcome t = runProgram("script", {"-qec", command.join(u' '), "/dev/null"}, phreportEnvironment(recent, work.path()));
        QVERIFY2(t.exitCode == 0, qPrintable(t.out + t.err));
        // Both days of the range are named in the progress output.
        QVERIFY2(t.out.contains("(dia 1 de 2)") && t.out.contains("(dia 2 de 2)"), qPrintable(t.out));
    }

    void filtersThatMatchNothingSaySo_data()
    {
        QTest::addColumn<QStringList>("filters");
        // "ue" in lower case matches no half carcass.
        QTest::newRow("a destination no half carcass has") << QStringList{"--destinations", "ue"};
        QTest::newRow("a lot that is not there") << QStringList{"--lots", "-1"};
    }
    void filtersThatMatchNothingSaySo()
    {
        QFETCH(QStringList, filters);
        const QString out = work.filePath("filtros");
        const Outcome o = phreport(connection() + QStringList{"--line", "1", "--date", host->day().toString("dd/MM/yyyy"), "--out", out} + filters);
        QVERIFY2(o.exitCode == 0, qPrintable(o.err));
        // The message names the day and the line and says that nothing passes the filters.
        QVERIFY2(o.out.contains(host->day().toString("dd/MM/yyyy") + ": nenhuma meia carcaça da linha Abate Bovinos - Linha 1 atende aos filtros;"),
                 qPrintable(o.out));
        // This case must not be told as a day without chamber openings.
        QVERIFY(!o.out.contains("nenhuma abertura"));
        QVERIFY(!QDir(out).exists() || QDir(out).entryList(QDir::Files).isEmpty());
    }

    void resultLinesThatCannotBeWrittenFailTheRun()
    {
        QProcess p;
        p.setProcessEnvironment(phreportEnvironment(*host, work.path()));
        // Writes to /dev/full fail with no space left, so the result lines cannot be written.
        p.setStandardOutputFile("/dev/full");
        p.start(PHREPORT, QStringList{"export"} + connection()
                              + QStringList{"--line", "1", "--date", host->day().toString("dd/MM/yyyy"), "--out", work.filePath("cheio")});
        QVERIFY(p.waitForFinished(120000));
        // Exit code 1, with a message on standard error saying the lines could not be written.
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(QString::fromLocal8Bit(p.readAllStandardError()).contains("não puderam ser escritas"), "no message");
    }

    // Two OS users export in turn with the default diagnostic folder: each has a folder of its own.
    void eachUserHasItsOwnDiagnosticFolder()
    {
        // Running as nobody requires root, so the test is skipped otherwise.
        if (!mayRunAsAnotherUser()) QSKIP("needs root, to export as the user nobody too");
        SharedFolder files("usuarios"), temp("temporaria", true);
        const QString file = files.filePath("planta.db");
        QVERIFY(copyInAnotherProcess(host->file(), file));
        QStringList options = connection() + QStringList{"--line", "1", "--date", host->day().toString("dd/MM/yyyy")};
        // The --server value is replaced with the copy's path, so both users read the same copied
        // file.
        options[options.indexOf("--server") + 1] = file;
        QProcessEnvironment env = phreportEnvironment(*host, work.path());
        // With the override removed and TMPDIR pointing at the shared temporary folder, each run
        // falls back to the default diagnostic folder under TMPDIR.
        env.remove("PHREGISTER_DIAGNOSTIC_FOLDER");
        env.insert("TMPDIR", temp.path());
        const Outcome first = runProgram(PHREPORT, QStringList{"export"} + options + QStringList{"--out", temp.filePath("raiz")}, env);
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        const Outcome second = runAsNobody(PHREPORT, QStringList{"export"} + options + QStringList{"--out", temp.filePath("ninguem")}, env);
        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        // Each user's folder carries its uid: 0 for root, and nobody's uid from getpwnam.
        QVERIFY(QFile::exists(temp.filePath("tevrin-0/Q_RelatorioItem.sql")));
        QVERIFY(QFile::exists(temp.filePath(QString("tevrin-%1/Q_RelatorioItem.sql").arg(getpwnam("nobody")->pw_uid))));
    }

    void aRefusingDatabaseLeavesNoFile()
    {
        const QString out = work.filePath("recusa");
        const QStringList day{"--line", "1", "--date", host->day().toString("dd/MM/yyyy"), "--format", "pdf,xlsx,csv", "--out", out};
        // The wrong password must end the run with 1, the refusal's error code on standard error,
        // no echo of the password and no files.
        Outcome o = phreport(connection() + day, "not-the-password");
        QCOMPARE(o.exitCode, 1);
        QVERIFY2(o.err.contains("ORA-01017") && !o.err.contains("not-the-password"), qPrintable(o.err));
        QVERIFY(!QDir(out).exists() || QDir(out).entryList(QDir::Files).isEmpty());
        // A statement refused in the middle of the report: nothing of it is left, not even a part.
        host->exec("ALTER TABLE \"NIVRA_PEC.MOTIVO_DESCLASSIFICACAO\" RENAME TO \"NIVRA_PEC.MOTIVO_FORA\"");
        // The guard renames the table back even when an assertion returns early, so later tests
        // see the original schema.
        const auto restore = qScopeGuard([&] { host->exec("ALTER TABLE \"NIVRA_PEC.MOTIVO_FORA\" RENAME TO \"NIVRA_PEC.MOTIVO_DESCLASSIFICACAO\""); });
        o = phreport(connection() + day);
        QCOMPARE(o.exitCode, 1);
        QVERIFY2(o.err.contains("ORA-00942"), qPrintable(o.err));
        // Hidden files are listed too, so no leftover partial or temporary file can escape the
        // check.
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

// QTEST_MAIN creates the application object and runs each private slot in order, every data row
// with its own data function.
QTEST_MAIN(TestPhreport)
#include "tst_phreport.moc"
