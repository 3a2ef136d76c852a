// The host database's schemas, tables, columns and indexes, described once: the DDL, the list of
// date columns the rewriter needs and the table list of `hostdb info` all come from here.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace hostdb {

struct ColumnDef
{
    QString name;
    QString type; // Oracle type: NUMBER(p[,s]), NUMBER, VARCHAR2(n), DATE, BLOB
};

struct TableDef
{
    QString schema;
    QString name;
    QVector<ColumnDef> columns;
    QString primaryKey;        // column name, empty for none
    bool sessionPrivate = false; // a global temporary table: one copy per session
    QVector<QStringList> indexes; // the columns of each index

    QString qualified() const { return schema + u'.' + name; }
};

const QVector<TableDef> &hostTables();
const QStringList &hostSchemas();
bool isHostSchema(const QString &name);
// Upper-case names of every DATE column of the host schemas.
const QSet<QString> &dateColumnNames();

// CREATE TABLE statement for SQLite, with the declared Oracle types kept (they drive value typing)
// and a CHECK per VARCHAR2 column that refuses values longer than the column, as Oracle does.
QString createTableSql(const TableDef &table, bool temporary);

// CREATE INDEX statements of a table's indexes (in the session's temporary schema for a
// session-private table).
QStringList createIndexSql(const TableDef &table);

// Internal tables of the stand-in (accounts, role, server settings); never readable by statements.
extern const char *const kInternalSchema;
QStringList internalTableSql();

} // namespace hostdb
