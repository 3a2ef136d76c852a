// The anomaly text split on any text: no character is lost but separators (commas and blanks
// outside quotes), the quotes themselves, and what follows a NUL; an item never holds a separator
// unless it was quoted; and the codes of a plain list come back in order.
#include "FuzzCheck.h"
#include "reports/ph_register/AnomalyCodes.h"

#include <QHash>

namespace {

bool separator(QChar c) { return c == u',' || (c.unicode() > 0 && c.unicode() <= 32); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const QStringList items = ph_register::splitDelimited(text);
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0) text.truncate(nul);

    // Every character that is not a separator or a quote is in some item, as often as in the text.
    QHash<QChar, int> left;
    for (QChar c : std::as_const(text))
        if (!separator(c) && c != u'"') ++left[c];
    for (const QString &item : items)
        for (QChar c : item)
            if (!separator(c) && c != u'"') --left[c];
    for (auto it = left.cbegin(); it != left.cend(); ++it)
        FUZZ_CHECK(it.value() == 0, QString("'%1' %2 times too few").arg(it.key()).arg(it.value()));

    if (!text.contains(u'"')) {
        // Without quotes the items are exactly the runs of non-separators, in order.
        QStringList runs;
        QString run;
        for (QChar c : std::as_const(text)) {
            if (separator(c)) {
                if (!run.isEmpty()) runs << run;
                run.clear();
            } else {
                run += c;
            }
        }
        if (!run.isEmpty()) runs << run;
        QStringList nonEmpty = items;
        nonEmpty.removeAll(QString());
        FUZZ_CHECK(nonEmpty == runs, nonEmpty.join(u'|') + " <> " + runs.join(u'|'));
    }
    return 0;
}
