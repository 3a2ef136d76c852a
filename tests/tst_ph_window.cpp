// The pH register's window on a generated plant day, driven as a user would: its components, tab
// order and initial states, the line list and the emission-date setting, the three pickers over the
// real list picker (candidates checked against plain SQL on the same file), bad lines, F3, the lot
// picker's date warning and a database error that leaves the window usable.
#include "HostFixture.h"
#include "WidgetChecks.h"
#include "forms/ApplicationSetUp.h"
#include "forms/Messages.h"
#include "forms/RadioGroup.h"
#include "lookup/TF_PesquisaGlobal7Report.h"
#include "reports/ph_register/TF_RMapaRegistroPHV6.h"
#include "session/SharedRoutines.h"

#include <QCheckBox>
#include <QComboBox>
#include "forms/DateEdit.h"
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using ph_register::TF_RMapaRegistroPHV6;
using lookup::TF_PesquisaGlobal7Report;

// Drives the pH register window as a user would. It uses one host fixture, one library session and
// one shared list picker for every test function, and it collects messages instead of letting them
// reach the screen.
class TestPhWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<HostFixture> host;
    // The library session of the host file, installed as session::Global_Library in initTestCase
    // and reset to nullptr in cleanupTestCase, so it outlives every window the tests open.
    std::unique_ptr<session::TGlobal_Library> module;
    // A second connection to the same host file, used only by column(), so the expected lists
    // never come from the connection the window itself queries.
    std::unique_ptr<db::Connection> plain; // independent counts
    // Every message the forms layer raised since init() emptied it; tests compare its size to
    // prove that exactly one warning, or none, appeared.
    QList<forms::Message> shown;

    // Opens the window and waits until it is active, then sets the slaughter date to the fixture's
    // day. The lot and chamber pickers then query the generated day, not the current date that the
    // window starts with.
    std::unique_ptr<TF_RMapaRegistroPHV6> openWindow()
    {
        auto w = std::make_unique<TF_RMapaRegistroPHV6>();
        w->show();
        // QTest::qFail is used because QVERIFY expands to a bare return, which cannot compile in a
        // function that returns a pointer.
        if (!QTest::qWaitForWindowActive(w.get())) QTest::qFail("the window did not become active", __FILE__, __LINE__);
        // The date is set after show(), on a window that is already active, just as a user would
        // type it in.
        w->cxDateEditDataAbate->setDate(host->day());
        return w;
    }

    // Clicks a picker button; `script` runs in the list picker, which it closes (or it is closed
    // for it). Returns the keys the picker listed when it opened, or {"<not shown>"}.
    QStringList pickWith(QToolButton *button, const std::function<void(TF_PesquisaGlobal7Report &)> &script)
    {
        // This sentinel survives only if the callback below never runs, so callers compare against
        // it to prove that the picker refused to open.
        QStringList listed{"<not shown>"};
        // The one picker instance created in initTestCase; every pick in every test goes through
        // it.
        TF_PesquisaGlobal7Report &picker = *lookup::F_PesquisaGlobal7Report;
        whenShown(&picker, [&] {
            listed.clear();
            // Column 1 of each result row is the key the picker lists (a destination code, a lot
            // sequence or a chamber code), and it is compared with the first column of plain SQL.
            for (int r = 0; r < picker.resultSet.recordCount(); ++r) listed << db::displayText(picker.resultSet.valueAt(r, 1));
            // The script runs only after the listing is copied, so whatever it ticks or cancels
            // cannot change what is reported as listed.
            script(picker);
        });
        // The list is read as soon as click() returns, so the picker must have opened, listed and
        // been closed by the script within the click.
        button->click();
        return listed;
    }

    // The lot picker does not open without a date: it says why.
    void lotPickerAsksForTheDate(QToolButton *btnLote)
    {
        // If the picker opened anyway, the script cancels it, so the test does not stay blocked
        // and the comparison below reports that it opened.
        const QStringList listed = pickWith(btnLote, [](TF_PesquisaGlobal7Report &d) { d.B_Cancela->click(); });
        QCOMPARE(listed, QStringList{"<not shown>"});
        // Exactly one message: the warning, with nothing raised before or after it.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, forms::MessageKind::Warning);
        QCOMPARE(shown[0].text, QString("Atenção! Informe a Data do Abate antes de informar o Lote. "));
    }

    // Splits the ';'-joined rows of plain SQL and drops empty parts, so a query that returns no
    // rows gives an empty list rather than one empty string.
    QStringList column(const QString &sql) { return rowsText(*plain, sql).split(';', Qt::SkipEmptyParts); }

private slots:
    void initTestCase()
    {
        host = std::make_unique<HostFixture>(hostdb::Size::Demo);
        module = host->module(1);
        // The global library must be set before any window exists, because every test function
        // builds its own window.
        session::Global_Library = module.get();
        plain = host->connection(1);
        // The picker is created once here and deleted in cleanupTestCase; pickWith and the F3 test
        // both hook this instance.
        lookup::F_PesquisaGlobal7Report = new TF_PesquisaGlobal7Report;
        forms::mapWindowFonts();
        // The handler appends to shown, which init() empties before each test function and each
        // data row.
        forms::Messages::setHandler([this](const forms::Message &m) { shown << m; });
    }
    void cleanupTestCase()
    {
        delete lookup::F_PesquisaGlobal7Report;
        // Both globals go back to nullptr, so nothing points at the picker or at the module once
        // they are freed.
        lookup::F_PesquisaGlobal7Report = nullptr;
        session::Global_Library = nullptr;
    }
    // QTest runs init() before every test function and every data row, so message counts never
    // carry over between them.
    void init() { shown.clear(); }

    void componentsTabOrderAndInitialStates()
    {
        // The window is built directly instead of through openWindow, so the date keeps its
        // default, which is checked against the current date below.
        auto w = std::make_unique<TF_RMapaRegistroPHV6>();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        saveScreenshot(w.get(), "ph-window");
        QCOMPARE(w->windowTitle(), QString("R10 - Registro de pH em Meias Carcaças"));
        // Size and positions are pinned in pixels, so any layout change shows up here as a
        // failure.
        QCOMPARE(w->size(), QSize(560, 571));
        QCOMPARE(w->cxDateEditDataAbate->date(), QDate::currentDate());
        QCOMPARE(w->rgSituacao->itemIndex(), 2);
        QCOMPARE(w->rgSituacao->itemCaption(), QString("Todas"));
        QCOMPARE(w->rgAssinatura->itemCaption(), QString("Supervisor de Qualidade"));
        QVERIFY(!w->ckbImprimirAssinatura->isChecked());
        QVERIFY(w->ckbImprimirData->isChecked());
        // While their boxes are empty, the three labels all read "<Todas>".
        for (QLabel *l : {w->lblDestinos, w->txtLote, w->txtCamara}) QCOMPARE(l->text(), QString("<Todas>"));
        struct Place { QWidget *widget; QRect rect; };
        for (const Place &p : {Place{w->DBLookupComboBoxLinha, {133, 84, 353, 21}}, Place{w->edtDestinos, {133, 136, 81, 72}},
                               Place{w->edtLote, {133, 214, 81, 72}}, Place{w->edtCamara, {133, 292, 81, 72}},
                               Place{w->b_pesquisaDestino, {216, 136, 23, 22}}, Place{w->btnCamara, {216, 292, 23, 23}},
                               Place{w->rgSituacao, {133, 370, 204, 81}}, Place{w->rgAssinatura, {133, 457, 351, 24}},
                               Place{w->ckbImprimirData, {143, 519, 378, 17}}})
            QCOMPARE(QRect(p.widget->mapTo(w.get(), QPoint(0, 0)), p.widget->size()), p.rect);
        // Tab order: line, date, the three boxes, Situação, Assinatura, the two check boxes.
        w->DBLookupComboBoxLinha->setFocus();
        QStringList order{QApplication::focusWidget()->objectName()};
        // Six Tabs from the line combo visit seven widgets in all, ending on rgAssinatura.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *f = QApplication::focusWidget();
            // When focus lands on an unnamed child, such as an item of a radio group, its parent's
            // name is recorded, so the list names the widget the user sees.
            order << (f->objectName().isEmpty() ? f->parentWidget()->objectName() : f->objectName());
        }
        QCOMPARE(order, QStringList({"DBLookupComboBoxLinha", "cxDateEditDataAbate", "edtDestinos", "edtLote", "edtCamara",
                                     "rgSituacao", "rgAssinatura"}));
        // Neither opening the window nor tabbing through it raised any message.
        QVERIFY(shown.isEmpty());
    }

    void linesOfTheCurrentCompanyFirstAndTheEmissionDate()
    {
        auto w = openWindow();
        QStringList listed;
        for (int i = 0; i < w->DBLookupComboBoxLinha->count(); ++i) listed << w->DBLookupComboBoxLinha->itemText(i);
        // The expected order is the active 'M' lines of company 1 first, then the rest, each part
        // sorted by description.
        QCOMPARE(listed, column("SELECT DESCRICAO FROM NIVRA_PCP.LINHA_PRODUCAO WHERE ATIVA = 1 AND TIPO_PROCESSO = 'M' "
                                "ORDER BY CASE WHEN CODIGO_EMPRESA = 1 THEN 1 ELSE 2 END, DESCRICAO"));
        QVERIFY(w->ImprimiDataEmissao); // company 1 prints it
        const int other = listed.indexOf("Abate Bovinos - Rondonópolis");
        w->DBLookupComboBoxLinha->setCurrentIndex(other);
        // setCurrentIndex does not emit activated, which Qt emits only for user interaction, so
        // the signal is emitted by hand to run the window's handler.
        emit w->DBLookupComboBoxLinha->activated(other);
        QVERIFY(!w->ImprimiDataEmissao); // company 2 does not
        // The chosen line's identifier reaches the parameters as a double.
        QCOMPARE(w->parameters().line, 3.0);
        w->DBLookupComboBoxLinha->setCurrentIndex(0);
        // Going back to the first entry, a line of company 1, restores the emission-date setting.
        emit w->DBLookupComboBoxLinha->activated(0);
        QVERIFY(w->ImprimiDataEmissao);
    }

    // Each row pairs a picker button's object name with plain SQL that yields its candidates in
    // the picker's order. The date literal in the lots and chambers rows has to match host->day(),
    // which openWindow puts in the window.
    void pickersListTheirCandidates_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("candidates"); // plain SQL over the same file
        QTest::newRow("destinations") << "b_pesquisaDestino"
                                      << "SELECT SIGLA FROM NIVRA_PEC.DESTINO_ABATE WHERE TIPO_DESTINO = 'P' AND ATIVO = 1 ORDER BY PRIORIDADE";
        QTest::newRow("lots") << "btnLote"
                              << "SELECT L.SEQUENCIA FROM NIVRA_PEC.LOTE_ABATE L, NIVRA_PEC.ORDEM_COMPRA_GADO O "
                                 "WHERE L.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO AND O.CODIGO_EMPRESA = 1 "
                                 "AND L.DATA = TO_DATE('15/12/2026', 'DD/MM/YYYY') ORDER BY L.SEQUENCIA";
        QTest::newRow("chambers") << "btnCamara"
                                  << "SELECT C.CODIGO_CAMARA FROM NIVRA_MAT.CAMARA C WHERE C.TIPO_CAMARA = 'C' AND C.ATIVO = 1 "
                                     "AND C.ID_CAMARA IN (SELECT E.ID_CAMARA FROM NIVRA_MAT.ENDERECO_ALMOXARIFADO E, "
                                     "NIVRA_MAT.ALMOXARIFADO A WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO AND A.CODIGO_EMPRESA = 1) "
                                     "AND C.ID_CAMARA IN (SELECT H.ID_CAMARA FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H "
                                     "WHERE H.DATA_ABATE = TO_DATE('15/12/2026', 'DD/MM/YYYY')) ORDER BY C.CODIGO_CAMARA";
    }
    // Picks two candidates from an empty box, reopens to see them left out, then empties the box
    // and leaves it to see its label restored.
    void pickersListTheirCandidates()
    {
        QFETCH(QString, picker);
        QFETCH(QString, candidates);
        auto w = openWindow();
        auto *button = w->findChild<QToolButton *>(picker);
        const QStringList all = column(candidates);
        // At least three candidates are needed, so rows 1 and 2 exist and the second opening still
        // lists something.
        QVERIFY(all.size() >= 3);
        QPlainTextEdit *box = picker == "b_pesquisaDestino" ? w->edtDestinos : picker == "btnLote" ? w->edtLote : w->edtCamara;
        QLabel *label = picker == "b_pesquisaDestino" ? w->lblDestinos : picker == "btnLote" ? w->txtLote : w->txtCamara;
        // Empty box: every candidate. Tick the second and the third and confirm.
        const QStringList first = pickWith(button, [](TF_PesquisaGlobal7Report &d) {
            // Ticks are made through the grid model's check-state role on column 0, which is the
            // column the picker reads back when OK is clicked.
            for (int row : {1, 2}) d.cxGrid1DBTableView1->model()->setData(d.cxGrid1DBTableView1->model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
            d.B_OK->click();
        });
        QCOMPARE(first, all);
        // The box receives the picked keys one per line, in list order.
        QCOMPARE(box->toPlainText(), all[1] + "\n" + all[2]);
        // Once the box holds values, its label is emptied.
        QCOMPARE(label->text(), QString());
        // The values in the box are left out; cancel changes nothing.
        const QStringList second = pickWith(button, [](TF_PesquisaGlobal7Report &d) { d.B_Cancela->click(); });
        QStringList rest = all;
        rest.removeAt(2);
        // Index 2 is removed before index 1 so that the first removal does not shift the second.
        // From keys a, b, c, d this leaves a, d.
        rest.removeAt(1);
        QCOMPARE(second, rest);
        QCOMPARE(box->toPlainText(), all[1] + "\n" + all[2]);
        // Emptied and left, the box says so again.
        w->activateWindow();
        // The picker took activation, so the window is activated again before the focus changes
        // below are made.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        box->clear();
        box->setFocus();
        w->DBLookupComboBoxLinha->setFocus();
        QCOMPARE(label->text(), QString(picker == "btnLote" ? "<Todos>" : "<Todas>"));
        QVERIFY(shown.isEmpty());
    }

    void badLinesStopThePickerBeforeItOpens_data()
    {
        // The box column holds the name as the warning prints it.
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("box");
        QTest::newRow("lots") << "btnLote" << "Lote";
        QTest::newRow("chambers") << "btnCamara" << "Câmara";
    }
    void badLinesStopThePickerBeforeItOpens()
    {
        QFETCH(QString, picker);
        QFETCH(QString, box);
        auto w = openWindow();
        QPlainTextEdit *edit = picker == "btnLote" ? w->edtLote : w->edtCamara;
        edit->setPlainText("7\n   \n7a\n9");
        const int key = picker == "btnLote" ? 4 : 1;
        // A row 555 is pre-staged under the box's key (4 for lots, 1 for chambers, as the staging
        // queries here read them), so the count below can prove that nothing was cleared or added.
        session::ApagaClausulaIn(key);
        session::InsereClausulaIn(key, 555);
        const QStringList listed = pickWith(w->findChild<QToolButton *>(picker), [](TF_PesquisaGlobal7Report &d) { d.B_Cancela->click(); });
        QCOMPARE(listed, QStringList{"<not shown>"});
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, forms::MessageKind::Warning);
        // Only the first line that is not an integer is reported, with its number and text.
        QCOMPARE(shown[0].text, QString("A linha 3 da caixa %1, \"7a\", não é um número inteiro.").arg(box));
        // Nothing was cleared or staged.
        QCOMPARE(scalarText(module->DBXConnection, QString("SELECT COUNT(*) || ':' || MAX(NUMERO) FROM NIVRA.CLAUSULA_IN WHERE CHAVE = %1").arg(key)),
                 QString("1:555"));
        QVERIFY(w->isVisible());
    }

    void blankLinesAreNeitherStagedNorConverted()
    {
        auto w = openWindow();
        // "7", two spaces, an empty line and "9": only the two numbers should be staged under key
        // 4.
        w->edtLote->setPlainText("7\n  \n\n9");
        // The rows are staged before the picker opens, so cancelling it still leaves them to be
        // read.
        pickWith(w->btnLote, [](TF_PesquisaGlobal7Report &d) { d.B_Cancela->click(); });
        QVERIFY(shown.isEmpty());
        // Read through the module's connection, which is the one the window used for staging.
        QCOMPARE(rowsText(module->DBXConnection, "SELECT NUMERO FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 4 ORDER BY NUMERO"), QString("7;9"));
        // Staging reads the box without rewriting it.
        QCOMPARE(w->edtLote->toPlainText(), QString("7\n  \n\n9")); // the box keeps its blank lines
    }

    void f3OpensTheDestinationAndLotPickers_data()
    {
        // The box column names the text edit by object name; opens says whether F3 there should
        // show the picker.
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("opens");
        QTest::newRow("destinations") << "edtDestinos" << true;
        QTest::newRow("lots") << "edtLote" << true;
        QTest::newRow("chambers") << "edtCamara" << false;
    }
    void f3OpensTheDestinationAndLotPickers()
    {
        QFETCH(QString, box);
        QFETCH(bool, opens);
        auto w = openWindow();
        auto *edit = w->findChild<QPlainTextEdit *>(box);
        edit->setFocus();
        bool opened = false;
        // The flag turns true only if the shared picker is shown during the key press.
        whenShown(lookup::F_PesquisaGlobal7Report, [&] { opened = true; });
        QTest::keyClick(edit, Qt::Key_F3);
        // Pending events are processed so that a picker opened later in the event queue would
        // still set the flag before the check.
        QCoreApplication::processEvents();
        QCOMPARE(opened, opens);
    }

    void theLotPickerWantsADate()
    {
        auto w = openWindow();
        // clearDate leaves the field blank, and the parameters then carry an invalid date, which
        // is what the lot picker refuses.
        w->cxDateEditDataAbate->clearDate();
        QVERIFY(!w->parameters().date.isValid());
        lotPickerAsksForTheDate(w->btnLote);
    }

    // "Data do Abate" is a masked input: wherever the caret comes in, the date typed as it is shown
    // (or its digits alone) fills the field and nothing of it reaches the next box.
    void theDateTypedAsItIsShown_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("typed");
        // Five ways of entering the field times two ways of typing give ten rows.
        for (const char *entry : {"tab", "shift+tab", "click", "click past the end", "select all"}) {
            QTest::newRow(qPrintable(QString("%1, separators").arg(entry))) << entry << "03/11/2026";
            QTest::newRow(qPrintable(QString("%1, digits").arg(entry))) << entry << "03112026";
        }
    }
    void theDateTypedAsItIsShown()
    {
        QFETCH(QString, entry);
        QFETCH(QString, typed);
        auto w = openWindow();
        forms::DateEdit *date = w->cxDateEditDataAbate;
        const QPoint end(date->width() - 30, date->height() / 2); // after the text, before the calendar button
        // Each branch puts the caret somewhere different: after a Tab, after a Shift+Tab, where a
        // click lands, after the end of the text, or over a selection of all of it.
        if (entry == "tab") {
            w->DBLookupComboBoxLinha->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else if (entry == "shift+tab") {
            w->edtDestinos->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        } else if (entry == "click") {
            w->DBLookupComboBoxLinha->setFocus();
            QTest::mouseClick(date, Qt::LeftButton, Qt::NoModifier, end);
        } else if (entry == "click past the end") {
            date->setFocus();
            QTest::mouseClick(date, Qt::LeftButton, Qt::NoModifier, end);
        } else {
            date->setFocus();
            // Ctrl+A selects the whole masked text, so the typing replaces it.
            QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        }
        QVERIFY(date->hasFocus());
        // Keys go to whatever holds focus, which may be an inner editor of the date widget.
        QTest::keyClicks(QApplication::focusWidget(), typed);
        // The following Tab leaves for edtDestinos, the next stop in tab order.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(date->date(), QDate(2026, 11, 3));
        QCOMPARE(date->text(), QString("03/11/2026"));
        // No digit spilled into the next box.
        QCOMPARE(w->edtDestinos->toPlainText(), QString());
        QVERIFY(w->edtDestinos->hasFocus());
        // Events are processed so that a warning posted on leaving the field would already be in
        // shown.
        QCoreApplication::processEvents();
        QVERIFY(shown.isEmpty());
    }

    void aClearedDateMakesTheLotPickerAskForIt()
    {
        auto w = openWindow();
        forms::DateEdit *date = w->cxDateEditDataAbate;
        w->DBLookupComboBoxLinha->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Ctrl+A and then Delete empties every position of the mask, which isBlank confirms.
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(date, Qt::Key_Delete);
        QVERIFY(date->isBlank());
        QTest::keyClick(date, Qt::Key_Tab); // no date is no error
        QCoreApplication::processEvents();
        QVERIFY(shown.isEmpty());
        // A blank field gives an invalid date, which the lot picker then asks about.
        QVERIFY(!w->parameters().date.isValid());
        lotPickerAsksForTheDate(w->btnLote);
    }

    // An entry that is no date of the calendar is not changed into one: leaving the field, or
    // Visualiza, says so and puts the focus back in the field; nothing runs.
    void anImpossibleDateIsTold_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("told");
        QTest::newRow("31 February") << "31/02/2026" << "\"31/02/2026\" não é uma data válida.";
        QTest::newRow("month 13") << "01/13/2026" << "\"01/13/2026\" não é uma data válida.";
        // A half-typed year keeps the mask's placeholders, so "03/11/20" is told as "03/11/20__".
        QTest::newRow("a year half typed") << "03/11/20" << "\"03/11/20__\" não é uma data válida.";
    }
    void anImpossibleDateIsTold()
    {
        QFETCH(QString, typed);
        QFETCH(QString, told);
        auto w = openWindow();
        forms::DateEdit *date = w->cxDateEditDataAbate;
        w->DBLookupComboBoxLinha->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(date, typed);
        QTest::keyClick(date, Qt::Key_Tab);
        // QTRY_COMPARE waits, because the warning may arrive only after the event loop runs.
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, forms::MessageKind::Warning);
        QCOMPARE(shown[0].text, told);
        QVERIFY(date->hasFocus());
        // The text between the first pair of quotes in the expected message must be exactly what
        // the field shows, for example "03/11/20__".
        QCOMPARE(date->displayText(), told.section('"', 1, 1)); // as typed, not corrected
        QVERIFY(!date->date().isValid());
        // Visualiza tells it again and runs nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
        QTRY_COMPARE(shown.size(), 2); // the accelerator clicks the button a moment later
        QCOMPARE(shown[1].text, told);
        // run() returns false while the date is impossible, so no report is produced.
        QVERIFY(!w->run());
        QVERIFY(date->hasFocus());
    }

    void imprimeWithoutAPrinterSaysSoInPortuguese()
    {
        // The check applies only where no printer is installed; with one, Imprime would actually
        // print.
        if (!QPrinterInfo::availablePrinterNames().isEmpty()) QSKIP("this machine has a printer");
        auto w = openWindow();
        w->edtLote->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
        QTRY_COMPARE(shown.size(), 1); // the accelerator clicks the button a moment later
        QCOMPARE(shown[0].kind, forms::MessageKind::Warning);
        QCOMPARE(shown[0].text, QString("Nenhuma impressora instalada para imprimir o relatório."));
        QVERIFY(w->isVisible());
    }

    // Tab and Shift+Tab into Situação and Assinatura land on the chosen item.
    void tabIntoTheRadioGroupsLandsOnTheChosenItem()
    {
        auto w = openWindow();
        // Item 1 is chosen in both groups, so landing on it cannot be confused with landing on the
        // first item.
        w->rgSituacao->setItemIndex(1);
        w->rgAssinatura->setItemIndex(1);
        w->edtCamara->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab from edtCamara enters rgSituacao on its chosen item, not on item 0.
        QCOMPARE(QApplication::focusWidget(), w->rgSituacao->item(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->rgAssinatura->item(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->ckbImprimirAssinatura);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w->rgAssinatura->item(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w->rgSituacao->item(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w->edtCamara);
        // Moving focus through the items did not change either choice.
        QCOMPARE(w->rgSituacao->itemIndex(), 1); // moving through changed no choice
        QCOMPARE(w->rgAssinatura->itemIndex(), 1);
    }

    void aDatabaseErrorLeavesTheWindowUsable()
    {
        auto w = openWindow();
        const QString password = module->DBXConnection.password();
        // A wrong password makes the destination picker's query fail on the module's connection.
        module->DBXConnection.setPassword("not-the-password");
        w->b_pesquisaDestino->click();
        // The password is restored before any assertion, so a failing QCOMPARE, which returns at
        // once, cannot leave the connection broken for later tests.
        module->DBXConnection.setPassword(password);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, forms::MessageKind::Error);
        // The error message must begin with the login-refused error code; the message text is
        // printed when it does not.
        QVERIFY2(shown[0].text.startsWith("ORA-01017"), qPrintable(shown[0].text));
        QVERIFY(w->isVisible());
        // The next pick works.
        const QStringList listed = pickWith(w->b_pesquisaDestino, [](TF_PesquisaGlobal7Report &d) { d.B_Cancela->click(); });
        // A second pick on the restored connection lists destination UE again.
        QVERIFY(listed.contains("UE"));
    }

    void theParametersOfARun()
    {
        auto w = openWindow();
        // The leading space of " UE" is kept in the parameters exactly as typed.
        w->edtDestinos->setPlainText(" UE\nCHI");
        w->rgSituacao->setItemIndex(0);
        w->rgAssinatura->setItemIndex(1);
        w->ckbImprimirAssinatura->setChecked(true);
        w->ckbImprimirData->setChecked(false);
        const ph_register::ReportParameters p = w->parameters();
        QCOMPARE(p.line, 1.0);
        QCOMPARE(p.date, host->day());
        QCOMPARE(p.situacao, 0);
        QCOMPARE(p.destinations, QStringList({" UE", "CHI"}));
        // Signature item 1 gives the text "Responsável do Setor".
        QCOMPARE(p.signature, QString("Responsável do Setor"));
        QVERIFY(p.signaturesLastPageOnly && !p.collectionDates && p.printEmissionDate);
    }
};

// QTEST_MAIN creates the application object and runs each private slot in declaration order, with
// init() before each one.
QTEST_MAIN(TestPhWindow)
#include "tst_ph_window.moc"
