// Shared database routines on Global_Library's connection.
#include "SharedRoutines.h"

#include "LogoDecoding.h"
#include "TGlobal_Library.h"
#include "db/DataSet.h"
#include "db/Error.h"
#include "db/Query.h"

namespace session {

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
        q.setSql(QStringList{QStringLiteral("SELECT LOGOTIPO FROM NIVRA_FIS.EMPRESA"),
                             QStringLiteral(" WHERE CODIGO_EMPRESA = NIVRA.PKG_NIVRA.GET_EMPRESA")});
        auto ds = q.open();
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

void InsereClausulaIn(int chave, const QVariant &dados)
{
    QString column;
    db::BoundValue value;
    switch (dados.isNull() ? QMetaType::UnknownType : dados.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
        column = QStringLiteral("NUMERO ) ");
        value = db::BoundValue::integer(dados.toLongLong());
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        column = QStringLiteral("NUMERO ) ");
        value = db::BoundValue::floating(dados.toDouble());
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        column = QStringLiteral("DATA )");
        value = db::BoundValue::dateTime(dados.typeId() == QMetaType::QDate ? dados.toDate().startOfDay() : dados.toDateTime());
        break;
    case QMetaType::QString:
        column = QStringLiteral("CARACTER ) ");
        value = db::BoundValue::text(dados.toString());
        break;
    case QMetaType::QByteArray: // an 8-bit string, in the system's code page
        column = QStringLiteral("CARACTER ) ");
        value = db::BoundValue::text(QString::fromLocal8Bit(dados.toByteArray()));
        break;
    default: throw db::Error(QStringLiteral("Tipo de dado inválido!"));
    }
    db::Query q(mainConnection());
    q.setSql(QStringList{QStringLiteral("INSERT INTO NIVRA.CLAUSULA_IN ( CHAVE , "), column,
                         QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    q.bindInteger(QStringLiteral("CHAVE"), chave);
    q.bind(QStringLiteral("DADOS"), value);
    q.execute();
}

} // namespace session
