// Single-choice lookup dialog.
#include "TF_PesquisaGlobal7.h"

#include "RowColourDelegate.h"
#include "db/DataSetModel.h"
#include "db/Error.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace lookup {

TF_PesquisaGlobal7 *F_PesquisaGlobal7 = nullptr;

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget *parent) : LookupDialog(parent, "Panel1", 54)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    resize(506, 360);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_model = new db::DataSetModel(this);
    m_model->setDataSet(&resultSet);
    DBGrid1->setModel(m_model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row's text is black; the current row is the only one painted differently.
    DBGrid1->setItemDelegate(new RowColourDelegate([](int) { return QColor(Qt::black); }, this));
    QFont bold = DBGrid1->horizontalHeader()->font();
    bold.setBold(true);
    DBGrid1->horizontalHeader()->setFont(bold);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(true);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TF_PesquisaGlobal7::sortBy);
    // The data set's current record follows the grid. The whole viewport is repainted because the
    // delegate marks the current row, so both the row left and the row entered must be redrawn.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (current.isValid()) resultSet.setRecNo(current.row());
        DBGrid1->viewport()->update();
    });
    // After each query the first row becomes current and the columns are arranged again for the
    // new field list.
    connect(&resultSet, &db::DataSet::rowsReset, this, [this] {
        if (!resultSet.isEmpty()) DBGrid1->setCurrentIndex(m_model->index(0, 0));
        arrangeColumns();
    });
    setGrid(DBGrid1);
}

void TF_PesquisaGlobal7::arrangeColumns()
{
    int listed = 0, first = -1;
    for (int c = 0; c < resultSet.fieldCount(); ++c) {
        // ROWID columns are matched in any case and only hidden, so grid column indexes keep
        // matching field indexes.
        const bool rowId = resultSet.fields()[c].name.toUpper() == QLatin1String("ROWID");
        DBGrid1->setColumnHidden(c, rowId);
        if (rowId) continue;
        ++listed;
        if (first < 0) first = c;
    }
    // fitColumns receives the number of visible columns and the first visible one; with none
    // visible it is not called.
    if (first >= 0) fitColumns(listed, first);
}

QVariant TF_PesquisaGlobal7::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                                  const QString &OrderField)
{
    resultSet.close();
    m_searchValue.clear();
    // The caller's select becomes a subquery so a condition and an ordering can follow it without
    // parsing it; OrderField is quoted as a single identifier.
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), QLatin1String(kWhereMarker),
                      QLatin1String(kOrderByMarker)};
    if (!OrderField.isEmpty()) lines << QStringLiteral("ORDER BY ") + quotedIdentifier(OrderField.trimmed());
    m_statement.reset(lines);
    // The query runs before the field list is filled, since its entries are the result's field
    // names.
    run();

    m_wordSearch = Style == pgStyle::pgWordSearch;
    searchArea->setVisible(m_wordSearch);
    setLocalizaVisible(m_wordSearch);
    menuLocalizar->setEnabled(m_wordSearch);
    if (m_wordSearch) {
        ComboBox1->clear();
        for (const auto &f : resultSet.fields()) ComboBox1->addItem(f.name);
        // DefaultField is 1-based over all fields, ROWID included; out of range leaves no field
        // chosen. ROWID entries are removed from the end so the indexes still to be checked stay
        // valid.
        ComboBox1->setCurrentIndex(DefaultField >= 1 && DefaultField <= ComboBox1->count() ? DefaultField - 1 : -1);
        for (int i = ComboBox1->count() - 1; i >= 0; --i) {
            if (ComboBox1->itemText(i).toUpper() != QLatin1String("ROWID")) continue;
            const bool wasCurrent = ComboBox1->currentIndex() == i;
            ComboBox1->removeItem(i);
            if (wasCurrent) ComboBox1->setCurrentIndex(-1);
        }
        fillOperatorList(DefaultOperator);
    }

    QVariant result;
    if (exec() == QDialog::Accepted && !resultSet.isEmpty()) {
        // ResultField counts ROWID too: with fields ROWID, CODE, NAME, ResultField 2 returns CODE.
        if (ResultField < 1 || ResultField > resultSet.fieldCount())
            throw db::Error(QStringLiteral("Campo de retorno %1 fora do resultado").arg(ResultField));
        result = resultSet.value(ResultField - 1);
    }
    resultSet.close();
    return result;
}

void TF_PesquisaGlobal7::showEvent(QShowEvent *event)
{
    LookupDialog::showEvent(event);
    if (m_wordSearch) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal7::search()
{
    m_statement.setSearchCondition(currentSearchLine());
    if (!runShowingErrors()) return;
    // A search that leaves exactly one row confirms the dialog at once.
    if (resultSet.recordCount() == 1) accept();
}

void TF_PesquisaGlobal7::sortBy(int column)
{
    if (column < 0 || column >= resultSet.fieldCount()) return;
    // Replacing the tail drops the initial ordering but keeps the search condition, which lies
    // before the ORDER BY marker. The clicked section index is used as the field index.
    m_statement.setTail({QStringLiteral("ORDER BY ") + quotedIdentifier(resultSet.fields()[column].name)});
    runShowingErrors();
}

} // namespace lookup
