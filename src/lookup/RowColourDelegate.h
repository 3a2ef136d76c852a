// Paints the lookup grids' rows: the row under the cursor white on dark blue (#0A246A), any other row
// in the colour a callback gives (black, or red for inactive rows while the status filter is offered).
#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace lookup {

class RowColourDelegate : public QStyledItemDelegate
{
public:
    using TextColour = std::function<QColor(int row)>;
    RowColourDelegate(TextColour colour, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static const QColor kSelectedBackground;

private:
    TextColour m_colour;
};

} // namespace lookup
