// The base of the report parameter windows: Visualiza, Imprime and Sair on the tool bar, and the
// guarded run that calls the derived window's report handlers, refusing a second run while one goes.
#pragma once

#include "TCF_Global_Form7.h"

#include <functional>

class QToolButton;

namespace forms {

class TCF_Print_Form7 : public TCF_Global_Form7
{
    Q_OBJECT
public:
    using NotifyEvent = std::function<void(QObject *sender)>;

    explicit TCF_Print_Form7(QWidget *parent = nullptr);

    QToolButton *B_Visualiza;
    QToolButton *B_Imprime;
    QWidget *Template_Separator2;
    QToolButton *B_Sair;

    // A report button's run is in progress.
    bool BotaoClicado = false;
    // The derived window's handlers of the two report buttons. By default they call the virtual
    // handlers below; a derived window may bind both buttons to one run handler here.
    NotifyEvent EventoVisualizaFilho;
    NotifyEvent EventoImprimeFilho;

protected:
    // The base's report handlers do nothing; a derived report window overrides them.
    virtual void B_VisualizaClick(QObject *sender);
    virtual void B_ImprimeClick(QObject *sender);
    void B_SairClick(QObject *sender);

private:
    void FormCreate();
    void guardedRun(const NotifyEvent &handler, QObject *sender);
};

} // namespace forms
