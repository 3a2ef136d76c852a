// The date edit of the report windows: dd/mm/yyyy with a calendar, a blank "no date entered" state
// (its first day, shown blank), and Tab going on to the next control rather than to the next part
// of the date.
#pragma once

#include <QDateEdit>

namespace forms {

class DateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    // The date entered; invalid while none is.
    QDate enteredDate() const;
    void clearDate() { setDate(minimumDate()); }

protected:
    bool focusNextPrevChild(bool next) override;
};

} // namespace forms
