// The pH register's parameter window: controls, line list, emission-date setting and pickers.
#include "TF_RMapaRegistroPHV6.h"

#include "ProductionLines.h"
#include "RegisterSheets.h"
#include "Statements.h"
#include "db/Error.h"
#include "forms/ApplicationSetUp.h"
#include "forms/DateEdit.h"
#include "forms/Messages.h"
#include "forms/RadioGroup.h"
#include "forms/ToolBarLook.h"
#include "forms/TCF_Preview7.h"
#include "lookup/TF_PesquisaGlobal7Report.h"
#include "report/Renderer.h"
#include "session/SharedRoutines.h"
#include "session/TGlobal_Library.h"
#include "files/WholeFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QToolButton>

namespace ph_register {

// The destructor clears this pointer only while it still points at the window being destroyed.
TF_RMapaRegistroPHV6 *F_RMapaRegistroPHV6 = nullptr;

namespace {

// Each helper below subtracts this from its design y so the control lands in the client area under
// the toolbar. For example, the line box designed at y 84 is placed at 47.
constexpr int kToolBar = 37; // the controls' design positions count from the top of the window

// Right-aligned in the 129-pixel column that ends just before x 133, where every control of the
// form starts.
QLabel *caption(QWidget *parent, const QString &text, int y)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(0, y - kToolBar, 129, 21);
    return label;
}

// One value per line. Tab moves focus instead of inserting a tab, so the tab order set in the
// constructor runs through the boxes.
QPlainTextEdit *listBox(QWidget *parent, const char *name, int y)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(133, y - kToolBar, 81, 72);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setTabChangesFocus(true);
    return box;
}

// Placed just right of its list box (133 + 81 + 2 = 216), level with the box's top.
QToolButton *pickerButton(QWidget *parent, const char *name, int y, int height)
{
    QToolButton *b = forms::flatButton(parent, name, QStringLiteral("Pesquisar"));
    b->setGeometry(216, y - kToolBar, 23, height);
    b->setIcon(b->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    return b;
}

// Starts at "<Todas>" and is rewritten by the box's exit handler. Plain text keeps the label from
// being read as markup.
QLabel *statusLabel(QWidget *parent, const char *name, int y)
{
    auto *label = new QLabel(QStringLiteral("<Todas>"), parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(forms::windowFont(11, true));
    label->setStyleSheet(QStringLiteral("color: navy;"));
    label->setGeometry(241, y - kToolBar, 150, 22);
    return label;
}

} // namespace

// Builds every control at its design position, chains the tab order, and wires the signals. Each
// button and line handler runs through guarded, so its error is shown in a message box instead of
// leaving the slot.
TF_RMapaRegistroPHV6::TF_RMapaRegistroPHV6(QWidget *parent) : TCF_Print_Form7(parent)
{
    setObjectName(QStringLiteral("F_RMapaRegistroPHV6"));
    setWindowTitle(QStringLiteral("R10 - Registro de pH em Meias Carcaças"));
    setClientSize(560, 571);
    QWidget *area = clientArea();

    caption(area, QStringLiteral("Linha Produção"), 84);
    DBLookupComboBoxLinha = new QComboBox(area);
    DBLookupComboBoxLinha->setObjectName(QStringLiteral("DBLookupComboBoxLinha"));
    DBLookupComboBoxLinha->setGeometry(133, 84 - kToolBar, 353, 21);

    caption(area, QStringLiteral("Data do Abate"), 110);
    cxDateEditDataAbate = new forms::DateEdit(area);
    cxDateEditDataAbate->setObjectName(QStringLiteral("cxDateEditDataAbate"));
    cxDateEditDataAbate->setGeometry(133, 110 - kToolBar, 140, 21);

    caption(area, QStringLiteral("Habilitação"), 136);
    edtDestinos = listBox(area, "edtDestinos", 136);
    b_pesquisaDestino = pickerButton(area, "b_pesquisaDestino", 136, 22);
    lblDestinos = statusLabel(area, "lblDestinos", 136);
    caption(area, QStringLiteral("Lote"), 214);
    edtLote = listBox(area, "edtLote", 214);
    btnLote = pickerButton(area, "btnLote", 214, 23);
    txtLote = statusLabel(area, "txtLote", 214);
    caption(area, QStringLiteral("Câmara"), 292);
    edtCamara = listBox(area, "edtCamara", 292);
    btnCamara = pickerButton(area, "btnCamara", 292, 23);
    txtCamara = statusLabel(area, "txtCamara", 292);

    // One column of three choices. FormShow selects the third, "Todas", each time the window is
    // shown.
    rgSituacao = new forms::RadioGroup(QStringLiteral("Situação"), {QStringLiteral("Conforme"), QStringLiteral("Não Conforme"), QStringLiteral("Todas")},
                                       1, area);
    rgSituacao->setObjectName(QStringLiteral("rgSituacao"));
    rgSituacao->setGeometry(133, 370 - kToolBar, 204, 81);
    caption(area, QStringLiteral("Assinatura"), 458);
    // No title, two choices side by side, with the first selected. The report receives the caption
    // of the choice, not its index.
    rgAssinatura = new forms::RadioGroup({}, {QStringLiteral("Supervisor de Qualidade"), QStringLiteral("Responsável do Setor")}, 2, area);
    rgAssinatura->setObjectName(QStringLiteral("rgAssinatura"));
    rgAssinatura->setFlat(true);
    rgAssinatura->setStyleSheet(QStringLiteral("QGroupBox#rgAssinatura { border: none; }"));
    rgAssinatura->setGeometry(133, 457 - kToolBar, 351, 24);
    rgAssinatura->setItemIndex(0);

    ckbImprimirAssinatura = new QCheckBox(QStringLiteral("Imprimir assinaturas apenas na última página"), area);
    ckbImprimirAssinatura->setObjectName(QStringLiteral("ckbImprimirAssinatura"));
    ckbImprimirAssinatura->setGeometry(143, 496 - kToolBar, 378, 17);
    ckbImprimirData = new QCheckBox(QStringLiteral("Imprimir data de início e fim da coleta"), area);
    ckbImprimirData->setObjectName(QStringLiteral("ckbImprimirData"));
    ckbImprimirData->setGeometry(143, 519 - kToolBar, 378, 17);
    // The collection dates are printed unless unchecked, while signatures on every page stay the
    // default.
    ckbImprimirData->setChecked(true);

    const QList<QWidget *> order{DBLookupComboBoxLinha, cxDateEditDataAbate, edtDestinos, edtLote, edtCamara,
                                 rgSituacao->item(0), rgSituacao->item(1), rgSituacao->item(2), rgAssinatura->item(0),
                                 rgAssinatura->item(1), ckbImprimirAssinatura, ckbImprimirData};
    // Links each widget to the next, so the 12 widgets give 11 links and the last one ends the
    // chain.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    // Both report buttons run B_VisualizaClick, which tells them apart by the sender.
    EventoImprimeFilho = [this](QObject *sender) { B_VisualizaClick(sender); };

    // The combo's items are added in record order, so its index is also the row of
    // cds_LinhaProducao. The index -1 of an emptied combo leaves the cursor where it is.
    connect(DBLookupComboBoxLinha, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) cds_LinhaProducao.setRecNo(index);
    });
    // Only a user's choice emits activated, so the emission-date setting is reread then. FormShow
    // reads it itself.
    connect(DBLookupComboBoxLinha, &QComboBox::activated, this, [this] { guarded([this] { DBLookupComboBoxLinhaCloseUp(); }); });
    connect(b_pesquisaDestino, &QToolButton::clicked, this, [this] { guarded([this] { b_pesquisaDestinoClick(); }); });
    connect(btnLote, &QToolButton::clicked, this, [this] { guarded([this] { btnLoteClick(); }); });
    connect(btnCamara, &QToolButton::clicked, this, [this] { guarded([this] { btnCamaraClick(); }); });
}

TF_RMapaRegistroPHV6::~TF_RMapaRegistroPHV6()
{
    if (F_RMapaRegistroPHV6 == this) F_RMapaRegistroPHV6 = nullptr;
}

// Only std::exception and its subclasses are caught; anything else leaves the handler.
void TF_RMapaRegistroPHV6::guarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        forms::Messages::error(this, e);
    }
}

// The base window sees every event of the application first (key preview); the list boxes' exits and
// F3 are taken from there.
bool TF_RMapaRegistroPHV6::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving a list box refreshes its status label. F3 opens the picker on the destination and
    // lot boxes only. The chamber box has no F3.
    if (event->type() == QEvent::FocusOut) {
        if (watched == edtDestinos) edtDestinosExit();
        else if (watched == edtLote) edtLoteExit();
        else if (watched == edtCamara) edtCamaraExit();
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        // F3 opens the destination and lot pickers; the key goes on to the box as well.
        if (watched == edtDestinos) b_pesquisaDestino->click();
        else if (watched == edtLote) guarded([this] { btnLoteClick(); });
    }
    // The event is always passed on to the base filter, so nothing is swallowed here.
    return TCF_Print_Form7::eventFilter(watched, event);
}

void TF_RMapaRegistroPHV6::showEvent(QShowEvent *event)
{
    TCF_Print_Form7::showEvent(event);
    // Runs on every show, after the base class has handled it. The date, situation and lines are
    // therefore reset each time the window reappears.
    guarded([this] { FormShow(); });
}

void TF_RMapaRegistroPHV6::FormShow()
{
    cxDateEditDataAbate->setDate(QDate::currentDate());
    rgSituacao->setItemIndex(2);
    fillLines();
    setEmissionDate();
}

void TF_RMapaRegistroPHV6::fillLines()
{
    // The combo is rebuilt with its signals blocked, so clearing and adding items never reaches
    // the setRecNo handler mid-build. Each item's data is the line's ID_LINHA_PRODUCAO, which
    // parameters() later reads.
    readProductionLines(cds_LinhaProducao);
    const QSignalBlocker block(DBLookupComboBoxLinha);
    DBLookupComboBoxLinha->clear();
    const int description = cds_LinhaProducao.fieldIndex(QStringLiteral("DESCRICAO"));
    const int id = cds_LinhaProducao.fieldIndex(QStringLiteral("ID_LINHA_PRODUCAO"));
    for (int row = 0; row < cds_LinhaProducao.recordCount(); ++row)
        DBLookupComboBoxLinha->addItem(cds_LinhaProducao.valueAt(row, description).toString(), cds_LinhaProducao.valueAt(row, id));
    // Because signals are blocked, the record cursor is moved to the first row by hand to match
    // index 0. With no lines, the index is -1.
    DBLookupComboBoxLinha->setCurrentIndex(cds_LinhaProducao.isEmpty() ? -1 : 0);
    cds_LinhaProducao.first();
}

qint64 TF_RMapaRegistroPHV6::lineCompany() const
{
    // Reads the current record, which the combo keeps in step. Without lines, the company is 0.
    return cds_LinhaProducao.isEmpty() ? 0 : cds_LinhaProducao.value(QStringLiteral("CODIGO_EMPRESA")).toLongLong();
}

void TF_RMapaRegistroPHV6::setEmissionDate()
{
    ImprimiDataEmissao = false; // also when the setting cannot be read
    // When printsEmissionDate throws, the flag keeps the false set above and the error reaches the
    // caller.
    ImprimiDataEmissao = printsEmissionDate(lineCompany());
}

void TF_RMapaRegistroPHV6::DBLookupComboBoxLinhaCloseUp() { setEmissionDate(); }

void TF_RMapaRegistroPHV6::pick(QPlainTextEdit *box, int key, const QVariantList &staged, const QString &sql)
{
    lookup::TF_PesquisaGlobal7Report *picker = lookup::F_PesquisaGlobal7Report;
    // The shared lookup dialog must exist before any picker opens.
    if (!picker) throw db::Error(QStringLiteral("A biblioteca de relatórios não foi inicializada."));
    // The box's current values are written under the key before the dialog opens.
    session::replaceClausulaIn(key, staged);
    picker->parametrosPesquisa.Sql = sql;
    picker->parametrosPesquisa.utilizaMultiplasSelecao = true;
    const auto chosen = picker->Open();
    // An empty result, such as a cancel, leaves the box unchanged. Chosen keys are appended one
    // per line after what is already there, with nothing removed.
    if (!chosen) return;
    for (const QString &value : *chosen) box->appendPlainText(value);
    box->setFocus();
    // Focus moves to the box and its status label is refreshed. Any box other than destinations or
    // lots is taken as the chamber box.
    if (box == edtDestinos) edtDestinosExit();
    else if (box == edtLote) edtLoteExit();
    else edtCamaraExit();
}

void TF_RMapaRegistroPHV6::b_pesquisaDestinoClick()
{
    const QStringList staged = filledLines(edtDestinos->toPlainText().split(u'\n'));
    // Destinations are staged as text under key 3. Lots and chambers are staged through
    // wholeNumbers, which is given the field's caption.
    pick(edtDestinos, 3, QVariantList(staged.begin(), staged.end()), statement(QStringLiteral("PesquisaDestinos")));
}

void TF_RMapaRegistroPHV6::btnLoteClick()
{
    // A date that fails validation stops silently. An empty or invalid date gets a warning,
    // because the lot statement writes the date into its text.
    if (!cxDateEditDataAbate->validate()) return;
    if (!cxDateEditDataAbate->date().isValid()) {
        forms::Messages::warning(this, QStringLiteral("Atenção! Informe a Data do Abate antes de informar o Lote. "));
        return;
    }
    const QVariantList staged = wholeNumbers(edtLote->toPlainText().split(u'\n'), QStringLiteral("Lote"));
    pick(edtLote, 4, staged, lookupStatement(QStringLiteral("PesquisaLotes"), lineCompany(), cxDateEditDataAbate->date()));
}

void TF_RMapaRegistroPHV6::btnCamaraClick()
{
    if (!cxDateEditDataAbate->validate()) return;
    const QVariantList staged = wholeNumbers(edtCamara->toPlainText().split(u'\n'), QStringLiteral("Câmara"));
    // Chambers need only a date that passes validation, with no warning when it is invalid.
    pick(edtCamara, 1, staged, lookupStatement(QStringLiteral("PesquisaCamaras"), lineCompany(), cxDateEditDataAbate->date()));
}

void TF_RMapaRegistroPHV6::showStatus(QPlainTextEdit *box, QLabel *label, const QString &all)
{
    // A box holding only blanks shows the "all" text, while any value blanks the label. For
    // example, "  \n" shows "<Todas>" and "12" shows nothing.
    label->setText(box->toPlainText().trimmed().isEmpty() ? all : QString());
}

void TF_RMapaRegistroPHV6::edtDestinosExit() { showStatus(edtDestinos, lblDestinos, QStringLiteral("<Todas>")); }
void TF_RMapaRegistroPHV6::edtLoteExit() { showStatus(edtLote, txtLote, QStringLiteral("<Todos>")); }
void TF_RMapaRegistroPHV6::edtCamaraExit() { showStatus(edtCamara, txtCamara, QStringLiteral("<Todas>")); }

QPrinter &TF_RMapaRegistroPHV6::printer()
{
    // Created on first use at high resolution and kept with the window, so its settings hold
    // between prints.
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void TF_RMapaRegistroPHV6::B_VisualizaClick(QObject *sender)
{
    if (!cxDateEditDataAbate->validate()) return;
    // The run and its report are created once and then reused. Each later gather refreshes the
    // data the same report reads.
    if (!m_run) {
        m_run = std::make_unique<ReportRun>(session::globalLibrary().diagnosticFolder());
        m_report = std::make_unique<RegisterReport>(*m_run);
    }
    if (!m_run->gather(parameters())) {
        forms::Messages::information(this, QStringLiteral("Nenhum Mapeamento Encontrado Nesta Data! "));
        return;
    }
    // The preview path offers spreadsheet saves of the pages it printed. Their lambdas hold logic
    // by reference and live only as long as the local preview.
    if (sender == B_Visualiza) {
        forms::TCF_Preview7 preview(this);
        // The spreadsheets of the pages the preview generated.
        const PrintTimeLogic &logic = m_report->logic();
        preview.SaveFormats = {{QStringLiteral("Planilha do Excel (*.xlsx)"), QStringLiteral("xlsx"),
                                [&](const QString &file) { files::writeWholeFile(file, registerXlsx(logic.printed())); }},
                               {QStringLiteral("Texto CSV separado por ponto e vírgula (*.csv)"), QStringLiteral("csv"),
                                [&](const QString &file) { files::writeWholeFile(file, registerCsv(logic.printed())); }}};
        preview.Execute(m_report->ppRelatorio());
        return;
    }
    QPrinter &p = printer();
    // Without a printer installed Qt's printer writes PDF, to no file unless one was set.
    if (p.printerName().isEmpty() && p.outputFileName().isEmpty())
        throw db::UserMessage(db::MessageKind::Warning, QStringLiteral("Nenhuma impressora instalada para imprimir o relatório."));
    p.setDocName(m_report->ppRelatorio().documentName);
    // The report is generated afresh from the gathered run and drawn on the printer.
    report::renderToDevice(m_report->generate(), p);
}

ReportParameters TF_RMapaRegistroPHV6::parameters() const
{
    ReportParameters p;
    // The line is the current item's ID_LINHA_PRODUCAO. The list boxes go in as raw split lines,
    // blanks included.
    p.line = DBLookupComboBoxLinha->currentData().toDouble();
    p.date = cxDateEditDataAbate->date();
    p.situacao = rgSituacao->itemIndex();
    p.destinations = edtDestinos->toPlainText().split(u'\n');
    p.lots = edtLote->toPlainText().split(u'\n');
    p.chambers = edtCamara->toPlainText().split(u'\n');
    p.signature = rgAssinatura->itemCaption();
    p.signaturesLastPageOnly = ckbImprimirAssinatura->isChecked();
    p.collectionDates = ckbImprimirData->isChecked();
    p.printEmissionDate = ImprimiDataEmissao;
    const QDateTime now = QDateTime::currentDateTime();
    // Drops the milliseconds. For example, 10:15:30.742 becomes 10:15:30.000.
    p.emission = now.addMSecs(-now.time().msec());
    return p;
}

} // namespace ph_register
