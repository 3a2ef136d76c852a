// Page words through poppler's C++ interface.
#include "PageTexts.h"

#include <poppler-document.h>
#include <poppler-page.h>
#include <memory>

namespace {

// Poppler's complaints about a damaged file are the verification's to report, not poppler's.
void quiet(const std::string &, void *) {}

} // namespace

std::optional<std::vector<QStringList>> pageWords(const QByteArray &pdf)
{
    poppler::set_debug_error_function(quiet, nullptr);
    std::vector<char> bytes(pdf.begin(), pdf.end());
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_raw_data(bytes.data(), int(bytes.size())));
    if (!doc || doc->is_locked()) return std::nullopt;
    std::vector<QStringList> pages;
    for (int i = 0; i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        QStringList words;
        if (page)
            for (const poppler::text_box &box : page->text_list()) {
                const poppler::byte_array utf8 = box.text().to_utf8();
                words << QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
            }
        pages.push_back(words);
    }
    return pages;
}

std::optional<PageDifference> firstDifference(const std::vector<QStringList> &filed, const std::vector<QStringList> &database)
{
    const size_t pages = std::max(filed.size(), database.size());
    for (size_t p = 0; p < pages; ++p) {
        const QStringList a = p < filed.size() ? filed[p] : QStringList(), b = p < database.size() ? database[p] : QStringList();
        if (a == b && p < filed.size() && p < database.size()) continue;
        // The words before and after the change are the same on both sides: what is left between them differs.
        qsizetype head = 0;
        while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
        qsizetype tail = 0;
        while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
        return PageDifference{int(p) + 1, a.mid(head, a.size() - head - tail), b.mid(head, b.size() - head - tail)};
    }
    return std::nullopt;
}
