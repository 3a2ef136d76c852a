// The base of the library's tool-bar windows: fixed border, centred, the white tool bar strip with
// the rule under it, Enter moving to the next control (a grid moves to its next column instead), and
// Esc left to the controls.
#pragma once

#include <QDialog>

class QFrame;
class QToolBar;
class QWidget;

namespace forms {

class TCF_Global_Form7 : public QDialog
{
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget *parent = nullptr);

    QFrame *Panel_ToolBar;
    QWidget *Panel_TopToolBar;
    QToolBar *ToolBar1;
    QWidget *Template_Separator1;
    QFrame *Panel_Separator_1;
    QFrame *Bevel_Panel;

    // The area under the tool bar, where derived windows put their controls.
    QWidget *clientArea() const { return m_client; }
    // Sets the client size (the tool bar included) and keeps the border fixed.
    void setClientSize(int width, int height);

protected:
    // Key preview: sees every character typed in the window before the focused control.
    // Key is the typed character; setting it to 0 consumes it.
    virtual void FormKeyPress(QObject *sender, QChar &key);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Esc does not close these windows (a dialog would): only Sair or the close box do, so what the
    // user typed is never lost to a stray key.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *m_client;
};

} // namespace forms
