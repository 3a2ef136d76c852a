// The look shared by the library's tool bars: white strips and flat buttons with navy bold captions.
#pragma once

#include <QString>

class QFrame;
class QToolBar;
class QToolButton;
class QWidget;

namespace forms {

void paintWhite(QWidget *widget);

// The white tool bar strip across the top of a window: a 37-pixel panel holding a 5-pixel top
// margin, the tool bar (30 pixels) and the rule under it.
struct ToolBarStrip
{
    QFrame *panel;
    QWidget *top;
    QToolBar *bar;
    QFrame *rule;
};
ToolBarStrip makeToolBarStrip(QWidget *parent);
// A flat button that never takes the focus from the edited control, with its name and hint.
QToolButton *flatButton(QWidget *parent, const char *name, const QString &hint = {});
// A flat 65 x 26 tool bar button, caption in bold navy, hint shown; it takes no focus.
QToolButton *addToolButton(QToolBar *bar, const char *name, const QString &caption, const QString &hint = {});
// A gap of the given width on a tool bar, named as the component it stands for.
QWidget *addToolBarGap(QToolBar *bar, const char *name, int width);

} // namespace forms
