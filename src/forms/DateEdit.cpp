// Masked date edit with a drop-down calendar.
#include "DateEdit.h"

#include "Messages.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace forms {

namespace {

const QString kFormat = QStringLiteral("dd/MM/yyyy");

// A leaf of a desk calendar, drawn for the button that opens the calendar.
QIcon calendarIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(10, 36, 106));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) p.drawRect(3 + 3 * column, 7 + 2 * row, 2, 1);
    return QIcon(pixmap);
}

} // namespace

DateEdit::DateEdit(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    QAction *open = addAction(calendarIcon(), QLineEdit::TrailingPosition);
    open->setToolTip(QStringLiteral("Calendário (Alt+Seta para baixo)"));
    connect(open, &QAction::triggered, this, &DateEdit::showCalendar);

    m_popup = new QWidget(this, Qt::Popup);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);
    auto choose = [this](QDate chosen) {
        m_popup->hide();
        setDate(chosen);
        setFocus(Qt::PopupFocusReason);
        selectAll();
    };
    connect(m_calendar, &QCalendarWidget::clicked, this, choose);
    connect(m_calendar, &QCalendarWidget::activated, this, choose);
}

QDate DateEdit::date() const { return QDate::fromString(displayText(), kFormat); }

void DateEdit::setDate(const QDate &date)
{
    if (date.isValid()) setText(date.toString(kFormat));
    else clear();
}

bool DateEdit::isBlank() const { return QString(text()).remove(u'/').isEmpty(); }

bool DateEdit::validate()
{
    if (isBlank() || date().isValid()) return true;
    Messages::warning(this, QStringLiteral("\"%1\" não é uma data válida.").arg(displayText()));
    setFocus(Qt::OtherFocusReason);
    selectAll();
    return false;
}

void DateEdit::showCalendar()
{
    m_calendar->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect room = s->availableGeometry();
        if (at.y() + m_popup->height() > room.bottom()) at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - m_popup->width())));
    }
    m_popup->move(at);
    m_popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason: selectAll(); break;
    // The click that brings the focus in places the caret afterwards; the press selects again.
    case Qt::MouseFocusReason: m_selectOnClick = true; break;
    default: break;
    }
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_selectOnClick = false;
    // The user moved on to another control: the entry is checked once the focus has arrived there.
    // The calendar, a menu, another window or a message box taking the focus are no move.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason
        || reason == Qt::ShortcutFocusReason)
        QMetaObject::invokeMethod(this, [this] {
            if (isVisible()) validate();
        }, Qt::QueuedConnection);
}

void DateEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    const bool entering = m_selectOnClick;
    m_selectOnClick = false;
    if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier) return;
    // A click that brings the focus in, or one past the end of a whole date, selects the date; one
    // past the digits typed so far puts the caret on the first digit still to type.
    const int firstBlank = int(displayText().indexOf(u'_'));
    if (entering || (firstBlank < 0 && cursorPosition() >= displayText().size())) selectAll();
    else if (firstBlank >= 0 && cursorPosition() > firstBlank) setCursorPosition(firstBlank);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    const bool altDown = event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier;
    if (altDown || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace forms
