// The window bases on real widgets: the busy guard of the report buttons, the exit handling of the
// edited control before a run, Enter as Tab, Esc kept from closing, Sair, the components by name,
// and the application set-up (fonts that fit, Qt's dialogs in Portuguese).
#include "WidgetChecks.h"
#include "forms/ApplicationSetUp.h"
#include "forms/DateEdit.h"
#include "forms/Messages.h"
#include "forms/TCF_Print_Form7.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QPushButton>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace forms;

// A small report window: an edit, a multi-line box whose exit handling tidies its text, a grid.
class ReportWindow : public TCF_Print_Form7
{
public:
    // Drives the TCF_Print_Form7 and TCF_Global_Form7 bases, DateEdit and the application set-up
    // on real widgets. ReportWindow is a subclass whose B_VisualizaClick and B_ImprimeClick record
    // each run in runs and then call the optional body, so a test can see which clicks reached a
    // run. init routes every forms message into shown before each test, so a message the base
    // shows is counted instead of blocking. The memo's FocusOut filter stores its trimmed,
    // upper-cased text in tidied, and Visualiza records that text, which shows whether the base
    // moved focus off the edited control before the run. edt, memo, grid and last are created in
    // that order, and Qt's default focus chain follows creation order.
    QLineEdit *edt = new QLineEdit(clientArea());
    QPlainTextEdit *memo = new QPlainTextEdit(clientArea());
    QTableView *grid = new QTableView(clientArea());
    QLineEdit *last = new QLineEdit(clientArea());
    // Three columns give the grid columns 0 to 2, which the Enter-wraps case needs.
    QStandardItemModel model{3, 3};
    QString tidied;
    QStringList runs;
    std::function<void(QObject *)> body;

    ReportWindow()
    {
        edt->setObjectName("edt");
        memo->setObjectName("memo");
        grid->setObjectName("grid");
        last->setObjectName("last");
        grid->setModel(&model);
        auto *layout = new QVBoxLayout(clientArea());
        for (QWidget *w : {static_cast<QWidget *>(edt), static_cast<QWidget *>(memo), static_cast<QWidget *>(grid),
                           static_cast<QWidget *>(last)})
            layout->addWidget(w);
        // Events are filtered by the window itself, and every event is forwarded to the base
        // filter.
        memo->installEventFilter(this);
        setClientSize(481, 400);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == memo && event->type() == QEvent::FocusOut) tidied = memo->toPlainText().trimmed().toUpper();
        return TCF_Print_Form7::eventFilter(watched, event);
    }

protected:
    void B_VisualizaClick(QObject *sender) override
    {
        // tidied stays empty unless the memo has lost focus before this run.
        runs << "visualiza:" + tidied;
        if (body) body(sender);
    }
    void B_ImprimeClick(QObject *sender) override
    {
        runs << "imprime";
        if (body) body(sender);
    }
};

class TestForms : public QObject
{
    Q_OBJECT
    QList<Message> shown;

    void showAndActivate(QWidget &w)
    {
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }

private slots:
    void init()
    {
        shown.clear();
        Messages::setHandler([this](const Message &m) { shown << m; });
    }

    void aSecondClickDuringARunIsDropped()
    {
        ReportWindow w;
        int nested = 0;
        w.body = [&](QObject *) {
            // Only the first run opens a nested event loop; within it, the queued lambda clicks
            // both buttons while the guard is set.
            if (nested++) return;
            QEventLoop loop;
            QTimer::singleShot(0, &w, [&] {
                // The scope guard quits the loop even when the QVERIFY returns early.
                const auto quit = qScopeGuard([&] { loop.quit(); });
                QVERIFY(w.BotaoClicado);
                w.B_Imprime->click();
                w.B_Visualiza->click();
            });
            loop.exec();
        };
        w.B_Visualiza->click();
        // The nested clicks never reached a run, so the busy guard dropped them; after the run the
        // flag is clear and the next click runs.
        QCOMPARE(w.runs, QStringList{"visualiza:"});
        QVERIFY(!w.BotaoClicado);
        QVERIFY(shown.isEmpty());
        w.B_Imprime->click();
        QCOMPARE(w.runs, QStringList({"visualiza:", "imprime"}));
    }

    void anErrorShowsAndTheNextClickRuns()
    {
        ReportWindow w;
        // The base catches the exception, shows its text as an Error message and clears
        // BotaoClicado.
        w.body = [](QObject *) { throw std::runtime_error("Falha na geração do relatório"); };
        w.B_Imprime->click();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, MessageKind::Error);
        QCOMPARE(shown[0].text, QString("Falha na geração do relatório"));
        QVERIFY(!w.BotaoClicado);
        w.body = nullptr;
        w.B_Visualiza->click();
        QCOMPARE(w.runs, QStringList({"imprime", "visualiza:"}));
    }

    void theEditedControlIsLeftBeforeTheRun()
    {
        ReportWindow w;
        showAndActivate(w);
        w.memo->setFocus();
        // The text "  lote 7 " becomes "LOTE 7" once the filter trims it and upper-cases it.
        QTest::keyClicks(w.memo, "  lote 7 ");
        QVERIFY(w.memo->hasFocus());
        // QAbstractButton::click does not move focus, so the focus change comes from the base
        // before the run.
        w.B_Visualiza->click();
        QCOMPARE(w.runs, QStringList{"visualiza:LOTE 7"});
        QVERIFY(!w.memo->hasFocus());
    }

    void enterActsAsTab_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("startColumn");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("column");
        // The expected order is edt, memo, grid, last, and back to edt. Inside the grid, Enter
        // moves along row 1, wrapping from column 2 to column 0.
        QTest::newRow("single-line edit") << "edt" << -1 << "memo" << -1;
        QTest::newRow("multi-line box") << "memo" << -1 << "grid" << -1;
        QTest::newRow("grid: next column") << "grid" << 0 << "grid" << 1;
        QTest::newRow("grid: last column wraps") << "grid" << 2 << "grid" << 0;
        QTest::newRow("last control wraps to the first") << "last" << -1 << "edt" << -1;
    }
    void enterActsAsTab()
    {
        QFETCH(QString, start);
        QFETCH(int, startColumn);
        QFETCH(QString, focused);
        QFETCH(int, column);
        ReportWindow w;
        showAndActivate(w);
        auto *from = w.findChild<QWidget *>(start);
        from->setFocus();
        if (startColumn >= 0) w.grid->setCurrentIndex(w.model.index(1, startColumn));
        QTest::keyClick(from, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        if (column >= 0) {
            QCOMPARE(w.grid->currentIndex().column(), column);
            QCOMPARE(w.grid->currentIndex().row(), 1);
        }
        // Enter moves focus without typing anything: no newline reaches the memo and edt stays
        // empty.
        QVERIFY(w.edt->text().isEmpty());
        QVERIFY(w.memo->toPlainText().isEmpty());
    }

    void escapeKeepsTheWindowOpen_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::newRow("modeless") << false;
        QTest::newRow("modal") << true;
    }
    void escapeKeepsTheWindowOpen()
    {
        QFETCH(bool, modal);
        ReportWindow w;
        bool open = false;
        QString kept;
        auto press = [&] {
            QVERIFY(QTest::qWaitForWindowActive(&w));
            w.memo->setFocus();
            QTest::keyClicks(w.memo, "lote 7");
            QTest::keyClick(w.memo, Qt::Key_Escape);
            // Esc is pressed on the memo and then on the window itself; the window must stay open
            // with the typed text kept.
            QTest::keyClick(&w, Qt::Key_Escape);
            open = w.isVisible();
            kept = w.memo->toPlainText();
            saveScreenshot(&w, "printable-form");
            w.B_Sair->click();
        };
        if (modal) {
            // exec blocks, so press runs once the modal window shows.
            whenShown(&w, press);
            QCOMPARE(w.exec(), int(QDialog::Rejected));
        } else {
            w.show();
            press();
        }
        QVERIFY(open);
        QCOMPARE(kept, QString("lote 7"));
        QVERIFY(!w.isVisible());
    }

    // The date edit's calendar by the keyboard: Alt+Down opens it on the date shown, the arrows move
    // the day, Enter puts it in the field and the focus back there; Esc closes it unchanged.
    void theDateEditsCalendarByTheKeyboard()
    {
        QWidget w;
        auto *date = new DateEdit(&w);
        date->setGeometry(10, 10, 140, 21);
        showAndActivate(w);
        date->setDate(QDate(2026, 12, 15));
        date->setFocus();
        // Right adds one day and Down adds seven, so the 15th becomes the 16th and then the 23rd.
        QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
        QWidget *popup = date->calendar()->window();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QCOMPARE(date->calendar()->selectedDate(), QDate(2026, 12, 15));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!popup->isVisible());
        QCOMPARE(date->date(), QDate(2026, 12, 23));
        QVERIFY(date->hasFocus());
        // F4 opens the same calendar; Right followed by Esc must leave the 23rd unchanged.
        QTest::keyClick(date, Qt::Key_F4);
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!popup->isVisible());
        QCOMPARE(date->date(), QDate(2026, 12, 23));
        QVERIFY(shown.isEmpty());
    }

    void windowFontsFit()
    {
        // The font mapping runs before windowFont is asked, and the family actually resolved must
        // be Liberation Sans.
        mapWindowFonts();
        QCOMPARE(QFontInfo(windowFont()).family(), QString("Liberation Sans"));
        QCOMPARE(QFontInfo(windowFont(11, true)).pixelSize(), 11);
    }

    void qtDialogsSpeakPortuguese()
    {
        // With the translation installed, the standard Cancel button text becomes "Cancelar".
        QVERIFY(installPortugueseTranslation(*qApp));
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QString("Cancelar"));
    }

    void sairEndsAModalWindowWithCancel()
    {
        ReportWindow w;
        // A zero-time single shot fires once exec's loop runs, so Sair is clicked inside the modal
        // loop.
        QTimer::singleShot(0, &w, [&] { w.B_Sair->click(); });
        QCOMPARE(w.exec(), int(QDialog::Rejected));
        QVERIFY(!w.isVisible());
    }

    void componentsByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::newRow("B_Visualiza") << "B_Visualiza" << "&Visualiza" << "Exibir o relatório em vídeo";
        QTest::newRow("B_Imprime") << "B_Imprime" << "&Imprime" << "Imprimir o relatório";
        QTest::newRow("B_Sair") << "B_Sair" << "&Sair" << "Fechar a janela";
    }
    void componentsByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        TCF_Print_Form7 w;
        auto *b = w.findChild<QToolButton *>(name);
        QVERIFY(b);
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->toolTip(), hint);
        // Each button has a fixed 65 by 26 size, a bold font and ToolBar1 as its parent.
        QCOMPARE(b->size(), QSize(65, 26));
        QVERIFY(b->font().bold());
        QCOMPARE(b->parentWidget(), static_cast<QWidget *>(w.ToolBar1));
        QCOMPARE(w.windowTitle(), QString("Relatorio"));
        QCOMPARE(w.size(), QSize(481, 199));
        // Each of these layout parts must exist under its name; a missing one fails with that
        // name.
        for (const char *part : {"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1", "Template_Separator1", "Panel_Separator_1",
                                 "Bevel_Panel", "Template_Separator2"})
            QVERIFY2(w.findChild<QWidget *>(part), part);
        QCOMPARE(w.Panel_ToolBar->height(), 37);
        QCOMPARE(w.Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));
    }

    void theBaseFormLooks()
    {
        TCF_Global_Form7 w;
        QCOMPARE(w.windowTitle(), QString("<Inserir um Título>"));
        QCOMPARE(w.size(), QSize(615, 335));
    }
};

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
