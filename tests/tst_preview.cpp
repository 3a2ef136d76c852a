// The preview window driven as a user would: generation once per showing, navigation keys of the
// page-number box, zoom items, the status line, Esc, and a generation error.
#include "WidgetChecks.h"
#include "forms/ApplicationSetUp.h"
#include "forms/Messages.h"
#include "forms/TCF_Preview7.h"
#include "report/Model.h"
#include "report/TableSource.h"
#include "report/Viewer.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace forms;

// Runs one TCF_Preview7 per test over a shared 120-row report. The report's beforePrint hook
// counts generations and can be made to throw. The message handler records every message, so no
// test blocks on a box unless it swaps the handler out.
class TestPreview : public QObject
{
    Q_OBJECT
    report::TableSource rows;
    report::Report report;
    // Incremented by the report's beforePrint hook, once per generation. Tests that compare it
    // reset it to 0 first.
    int generations = 0;
    // When true, the beforePrint hook throws, so the next generation fails. init sets it back to
    // false before every test function.
    bool failing = false;
    // Every message passed to the handler installed in initTestCase, in order. init clears it
    // before every test function.
    QList<Message> shown;

    // Shows the preview modally; `script` runs once it is on screen.
    void execute(TCF_Preview7 &preview, const std::function<void()> &script)
    {
        // Registered before Execute because Execute blocks in the window's modal loop until the
        // window closes. A failed QVERIFY here returns from this lambda only: script is skipped,
        // but the test is still marked failed.
        whenShown(&preview, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&preview));
            script();
        });
        // Returns only once the modal window has closed, so the scripts' checks all run while the
        // window is on screen.
        preview.Execute(report);
    }

private slots:
    void initTestCase()
    {
        // A single column "N"; 120 rows of 5 mm detail give the several pages the navigation tests
        // need (generatesOncePerShowing asserts at least 3).
        rows.reset({"N"});
        for (int i = 0; i < 120; ++i) rows.append({i});
        report.pipeline = &rows;
        // One data text per row, bound to column N, so every row prints its number.
        report.band(report::Band::Detail, 5).add(report::dbText("n", {0, 0, 20, 4}, "N"));
        // Runs once at the start of each generation, which is what generatesOncePerShowing counts.
        // When failing is set, the throw carries the error text that the error tests look for in
        // the messages.
        report.beforePrint = [this](const report::PrintState &) {
            ++generations;
            if (failing) throw std::runtime_error("ORA-00942: table or view does not exist");
        };
        forms::mapWindowFonts();
        // Messages are recorded instead of shown, so tests can inspect their kind and text.
        // theErrorBoxDoesNotLoop swaps this handler out for a while and puts it back.
        Messages::setHandler([this](const Message &m) { shown << m; });
    }
    void init()
    {
        // Runs before each test function, so no test sees the messages or the failing hook left by
        // an earlier one.
        shown.clear();
        failing = false;
    }

    // Moving focus between the zoom list and the page box must not regenerate. A second Execute of
    // the same window generates exactly once more.
    void generatesOncePerShowing()
    {
        TCF_Preview7 preview;
        generations = 0;
        execute(preview, [&] {
            QCOMPARE(generations, 1);
            QVERIFY(preview.Executed);
            // Focusing the page box is what retries a failed generation (see
            // aGenerationErrorShowsAndTheWindowStays); after a successful one it must not generate
            // again.
            preview.AdrockComboBox1->setFocus();
            preview.NumEdit1->setFocus();
            QCOMPARE(generations, 1);
            QVERIFY2(preview.ppViewer1->pageCount() >= 3, qPrintable(QString::number(preview.ppViewer1->pageCount())));
            // The status line reads "Página 1 de N", where N is the viewer's own page count.
            QCOMPARE(preview.L_Status->text(), QString("Página 1 de %1").arg(preview.ppViewer1->pageCount()));
        });
        // The same window shown again: the counter reaches 2, one generation per showing.
        execute(preview, [&] { QCOMPARE(generations, 2); });
    }

    void navigationKeysOfThePageBox()
    {
        TCF_Preview7 preview;
        execute(preview, [&] {
            // Read once the first generation is done; every later check is relative to it.
            const int last = preview.ppViewer1->pageCount();
            // Ctrl+End jumps to the last page, and the box follows the viewer.
            QTest::keyClick(preview.NumEdit1, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(preview.ppViewer1->absolutePageNo(), last);
            QCOMPARE(preview.NumEdit1->value(), last);
            // Ctrl+Home goes back to page 1.
            QTest::keyClick(preview.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(preview.NumEdit1->value(), 1);
            preview.NumEdit1->selectAll();
            QTest::keyClicks(preview.NumEdit1, "2");
            QTest::keyClick(preview.NumEdit1, Qt::Key_Return);
            QCOMPARE(preview.ppViewer1->absolutePageNo(), 2);
            preview.NumEdit1->selectAll();
            // 999 is past the last page, so it is clamped rather than refused.
            QTest::keyClicks(preview.NumEdit1, "999");
            QTest::keyClick(preview.NumEdit1, Qt::Key_Return);
            QCOMPARE(preview.ppViewer1->absolutePageNo(), last); // clamped
            QCOMPARE(preview.NumEdit1->value(), last);
            // Page Down at the bottom of a page goes to the next page, at its top.
            preview.AdrockComboBox1->setCurrentText("150%");
            QScrollBar *v = preview.ppViewer1->verticalScrollBar();
            QVERIFY(v->maximum() > 0);
            // Ctrl+Home goes to page 1; a plain End then scrolls to its bottom.
            QTest::keyClick(preview.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(preview.NumEdit1, Qt::Key_End);
            QCOMPARE(v->value(), v->maximum());
            // From the bottom of page 1, Page Down lands on page 2 at its top (value 0).
            QTest::keyClick(preview.NumEdit1, Qt::Key_PageDown);
            QCOMPARE(preview.ppViewer1->absolutePageNo(), 2);
            QCOMPARE(v->value(), 0);
            // Page Up from the top of page 2 goes back to page 1, scrolled to its bottom.
            QTest::keyClick(preview.NumEdit1, Qt::Key_PageUp);
            QCOMPARE(preview.ppViewer1->absolutePageNo(), 1);
            QCOMPARE(v->value(), v->maximum());
            // A plain Up scrolls one singleStep within the page and does not change the page.
            QTest::keyClick(preview.NumEdit1, Qt::Key_Up);
            QCOMPARE(v->value(), v->maximum() - v->singleStep());
        });
    }

    // After a number out of range the box shows the page shown again, on Enter and on leaving it.
    void thePageBoxReturnsToThePageShown()
    {
        TCF_Preview7 preview;
        execute(preview, [&] {
            // The test starts on the last page, so a clamped value (999, 55) and a refused one (0)
            // all leave the viewer there.
            const int last = preview.ppViewer1->pageCount();
            QTest::keyClick(preview.NumEdit1, Qt::Key_End, Qt::ControlModifier);
            for (const char *typed : {"999", "0", "55"}) {
                // Ctrl+A selects the box's text, so the typed number replaces it instead of being
                // appended.
                QTest::keyClick(preview.NumEdit1, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(preview.NumEdit1, typed);
                QTest::keyClick(preview.NumEdit1, Qt::Key_Return);
                QCOMPARE(preview.ppViewer1->absolutePageNo(), last);
                // The box's text, not just its value, must show the last page again after each
                // number.
                QCOMPARE(preview.NumEdit1->text(), QString::number(last));
            }
            // Back to page 1. Then "0" is typed and the box is left with Tab instead of Enter; the
            // box must restore "1".
            QTest::keyClick(preview.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(preview.NumEdit1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(preview.NumEdit1, "0");
            QTest::keyClick(preview.NumEdit1, Qt::Key_Tab); // leaves the box
            QCOMPARE(preview.ppViewer1->absolutePageNo(), 1);
            QCOMPARE(preview.NumEdit1->text(), QString("1"));
        });
    }

    void zoomItems()
    {
        TCF_Preview7 preview;
        execute(preview, [&] {
            // The default item is "Largura da Página", and the list holds nine items.
            QCOMPARE(preview.AdrockComboBox1->currentText(), QString("Largura da Página"));
            QCOMPARE(preview.AdrockComboBox1->count(), 9);
            // The list has focus when an item is picked. After the zoom changes, focus is handed
            // back to the page box.
            preview.AdrockComboBox1->setFocus();
            preview.AdrockComboBox1->setCurrentText("Página Inteira");
            QCOMPARE(preview.ppViewer1->zoomSetting(), report::Viewer::ZoomSetting::WholePage);
            QVERIFY(preview.NumEdit1->hasFocus());
            preview.AdrockComboBox1->setCurrentText("Tamanho Normal");
            // The scale at "Tamanho Normal" is the reference: "50%" must give exactly half of it,
            // and "100%" exactly it.
            const double normal = preview.ppViewer1->scale();
            preview.AdrockComboBox1->setCurrentText("50%");
            QCOMPARE(preview.ppViewer1->scale(), normal / 2);
            preview.AdrockComboBox1->setCurrentText("100%");
            QCOMPARE(preview.ppViewer1->scale(), normal);
        });
    }

    // Ctrl+P opens a QPrintDialog modally. A queued handler sets PDF output of pages 2–3 into a
    // temporary file, and pdfinfo must then report 2 pages.
    void printsThroughThePrintDialog()
    {
        TCF_Preview7 preview;
        QTemporaryDir dir;
        const QString file = dir.filePath("impresso.pdf");
        execute(preview, [&] {
            // Queued with zero delay before the key click, so it runs inside the print dialog's
            // modal loop once that dialog is the active modal widget.
            QTimer::singleShot(0, &preview, [&] {
                auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                // If a QVERIFY below returns early, the guard rejects the dialog so its modal loop
                // ends instead of hanging the test.
                const auto closing = qScopeGuard([dialog] {
                    if (dialog->isVisible()) dialog->reject();
                });
                dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                dialog->printer()->setOutputFileName(file);
                dialog->printer()->setPrintRange(QPrinter::PageRange);
                dialog->printer()->setFromTo(2, 3);
                dialog->done(QDialog::Accepted); // keeps the settings made above
            });
            QTest::keyClick(&preview, Qt::Key_P, Qt::ControlModifier);
        });
        QProcess info;
        // Runs the external pdfinfo tool. Its stderr is appended to the output so that a failure
        // message shows the tool's own error.
        info.start("pdfinfo", {file});
        info.waitForFinished(30000);
        const QByteArray out = info.readAllStandardOutput() + info.readAllStandardError();
        // Matches pdfinfo's padded "Pages:" line exactly, spaces included.
        QVERIFY2(out.contains("Pages:           2"), out.constData());
    }

    // "Imprimir para arquivo (PDF)" of the print dialog, chosen and named with the keyboard, writes
    // the same file as the PDF button: the engine's own PDF device.
    void printingToAFileWritesThePdfButtonsDocument()
    {
        TCF_Preview7 preview;
        QTemporaryDir dir;
        const QString printed = dir.filePath("impresso.pdf"), saved = dir.filePath("salvo.pdf");
        QString offered;
        execute(preview, [&] {
            QTimer::singleShot(0, &preview, [&] {
                auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                const auto closing = qScopeGuard([dialog] {
                    if (dialog->isVisible()) dialog->reject();
                });
                // The dialog's own printer list and file-name field are looked up by objectName.
                auto *printers = dialog->findChild<QComboBox *>("printers");
                QVERIFY(printers);
                printers->setFocus();
                QTest::keyClick(printers, Qt::Key_End); // the file is the list's last entry
                // Kept for after the run, where it must be "Print to File (PDF)".
                offered = printers->currentText();
                auto *name = dialog->findChild<QLineEdit *>("filename");
                QVERIFY(name && name->isEnabled());
                name->setFocus();
                QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(name, printed);
                // Return in the name field must finish the print: the file is checked to exist
                // right after Ctrl+P returns.
                QTest::keyClick(name, Qt::Key_Return);
            });
            QTest::keyClick(&preview, Qt::Key_P, Qt::ControlModifier);
            QVERIFY(QFile::exists(printed));
            preview.activateWindow(); // the offscreen platform gives the activation back to no window
            QVERIFY(QTest::qWaitForWindowActive(&preview));
            // A second queued handler, this time for the QFileDialog that Ctrl+S opens.
            QTimer::singleShot(0, &preview, [&] {
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                const auto closing = qScopeGuard([dialog] {
                    if (dialog->isVisible()) dialog->reject();
                });
                dialog->selectFile(saved);
                QMetaObject::invokeMethod(dialog, "accept");
            });
            QTest::keyClick(&preview, Qt::Key_S, Qt::ControlModifier);
        });
        // Neither printing nor saving produced a message.
        QVERIFY(shown.isEmpty());
        QCOMPARE(offered, QString("Print to File (PDF)"));
        QFile a(printed), b(saved);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray printedBytes = a.readAll();
        QVERIFY(printedBytes.startsWith("%PDF"));
        // The file printed through the dialog and the file saved with Ctrl+S must be
        // byte-identical.
        QVERIFY(printedBytes == b.readAll());
    }

    void savesAPdfThroughTheEnginesDevice()
    {
        TCF_Preview7 preview;
        QTemporaryDir dir;
        const QString file = dir.filePath("registro.pdf");
        execute(preview, [&] {
            QTimer::singleShot(0, &preview, [&] {
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                const auto closing = qScopeGuard([dialog] {
                    if (dialog->isVisible()) dialog->reject();
                });
                // The save dialog first proposes a file named Report.pdf.
                QVERIFY2(dialog->selectedFiles().value(0).endsWith("/Report.pdf"), qPrintable(dialog->selectedFiles().value(0)));
                dialog->selectFile(file);
                QMetaObject::invokeMethod(dialog, "accept");
            });
            QTest::keyClick(&preview, Qt::Key_S, Qt::ControlModifier);
        });
        QVERIFY(shown.isEmpty());
        QProcess info;
        info.start("pdfinfo", {file});
        info.waitForFinished(30000);
        const QByteArray out = info.readAllStandardOutput() + info.readAllStandardError();
        QVERIFY2(out.contains("Producer:        phregister"), out.constData()); // the engine's own device wrote it
        // With this 120-row report, the saved file has four pages.
        QVERIFY2(out.contains("Pages:           4"), out.constData());
    }

    void escCloses()
    {
        TCF_Preview7 preview;
        bool closed = false;
        execute(preview, [&] {
            QTest::keyClick(&preview, Qt::Key_Escape);
            // Visibility is read right after Esc, while still inside the script; it is asserted
            // once Execute has returned.
            closed = !preview.isVisible();
        });
        QVERIFY(closed);
    }

    void aGenerationErrorShowsAndTheWindowStays()
    {
        TCF_Preview7 preview;
        // Set before Execute, so the window's first generation throws.
        failing = true;
        execute(preview, [&] {
            QVERIFY(preview.isVisible());
            // Exactly one message, carrying the thrown text, and the window is still visible.
            QCOMPARE(shown.size(), 1);
            QVERIFY(shown[0].text.contains("ORA-00942"));
            // Imprime says why it cannot print.
            preview.B_Imprime->click();
            // B_Imprime adds an Error message that says the report cannot be printed and repeats
            // the cause.
            QCOMPARE(shown.size(), 2);
            QCOMPARE(shown[1].kind, MessageKind::Error);
            QVERIFY2(shown[1].text.contains("não pode ser impresso") && shown[1].text.contains("ORA-00942"), qPrintable(shown[1].text));
            // The user's next focus on the page-number box tries again.
            failing = false;
            preview.AdrockComboBox1->setFocus();
            // Ctrl+G moves focus from the zoom list to the page box; that focus runs the retry,
            // which now succeeds.
            QTest::keyClick(&preview, Qt::Key_G, Qt::ControlModifier);
            QVERIFY(preview.NumEdit1->hasFocus());
            QVERIFY(preview.Executed);
            QVERIFY(preview.ppViewer1->pageCount() >= 3);
            // Still two messages: the successful retry added none.
            QCOMPARE(shown.size(), 2);
        });
    }

    void theErrorBoxDoesNotLoop()
    {
        // Real message boxes: closing the error box gives the focus back to the page-number box,
        // which must not start the failing generation (and its box) again.
        const Messages::Handler recording = Messages::setHandler(nullptr);
        TCF_Preview7 preview;
        failing = true;
        int boxes = 0;
        QTimer answerer;
        // Polls every 10 ms for a modal QMessageBox, accepts it and counts it.
        connect(&answerer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++boxes;
                box->accept();
            }
        });
        answerer.start(10);
        // The 400 ms wait leaves room for many polls, so a box that reopened would be counted more
        // than once.
        execute(preview, [&] { QTest::qWait(400); });
        // Restored before the check, so a failed QCOMPARE does not leave later tests without the
        // recording handler.
        Messages::setHandler(recording);
        QCOMPARE(boxes, 1);
    }

    void menuShortcutsWinOverThePageBox()
    {
        TCF_Preview7 preview;
        execute(preview, [&] {
            QVERIFY(preview.NumEdit1->hasFocus());
            saveScreenshot(&preview, "preview");
            QTest::keyClick(preview.NumEdit1, Qt::Key_Z, Qt::ControlModifier); // not Undo: the zoom list
            QVERIFY(preview.AdrockComboBox1->hasFocus());
            // Sent to whichever widget holds focus (now the zoom list); Ctrl+G must return focus
            // to the page box.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
            QVERIFY(preview.NumEdit1->hasFocus());
        });
    }

    void componentsByName()
    {
        TCF_Preview7 preview;
        // The actions are found by objectName.
        for (const char *name : {"Imprime1", "Irparapgina1", "Zoom1", "Sair1"})
            QVERIFY2(preview.findChild<QAction *>(name), name);
        QCOMPARE(preview.findChild<QAction *>("Zoom1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QVERIFY(!preview.B_Imprime->icon().isNull());
        // Different cacheKeys mean the print and exit buttons were given distinct icons.
        QVERIFY(preview.B_Imprime->icon().cacheKey() != preview.B_Sair->icon().cacheKey());
    }

    void theZoomListShowsItsLongestItemWhole()
    {
        TCF_Preview7 preview;
        // Shown without Execute, so the window is not modal; exposure is enough for the widths to
        // be laid out.
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // The widest item's text must fit in the combo box's text room; the failure message prints
        // both widths.
        QVERIFY2(widestItem(preview.AdrockComboBox1) <= textRoom(preview.AdrockComboBox1),
                 qPrintable(QString("%1 > %2").arg(widestItem(preview.AdrockComboBox1)).arg(textRoom(preview.AdrockComboBox1))));
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
