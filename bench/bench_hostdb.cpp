// Benchmark of the embedded host database: time to generate the big database (a day of 3,000 head
// in 40 openings) and to run a grouped analytic query of the report's shape over it.
#include "db/Connection.h"
#include "db/DataSet.h"
#include "db/Query.h"
#include "hostdb/Generator.h"
#include "hostdb/SqliteDriver.h"
#include "library/SessionConnection.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUuid>

// Generation and the query are timed apart, and the exit status carries the check: 0 only when the
// query returns 6,000 rows, so a changed result fails the run as well as slowing it.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // The folder and its database file are removed when main returns; it is declared before the
    // connection, so the connection is destroyed first and the file is closed before the folder
    // goes.
    QTemporaryDir dir;
    const QString file = dir.filePath("big.db");
    hostdb::GeneratorOptions options;
    options.size = hostdb::Size::Big;
    options.day = QDate(2026, 12, 15);
    // The user, password and role password are fresh on each run, and the connection below reuses
    // them from these options, so they must be set here before both steps.
    options.credentials = {"bench", QUuid::createUuid().toString(), QUuid::createUuid().toString()};

    QElapsedTimer timer;
    timer.start();
    hostdb::generateHostDatabase(file, options);
    // elapsed() counts whole milliseconds.
    out << "generate big: " << timer.elapsed() << " ms\n";

    auto connection = library::sessionConnection(std::make_shared<hostdb::SqliteDriver>(),
                                                 {file, options.credentials.user, options.credentials.password, "1",
                                                  {options.credentials.rolePassword, {}}});
    connection->open();
    db::Query q(*connection);
    // The query is in Oracle's dialect (DECODE, NVL, the (+) outer join on DIA). Its window orders
    // by the same keys it partitions by, so every row of a partition is a peer, and the count is
    // the partition's total, not a running count.
    q.setSql(QStringList{
        "SELECT /*PRG#8431*/ DISTINCT T.*, COUNT(*) OVER(PARTITION BY DESCRICAO_CAMARA, STATUS ORDER BY DESCRICAO_CAMARA, STATUS) TOTAL_CABECAS",
        "FROM (SELECT H.ID_CAMARA, C.NUMERO_CAMARA||' - '||C.DESCRICAO DESCRICAO_CAMARA, L.SEQUENCIA LOTE, R.SEQUENCIA_ABATE SEQUENCIAL,",
        "             DECODE(I.BANDA,1,'A','B') BANDA, I.VALOR_PH,",
        "             SUBSTR(NIVRA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(R.ID_REGISTRO_ABATE, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA, 1, DECODE(I.BANDA,1,'A','B'), 'AB')), 0, 100) STATUS,",
        "             SUBSTR(NIVRA_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'PH', 0, 0, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA, 1, DECODE(I.BANDA,1,'A','B'), 'AB')), 0, 40) ANOMALIAS,",
        "             NVL(D.NUMERO_DIA, R.NUMERO_BRINCO) NUMERO_DIA",
        "        FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H, NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I, NIVRA_PEC.REGISTRO_ABATE R,",
        "             NIVRA_PEC.LOTE_ABATE L, NIVRA_PEC.DIA D, NIVRA_MAT.CAMARA C, NIVRA_PEC.PARAMETROS P",
        "       WHERE I.ID_HISTORICO_ABERTURA_CAMARA = H.ID_HISTORICO_ABERTURA_CAMARA AND R.ID_REGISTRO_ABATE = I.ID_REGISTRO_ABATE",
        "         AND L.ID_LOTE_ABATE = R.ID_LOTE_ABATE AND R.ID_DIA = D.ID_DIA (+) AND C.ID_CAMARA = H.ID_CAMARA",
        "         AND P.CODIGO_EMPRESA = R.CODIGO_EMPRESA AND H.DATA_ABATE = :DATA_ABATE AND C.ATIVO = 1 AND C.TIPO_CAMARA = 'C') T",
        "ORDER BY T.LOTE, T.SEQUENCIAL, T.BANDA"});
    // H.DATA_ABATE is compared with =, so the day is bound as a date-time at midnight.
    q.bindDateTime("DATA_ABATE", QDateTime(options.day, QTime(0, 0)));
    // Counters are reset after open(), so the printed round trips are the query's alone, without
    // the login's.
    connection->resetCounters();
    timer.restart();
    auto rows = q.open();
    const qint64 ms = timer.elapsed();
    out << "grouped analytic query: " << ms << " ms for " << rows->recordCount() << " rows in "
        << connection->counters().roundTrips() << " round trip(s)\n";
    // 6,000 is the 3,000 head of the big day, each counted as two halves, A and B.
    return rows->recordCount() == 6000 ? 0 : 1;
}
