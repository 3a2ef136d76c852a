// Settings texts on any input. The connection settings text the host hands over keeps any value
// exactly as written, and its first line of a name wins. The installation settings file never fails
// to read, reports only lines it really has, and keeps any password on a RolePassword line as
// written but for the spaces and tabs around it.
#include "FuzzCheck.h"
#include "library/ConnectionSettingsText.h"
#include "session/InstallationSettings.h"

#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const session::InstallationSettings whole = session::InstallationSettings::parse(input);
    const int lines = int(input.count('\n')) + 1;
    for (int n : whole.ignoredLines) FUZZ_CHECK(n >= 1 && n <= lines, QString::number(n));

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
