// Tool bar look.
#include "ToolBarLook.h"

#include "ApplicationSetUp.h"

#include <QFrame>
#include <QToolBar>
#include <QVBoxLayout>
#include <QToolButton>

namespace forms {

// Without auto-fill the palette's Window colour is never painted and the parent shows through.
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
    // The strip stacks the top margin, the bar and the rule vertically with no margins or spacing.
    s.bar = new QToolBar(s.panel);
    s.bar->setFixedHeight(30);
    s.bar->setMovable(false);
    s.bar->setFloatable(false);
    // The style sheet replaces the native tool bar background and border, and removes the spacing
    // between items, so the buttons sit edge to edge on white.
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
    // The stretch takes up any spare height and keeps the rule at the bottom of the panel.
    layout->addStretch();
    layout->addWidget(s.rule);
    return s;
}

QToolButton *flatButton(QWidget *parent, const char *name, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    // The hint is shown both as a tooltip and on a status bar while the pointer is over the
    // button.
    b->setStatusTip(hint);
    b->setAutoRaise(true);
    // With no focus, a click leaves the edited control focused. Its exit handling then runs only
    // when the focus is cleared explicitly.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QToolButton *addToolButton(QToolBar *bar, const char *name, const QString &caption, const QString &hint)
{
    QToolButton *b = flatButton(bar, name, hint);
    b->setText(caption);
    b->setFixedSize(65, 26);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFont(windowFont(11, true));
    // Navy while enabled; a disabled button takes the palette's disabled text colour.
    b->setStyleSheet(QStringLiteral("QToolButton:enabled { color: navy; }"));
    bar->addWidget(b);
    return b;
}

QWidget *addToolBarGap(QToolBar *bar, const char *name, int width)
{
    // An empty widget of fixed width, so it takes space on the bar but shows nothing.
    auto *gap = new QWidget(bar);
    gap->setObjectName(QLatin1String(name));
    gap->setFixedWidth(width);
    bar->addWidget(gap);
    return gap;
}

} // namespace forms
