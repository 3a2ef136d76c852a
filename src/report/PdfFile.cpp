// The PDF/A file put together from its pages.
#include "PdfFile.h"

#include "PdfMetadata.h"
#include "PdfSyntax.h"

#include <QCryptographicHash>
#include <QFile>
#include <stdexcept>

namespace report {

namespace {

// There are 72 points to the inch and 25.4 mm to the inch, so 210 mm becomes about 595.28 pt.
constexpr double kPointsPerMm = 72.0 / 25.4;
// Objects 1 and 2, the catalog and the page tree, come last: they name everything else.
constexpr int kCatalog = 1, kPageTree = 2;

// Builds an indirect reference with generation 0, for example ref(7) gives "7 0 R".
QByteArray ref(int object) { return QByteArray::number(object) + " 0 R"; }

// The sRGB profile of the output intent (Debian's icc-profiles-free), built into the program.
QByteArray srgbProfile()
{
    // The profile is read from the Qt resource system. If it cannot be opened, finishing the file
    // fails with an exception instead of writing a file with no output intent.
    QFile f(QStringLiteral(":/report/sRGB.icc"));
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("O perfil de cores sRGB não está no programa.");
    return f.readAll();
}

} // namespace

// The size is converted once, and every page gets the same media box.
PdfFile::PdfFile(const QSizeF &pageSizeMm) : m_pointSize(pageSizeMm * kPointsPerMm)
{
    // The version PDF/A-2 is based on, and a comment of bytes above 127 that marks the file binary.
    m_out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    // These two placeholder offsets reserve object numbers 1 and 2. finish overwrites them once
    // the catalog and page tree are written.
    m_offsets = {0, 0};
}

int PdfFile::addObject(const QByteArray &body)
{
    // An object's number is its 1-based position in m_offsets. Its offset is recorded before its
    // text is appended. After the constructor the size is 2, so the first object added here gets
    // number 3.
    m_offsets.push_back(m_out.size());
    const int number = int(m_offsets.size());
    m_out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    return number;
}

int PdfFile::addStream(const QByteArray &dictionary, const QByteArray &deflatedData)
{
    // /Length is the byte count of the deflated data as stored. An empty dictionary gives just the
    // /Filter and /Length entries.
    return addObject("<< " + dictionary + " /Filter /FlateDecode /Length " + QByteArray::number(deflatedData.size()) + " >>\nstream\n"
                     + deflatedData + "\nendstream");
}

void PdfFile::addPage(const PdfPage &page)
{
    PageObjects objects;
    for (size_t i = 0; i < page.images.size(); ++i) {
        // A picture on many pages is stored once.
        const PdfImage &image = page.images[i];
        // The key is the whole dictionary plus the data. operator[] inserts 0 for a new key, so 0
        // means the picture has not been written yet.
        int &object = m_images[image.dictionary + image.data];
        if (!object) object = addStream(image.dictionary, image.data);
        // The name index is local to the page, so one picture can be /Im0 on one page and /Im2 on
        // another while sharing one object.
        objects.images += "/Im" + QByteArray::number(qsizetype(i)) + ' ' + ref(object) + ' ';
    }
    // Content streams are written as pages arrive. Only the page dictionaries wait for finish,
    // because they need the font objects.
    objects.content = addStream({}, page.content);
    for (const PdfFontUse &use : page.fonts) {
        // Uses with the same key merge across pages whatever their size. Their codes are ORed
        // together so one subset covers every page.
        const QString key = pdf::fontKey(use.font);
        auto known = m_fontIndex.constFind(key);
        if (known == m_fontIndex.cend()) {
            known = m_fontIndex.insert(key, int(m_fonts.size()));
            m_fonts.push_back({use.font, {}});
        }
        m_fonts[size_t(*known)].codes |= use.codes;
        // The position in this vector is the page's /F number minus one.
        objects.fonts.push_back(*known);
    }
    m_pages.push_back(std::move(objects));
}

std::vector<int> PdfFile::writeFonts()
{
    std::vector<int> objects;
    pdf::Deflater deflate(Z_BEST_COMPRESSION);
    for (const FontUse &use : m_fonts) {
        // A 0 is still pushed so that indexes into the result stay in step with m_fonts.
        if (use.codes.none()) {
            objects.push_back(0); // named on a page, never shown
            continue;
        }
        const pdf::EmbeddedFont font = pdf::embedFont(use.font, use.codes);
        // /Length1 is the uncompressed program size, which a FontFile2 stream carries beside the
        // deflated /Length.
        const int program = addStream("/Length1 " + QByteArray::number(font.program.size()), deflate(font.program));
        const int toUnicode = addStream({}, deflate(font.toUnicode));
        const int descriptor = addObject("<< " + font.descriptor + " /FontFile2 " + ref(program) + " >>");
        objects.push_back(addObject("<< /Type /Font /Subtype /TrueType /BaseFont /" + font.baseFont + " /FirstChar "
                                    + QByteArray::number(font.firstChar) + " /LastChar " + QByteArray::number(font.lastChar) + " /Widths "
                                    + font.widths + " /Encoding /WinAnsiEncoding /FontDescriptor " + ref(descriptor)
                                    + " /ToUnicode " + ref(toUnicode) + " >>"));
    }
    return objects;
}

// Bookmarks whose page index is outside the written pages are dropped. The rest become one flat
// list of items under a single root, in the given order.
int PdfFile::writeOutline(const std::vector<Bookmark> &bookmarks, const std::vector<int> &pages)
{
    std::vector<const Bookmark *> marks;
    for (const Bookmark &b : bookmarks)
        if (b.page >= 0 && b.page < int(pages.size())) marks.push_back(&b);
    if (marks.empty()) return 0;
    // The outline's root comes right after its items, which are numbered in order.
    const int first = int(m_offsets.size()) + 1, root = first + int(marks.size());
    for (size_t i = 0; i < marks.size(); ++i) {
        const int self = first + int(i);
        QByteArray item = "<< /Title " + pdf::textString(marks[i]->title) + " /Parent " + ref(root);
        if (i > 0) item += " /Prev " + ref(self - 1);
        if (i + 1 < marks.size()) item += " /Next " + ref(self + 1);
        // PDF measures y up from the bottom, so the top is flipped. On an 841.89 pt page, topMm 10
        // gives 841.89 − 28.35 = 813.54. The two nulls keep the viewer's left position and zoom.
        item += " /Dest [" + ref(pages[size_t(marks[i]->page)]) + " /XYZ null "
              + pdf::number(m_pointSize.height() - marks[i]->topMm * kPointsPerMm) + " null] >>";
        addObject(item);
    }
    return addObject("<< /Type /Outlines /First " + ref(first) + " /Last " + ref(root - 1) + " /Count "
                     + QByteArray::number(qsizetype(marks.size())) + " >>");
}

QByteArray PdfFile::finish(const DocumentInfo &info, const std::vector<Bookmark> &bookmarks)
{
    // Fonts come first because the page dictionaries below need their object numbers.
    const std::vector<int> fonts = writeFonts();
    std::vector<int> pages;
    const QByteArray mediaBox = "[0 0 " + pdf::number(m_pointSize.width()) + ' ' + pdf::number(m_pointSize.height()) + ']';
    for (const PageObjects &page : m_pages) {
        QByteArray resources;
        for (size_t i = 0; i < page.fonts.size(); ++i)
            if (const int font = fonts[size_t(page.fonts[i])]) resources += "/F" + QByteArray::number(qsizetype(i + 1)) + ' ' + ref(font) + ' ';
        if (!resources.isEmpty()) resources = " /Font << " + resources + ">>";
        if (!page.images.isEmpty()) resources += " /XObject << " + page.images + ">>";
        // /Parent points at object 2 before it exists. This works because its number was reserved
        // in the constructor.
        pages.push_back(addObject("<< /Type /Page /Parent " + ref(kPageTree) + " /MediaBox " + mediaBox + " /Resources <<" + resources
                                  + " >> /Contents " + ref(page.content) + " >>"));
    }
    const int outline = writeOutline(bookmarks, pages);
    const QByteArray xmp = pdf::xmpMetadata(info);
    // The XMP stream is stored without a /Filter, so its /Length is the plain byte count.
    const int metadata = addObject("<< /Type /Metadata /Subtype /XML /Length " + QByteArray::number(xmp.size()) + " >>\nstream\n" + xmp
                                   + "\nendstream");
    // /N 3 declares three colour components for the RGB profile.
    const int profile = addStream("/N 3", pdf::Deflater(Z_BEST_COMPRESSION)(srgbProfile()));
    const int information = addObject(pdf::informationDictionary(info));

    QByteArray kids;
    for (int p : pages) kids += ref(p) + ' ';
    // The catalog and page tree fill the reserved slots last, so offsets in m_offsets are not in
    // file order. The xref lists them by object number.
    m_offsets[kCatalog - 1] = m_out.size();
    m_out += "1 0 obj\n<< /Type /Catalog /Pages " + ref(kPageTree) + " /Metadata " + ref(metadata)
           + " /OutputIntents [<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB IEC61966-2.1)"
             " /RegistryName (http://www.color.org) /Info (sRGB IEC61966-2.1) /DestOutputProfile " + ref(profile) + " >>]"
           + (outline ? " /Outlines " + ref(outline) + " /PageMode /UseOutlines" : QByteArray()) + " /Lang (pt-BR) >>\nendobj\n";
    m_offsets[kPageTree - 1] = m_out.size();
    m_out += "2 0 obj\n<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(qsizetype(pages.size())) + " >>\nendobj\n";

    // The ID is a digest of everything before it.
    const QByteArray id = pdf::hexString(QCryptographicHash::hash(m_out, QCryptographicHash::Md5));
    // startxref must give the byte offset of the "xref" keyword, so it is taken before appending.
    const qint64 xref = m_out.size();
    // One subsection from object 0. The count includes the free entry for object 0 written next.
    m_out += "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry is exactly 20 bytes: a ten-digit offset, generation 00000, "n", then space and
    // newline.
    for (qint64 o : std::as_const(m_offsets)) m_out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    // /Size counts object 0 as well, matching the xref subsection.
    m_out += "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root " + ref(kCatalog) + " /Info " + ref(information)
           + " /ID [" + id + ' ' + id + "] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    // Moving hands over the buffer without a copy and leaves m_out moved-from, so finish is the
    // last call on this PdfFile.
    return std::move(m_out);
}

} // namespace report
