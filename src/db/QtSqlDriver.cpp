// Qt SQL session for Oracle. Parameters are bound under every spelling the statement uses, so that
// names match without regard to letter case; each statement is committed on its own by the server's
// auto-commit.
#include "QtSqlDriver.h"

#include "Error.h"
#include "SqlLexer.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

namespace {

QAtomicInt connectionSerial;

class QtSqlSession : public Session
{
public:
    explicit QtSqlSession(QString name) : m_name(std::move(name)) {}
    ~QtSqlSession() override
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }

    Result execute(const QString &sql, const ParamMap &params) override
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        prepare(q, sql);
        bindAll(q, sql, params);
        if (!q.exec()) throw Error(q.lastError().text());
        Result r;
        r.rowsAffected = q.numRowsAffected();
        if (q.isSelect()) {
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i) r.columns.push_back({rec.fieldName(i), shapeOf(rec.field(i))});
            while (q.next()) {
                QVector<QVariant> row(rec.count());
                for (int i = 0; i < rec.count(); ++i) row[i] = q.value(i);
                r.rows.push_back(std::move(row));
            }
        }
        return r;
    }

    qint64 executeBatch(const QString &sql, const QVector<ParamMap> &rows) override
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        prepare(q, sql);
        if (rows.isEmpty()) return 0;
        for (const QString &spelling : spellings(sql)) {
            QVariantList column;
            for (const ParamMap &row : rows) column << toVariant(row.value(spelling.mid(1).toUpper()));
            q.bindValue(spelling, column);
        }
        if (!q.execBatch()) throw Error(q.lastError().text());
        return rows.size();
    }

private:
    static void prepare(QSqlQuery &q, const QString &sql)
    {
        q.setForwardOnly(true);
        if (!q.prepare(sql)) throw Error(q.lastError().text());
    }

    static QStringList spellings(const QString &sql)
    {
        QStringList out;
        for (const SqlToken &t : tokenizeSql(sql))
            if (t.kind == SqlToken::Param && !out.contains(t.text)) out << t.text;
        return out;
    }

    static QVariant toVariant(const BoundValue &v)
    {
        switch (v.type) {
        case BoundValue::Integer: return QVariant(v.value.toLongLong());
        case BoundValue::Float: return QVariant(v.value.toDouble());
        case BoundValue::DateTime: return QVariant(v.value.toDateTime());
        case BoundValue::Text: return QVariant(v.value.toString());
        default: return QVariant(QMetaType(QMetaType::QString));
        }
    }

    static void bindAll(QSqlQuery &q, const QString &sql, const ParamMap &params)
    {
        for (const QString &spelling : spellings(sql)) q.bindValue(spelling, toVariant(params.value(spelling.mid(1).toUpper())));
    }

    static ColumnShape shapeOf(const QSqlField &f)
    {
        ColumnShape s;
        switch (f.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
            s.kind = ColumnShape::Number;
            s.precision = f.length() > 0 ? f.length() : 0;
            s.scale = f.precision() >= 0 && f.length() > 0 ? f.precision() : -1;
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime: s.kind = ColumnShape::Date; break;
        case QMetaType::QByteArray: s.kind = ColumnShape::Blob; break;
        default:
            s.kind = ColumnShape::Text;
            s.size = f.length() > 0 ? f.length() : 0;
        }
        return s;
    }

    QString m_name;
};

} // namespace

QtSqlDriver::QtSqlDriver(QString qtDriverName) : m_qtDriver(std::move(qtDriverName)) {}

std::unique_ptr<Session> QtSqlDriver::connect(const ConnectParams &params)
{
    const QString name = QStringLiteral("phregister-%1").arg(connectionSerial.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_qtDriver, name);
        if (!db.isValid()) {
            QSqlDatabase::removeDatabase(name);
            throw Error(QStringLiteral("The Qt SQL driver %1 is not installed").arg(m_qtDriver));
        }
        db.setDatabaseName(params.database);
        db.setUserName(params.userName);
        db.setPassword(params.password);
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db.open()) {
            const QString message = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw Error(message);
        }
    }
    return std::make_unique<QtSqlSession>(name);
}

} // namespace db
