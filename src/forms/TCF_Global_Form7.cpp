// Base form: look and Enter-as-Tab.
#include "TCF_Global_Form7.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace forms {

namespace {
void paintWhite(QWidget *w)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
}
} // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    setFont(f);

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    Panel_ToolBar->setFrameShape(QFrame::NoFrame);
    paintWhite(Panel_ToolBar);

    Panel_TopToolBar = new QWidget(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);
    paintWhite(Panel_TopToolBar);

    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(30);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(70, 26));
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; spacing: 0px; }"));

    Template_Separator1 = new QWidget(ToolBar1);
    Template_Separator1->setObjectName(QStringLiteral("Template_Separator1"));
    Template_Separator1->setFixedWidth(4);
    ToolBar1->addWidget(Template_Separator1);

    Panel_Separator_1 = new QFrame(ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedSize(1, 26);
    Panel_Separator_1->setFrameShape(QFrame::NoFrame);
    paintWhite(Panel_Separator_1);
    ToolBar1->addWidget(Panel_Separator_1);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);

    auto *panelLayout = new QVBoxLayout(Panel_ToolBar);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(Panel_TopToolBar);
    panelLayout->addWidget(ToolBar1);
    panelLayout->addStretch();
    panelLayout->addWidget(Bevel_Panel);

    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(m_client, 1);

    setClientSize(615, 335);
    qApp->installEventFilter(this);
}

void TCF_Global_Form7::setClientSize(int width, int height)
{
    setFixedSize(width, height);
}

void TCF_Global_Form7::showEvent(QShowEvent *event)
{
    if (QScreen *screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

bool TCF_Global_Form7::eventFilter(QObject *watched, QEvent *event)
{
    // A key the focused control ignores travels up to its parents; it is seen once, at the control.
    const QWidget *receiver = QApplication::focusWidget() ? QApplication::focusWidget() : this;
    if (event->type() == QEvent::KeyPress && watched == receiver && receiver->window() == this) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QChar c(u'\r');
            FormKeyPress(this, c);
            if (c.isNull()) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TCF_Global_Form7::FormKeyPress(QObject *, QChar &key)
{
    if (key != u'\r') return;
    QWidget *active = QApplication::focusWidget();
    if (active && active->window() != this) active = nullptr;
    if (auto *grid = qobject_cast<QTableView *>(active)) {
        if (QAbstractItemModel *model = grid->model()) {
            const QModelIndex current = grid->currentIndex();
            const int row = current.isValid() ? current.row() : 0;
            const int column = current.isValid() && current.column() < model->columnCount() - 1 ? current.column() + 1 : 0;
            grid->setCurrentIndex(model->index(row, column));
        }
        return;
    }
    key = QChar();
    focusNextChild();
}

} // namespace forms
