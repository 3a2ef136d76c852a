// Row colours of the lookup grids.
#include "RowColourDelegate.h"

#include <QAbstractItemView>
#include <QPainter>

namespace lookup {

const QColor RowColourDelegate::kSelectedBackground(10, 36, 106);

RowColourDelegate::RowColourDelegate(TextColour colour, QObject *parent) : QStyledItemDelegate(parent), m_colour(std::move(colour)) {}

void RowColourDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The option is copied so the view's own stays untouched. Clearing State_Selected stops the
    // style from drawing its selection highlight. That leaves the current row, matched by row
    // number so every cell of it, as the only highlighted row.
    QStyleOptionViewItem opt = option;
    const auto *view = qobject_cast<const QAbstractItemView *>(opt.widget);
    const bool current = view && view->currentIndex().row() == index.row();
    opt.state &= ~QStyle::State_Selected;
    QColor text;
    if (current) {
        // The background is filled first so the base paint below draws the text over it.
        painter->fillRect(opt.rect, kSelectedBackground);
        text = Qt::white;
    } else {
        text = m_colour(index.row());
    }
    opt.palette.setColor(QPalette::Text, text);
    opt.palette.setColor(QPalette::WindowText, text);
    QStyledItemDelegate::paint(painter, opt, index);
}

} // namespace lookup
