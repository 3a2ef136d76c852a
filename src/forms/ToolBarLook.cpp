// Tool bar look.
#include "ToolBarLook.h"

#include <QFrame>
#include <QToolBar>
#include <QVBoxLayout>
#include <QToolButton>

namespace forms {

void paintWhite(QWidget *w)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
}

ToolBarStrip makeToolBarStrip(QWidget *parent)
{
    ToolBarStrip s;
    s.panel = new QFrame(parent);
    s.panel->setFixedHeight(37);
    s.panel->setFrameShape(QFrame::NoFrame);
    paintWhite(s.panel);
    s.top = new QWidget(s.panel);
    s.top->setFixedHeight(5);
    paintWhite(s.top);
    s.bar = new QToolBar(s.panel);
    s.bar->setFixedHeight(30);
    s.bar->setMovable(false);
    s.bar->setFloatable(false);
    s.bar->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; spacing: 0px; }"));
    s.rule = new QFrame(s.panel);
    s.rule->setFrameShape(QFrame::HLine);
    s.rule->setFrameShadow(QFrame::Sunken);
    s.rule->setFixedHeight(3);
    auto *layout = new QVBoxLayout(s.panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(s.top);
    layout->addWidget(s.bar);
    layout->addStretch();
    layout->addWidget(s.rule);
    return s;
}

QToolButton *addToolButton(QToolBar *bar, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus); // speed buttons never take the focus from the edited control
    b->setFixedSize(65, 26);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    f.setBold(true);
    b->setFont(f);
    b->setStyleSheet(QStringLiteral("QToolButton { color: navy; }"));
    bar->addWidget(b);
    return b;
}

QWidget *addToolBarGap(QToolBar *bar, const char *name, int width)
{
    auto *gap = new QWidget(bar);
    gap->setObjectName(QLatin1String(name));
    gap->setFixedWidth(width);
    bar->addWidget(gap);
    return gap;
}

} // namespace forms
