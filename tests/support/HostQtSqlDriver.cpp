// The QSQLITE-backed stand-in for Qt's Oracle driver: a QSqlDriver that owns a QSQLITE connection and
// a host session on its handle, and a QSqlResult that rewrites, runs and describes each statement.
#include "HostQtSqlDriver.h"

#include "db/Error.h"
#include "db/SqlLexer.h"
#include "hostdb/HostFile.h"
#include "hostdb/HostSession.h"
#include "hostdb/OracleFormat.h"
#include "hostdb/SqliteDriver.h"
#include "hostdb/StoredValues.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QUrl>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlDriverCreatorBase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>

namespace {

// Oracle's client type codes, as QOCI reports them in QSqlField::typeID().
enum OracleType { SqltChr = 1, SqltNum = 2, SqltDat = 12, SqltBlob = 113 };

// Numbers the inner QSQLITE connections: QSqlDatabase names are process-wide, so each open takes a
// name no other driver holds, and the atomic counter keeps this true across threads.
QAtomicInt innerSerial;

// QSqlDriver::handle and QSqlResult::handle wrap a typed pointer in a QVariant; the type name is
// compared before the cast, and an invalid variant or a pointer of another type gives null.
template <class T>
T *handleOf(const QVariant &handle, const char *typeName)
{
    if (!handle.isValid() || qstrcmp(handle.typeName(), typeName) != 0) return nullptr;
    return *static_cast<T *const *>(handle.constData());
}

class HostQtSqlResult;

class HostQtSqlDriverImpl : public QSqlDriver
{
public:
    explicit HostQtSqlDriverImpl(NumberForm form) : m_form(form) {}
    // Closing on destruction removes the inner connection that this driver registered under its
    // own name.
    ~HostQtSqlDriverImpl() override { close(); }

    NumberForm form() const { return m_form; }
    hostdb::HostSession &host() const { return *m_host; }
    // Looks the connection up by name without opening it; after close the name is empty and an
    // invalid database comes back.
    QSqlDatabase inner() const { return QSqlDatabase::database(m_innerName, false); }

    // NamedPlaceholders keeps the :name placeholders as written, and exec and execBatch read them
    // back through boundValueName.
    bool hasFeature(DriverFeature feature) const override
    {
        switch (feature) {
        case Transactions:
        case BLOB:
        case Unicode:
        case PreparedQueries:
        case NamedPlaceholders:
        case BatchOperations:
        case LowPrecisionNumbers: return true;
        default: return false;
        }
    }

    // The host name, port and connect options are not used. Each step throws db::Error on failure,
    // so a half-made open is undone by close in one place.
    bool open(const QString &file, const QString &user, const QString &password, const QString &, int, const QString &) override
    {
        try {
            hostdb::checkHostFile(file);
            m_innerName = QStringLiteral("host-qsqlite-%1").arg(innerSerial.fetchAndAddRelaxed(1));
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_innerName);
            // Through the host files' own layer, as every connection to one goes.
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
            // URI mode is needed so that the ?vfs= parameter picks the host files' layer; the
            // absolute path becomes a fully encoded file URL, so spaces or '?' in it keep the URI
            // valid.
            db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded) + QStringLiteral("?vfs=")
                               + QLatin1String(hostdb::hostFileVfs()));
            if (!db.open()) throw db::Error(db.lastError().text());
            sqlite3 *handle = handleOf<sqlite3>(db.driver()->handle(), "sqlite3*");
            if (!handle) throw db::Error(QStringLiteral("QSQLITE has no sqlite3 handle"));
            // The user is upper-cased for both the log-on and the session, so "qualidade" becomes
            // "QUALIDADE".
            hostdb::logOn(handle, file, user.toUpper(), password);
            m_host = std::make_unique<hostdb::HostSession>(handle, user.toUpper());
        } catch (const db::Error &e) {
            // Drops whatever the open had made so far, then reports the failure as a connection
            // error.
            close();
            setLastError(QSqlError(QString(), e.message(), QSqlError::ConnectionError));
            setOpenError(true);
            return false;
        }
        setOpen(true);
        setOpenError(false);
        return true;
    }

    void close() override
    {
        // The session is released first, because it was built on the sqlite3 handle that the inner
        // connection gives up when it closes.
        m_host.reset();
        if (!m_innerName.isEmpty()) {
            // inner() returns a temporary that is gone by the end of this statement, so
            // removeDatabase finds no copy of the connection still in use.
            inner().close();
            QSqlDatabase::removeDatabase(m_innerName);
            m_innerName.clear();
        }
        setOpen(false);
    }

    QSqlResult *createResult() const override;

private:
    NumberForm m_form;
    QString m_innerName;
    std::unique_ptr<hostdb::HostSession> m_host;
};

class HostQtSqlResult : public QSqlResult
{
public:
    explicit HostQtSqlResult(const HostQtSqlDriverImpl *driver) : QSqlResult(driver), m_driver(driver) {}

protected:
    // A row or column out of range gives an invalid QVariant through value().
    QVariant data(int i) override { return m_rows.value(at()).value(i); }
    bool isNull(int i) override { return data(i).isNull(); }
    bool reset(const QString &sql) override { return prepare(sql) && exec(); }
    bool fetch(int i) override
    {
        // All rows are held in memory, so any index can be reached; outside 0..size-1 the cursor
        // stays where it is.
        if (i < 0 || i >= m_rows.size()) return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    // With no rows this asks for row -1 and fails.
    bool fetchLast() override { return fetch(int(m_rows.size()) - 1); }
    int size() override { return -1; } // Oracle does not tell the size of a result beforehand
    int numRowsAffected() override { return int(m_rowsAffected); }
    QSqlRecord record() const override { return m_record; }

    bool prepare(const QString &sql) override
    {
        setQuery(sql);
        // The rewrite happens once for each prepare; every exec reuses m_statement, and a rewrite
        // error is reported as a statement error.
        return attempt([&] { m_statement = m_driver->host().rewritten(sql); });
    }

    bool exec() override
    {
        QHash<QString, QVariant> values;
        // Qt keeps names such as ":id"; dropping the colon and upper-casing gives "ID", the key
        // that run looks for, so binding ignores case.
        for (int i = 0; i < boundValueCount(); ++i) values.insert(boundValueName(i).mid(1).toUpper(), boundValue(i));
        return attempt([&] { run(values); });
    }

    // Each bound value holds a list with one entry per row, and the first list sets the count:
    // lists of three entries run the statement three times. A shorter list gives an invalid value
    // for the rows it lacks.
    bool execBatch(bool) override
    {
        QSqlDatabase db = m_driver->inner();
        return attempt([&] {
            // All rows run in one transaction on the inner connection; any throw rolls it back and
            // is rethrown for attempt to report.
            if (!db.transaction()) throw db::Error(db.lastError().text());
            try {
                const int rows = boundValueCount() ? int(boundValue(0).toList().size()) : 0;
                qint64 affected = 0;
                for (int r = 0; r < rows; ++r) {
                    QHash<QString, QVariant> values;
                    for (int i = 0; i < boundValueCount(); ++i)
                        values.insert(boundValueName(i).mid(1).toUpper(), boundValue(i).toList().value(r));
                    run(values);
                    // run resets m_rowsAffected each time, so the total is summed here and stored
                    // after the loop.
                    affected += m_rowsAffected;
                }
                m_rowsAffected = affected;
                if (!db.commit()) throw db::Error(db.lastError().text());
            } catch (...) {
                db.rollback();
                throw;
            }
        });
    }

private:
    // Only db::Error becomes a false return with a statement error; other exceptions pass through.
    bool attempt(const std::function<void()> &work)
    {
        try {
            work();
            return true;
        } catch (const db::Error &e) {
            setLastError(QSqlError(QString(), e.message(), QSqlError::StatementError));
            return false;
        }
    }

    // Runs the rewritten statements of the prepared text; the last one's rows are the result.
    void run(const QHash<QString, QVariant> &values)
    {
        // State left by an earlier exec is cleared before anything runs, so a failure leaves an
        // inactive, empty result.
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        m_rows.clear();
        m_record.clear();
        m_rowsAffected = 0;
        setSelect(false);
        hostdb::HostSession &host = m_driver->host();
        // A role change is carried out by the host session and runs nothing on SQLite; the result
        // becomes active with no rows.
        if (m_statement.kind == hostdb::RewrittenStatement::SetRole) {
            host.setRole(m_statement);
            setActive(true);
            return;
        }
        for (const QString &text : std::as_const(m_statement.statements)) {
            QSqlQuery q(m_driver->inner());
            q.setForwardOnly(true);
            // The session turns SQLite's error text into an Oracle-style message.
            if (!q.prepare(text)) throw db::Error(host.oracleMessage(q.lastError().databaseText()));
            // Parameters are bound by scanning each statement's own tokens, so a statement gets
            // only the names it uses; a name it uses with no value raises Oracle's
            // unbound-variable error.
            for (const db::SqlToken &t : db::tokenizeSql(text)) {
                if (t.kind != db::SqlToken::Param) continue;
                const QString name = t.text.mid(1).toUpper();
                if (!values.contains(name)) throw db::Error(QStringLiteral("ORA-01008: not all variables bound"));
                // Each value is converted to the form the host file stores before it is bound.
                q.bindValue(t.text, hostdb::storedValue(db::BoundValue::fromVariant(values.value(name))));
            }
            if (!q.exec()) throw db::Error(host.oracleMessage(q.lastError().databaseText()));
            // Statements run as part of a block give neither rows nor counts.
            if (m_statement.block) continue;
            if (!q.isSelect()) {
                m_rowsAffected += q.numRowsAffected();
                continue;
            }
            read(q);
        }
        setActive(true);
    }

    // The rows of a query, described and handed over as the Oracle driver does.
    void read(QSqlQuery &q)
    {
        // Under QSQLITE the declared column types come from the sqlite3 statement; without that
        // handle they stay null and columnShape gets null for them.
        sqlite3_stmt *stmt = handleOf<sqlite3_stmt>(q.result()->handle(), "sqlite3_stmt*");
        const QSqlRecord rec = q.record();
        QVector<QByteArray> decls(rec.count());
        for (int i = 0; i < rec.count(); ++i) decls[i] = stmt ? QByteArray(sqlite3_column_decltype(stmt, i)) : QByteArray();
        // All rows are read before any column is described, because columnShape is given the rows
        // along with the declared type.
        QVector<QVector<QVariant>> raw;
        while (q.next()) {
            QVector<QVariant> row(rec.count());
            for (int i = 0; i < rec.count(); ++i) row[i] = q.value(i);
            raw.push_back(std::move(row));
        }
        // An error met while stepping through the rows fails the whole statement, and the rows
        // read so far are not returned.
        if (q.lastError().isValid()) throw db::Error(m_driver->host().oracleMessage(q.lastError().databaseText()));
        QVector<db::ColumnShape> shapes;
        for (int i = 0; i < rec.count(); ++i) {
            shapes << hostdb::columnShape(decls[i].isNull() ? nullptr : decls[i].constData(), raw, i);
            // Columns are appended to m_record, which run cleared beforehand.
            m_record.append(field(rec.fieldName(i), shapes.last()));
        }
        for (const auto &row : std::as_const(raw)) {
            QVector<QVariant> out(row.size());
            for (int i = 0; i < row.size(); ++i) out[i] = handedOver(row[i], shapes[i]);
            m_rows.push_back(std::move(out));
        }
        setSelect(true);
    }

    QSqlField field(const QString &name, const db::ColumnShape &shape) const
    {
        QSqlField f;
        f.setName(name);
        switch (shape.kind) {
        case db::ColumnShape::Number:
            // Only the Double form reports numbers as Double; both text forms report QString.
            // Oracle's number type code goes with all three.
            f.setMetaType(QMetaType(m_driver->form() == NumberForm::Double ? QMetaType::Double : QMetaType::QString));
            f.setSqlType(SqltNum);
            // The length is the precision, or 38 when the precision is not positive; the precision
            // is the scale, or -127 when the scale is negative.
            f.setLength(shape.precision > 0 ? shape.precision : 38);
            f.setPrecision(shape.scale >= 0 ? shape.scale : -127);
            break;
        case db::ColumnShape::Date:
            f.setMetaType(QMetaType(QMetaType::QDateTime));
            f.setSqlType(SqltDat);
            break;
        case db::ColumnShape::Blob:
            f.setMetaType(QMetaType(QMetaType::QByteArray));
            f.setSqlType(SqltBlob);
            break;
        default:
            f.setMetaType(QMetaType(QMetaType::QString));
            f.setSqlType(SqltChr);
            f.setLength(shape.size);
            f.setPrecision(0);
        }
        return f;
    }

    QVariant handedOver(const QVariant &stored, const db::ColumnShape &shape) const
    {
        const QSqlField f = field(QString(), shape);
        // A null keeps the column's type, so a caller sees a null of the type the record
        // announces.
        if (stored.isNull()) return QVariant(f.metaType());
        switch (shape.kind) {
        case db::ColumnShape::Number: {
            // Integral means SQLite handed back a 64-bit integer. Under PointText 42 gives "42"
            // and 2.5 gives "2.5" (up to 15 significant digits); under SessionText only fractions
            // follow the session's NLS.
            const bool integral = stored.typeId() == QMetaType::LongLong;
            switch (m_driver->form()) {
            case NumberForm::Double: return QVariant(stored.toDouble());
            case NumberForm::SessionText:
                return integral ? QString::number(stored.toLongLong()) : hostdb::oracleNumberText(stored.toDouble(), m_driver->host().nls());
            case NumberForm::PointText:
                return integral ? QString::number(stored.toLongLong()) : QString::number(stored.toDouble(), 'g', 15);
            }
            // Reached only for a form outside the three.
            return stored;
        }
        case db::ColumnShape::Date: {
            const auto dt = hostdb::fromStorageDate(stored.toString());
            // Text that the storage format cannot parse becomes a null date-time.
            return dt ? QVariant(*dt) : QVariant(f.metaType());
        }
        case db::ColumnShape::Blob: return QVariant(stored.toByteArray());
        default: return QVariant(stored.toString());
        }
    }

    const HostQtSqlDriverImpl *m_driver;
    hostdb::RewrittenStatement m_statement;
    QVector<QVector<QVariant>> m_rows;
    QSqlRecord m_record;
    qint64 m_rowsAffected = 0;
};

// The QSqlQuery that asked for the result owns it.
QSqlResult *HostQtSqlDriverImpl::createResult() const { return new HostQtSqlResult(this); }

// One creator per form, so the driver name picks the form; Qt takes ownership of each creator when
// it is registered.
template <NumberForm Form>
class Creator : public QSqlDriverCreatorBase
{
public:
    QSqlDriver *createObject() const override { return new HostQtSqlDriverImpl(Form); }
};

} // namespace

QString hostQtSqlDriverName(NumberForm form)
{
    // A function-local static is set up only once, even across threads, so all three names are
    // registered on the first call, whichever form it asks for.
    static const bool registered = [] {
        QSqlDatabase::registerSqlDriver(QStringLiteral("HOSTQ_DOUBLE"), new Creator<NumberForm::Double>);
        QSqlDatabase::registerSqlDriver(QStringLiteral("HOSTQ_SESSIONTEXT"), new Creator<NumberForm::SessionText>);
        QSqlDatabase::registerSqlDriver(QStringLiteral("HOSTQ_POINTTEXT"), new Creator<NumberForm::PointText>);
        return true;
    }();
    Q_UNUSED(registered);
    switch (form) {
    case NumberForm::Double: return QStringLiteral("HOSTQ_DOUBLE");
    case NumberForm::PointText: return QStringLiteral("HOSTQ_POINTTEXT");
    // SessionText falls through to the name returned after the switch.
    case NumberForm::SessionText: break;
    }
    return QStringLiteral("HOSTQ_SESSIONTEXT");
}

std::shared_ptr<db::Driver> hostQtSqlDriver(NumberForm form)
{
    // The Oracle type codes tell db::QtSqlDriver to read QSqlField::typeID() as the codes that
    // field() sets.
    return std::make_shared<db::QtSqlDriver>(hostQtSqlDriverName(form), db::QtSqlDriver::TypeCodes::Oracle);
}
