// Document helpers.
#include "Document.h"

namespace report {

QStringList Document::texts(int page) const
{
    QStringList out;
    if (page < 0 || page >= int(pages.size())) return out;
    for (const Item &item : pages[page].items)
        if (const auto *t = std::get_if<TextItem>(&item)) out << t->lines.join(u' ');
    return out;
}

} // namespace report
