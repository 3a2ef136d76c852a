// Salted password hashes (libsodium, Argon2id, interactive limits).
#include "Accounts.h"

#include "db/Error.h"

#include <sodium.h>

namespace hostdb {

static void ensureSodium()
{
    // The static local runs sodium_init once, and C++ makes that initialisation thread-safe. The
    // result is cached, so a failed initialisation throws on every later call too.
    static const int ready = sodium_init();
    if (ready < 0) throw db::Error(QStringLiteral("libsodium could not be initialised"));
}

QString hashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    // crypto_pwhash_STRBYTES holds the NUL-terminated string with the algorithm, its limits, the
    // random salt and the hash.
    char out[crypto_pwhash_STRBYTES];
    // A fresh salt is drawn on each call, so hashing the same password twice gives different
    // strings. A nonzero return means the memory limit could not be allocated.
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw db::Error(QStringLiteral("Out of memory while hashing a password"));
    // The hash string is plain ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &hash, const QString &password)
{
    ensureSodium();
    const QByteArray h = hash.toLatin1();
    const QByteArray pw = password.toUtf8();
    // The limits and salt are read from the stored string itself. A mismatch or a malformed string
    // gives false.
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

} // namespace hostdb
