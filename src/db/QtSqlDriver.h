// The production driver: the plant's Oracle database through Qt SQL's QOCI driver, or QODBC with
// Oracle's ODBC driver. Statements go to the server exactly as the library writes them.
#pragma once

#include "Driver.h"

namespace db {

class QtSqlDriver : public Driver
{
public:
    // qtDriverName: "QOCI" or "QODBC".
    explicit QtSqlDriver(QString qtDriverName);
    QString name() const override { return m_qtDriver; }
    std::unique_ptr<Session> connect(const ConnectParams &params) override;

private:
    QString m_qtDriver;
};

} // namespace db
