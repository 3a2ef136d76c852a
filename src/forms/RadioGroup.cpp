// Radio groups by item index.
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QRadioButton>

namespace forms {

// Each item's position in items becomes its button id in the group, which is what itemIndex and
// setItemIndex read and set.
RadioGroup::RadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent)
    : QGroupBox(caption, parent), m_buttons(new QButtonGroup(this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, caption.isEmpty() ? 2 : 4, 6, 2);
    grid->setVerticalSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        m_buttons->addButton(button, i);
        button->installEventFilter(this);
        // Items fill the rows left to right: with 3 columns, item 4 goes to row 1, column 1;
        // columns must be at least 1 for the division.
        grid->addWidget(button, i / columns, i % columns, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// checkedId gives -1 while no item is chosen.
int RadioGroup::itemIndex() const { return m_buttons->checkedId(); }

void RadioGroup::setItemIndex(int index)
{
    // An index with no button is ignored, and the choice stays as it was.
    if (QAbstractButton *b = m_buttons->button(index)) b->setChecked(true);
}

QString RadioGroup::itemCaption() const
{
    const QAbstractButton *b = m_buttons->checkedButton();
    return b ? b->text() : QString();
}

bool RadioGroup::eventFilter(QObject *watched, QEvent *event)
{
    // Tab or Shift+Tab into the group lands on the chosen item, as the platform's radio groups do.
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        QAbstractButton *chosen = m_buttons->checkedButton();
        // Focus moves only when another item is chosen than the one receiving it; returning true
        // drops that FocusIn. With nothing chosen, Tab stays on the button it reached.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && chosen && chosen != watched) {
            chosen->setFocus(reason);
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

// Null for an index with no button.
QRadioButton *RadioGroup::item(int index) const { return qobject_cast<QRadioButton *>(m_buttons->button(index)); }

} // namespace forms
