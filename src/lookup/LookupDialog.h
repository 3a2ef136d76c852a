// What the two lookup dialogs share: caption, tool bar (OK, Cancela, Localizar), the search area
// (column list, operator list, search text, case buttons), the context menus and their keys, and the
// run of the working statement on the main connection into an in-memory result set.
#pragma once

#include "SearchStatement.h"
#include "db/DataSet.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace lookup {

class LookupDialog : public QDialog
{
    Q_OBJECT
public:
    QToolButton *B_OK;
    QToolButton *B_Cancela;
    QToolButton *B_Localiza;
    QWidget *searchArea;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    QMenu *PopupMenu1;
    QMenu *PopupMenu2;
    QAction *menuLocalizar; // "&Localizar" of PopupMenu1
    QAction *menuOK;        // "OK" of PopupMenu1

    // The result set of the working statement (its rows, ticks included, live here only).
    db::DataSet resultSet;

protected:
    // searchAreaName: the component name of the search area; its height in pixels.
    LookupDialog(QWidget *parent, const char *searchAreaName, int searchAreaHeight);

    // Puts the grid under the search area and binds its keys, double click and context menu.
    void setGrid(QTableView *grid, QVBoxLayout *below = nullptr);
    QTableView *grid() const { return m_grid; }

    // Runs the working statement with the busy pointer; a refusal shows the database's message and
    // leaves the result set empty. Returns whether it ran.
    bool runShowingErrors();
    // Runs the working statement; errors reach the caller.
    void run();

    CaseMode caseMode() const;
    // The search condition line for the current column, operator, case mode and text.
    QString currentSearchLine();
    void fillOperatorList(int defaultOperator);
    // Column widths: each column fits its contents; with more than three listed columns they keep
    // those widths (the first data column at least 50 pixels), with three or fewer the last one
    // stretches so that together they fill the grid's width.
    void fitColumns(int listedColumns, int firstDataColumn);
    // Shows or hides the search button on the tool bar.
    void setLocalizaVisible(bool visible);

    virtual void search() = 0;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Double click in the grid.
    virtual void gridDoubleClicked() { accept(); }

    WorkingStatement m_statement;
    QString m_searchValue;

private:
    void searchFromTextBox();

    QTableView *m_grid = nullptr;
    QToolBar *m_toolBar;
};

} // namespace lookup
