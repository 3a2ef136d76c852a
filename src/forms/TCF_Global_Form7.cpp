// Base form: look and Enter-as-Tab.
#include "TCF_Global_Form7.h"

#include "ApplicationSetUp.h"
#include "ToolBarLook.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace forms {


TCF_Global_Form7::TCF_Global_Form7(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFont(windowFont());

    // The strip's parts keep fixed object names, so they can be found by name.
    const ToolBarStrip strip = makeToolBarStrip(this);
    Panel_ToolBar = strip.panel;
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_TopToolBar = strip.top;
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    ToolBar1 = strip.bar;
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    Bevel_Panel = strip.rule;
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));

    // A 4-wide gap and then a white 1×26 frame open the tool bar.
    Template_Separator1 = addToolBarGap(ToolBar1, "Template_Separator1", 4);
    Panel_Separator_1 = new QFrame(ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedSize(1, 26);
    Panel_Separator_1->setFrameShape(QFrame::NoFrame);
    paintWhite(Panel_Separator_1);
    ToolBar1->addWidget(Panel_Separator_1);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    // Stretch factor 1 gives all spare height to the client area, while the tool bar strip keeps
    // its own height.
    layout->addWidget(m_client, 1);

    // The window keeps 615×335 until setClientSize is called again.
    setClientSize(615, 335);
    // Installed on the application, the filter sees key presses of every widget before that widget
    // does; eventFilter narrows them to this window's focused control.
    qApp->installEventFilter(this);
}

void TCF_Global_Form7::setClientSize(int width, int height)
{
    // Minimum and maximum are set alike, so the border cannot resize the window.
    setFixedSize(width, height);
}

void TCF_Global_Form7::showEvent(QShowEvent *event)
{
    // The window is centred on the screen's available area each time it is shown, before the base
    // class shows it.
    if (QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

bool TCF_Global_Form7::eventFilter(QObject *watched, QEvent *event)
{
    // A key the focused control ignores travels up to its parents; it is seen once, at the control.
    const QWidget *receiver = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    // The window check leaves alone the keys of other windows, which this application-wide filter
    // also sees.
    if (event->type() == QEvent::KeyPress && watched == receiver && receiver->window() == this) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QChar c(u'\r');
            FormKeyPress(this, c);
            // A nulled character means FormKeyPress consumed Enter, so the control and the
            // dialog's default button never see it; otherwise the event goes on as usual.
            if (c.isNull()) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Esc is swallowed. Accepting it here keeps QDialog::keyPressEvent from rejecting
    // the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TCF_Global_Form7::FormKeyPress(QObject *, QChar &key)
{
    if (key != u'\r') return;
    QWidget *active = QApplication::focusWidget();
    // Focus that lies in another window counts as none, so Enter moves the focus within this one.
    if (active && active->window() != this) active = nullptr;
    if (auto *grid = qobject_cast<QTableView *>(active)) {
        if (QAbstractItemModel *model = grid->model()) {
            const QModelIndex current = grid->currentIndex();
            const int row = current.isValid() ? current.row() : 0;
            // With 4 columns, column 1 goes to 2 and column 3, the last, wraps to 0 on the same
            // row; a grid with no current cell starts at row 0, column 0.
            const int column = current.isValid() && current.column() < model->columnCount() - 1 ? current.column() + 1 : 0;
            grid->setCurrentIndex(model->index(row, column));
        }
        // The key stays '\r' for a grid, so the filter lets Enter through to it as well.
        return;
    }
    // Any other control consumes Enter and the focus moves on as with Tab.
    key = QChar();
    focusNextChild();
}

} // namespace forms
