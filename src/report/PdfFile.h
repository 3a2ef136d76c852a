// Puts recorded pages together into a self-contained PDF/A-2b file, in memory: the pages in order,
// each picture once, the fonts the pages show embedded as subsets with ToUnicode maps, a bookmark
// for each place the document marks, the document information and its XMP metadata, an sRGB output
// intent, and a document ID made from the file's own contents. The same document and emission
// moment give the same bytes.
#pragma once

#include "Document.h"
#include "PdfDevice.h"

#include <QHash>

namespace report {

class PdfFile
{
public:
    explicit PdfFile(const QSizeF &pageSizeMm);
    // Pages are added in their order.
    void addPage(const PdfPage &page);
    // The whole file.
    QByteArray finish(const DocumentInfo &info, const std::vector<Bookmark> &bookmarks);

private:
    struct PageObjects
    {
        int content = 0;
        QByteArray images;      // "/Im0 n 0 R ..."
        std::vector<int> fonts; // the file's fonts, in the order of the page's names
    };
    struct FontUse
    {
        QFont font;
        pdf::CodeSet codes;
    };

    int addObject(const QByteArray &body);
    int addStream(const QByteArray &dictionary, const QByteArray &deflatedData);
    // The object numbers of the fonts, in the order of m_fonts.
    std::vector<int> writeFonts();
    int writeOutline(const std::vector<Bookmark> &bookmarks, const std::vector<int> &pages);

    QByteArray m_out;
    QSizeF m_pointSize;
    QVector<qint64> m_offsets;
    std::vector<PageObjects> m_pages;
    QHash<QByteArray, int> m_images; // the object of each picture written, by its contents
    std::vector<FontUse> m_fonts;
    QHash<QString, int> m_fontIndex;
};

} // namespace report
