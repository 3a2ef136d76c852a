// Oracle number and date conversions.
#include "OracleFormat.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>

namespace hostdb {

// Date text in the host file is this fixed, sortable pattern, so every routine that reads or
// writes a stored date goes through this one format.
const char *const kStorageDateFormat = "yyyy-MM-dd HH:mm:ss";

QString storageDate(const QDateTime &value) { return value.toString(QLatin1String(kStorageDateFormat)); }

namespace {
// Digits at [from, from + count) of a text, or -1.
int digits(const char *text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

struct WallClock
{
    QDate date;
    int seconds; // since midnight
};

// "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd", read by hand: the routines read thousands of them a query.
std::optional<WallClock> parseStorage(const char *text, int length)
{
    // The length test runs first, so the indexes 4 and 7 are always inside the text.
    if ((length != 19 && length != 10) || text[4] != '-' || text[7] != '-') return std::nullopt;
    const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    if (!date.isValid()) return std::nullopt;
    if (length == 10) return WallClock{date, 0};
    if (text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;
    const int h = digits(text, 11, 2), m = digits(text, 14, 2), s = digits(text, 17, 2);
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return std::nullopt;
    return WallClock{date, h * 3600 + m * 60 + s};
}
} // namespace

std::optional<qint64> storageSeconds(const char *text, int length)
{
    const auto w = parseStorage(text, length);
    if (!w) return std::nullopt;
    // Julian day times 86400 gives one continuous count with no time zone or daylight saving, so
    // subtracting two counts yields exact wall-clock seconds.
    return w->date.toJulianDay() * 86400 + w->seconds;
}

QString storageDateOfSeconds(qint64 seconds)
{
    // Floor division, so a negative count still gets a time of day in [0, 86399]: -1 gives day -1
    // and 86399 seconds, that is 23:59:59 of the previous day.
    const qint64 day = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    return storageDate(QDateTime(QDate::fromJulianDay(day), QTime(0, 0).addSecs(int(seconds - day * 86400))));
}

std::optional<QDateTime> fromStorageDate(const QString &text)
{
    const QByteArray latin = text.toLatin1();
    if (const auto w = parseStorage(latin.constData(), int(latin.size())))
        return QDateTime(w->date, QTime(0, 0).addSecs(w->seconds));
    // Texts the hand parser rejects get one more try through Qt's parser with the same two
    // formats.
    QDateTime dt = QDateTime::fromString(text, QLatin1String(kStorageDateFormat));
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid()) dt = d.startOfDay();
    }
    if (!dt.isValid()) return std::nullopt;
    return dt;
}

QString oracleNumberText(double value, const NlsSettings &nls)
{
    // Zero is handled first because the chopping below would otherwise strip it to an empty text.
    if (value == 0) return QStringLiteral("0");
    // Fifteen significant digits keeps binary noise out of results: 0.1 + 0.2 prints as 0.3. An
    // exponent form is redone in fixed notation, so 1e20 comes out as all its digits.
    QString s = QString::number(value, 'g', 15);
    if (s.contains(u'e')) s = QString::number(value, 'f', 15);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    // Oracle prints no zero before the decimal point: 0.5 becomes ".5" and -0.25 becomes "-.25".
    if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0."))) s.remove(1, 1);
    // Only the decimal character is swapped; this text never carries group separators.
    return s.replace(u'.', nls.decimal);
}

QString oracleNumberFormat(double value, const QString &modelIn, const NlsSettings &nls)
{
    QString model = modelIn.toUpper();
    bool fm = false;
    if (model.startsWith(QLatin1String("FM"))) {
        fm = true;
        model.remove(0, 2);
    }
    // Split the model into integer and fraction elements.
    QString intPart, fracPart;
    bool inFrac = false;
    for (QChar c : std::as_const(model)) {
        if (c == u'D' || c == u'.') {
            // A second D or '.' is refused, as is any other letter or a group element after the
            // decimal point.
            if (inFrac) throw std::invalid_argument("ORA-01481: invalid number format model");
            inFrac = true;
            continue;
        }
        if (c != u'9' && c != u'0' && c != u'G' && c != u',')
            throw std::invalid_argument("ORA-01481: invalid number format model");
        if (inFrac && (c == u'G' || c == u','))
            throw std::invalid_argument("ORA-01481: invalid number format model");
        (inFrac ? fracPart : intPart) += c;
    }
    // 'D' prints the session's decimal character, while a literal '.' always prints a dot.
    const QChar decimalChar = model.contains(u'D') ? nls.decimal : u'.';
    const int intDigits = int(intPart.count(u'9') + intPart.count(u'0'));
    const int fracDigits = int(fracPart.size());

    const double scale = std::pow(10.0, fracDigits);
    // Rounds half away from zero to the model's fraction digits before printing: 2.345 with "9D99"
    // prints as 2.35, give or take the binary value of 2.345.
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    const QString fixed = QString::number(rounded, 'f', fracDigits);
    QString intStr = fixed.section(u'.', 0, 0);
    const QString fracStr = fracDigits > 0 ? fixed.section(u'.', 1, 1) : QString();
    // A value that rounds to zero, like -0.001 in "9D99", prints without a minus sign.
    const bool negative = value < 0 && rounded != 0;

    // The output is one character wider than the model, leaving room for the sign.
    const int width = int(model.size()) + 1;
    if (intStr == QLatin1String("0")) intStr.clear();
    // Too many integer digits fill the whole width with '#': 1234 in "999" gives "####".
    if (int(intStr.size()) > intDigits) return QString(width, u'#');

    // Digits are printed from the first '0' element on, or wherever the number's own digits begin.
    int firstZero = intDigits;
    {
        int k = 0;
        for (QChar c : std::as_const(intPart)) {
            if (c == u'0') { firstZero = k; break; }
            if (c == u'9') ++k;
        }
    }
    // Example with 1234.5 and "9G999D99": intDigits 4, intStr "1234", start 0, and the loop below
    // prints " 1,234.50", nine characters.
    int start = std::min<int>(intDigits - int(intStr.size()), firstZero);
    // For zero with no fraction, the last digit position is kept: 0 in "999" prints "   0" rather
    // than only blanks.
    if (intStr.isEmpty() && fracDigits == 0 && start >= intDigits) start = intDigits - 1; // zero prints "0"
    const QString digits = QString(intDigits - int(intStr.size()), u'0') + intStr;

    QString out;
    int k = 0;
    bool printed = false;
    for (QChar c : std::as_const(intPart)) {
        if (c == u'9' || c == u'0') {
            if (k >= start) {
                if (!printed && negative) out += u'-';
                printed = true;
                out += digits[k];
            } else {
                out += u' ';
            }
            ++k;
        } else {
            // Until the first digit has printed, a separator becomes a blank, so small numbers get
            // no leading comma.
            out += printed ? (c == u'G' ? nls.group : u',') : u' ';
        }
    }
    if (inFrac) {
        QString frac = fracStr;
        if (fm) {
            // FM drops trailing zeros that stand in '9' positions of the fraction.
            int keep = int(frac.size());
            while (keep > 0 && fracPart[keep - 1] == u'9' && frac[keep - 1] == u'0') --keep;
            frac.truncate(keep);
        }
        if (!printed && negative) out += u'-';
        printed = true;
        out += decimalChar + frac;
    }
    // A positive number takes a blank where the minus sign would go; FM then trims it along with
    // the padding.
    if (!negative) out.prepend(u' ');
    if (out.size() < width) out = QString(width - out.size(), u' ') + out;
    if (fm) out = out.trimmed();
    return out;
}

namespace {

struct DateToken
{
    QString element; // upper-case element or literal text
    bool literal;
};

QVector<DateToken> parseDateModel(const QString &model)
{
    // Order matters because the first prefix that matches wins: YYYY must come before YY and HH24
    // before HH, or "HH24" would read as HH followed by the literals 2 and 4.
    static const char *elements[] = {"YYYY", "HH24", "MON", "RR", "YY", "DD", "MM", "MI", "SS", "HH"};
    QVector<DateToken> out;
    const QString up = model.toUpper();
    int i = 0;
    while (i < up.size()) {
        bool matched = false;
        for (const char *e : elements) {
            const QLatin1String el(e);
            if (up.mid(i, el.size()) == el) {
                out.push_back({QString(el), false});
                i += el.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            // An unmatched character becomes a one-character literal, so "DD-MON-RR" yields DD,
            // '-', MON, '-', RR.
            out.push_back({QString(up[i]), true});
            ++i;
        }
    }
    return out;
}

const char *const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

} // namespace

QString oracleDateFormat(const QDateTime &value, const QString &model)
{
    QString out;
    const QDate d = value.date();
    const QTime t = value.time();
    for (const DateToken &tok : parseDateModel(model)) {
        if (tok.literal) { out += tok.element; continue; }
        const QString &e = tok.element;
        // RR and YY both print the last two digits of the year.
        if (e == QLatin1String("YYYY")) out += QString::number(d.year()).rightJustified(4, u'0');
        else if (e == QLatin1String("RR") || e == QLatin1String("YY")) out += QString::number(d.year() % 100).rightJustified(2, u'0');
        else if (e == QLatin1String("MON")) out += QLatin1String(kMonths[d.month() - 1]);
        else if (e == QLatin1String("MM")) out += QString::number(d.month()).rightJustified(2, u'0');
        else if (e == QLatin1String("DD")) out += QString::number(d.day()).rightJustified(2, u'0');
        else if (e == QLatin1String("HH24")) out += QString::number(t.hour()).rightJustified(2, u'0');
        else if (e == QLatin1String("HH")) out += QString::number((t.hour() + 11) % 12 + 1).rightJustified(2, u'0');
        else if (e == QLatin1String("MI")) out += QString::number(t.minute()).rightJustified(2, u'0');
        else if (e == QLatin1String("SS")) out += QString::number(t.second()).rightJustified(2, u'0');
    }
    return out;
}

std::optional<QDateTime> oracleDateParse(const QString &textIn, const QString &model)
{
    // Upper-casing lets month names match in any case.
    const QString text = textIn.trimmed().toUpper();
    // Elements the model leaves out keep these defaults, so "DD-MON-RR" gives midnight.
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int i = 0;
    // Reads one to maxDigits digits at i and moves i past them; it fails when no digit is there.
    auto number = [&](int maxDigits, int &into) {
        int j = i;
        while (j < text.size() && j - i < maxDigits && text[j].isDigit()) ++j;
        if (j == i) return false;
        into = text.mid(i, j - i).toInt();
        i = j;
        return true;
    };
    for (const DateToken &tok : parseDateModel(model)) {
        if (tok.literal) {
            // A model literal accepts any single character that is neither a letter nor a digit,
            // so "01/JAN/24" matches "DD-MON-RR".
            if (i < text.size() && !text[i].isLetterOrNumber()) { ++i; continue; }
            return std::nullopt;
        }
        const QString &e = tok.element;
        bool ok = true;
        if (e == QLatin1String("YYYY")) ok = number(4, year);
        else if (e == QLatin1String("RR") || e == QLatin1String("YY")) {
            ok = number(4, year);
            // Years under 100 pivot at 50: 49 becomes 2049 and 50 becomes 1950. A four-digit year
            // is kept as given.
            if (ok && year < 100) year += year < 50 ? 2000 : 1900;
        } else if (e == QLatin1String("MON")) {
            ok = false;
            for (int m = 0; m < 12; ++m) {
                if (text.mid(i, 3) == QLatin1String(kMonths[m])) { month = m + 1; i += 3; ok = true; break; }
            }
        } else if (e == QLatin1String("MM")) ok = number(2, month);
        else if (e == QLatin1String("DD")) ok = number(2, day);
        else if (e == QLatin1String("HH24") || e == QLatin1String("HH")) ok = number(2, hour);
        else if (e == QLatin1String("MI")) ok = number(2, minute);
        else if (e == QLatin1String("SS")) ok = number(2, second);
        if (!ok) return std::nullopt;
    }
    // Text left over after the last element makes the parse fail.
    if (i != text.size()) return std::nullopt;
    const QDate d(year, month, day);
    const QTime t(hour, minute, second);
    if (!d.isValid() || !t.isValid()) return std::nullopt;
    return QDateTime(d, t);
}

} // namespace hostdb
