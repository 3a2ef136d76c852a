// The Oracle-dialect rewriter, judged by what the statements return on a real host database file:
// outer joins, set operators, nested queries, Oracle functions, names, literals and the refusals.
#include "HostFixture.h"
#include "db/Error.h"
#include "db/DataSet.h"
#include "db/Query.h"
#include "hostdb/HostRoutines.h"
#include "hostdb/Rewriter.h"
#include "hostdb/Schema.h"

#include <QtTest>

// Each test sends Oracle-dialect SQL through one connection to the fixture's host file, so every
// check reads what the rewritten statement actually returned there.
class TestRewriter : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    // Declared after host, so it is destroyed first, while the host file still exists; every test
    // shares it, and the tests that change its state (staged key 8, key 21, the company) put that
    // state back.
    std::unique_ptr<db::Connection> conn;

private slots:
    void initTestCase()
    {
        host = std::make_unique<HostFixture>();
        conn = host->connection();
    }

    // Each row pairs a statement with its expected result as text: rows joined by ';', columns by
    // '|', and a null shown as nothing.
    void statements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rows");
        const QString empresaParam = "FROM NIVRA_FIS.EMPRESA E, NIVRA_PEC.PARAMETROS P WHERE ";
        // Company 3 has no row in P, so the (+) join keeps it with a null. Companies 1 and 2 carry
        // their P values 1 and 0.
        QTest::newRow("(+) keeps unmatched rows")
            << "SELECT E.CODIGO_EMPRESA, P.DATA_EMISSAO_RELATORIO " + empresaParam
                   + "P.CODIGO_EMPRESA (+) = E.CODIGO_EMPRESA ORDER BY E.CODIGO_EMPRESA"
            << "1|1;2|0;3|";
        // The marked constant condition belongs to the join. Company 2's P row holds 0, so it
        // joins no row, and the company stays with a null instead of being dropped.
        QTest::newRow("(+) on the right and a marked constant condition")
            << "SELECT E.CODIGO_EMPRESA, P.DATA_EMISSAO_RELATORIO " + empresaParam
                   + "E.CODIGO_EMPRESA = P.CODIGO_EMPRESA (+) AND P.DATA_EMISSAO_RELATORIO (+) = 1 ORDER BY 1"
            << "1|1;2|;3|";
        // Without (+), the condition on P filters after the join. It drops every row whose P value
        // is null or not 1, which leaves company 1 only.
        QTest::newRow("unmarked condition on the outer table filters")
            << "SELECT E.CODIGO_EMPRESA " + empresaParam
                   + "P.CODIGO_EMPRESA (+) = E.CODIGO_EMPRESA AND P.DATA_EMISSAO_RELATORIO = 1"
            << "1";
        // Each branch keeps all three companies, the inner one through its own (+) conditions, so
        // the union counts 3 + 3 = 6.
        QTest::newRow("(+) in each UNION ALL branch and in a nested query")
            << "SELECT COUNT(*) FROM (SELECT E.CODIGO_EMPRESA " + empresaParam
                   + "P.CODIGO_EMPRESA (+) = E.CODIGO_EMPRESA UNION ALL SELECT X.C FROM (SELECT E.CODIGO_EMPRESA C "
                   + empresaParam + "P.CODIGO_EMPRESA (+) = E.CODIGO_EMPRESA AND P.UTILIZA_DESCLASSIFICACAO_BANDA (+) = 1) X)"
            << "6";
        // Quoted text and both comment forms pass through untouched. The doubled quote reads as
        // one quote, and the trailing line comment adds no column.
        QTest::newRow("strings and comments keep keywords and (+)")
            << "SELECT 'a (+) WHERE OR ''x''' T /* (+) WHERE */ FROM DUAL -- (+)" << "a (+) WHERE OR 'x'";
        // The AND inside BETWEEN must not split conjuncts. Companies 2 and 3 pass, and only 2 has
        // a P row.
        QTest::newRow("BETWEEN beside a (+) conjunct")
            << "SELECT E.CODIGO_EMPRESA, P.CODIGO_EMPRESA " + empresaParam
                   + "E.CODIGO_EMPRESA BETWEEN 2 AND 3 AND P.CODIGO_EMPRESA (+) = E.CODIGO_EMPRESA ORDER BY 1"
            << "2|2;3|";
        // DECODE treats two nulls as a match, unlike '='.
        QTest::newRow("DECODE matches null with null") << "SELECT DECODE(NULL, NULL, 'n', 'x') FROM DUAL" << "n";
        // 2 matches its second pair, giving 'b'. 3 matches nothing and takes the default 'c'. With
        // no default the result is null, the empty third column.
        QTest::newRow("DECODE pairs and default")
            << "SELECT DECODE(2, 1, 'a', 2, 'b', 'c'), DECODE(3, 1, 'a', 'c'), DECODE(3, 1, 'a') FROM DUAL" << "b|c|";
        // The number 1 and the text '1' match, so the values are converted before comparing.
        QTest::newRow("DECODE number against text") << "SELECT DECODE(1, '1', 'yes', 'no') FROM DUAL" << "yes";
        // NVL2 gives its third argument when the first is null.
        QTest::newRow("NVL and NVL2") << "SELECT NVL(NULL, 5), NVL(4, 5), NVL2(NULL, 1, 2) FROM DUAL" << "5|4|2";
        // Start 0 reads as 1. A negative start counts from the end ('ef'). A length of 0 gives
        // null, the empty last column.
        QTest::newRow("SUBSTR from 0 counts as 1")
            << "SELECT SUBSTR('abcdef', 0, 3), SUBSTR('abcdef', 1, 3), SUBSTR('abcdef', -2), SUBSTR('abc', 2, 0) FROM DUAL"
            << "abc|abc|ef|";
        // A null operand counts as empty text, but null || null stays null (the empty middle
        // column). Numbers become text with the session's decimal comma, so 1.5 shows as 1,5.
        QTest::newRow("|| with null operands")
            << "SELECT 'a' || NULL || 'b', NULL || NULL, 'x' || 1.5 || '-' || 7 FROM DUAL" << "ab||x1,5-7";
        // An empty literal is null, so NVL takes its second argument.
        QTest::newRow("'' is null") << "SELECT NVL('', 'null') FROM DUAL" << "null";
        // 3/2 gives 1.5, not an integer quotient, and 7/2/7 = 3.5/7 = 0.5. The result text shows
        // these numbers with '.', unlike the '||' conversion above.
        QTest::newRow("division is exact") << "SELECT 3/2, 7/2/7 FROM DUAL" << "1.5|0.5";
        // The count runs over the three rows before DISTINCT merges them. K = 1 appears twice, so
        // both its rows carry N = 2 and collapse into one.
        QTest::newRow("analytic count before DISTINCT")
            << "SELECT DISTINCT X.K, COUNT(*) OVER (PARTITION BY X.K ORDER BY X.K) N FROM (SELECT 1 K FROM DUAL UNION ALL "
               "SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL) X ORDER BY X.K"
            << "1|2;2|1";
        // An empty OVER () spans all rows, so each of the two rows carries 2 + 3 = 5.
        QTest::newRow("SUM OVER ()") << "SELECT SUM(Q) OVER() FROM (SELECT 2 Q FROM DUAL UNION ALL SELECT 3 FROM DUAL) T" << "5;5";
        // G and D take the session's '.' and ','. FM drops the padding. The plain '00' keeps a
        // leading blank for the sign (" 07"), and TO_CHAR(0.5) prints no zero before the comma.
        QTest::newRow("TO_CHAR with the session's NLS")
            << "SELECT TO_CHAR(1234.5, 'FM999G999G999D90'), TO_CHAR(26.3, 'FM999900D00'), TO_CHAR(7, '00'), TO_CHAR(0.5) FROM DUAL"
            << "1.234,50|26,30| 07|,5";
        // Set operators apply left to right, so {1, 2} minus {2} leaves 1.
        QTest::newRow("MINUS") << "SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL MINUS SELECT 2 FROM DUAL" << "1";
        // A text literal compared with a date column is read in the session's day/month/year
        // format; two rows fall on that day.
        QTest::newRow("date literal read with the session's format")
            << "SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H WHERE H.DATA_ABATE = '14/12/2026'" << "2";
        // The same conversion applies with the literal on the left of '='.
        QTest::newRow("date literal on the left") << "SELECT COUNT(*) FROM NIVRA_PEC.LOTE_ABATE L WHERE '14/12/2026' = L.DATA" << "2";
        // A dotted routine name with no parentheses is still called. It returns the current
        // company, 1, so company 1 maps to 1 and the others to 2, ordered "1;2;2".
        QTest::newRow("dotted routine without parentheses")
            << "SELECT DECODE(E.CODIGO_EMPRESA, NIVRA.PKG_NIVRA.Get_Empresa, 1, 2) FROM NIVRA_FIS.EMPRESA E ORDER BY 1" << "1;2;2";
        // The alias C inside the NOT IN subquery hides the outer C, while the EXISTS subquery
        // refers to the outer chamber.
        QTest::newRow("nested subqueries, EXISTS and NOT IN")
            << "SELECT COUNT(*) FROM NIVRA_MAT.CAMARA C WHERE C.CODIGO_CAMARA NOT IN (SELECT NUMERO FROM NIVRA.CLAUSULA_IN C "
               "WHERE C.CHAVE = 1) AND EXISTS (SELECT 1 FROM NIVRA_MAT.ENDERECO_ALMOXARIFADO E, NIVRA_MAT.ALMOXARIFADO A "
               "WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO AND A.CODIGO_EMPRESA = 1 AND E.ID_CAMARA = C.ID_CAMARA)"
            << "4";
        // SYSDATE - SYSDATE is 0 within one statement, so SIGN gives 0 and DECODE gives 'now'.
        QTest::newRow("USER and SYSDATE") << "SELECT TRIM(USER), DECODE(SIGN(SYSDATE - SYSDATE), 0, 'now') FROM DUAL"
                                          << "QUALIDADE|now";
        // A fixed evening time, 17:45:12, shared by the TRUNC and date-arithmetic rows below.
        const QString evening = "TO_DATE('15/12/2026 17:45:12', 'DD/MM/YYYY HH24:MI:SS')";
        // The default unit is the day, and 'dd' shows units are read without regard to case. 'MM'
        // and 'YYYY' go to the first of the month and year. 'HH24' cuts 17:45:12 to 17:00:00, 'D'
        // goes back to the 13th, and TRUNC(NULL) is null.
        QTest::newRow("TRUNC of dates")
            << QString("SELECT TO_CHAR(TRUNC(%1), 'DD/MM/YYYY HH24:MI:SS'), TO_CHAR(TRUNC(%1, 'dd'), 'DD/MM/YYYY HH24:MI'), "
                       "TO_CHAR(TRUNC(%1, 'MM'), 'DD/MM/YYYY'), TO_CHAR(TRUNC(%1, 'YYYY'), 'DD/MM/YYYY'), "
                       "TO_CHAR(TRUNC(%1, 'HH24'), 'HH24:MI:SS'), TO_CHAR(TRUNC(%1, 'D'), 'DD/MM'), TRUNC(NULL) FROM DUAL").arg(evening)
            << "15/12/2026 00:00:00|15/12/2026 00:00|01/12/2026|01/01/2026|17:00:00|13/12|";
        // Numbers truncate toward zero. -7.89 gives -7, two places keep 7.89, and -2 places turn
        // 1289 into 1200. The text '2.7' is taken as a number and gives 2.
        QTest::newRow("TRUNC of numbers") << "SELECT TRUNC(-7.89), TRUNC(7.891, 2), TRUNC(1289, -2), TRUNC('2.7') FROM DUAL"
                                          << "-7|7.89|1200|2";
        // TRUNC with 'DD' on a date column matches both rows of that day, whatever their time.
        QTest::newRow("TRUNC of a date column in a condition")
            << "SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H WHERE TRUNC(H.DATA_ABATE, 'DD') = TO_DATE('14/12/2026', 'DD/MM/YYYY')"
            << "2";
        // Worked results: the last day of February plus 1 is the first of March. 1.5 days after
        // the last day of the year is noon of the next day. 1/24 is one hour, so 17:45 becomes
        // 16:45. Noon of the last February day to the following midnight is 0.5. The chained sums
        // run left to right: date - 1 + 1 - date is 0, and 8 + date - date is 8.
        QTest::newRow("date plus and minus days, days between dates")
            << QString("SELECT TO_CHAR(TO_DATE('28/02/2026', 'DD/MM/YYYY') + 1, 'DD/MM/YYYY'), "
                       "TO_CHAR(1.5 + TO_DATE('31/12/2026', 'DD/MM/YYYY'), 'DD/MM/YYYY HH24:MI'), "
                       "TO_CHAR(%1 - 1/24, 'HH24:MI'), TO_DATE('01/03/2026', 'DD/MM/YYYY') - TO_DATE('28/02/2026 12:00', 'DD/MM/YYYY HH24:MI'), "
                       "TRUNC(SYSDATE) - 1 + 1 - TRUNC(SYSDATE), 10 - 2 + TO_DATE('01/01/2027', 'DD/MM/YYYY') - TO_DATE('01/01/2027', 'DD/MM/YYYY') "
                       "FROM DUAL").arg(evening)
            << "01/03/2026|01/01/2027 12:00|16:45|0.5|0|8";
        // Adding a day on the column side moves both rows of that day onto the next one.
        QTest::newRow("a date column plus a day") << "SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H "
                                                     "WHERE H.DATA_ABATE + 1 = TO_DATE('15/12/2026', 'DD/MM/YYYY')"
                                                  << "2";
        // Three rows, 1, null and 2, to show where nulls sort.
        const QString three = "(SELECT 1 X FROM DUAL UNION ALL SELECT NULL FROM DUAL UNION ALL SELECT 2 FROM DUAL)";
        // Ascending order puts nulls last, descending puts them first.
        QTest::newRow("nulls last going up") << "SELECT X FROM " + three + " ORDER BY X" << "1;2;";
        QTest::newRow("nulls first going down") << "SELECT X FROM " + three + " ORDER BY X DESC" << ";2;1";
        // An explicit NULLS FIRST overrides the ascending default.
        QTest::newRow("nulls where the statement puts them") << "SELECT X FROM " + three + " ORDER BY X NULLS FIRST" << ";1;2";
        // The analytic ORDER BY follows the same rule: the null gets row number 3.
        QTest::newRow("nulls in an analytic order")
            << "SELECT X, ROW_NUMBER() OVER (ORDER BY X) FROM " + three + " ORDER BY 2" << "1|1;2|2;|3";
        // ROWNUM numbers only the rows that passed the other conditions. Companies 2 and 3 get 1
        // and 2, and the < 5 limit cuts nothing.
        QTest::newRow("ROWNUM numbers the rows that pass")
            << "SELECT R, C FROM (SELECT ROWNUM R, E.CODIGO_EMPRESA C FROM NIVRA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA > 1 AND ROWNUM < 5) ORDER BY R"
            << "1|2;2|3";
        // Builds ten scalar subqueries, each counting the three companies under one ROWNUM
        // condition, with a comma before every one but the first.
        QString rownums;
        // A row that fails the test does not use up its number. ROWNUM = 2 and ROWNUM > 1 give 0,
        // because the first candidate, numbered 1, fails, and so does every later one, which is
        // numbered 1 again. <> 3 gives 2, because the third row fails. A comparison with NULL
        // passes nothing.
        for (const char *condition : {"ROWNUM = 1", "ROWNUM = 2", "ROWNUM > 1", "ROWNUM >= 1", "3 > ROWNUM", "ROWNUM <= 2.5",
                                      "ROWNUM < 2.5", "ROWNUM <> 3", "ROWNUM > 0.5", "ROWNUM <= NULL"})
            rownums += QString("%1(SELECT COUNT(*) FROM (SELECT 1 FROM NIVRA_FIS.EMPRESA WHERE %2))").arg(rownums.isEmpty() ? "" : ", ", condition);
        QTest::newRow("ROWNUM compared as Oracle compares it") << "SELECT " + rownums + " FROM DUAL" << "1|0|0|3|2|2|2|2|3|0";
        // ROWNUM in the outer query numbers rows after the inner ORDER BY, so the two highest
        // companies come back.
        QTest::newRow("ROWNUM after ORDER BY in an inner query")
            << "SELECT C FROM (SELECT E.CODIGO_EMPRESA C FROM NIVRA_FIS.EMPRESA E ORDER BY 1 DESC) WHERE ROWNUM <= 2" << "3;2";
        const QString chambers = "SELECT COUNT(*) FROM NIVRA_MAT.CAMARA C WHERE ";
        const QString addresses = "(SELECT 1 FROM NIVRA_MAT.ENDERECO_ALMOXARIFADO E WHERE ";
        // Four of the six chambers have an address in warehouse 10.
        QTest::newRow("a correlated EXISTS on one table")
            << chambers + "EXISTS " + addresses + "E.ID_CAMARA = C.ID_CAMARA AND E.CODIGO_ALMOXARIFADO = 10)" << "4";
        // The outer column sits on the left, and the second condition builds text from the outer
        // row, so both must stay tied to C; five chambers pass.
        QTest::newRow("... the outer column first, a correlated condition beside it")
            << chambers + "EXISTS " + addresses + "C.ID_CAMARA = E.ID_CAMARA AND E.DESCRICAO = 'Endereço ' || C.NUMERO_CAMARA AND C.ATIVO = 1)"
            << "5";
        // These two plus the four above make the six chambers counted in the next row.
        QTest::newRow("... NOT EXISTS") << chambers + "NOT EXISTS " + addresses + "E.ID_CAMARA = C.ID_CAMARA AND E.CODIGO_ALMOXARIFADO = 10)"
                                        << "2";
        // COUNT(*) returns one row even when no address matches, so EXISTS holds for all six
        // chambers.
        QTest::newRow("... over an aggregate, which always has its row")
            << chambers + "EXISTS (SELECT COUNT(*) FROM NIVRA_MAT.ENDERECO_ALMOXARIFADO E WHERE E.ID_CAMARA = C.ID_CAMARA AND E.CODIGO_ALMOXARIFADO = 99)"
            << "6";
        // Rows whose key is null match no entity, since null = anything is never true.
        QTest::newRow("... on a column that holds nulls")
            << "SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H WHERE EXISTS "
               "(SELECT 1 FROM NIVRA_VEN.ENTIDADE E WHERE E.ID_ENTIDADE = H.ID_ENTIDADE_FUNCIONARIO)"
            << "8";
        // X holds the key 101 and a null, each paired with every chamber.
        const QString keyOrNull = "(SELECT 101 K FROM DUAL UNION ALL SELECT NULL FROM DUAL) X, NIVRA_MAT.CAMARA C";
        // Key 101 matches only chamber 101. For the null key, NVL yields the chamber's own id, so
        // every chamber below 103 matches. Nulls sort last in the first column.
        QTest::newRow("a join on NVL: the key's row, or every row when it is null")
            << "SELECT * FROM (SELECT X.K, C.ID_CAMARA FROM " + keyOrNull + " WHERE C.ID_CAMARA = NVL(X.K, C.ID_CAMARA) "
               "AND C.ID_CAMARA < 103) ORDER BY 1, 2"
            << "101|101;|100;|101;|102";
        // NVL sits on the left this time, and DISTINCT over ATIVO leaves 0 and 1.
        QTest::newRow("... the other way round, under SELECT DISTINCT")
            << "SELECT * FROM (SELECT DISTINCT C.ATIVO FROM " + keyOrNull + " WHERE NVL(X.K, C.ID_CAMARA) = C.ID_CAMARA) ORDER BY 1"
            << "0;1";
        // For the null key, NVL compares the column with itself, which still fails where the
        // column is null, so those rows drop out under both keys.
        QTest::newRow("... on a column that holds nulls")
            << "SELECT COUNT(*) FROM (SELECT H.ID_CAMARA FROM (SELECT NULL K FROM DUAL UNION ALL SELECT 2 FROM DUAL) X, "
               "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H WHERE H.ID_ENTIDADE_FUNCIONARIO = NVL(X.K, H.ID_ENTIDADE_FUNCIONARIO))"
            << "12";
    }
    // Runs each row's statement on the shared connection and compares the whole result text at
    // once.
    void statements()
    {
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        QCOMPARE(rowsText(*conn, sql), rows);
    }

    void aCorrelatedExistsOnAStagingKey()
    {
        // As the grand total reads the printed openings, one of them staged twice (two passes): each
        // of its items once, as a plain count of them says.
        db::Query stage(*conn);
        // Clears key 8 before staging, so rows left over from an earlier run cannot add to the
        // count.
        stage.setSql("DELETE NIVRA.CLAUSULA_IN WHERE CHAVE = 8");
        stage.execute();
        // The guard clears key 8 again when the test leaves, including when a failed QCOMPARE
        // returns early.
        const auto cleared = qScopeGuard([&] { stage.setSql("DELETE NIVRA.CLAUSULA_IN WHERE CHAVE = 8"); stage.execute(); });
        const QString first = scalarText(*conn, "SELECT MIN(ID_HISTORICO_ABERTURA_CAMARA) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA");
        // The id goes in twice, so a translation that joined on the staged rows would count each
        // item twice. -1 and NULL match no opening.
        for (const QString &value : {first, first, QString("-1"), QString("NULL")}) {
            stage.setSql(QString("INSERT INTO NIVRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (8, %1)").arg(value));
            stage.execute();
        }
        const QString items = scalarText(*conn, "SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I "
                                                "WHERE I.ID_HISTORICO_ABERTURA_CAMARA = " + first);
        // Rules out a pass where both counts are 0.
        QVERIFY(items.toInt() > 0);
        // The lowercase statement must give the plain count, each item once.
        QCOMPARE(scalarText(*conn, "SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I WHERE exists "
                                   "(select 1 from nivra.clausula_in ci where ci.numero = i.id_historico_abertura_camara and chave = 8)"),
                 items);
    }

    void statementsThatDifferInTheirNumbersOnly()
    {
        // One translation serves them all, each with its own numbers, in its conditions, its select
        // list and its column names.
        QCOMPARE(rowsText(*conn, "SELECT SUM(C.ID_CAMARA), 1 FROM NIVRA_MAT.CAMARA C WHERE C.ID_CAMARA IN (100, 101) ORDER BY 2"),
                 QString("201|1"));
        // Same shape, other numbers: 102 + 104 = 206, and the constant column must carry 7, not
        // the 1 of the statement above.
        QCOMPARE(rowsText(*conn, "SELECT SUM(C.ID_CAMARA), 7 FROM NIVRA_MAT.CAMARA C WHERE C.ID_CAMARA IN (102, 104) ORDER BY 2"),
                 QString("206|7"));
        // A literal's column is named by its own text, and its value must be its own, not one
        // carried over from another statement.
        for (const QString &number : {QString("5"), QString("6.5")}) {
            db::Query q(*conn);
            q.setSql("SELECT " + number + " FROM DUAL");
            const auto ds = q.open();
            QCOMPARE(ds->fields()[0].name, number);
            // The display text uses the session's decimal comma, so it is turned back into '.'
            // before comparing with "6.5".
            QCOMPARE(db::displayText(ds->value(0)).replace(',', '.'), number);
        }
    }

    // What the translation holds, for constructs whose rows alone would not tell whether a rule ran.
    void translations_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("holds");
        QTest::addColumn<QStringList>("lacks");
        const QString items = "SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I WHERE ";
        const QString staged = "(select 1 from nivra.clausula_in ci where ci.numero = i.id_historico_abertura_camara and chave = 8)";
        // The correlated EXISTS becomes an IN on the outer column, with its correlation condition
        // moved out of the subquery. Tokens come out spaced, the statement's lowercase is kept,
        // and the dotted table name is quoted as one name.
        QTest::newRow("a correlated EXISTS reads the outer table's index")
            << items + "exists " + staged
            << QStringList{"i . id_historico_abertura_camara IN ( SELECT ci . numero from \"NIVRA.CLAUSULA_IN\" ci WHERE chave = 8 )"}
            << QStringList{"exists", "EXISTS"};
        // NOT EXISTS keeps its form, and no IN appears.
        QTest::newRow("NOT EXISTS stays") << items + "NOT EXISTS " + staged << QStringList{"NOT EXISTS"} << QStringList{" IN "};
        // An aggregate subquery always yields a row, so an IN would change the result; it stays
        // EXISTS.
        QTest::newRow("EXISTS over an aggregate stays")
            << items + "EXISTS (SELECT MAX(CI.NUMERO) FROM NIVRA.CLAUSULA_IN CI WHERE CI.NUMERO = I.ID_HISTORICO_ABERTURA_CAMARA)"
            << QStringList{"EXISTS"} << QStringList{" IN "};
        // A join through NVL beside one plain condition, shared by the three rows below.
        const QString join = "FROM (SELECT 101 K FROM DUAL) X, NIVRA_MAT.CAMARA C WHERE C.ATIVO = 1 AND C.ID_CAMARA = NVL(X.K, C.ID_CAMARA)";
        // The plain condition is copied into both blocks. The null-key block demands a non-null
        // column, because NVL then compares the column with itself, which fails on null.
        QTest::newRow("a join on NVL becomes two blocks")
            << "SELECT C.ID_CAMARA " + join
            << QStringList{"C . ATIVO = 1 AND X . K IS NOT NULL AND C . ID_CAMARA = X . K UNION ALL SELECT",
                           "C . ATIVO = 1 AND X . K IS NULL AND C . ID_CAMARA IS NOT NULL"}
            << QStringList{"NVL"};
        // Under DISTINCT, the blocks are joined by UNION, whose own removal of duplicates takes
        // the place of the DISTINCT.
        QTest::newRow("... joined by UNION under SELECT DISTINCT")
            << "SELECT DISTINCT C.ATIVO " + join << QStringList{"C . ID_CAMARA = X . K UNION SELECT C . ATIVO"}
            << QStringList{"DISTINCT", "UNION ALL", "NVL"};
        // With GROUP BY, splitting would spread each group over two blocks, so NVL stays as
        // written.
        QTest::newRow("a grouped block keeps its NVL")
            << "SELECT C.ATIVO, COUNT(*) " + join + " GROUP BY C.ATIVO" << QStringList{"NVL ( X . K , C . ID_CAMARA )"}
            << QStringList{"UNION"};
    }
    void translations()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, holds);
        QFETCH(QStringList, lacks);
        // The rewriter runs alone, executing nothing, so its output text can be inspected.
        const hostdb::Rewriter rewriter(hostdb::routineNames(), hostdb::dateColumnNames());
        // The statements the rewrite yields are joined with ';', so a part may be found in any of
        // them.
        const QString text = rewriter.rewrite(sql).statements.join(u';');
        // On failure, the message shows the whole translation.
        for (const QString &part : holds) QVERIFY2(text.contains(part), qPrintable(text));
        for (const QString &part : lacks) QVERIFY2(!text.contains(part), qPrintable(text));
    }

    // Unquoted names come out in upper case, while a quoted alias keeps its case and accents. An
    // unnamed analytic expression is named by its text, upper-cased with the spaces removed.
    void columnNamesAreOraclesNames()
    {
        db::Query q(*conn);
        q.setSql("select l.descricao, 0 sel, 1 \"Descrição\", count(*) over () total, max(l.ativa) over () "
                 "from nivra_pcp.linha_producao l");
        auto ds = q.open();
        QStringList names;
        for (const auto &f : ds->fields()) names << f.name;
        QCOMPARE(names, QStringList({"DESCRICAO", "SEL", "Descrição", "TOTAL", "MAX(L.ATIVA)OVER()"}));
    }

    void statementForms()
    {
        db::Query q(*conn);
        // Bind names match regardless of case: :CHAVE is bound as "chave" and :DADOS as "Dados".
        q.setSql("INSERT INTO NIVRA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )");
        q.bindInteger("chave", 21);
        q.bindFloat("Dados", 3);
        // Each execute inserts one row with the same binds, so the delete below finds 2.
        QCOMPARE(q.execute(), 1);
        QCOMPARE(q.execute(), 1);
        db::Query del(*conn);
        del.setSql("DELETE NIVRA.CLAUSULA_IN WHERE CHAVE = :Chave");
        del.bindInteger("CHAVE", 21);
        QCOMPARE(del.execute(), 2);
        db::Query block(*conn);
        // The block runs its calls in order, the empty NULL statement included, and execute
        // returns 0.
        block.setSql("BEGIN NIVRA.PKG_NIVRA.SET_EMPRESA(2); NULL; NIVRA.SET_NLS_PARAMETERS; END;");
        QCOMPARE(block.execute(), 0);
        // The company set in the block holds for later statements on this connection.
        QCOMPARE(rowsText(*conn, "SELECT NIVRA.PKG_NIVRA.GET_EMPRESA FROM DUAL"), QString("2"));
        // Puts company 1 back for the tests that follow on the shared connection.
        block.setSql("BEGIN NIVRA.PKG_NIVRA.SET_EMPRESA(1); END;");
        block.execute();
    }

    // Each bound limits the three companies.
    void rownumWithABoundLimit_data()
    {
        QTest::addColumn<double>("bound");
        QTest::addColumn<int>("rows");
        // 10 stops at the 3 rows there are. 1.5 lets only row 1 through. A negative bound gives no
        // rows rather than dropping the limit.
        QTest::newRow("two") << 2.0 << 2;
        QTest::newRow("more than there are") << 10.0 << 3;
        QTest::newRow("a fraction") << 1.5 << 1;
        QTest::newRow("negative: none, not all") << -1.0 << 0;
    }
    void rownumWithABoundLimit()
    {
        QFETCH(double, bound);
        QFETCH(int, rows);
        db::Query q(*conn);
        // The limit arrives as a bound float, so the comparison is made at run time, not read from
        // the statement text.
        q.setSql("SELECT E.CODIGO_EMPRESA FROM NIVRA_FIS.EMPRESA E WHERE ROWNUM <= :limite");
        q.bindFloat("limite", bound);
        QCOMPARE(q.open()->recordCount(), rows);
    }

    // Each row names the error code, or the start of the message, that the refused statement must
    // raise.
    void refusals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("code");
        const QString from = "SELECT 1 FROM NIVRA_FIS.EMPRESA E, NIVRA_PEC.PARAMETROS P WHERE ";
        // (+) under OR, with IN, beside a subquery, and across two tables in one predicate are
        // refused with Oracle's own codes.
        QTest::newRow("(+) under OR") << from + "(P.CODIGO_EMPRESA (+) = E.CODIGO_EMPRESA OR E.CODIGO_EMPRESA = 1)" << "ORA-01719";
        QTest::newRow("(+) with IN") << from + "P.CODIGO_EMPRESA (+) IN (1, 2)" << "ORA-01719";
        QTest::newRow("(+) beside a subquery")
            << from + "P.CODIGO_EMPRESA (+) = (SELECT MAX(CODIGO_EMPRESA) FROM NIVRA_FIS.EMPRESA)" << "ORA-01799";
        QTest::newRow("two outer tables in one predicate")
            << "SELECT 1 FROM NIVRA_FIS.EMPRESA E, NIVRA_PEC.PARAMETROS P, NIVRA_PCP.LINHA_PRODUCAO L WHERE "
               "P.CODIGO_EMPRESA (+) = L.CODIGO_EMPRESA (+)"
            << "ORA-01468";
        // A qualified name must use its real schema; the same table or routine under another
        // schema is not found.
        QTest::newRow("table in the wrong schema") << "SELECT 1 FROM NIVRA.EMPRESA" << "ORA-00942";
        QTest::newRow("routine in the wrong schema") << "SELECT NIVRA_PEC.HORAS(1) FROM DUAL" << "ORA-00904";
        QTest::newRow("unknown procedure") << "BEGIN NIVRA.NO_SUCH_THING; END;" << "PLS-00201";
        QTest::newRow("unbalanced parenthesis") << "SELECT (1 FROM DUAL" << "ORA-00907";
        // A double-quoted word is a name, so an unknown one is an invalid identifier, not text.
        QTest::newRow("a quoted name is never a string") << "SELECT \"NO_SUCH\" FROM DUAL" << "ORA-00904";
        QTest::newRow("empty quoted name") << "SELECT 1 FROM DUAL ORDER BY \"\"" << "ORA-00904";
        // Statements that change the schema are refused as a lack of privileges.
        QTest::newRow("schema changes refused") << "CREATE TABLE X (A NUMBER)" << "ORA-01031";
        // Constructs the rewriter does not handle are refused with this prefix followed by the
        // construct.
        const QString unknown = "ORA-03001: unimplemented feature: ";
        QTest::newRow("CURRENT_DATE") << "SELECT CURRENT_DATE FROM DUAL" << unknown + "CURRENT_DATE";
        QTest::newRow("CONNECT BY") << "SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 3" << unknown + "LEVEL";
        QTest::newRow("sequences") << "SELECT NIVRA.SEQ_X.NEXTVAL FROM DUAL" << unknown + "NEXTVAL";
        QTest::newRow("EXTRACT") << "SELECT EXTRACT(YEAR FROM SYSDATE) FROM DUAL" << unknown + "EXTRACT";
        // ROWNUM beside ORDER BY, beside an aggregate or in a set operation all get the same
        // message.
        QTest::newRow("ROWNUM beside ORDER BY") << "SELECT 1 FROM NIVRA_FIS.EMPRESA WHERE ROWNUM <= 2 ORDER BY 1"
                                                << unknown + "ROWNUM in a query with ORDER BY";
        QTest::newRow("ROWNUM beside an aggregate") << "SELECT COUNT(*) FROM NIVRA_FIS.EMPRESA WHERE ROWNUM <= 2"
                                                    << unknown + "ROWNUM in a query with ORDER BY";
        QTest::newRow("ROWNUM in a set operation") << "SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM NIVRA_FIS.EMPRESA WHERE ROWNUM = 1"
                                                   << unknown + "ROWNUM in a query with ORDER BY";
        // ROWNUM under OR, in ORDER BY or in a DELETE is refused as well.
        QTest::newRow("ROWNUM under OR") << "SELECT 1 FROM NIVRA_FIS.EMPRESA WHERE ROWNUM <= 2 OR 1 = 1" << unknown + "ROWNUM other than";
        QTest::newRow("ROWNUM in ORDER BY") << "SELECT 1 FROM NIVRA_FIS.EMPRESA ORDER BY ROWNUM" << unknown + "ROWNUM";
        QTest::newRow("ROWNUM in a DELETE") << "DELETE NIVRA.CLAUSULA_IN WHERE ROWNUM = 1" << unknown + "ROWNUM";
        // Date arithmetic is typed: date + date and number - date are refused.
        QTest::newRow("a date plus a date") << "SELECT SYSDATE + SYSDATE FROM DUAL" << "ORA-00975";
        QTest::newRow("a number minus a date") << "SELECT 1 - SYSDATE FROM DUAL" << "ORA-00932";
        // An unknown TRUNC unit is named in the message.
        QTest::newRow("a bad TRUNC unit") << "SELECT TRUNC(SYSDATE, 'XX') FROM DUAL" << "ORA-01899: bad precision specifier \"XX\"";
        // Only one statement is accepted per call.
        QTest::newRow("several statements") << "SELECT 1 FROM DUAL; DELETE NIVRA.CLAUSULA_IN" << "ORA-00933";
    }
    void refusals()
    {
        QFETCH(QString, sql);
        QFETCH(QString, code);
        db::Query q(*conn);
        q.setSql(sql);
        const QString message = errorOf([&] { q.execute(); });
        // An empty message means nothing was thrown, and it is reported as the statement having
        // run.
        QVERIFY2(message.contains(code), qPrintable(message.isEmpty() ? QString("the statement ran") : message));
    }
};

// Runs the tests with no GUI application object.
QTEST_GUILESS_MAIN(TestRewriter)
#include "tst_rewriter.moc"
