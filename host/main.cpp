// ph-host: the stand-in host application. It loads the report library by file name, resolves its
// exports, hands it the connection settings text and calls the exports as a host would.
//   ph-host [--library FILE] (--settings-file FILE | --server DB --user NAME [--company N])
//           [--set-company N] [--report modal|modeless] [--answer-messages]
// --report opens the pH register window after connecting: modal returns when the user closes it;
// modeless runs the host's event loop until the window is closed.
// With --server, the password is read from the environment variable that --password-env names
// (HOSTDB_PASSWORD by default), never from the command line. --answer-messages answers the
// library's message boxes with OK and copies their text to the error output (exit code 1 then).
// Qt's own texts are in Brazilian Portuguese: the host installs Qt's translation as the README tells
// every host with its own QApplication to.
#include "common/RuntimeDirectory.h"
#include "library/Exports.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>
#include <cmath>
#include <cstdint>

namespace {

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

QByteArray settingsText(const QCommandLineParser &p)
{
    if (p.isSet("settings-file")) {
        // A settings text is a few short lines: a FIFO, a device or a huge file is no settings file.
        constexpr qint64 kLargest = 64 * 1024;
        const QFileInfo info(p.value("settings-file"));
        QFile f(info.filePath());
        if (info.exists() && (!info.isFile() || info.size() > kLargest))
            throw std::runtime_error(QStringLiteral("o arquivo de configurações %1 não é um arquivo comum de até %2 bytes")
                                         .arg(f.fileName()).arg(kLargest).toStdString());
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("o arquivo de configurações %1 não pôde ser lido: %2").arg(f.fileName(), f.errorString()).toStdString());
        return f.read(kLargest);
    }
    QStringList lines{"SERVER NAME=" + p.value("server"), "USER NAME=" + p.value("user"),
                      "PASSWORD=" + qEnvironmentVariable(p.value("password-env").toLocal8Bit().constData())};
    if (p.isSet("company")) lines << "DEFAULT COMPANY=" + p.value("company");
    return lines.join("\r\n").toLocal8Bit();
}

// The library installed beside this program (<prefix>/bin and <prefix>/lib/phregister), or the one
// of the build it belongs to, wherever that tree is; else the one the system's loader finds.
QString defaultLibrary()
{
    const QDir here(QCoreApplication::applicationDirPath());
    for (const char *relative : {PHREGISTER_INSTALLED_LIBRARY, PHREGISTER_BUILD_LIBRARY})
        if (const QString file = here.absoluteFilePath(QString::fromUtf8(relative)); QFile::exists(file)) return file;
    return QStringLiteral("phregister");
}

} // namespace

int main(int argc, char **argv)
{
    const auto runtime = tools::ensureRuntimeDirectory();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("ph-host");
    // Qt's own texts (the print dialog, the file dialog, the standard buttons) in Brazilian
    // Portuguese, installed before the first call into the library as every host with its own
    // QApplication does.
    auto *qt = new QTranslator(&app);
    if (qt->load("qtbase_pt_BR", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) app.installTranslator(qt);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOptions({{"library", "the report library to load (default: the one installed beside ph-host, or the build's)", "file"},
                  {"settings-file", "a file holding the connection settings text", "file"},
                  {"server", "SERVER NAME of the settings text", "database"},
                  {"user", "USER NAME of the settings text", "name"},
                  {"password-env", "environment variable holding the PASSWORD", "name", "HOSTDB_PASSWORD"},
                  {"company", "DEFAULT COMPANY of the settings text", "number"},
                  {"set-company", "call SetEmpresa with this company after connecting", "number"},
                  {"report", "open the report window, modal or modeless", "mode"},
                  {"answer-messages", "answer the library's message boxes and print their text"}});
    p.process(app);

    // Options are checked before anything is loaded or connected.
    const QString mode = p.value("report");
    if (p.isSet("report") && mode != "modal" && mode != "modeless") {
        err() << "ph-host: --report aceita modal ou modeless" << Qt::endl;
        return 2;
    }
    bool companyOk = true;
    const double company = p.isSet("set-company") ? p.value("set-company").toDouble(&companyOk) : 0;
    if (!companyOk || !std::isfinite(company)) {
        err() << "ph-host: --set-company precisa do número de uma empresa, não \"" << p.value("set-company") << "\"" << Qt::endl;
        return 2;
    }

    int messages = 0;
    QTimer answerer;
    if (p.isSet("answer-messages")) {
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                err() << "mensagem: " << box->text() << Qt::endl;
                ++messages;
                box->accept();
            }
        });
        answerer.start(20);
    }

    QLibrary library(p.isSet("library") ? p.value("library") : defaultLibrary());
    if (!library.load()) {
        err() << "ph-host: " << library.errorString() << Qt::endl;
        return 2;
    }
    auto dbSync = reinterpret_cast<DBSyncXEProc>(library.resolve("DBSyncXE"));
    auto setEmpresa = reinterpret_cast<SetEmpresaProc>(library.resolve("SetEmpresa"));
    auto libExit = reinterpret_cast<LibExitProc>(library.resolve("LibExit"));
    auto openReport = reinterpret_cast<Ex_F_RMapaRegistroPHV6Proc>(library.resolve("Ex_F_RMapaRegistroPHV6"));
    if (!dbSync || !setEmpresa || !libExit || !openReport) {
        err() << "ph-host: falta uma exportação na biblioteca" << Qt::endl;
        return 2;
    }
    QByteArray text;
    try {
        text = settingsText(p);
    } catch (const std::exception &e) {
        err() << "ph-host: " << e.what() << Qt::endl;
        return 2;
    }
    QTextStream out(stdout);
    dbSync(0, 0, text.constData());
    text.fill('\0');
    out << "DBSyncXE done" << Qt::endl;
    if (p.isSet("set-company")) {
        setEmpresa(company);
        out << "SetEmpresa(" << p.value("set-company") << ") done" << Qt::endl;
    }
    if (p.isSet("report")) {
        openReport(0, mode == "modal" ? 1 : 0);
        if (mode == "modeless") app.exec();
        out << "Ex_F_RMapaRegistroPHV6 done" << Qt::endl;
    }
    libExit();
    out << "LibExit done" << Qt::endl;
    library.unload();
    return messages > 0 ? 1 : 0;
}
