// The shared part of the lookup dialogs.
#include "LookupDialog.h"

#include "db/Query.h"
#include "forms/ApplicationSetUp.h"
#include "forms/Messages.h"
#include "forms/ToolBarLook.h"
#include "session/TGlobal_Library.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lookup {

// Builds the tool bar strip and the search area into the dialog's vertical layout. setGrid later
// appends the grid beneath them and relies on this layout being a QVBoxLayout.
LookupDialog::LookupDialog(QWidget *parent, const char *searchAreaName, int searchAreaHeight) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    setFont(forms::windowFont());
    setModal(true);
    move(209, 128);

    const forms::ToolBarStrip strip = forms::makeToolBarStrip(this);
    m_toolBar = strip.bar;
    B_OK = forms::addToolButton(strip.bar, "B_OK", QStringLiteral("&OK"));
    B_Cancela = forms::addToolButton(strip.bar, "B_Cancela", QStringLiteral("&Cancela"));
    forms::addToolBarGap(strip.bar, "ToolButton1", 8);
    B_Localiza = forms::addToolButton(strip.bar, "B_Localiza", QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"));
    // Localizar starts disabled; the text box's textChanged enables it only while the search text
    // is not empty.
    B_Localiza->setEnabled(false);
    connect(B_OK, &QToolButton::clicked, this, &QDialog::accept);
    connect(B_Cancela, &QToolButton::clicked, this, &QDialog::reject);
    // search() is pure virtual, so each dialog that derives from this one defines what Localizar
    // does.
    connect(B_Localiza, &QToolButton::clicked, this, [this] { search(); });

    searchArea = new QWidget(this);
    searchArea->setObjectName(QLatin1String(searchAreaName));
    searchArea->setFixedHeight(searchAreaHeight);
    ComboBox1 = new QComboBox(searchArea);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFixedWidth(145);
    ComboBox2 = new QComboBox(searchArea);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setFixedWidth(81);
    // The operators are listed here once; fillOperatorList only chooses which of them is selected.
    ComboBox2->addItems(operatorList());
    Word_Search = new QLineEdit(searchArea);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setFixedWidth(196);
    connect(Word_Search, &QLineEdit::textChanged, this, [this](const QString &t) { B_Localiza->setEnabled(!t.isEmpty()); });
    connect(Word_Search, &QLineEdit::returnPressed, this, &LookupDialog::searchFromTextBox);

    QFont caseFont(QStringLiteral("Tahoma"), 7);
    caseFont.setBold(true);
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), searchArea);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), searchArea);
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), searchArea);
    auto *cases = new QVBoxLayout;
    cases->setSpacing(0);
    // The three case buttons share a small bold font and never take keyboard focus. Maiúsculas
    // starts checked, and caseMode() also returns it when neither of the other two buttons is
    // checked.
    for (auto [button, name] : {std::pair{RadioMaiuscula, "RadioMaiuscula"}, {RadioMinuscula, "RadioMinuscula"},
                                {RadioIdentico, "RadioIdentico"}}) {
        button->setObjectName(QLatin1String(name));
        button->setFont(caseFont);
        button->setFocusPolicy(Qt::NoFocus);
        cases->addWidget(button);
    }
    RadioMaiuscula->setChecked(true);
    auto *fields = new QHBoxLayout;
    fields->addWidget(ComboBox1);
    fields->addWidget(ComboBox2);
    fields->addWidget(Word_Search);
    fields->addStretch();
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->setObjectName(QStringLiteral("searchRows"));
    auto *area = new QHBoxLayout(searchArea);
    area->setContentsMargins(4, 2, 4, 2);
    area->addLayout(left, 1);
    area->addLayout(cases);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    menuLocalizar = PopupMenu1->addAction(QStringLiteral("&Localizar"), this, [this] { search(); });
    // F3 works anywhere in the dialog because the action is also added to the dialog itself with
    // window context. The Return and Escape keys of OK and Cancela have widget context on the
    // menu, so they act only there; Return in the grid goes through eventFilter instead.
    menuLocalizar->setShortcut(Qt::Key_F3);
    menuLocalizar->setShortcutContext(Qt::WindowShortcut);
    addAction(menuLocalizar);
    PopupMenu1->addSeparator();
    menuOK = PopupMenu1->addAction(QStringLiteral("OK"), this, &QDialog::accept);
    menuOK->setShortcut(Qt::Key_Return);
    menuOK->setShortcutContext(Qt::WidgetShortcut);
    QAction *cancel = PopupMenu1->addAction(QStringLiteral("Cancela"), this, &QDialog::reject);
    cancel->setShortcut(Qt::Key_Escape);
    cancel->setShortcutContext(Qt::WidgetShortcut);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // The text box has its own menu, whose single Localizar entry does the same as pressing Enter
    // in the box: search, then focus the grid.
    QAction *fromBox = PopupMenu2->addAction(QStringLiteral("Localizar"), this, &LookupDialog::searchFromTextBox);
    fromBox->setShortcut(Qt::Key_Return);
    fromBox->setShortcutContext(Qt::WidgetShortcut);
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu2->popup(Word_Search->mapToGlobal(p)); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip.panel);
    layout->addWidget(searchArea);
}

void LookupDialog::setGrid(QTableView *grid, QVBoxLayout *below)
{
    m_grid = grid;
    // The cast holds because the constructor installed a QVBoxLayout. Stretch 1 gives the grid all
    // the height left under the tool bar and search area, and the optional layout goes below the
    // grid.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addWidget(grid, 1);
    if (below) layout->addLayout(below);
    // One text line a row, as tall as the text and no taller; a text wider than its column is cut.
    grid->setWordWrap(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font height plus 6 pixels, so 13-pixel text gives 19-pixel rows.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->installEventFilter(this); // Enter in the grid confirms
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint &p) { PopupMenu1->popup(grid->viewport()->mapToGlobal(p)); });
    connect(grid, &QTableView::doubleClicked, this, [this] { gridDoubleClicked(); });
}

bool LookupDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Return and keypad Enter in the grid trigger menuOK, which accepts the dialog, and are
    // consumed so the table never handles them. Every other event goes on to QDialog.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            menuOK->trigger();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LookupDialog::searchFromTextBox()
{
    search();
    // Focus moves to the grid only while the dialog is still shown and setGrid has been called.
    if (isVisible() && m_grid) m_grid->setFocus();
}

CaseMode LookupDialog::caseMode() const
{
    // If Minúsculas is checked it takes precedence over Idêntico.
    if (RadioMinuscula->isChecked()) return CaseMode::Minusculas;
    if (RadioIdentico->isChecked()) return CaseMode::Identico;
    return CaseMode::Maiusculas;
}

QString LookupDialog::currentSearchLine()
{
    // searchConditionLine also writes the value to bind into m_searchValue, and run() later binds
    // that value to kSearchParam.
    return searchConditionLine(ComboBox1->currentText(), caseMode(), ComboBox2->currentText(), Word_Search->text(),
                               &m_searchValue);
}

void LookupDialog::fillOperatorList(int defaultOperator)
{
    // defaultOperator counts from 1: 1 selects the first operator and 3 the third. A value of 0, a
    // negative value or one beyond the list's count clears the selection (index -1).
    ComboBox2->setCurrentIndex(defaultOperator >= 1 && defaultOperator <= ComboBox2->count() ? defaultOperator - 1 : -1);
}

void LookupDialog::fitColumns(int listedColumns, int firstDataColumn)
{
    QHeaderView *header = m_grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->resizeColumnsToContents();
    if (listedColumns > 3) {
        header->setStretchLastSection(false);
        if (header->sectionSize(firstDataColumn) < 50) header->resizeSection(firstDataColumn, 50);
    } else {
        // The columns fill the grid's width: the last one takes the room the others leave.
        header->setStretchLastSection(true);
    }
}

void LookupDialog::setLocalizaVisible(bool visible)
{
    // A tool bar shows its widgets through actions, so the button is hidden by finding the action
    // whose widget it is and hiding that action.
    for (QAction *a : m_toolBar->actions())
        if (m_toolBar->widgetForAction(a) == B_Localiza) a->setVisible(visible);
}

void LookupDialog::run()
{
    db::Query q(session::mainConnection());
    q.setSql(m_statement.lines());
    // The search value is bound only when the statement has that parameter, so a statement without
    // a search condition runs as it is.
    if (q.hasParam(QLatin1String(kSearchParam))) q.bindText(QLatin1String(kSearchParam), m_searchValue);
    q.open(resultSet);
}

bool LookupDialog::runShowingErrors()
{
    // Only std::exception is caught; anything else leaves with the wait cursor still set. On
    // failure the cursor is restored before the error box, and the result set is closed so that it
    // holds no rows from a partial run.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        run();
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        resultSet.close();
        forms::Messages::error(this, e);
        return false;
    }
}

} // namespace lookup
