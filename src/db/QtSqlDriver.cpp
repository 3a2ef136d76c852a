// Qt SQL session for Oracle. Parameters are bound under every spelling the statement uses, so that
// names match without regard to letter case; each statement is committed on its own by the server's
// auto-commit. Every value of a number column reaches the data layer as a number, whatever form the
// Qt driver hands it in.
#include "QtSqlDriver.h"

#include "Error.h"
#include "SqlLexer.h"

#include <QAtomicInt>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db {

namespace {

QAtomicInt connectionSerial;

bool isNumberCode(QtSqlDriver::TypeCodes codes, int code)
{
    if (codes == QtSqlDriver::TypeCodes::Oracle) {
        // SQLT_NUM, SQLT_INT, SQLT_FLT, SQLT_VNU, SQLT_UIN, SQLT_BFLOAT, SQLT_BDOUBLE, SQLT_IBFLOAT, SQLT_IBDOUBLE
        static const QList<int> oracle{2, 3, 4, 6, 68, 21, 22, 100, 101};
        return oracle.contains(code);
    }
    // SQL_NUMERIC, SQL_DECIMAL, SQL_INTEGER, SQL_SMALLINT, SQL_FLOAT, SQL_REAL, SQL_DOUBLE, SQL_BIGINT, SQL_TINYINT
    static const QList<int> odbc{2, 3, 4, 5, 6, 7, 8, -5, -6};
    return odbc.contains(code);
}

ColumnShape shapeOf(const QSqlField &f, QtSqlDriver::TypeCodes codes)
{
    ColumnShape s;
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: s.kind = ColumnShape::Number; break;
    case QMetaType::QDate:
    case QMetaType::QDateTime: s.kind = ColumnShape::Date; break;
    case QMetaType::QByteArray: s.kind = ColumnShape::Blob; break;
    default: s.kind = isNumberCode(codes, f.typeID()) ? ColumnShape::Number : ColumnShape::Text;
    }
    if (s.kind == ColumnShape::Number) {
        // Length is the declared precision and precision the scale; Oracle describes a NUMBER
        // declared without them as precision 0 (reported as 38) and scale -127.
        s.precision = f.length() > 0 ? f.length() : 0;
        s.scale = f.length() > 0 && f.precision() >= 0 ? f.precision() : -1;
    } else if (s.kind == ColumnShape::Text) {
        s.size = f.length() > 0 ? f.length() : 0;
    }
    return s;
}

// A number handed over as text: Oracle's own conversion, with the session's decimal character
// (NLS_NUMERIC_CHARACTERS, a comma once the session set-up ran) or a point; no group separators.
QVariant numberFromText(const QString &text, const ColumnShape &shape, const QString &column)
{
    static const QRegularExpression form(QStringLiteral("^\\s*([+-]?)(\\d*)(?:[.,](\\d*))?(?:[Ee]([+-]?\\d+))?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        throw Error(QStringLiteral("O valor \"%1\" da coluna numérica %2 não é um número.").arg(text, column));
    const bool integral = m.captured(3).isEmpty() && m.captured(4).isEmpty();
    if (integral && shape.scale == 0 && shape.precision >= 1 && shape.precision <= 18)
        return QVariant(QLocale::c().toLongLong(m.captured(1) + m.captured(2)));
    QString plain = m.captured(1) + (m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2));
    if (!m.captured(3).isEmpty()) plain += u'.' + m.captured(3);
    if (!m.captured(4).isEmpty()) plain += u'e' + m.captured(4);
    return QVariant(QLocale::c().toDouble(plain));
}

QVariant normalised(const QVariant &value, const ColumnShape &shape, const QString &column)
{
    if (shape.kind != ColumnShape::Number || value.isNull()) return value;
    switch (value.typeId()) {
    case QMetaType::QString: return numberFromText(value.toString(), shape, column);
    case QMetaType::QByteArray: return numberFromText(QString::fromLatin1(value.toByteArray()), shape, column);
    default: return value;
    }
}

class QtSqlSession : public Session
{
public:
    QtSqlSession(QString name, QtSqlDriver::TypeCodes codes) : m_name(std::move(name)), m_codes(codes) {}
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
            for (int i = 0; i < rec.count(); ++i) r.columns.push_back({rec.fieldName(i), shapeOf(rec.field(i), m_codes)});
            while (q.next()) {
                QVector<QVariant> row(rec.count());
                for (int i = 0; i < rec.count(); ++i) row[i] = normalised(q.value(i), r.columns[i].shape, r.columns[i].name);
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
        const int affected = q.numRowsAffected();
        return affected >= 0 ? affected : rows.size();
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

    QString m_name;
    QtSqlDriver::TypeCodes m_codes;
};

} // namespace

QtSqlDriver::QtSqlDriver(QString qtDriverName, TypeCodes codes) : m_qtDriver(std::move(qtDriverName)), m_codes(codes) {}

std::unique_ptr<Session> QtSqlDriver::connect(const ConnectParams &params)
{
    const QString name = QStringLiteral("phregister-%1").arg(connectionSerial.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_qtDriver, name);
        if (!db.isValid()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw Error(QStringLiteral("O driver %1 do Qt SQL não está instalado nesta máquina.").arg(m_qtDriver));
        }
        db.setDatabaseName(params.database);
        db.setUserName(params.userName);
        db.setPassword(params.password);
        // Numbers in full: the Oracle client hands every NUMBER over as its exact decimal text, which
        // the session turns into a 64-bit integer or a double by the column's declared scale, the same
        // rule the embedded driver follows. A double from the client (the low-precision policies)
        // would round ids of more than 15 digits and would decide the type by the client's binary
        // conversion instead of the column. The text carries the session's decimal character (a comma
        // after SET_NLS_PARAMETERS), so both characters are read; Oracle's conversion writes no group
        // separators.
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db.open()) {
            const QString message = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw Error(message);
        }
    }
    return std::make_unique<QtSqlSession>(name, m_codes);
}

} // namespace db
