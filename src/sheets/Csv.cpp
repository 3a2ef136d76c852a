// CSV for Brazilian spreadsheets.
#include "Csv.h"

namespace sheets {

namespace {

QString textField(QString text)
{
    // The formula guard runs before quoting, so "=1;2" becomes "'=1;2" and then, for its ';',
    // "\"'=1;2\"".
    if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.front())) text.prepend(u'\'');
    // A field holding ';', '"', CR or LF is quoted with inner quotes doubled: a"b becomes "a""b";
    // other fields go as they are.
    if (text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r'))
        text = u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return text;
}

QString field(const Cell &c)
{
    switch (c.kind()) {
    case Cell::Kind::Empty: return {};
    case Cell::Kind::Text: return textField(c.text());
    // The cell's decimals, then a comma: 1234.5 with 2 decimals gives "1234,50", without thousands
    // separators.
    case Cell::Kind::Number: return QString::number(c.number(), 'f', c.decimals()).replace(u'.', u',');
    case Cell::Kind::Date: return c.moment().toString(QStringLiteral("dd/MM/yyyy"));
    case Cell::Kind::DateTime: return c.moment().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    // Reached only for a Kind value outside the enum.
    return {};
}

} // namespace

QByteArray csv(const Table &table)
{
    QString text;
    // Every line, the header included, ends in CR LF, so the text ends with one too.
    auto line = [&](const QStringList &fields) { text += fields.join(u';') + QStringLiteral("\r\n"); };
    QStringList header;
    for (const QString &column : table.columns) header << textField(column);
    line(header);
    for (const QList<Cell> &row : table.rows) {
        QStringList fields;
        for (const Cell &c : row) fields << field(c);
        line(fields);
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace sheets
