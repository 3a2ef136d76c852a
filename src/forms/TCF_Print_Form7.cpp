// Printable form base: report buttons and their busy guard.
#include "TCF_Print_Form7.h"

#include "Messages.h"

#include <QToolBar>
#include <QToolButton>

namespace forms {

namespace {
QToolButton *reportButton(QToolBar *bar, const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus); // speed buttons never take the focus from the edited control
    b->setFixedSize(65, 26);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    f.setBold(true);
    b->setFont(f);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    b->setPalette(p);
    b->setStyleSheet(QStringLiteral("QToolButton { color: navy; }"));
    bar->addWidget(b);
    return b;
}
} // namespace

TCF_Print_Form7::TCF_Print_Form7(QWidget *parent) : TCF_Global_Form7(parent)
{
    setWindowTitle(QStringLiteral("Relatorio"));
    setWindowFlags((windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
                   & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
    setClientSize(481, 199);

    B_Visualiza = reportButton(ToolBar1, "B_Visualiza", QStringLiteral("&Visualiza"), QStringLiteral("Exibir o relatório em vídeo"));
    B_Imprime = reportButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    Template_Separator2 = new QWidget(ToolBar1);
    Template_Separator2->setObjectName(QStringLiteral("Template_Separator2"));
    Template_Separator2->setFixedWidth(8);
    ToolBar1->addWidget(Template_Separator2);
    B_Sair = reportButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    FormCreate();
}

void TCF_Print_Form7::FormCreate()
{
    EventoVisualizaFilho = [this](QObject *sender) { B_VisualizaClick(sender); };
    EventoImprimeFilho = [this](QObject *sender) { B_ImprimeClick(sender); };
    connect(B_Visualiza, &QToolButton::clicked, this, [this] { guardedRun(EventoVisualizaFilho, B_Visualiza); });
    connect(B_Imprime, &QToolButton::clicked, this, [this] { guardedRun(EventoImprimeFilho, B_Imprime); });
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
