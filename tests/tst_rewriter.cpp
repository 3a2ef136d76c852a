// The Oracle-dialect rewriter, judged by what the statements return on a real host database file:
// outer joins, set operators, nested queries, Oracle functions, names, literals and the refusals.
#include "HostFixture.h"
#include "db/Error.h"
#include "db/DataSet.h"
#include "db/Query.h"

#include <QtTest>

class TestRewriter : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    std::unique_ptr<db::Connection> conn;

private slots:
    void initTestCase()
    {
        host = std::make_unique<HostFixture>();
        conn = host->connection();
    }

    void statements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("rows");
        const QString empresaParam = "FROM NIVRA_FIS.EMPRESA E, NIVRA_PEC.PARAMETROS P WHERE ";
        QTest::newRow("(+) keeps unmatched rows")
            << "SELECT E.CODIGO_EMPRESA, P.DATA_EMISSAO_RELATORIO " + empresaParam
                   + "P.CODIGO_EMPRESA (+) = E.CODIGO_EMPRESA ORDER BY E.CODIGO_EMPRESA"
            << "1|1;2|0;3|";
        QTest::newRow("(+) on the right and a marked constant condition")
            << "SELECT E.CODIGO_EMPRESA, P.DATA_EMISSAO_RELATORIO " + empresaParam
                   + "E.CODIGO_EMPRESA = P.CODIGO_EMPRESA (+) AND P.DATA_EMISSAO_RELATORIO (+) = 1 ORDER BY 1"
            << "1|1;2|;3|";
        QTest::newRow("unmarked condition on the outer table filters")
            << "SELECT E.CODIGO_EMPRESA " + empresaParam
                   + "P.CODIGO_EMPRESA (+) = E.CODIGO_EMPRESA AND P.DATA_EMISSAO_RELATORIO = 1"
            << "1";
        QTest::newRow("(+) in each UNION ALL branch and in a nested query")
            << "SELECT COUNT(*) FROM (SELECT E.CODIGO_EMPRESA " + empresaParam
                   + "P.CODIGO_EMPRESA (+) = E.CODIGO_EMPRESA UNION ALL SELECT X.C FROM (SELECT E.CODIGO_EMPRESA C "
                   + empresaParam + "P.CODIGO_EMPRESA (+) = E.CODIGO_EMPRESA AND P.UTILIZA_DESCLASSIFICACAO_BANDA (+) = 1) X)"
            << "6";
        QTest::newRow("strings and comments keep keywords and (+)")
            << "SELECT 'a (+) WHERE OR ''x''' T /* (+) WHERE */ FROM DUAL -- (+)" << "a (+) WHERE OR 'x'";
        QTest::newRow("BETWEEN beside a (+) conjunct")
            << "SELECT E.CODIGO_EMPRESA, P.CODIGO_EMPRESA " + empresaParam
                   + "E.CODIGO_EMPRESA BETWEEN 2 AND 3 AND P.CODIGO_EMPRESA (+) = E.CODIGO_EMPRESA ORDER BY 1"
            << "2|2;3|";
        QTest::newRow("DECODE matches null with null") << "SELECT DECODE(NULL, NULL, 'n', 'x') FROM DUAL" << "n";
        QTest::newRow("DECODE pairs and default")
            << "SELECT DECODE(2, 1, 'a', 2, 'b', 'c'), DECODE(3, 1, 'a', 'c'), DECODE(3, 1, 'a') FROM DUAL" << "b|c|";
        QTest::newRow("DECODE number against text") << "SELECT DECODE(1, '1', 'yes', 'no') FROM DUAL" << "yes";
        QTest::newRow("NVL and NVL2") << "SELECT NVL(NULL, 5), NVL(4, 5), NVL2(NULL, 1, 2) FROM DUAL" << "5|4|2";
        QTest::newRow("SUBSTR from 0 counts as 1")
            << "SELECT SUBSTR('abcdef', 0, 3), SUBSTR('abcdef', 1, 3), SUBSTR('abcdef', -2), SUBSTR('abc', 2, 0) FROM DUAL"
            << "abc|abc|ef|";
        QTest::newRow("|| with null operands")
            << "SELECT 'a' || NULL || 'b', NULL || NULL, 'x' || 1.5 || '-' || 7 FROM DUAL" << "ab||x1,5-7";
        QTest::newRow("'' is null") << "SELECT NVL('', 'null') FROM DUAL" << "null";
        QTest::newRow("division is exact") << "SELECT 3/2, 7/2/7 FROM DUAL" << "1.5|0.5";
        QTest::newRow("analytic count before DISTINCT")
            << "SELECT DISTINCT X.K, COUNT(*) OVER (PARTITION BY X.K ORDER BY X.K) N FROM (SELECT 1 K FROM DUAL UNION ALL "
               "SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL) X ORDER BY X.K"
            << "1|2;2|1";
        QTest::newRow("SUM OVER ()") << "SELECT SUM(Q) OVER() FROM (SELECT 2 Q FROM DUAL UNION ALL SELECT 3 FROM DUAL) T" << "5;5";
        QTest::newRow("TO_CHAR with the session's NLS")
            << "SELECT TO_CHAR(1234.5, 'FM999G999G999D90'), TO_CHAR(26.3, 'FM999900D00'), TO_CHAR(7, '00'), TO_CHAR(0.5) FROM DUAL"
            << "1.234,50|26,30| 07|,5";
        QTest::newRow("MINUS") << "SELECT 1 FROM DUAL UNION ALL SELECT 2 FROM DUAL MINUS SELECT 2 FROM DUAL" << "1";
        QTest::newRow("date literal read with the session's format")
            << "SELECT COUNT(*) FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H WHERE H.DATA_ABATE = '14/12/2026'" << "2";
        QTest::newRow("date literal on the left") << "SELECT COUNT(*) FROM NIVRA_PEC.LOTE_ABATE L WHERE '14/12/2026' = L.DATA" << "2";
        QTest::newRow("dotted routine without parentheses")
            << "SELECT DECODE(E.CODIGO_EMPRESA, NIVRA.PKG_NIVRA.Get_Empresa, 1, 2) FROM NIVRA_FIS.EMPRESA E ORDER BY 1" << "1;2;2";
        QTest::newRow("nested subqueries, EXISTS and NOT IN")
            << "SELECT COUNT(*) FROM NIVRA_MAT.CAMARA C WHERE C.CODIGO_CAMARA NOT IN (SELECT NUMERO FROM NIVRA.CLAUSULA_IN C "
               "WHERE C.CHAVE = 1) AND EXISTS (SELECT 1 FROM NIVRA_MAT.ENDERECO_ALMOXARIFADO E, NIVRA_MAT.ALMOXARIFADO A "
               "WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO AND A.CODIGO_EMPRESA = 1 AND E.ID_CAMARA = C.ID_CAMARA)"
            << "4";
        QTest::newRow("USER and SYSDATE") << "SELECT TRIM(USER), DECODE(SIGN(SYSDATE - SYSDATE), 0, 'now') FROM DUAL"
                                          << "QUALIDADE|now";
    }
    void statements()
    {
        QFETCH(QString, sql);
        QFETCH(QString, rows);
        QCOMPARE(rowsText(*conn, sql), rows);
    }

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
        q.setSql("INSERT INTO NIVRA.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )");
        q.bindInteger("chave", 21);
        q.bindFloat("Dados", 3);
        QCOMPARE(q.execute(), 1);
        QCOMPARE(q.execute(), 1);
        db::Query del(*conn);
        del.setSql("DELETE NIVRA.CLAUSULA_IN WHERE CHAVE = :Chave");
        del.bindInteger("CHAVE", 21);
        QCOMPARE(del.execute(), 2);
        db::Query block(*conn);
        block.setSql("BEGIN NIVRA.PKG_NIVRA.SET_EMPRESA(2); NULL; NIVRA.SET_NLS_PARAMETERS; END;");
        QCOMPARE(block.execute(), 0);
        QCOMPARE(rowsText(*conn, "SELECT NIVRA.PKG_NIVRA.GET_EMPRESA FROM DUAL"), QString("2"));
        block.setSql("BEGIN NIVRA.PKG_NIVRA.SET_EMPRESA(1); END;");
        block.execute();
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("code");
        const QString from = "SELECT 1 FROM NIVRA_FIS.EMPRESA E, NIVRA_PEC.PARAMETROS P WHERE ";
        QTest::newRow("(+) under OR") << from + "(P.CODIGO_EMPRESA (+) = E.CODIGO_EMPRESA OR E.CODIGO_EMPRESA = 1)" << "ORA-01719";
        QTest::newRow("(+) with IN") << from + "P.CODIGO_EMPRESA (+) IN (1, 2)" << "ORA-01719";
        QTest::newRow("(+) beside a subquery")
            << from + "P.CODIGO_EMPRESA (+) = (SELECT MAX(CODIGO_EMPRESA) FROM NIVRA_FIS.EMPRESA)" << "ORA-01799";
        QTest::newRow("two outer tables in one predicate")
            << "SELECT 1 FROM NIVRA_FIS.EMPRESA E, NIVRA_PEC.PARAMETROS P, NIVRA_PCP.LINHA_PRODUCAO L WHERE "
               "P.CODIGO_EMPRESA (+) = L.CODIGO_EMPRESA (+)"
            << "ORA-01468";
        QTest::newRow("table in the wrong schema") << "SELECT 1 FROM NIVRA.EMPRESA" << "ORA-00942";
        QTest::newRow("routine in the wrong schema") << "SELECT NIVRA_PEC.HORAS(1) FROM DUAL" << "ORA-00904";
        QTest::newRow("unknown procedure") << "BEGIN NIVRA.NO_SUCH_THING; END;" << "PLS-00201";
        QTest::newRow("unbalanced parenthesis") << "SELECT (1 FROM DUAL" << "ORA-00907";
        QTest::newRow("a quoted name is never a string") << "SELECT \"NO_SUCH\" FROM DUAL" << "ORA-00904";
        QTest::newRow("empty quoted name") << "SELECT 1 FROM DUAL ORDER BY \"\"" << "ORA-00904";
        QTest::newRow("schema changes refused") << "CREATE TABLE X (A NUMBER)" << "ORA-01031";
    }
    void refusals()
    {
        QFETCH(QString, sql);
        QFETCH(QString, code);
        db::Query q(*conn);
        q.setSql(sql);
        const QString message = errorOf([&] { q.execute(); });
        QVERIFY2(message.contains(code), qPrintable(message.isEmpty() ? QString("the statement ran") : message));
    }
};

QTEST_GUILESS_MAIN(TestRewriter)
#include "tst_rewriter.moc"
