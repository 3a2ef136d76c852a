// A group of radio buttons read and set by the index of the chosen item, framed with a caption or
// bare, in one or more columns. Tab and Shift+Tab into the group land on the chosen item.
#pragma once

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;

namespace forms {

class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    RadioGroup(const QString &caption, const QStringList &items, int columns, QWidget *parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);
    QString itemCaption() const; // the chosen item's caption; empty when none is chosen
    QRadioButton *item(int index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QButtonGroup *m_buttons;
};

} // namespace forms
