// Table definitions of the host schemas NIVRA, NIVRA_PEC, NIVRA_FIS, NIVRA_PCP, NIVRA_MAT, NIVRA_VEN.
#include "Schema.h"

#include <QRegularExpression>

namespace hostdb {

// The prefix of the internal tables' stored names; internalTableSql writes "SYS." into its table
// names literally rather than building them from this constant, so the two must be changed
// together.
const char *const kInternalSchema = "SYS";

namespace {

const QString N10 = QStringLiteral("NUMBER(10)");
const QString N4 = QStringLiteral("NUMBER(4)");
const QString N1 = QStringLiteral("NUMBER(1)");
const QString N6 = QStringLiteral("NUMBER(6)");
// DT must stay spelled exactly "DATE": dateColumnNames picks date columns by comparing the type
// text with that literal, so a column typed any other way is left out of the set.
const QString DT = QStringLiteral("DATE");
// Gives the exact form that createTableSql's pattern recognises to add a byte-length CHECK; for
// example, vc(60) gives "VARCHAR2(60)", which gets a limit of 60 bytes.
QString vc(int n) { return QStringLiteral("VARCHAR2(%1)").arg(n); }

// Each entry fills TableDef in declaration order: schema, name, columns, primary key,
// session-private flag, indexes. An empty primary key ({}) means the table has none. Only
// CLAUSULA_IN is session-private, so it is created TEMP with its index in temp. The position of an
// index in its list gives its number in the index name.
QVector<TableDef> buildTables()
{
    return {
        {"NIVRA", "CLAUSULA_IN",
         {{"CHAVE", "NUMBER(8)"}, {"NUMERO", "NUMBER"}, {"DATA", DT}, {"CARACTER", vc(100)}}, {}, true, {{"CHAVE"}}},
        {"NIVRA", "USUARIO_EMPRESA", {{"USUARIO", vc(30)}, {"CODIGO_EMPRESA", N4}}, {}, false, {}},
        {"NIVRA_FIS", "EMPRESA",
         {{"CODIGO_EMPRESA", N4}, {"NOME", vc(60)}, {"SIF", vc(10)}, {"CIDADE", vc(40)}, {"UF", vc(2)},
          {"LOGOTIPO", "BLOB"}},
         "CODIGO_EMPRESA", false, {}},
        {"NIVRA_PCP", "LINHA_PRODUCAO",
         {{"ID_LINHA_PRODUCAO", N10}, {"CODIGO_EMPRESA", N4}, {"DESCRICAO", vc(60)}, {"ATIVA", N1},
          {"TIPO_PROCESSO", vc(1)}, {"SIF", vc(10)}, {"LOCAL_PRODUCAO", vc(60)}},
         "ID_LINHA_PRODUCAO", false, {}},
        {"NIVRA_MAT", "CAMARA",
         {{"ID_CAMARA", N10}, {"CODIGO_CAMARA", N6}, {"NUMERO_CAMARA", N4}, {"DESCRICAO", vc(60)},
          {"ATIVO", N1}, {"TIPO_CAMARA", vc(1)}},
         "ID_CAMARA", false, {}},
        {"NIVRA_MAT", "ALMOXARIFADO",
         {{"CODIGO_ALMOXARIFADO", N6}, {"CODIGO_EMPRESA", N4}, {"DESCRICAO", vc(60)}}, "CODIGO_ALMOXARIFADO", false, {}},
        {"NIVRA_MAT", "ENDERECO_ALMOXARIFADO",
         {{"ID_ENDERECO_ALMOXARIFADO", N10}, {"CODIGO_ALMOXARIFADO", N6}, {"ID_CAMARA", N10}, {"DESCRICAO", vc(60)}},
         "ID_ENDERECO_ALMOXARIFADO", false, {}},
        {"NIVRA_VEN", "ENTIDADE",
         {{"ID_ENTIDADE", N10}, {"CODIGO_ENTIDADE", "NUMBER(8)"}, {"NOME", vc(60)}, {"TIPO_ENTIDADE", vc(1)}},
         "ID_ENTIDADE", false, {}},
        {"NIVRA_PEC", "PARAMETROS",
         {{"CODIGO_EMPRESA", N4}, {"DATA_EMISSAO_RELATORIO", N1}, {"UTILIZA_DESCLASSIFICACAO_BANDA", N1},
          {"OBSERVACAO_CHECAGEM_PH", vc(200)}},
         "CODIGO_EMPRESA", false, {}},
        {"NIVRA_PEC", "DESTINO_ABATE",
         {{"ID_DESTINO_ABATE", N10}, {"SIGLA", vc(10)}, {"DESCRICAO", vc(60)}, {"TIPO_DESTINO", vc(1)},
          {"ATIVO", N1}, {"PRIORIDADE", N4}, {"CLASSIFICACAO_RASTREABILIDADE", vc(20)},
          {"MINIMO_PH", "NUMBER(4,2)"}, {"LIMITE_PH", "NUMBER(4,2)"}, {"MINIMO_PH_MATURADO", "NUMBER(4,2)"},
          {"LIMITE_PH_MATURADO", "NUMBER(4,2)"}},
         "ID_DESTINO_ABATE", false, {}},
        {"NIVRA_PEC", "PROPRIEDADE_RURAL",
         {{"ID_PROPRIEDADE_RURAL", N10}, {"NOME", vc(60)}, {"MUNICIPIO", vc(40)}, {"UF", vc(2)}},
         "ID_PROPRIEDADE_RURAL", false, {}},
        {"NIVRA_PEC", "ORDEM_COMPRA_GADO",
         {{"ID_ORDEM_COMPRA_GADO", N10}, {"CODIGO_EMPRESA", N4}, {"ID_ENTIDADE_PECUARISTA", N10},
          {"ID_PROPRIEDADE_RURAL", N10}, {"DATA_COMPRA", DT}},
         "ID_ORDEM_COMPRA_GADO", false, {}},
        {"NIVRA_PEC", "LOTE_ABATE",
         {{"ID_LOTE_ABATE", N10}, {"SEQUENCIA", N6}, {"DATA", DT}, {"ID_ORDEM_COMPRA_GADO", N10},
          {"ID_DESTINO_ABATE", N10}},
         "ID_LOTE_ABATE", false, {{"DATA"}}},
        {"NIVRA_PEC", "DIA", {{"ID_DIA", N10}, {"NUMERO_DIA", "NUMBER(8)"}, {"DATA", DT}}, "ID_DIA", false, {}},
        {"NIVRA_PEC", "TIPIFICACAO_GADO",
         {{"ID_TIPIFICACAO_GADO", N10}, {"DESCRICAO", vc(60)}, {"GRAXARIA", N1}, {"MOTIVO_DESCLASSIFICACAO", vc(100)}},
         "ID_TIPIFICACAO_GADO", false, {}},
        {"NIVRA_PEC", "MOTIVO_DESCLASSIFICACAO", {{"CODIGO", N4}, {"DESCRICAO", vc(60)}}, "CODIGO", false, {}},
        {"NIVRA_PEC", "REGISTRO_ABATE",
         {{"ID_REGISTRO_ABATE", N10}, {"ID_LOTE_ABATE", N10}, {"ID_DIA", N10}, {"CODIGO_EMPRESA", N4},
          {"DATA_ABATE", DT}, {"SEQUENCIA_ABATE", N6}, {"NUMERO_BRINCO", "NUMBER(8)"},
          {"RESULTADO_CLASSIFICACAO", vc(2)}, {"PROCEDENCIA_PH", N10}, {"PROCEDENCIA_PH_B", N10},
          {"ID_TIPIFICACAO", N10}},
         "ID_REGISTRO_ABATE", false, {}},
        {"NIVRA_PEC", "REGISTRO_ABATE_DESTINO",
         {{"ID_REGISTRO_ABATE", N10}, {"BANDA", vc(1)}, {"ID_DESTINO_ABATE", N10}, {"HABILITADO", N1}}, {}, false,
         {{"ID_REGISTRO_ABATE"}}},
        {"NIVRA_PEC", "HISTORICO_ANOMALIA",
         {{"ID_HISTORICO_ANOMALIA", N10}, {"ID_REGISTRO_ABATE", N10}, {"PONTO_CONTROLE", vc(10)},
          {"BANDA", vc(1)}, {"CODIGO_ANOMALIA", N4}},
         "ID_HISTORICO_ANOMALIA", false, {{"ID_REGISTRO_ABATE"}}},
        {"NIVRA_PEC", "HISTORICO_ABERTURA_CAMARA",
         {{"ID_HISTORICO_ABERTURA_CAMARA", N10}, {"ID_LINHA_PRODUCAO", N10}, {"ID_CAMARA", N10},
          {"ID_ENTIDADE_FUNCIONARIO", N10}, {"DATA_ABATE", DT}, {"DATA_FECHAMENTO_CAMARA", DT},
          {"DATA_ABERTURA_CAMARA", DT}, {"SEQUENCIA_FECHAMENTO", N6}, {"SEQUENCIA_ABERTURA", N6},
          {"MATURACAO", N1}, {"DATA_INICIO_COLETA", DT}, {"DATA_FIM_COLETA", DT}, {"LIBERADA", N1},
          {"DATA_LIBERACAO", DT}, {"USUARIO_LIBERACAO", vc(30)}, {"TEMPERATURA_ABERTURA", "NUMBER(5,2)"},
          {"USUARIO_FECHAMENTO_CAMARA", vc(30)}, {"USUARIO_ABERTURA_CAMARA", vc(30)}, {"ID_DESTINO_ABATE", N10},
          {"TEMPERATURA_FECHAMENTO", "NUMBER(5,2)"}, {"DESATIVAR_MATURACAO_MOTIVO", vc(200)}},
         "ID_HISTORICO_ABERTURA_CAMARA", false, {{"ID_LINHA_PRODUCAO", "DATA_ABATE"}, {"ID_CAMARA"}}},
        {"NIVRA_PEC", "HISTORICO_ABERTURA_CAMARA_ITEM",
         {{"ID_HISTORICO_ABERTURA_CAMARA_ITEM", N10}, {"ID_HISTORICO_ABERTURA_CAMARA", N10},
          {"ID_REGISTRO_ABATE", N10}, {"BANDA", N1}, {"VALOR_PH", "NUMBER(4,2)"},
          {"RESULTADO_CLASSIFICACAO", vc(2)}, {"ID_DESTINO_ABATE", N10}},
         "ID_HISTORICO_ABERTURA_CAMARA_ITEM", false, {{"ID_HISTORICO_ABERTURA_CAMARA"}, {"ID_REGISTRO_ABATE"}}},
    };
}

} // namespace

const QVector<TableDef> &hostTables()
{
    // Built on the first call only; the function-local static is initialised once even with
    // concurrent callers, and the returned reference stays valid for the rest of the process.
    static const QVector<TableDef> tables = buildTables();
    return tables;
}

const QStringList &hostSchemas()
{
    // Stored in upper case; isHostSchema upper-cases its argument before the lookup, so
    // "nivra_pec" is accepted as well.
    static const QStringList schemas{"NIVRA", "NIVRA_PEC", "NIVRA_FIS", "NIVRA_PCP", "NIVRA_MAT", "NIVRA_VEN"};
    return schemas;
}

bool isHostSchema(const QString &name) { return hostSchemas().contains(name.toUpper()); }

const QSet<QString> &dateColumnNames()
{
    // Keyed by column name alone, across every table including the session-private one. For
    // example, DATA is DATE in CLAUSULA_IN, LOTE_ABATE and DIA and ends up as a single entry
    // "DATA".
    static const QSet<QString> names = [] {
        QSet<QString> s;
        for (const TableDef &t : hostTables())
            for (const ColumnDef &c : t.columns)
                if (c.type == QLatin1String("DATE")) s.insert(c.name);
        return s;
    }();
    return names;
}

QString createTableSql(const TableDef &table, bool temporary)
{
    // Anchored at both ends, so "VARCHAR2(10)" matches with 10 captured, while NUMBER, DATE and
    // BLOB columns get no length check.
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR2\\((\\d+)\\)$"));
    QStringList cols;
    for (const ColumnDef &c : table.columns) {
        // The Oracle type name is kept as the declared type. SQLite derives affinity from it:
        // VARCHAR2 contains CHAR and gives TEXT affinity, BLOB gives BLOB affinity, and NUMBER and
        // DATE fall to NUMERIC.
        QString def = QStringLiteral("%1 %2").arg(c.name, c.type);
        // Matched by exact name; an empty primaryKey matches no column, and only a single-column
        // key can be expressed this way.
        if (c.name == table.primaryKey) def += QStringLiteral(" PRIMARY KEY");
        const auto m = varchar.match(c.type);
        // The CAST to BLOB makes length() count bytes, not characters. For example, "ção" is 3
        // characters but 5 UTF-8 bytes, so it fails in VARCHAR2(4). A NULL value makes the CHECK
        // yield NULL, which SQLite treats as passing. The constraint's name carries the qualified
        // table, the column and the limit, for example "LEN:NIVRA.EMPRESA.NOME:60".
        if (m.hasMatch()) {
            // VARCHAR2(n) holds n bytes of the database's character set, UTF-8.
            def += QStringLiteral(" CONSTRAINT \"LEN:%1.%2:%3\" CHECK (length(CAST(%2 AS BLOB)) <= %3)")
                       .arg(table.qualified(), c.name, m.captured(1));
        }
        cols << def;
    }
    // The qualified name is quoted as one identifier, so "NIVRA.EMPRESA" is a table name
    // containing a dot, not a schema and a table; TEMP places the table in SQLite's temp schema.
    return QStringLiteral("CREATE %1TABLE \"%2\" (%3)")
        .arg(temporary ? QStringLiteral("TEMP ") : QString(), table.qualified(), cols.join(QStringLiteral(", ")));
}

QStringList createIndexSql(const TableDef &table)
{
    QStringList out;
    // Each arg() call fills the lowest placeholders still left: first %1 (temp. or nothing) and
    // %2, then %3 with the 1-based number, then %4 and %5. For example, LOTE_ABATE's first index
    // gives CREATE INDEX "IX_NIVRA_PEC.LOTE_ABATE_1" ON "NIVRA_PEC.LOTE_ABATE" (DATA).
    for (int i = 0; i < table.indexes.size(); ++i)
        out << QStringLiteral("CREATE INDEX %1\"IX_%2_%3\" ON \"%4\" (%5)")
                   .arg(table.sessionPrivate ? QStringLiteral("temp.") : QString(), table.qualified())
                   .arg(i + 1)
                   .arg(table.qualified(), table.indexes[i].join(QStringLiteral(", ")));
    return out;
}

QStringList internalTableSql()
{
    // Order matters: DUAL must exist before its single row 'X' is inserted, and that one row makes
    // a SELECT ... FROM DUAL return exactly one row. DUAL is not built by createTableSql, so it
    // gets no length CHECK.
    return {
        QStringLiteral("CREATE TABLE \"SYS.USERS\" (USERNAME TEXT PRIMARY KEY, PASSWORD_HASH TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE \"SYS.ROLES\" (ROLE TEXT PRIMARY KEY, PASSWORD_HASH TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE \"SYS.SETTINGS\" (NAME TEXT PRIMARY KEY, VALUE TEXT)"),
        QStringLiteral("CREATE TABLE DUAL (DUMMY VARCHAR2(1))"),
        QStringLiteral("INSERT INTO DUAL VALUES ('X')"),
    };
}

} // namespace hostdb
