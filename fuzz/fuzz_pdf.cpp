// The PDF device on any text: a page that draws it, in a document whose title and subject hold it,
// always makes a file that pdftotext and pdfinfo open, and they give the text back. Compared are the
// characters of the report's own set, Latin-1, which the PDF fonts carry; others are drawn too but
// only need not break the file.
#include "FuzzCheck.h"
#include "report/PdfWriter.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString run(const char *program, const QStringList &args, int *exitCode)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool inReportSet(QChar c) { return (c >= u'!' && c <= u'~') || (c.unicode() >= 0xa1 && c.unicode() <= 0xff && c.unicode() != 0xad); }

QString withoutBlanks(const QString &s)
{
    QString out;
    for (QChar c : s)
        if (!c.isSpace()) out += c;
    return out;
}

report::TextItem textItem(const QString &text, double y)
{
    report::TextItem t;
    t.rect = QRectF(10, y, 270, 6);
    t.font.pointSize = 9;
    t.color = Qt::black;
    for (qsizetype i = 0; i < text.size(); i += 60) {
        t.lines << text.mid(i, 60);
        t.origins << QPointF(10, y + 4 + 5 * double(t.lines.size() - 1));
    }
    t.rect.setHeight(5.0 * double(t.lines.size()) + 1);
    return t;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString any = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size)).left(600);
    QString latin;
    for (QChar c : any)
        if (inReportSet(c) || c == u' ') latin += c;

    report::Document doc;
    doc.info = {latin, latin.left(80), QStringLiteral("pH"), QStringLiteral("fuzz"), {}};
    report::Page page;
    page.add(textItem(any, 10));
    page.add(textItem(latin, 120));
    doc.pages.push_back(page);
    const QString file = dir.filePath("texto.pdf");
    report::writePdf(doc, file);

    int code = 0;
    const QString text = run("pdftotext", {"-x", "0", "-y", "300", "-W", "842", "-H", "295", file, "-"}, &code);
    FUZZ_CHECK(code == 0, "pdftotext refused the file");
    QString drawn;
    for (QChar c : text)
        if (inReportSet(c)) drawn += c;
    FUZZ_CHECK(withoutBlanks(drawn) == withoutBlanks(latin), drawn + " <> " + latin);

    const QString info = run("pdfinfo", {file}, &code);
    FUZZ_CHECK(code == 0, "pdfinfo refused the file");
    const QString title = info.section(QStringLiteral("Title:"), 1).section(u'\n', 0, 0).trimmed();
    FUZZ_CHECK(title == latin.trimmed(), title + " <> " + latin);
    return 0;
}
