// Printable form base: report buttons and their busy guard.
#include "TCF_Print_Form7.h"

#include "Messages.h"
#include "ToolBarLook.h"

#include <QToolBar>
#include <QToolButton>

namespace forms {


TCF_Print_Form7::TCF_Print_Form7(QWidget *parent) : TCF_Global_Form7(parent)
{
    setWindowTitle(QStringLiteral("Relatorio"));
    // Keeps the system menu and close button but removes the minimise, maximise and context-help
    // buttons, so the window can only be closed.
    setWindowFlags((windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
                   & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
    setClientSize(481, 199);

    // The buttons are added to the tool bar in this order, with an 8-pixel gap before Sair.
    B_Visualiza = addToolButton(ToolBar1, "B_Visualiza", QStringLiteral("&Visualiza"), QStringLiteral("Exibir o relatório em vídeo"));
    B_Imprime = addToolButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    Template_Separator2 = addToolBarGap(ToolBar1, "Template_Separator2", 8);
    B_Sair = addToolButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    // Must run after the buttons exist, because it connects their signals.
    FormCreate();
}

void TCF_Print_Form7::FormCreate()
{
    // The default handlers go through the virtual methods, so a derived window's overrides are
    // reached. Replacing these std::function members takes effect on the next click, because the
    // lambdas below read them at click time.
    EventoVisualizaFilho = [this](QObject *sender) { B_VisualizaClick(sender); };
    EventoImprimeFilho = [this](QObject *sender) { B_ImprimeClick(sender); };
    connect(B_Visualiza, &QToolButton::clicked, this, [this] { guardedRun(EventoVisualizaFilho, B_Visualiza); });
    connect(B_Imprime, &QToolButton::clicked, this, [this] { guardedRun(EventoImprimeFilho, B_Imprime); });
    // Sair does not go through the guard, so it closes the window even while a report run is in
    // progress.
    connect(B_Sair, &QToolButton::clicked, this, [this] { B_SairClick(B_Sair); });
    BotaoClicado = false;
}

void TCF_Print_Form7::B_VisualizaClick(QObject *) {}

void TCF_Print_Form7::B_ImprimeClick(QObject *) {}

void TCF_Print_Form7::B_SairClick(QObject *) { close(); }

void TCF_Print_Form7::guardedRun(const NotifyEvent &handler, QObject *sender)
{
    // The edited control loses the focus first, so its exit handling runs before the report.
    if (QWidget *focused = focusWidget()) focused->clearFocus();
    // A second click that arrives while a run is still going, for example from events processed
    // during the report, returns without running anything.
    if (BotaoClicado) return;
    BotaoClicado = true;
    try {
        if (handler) handler(sender);
    } catch (const std::exception &e) {
        BotaoClicado = false;
        Messages::error(this, e);
        return;
    }
    BotaoClicado = false;
}

} // namespace forms
