// Settings texts on any input. The connection settings text the host hands over keeps any value
// exactly as written, and its first line of a name wins. The installation settings file never fails
// to read, reports only lines it really has that are none of its forms (a line put before them moves
// them by one), and keeps any password on a RolePassword line as written but for the spaces and tabs
// around it.
#include "FuzzCheck.h"
#include "library/ConnectionSettingsText.h"
#include "session/InstallationSettings.h"

#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const session::InstallationSettings whole = session::InstallationSettings::parse(input);
    // A line reported is one the file has, and it is none of the forms: not blank, no comment, no
    // section, no '='.
    const QList<QByteArray> inputLines = input.split('\n');
    for (int n : whole.ignoredLines) {
        FUZZ_CHECK(n >= 1 && n <= inputLines.size(), QString::number(n));
        QByteArray line = inputLines[n - 1];
        if (line.endsWith('\r')) line.chop(1);
        while (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t')) line.remove(0, 1);
        while (!line.isEmpty() && (line.back() == ' ' || line.back() == '\t')) line.chop(1);
        FUZZ_CHECK(!line.isEmpty() && !line.contains('=') && !line.startsWith(';') && !line.startsWith('#')
                       && !(line.startsWith('[') && line.endsWith(']')),
                   QString::number(n) + ": " + QString::fromLatin1(line.toHex()));
    }
    // A line none of the forms put before the file is reported first, and moves the others by one.
    if (!input.startsWith("\xef\xbb\xbf")) {
        QList<int> moved{1};
        for (int n : whole.ignoredLines) moved << n + 1;
        FUZZ_CHECK(session::InstallationSettings::parse("linha sem forma\n" + input).ignoredLines == moved, input.toHex());
    }

    QByteArray password = input;
    password.replace('\n', ' ').replace('\r', ' ');
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom); // a BOM inside a line is text
    QString expected = utf8.decode(password);
    if (utf8.hasError()) return 0; // read in the system's code page instead, as the file would be

    const library::ConnectionSettingsText connection(QStringLiteral("Server Name=base\r\nPASSWORD=") + expected
                                                     + QStringLiteral("\nUser Name=u\rpassword=other"));
    FUZZ_CHECK(connection.value("password") == expected, connection.value("password") + " <> " + expected);
    FUZZ_CHECK(connection.value("SERVER NAME") == "base" && connection.value("user name") == "u", expected);
    const QString any = QString::fromUtf8(input);
    const library::ConnectionSettingsText anyText(any + QStringLiteral("\nFUZZ_LAST_NAME=1"));
    if (!any.contains(QStringLiteral("fuzz_last_name"), Qt::CaseInsensitive))
        FUZZ_CHECK(anyText.value("fuzz_last_name") == "1", any);
    while (!expected.isEmpty() && (expected.front() == u' ' || expected.front() == u'\t')) expected.remove(0, 1);
    while (!expected.isEmpty() && (expected.back() == u' ' || expected.back() == u'\t')) expected.chop(1);
    for (const QByteArray &layout : {QByteArray("[Database]\nRolePassword="), QByteArray("; comment\r\n[ database ]\r\n  rolepassword  =\t")}) {
        const session::InstallationSettings s = session::InstallationSettings::parse(layout + password + "\r\nDriver=QOCI\n");
        FUZZ_CHECK(s.rolePassword == expected, s.rolePassword + " <> " + expected);
        FUZZ_CHECK(s.driver == "QOCI", s.driver);
    }
    return 0;
}
