// The lookup dialogs on the demo host database, driven as a user would: the report form's three
// picker statements, search by column, operator and case mode, the status filter, the one-row rules,
// ticks, OK and cancel; and the single-choice dialog's styles, sort and ROWID.
#include "HostFixture.h"
#include "WidgetChecks.h"
#include "db/Error.h"
#include "forms/ApplicationSetUp.h"
#include "forms/Messages.h"
#include "lookup/RowColourDelegate.h"
#include "lookup/TF_PesquisaGlobal7.h"
#include "lookup/TF_PesquisaGlobal7Report.h"
#include "session/SharedRoutines.h"
#include "session/TGlobal_Library.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace lookup;

namespace {

// The first column, SEL, holds the tick. Codes staged in NIVRA.CLAUSULA_IN under key 3 are left
// out. The d.ativo column gives the dialog its status boxes.
const QString destinos =
    "select 0 SEL, d.sigla \"Destino\", d.descricao \"Descrição\", d.ativo\n"
    "  from nivra_pec.destino_abate d\n"
    " where d.tipo_destino = 'P'\n"
    "   and not exists (select 1 from nivra.clausula_in c where c.chave = 3 and c.caracter = d.sigla)\n"
    " order by prioridade";

// This statement has no ATIVO column, so the status row stays hidden. Lots whose sequence is
// staged under key 4 are left out.
const QString lotes =
    "select 0 SEL, l.sequencia \"Sequência\", '( '||l.sequencia||' )'||nivra_pec.pkg_lote_abate.nome_pecuarista_lote(l.id_lote_abate)"
    "||' - '||nivra_pec.pkg_lote_abate.propriedade_rural_lote(l.id_lote_abate) \"Propriedade Rural\"\n"
    "  from nivra_pec.lote_abate l, nivra_pec.ordem_compra_gado o\n"
    " where l.id_ordem_compra_gado = o.id_ordem_compra_gado\n"
    "   and o.codigo_empresa = 1\n"
    "   and l.data = '15/12/2026'\n"
    "   and not exists (select 1 from nivra.clausula_in c where c.chave = 4 and c.numero = l.sequencia)\n"
    " order by l.sequencia";

// Chambers staged under key 1 are left out; the others must belong to company 1 and have been
// opened on the day.
const QString camaras =
    "SELECT 0 SEL, C.CODIGO_CAMARA \"Código\", C.DESCRICAO \"Descrição\", C.ATIVO\n"
    "  FROM NIVRA_MAT.CAMARA C\n"
    " WHERE C.TIPO_CAMARA = 'C'\n"
    "   AND C.CODIGO_CAMARA NOT IN (SELECT NUMERO FROM NIVRA.CLAUSULA_IN C WHERE C.CHAVE = 1)\n"
    "   AND EXISTS (SELECT 1 FROM NIVRA_MAT.ENDERECO_ALMOXARIFADO E, NIVRA_MAT.ALMOXARIFADO A WHERE "
    "E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO AND A.CODIGO_EMPRESA = 1 AND E.ID_CAMARA = C.ID_CAMARA)\n"
    "   AND EXISTS (SELECT 1 FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H WHERE H.ID_CAMARA = C.ID_CAMARA "
    "AND H.DATA_ABATE = '15/12/2026')\n"
    " ORDER BY C.CODIGO_CAMARA ASC";

// Column 1 is the first one after SEL, the key the tests compare.
QStringList keys(const db::DataSet &ds, int column = 1)
{
    QStringList out;
    // Collects that column's display text for every row, in the order the data set holds them.
    for (int r = 0; r < ds.recordCount(); ++r) out << db::displayText(ds.valueAt(r, column));
    return out;
}

} // namespace

// The picker and the single-choice dialog are built once and reused by every test, so what one
// opening leaves in them, such as the search text, carries into the next. Messages go into `shown`
// instead of being displayed.
class TestLookup : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    std::unique_ptr<session::TGlobal_Library> module;
    std::unique_ptr<TF_PesquisaGlobal7Report> picker;
    std::unique_ptr<TF_PesquisaGlobal7> single;
    QList<forms::Message> shown;

    // Opens the picker on a statement; `script` runs once the dialog is shown.
    std::optional<QStringList> pick(const QString &sql, const std::function<void(TF_PesquisaGlobal7Report &)> &script)
    {
        // Open reads these parameters. The cancel test shows they are cleared after each opening,
        // so they have to be set again every time.
        picker->parametrosPesquisa.Sql = sql;
        picker->parametrosPesquisa.utilizaMultiplasSelecao = true;
        whenShown(picker.get(), [&] { script(*picker); });
        // Returns nothing on cancel, or the key list on confirm, which may be empty.
        auto result = picker->Open();
        // Lets pending events finish after the dialog closes, before the next step.
        QCoreApplication::processEvents();
        return result;
    }

    void search(TF_PesquisaGlobal7Report &d, const QString &column, const QString &op, QRadioButton *mode, const QString &text)
    {
        // The search goes through the context menu's action, just as a user's "&Localizar" would.
        d.ComboBox1->setCurrentText(column);
        d.ComboBox2->setCurrentText(op);
        mode->setChecked(true);
        d.Word_Search->setText(text);
        d.menuLocalizar->trigger(); // "&Localizar" of the context menu
    }

private slots:
    void initTestCase()
    {
        // Sets Global_Library before the dialogs are built, so they are made with the module
        // already in place.
        host = std::make_unique<HostFixture>(hostdb::Size::Demo);
        module = host->module();
        session::Global_Library = module.get();
        picker = std::make_unique<TF_PesquisaGlobal7Report>();
        single = std::make_unique<TF_PesquisaGlobal7>();
        forms::mapWindowFonts();
        // Collects every message instead of showing a box, so tests can check its kind and text.
        forms::Messages::setHandler([this](const forms::Message &m) { shown << m; });
    }
    void init()
    {
        // Resets what a previous test could leave behind: the collected messages, the search text,
        // and the upper-case mode.
        shown.clear();
        picker->Word_Search->clear();
        picker->RadioMaiuscula->setChecked(true);
    }

    void search_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // "Iniciado" with "c" in upper-case mode: the descriptions that start with C.
        QTest::newRow("Iniciado") << "Descrição" << "Iniciado" << "RadioMaiuscula" << "c" << QStringList{"CHI", "HIL", "CHL"};
        QTest::newRow("Finalizado") << "Descrição" << "Finalizado" << "RadioMaiuscula" << "a" << QStringList{"UE", "CHI", "RUS", "ARA"};
        // In upper-case mode "ão" matches no row; in RadioIdentico mode the same text finds UE.
        QTest::newRow("accents stay lower case") << "Descrição" << "Contendo" << "RadioMaiuscula" << "ão" << QStringList{};
        QTest::newRow("Idêntico keeps accents") << "Descrição" << "Contendo" << "RadioIdentico" << "ão" << QStringList{"UE"};
        QTest::newRow("Minúsculas") << "Descrição" << "Contendo" << "RadioMinuscula" << "INTER" << QStringList{"MI"};
        QTest::newRow("comparison") << "Destino" << "<" << "RadioIdentico" << "D" << QStringList{"CHI", "CHL", "ARA"};
        QTest::newRow("lone quote") << "Descrição" << "Contendo" << "RadioMaiuscula" << "'" << QStringList{};
        QTest::newRow("SQL in the text") << "Destino" << "=" << "RadioIdentico" << "UE' OR '1'='1" << QStringList{};
        // With empty text, a pattern operator matches all 7 active rows, while a comparison
        // operator matches none.
        QTest::newRow("empty text, pattern") << "Destino" << "Iniciado" << "RadioMaiuscula" << ""
                                             << QStringList{"UE", "CHI", "HIL", "RUS", "CHL", "ARA", "MI"};
        QTest::newRow("empty text, comparison") << "Destino" << "=" << "RadioMaiuscula" << "" << QStringList{};
        // A search that leaves a single row confirms at once and closes the dialog with that row.
        QTest::newRow("one row confirms") << "Destino" << "=" << "RadioMaiuscula" << "ue" << QStringList{"UE"};
    }
    void search()
    {
        QFETCH(QString, column);
        QFETCH(QString, op);
        QFETCH(QString, mode);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QStringList rows;
        bool stillOpen = false;
        const auto result = pick(destinos, [&](TF_PesquisaGlobal7Report &d) {
            // The opening search shows only active rows, because Ativos starts ticked: 7 of the 8.
            QCOMPARE(d.resultSet.recordCount(), 7); // the first search: active rows only
            search(d, column, op, d.findChild<QRadioButton *>(mode), text);
            stillOpen = d.isVisible();
            rows = keys(d.resultSet);
            // Cancels only if the search left the dialog open.
            if (stillOpen) d.reject();
        });
        QVERIFY(shown.isEmpty());
        // A one-row search returns its row without any click. Otherwise the dialog stays open on
        // the found rows, and rejecting it returns nothing.
        if (found.size() == 1) {
            QVERIFY(!stillOpen);
            QCOMPARE(result, std::optional<QStringList>(found));
        } else {
            QVERIFY(stillOpen);
            QCOMPARE(rows, found);
            QVERIFY(!result);
        }
    }

    void statusFilter()
    {
        const auto result = pick(destinos, [&](TF_PesquisaGlobal7Report &d) {
            QVERIFY(d.pnlAtivo->isVisible());
            QVERIFY(d.chkAtivos->isChecked() && !d.chkInativos->isChecked());
            // Ticks row 2 before the status search, to show that the tick survives a refused
            // change.
            d.cxGrid1DBTableView1->model()->setData(d.cxGrid1DBTableView1->model()->index(2, 0), Qt::Checked, Qt::CheckStateRole);
            d.chkAtivos->setChecked(false);
            // Unticking both boxes is refused with one information message; the rows and the tick
            // stay as they were.
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, forms::MessageKind::Information);
            QCOMPARE(shown[0].text, QString("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
            QCOMPARE(d.resultSet.recordCount(), 7);
            QCOMPARE(d.resultSet.valueAt(2, 0).toInt(), 1); // the tick is still there
            d.chkInativos->setChecked(true); // one row: a status-box search never confirms
            QVERIFY(d.isVisible());
            // Only Inativos ticked: the only inactive destination is VEN.
            QCOMPARE(keys(d.resultSet), QStringList{"VEN"});
            QVERIFY(!d.vAtualizandoCheck);
            // With one row listed, OK returns it even though it carries no tick, as in
            // aSingleRowStatementStaysOpen.
            d.B_OK->click();
        });
        QCOMPARE(result, std::optional<QStringList>(QStringList{"VEN"}));
    }

    void ticksAndOK()
    {
        auto result = pick(destinos, [&](TF_PesquisaGlobal7Report &d) {
            d.b_SelecionarTodos->click();
            QCOMPARE(d.resultSet.valueAt(6, 0).toInt(), 1);
            // Inverting "all ticked" leaves none ticked, so row 0 reads 0.
            d.b_InverterSelecao->click();
            QCOMPARE(d.resultSet.valueAt(0, 0).toInt(), 0);
            d.cxGrid1DBTableView1->model()->setData(d.cxGrid1DBTableView1->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
            QCOMPARE(d.cxGrid1DBTableView1->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
            // The SEL cell shows only its check box, with no text.
            QVERIFY(d.cxGrid1DBTableView1->model()->index(1, 0).data().toString().isEmpty()); // the check box alone
            // Two inversions bring back the single tick on row 1 (CHI).
            d.b_InverterSelecao->click();
            d.b_InverterSelecao->click();
            d.cxGrid1DBTableView1->setCurrentIndex(d.cxGrid1DBTableView1->model()->index(4, 1));
            // Row 4 is CHL in priority order. The double click ticks it and confirms, so the
            // result is CHI and CHL.
            d.cxGrid1DBTableView1->doubleClicked(d.cxGrid1DBTableView1->currentIndex());
        });
        QCOMPARE(result, std::optional<QStringList>(QStringList({"CHI", "CHL"})));
        result = pick(destinos, [](TF_PesquisaGlobal7Report &d) { d.B_OK->click(); });
        // OK with no ticks on many rows gives an empty list, which is not the same as cancel.
        QCOMPARE(result, std::optional<QStringList>(QStringList{}));
        result = pick(destinos, [&](TF_PesquisaGlobal7Report &d) {
            d.b_SelecionarTodos->click();
            search(d, "Destino", "Iniciado", d.RadioMaiuscula, "C"); // a new search drops the ticks
            d.B_OK->click();
        });
        QCOMPARE(result, std::optional<QStringList>(QStringList{}));
    }

    void aSingleRowStatementStaysOpen()
    {
        // A statement that returns one row on its own is unlike a one-row search: the dialog stays
        // open.
        const QString one = "select 0 SEL, d.sigla \"Destino\", d.descricao \"Descrição\" from nivra_pec.destino_abate d where d.sigla = 'UE'";
        bool open = false;
        const auto result = pick(one, [&](TF_PesquisaGlobal7Report &d) {
            open = d.isVisible();
            // No ativo column, so the status row is hidden.
            QVERIFY(d.pnlAtivo->isHidden());
            d.B_OK->click();
        });
        QVERIFY(open);
        QCOMPARE(result, std::optional<QStringList>(QStringList{"UE"}));
    }

    void aRefusedSearchLeavesTheDialogUsable()
    {
        // "ATIVO" only inside another word: the status row shows, and its condition names a column
        // the statement does not have until both boxes are ticked.
        const QString sql = "select 0 SEL, d.sigla \"Destino\", d.descricao \"Descrição\" from nivra_pec.destino_abate d "
                            "where d.descricao <> 'INATIVOS' and d.tipo_destino = 'P'";
        int rowsAfterError = -1;
        const auto result = pick(sql, [&](TF_PesquisaGlobal7Report &d) {
            QVERIFY(d.pnlAtivo->isVisible());
            // The failed opening search is reported once, as an error, and the grid is left empty.
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].kind, forms::MessageKind::Error);
            QVERIFY2(shown[0].text.contains("ORA-00904"), qPrintable(shown[0].text));
            rowsAfterError = d.resultSet.recordCount();
            d.chkInativos->setChecked(true);
            // With both boxes ticked the search drops its status condition and lists all 8 'P'
            // destinations.
            QCOMPARE(d.resultSet.recordCount(), 8);
            d.B_OK->click();
        });
        QCOMPARE(rowsAfterError, 0);
        QCOMPARE(result, std::optional<QStringList>(QStringList{}));
    }

    // The visible columns' widths add up to the grid's width.
    static bool fillsTheGrid(const QTableView *grid)
    {
        int total = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c)) total += grid->columnWidth(c);
        return total == grid->viewport()->width();
    }

    void columnsFitTheirContents()
    {
        // More than three listed columns: each keeps the width of its contents (the descriptions make
        // the first one wide, for the next statement to fit again).
        bool wideStretches = true;
        pick("select 0 SEL, descricao, sigla, prioridade, tipo_destino from nivra_pec.destino_abate", [&](TF_PesquisaGlobal7Report &d) {
            QHeaderView *header = d.cxGrid1DBTableView1->horizontalHeader();
            // A stretching last section, or a first column that is not Interactive, means the
            // columns were not sized to their contents.
            wideStretches = header->stretchLastSection() || header->sectionResizeMode(1) != QHeaderView::Interactive;
            d.reject();
        });
        QVERIFY(!wideStretches);
        // Three or fewer: they fill the grid's width, the key column no wider than its contents, the
        // last one taking the rest.
        int keyRoom = -1, keyWidth = -1;
        bool filled = false;
        pick(destinos, [&](TF_PesquisaGlobal7Report &d) {
            QTableView *grid = d.cxGrid1DBTableView1;
            filled = fillsTheGrid(grid);
            keyWidth = grid->columnWidth(1);
            // The widest of the column's texts, its header included.
            keyRoom = QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance("Destino");
            // The key column's room is the wider of its header text and its widest value.
            for (const QString &key : keys(d.resultSet)) keyRoom = std::max(keyRoom, QFontMetrics(grid->font()).horizontalAdvance(key));
            d.reject();
        });
        QVERIFY(filled);
        // The key column may be at most 30 pixels wider than the room its texts need.
        QVERIFY2(keyWidth >= keyRoom && keyWidth <= keyRoom + 30, qPrintable(QString("%1 for %2").arg(keyWidth).arg(keyRoom)));
    }

    void theLotPickerShowsOneLineARow()
    {
        // The farm texts are the widest: each is shown whole on one line, and the lot number's
        // column is no wider than its contents.
        pick(lotes, [&](TF_PesquisaGlobal7Report &d) {
            QTableView *grid = d.cxGrid1DBTableView1;
            saveScreenshot(&d, "lookup-lots");
            const QFontMetrics metrics(grid->font());
            QVERIFY(fillsTheGrid(grid));
            // The lot number column takes less than a quarter of the grid.
            QVERIFY2(grid->columnWidth(1) < grid->viewport()->width() / 4, qPrintable(QString::number(grid->columnWidth(1))));
            QVERIFY(d.resultSet.recordCount() > 3);
            for (int r = 0; r < d.resultSet.recordCount(); ++r) {
                const QString farm = d.resultSet.valueAt(r, 2).toString();
                QVERIFY2(metrics.horizontalAdvance(farm) < grid->columnWidth(2), qPrintable(farm));
                // A row shorter than two text lines shows that no farm text wraps.
                QVERIFY2(grid->rowHeight(r) < 2 * metrics.height(), qPrintable(QString::number(grid->rowHeight(r))));
            }
            QVERIFY(!grid->wordWrap());
            d.reject();
        });
    }

    void theSelectionButtonsShowPictures()
    {
        QList<qint64> pictures;
        for (QToolButton *b : {picker->b_SelecionarTodos, picker->b_DesmarcarTodos, picker->b_InverterSelecao}) {
            QVERIFY2(b->text().isEmpty() && !b->icon().isNull(), qPrintable(b->objectName()));
            QVERIFY(!b->toolTip().isEmpty());
            // cacheKey tells the icons apart; three distinct keys mean three different pictures.
            pictures << b->icon().cacheKey();
        }
        QCOMPARE(QSet<qint64>(pictures.begin(), pictures.end()).size(), 3);
    }

    void aDisabledButtonLooksDisabled()
    {
        // The caption's navy shows only while the button can be pressed.
        auto navyPixels = [](QWidget *w) {
            // Counts navy-like pixels: strong blue with little red or green.
            const QImage image = w->grab().toImage();
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    n += c.blue() > 90 && c.red() < 40 && c.green() < 40;
                }
            return n;
        };
        int enabled = 0, disabled = 0;
        pick(destinos, [&](TF_PesquisaGlobal7Report &d) {
            d.Word_Search->clear();
            // With no search text the Localizar button is disabled; typing one letter enables it.
            QVERIFY(!d.B_Localiza->isEnabled());
            disabled = navyPixels(d.B_Localiza);
            saveScreenshot(&d, "lookup-multiple");
            QTest::keyClicks(d.Word_Search, "c");
            QVERIFY(d.B_Localiza->isEnabled());
            enabled = navyPixels(d.B_Localiza);
            d.reject();
        });
        QVERIFY2(enabled > 20, qPrintable(QString::number(enabled)));
        // A disabled button must show no navy pixel at all.
        QCOMPARE(disabled, 0);
    }

    void theOperatorListShowsItsLongestItemWhole()
    {
        picker->show();
        QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
        QVERIFY2(widestItem(picker->ComboBox2) <= textRoom(picker->ComboBox2),
                 qPrintable(QString("%1 > %2").arg(widestItem(picker->ComboBox2)).arg(textRoom(picker->ComboBox2))));
        picker->hide();
    }

    void cancelAndAFollowingCallWithoutSql()
    {
        // Cancel returns nothing, and Open then clears its parameters.
        QVERIFY(!pick(destinos, [](TF_PesquisaGlobal7Report &d) { d.B_Cancela->click(); }));
        QVERIFY(picker->parametrosPesquisa.Sql.isEmpty());
        QVERIFY(!picker->parametrosPesquisa.utilizaMultiplasSelecao);
        // Without Sql, Open returns nothing.
        QVERIFY(!picker->Open());
        // Escape cancels just like the Cancel button.
        QVERIFY(!pick(destinos, [](TF_PesquisaGlobal7Report &d) { QTest::keyClick(&d, Qt::Key_Escape); }));
    }

    void moreColumnsThanTheGrid()
    {
        QStringList cols{"0 SEL"};
        // SEL plus 11 columns, 12 in all.
        for (int i = 1; i <= 11; ++i) cols << QString("%1 C%1").arg(i);
        bool shownDialog = false;
        // Too many columns: Open returns nothing without showing the dialog, and still clears Sql.
        QVERIFY(!pick("select " + cols.join(", ") + " from dual", [&](TF_PesquisaGlobal7Report &d) { shownDialog = d.isVisible(); }));
        QVERIFY(!shownDialog);
        QVERIFY(picker->parametrosPesquisa.Sql.isEmpty());
    }

    void theSearchTextIsCarried()
    {
        QVERIFY(!pick(destinos, [](TF_PesquisaGlobal7Report &d) {
            d.Word_Search->setText("chi");
            d.B_Cancela->click();
        }));
        QStringList rows;
        pick(destinos, [&](TF_PesquisaGlobal7Report &d) {
            // The text typed before the cancel is still there, and selected, in the next opening.
            QCOMPARE(d.Word_Search->text(), QString("chi"));
            QCOMPARE(d.Word_Search->selectedText(), QString("chi"));
            QCOMPARE(d.ComboBox1->currentText(), QString("Descrição"));
            rows = keys(d.resultSet);
            d.reject();
        });
        // Both test openings are within this test function, so init() does not clear the text
        // between them.
        QCOMPARE(rows, QStringList({"CHI", "CHL"})); // "China", "Chile": the first search applied the text
    }

    void lotAndChamberPickers()
    {
        QStringList lots;
        pick(lotes, [&](TF_PesquisaGlobal7Report &d) {
            QVERIFY(d.pnlAtivo->isHidden());
            // The search column starts on the farm text.
            QCOMPARE(d.ComboBox1->currentText(), QString("Propriedade Rural"));
            lots = keys(d.resultSet);
            // The farm text starts with the lot's sequence in brackets, as the statement builds
            // it.
            QVERIFY(d.resultSet.valueAt(0, 2).toString().startsWith("( " + lots.value(0) + " )"));
            d.reject();
        });
        QVERIFY(lots.size() > 3);
        QCOMPARE(lots.value(0), QString("1"));
        // Clears key 1 and stages chamber 101, so the chamber statement leaves it out.
        session::ApagaClausulaIn(1);
        session::InsereClausulaIn(1, 101);
        QStringList chambers;
        pick(camaras, [&](TF_PesquisaGlobal7Report &d) {
            chambers = keys(d.resultSet);
            d.reject();
        });
        // Clears the staging again, so later tests see no chamber excluded.
        session::ApagaClausulaIn(1);
        QVERIFY(!chambers.isEmpty());
        QVERIFY(!chambers.contains("101"));
        QCOMPARE(chambers, QStringList({"102", "104", "105", "107", "108"})); // company 1's chambers opened on the day
    }

    void rowColours()
    {
        pick(destinos, [&](TF_PesquisaGlobal7Report &d) {
            d.chkInativos->setChecked(true);
            QCOMPARE(d.resultSet.recordCount(), 8);
            QTableView *grid = d.cxGrid1DBTableView1;
            const int venRow = keys(d.resultSet).indexOf("VEN");
            // Makes row 0 current, so its cells are painted with the selection colour.
            grid->setCurrentIndex(grid->model()->index(0, 1));
            const QImage image = grid->viewport()->grab().toImage();
            const QRect current = grid->visualRect(grid->model()->index(0, 2));
            // Samples two pixels in from the left edge, clear of the cell border.
            QCOMPARE(image.pixelColor(current.left() + 2, current.center().y()), RowColourDelegate::kSelectedBackground);
            const QRect inactive = grid->visualRect(grid->model()->index(venRow, 2));
            bool red = false;
            for (int x = inactive.left(); x < inactive.right() && !red; ++x)
                for (int y = inactive.top(); y < inactive.bottom() && !red; ++y) {
                    const QColor c = image.pixelColor(x, y);
                    // Scans the inactive row's description cell for strongly red pixels.
                    red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
                }
            QVERIFY(red);
            d.reject();
        });
    }

    void singleChoiceWordSearch()
    {
        const QString sql = "select d.id_destino_abate \"ROWID\", d.sigla \"Destino\", d.descricao \"Descrição\" "
                            "from nivra_pec.destino_abate d where d.tipo_destino = 'P'";
        QStringList order, afterSearch;
        whenShown(single.get(), [&] {
            TF_PesquisaGlobal7 &d = *single;
            QVERIFY(d.searchArea->isVisible());
            // The ROWID column is hidden, and left out of the search column list.
            QVERIFY(d.DBGrid1->isColumnHidden(0));
            QCOMPARE(d.ComboBox1->count(), 2);
            QCOMPARE(d.ComboBox1->currentText(), QString("Destino")); // entry 2 of ROWID, Destino, Descrição
            QCOMPARE(d.ComboBox2->currentText(), QString("Contendo"));
            order = keys(d.resultSet);
            d.ComboBox1->setCurrentText("Descrição");
            d.Word_Search->setText("a");
            // This Return leaves several rows, so the dialog stays open.
            QTest::keyClick(d.Word_Search, Qt::Key_Return);
            QVERIFY(d.isVisible());
            // A click on header section 1 sorts by Destino.
            emit d.DBGrid1->horizontalHeader()->sectionClicked(1);
            afterSearch = keys(d.resultSet);
            d.Word_Search->setText("hilton");
            // Waits until the dialog is active, so F3 reaches it.
            QVERIFY(QTest::qWaitForWindowActive(&d));
            // "hilton" leaves a single row, so F3 confirms at once.
            QTest::keyClick(&d, Qt::Key_F3); // one row confirms at once
        });
        const QVariant chosen = single->Open(sql, 1, 2, 3, pgStyle::pgWordSearch, "Descrição");
        QCOMPARE(order.value(0), QString("ARA")); // ordered by Descrição: Arábia Saudita first
        // "a" in upper case: the descriptions holding an A, now ordered by Destino.
        QCOMPARE(afterSearch, QStringList({"ARA", "CHI", "HIL", "MI", "RUS", "UE", "VEN"}));
        QCOMPARE(chosen.toInt(), 3); // ROWID of Cota Hilton, counted as column 1
    }

    void singleChoiceGridOnly()
    {
        whenShown(single.get(), [&] {
            TF_PesquisaGlobal7 &d = *single;
            QVERIFY(d.searchArea->isHidden());
            QVERIFY(d.B_Localiza->isHidden());
            QVERIFY(!d.menuLocalizar->isEnabled());
            // In grid-only style there is no search, so F3 does nothing.
            QTest::keyClick(&d, Qt::Key_F3); // nothing
            QVERIFY(d.isVisible());
            d.DBGrid1->setCurrentIndex(d.DBGrid1->model()->index(1, 0));
            d.DBGrid1->setFocus();
            // Return on row 1 confirms; the value comes from the description column, giving
            // "China".
            QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        });
        const QVariant chosen = single->Open("select sigla, descricao from nivra_pec.destino_abate order by id_destino_abate", 2, 1, 3,
                                             pgStyle::pgSingle, "");
        QCOMPARE(chosen.toString(), QString("China"));
        // The columns fit their contents: no description wraps or is cut.
        int narrowest = 1000;
        whenShown(single.get(), [&] {
            QTableView *grid = single->DBGrid1;
            const QFontMetrics metrics(grid->font());
            for (int r = 0; r < single->resultSet.recordCount(); ++r)
                narrowest = std::min(narrowest, grid->columnWidth(1) - metrics.horizontalAdvance(single->resultSet.valueAt(r, 1).toString()));
            QVERIFY(fillsTheGrid(grid)); // two columns fill the width
        });
        // A two-column statement fills the grid.
        single->Open("select sigla, descricao from nivra_pec.destino_abate", 2, 1, 3, pgStyle::pgSingle, "");
        QVERIFY2(narrowest > 0, qPrintable(QString::number(narrowest)));
        whenShown(single.get(), [&] {
            QTableView *grid = single->DBGrid1;
            // With five columns they keep their content widths and stay resizable.
            QCOMPARE(grid->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
            saveScreenshot(single.get(), "lookup-single");
            const QFontMetrics metrics(grid->font());
            QVERIFY(grid->columnWidth(2) > metrics.horizontalAdvance("Mercado Interno"));
        });
        single->Open("select id_destino_abate, sigla, descricao, prioridade, ativo from nivra_pec.destino_abate", 2, 1, 3,
                     pgStyle::pgSingle, "");
        whenShown(single.get(), [&] { single->B_Cancela->click(); });
        // Cancel gives a null QVariant.
        QVERIFY(single->Open("select sigla from nivra_pec.destino_abate", 1, 1, 3, pgStyle::pgSingle, "").isNull());
        // A blank, non-empty last argument raises db::Error, where the empty string did not.
        QVERIFY_THROWS_EXCEPTION(db::Error, single->Open("select sigla from nivra_pec.destino_abate", 1, 1, 3, pgStyle::pgSingle, "   "));
    }
};

// A full QApplication is needed, since these tests show widgets.
QTEST_MAIN(TestLookup)
#include "tst_lookup.moc"
