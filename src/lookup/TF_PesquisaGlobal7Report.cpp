// Multiple-choice lookup dialog.
#include "TF_PesquisaGlobal7Report.h"

#include "RowColourDelegate.h"
#include "TickGridModel.h"
#include "forms/Messages.h"
#include "forms/ToolBarLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace lookup {

TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report = nullptr;

namespace {

enum class Glyph { AllTicked, NoneTicked, Inverted };

// The selection buttons' pictures: two tick boxes, one behind the other, both ticked or both empty;
// or, to invert, a ticked and an empty one side by side over a two-way arrow.
QIcon selectionIcon(Glyph glyph)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(10, 36, 106);
    const QPen mark(ink, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    auto box = [&](QRectF r, bool ticked) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(r);
        if (!ticked) return;
        p.setPen(mark);
        const double w = r.width();
        p.drawPolyline(QPolygonF({r.topLeft() + QPointF(0.22 * w, 0.5 * w), r.topLeft() + QPointF(0.45 * w, 0.75 * w),
                                  r.topLeft() + QPointF(0.8 * w, 0.25 * w)}));
    };
    // The all-ticked and none-ticked pictures share one layout of two overlapping 9-pixel boxes
    // and differ only in the tick.
    if (glyph != Glyph::Inverted) {
        const bool ticked = glyph == Glyph::AllTicked;
        box(QRectF(5.5, 0.5, 9, 9), ticked);
        box(QRectF(0.5, 5.5, 9, 9), ticked);
        return QIcon(pixmap);
    }
    // The invert picture: a ticked and an empty 7-pixel box side by side, over a line with an
    // arrowhead at each end.
    box(QRectF(0.5, 0.5, 7, 7), true);
    box(QRectF(8.5, 0.5, 7, 7), false);
    p.setPen(mark);
    p.drawLine(QPointF(2, 12.5), QPointF(14, 12.5));
    p.drawPolyline(QPolygonF({QPointF(4.5, 10), QPointF(2, 12.5), QPointF(4.5, 15)}));
    p.drawPolyline(QPolygonF({QPointF(11.5, 10), QPointF(14, 12.5), QPointF(11.5, 15)}));
    return QIcon(pixmap);
}

QToolButton *selectionButton(QWidget *parent, const char *name, Glyph glyph, const QString &hint)
{
    QToolButton *b = forms::flatButton(parent, name, hint);
    b->setIcon(selectionIcon(glyph));
    b->setFixedSize(22, 22);
    return b;
}

} // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget *parent) : LookupDialog(parent, "Panel1", 57)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    resize(526, 380);

    pnlAtivo = new QWidget(searchArea);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    auto *status = new QHBoxLayout(pnlAtivo);
    status->setContentsMargins(0, 0, 0, 0);
    status->addWidget(chkAtivos);
    status->addWidget(chkInativos);
    status->addStretch();
    // Relies on searchArea holding a QVBoxLayout named "searchRows"; the status boxes become one
    // more row there.
    searchArea->findChild<QVBoxLayout *>(QStringLiteral("searchRows"))->addWidget(pnlAtivo);
    // Toggling either box reruns the search through statusBoxToggled, which never confirms the
    // dialog.
    for (QCheckBox *box : {chkAtivos, chkInativos}) connect(box, &QCheckBox::toggled, this, &TF_PesquisaGlobal7Report::statusBoxToggled);

    cxGrid1DBTableView1 = new QTableView(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    m_model = new TickGridModel(&resultSet, this);
    cxGrid1DBTableView1->setModel(m_model);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are black when the status row is hidden or the row's status shows "1". Otherwise they
    // are red, e.g. a row whose status field is 0.
    cxGrid1DBTableView1->setItemDelegate(new RowColourDelegate(
        [this](int row) { return pnlAtivo->isHidden() || m_model->statusText(row) == QLatin1String("1") ? QColor(Qt::black) : QColor(Qt::red); },
        this));
    connect(cxGrid1DBTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The current record follows the grid; the viewport repaint redraws both the old
                // and the new current row, which the delegate colours.
                if (current.isValid()) resultSet.setRecNo(current.row());
                cxGrid1DBTableView1->viewport()->update();
            });
    connect(&resultSet, &db::DataSet::rowsReset, this, [this] {
        // Column 1 is the first data column; the tick column 0 may be hidden.
        if (!resultSet.isEmpty()) cxGrid1DBTableView1->setCurrentIndex(m_model->index(0, 1));
    });

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(25);
    b_SelecionarTodos = selectionButton(pnlMultiplasSelecao, "b_SelecionarTodos", Glyph::AllTicked, QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = selectionButton(pnlMultiplasSelecao, "b_DesmarcarTodos", Glyph::NoneTicked, QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = selectionButton(pnlMultiplasSelecao, "b_InverterSelecao", Glyph::Inverted, QStringLiteral("Inverter Seleção"));
    connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { tick(Tick::All); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { tick(Tick::None); });
    connect(b_InverterSelecao, &QToolButton::clicked, this, [this] { tick(Tick::Invert); });
    auto *bar = new QHBoxLayout(pnlMultiplasSelecao);
    bar->setContentsMargins(2, 0, 2, 0);
    bar->addWidget(b_SelecionarTodos);
    bar->addWidget(b_DesmarcarTodos);
    bar->addWidget(b_InverterSelecao);
    bar->addStretch();
    auto *below = new QVBoxLayout;
    below->addWidget(pnlMultiplasSelecao);
    setGrid(cxGrid1DBTableView1, below);
    // Starts from the default parameters, the values Open and a rejected dialog reset to.
    InicializarParametros();
}

void TF_PesquisaGlobal7Report::AbrirConsultaBase()
{
    resultSet.close();
    // Starts again from the base lines, dropping any earlier search, ordering or status condition.
    m_statement.reset(baseLines());
    run();
}

QStringList TF_PesquisaGlobal7Report::baseLines() const
{
    return {QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "), QLatin1String(kWhereMarker),
            QLatin1String(kOrderByMarker)};
}

std::optional<QStringList> TF_PesquisaGlobal7Report::Open()
{
    const bool multi = parametrosPesquisa.utilizaMultiplasSelecao;
    try {
        pnlMultiplasSelecao->setVisible(multi);
        cxGrid1DBTableView1->setColumnHidden(TickGridModel::kTickColumn, !multi);
        // When no status field is named and the select mentions ATIVO anywhere, in any case, ATIVO
        // is taken as the status field. The status row shows only when a status field is known.
        if (parametrosPesquisa.nomeCampoAtivo.isEmpty() && parametrosPesquisa.Sql.toUpper().contains(QLatin1String("ATIVO")))
            parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(!parametrosPesquisa.nomeCampoAtivo.isEmpty());
        AbrirConsultaBase();
        searchArea->show();
        setLocalizaVisible(true);
        menuLocalizar->setEnabled(true);

        QStringList columns;
        for (const auto &f : resultSet.fields()) columns << f.name;
        // binding maps grid column to result column. In multiple-choice mode result column i goes
        // to grid column i, so SEL lands in the tick column. In single-choice mode it goes to i +
        // 1 and the tick column stays unbound.
        QVector<int> binding(TickGridModel::kColumns, -1);
        int statusEntry = -1, selEntry = -1;
        for (int i = 0; i < columns.size(); ++i) {
            const int gridColumn = multi ? i : i + 1;
            // A result wider than the grid (more than eleven columns in multiple-choice mode, ten
            // otherwise) throws, and the catch below turns that into an empty result.
            if (gridColumn >= TickGridModel::kColumns) throw std::runtime_error("more columns than the grid");
            binding[gridColumn] = i;
            // Only the column name is upper-cased, so the status field matches only when
            // nomeCampoAtivo is written in upper case.
            if (columns[i].toUpper() == parametrosPesquisa.nomeCampoAtivo) statusEntry = i;
            if (multi && columns[i].toUpper() == QLatin1String("SEL")) selEntry = i;
        }
        // The hidden status column is bound to the status field, which statusText and the row
        // colour read.
        binding[TickGridModel::kStatusColumn] = statusEntry;
        // In single-choice mode the tick field is -1, so no row is tickable, and tickCaption is
        // set.
        m_model->bind(binding, multi ? selEntry : -1, !multi);
        QStringList entries = columns;
        if (statusEntry >= 0) entries.removeAt(statusEntry);
        const int n = int(entries.size());
        // Example: multiple-choice with SEL, ID, NOME, ATIVO gives n = 3, so grid columns 1 and 2
        // show and 3 to 9, ATIVO's among them, hide. Single-choice with ID, NOME, ATIVO gives n =
        // 2 and shows columns 1 and 2.
        for (int c = 1; c < TickGridModel::kStatusColumn; ++c)
            cxGrid1DBTableView1->setColumnHidden(c, c >= (multi ? n : n + 1));
        cxGrid1DBTableView1->setColumnHidden(TickGridModel::kStatusColumn, true);
        fitColumns(n, 1);
        QHeaderView *header = cxGrid1DBTableView1->horizontalHeader();
        header->setSectionResizeMode(TickGridModel::kTickColumn, QHeaderView::Fixed);
        header->resizeSection(TickGridModel::kTickColumn, 41);
        if (multi && selEntry >= 0) entries.removeAll(columns[selEntry]);
        ComboBox1->clear();
        ComboBox1->addItems(entries);
        // The search fields leave out the status field and, in multiple-choice mode, SEL.
        // DefaultField is 1-based over what remains: from ID, NOME the default 2 picks NOME.
        ComboBox1->setCurrentIndex(parametrosPesquisa.DefaultField >= 1 && parametrosPesquisa.DefaultField <= entries.size()
                                       ? parametrosPesquisa.DefaultField - 1
                                       : -1);
        fillOperatorList(parametrosPesquisa.DefaultOperator);
    } catch (const std::exception &) {
        InicializarParametros();
        resultSet.close();
        return std::nullopt;
    }

    // A rejected dialog has already reset the parameters in done, so only the result set is closed
    // here.
    if (exec() != QDialog::Accepted) {
        resultSet.close();
        return std::nullopt;
    }
    // The keys are read before the reset because chosenKeys checks the mode in parametrosPesquisa.
    const QStringList chosen = chosenKeys();
    InicializarParametros();
    resultSet.close();
    return chosen;
}

QStringList TF_PesquisaGlobal7Report::chosenKeys()
{
    QStringList keys;
    if (!parametrosPesquisa.utilizaMultiplasSelecao) {
        // Single-choice mode returns the first column of the current record, or nothing on an
        // empty result.
        if (!resultSet.isEmpty()) keys << db::displayText(resultSet.value(0));
        return keys;
    }
    if (resultSet.fieldCount() < 2) return keys; // no key column: nothing to return
    // A lone row is returned by its column 1 whether it is ticked or not.
    resultSet.first();
    if (resultSet.recordCount() == 1) {
        keys << db::displayText(resultSet.value(1));
        return keys;
    }
    // Otherwise each ticked row adds its column 1 as text, in row order; with none ticked the list
    // is empty.
    for (int row = 0; row < resultSet.recordCount(); ++row) {
        if (!m_model->ticked(row)) continue;
        keys << db::displayText(resultSet.valueAt(row, 1));
    }
    return keys;
}

void TF_PesquisaGlobal7Report::done(int result)
{
    // Every close except acceptance resets the parameters, so a cancelled Open also leaves them at
    // their defaults.
    if (result != QDialog::Accepted) InicializarParametros();
    LookupDialog::done(result);
}

void TF_PesquisaGlobal7Report::showEvent(QShowEvent *event)
{
    LookupDialog::showEvent(event);
    vAtualizandoCheck = false;
    // The blockers keep the box reset from firing statusBoxToggled. The single search below runs
    // with mayConfirm false, so a one-row result does not close the dialog as it opens.
    const QSignalBlocker a(chkAtivos), b(chkInativos);
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    Word_Search->setFocus();
    Word_Search->selectAll();
    runSearch(false);
}

void TF_PesquisaGlobal7Report::statusBoxToggled()
{
    // The flag stops runSearch from confirming on a single row, so changing the status filter
    // never closes the dialog.
    vAtualizandoCheck = true;
    runSearch(true);
    vAtualizandoCheck = false;
}

void TF_PesquisaGlobal7Report::runSearch(bool mayConfirm)
{
    const bool statusRow = !pnlAtivo->isHidden();
    // With the status row shown and both boxes clear, no query runs and the grid keeps its rows.
    if (statusRow && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        forms::Messages::information(this, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    // The statement is rebuilt from the base lines each time, so the new search and status lines
    // replace the previous ones instead of piling up.
    m_statement.reset(baseLines());
    m_statement.setSearchCondition(currentSearchLine());
    if (statusRow) {
        QString line;
        // The status line follows the ORDER BY marker and extends the WHERE condition with AND,
        // e.g. " AND ATIVO = 1 " for active rows only. With both boxes ticked the line is empty
        // and no status filter applies.
        if (chkAtivos->isChecked() && !chkInativos->isChecked()) line = QStringLiteral(" AND %1 = 1 ").arg(parametrosPesquisa.nomeCampoAtivo);
        else if (chkInativos->isChecked() && !chkAtivos->isChecked()) line = QStringLiteral(" AND %1 = 0 ").arg(parametrosPesquisa.nomeCampoAtivo);
        m_statement.setTail({line});
    }
    if (!runShowingErrors()) return;
    if (mayConfirm && !vAtualizandoCheck && resultSet.recordCount() == 1) accept();
}

void TF_PesquisaGlobal7Report::tick(Tick how)
{
    if (resultSet.isEmpty()) return;
    // The current record is restored after the loop so the grid's current row stays where it was.
    const int remembered = resultSet.recNo();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // All ticks every row and None clears every row. Invert reads each row's tick before
        // writing its opposite.
        const bool on = how == Tick::All || (how == Tick::Invert && !m_model->ticked(row));
        m_model->setTicked(row, on);
    }
    resultSet.setRecNo(remembered);
}

void TF_PesquisaGlobal7Report::gridDoubleClicked()
{
    if (resultSet.isEmpty()) return;
    // In multiple-choice mode the double-clicked row is ticked first, so its key is among the
    // chosen ones.
    if (parametrosPesquisa.utilizaMultiplasSelecao) m_model->setTicked(resultSet.recNo(), true);
    accept();
}

} // namespace lookup
