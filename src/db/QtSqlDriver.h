// The production driver: the plant's Oracle database through Qt SQL's QOCI driver, or QODBC with
// Oracle's ODBC driver. Statements go to the server exactly as the library writes them.
#pragma once

#include "Driver.h"

namespace db {

class QtSqlDriver : public Driver
{
public:
    // How the Qt driver describes a column's type (QSqlField::typeID()): Oracle's client type codes
    // (QOCI) or ODBC's SQL types (QODBC). Numbers are told from texts by them.
    enum class TypeCodes { Oracle, Odbc };

    // qtDriverName: the Qt SQL driver's name ("QOCI", "QODBC").
    QtSqlDriver(QString qtDriverName, TypeCodes codes);
    QString name() const override { return m_qtDriver; }
    std::unique_ptr<Session> connect(const ConnectParams &params) override;

private:
    QString m_qtDriver;
    TypeCodes m_codes;
};

} // namespace db
