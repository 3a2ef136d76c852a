// The preview window driven as a user would: generation once per showing, navigation keys of the
// page-number box, zoom items, the status line, Esc, and a generation error.
#include "db/DataSet.h"
#include "forms/Messages.h"
#include "forms/TCF_Preview7.h"
#include "report/Viewer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace forms;

class TestPreview : public QObject
{
    Q_OBJECT
    db::DataSet rows;
    report::Report report;
    int generations = 0;
    bool failing = false;
    QList<Message> shown;

    // Shows the preview modally; `script` runs once it is on screen.
    void execute(TCF_Preview7 &preview, const std::function<void()> &script)
    {
        QTimer::singleShot(0, &preview, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&preview));
            script();
            if (preview.isVisible()) preview.close();
        });
        preview.Execute(report);
    }

private slots:
    void initTestCase()
    {
        QVector<QVector<QVariant>> data;
        for (int i = 0; i < 120; ++i) data.push_back({i});
        rows.setData({{"N", db::FieldType::Int32, 0}}, data);
        report.pipeline = &rows;
        report.band(report::Band::Detail, 5).add(report::dbText("n", {0, 0, 20, 4}, "N"));
        report.beforePrint = [this] {
            ++generations;
            if (failing) throw std::runtime_error("ORA-00942: table or view does not exist");
        };
        Messages::setHandler([this](const Message &m) { shown << m; });
    }

    void generatesOncePerShowing()
    {
        TCF_Preview7 preview;
        generations = 0;
        execute(preview, [&] {
            QCOMPARE(generations, 1);
            QVERIFY(preview.Executed);
            preview.AdrockComboBox1->setFocus();
            preview.NumEdit1->setFocus();
            QCOMPARE(generations, 1);
            QVERIFY2(preview.ppViewer1->pageCount() >= 3, qPrintable(QString::number(preview.ppViewer1->pageCount())));
            QCOMPARE(preview.L_Status->text(), QString("Página 1 de %1").arg(preview.ppViewer1->pageCount()));
        });
        execute(preview, [&] { QCOMPARE(generations, 2); });
    }

    void navigationKeysOfThePageBox()
    {
        TCF_Preview7 preview;
        execute(preview, [&] {
            const int last = preview.ppViewer1->pageCount();
            QTest::keyClick(preview.NumEdit1, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(preview.ppViewer1->absolutePageNo(), last);
            QCOMPARE(preview.NumEdit1->value(), last);
            QTest::keyClick(preview.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(preview.NumEdit1->value(), 1);
            preview.NumEdit1->selectAll();
            QTest::keyClicks(preview.NumEdit1, "2");
            QTest::keyClick(preview.NumEdit1, Qt::Key_Return);
            QCOMPARE(preview.ppViewer1->absolutePageNo(), 2);
            preview.NumEdit1->selectAll();
            QTest::keyClicks(preview.NumEdit1, "999");
            QTest::keyClick(preview.NumEdit1, Qt::Key_Return);
            QCOMPARE(preview.ppViewer1->absolutePageNo(), last); // clamped
            // Page Down at the bottom of a page goes to the next page, at its top.
            preview.AdrockComboBox1->setCurrentText("150%");
            QScrollBar *v = preview.ppViewer1->verticalScrollBar();
            QVERIFY(v->maximum() > 0);
            QTest::keyClick(preview.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
            QTest::keyClick(preview.NumEdit1, Qt::Key_End);
            QCOMPARE(v->value(), v->maximum());
            QTest::keyClick(preview.NumEdit1, Qt::Key_PageDown);
            QCOMPARE(preview.ppViewer1->absolutePageNo(), 2);
            QCOMPARE(v->value(), 0);
            QTest::keyClick(preview.NumEdit1, Qt::Key_PageUp);
            QCOMPARE(preview.ppViewer1->absolutePageNo(), 1);
            QCOMPARE(v->value(), v->maximum());
            QTest::keyClick(preview.NumEdit1, Qt::Key_Up);
            QCOMPARE(v->value(), v->maximum() - v->singleStep());
        });
    }

    void zoomItems()
    {
        TCF_Preview7 preview;
        execute(preview, [&] {
            QCOMPARE(preview.AdrockComboBox1->currentText(), QString("Largura da Página"));
            QCOMPARE(preview.AdrockComboBox1->count(), 9);
            preview.AdrockComboBox1->setFocus();
            preview.AdrockComboBox1->setCurrentText("Página Inteira");
            QCOMPARE(preview.ppViewer1->zoomSetting(), report::Viewer::ZoomSetting::WholePage);
            QVERIFY(preview.NumEdit1->hasFocus());
            preview.AdrockComboBox1->setCurrentText("Tamanho Normal");
            const double normal = preview.ppViewer1->scale();
            preview.AdrockComboBox1->setCurrentText("50%");
            QCOMPARE(preview.ppViewer1->scale(), normal / 2);
            preview.AdrockComboBox1->setCurrentText("100%");
            QCOMPARE(preview.ppViewer1->scale(), normal);
        });
    }

    void printsThroughThePrintDialog()
    {
        TCF_Preview7 preview;
        QTemporaryDir dir;
        const QString file = dir.filePath("impresso.pdf");
        execute(preview, [&] {
            QTimer::singleShot(0, &preview, [&] {
                auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                dialog->printer()->setOutputFileName(file);
                dialog->printer()->setPrintRange(QPrinter::PageRange);
                dialog->printer()->setFromTo(2, 3);
                dialog->done(QDialog::Accepted); // keeps the settings made above
            });
            QTest::keyClick(&preview, Qt::Key_P, Qt::ControlModifier);
        });
        QProcess info;
        info.start("pdfinfo", {file});
        info.waitForFinished(30000);
        const QByteArray out = info.readAllStandardOutput() + info.readAllStandardError();
        QVERIFY2(out.contains("Pages:           2"), out.constData());
    }

    void escCloses()
    {
        TCF_Preview7 preview;
        bool closed = false;
        QTimer::singleShot(0, &preview, [&] {
            QVERIFY(QTest::qWaitForWindowActive(&preview));
            QTest::keyClick(&preview, Qt::Key_Escape);
            closed = !preview.isVisible();
        });
        preview.Execute(report);
        QVERIFY(closed);
    }

    void aGenerationErrorShowsAndTheWindowStays()
    {
        TCF_Preview7 preview;
        shown.clear();
        failing = true;
        execute(preview, [&] {
            QVERIFY(preview.isVisible());
            QCOMPARE(shown.size(), 1);
            QVERIFY(shown[0].text.contains("ORA-00942"));
        });
        failing = false;
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
