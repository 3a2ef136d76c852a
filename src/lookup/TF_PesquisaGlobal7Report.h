// The multiple-choice lookup dialog: the list picker over any select whose first column is the tick
// column SEL and whose second is the key; search, active/inactive filter, ticks, and the keys of the
// ticked rows as the result. Also a single-choice mode that returns the first column of a row.
#pragma once

#include "LookupDialog.h"

#include <optional>

class QCheckBox;

namespace lookup {

class TickGridModel;

struct TParametrosPesquisa
{
    QString Sql;
    int DefaultField = 2;
    int DefaultOperator = 3;
    QString nomeCampoAtivo;
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal7Report : public LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal7Report(QWidget *parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;
    bool vAtualizandoCheck = false;

    QWidget *pnlAtivo;
    QCheckBox *chkAtivos;
    QCheckBox *chkInativos;
    QTableView *cxGrid1DBTableView1;
    QWidget *pnlMultiplasSelecao;
    QToolButton *b_SelecionarTodos;
    QToolButton *b_DesmarcarTodos;
    QToolButton *b_InverterSelecao;

    // Shows the dialog modally. The keys of the chosen rows as texts, or nothing when the user
    // cancelled or the call failed. The parameters are at their reset values afterwards.
    std::optional<QStringList> Open();
    void InicializarParametros() { parametrosPesquisa = TParametrosPesquisa{}; }
    void AbrirConsultaBase();

    void done(int result) override;

protected:
    void search() override { runSearch(true); }
    void gridDoubleClicked() override;
    void showEvent(QShowEvent *event) override;

private:
    enum class Tick { All, None, Invert };
    void runSearch(bool mayConfirm);
    void statusBoxToggled();
    void tick(Tick how);
    QStringList chosenKeys();
    // The working statement's base lines: the caller's select wrapped whole, and the two markers.
    QStringList baseLines() const;

    TickGridModel *m_model;
};

// The library's single instance, created with the application object and destroyed by LibExit.
extern TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report;

} // namespace lookup
