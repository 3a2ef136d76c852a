// The date edit of the report windows: a masked input "__/__/____" (day, month, year) with a
// drop-down calendar. Digits fill the mask from the caret on and skip the separators; typing a
// separator where the mask has one steps over it. Whenever the focus comes in, by Tab, Shift+Tab, a
// shortcut or a click, the whole date is selected, so typing replaces it from its first digit; a
// click past the digits typed puts the caret on the first one still to type. The field may be
// emptied: no date entered. An entry that is not a date of the calendar
// (31/02/2026, or a date only partly typed) is never corrected silently: leaving the field by Tab,
// Enter or a click, or asking for the date with validate(), tells the user and puts the focus back.
#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

namespace forms {

class DateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    // The date entered; invalid while the field is empty or holds no date of the calendar.
    QDate date() const;
    // Shows the date; an invalid one empties the field.
    void setDate(const QDate &date);
    void clearDate() { setDate(QDate()); }
    // Whether no digit has been typed.
    bool isBlank() const;
    // The date entered, or none when the field is empty; an entry that is neither says so to the user
    // (a warning), gets the focus back and gives false.
    bool validate();

    // Opens the calendar under the field (also Alt+Down and F4).
    void showCalendar();
    QCalendarWidget *calendar() const { return m_calendar; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *m_popup;
    QCalendarWidget *m_calendar;
    bool m_selectOnClick = false;
};

} // namespace forms
