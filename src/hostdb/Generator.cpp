// Seeded plant data: companies, lines, chambers and storerooms, destinations with pH ranges,
// cattle owners and farms, purchase orders, lots, slaughter records with approvals and anomalies,
// chamber openings and their half carcasses.
#include "Generator.h"

#include "OracleFormat.h"
#include "Schema.h"
#include "db/Error.h"
#include "files/WholeFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QVariant>
#include <random>
#include <sqlite3.h>

namespace hostdb {

using db::Error;

// Matching is case-insensitive, so "Small", "DEMO" and "big" are all accepted; any other text
// returns false and leaves *size as it was.
bool parseSize(const QString &text, Size *size)
{
    const QString t = text.toLower();
    if (t == QLatin1String("small")) *size = Size::Small;
    else if (t == QLatin1String("demo")) *size = Size::Demo;
    else if (t == QLatin1String("big")) *size = Size::Big;
    else return false;
    return true;
}

QByteArray demoLogoBmp()
{
    // The picture is a checkerboard of 12-pixel squares plus a solid band over the top 6 rows, in
    // dark blue on white. A pixel is blue when (x/12 + y/12) is even or y < 6: (13, 20) gives
    // 1+1=2, so blue; (13, 8) gives 1+0=1 with y ≥ 6, so white.
    QImage image(96, 48, QImage::Format_RGB888);
    image.fill(QColor(255, 255, 255));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((x / 12 + y / 12) % 2 == 0 || y < 6) image.setPixelColor(x, y, QColor(10, 36, 106));
    QByteArray bytes;
    // The image is encoded into an in-memory buffer, so the BMP bytes never touch the disk.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QByteArray withGraphicHeader(const QByteArray &bmp)
{
    QByteArray out;
    const quint32 length = quint32(bmp.size());
    // Four fixed bytes come first, then the BMP's length as a 32-bit little-endian number. A
    // length of 0x00012345 is written as 0x45, 0x23, 0x01, 0x00.
    const char header[8] = {1, 0, 0, 1, char(length & 0xff), char((length >> 8) & 0xff), char((length >> 16) & 0xff),
                            char((length >> 24) & 0xff)};
    out.append(header, 8);
    out.append(bmp);
    return out;
}

namespace {

// One prepared INSERT, bound from QVariants (null, integers, doubles, texts, blobs, date-times).
class Inserter
{
public:
    // One "?" per column. The table name is double-quoted, so a dotted name such as
    // NIVRA_FIS.EMPRESA is a single identifier in SQLite, not a schema and a table. A failed
    // prepare throws with SQLite's message.
    Inserter(sqlite3 *db, const QString &table, const QStringList &columns) : m_db(db)
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                   .arg(table, columns.join(u','), marks.join(u','))
                                   .toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw Error(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    // sqlite3_finalize accepts a null statement and does nothing with it.
    ~Inserter() { sqlite3_finalize(m_stmt); }

    // Values are bound by position to ?1, ?2 and so on, in the order of the constructor's columns.
    // The type checks run in a set order: integers, doubles, byte arrays as blobs, date-times as
    // text through storageDate, and anything else, such as the QStrings made from string literals,
    // as text.
    void operator()(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values[i];
            const int p = i + 1;
            if (v.isNull()) sqlite3_bind_null(m_stmt, p);
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) sqlite3_bind_int64(m_stmt, p, v.toLongLong());
            else if (v.typeId() == QMetaType::Double) sqlite3_bind_double(m_stmt, p, v.toDouble());
            else if (v.typeId() == QMetaType::QByteArray) {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local QByteArray dies
                // at the end of this block.
                sqlite3_bind_blob(m_stmt, p, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::QDateTime) {
                const QByteArray t = storageDate(v.toDateTime()).toUtf8();
                sqlite3_bind_text(m_stmt, p, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            } else {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(m_stmt, p, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        // Any result but SQLITE_DONE, such as a constraint violation, throws with the connection's
        // message. On success, the reset lets the same prepared statement take the next row.
        if (sqlite3_step(m_stmt) != SQLITE_DONE) throw Error(QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_reset(m_stmt);
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

struct Profile
{
    int heads;          // head slaughtered on the plant day
    int chambers;       // active cooling chambers, one opening each on the plant day
    // The number of heads one line puts in a lot before the line starts a new lot.
    int headsPerLot;
    // The heads of the short day made before the first plant day; 0 means there is no such day.
    int previousDayHeads;
};

Profile profileFor(Size size)
{
    switch (size) {
    case Size::Small: return {24, 4, 4, 6};
    case Size::Demo: return {400, 8, 20, 40};
    // Big has no previous day, so its history starts exactly at the first plant day.
    case Size::Big: return {3000, 39, 25, 0};
    }
    // Reached only by an enum value outside the three cases; it gives the Demo profile.
    return {400, 8, 20, 40};
}

struct Destination
{
    int id;
    const char *sigla;
    const char *descricao;
    const char *tipo;
    int ativo;
    int prioridade;
    const char *rastreabilidade;
    double minPh, maxPh, minMat, maxMat; // 0: no limit
};

// Only rows with tipo "P" and ativo 1 (ids 1–7) get approval rows. VEN is inactive and CONS has
// tipo "S".
const Destination kDestinations[] = {
    {1, "UE", "União Europeia", "P", 1, 1, "ERAS", 5.50, 5.99, 5.50, 6.20},
    {2, "CHI", "China", "P", 1, 2, "SISBOV", 5.40, 6.20, 5.40, 6.40},
    {3, "HIL", "Cota Hilton", "P", 1, 3, "ERAS", 5.50, 5.80, 0, 6.00},
    {4, "RUS", "Rússia", "P", 1, 4, "SISBOV", 0, 6.30, 0, 6.50},
    {5, "CHL", "Chile", "P", 1, 5, "SISBOV", 5.60, 0, 5.60, 0},
    {6, "ARA", "Arábia Saudita", "P", 1, 6, nullptr, 5.40, 6.40, 5.40, 6.60},
    {7, "MI", "Mercado Interno", "P", 1, 9, nullptr, 0, 0, 0, 0},
    {8, "VEN", "Venezuela", "P", 0, 7, "SISBOV", 5.40, 6.20, 5.40, 6.20},
    {9, "CONS", "Conserva", "S", 1, 8, nullptr, 0, 0, 0, 0},
};

// Limits of 0 become NULL, so a limit that is absent is stored as NULL rather than 0.
QVariant limit(double v) { return v > 0 ? QVariant(v) : QVariant(); }

// The ids of a day's rows come from a block of its own, numbered from the day's count since
// 1900-01-01: the same ids whatever days the file holds. A block holds more rows of any table than a
// day of the big size makes (6,004 half carcasses, at most three anomalies each).
constexpr qint64 kIdsPerDay = 20000;
QDate firstIdDay() { return QDate(1900, 1, 1); }
// A day's offset from 1900-01-01 times 20,000. The third day since then (offset 2) owns ids
// 40000–59999, and its counters hand out ids from 40001.
qint64 idBlock(const QDate &date) { return (date.toJulianDay() - firstIdDay().toJulianDay()) * kIdsPerDay; }

// The random numbers of one day: from the seed and the day's own date only.
std::mt19937 dayRandom(quint32 seed, const QDate &date)
{
    // Same seed and same date give the same sequence, so regenerating one day reproduces its rows
    // whatever order the days are made in.
    std::seed_seq sequence{seed, quint32(date.toJulianDay())};
    return std::mt19937(sequence);
}

} // namespace

// Fills a new file that nothing else can see yet.
static void fillHostDatabase(const QString &file, const GeneratorOptions &options)
{
    const Profile profile = profileFor(options.size);
    // The checks run before HostDatabase::create, so a refused request writes nothing. first is
    // `day` moved back days−1 days: days = 3 makes first two days before `day`.
    if (!options.day.isValid() || options.days < 1) throw Error(QStringLiteral("Um banco de dados tem ao menos um dia de produção"));
    const QDate first = options.day.addDays(1 - options.days);
    // The short previous day needs one more day of room in the id numbering.
    const QDate earliest = profile.previousDayHeads > 0 ? first.addDays(-1) : first;
    if (earliest < firstIdDay())
        throw Error(QStringLiteral("Os dias de produção não podem começar antes de %1").arg(firstIdDay().toString(Qt::ISODate)));
    HostDatabase::create(file, options.credentials);
    HostDatabase host(file);
    sqlite3 *db = host.handle();

    // This transaction holds the reference rows and the previous day; the COMMIT further down
    // closes it.
    host.exec(QStringLiteral("BEGIN"));

    // Companies: 1 has a logo with the graphic header, 2 a bare BMP, 3 none (and no lines).
    const QByteArray bmp = demoLogoBmp();
    Inserter empresa(db, "NIVRA_FIS.EMPRESA", {"CODIGO_EMPRESA", "NOME", "SIF", "CIDADE", "UF", "LOGOTIPO"});
    empresa({1, "Frigorífico Nivra Ltda", "1234", "Barretos", "SP", withGraphicHeader(bmp)});
    empresa({2, "Nivra Alimentos S.A.", "4321", "Rondonópolis", "MT", bmp});
    // Company 3 stores NULL for SIF and LOGOTIPO.
    empresa({3, "Nivra Comercial Ltda", QVariant(), "Campo Grande", "MS", QVariant()});

    Inserter parametros(db, "NIVRA_PEC.PARAMETROS",
                        {"CODIGO_EMPRESA", "DATA_EMISSAO_RELATORIO", "UTILIZA_DESCLASSIFICACAO_BANDA", "OBSERVACAO_CHECAGEM_PH"});
    parametros({1, 1, 1, "pH medido entre 24 e 48 horas após o abate, no músculo Longissimus dorsi."});
    parametros({2, 0, 0, "pH medido no contrafilé das meias carcaças."});

    // Lines: three meat lines; an inactive one and a boning line stay out of every list.
    Inserter linha(db, "NIVRA_PCP.LINHA_PRODUCAO",
                   {"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "ATIVA", "TIPO_PROCESSO", "SIF", "LOCAL_PRODUCAO"});
    linha({1, 1, "Abate Bovinos - Linha 1", 1, "M", "1234", "Barretos - SP"});
    linha({2, 1, "Abate Bovinos - Linha 2", 1, "M", QVariant(), QVariant()});
    linha({3, 2, "Abate Bovinos - Rondonópolis", 1, "M", "4321", "Rondonópolis - MT"});
    linha({4, 1, "Abate Bovinos - Linha 3 (desativada)", 0, "M", "1234", "Barretos - SP"});
    linha({5, 1, "Desossa", 1, "D", "1234", "Barretos - SP"});
    const int lineCompany[] = {0, 1, 1, 2};

    Inserter almox(db, "NIVRA_MAT.ALMOXARIFADO", {"CODIGO_ALMOXARIFADO", "CODIGO_EMPRESA", "DESCRICAO"});
    almox({10, 1, "Câmaras Frias - Barretos"});
    almox({20, 2, "Câmaras Frias - Rondonópolis"});
    Inserter endereco(db, "NIVRA_MAT.ENDERECO_ALMOXARIFADO",
                      {"ID_ENDERECO_ALMOXARIFADO", "CODIGO_ALMOXARIFADO", "ID_CAMARA", "DESCRICAO"});
    Inserter camara(db, "NIVRA_MAT.CAMARA", {"ID_CAMARA", "CODIGO_CAMARA", "NUMERO_CAMARA", "DESCRICAO", "ATIVO", "TIPO_CAMARA"});

    // Active cooling chambers, shared out among the three lines; then an inactive chamber and a
    // storage chamber, both with an opening on the day that no report may show.
    struct Chamber { int id; int line; };
    QVector<Chamber> chambers;
    for (int k = 0; k < profile.chambers + 2; ++k) {
        const int id = 100 + k;
        const int line = 1 + k % 3;
        const bool active = k < profile.chambers;
        const bool inactive = k == profile.chambers;
        camara({id, 100 + k + 1, k + 1, QStringLiteral("Câmara Fria %1").arg(k + 1, 2, 10, QChar(u'0')),
                inactive ? 0 : 1, active || inactive ? "C" : "E"});
        endereco({1000 + k, lineCompany[line] == 1 ? 10 : 20, id, QStringLiteral("Endereço %1").arg(k + 1)});
        chambers.push_back({id, line});
    }

    Inserter destino(db, "NIVRA_PEC.DESTINO_ABATE",
                     {"ID_DESTINO_ABATE", "SIGLA", "DESCRICAO", "TIPO_DESTINO", "ATIVO", "PRIORIDADE",
                      "CLASSIFICACAO_RASTREABILIDADE", "MINIMO_PH", "LIMITE_PH", "MINIMO_PH_MATURADO", "LIMITE_PH_MATURADO"});
    for (const Destination &d : kDestinations)
        destino({d.id, d.sigla, d.descricao, d.tipo, d.ativo, d.prioridade,
                 d.rastreabilidade ? QVariant(d.rastreabilidade) : QVariant(), limit(d.minPh), limit(d.maxPh),
                 limit(d.minMat), limit(d.maxMat)});
    // Ids 8 and 9 are left out, so lots and origins only get destinations that are active and of
    // tipo P.
    const int lotDestinations[] = {1, 2, 3, 4, 5, 6, 7};

    Inserter tipificacao(db, "NIVRA_PEC.TIPIFICACAO_GADO",
                         {"ID_TIPIFICACAO_GADO", "DESCRICAO", "GRAXARIA", "MOTIVO_DESCLASSIFICACAO"});
    tipificacao({1, "Macho inteiro", 0, QVariant()});
    tipificacao({2, "Macho castrado", 0, QVariant()});
    tipificacao({3, "Fêmea", 0, QVariant()});
    tipificacao({4, "Condenado - Graxaria", 1, "GRAXARIA - CONDENADO PELO SIF"});

    Inserter motivo(db, "NIVRA_PEC.MOTIVO_DESCLASSIFICACAO", {"CODIGO", "DESCRICAO"});
    const char *motivos[] = {"Contusão", "Abscesso", "Hematoma", "Contaminação fecal", "Contaminação biliar",
                             "Pelos", "Falha de toalete", "Lesão vacinal", "Fratura", "Aspecto DFD",
                             "Gordura amarela", "Linfonodo alterado", "Cisticercose", "Tuberculose", "Carne escura"};
    // Codes 10–24. The anomalies below draw their codes with between(10, 24), so every anomaly
    // names a reason that exists.
    for (int i = 0; i < 15; ++i) motivo({10 + i, motivos[i]});

    Inserter entidade(db, "NIVRA_VEN.ENTIDADE", {"ID_ENTIDADE", "CODIGO_ENTIDADE", "NOME", "TIPO_ENTIDADE"});
    const char *funcionarios[] = {"João da Silva", "Maria Aparecida Souza", "Carlos Eduardo Lima", "Ana Paula Ferreira"};
    for (int i = 0; i < 4; ++i) entidade({1 + i, 500 + i, funcionarios[i], "F"});
    const char *pecuaristas[] = {"Agropecuária Boa Vista", "José Carlos Mendes", "Fazendas Reunidas Araguaia",
                                 "Luiz Antônio Prado", "Pecuária Santa Fé", "Marta Helena Rocha"};
    const char *fazendas[] = {"Fazenda Boa Vista", "Fazenda São José", "Fazenda Araguaia", "Sítio Prado Verde",
                              "Fazenda Santa Fé", "Fazenda Três Marias"};
    Inserter propriedade(db, "NIVRA_PEC.PROPRIEDADE_RURAL", {"ID_PROPRIEDADE_RURAL", "NOME", "MUNICIPIO", "UF"});
    // Owner 100+i is paired with farm 1+i. A purchase order uses the same random index for both,
    // so each order's owner and farm match.
    for (int i = 0; i < 6; ++i) {
        entidade({100 + i, 9000 + i, pecuaristas[i], "P"});
        propriedade({1 + i, fazendas[i], "Barretos", "SP"});
    }

    Inserter ordem(db, "NIVRA_PEC.ORDEM_COMPRA_GADO",
                   {"ID_ORDEM_COMPRA_GADO", "CODIGO_EMPRESA", "ID_ENTIDADE_PECUARISTA", "ID_PROPRIEDADE_RURAL", "DATA_COMPRA"});
    Inserter lote(db, "NIVRA_PEC.LOTE_ABATE", {"ID_LOTE_ABATE", "SEQUENCIA", "DATA", "ID_ORDEM_COMPRA_GADO", "ID_DESTINO_ABATE"});
    Inserter dia(db, "NIVRA_PEC.DIA", {"ID_DIA", "NUMERO_DIA", "DATA"});
    Inserter registro(db, "NIVRA_PEC.REGISTRO_ABATE",
                      {"ID_REGISTRO_ABATE", "ID_LOTE_ABATE", "ID_DIA", "CODIGO_EMPRESA", "DATA_ABATE", "SEQUENCIA_ABATE",
                       "NUMERO_BRINCO", "RESULTADO_CLASSIFICACAO", "PROCEDENCIA_PH", "PROCEDENCIA_PH_B", "ID_TIPIFICACAO"});
    Inserter aprovacao(db, "NIVRA_PEC.REGISTRO_ABATE_DESTINO", {"ID_REGISTRO_ABATE", "BANDA", "ID_DESTINO_ABATE", "HABILITADO"});
    Inserter anomalia(db, "NIVRA_PEC.HISTORICO_ANOMALIA",
                      {"ID_HISTORICO_ANOMALIA", "ID_REGISTRO_ABATE", "PONTO_CONTROLE", "BANDA", "CODIGO_ANOMALIA"});
    Inserter abertura(db, "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA",
                      {"ID_HISTORICO_ABERTURA_CAMARA", "ID_LINHA_PRODUCAO", "ID_CAMARA", "ID_ENTIDADE_FUNCIONARIO",
                       "DATA_ABATE", "DATA_FECHAMENTO_CAMARA", "DATA_ABERTURA_CAMARA", "SEQUENCIA_FECHAMENTO",
                       "SEQUENCIA_ABERTURA", "MATURACAO", "DATA_INICIO_COLETA", "DATA_FIM_COLETA", "LIBERADA",
                       "DATA_LIBERACAO", "USUARIO_LIBERACAO", "TEMPERATURA_ABERTURA", "USUARIO_FECHAMENTO_CAMARA",
                       "USUARIO_ABERTURA_CAMARA", "ID_DESTINO_ABATE", "TEMPERATURA_FECHAMENTO", "DESATIVAR_MATURACAO_MOTIVO"});
    Inserter item(db, "NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM",
                  {"ID_HISTORICO_ABERTURA_CAMARA_ITEM", "ID_HISTORICO_ABERTURA_CAMARA", "ID_REGISTRO_ABATE", "BANDA",
                   "VALOR_PH", "RESULTADO_CLASSIFICACAO", "ID_DESTINO_ABATE"});

    const QString users[] = {QStringLiteral("CONTROLE"), QStringLiteral("QUALIDADE")};

    // A limit of 0 is ignored. For UE (5.50–5.99), 6.00 fails and 5.50 passes; for CHL (minimum
    // 5.60, no maximum), 6.60 passes; MI passes every pH.
    auto approved = [](const Destination &d, double ph) {
        return (d.minPh <= 0 || ph >= d.minPh) && (d.maxPh <= 0 || ph <= d.maxPh);
    };

    // One plant day: openings of the given chambers (the second one opened twice when asked), with
    // `heads` head shared out among the openings of the active chambers and one head in each opening
    // of an excluded chamber.
    auto plantDay = [&](const QDate &date, const QVector<Chamber> &activeChambers, const QVector<Chamber> &excludedChambers,
                        int heads, bool secondOpening) {
        // All random draws of a day come from this one engine in a fixed order. Adding, removing
        // or reordering a draw changes every later value of that day, but no other day.
        std::mt19937 rng = dayRandom(options.seed, date);
        auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
        auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        const qint64 block = idBlock(date);
        // Each table counts from block+1 on its own, so rows of different tables can share an id
        // number.
        qint64 nextLot = block + 1, nextDia = block + 1, nextRecord = block + 1, nextAnomaly = block + 1,
               nextOpening = block + 1, nextItem = block + 1;
        int numeroDia = 1;
        struct Opening { qint64 id; int line; };
        const QVector<Chamber> dayChambers = activeChambers + excludedChambers;
        QVector<Opening> openings;
        QHash<int, int> sequenceByLine, lotSeqByCompany;
        for (int k = 0; k < dayChambers.size(); ++k) {
            const Chamber &c = dayChambers[k];
            // On the main days, the chamber at index 1 (an active one) gets a second opening 70
            // minutes after its first.
            const int copies = (secondOpening && k == 1) ? 2 : 1;
            for (int copy = 0; copy < copies; ++copy) {
                const qint64 id = nextOpening++;
                // Openings start at 05:30 and are 10 minutes apart per chamber index, plus 70
                // minutes for a second copy. k = 1, copy 1 opens at 06:50.
                const QDateTime opened(date, QTime(5, 30).addSecs(600 * (k + copy * 7)));
                // Only the first opening stays open, and only when the day has more than three
                // chambers, so the two-chamber previous day has every opening closed.
                const bool closed = !(k == 0 && copy == 0 && dayChambers.size() > 3);
                // between() is drawn even for the opening that stays open, which keeps the draw
                // order the same for every opening.
                const QDateTime closedAt = opened.addSecs(3600 * 24 + 60 * between(0, 180));
                const bool maturacao = k % 3 == 2;
                // Employees 1–3 are assigned by k % 4, and every fourth chamber gets NULL. Closed
                // openings get closing data, release 10 minutes after closing, and a collection
                // period that ends 30 minutes before closing. Non-maturing chambers (k % 3 != 2)
                // carry the deactivation reason.
                abertura({id, c.line, c.id, k % 4 == 3 ? QVariant() : QVariant(1 + k % 4), QDateTime(date, QTime(0, 0)),
                          closed ? QVariant(closedAt) : QVariant(), opened, closed ? QVariant(id) : QVariant(), id,
                          maturacao ? 1 : 0, opened.addSecs(1800), closed ? QVariant(closedAt.addSecs(-1800)) : QVariant(),
                          closed ? 1 : 0, closed ? QVariant(closedAt.addSecs(600)) : QVariant(),
                          closed ? QVariant(users[1]) : QVariant(), 7.5 + k * 0.25, closed ? QVariant(users[0]) : QVariant(),
                          users[0], QVariant(), closed ? QVariant(2.5) : QVariant(),
                          maturacao ? QVariant() : QVariant("Câmara sem túnel de maturação")});
                openings.push_back({id, c.line});
            }
        }
        // Each excluded chamber is opened once, and the duplicate opening belongs to active index
        // 1, so the active openings come first in the list.
        const int activeOpenings = int(openings.size() - excludedChambers.size());
        QHash<int, qint64> currentLotByLine;
        QHash<int, int> headsInLotByLine;
        QHash<qint64, int> lotDestination;
        for (int h = 0; h < heads + excludedChambers.size(); ++h) {
            // Heads go round-robin over the active openings, then one to each excluded opening.
            // Small: 24 heads over 5 active openings gives 5, 5, 5, 5, 4; heads 24 and 25 go to
            // the two excluded openings.
            const Opening &o = h < heads ? openings[h % activeOpenings] : openings[activeOpenings + (h - heads)];
            const int company = lineCompany[o.line];
            if (!currentLotByLine.contains(o.line) || headsInLotByLine[o.line] >= profile.headsPerLot) {
                const qint64 lotId = nextLot++;
                const qint64 orderId = lotId; // one purchase order a lot
                const int owner = between(0, 5);
                // The purchase is dated 2 to 10 days before the plant day.
                ordem({orderId, company, 100 + owner, 1 + owner, QDateTime(date.addDays(-between(2, 10)), QTime(0, 0))});
                const int dest = lotDestinations[between(0, 6)];
                // Lot sequences restart at 1 for each company on each day.
                lote({lotId, ++lotSeqByCompany[company], QDateTime(date, QTime(0, 0)), orderId, dest});
                currentLotByLine[o.line] = lotId;
                headsInLotByLine[o.line] = 0;
                lotDestination[lotId] = dest;
            }
            const qint64 lotId = currentLotByLine[o.line];
            ++headsInLotByLine[o.line];

            const qint64 record = nextRecord++;
            QVariant diaId;
            // Each record has a 70% chance of its own DIA row, numbered from 1 within the day; the
            // rest keep a NULL ID_DIA.
            if (chance(0.7)) {
                diaId = nextDia++;
                dia({diaId, numeroDia++, QDateTime(date, QTime(0, 0))});
            }
            const double r = std::uniform_real_distribution<double>(0, 1)(rng);
            // EX with probability 0.78, RE with 0.17, and NULL with 0.05.
            const QVariant resultado = r < 0.78 ? QVariant("EX") : (r < 0.95 ? QVariant("RE") : QVariant());
            const QVariant procedenciaA = chance(0.3) ? QVariant(lotDestinations[between(0, 6)]) : QVariant();
            const QVariant procedenciaB = chance(0.1) ? QVariant(lotDestinations[between(0, 6)]) : QVariant();
            // 4% are condemned to rendering (type 4); the rest are split evenly over types 1–3.
            const int tip = chance(0.04) ? 4 : between(1, 3);
            // The slaughter sequence runs per line across the whole day. The ear-tag numbers are
            // random six-digit numbers and may repeat.
            registro({record, lotId, diaId, company, QDateTime(date, QTime(0, 0)), ++sequenceByLine[o.line],
                      between(100000, 999999), resultado, procedenciaA, procedenciaB, tip});

            for (int band = 1; band <= 2; ++band) {
                // pH values run from 5.40 to 6.60 in steps of 0.01.
                const double ph = between(540, 660) / 100.0;
                const QString side = band == 1 ? QStringLiteral("A") : QStringLiteral("B");
                // With a 5% chance, the half's result differs from the record's: NULL becomes EX,
                // and EX becomes RE (an RE result stays RE).
                const QVariant halfResult = chance(0.05) ? QVariant(resultado.isNull() ? "EX" : "RE") : resultado;
                // Half A takes origin A, or else the lot's destination. Half B takes origin B,
                // then origin A, then the lot's destination.
                const QVariant dest = band == 1 ? (procedenciaA.isNull() ? QVariant(lotDestination[lotId]) : procedenciaA)
                                                : (!procedenciaB.isNull() ? procedenciaB
                                                   : (procedenciaA.isNull() ? QVariant(lotDestination[lotId]) : procedenciaA));
                item({nextItem++, o.id, record, band, ph, halfResult, dest});
                // A passing pH gives HABILITADO 1. A failing one gives a row with 0 on a 20%
                // chance, and no row otherwise.
                for (const Destination &d : kDestinations) {
                    if (d.tipo[0] != 'P' || !d.ativo) continue;
                    if (approved(d, ph)) aprovacao({record, side, d.id, 1});
                    else if (chance(0.2)) aprovacao({record, side, d.id, 0});
                }
                // PH anomalies (one or two) come on a 10% chance, and an INSP anomaly on a
                // separate 5% chance, so a half gets at most three.
                if (chance(0.1)) {
                    const int n = between(1, 2);
                    for (int a = 0; a < n; ++a) anomalia({nextAnomaly++, record, "PH", side, between(10, 24)});
                }
                if (chance(0.05)) anomalia({nextAnomaly++, record, "INSP", side, between(10, 24)});
            }
        }
    };

    // The plant days, oldest first, each committed on its own; small and demo add a short day of two
    // chambers before the first.
    const QVector<Chamber> active = chambers.mid(0, profile.chambers);
    // The previous day uses only the first two active chambers, with no excluded chambers and no
    // second opening.
    if (profile.previousDayHeads > 0) plantDay(first.addDays(-1), active.mid(0, 2), {}, profile.previousDayHeads, false);
    // This commits the reference rows together with the previous day, if there is one.
    host.exec(QStringLiteral("COMMIT"));
    // Each main day gets its own transaction, so memory use and the size of each commit stay
    // bounded by one day.
    for (QDate date = first; date <= options.day; date = date.addDays(1)) {
        host.exec(QStringLiteral("BEGIN"));
        plantDay(date, active, chambers.mid(profile.chambers), profile.heads, true);
        host.exec(QStringLiteral("COMMIT"));
    }
    // The indexes come after the rows, which fill faster without them.
    for (const TableDef &t : hostTables())
        if (!t.sessionPrivate)
            for (const QString &sql : createIndexSql(t)) host.exec(sql);
    // ANALYZE runs after the indexes exist, so SQLite's planner statistics describe the filled
    // tables.
    host.exec(QStringLiteral("ANALYZE"));
    // Same trimmed, upper-case name that addUser stores, with quotes doubled for the SQL literal.
    // The user was created with no companies, and gets companies 1 and 2 here.
    host.exec(QStringLiteral("INSERT INTO \"NIVRA.USUARIO_EMPRESA\" (USUARIO, CODIGO_EMPRESA) VALUES ('%1', 1), ('%1', 2)")
                  .arg(options.credentials.user.trimmed().toUpper().replace(u'\'', QLatin1String("''"))));
}

void generateHostDatabase(const QString &file, const GeneratorOptions &options)
{
    // Made under a temporary name and put in place whole: a run that is killed or runs out of disk
    // leaves no file that would open as a plant's database, nor one that stands in a new run's way.
    if (QFileInfo::exists(file)) throw Error(QStringLiteral("O arquivo %1 já existe").arg(file));
    files::WholeFile whole(file);
    if (!whole.open()) throw Error(QStringLiteral("Não foi possível criar %1: %2").arg(file, whole.errorString()));
    // The fill opens the temporary path. HostDatabase::create refuses only a non-empty file, so an
    // empty temporary file there is accepted.
    fillHostDatabase(whole.temporaryPath(), options);
    // An exception from the fill skips this commit, so the final name is never given to a partly
    // filled file.
    if (!whole.commit(files::WholeFile::KeepExisting)) throw Error(QStringLiteral("Não foi possível criar %1: %2").arg(file, whole.errorString()));
}

} // namespace hostdb
