// The report preview window: the page viewer with a tool bar (Sair, Imprime, page navigation with a
// page-number box, zoom list, and a PDF button that saves through the engine's own PDF device), a
// status line and a menu with shortcuts, which win over the
// page-number box's own editing keys. The report is generated once per showing, when the
// page-number box first gets the focus; after a failed generation the user's next focus on the box
// tries again (the focus coming back from the error box does not), and Imprime says why it cannot
// print. Imprime's print dialog prints to a printer or to a PDF file, the file through the engine's
// own PDF device.
#pragma once

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace report {
class Report;
class Viewer;
} // namespace report

namespace forms {

class TCF_Preview7 : public QDialog
{
    Q_OBJECT
public:
    explicit TCF_Preview7(QWidget *parent = nullptr);

    QToolBar *ToolBar1;
    QToolButton *B_Sair;
    QToolButton *B_Imprime;
    QToolButton *B_SalvaPDF;
    QWidget *ToolButton7;
    QFrame *Panel4;
    QFrame *Panel2;
    QFrame *Panel3;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton4;
    QToolButton *SpeedButton5;
    QToolButton *SpeedButton6;
    QSpinBox *NumEdit1;
    QComboBox *AdrockComboBox1;
    report::Viewer *ppViewer1;
    QFrame *Panel1;
    QLabel *L_Status;
    QMenu *PopupMenu1;
    QAction *Imprime1;
    QAction *SalvaPDF1;
    QAction *Irparapgina1;
    QAction *Zoom1;
    QAction *Sair1;

    // True once the report has been generated into the viewer since the window was shown.
    bool Executed = false;
    // The message of the last generation when it failed; empty otherwise.
    QString GenerationError;

    // Other files the save action offers beside the PDF, under the same proposed name: the file
    // type as the dialog lists it ("Planilha do Excel (*.xlsx)"), its suffix, and what writes such a
    // file of the generated report (it throws what refuses it).
    struct SaveFormat
    {
        QString filter;
        QString suffix;
        std::function<void(const QString &fileName)> write;
    };
    QList<SaveFormat> SaveFormats;

    // Shows the window modally for a report, generated when the window is first on screen, and
    // returns when it is closed.
    void Execute(report::Report &report);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void NumEdit1Enter(Qt::FocusReason reason);
    void B_ImprimeClick();
    // Saves the generated pages as a PDF file through the engine's own PDF device, or as one of the
    // other formats offered: the one whose suffix the chosen name has, or else the chosen file type.
    void B_SalvaPDFClick();
    // Prints pages first..last (0-based), `copies` times, to a PDF file through the same device.
    void writePrintedPdf(int first, int last, int copies, const QString &fileName);
    // Whether there are generated pages to print or save; otherwise says why not.
    bool readyToOutput();
    void setStatus(const QString &status);

    report::Report *m_report = nullptr;
    void NumEdit1Exit();
    bool NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void AdrockComboBox1Change();
};

} // namespace forms
