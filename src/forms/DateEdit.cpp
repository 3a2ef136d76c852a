// Date edit with a blank state.
#include "DateEdit.h"

namespace forms {

DateEdit::DateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
    setSpecialValueText(QStringLiteral(" "));
}

QDate DateEdit::enteredDate() const { return date() > minimumDate() ? date() : QDate(); }

bool DateEdit::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

} // namespace forms
