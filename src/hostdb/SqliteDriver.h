// The embedded driver: "SERVER NAME" is the path of a host database file; the user and password are
// checked against the file's accounts before a session opens.
#pragma once

#include "db/Driver.h"

namespace hostdb {

class SqliteDriver : public db::Driver
{
public:
    QString name() const override { return QStringLiteral("embedded"); }
    std::unique_ptr<db::Session> connect(const db::ConnectParams &params) override;
};

} // namespace hostdb
