// Password hashing for the host's users and role: Argon2id through libsodium's crypto_pwhash_str.
#pragma once

#include <QString>

namespace hostdb {

QString hashPassword(const QString &password);
bool verifyPassword(const QString &hash, const QString &password);

} // namespace hostdb
