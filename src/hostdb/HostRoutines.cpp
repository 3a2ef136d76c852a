// Bodies of the host's routines, over the host tables of the session's database file.
#include "HostRoutines.h"

#include "HostSession.h"
#include "RememberedAnswers.h"
#include "Rewriter.h"
#include "SqliteValues.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <variant>

namespace hostdb {

namespace {

struct Routine
{
    const char *name;
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
};

// What each routine is registered with: its session, its name and the answers its session's routines
// remember.
struct RoutineData
{
    HostSession *session;
    const char *name;
    std::shared_ptr<RememberedAnswers> answers;
};

RoutineData *dataOf(sqlite3_context *ctx) { return static_cast<RoutineData *>(sqlite3_user_data(ctx)); }
HostSession *sessionOf(sqlite3_context *ctx) { return dataOf(ctx)->session; }

// Every routine needs the application role, like every other host object.
bool roleChecked(sqlite3_context *ctx, const char *name)
{
    if (sessionOf(ctx)->roleEnabled()) return true;
    resultError(ctx, QStringLiteral("ORA-06550: PLS-00201: identifier '%1' must be declared").arg(QLatin1String(name)));
    return false;
}

// A value bound to an internal statement: an argument of the routine, or a text of its own.
using Bind = std::variant<sqlite3_value *, QString>;

// Runs a cached internal statement with bound values and hands over each row.
void eachRow(sqlite3_context *ctx, const char *sql, std::initializer_list<Bind> binds,
             const std::function<void(sqlite3_stmt *)> &row)
{
    sqlite3_stmt *stmt = sessionOf(ctx)->internalStatement(sql);
    if (!stmt) return;
    int i = 1;
    for (const Bind &b : binds) {
        if (const auto *v = std::get_if<sqlite3_value *>(&b)) {
            sqlite3_bind_value(stmt, i++, *v);
        } else {
            const QByteArray text = std::get<QString>(b).toUtf8();
            sqlite3_bind_text(stmt, i++, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) row(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

QString columnText(sqlite3_stmt *stmt, int i)
{
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
    return QString::fromUtf8(text ? text : "");
}

// The first column of every row of an internal statement.
QStringList column(sqlite3_context *ctx, const char *sql, std::initializer_list<Bind> binds)
{
    QStringList out;
    eachRow(ctx, sql, binds, [&](sqlite3_stmt *stmt) { out << columnText(stmt, 0); });
    return out;
}

// A routine's text result: the one it gave for the same arguments while the data stay as they were,
// or a new one.
void resultRemembered(sqlite3_context *ctx, int argc, sqlite3_value **argv, const std::function<QString()> &answer)
{
    RoutineData *data = dataOf(ctx);
    RememberedAnswers &answers = *data->answers;
    if (!answers.usable(sqlite3_context_db_handle(ctx))) {
        resultText(ctx, answer());
        return;
    }
    const QByteArray *known = answers.find(data->name, argc, argv);
    const QByteArray text = known ? *known : answer().toUtf8();
    if (!known) answers.remember(text);
    // Oracle has no empty text: an empty answer is null.
    if (text.isEmpty()) sqlite3_result_null(ctx);
    else sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// 'A', 'B' or 'AB' (both sides): the bands a side argument names.
QString bandFilter(sqlite3_value *v)
{
    const QString band = rawText(v).trimmed().toUpper();
    return band == QLatin1String("A") || band == QLatin1String("B") ? band : QStringLiteral("AB");
}


void setNlsParameters(sqlite3_context *ctx, int, sqlite3_value **)
{
    if (!roleChecked(ctx, "NIVRA.SET_NLS_PARAMETERS")) return;
    NlsSettings &nls = sessionOf(ctx)->nls();
    nls.dateFormat = QStringLiteral("DD/MM/YYYY");
    nls.decimal = u',';
    nls.group = u'.';
    sqlite3_result_null(ctx);
}

void setEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (!roleChecked(ctx, "NIVRA.PKG_NIVRA.SET_EMPRESA")) return;
    if (isNullValue(argv[0])) sessionOf(ctx)->setCompany(QVariant());
    else if (isNumberValue(argv[0])) sessionOf(ctx)->setCompany(sqlite3_value_double(argv[0]));
    else {
        bool ok = false;
        const double v = rawText(argv[0]).trimmed().toDouble(&ok);
        if (!ok) { resultError(ctx, QStringLiteral("ORA-06502: PL/SQL: numeric or value error")); return; }
        sessionOf(ctx)->setCompany(v);
    }
    sqlite3_result_null(ctx);
}

void getEmpresa(sqlite3_context *ctx, int, sqlite3_value **)
{
    if (!roleChecked(ctx, "NIVRA.PKG_NIVRA.GET_EMPRESA")) return;
    const QVariant c = sessionOf(ctx)->company();
    if (c.isNull()) { sqlite3_result_null(ctx); return; }
    const double d = c.toDouble();
    if (d == std::floor(d) && std::fabs(d) < 1e15) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else sqlite3_result_double(ctx, d);
}

void permissaoEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (!roleChecked(ctx, "NIVRA.PERMISSAO_EMPRESA")) return;
    HostSession *s = sessionOf(ctx);
    sqlite3_stmt *stmt = s->internalStatement(
        "SELECT 1 FROM \"NIVRA.USUARIO_EMPRESA\" WHERE UPPER(USUARIO) = ? AND CODIGO_EMPRESA = ?");
    int allowed = 0;
    if (stmt) {
        const QByteArray user = s->user().toUpper().toUtf8();
        sqlite3_bind_text(stmt, 1, user.constData(), int(user.size()), SQLITE_TRANSIENT);
        sqlite3_bind_value(stmt, 2, argv[0]);
        allowed = sqlite3_step(stmt) == SQLITE_ROW ? 1 : 0;
        sqlite3_reset(stmt);
    }
    sqlite3_result_int(ctx, allowed);
}

// Days between two date-times (second minus first).
void diferencaDataHora(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (!roleChecked(ctx, "NIVRA.DIFERENCA_DATA_HORA")) return;
    const auto a = secondsOf(argv[0]), b = secondsOf(argv[1]);
    if (!a || !b) { sqlite3_result_null(ctx); return; }
    sqlite3_result_double(ctx, double(*b - *a) / 86400.0);
}

// A day count as hours and minutes: 1.1041666 days (26 h 30 min) gives 26.30.
void horas(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (!roleChecked(ctx, "NIVRA.HORAS")) return;
    if (isNullValue(argv[0])) { sqlite3_result_null(ctx); return; }
    const double days = sqlite3_value_double(argv[0]);
    const qint64 minutes = std::llround(std::fabs(days) * 24.0 * 60.0);
    const double value = double(minutes / 60) + double(minutes % 60) / 100.0;
    sqlite3_result_double(ctx, days < 0 ? -value : value);
}

// A band as the routines compare it: without the blanks around it, in capitals.
QString bandOf(sqlite3_stmt *stmt, int i)
{
    QString band = columnText(stmt, i);
    qsizetype from = 0, to = band.size();
    while (from < to && band[from] == u' ') ++from;
    while (to > from && band[to - 1] == u' ') --to;
    return band.mid(from, to - from).toUpper();
}

// Destinations a slaughter record is approved for on a side ('A', 'B'; 'AB': approved on both), in
// order of priority (none first), then of code. The approvals are few: they are read whole, then
// grouped and sorted here rather than in temporary tables and function calls of the statement.
QString approvedDestinations(sqlite3_context *ctx, sqlite3_value *record, const QString &side)
{
    struct Destination
    {
        bool hasPriority = false;
        double priority = 0;
        QByteArray sigla;
        QSet<QString> bands;
    };
    QHash<qint64, Destination> destinations;
    eachRow(ctx,
            "SELECT D.ID_DESTINO_ABATE, D.PRIORIDADE, D.SIGLA, R.BANDA "
            "FROM \"NIVRA_PEC.REGISTRO_ABATE_DESTINO\" R "
            "JOIN \"NIVRA_PEC.DESTINO_ABATE\" D ON D.ID_DESTINO_ABATE = R.ID_DESTINO_ABATE "
            "WHERE R.ID_REGISTRO_ABATE = ?1 AND R.HABILITADO = 1",
            {record}, [&](sqlite3_stmt *stmt) {
                const bool hasBand = sqlite3_column_type(stmt, 3) != SQLITE_NULL;
                const QString band = bandOf(stmt, 3);
                if (side != QLatin1String("AB") && band != side) return;
                Destination &d = destinations[sqlite3_column_int64(stmt, 0)];
                d.hasPriority = sqlite3_column_type(stmt, 1) != SQLITE_NULL;
                d.priority = sqlite3_column_double(stmt, 1);
                const char *sigla = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2));
                d.sigla = QByteArray(sigla, sqlite3_column_bytes(stmt, 2));
                if (hasBand) d.bands.insert(band);
            });
    QList<Destination> approved;
    for (const Destination &d : std::as_const(destinations))
        if (d.bands.size() == side.size()) approved << d;
    std::sort(approved.begin(), approved.end(), [](const Destination &a, const Destination &b) {
        if (a.hasPriority != b.hasPriority) return !a.hasPriority;
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.sigla < b.sigla;
    });
    QStringList siglas;
    for (const Destination &d : std::as_const(approved)) siglas << QString::fromUtf8(d.sigla);
    return siglas.join(QStringLiteral(", "));
}

void concatenaDestino(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (!roleChecked(ctx, "NIVRA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO")) return;
    if (isNullValue(argv[0])) { sqlite3_result_null(ctx); return; }
    resultRemembered(ctx, argc, argv, [&] { return approvedDestinations(ctx, argv[0], bandFilter(argv[1])); });
}

// Anomaly codes recorded for a slaughter record at a control point, for a side or both ('AB'),
// in code order, separated by a comma and a blank.
void concatenaAnomalias(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (!roleChecked(ctx, "NIVRA_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL")) return;
    if (isNullValue(argv[0])) { sqlite3_result_null(ctx); return; }
    resultRemembered(ctx, argc, argv, [&] {
        return column(ctx,
                      "SELECT DISTINCT CODIGO_ANOMALIA FROM \"NIVRA_PEC.HISTORICO_ANOMALIA\" "
                      "WHERE ID_REGISTRO_ABATE = ?1 AND UPPER(PONTO_CONTROLE) = UPPER(?2) "
                      "AND (?3 = 'AB' OR UPPER(TRIM(BANDA)) = ?3) ORDER BY CODIGO_ANOMALIA",
                      {argv[0], argv[1], bandFilter(argv[4])})
            .join(QStringLiteral(", "));
    });
}

// A name reached from a lot through its cattle purchase order (the owner or the farm).
void lotName(sqlite3_context *ctx, sqlite3_value **argv, const char *routine, const char *sql)
{
    if (!roleChecked(ctx, routine)) return;
    resultRemembered(ctx, 1, argv, [&] { return column(ctx, sql, {argv[0]}).value(0); });
}

void nomePecuaristaLote(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    lotName(ctx, argv, "NIVRA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE",
            "SELECT E.NOME FROM \"NIVRA_PEC.LOTE_ABATE\" L "
            "JOIN \"NIVRA_PEC.ORDEM_COMPRA_GADO\" O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
            "JOIN \"NIVRA_VEN.ENTIDADE\" E ON E.ID_ENTIDADE = O.ID_ENTIDADE_PECUARISTA WHERE L.ID_LOTE_ABATE = ?");
}

void propriedadeRuralLote(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    lotName(ctx, argv, "NIVRA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE",
            "SELECT P.NOME FROM \"NIVRA_PEC.LOTE_ABATE\" L "
            "JOIN \"NIVRA_PEC.ORDEM_COMPRA_GADO\" O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
            "JOIN \"NIVRA_PEC.PROPRIEDADE_RURAL\" P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL WHERE L.ID_LOTE_ABATE = ?");
}

const Routine kRoutines[] = {
    {"NIVRA.SET_NLS_PARAMETERS", 0, setNlsParameters},
    {"NIVRA.PKG_NIVRA.SET_EMPRESA", 1, setEmpresa},
    {"NIVRA.PKG_NIVRA.GET_EMPRESA", 0, getEmpresa},
    {"NIVRA.PERMISSAO_EMPRESA", 1, permissaoEmpresa},
    {"NIVRA.HORAS", 1, horas},
    {"NIVRA.DIFERENCA_DATA_HORA", 2, diferencaDataHora},
    {"NIVRA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO", 2, concatenaDestino},
    {"NIVRA_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL", 5, concatenaAnomalias},
    {"NIVRA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA_LOTE", 1, nomePecuaristaLote},
    {"NIVRA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE", 1, propriedadeRuralLote},
};

} // namespace

QSet<QString> routineNames()
{
    QSet<QString> names;
    for (const Routine &r : kRoutines) names.insert(QString::fromLatin1(r.name));
    return names;
}

void registerHostRoutines(sqlite3 *db, HostSession *session)
{
    const auto answers = std::make_shared<RememberedAnswers>();
    for (const Routine &r : kRoutines) {
        const QByteArray fn = Rewriter::functionName(QString::fromLatin1(r.name)).toLatin1();
        sqlite3_create_function_v2(db, fn.constData(), r.args, SQLITE_UTF8, new RoutineData{session, r.name, answers}, r.fn,
                                   nullptr, nullptr, [](void *data) { delete static_cast<RoutineData *>(data); });
    }
}

} // namespace hostdb
