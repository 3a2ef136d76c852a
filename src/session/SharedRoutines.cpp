// Shared database routines on Global_Library's connection.
#include "SharedRoutines.h"

#include "LogoDecoding.h"
#include "TGlobal_Library.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"

namespace session {

// Reads SYSDATE through the alias "Data" and converts the returned row's value to a QDateTime;
// nothing is caught, so a failed query, or mainConnection throwing when no library instance
// exists, reaches the caller.
QDateTime DataHoraServidor()
{
    db::Query q(mainConnection());
    q.setSql(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    return q.open()->value(QStringLiteral("Data")).toDateTime();
}

QImage LogotipoEmpresa()
{
    try {
        db::Query q(mainConnection());
        // The leading blank of the WHERE piece keeps it from running into the table name when the
        // pieces are joined directly; the company is whichever one SET_EMPRESA last made current
        // in this session.
        q.setSql(QStringList{QStringLiteral("SELECT LOGOTIPO FROM NIVRA_FIS.EMPRESA"),
                             QStringLiteral(" WHERE CODIGO_EMPRESA = NIVRA.PKG_NIVRA.GET_EMPRESA")});
        auto ds = q.open();
        // No row, or a NULL LOGOTIPO, returns the null image without decoding; a value that
        // decodeLogo rejects also ends as a null image.
        if (ds->isEmpty() || ds->value(0).isNull()) return {};
        return decodeLogo(ds->value(0).toByteArray());
    } catch (const std::exception &) {
        return {};
    }
}

void ApagaClausulaIn(int chave)
{
    db::Query q(mainConnection());
    q.setSql(QStringLiteral("DELETE NIVRA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.bindInteger(QStringLiteral("Chave"), chave);
    q.execute();
}

namespace {

// The staging column of a value's kind ("NUMERO ) ", "DATA )" or "CARACTER ) ", as the insert
// writes it) and the value bound with its type; any other kind is refused.
QString stagingColumn(const QVariant &dados, db::BoundValue *value)
{
    // A null variant goes to the default case and is refused even when it holds a known type, so a
    // null never reaches the table.
    switch (dados.isNull() ? QMetaType::UnknownType : dados.typeId()) {
    // Only these three integer types are taken; LongLong, UInt, UShort and the rest fall to the
    // default case and throw.
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
        *value = db::BoundValue::integer(dados.toLongLong());
        return QStringLiteral("NUMERO ) ");
    case QMetaType::Float:
    case QMetaType::Double:
        *value = db::BoundValue::floating(dados.toDouble());
        return QStringLiteral("NUMERO ) ");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        *value = db::BoundValue::dateTime(dados.typeId() == QMetaType::QDate ? dados.toDate().startOfDay() : dados.toDateTime());
        return QStringLiteral("DATA )");
    case QMetaType::QString:
        *value = db::BoundValue::text(dados.toString());
        return QStringLiteral("CARACTER ) ");
    case QMetaType::QByteArray: // an 8-bit string, in the system's code page
        *value = db::BoundValue::text(QString::fromLocal8Bit(dados.toByteArray()));
        return QStringLiteral("CARACTER ) ");
    default: throw db::Error(QStringLiteral("Tipo de dado inválido!"));
    }
}

QStringList insertStatement(const QString &column)
{
    // The column piece closes the column list itself, so the three pieces give, for example,
    // "INSERT INTO NIVRA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )".
    return {QStringLiteral("INSERT INTO NIVRA.CLAUSULA_IN ( CHAVE , "), column, QStringLiteral("VALUES ( :CHAVE , :DADOS )")};
}

} // namespace

void InsereClausulaIn(int chave, const QVariant &dados)
{
    // stagingColumn fills value and throws on a refused kind before any query object exists, so a
    // bad value sends nothing.
    db::BoundValue value;
    const QString column = stagingColumn(dados, &value);
    db::Query q(mainConnection());
    q.setSql(insertStatement(column));
    q.bindInteger(QStringLiteral("CHAVE"), chave);
    q.bind(QStringLiteral("DADOS"), value);
    q.execute();
}

void InsereClausulaIn(int chave, const QVariantList &valores)
{
    // Every value is checked before anything is sent; then one batch per column.
    QMap<QString, QVector<QVector<db::BoundValue>>> byColumn;
    for (const QVariant &dados : valores) {
        db::BoundValue value;
        const QString column = stagingColumn(dados, &value);
        // Each batch row is (chave, value), in the order :CHAVE and :DADOS appear in the
        // statement; an empty list leaves the map empty and runs no statement.
        byColumn[column].push_back({db::BoundValue::integer(chave), value});
    }
    // The map is ordered by its keys, so batches run CARACTER, then DATA, then NUMERO, not in list
    // order; a failing batch leaves the earlier ones inserted, since nothing here undoes them.
    for (auto it = byColumn.cbegin(); it != byColumn.cend(); ++it) {
        db::Query q(mainConnection());
        q.setSql(insertStatement(it.key()));
        q.executeBatch(it.value());
    }
}

void replaceClausulaIn(int chave, const QVariantList &valores)
{
    // The delete runs first, so when the insert throws (a refused value, a failed batch) the key's
    // old rows are already gone.
    ApagaClausulaIn(chave);
    InsereClausulaIn(chave, valores);
}

} // namespace session
