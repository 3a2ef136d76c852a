// The delimited-text split.
#include "AnomalyCodes.h"

#include "session/SharedRoutines.h"

namespace ph_register {

namespace {
// Control characters and the space count as blanks. NUL is excluded because the text is already
// cut at the first NUL.
bool blank(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }
} // namespace

QStringList splitDelimited(const QString &text)
{
    QStringList items;
    // A NUL character ends the text.
    const QString s = text.left(int(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0))));
    const int n = int(s.size());
    int i = 0;
    while (i < n && blank(s[i])) ++i;
    while (i < n) {
        QString item;
        // A quoted item keeps blanks and commas as they are. A doubled quote gives one quote, and
        // a quote left open runs to the end of the text.
        if (s[i] == u'"') {
            ++i;
            while (i < n) {
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += s[i++];
            }
        } else {
            // An unquoted item ends at a blank or a comma, so "a b" gives two items, "a" and "b".
            const int from = i;
            while (i < n && !blank(s[i]) && s[i] != u',') ++i;
            item = s.mid(from, i - from);
        }
        items << item;
        while (i < n && blank(s[i])) ++i;
        if (i < n && s[i] == u',') {
            // A comma that ends the text adds an empty item: "a," gives "a" and "".
            if (i + 1 == n) items << QString();
            do {
                ++i;
            } while (i < n && blank(s[i]));
        }
    }
    return items;
}

QStringList stagedAnomalyCodes(const QString &text)
{
    QStringList items = splitDelimited(text);
    // Items longer than kStagedTextBytes in UTF-8 bytes are dropped, not cut short, so a character
    // outside ASCII counts for more than one byte.
    items.removeIf([](const QString &item) { return item.toUtf8().size() > session::kStagedTextBytes; });
    return items;
}

} // namespace ph_register
