// The single-choice lookup dialog: a read-only grid over any select, sorted by a click on a column
// title and, in the word-search style, narrowed by the same search as the list picker; returns one
// column of the confirmed row.
#pragma once

#include "LookupDialog.h"

class QTableView;

namespace db {
class DataSetModel;
}

namespace lookup {

enum class pgStyle { pgSingle, pgWordSearch };

class TF_PesquisaGlobal7 : public LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7(QWidget *parent = nullptr);

    QTableView *DBGrid1;

    // The value of column ResultField (1-based, ROWID counted) of the confirmed row, typed as the
    // database returned it; null on cancel or an empty result. Failures reach the caller.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField);

protected:
    void search() override;
    void showEvent(QShowEvent *event) override;

private:
    void sortBy(int column);
    // Hides the ROWID column and fits the others.
    void arrangeColumns();

    db::DataSetModel *m_model;
    bool m_wordSearch = false;
};

extern TF_PesquisaGlobal7 *F_PesquisaGlobal7;

} // namespace lookup
