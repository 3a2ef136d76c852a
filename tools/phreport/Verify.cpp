// The archive verified against the database.
#include "Verify.h"

#include "DayRegister.h"
#include "Manifest.h"
#include "PageTexts.h"
#include "db/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Words for a message: the first ones, quoted.
QString quoted(const QStringList &words)
{
    // An empty run of words, such as a page only one side has, prints as "(nada)".
    if (words.isEmpty()) return QStringLiteral("(nada)");
    // At most 24 words are quoted, and an ellipsis marks that more were cut off.
    const QString text = words.mid(0, 24).join(u' ');
    return u'«' + text + (words.size() > 24 ? QStringLiteral(" …") : QString()) + u'»';
}

// Where the filed file and the one made now read differently.
QString difference(const QByteArray &filed, const QByteArray &made)
{
    const auto filedWords = pageWords(filed), madeWords = pageWords(made);
    if (!filedWords) return QStringLiteral("o arquivo não é um PDF que se possa ler");
    // When the file made now cannot be read, there is nothing to add, and the caller skips the
    // empty text.
    if (!madeWords) return {};
    const auto d = firstDifference(*filedWords, *madeWords);
    if (!d) return QStringLiteral("as páginas dizem o mesmo");
    return QStringLiteral("primeira página diferente: %1; no arquivo: %2; no banco de dados: %3").arg(d->page).arg(quoted(d->filed), quoted(d->database));
}

} // namespace

int verifyArchive(const VerifyOptions &o, const ExportSession &s, QTextStream &out, QTextStream &err)
{
    Manifest manifest;
    try {
        // A manifest that is present but unreadable ends the verification with exit code 2 before
        // any connection is made.
        manifest = Manifest::load(o.folder);
    } catch (const std::runtime_error &e) {
        err << "phreport: " << e.what() << "\n";
        return 2;
    }
    // A missing manifest loads as empty, so it reaches this same message and exit code 2.
    if (manifest.entries().empty()) {
        err << "phreport: a pasta " << o.folder << " não tem manifesto (" << Manifest::fileName(o.folder) << ") com arquivos.\n";
        return 2;
    }
    // The password comes from the named environment variable. When that variable is unset, the
    // password is empty.
    RegisterMaker maker(s, o.server, o.user, qEnvironmentVariable(o.passwordVariable.toLocal8Bit().constData()));
    // The lines the user may report on, whatever company a file was made for (read on the first
    // file's company, so that its session is not made twice).
    maker.setCompany(manifest.entries().begin()->second.company);
    // The lines are read once, and each entry's line is then looked up in this list.
    const QList<LineChoice> lines = maker.lines();
    int unchanged = 0, changed = 0, missing = 0;
    // The entries are visited in file-name order, and each file's result is flushed as soon as it
    // is known.
    for (const auto &[name, entry] : manifest.entries()) {
        QFile f(QDir(o.folder).filePath(name));
        if (!f.exists()) {
            out << name << ": ausente\n";
            out.flush();
            ++missing;
            continue;
        }
        // A file that exists but cannot be opened throws and stops the whole verification, unlike
        // a missing file.
        if (!f.open(QIODevice::ReadOnly)) throw db::Error(QStringLiteral("O arquivo %1 não pôde ser lido: %2").arg(f.fileName(), f.errorString()));
        const QByteArray filed = f.readAll();
        QStringList why;
        const QByteArray sum = sha256(filed);
        // A hash mismatch is noted, but the register is still made again and compared, so the
        // message can also say what the database gives.
        if (sum != entry.sha256)
            why << QStringLiteral("o arquivo não confere com o manifesto (SHA-256 %1, registrado %2)").arg(QString::fromLatin1(sum), QString::fromLatin1(entry.sha256));

        // The register made again, as it was made, in the file's format.
        maker.setCompany(entry.company);
        ph_register::ReportParameters parameters = entry.parameters;
        // Lines are matched by id as doubles, the type both LineChoice and the parameters use.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const LineChoice &l) { return l.id == parameters.line; });
        std::optional<DayRegister> made;
        QByteArray remade;
        if (line == lines.end()) {
            why << QStringLiteral("a linha %1 não existe mais ou não está disponível para o usuário %2").arg(parameters.line).arg(o.user);
        } else {
            // Whether the emission date is printed comes from the company's current setting, not
            // from the manifest.
            parameters.printEmissionDate = line->printsEmissionDate;
            made = maker.make(parameters);
            // The format is taken from the file's suffix, so "x.csv" is compared with the CSV made
            // now.
            if (made) remade = made->file(QFileInfo(name).suffix());
            if (!made) {
                why << QStringLiteral("o banco de dados não tem mais aberturas de câmara da linha nesse dia");
            } else if (sha256(remade) != entry.sha256) {
                QString counts;
                const std::tuple<const char *, qint64, qint64> figures[] = {{"páginas", entry.pages, made->pages},
                                                                            {"meias carcaças", entry.halfCarcasses, made->halfCarcasses},
                                                                            {"Total Geral", entry.grandTotal, made->grandTotal}};
                // Only the figures that differ are listed, each with its filed and current value.
                for (const auto &[what, before, now] : figures)
                    if (before != now) counts += QStringLiteral("; %1: %2 no arquivo, %3 no banco de dados").arg(QString::fromUtf8(what)).arg(before).arg(now);
                why << QStringLiteral("o banco de dados dá outro registro") + counts;
            }
        }
        if (why.isEmpty()) {
            out << name << ": inalterado\n";
            ++unchanged;
        } else {
            // Where a PDF reads differently.
            if (made && name.endsWith(QLatin1String(".pdf"))) {
                const QString where = difference(filed, made->pdf);
                if (!where.isEmpty()) why << where;
            }
            out << name << ": alterado: " << why.join(QStringLiteral("; ")) << "\n";
            ++changed;
        }
        out.flush();
    }
    out << unchanged << " inalterado(s), " << changed << " alterado(s), " << missing << " ausente(s)\n";
    // Exit code 3 means at least one file changed or is missing. Exit code 0 means every file is
    // unchanged.
    return changed || missing ? 3 : 0;
}
