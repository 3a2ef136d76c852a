// Report preview window.
#include "TCF_Preview7.h"

#include "ApplicationSetUp.h"
#include "Messages.h"
#include "ToolBarLook.h"
#include "report/Generator.h"
#include "report/PdfWriter.h"
#include "report/Renderer.h"
#include "report/Viewer.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QPainter>
#include <QVBoxLayout>

namespace forms {

namespace {

// One zoom entry: the caption shown, the viewer setting it selects and, only for Percentage, the
// percentage to apply; the 100 given with the other settings is not read.
struct ZoomItem
{
    const char *text;
    report::Viewer::ZoomSetting setting;
    int percentage;
};

// The order sets the combo's indexes. Index 0, page width, is the one showEvent selects, to match
// the PageWidth it gives the viewer.
const ZoomItem kZoom[] = {
    {"Largura da Página", report::Viewer::ZoomSetting::PageWidth, 100},
    {"Página Inteira", report::Viewer::ZoomSetting::WholePage, 100},
    {"Tamanho Normal", report::Viewer::ZoomSetting::Percentage, 100},
    {"10%", report::Viewer::ZoomSetting::Percentage, 10},
    {"25%", report::Viewer::ZoomSetting::Percentage, 25},
    {"50%", report::Viewer::ZoomSetting::Percentage, 50},
    {"75%", report::Viewer::ZoomSetting::Percentage, 75},
    {"100%", report::Viewer::ZoomSetting::Percentage, 100},
    {"150%", report::Viewer::ZoomSetting::Percentage, 150},
};

// The tool bar's three big buttons share this 65×50 size with a 24-pixel icon.
QToolButton *bigButton(QToolBar *bar, const char *name, const QString &caption, const QString &hint, const QIcon &icon)
{
    QToolButton *b = addToolButton(bar, name, caption, hint);
    b->setFixedSize(65, 50);
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
    return b;
}

// A printer, drawn for the Imprime button: paper in the tray, the body and the printed sheet.
QIcon printerIcon()
{
    // Drawn at 32×32 and shown at the 24×24 icon size that bigButton sets.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 9));
    p.setBrush(QColor(120, 130, 150));
    p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 19, 14, 10));
    p.setPen(QPen(QColor(10, 36, 106), 1));
    for (int y : {22, 25}) p.drawLine(QPointF(11, y), QPointF(21, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 200, 90));
    p.drawEllipse(QRectF(24, 14, 3, 3));
    return QIcon(pixmap);
}

// Paging buttons take the style's standard media icons at a fixed 25×25.
QToolButton *navButton(QWidget *parent, const char *name, const QString &hint, QStyle::StandardPixmap icon)
{
    QToolButton *b = flatButton(parent, name, hint);
    b->setFixedSize(25, 25);
    b->setIcon(b->style()->standardIcon(icon));
    return b;
}

// A sunken panel with a navy caption at the top. Its layout is a QVBoxLayout, which callers cast
// back to add their controls under the caption.
QFrame *framedPanel(QWidget *parent, const char *name, const QString &caption, QSize size)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedSize(size);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(3, 1, 3, 1);
    layout->setSpacing(0);
    auto *label = new QLabel(caption, panel);
    label->setStyleSheet(QStringLiteral("color: navy;"));
    layout->addWidget(label);
    return panel;
}

} // namespace

TCF_Preview7::TCF_Preview7(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CF_Preview7"));
    setWindowTitle(QStringLiteral("Visualização"));
    resize(941, 658);
    setFont(windowFont());

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    ToolBar1->setMovable(false);
    B_Sair = bigButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                       style()->standardIcon(QStyle::SP_DialogCloseButton));
    B_Imprime = bigButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"), printerIcon());
    B_SalvaPDF = bigButton(ToolBar1, "B_SalvaPDF", QStringLiteral("&PDF"), QStringLiteral("Salvar o relatório em PDF"),
                           style()->standardIcon(QStyle::SP_DialogSaveButton));
    ToolButton7 = addToolBarGap(ToolBar1, "ToolButton7", 8);

    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedSize(543, 50);
    Panel2 = framedPanel(Panel4, "Panel2", QStringLiteral("Paginação"), {155, 49});
    SpeedButton3 = navButton(Panel2, "SpeedButton3", QStringLiteral("Primeira página"), QStyle::SP_MediaSkipBackward);
    SpeedButton4 = navButton(Panel2, "SpeedButton4", QStringLiteral("Página anterior"), QStyle::SP_MediaSeekBackward);
    NumEdit1 = new QSpinBox(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setFixedSize(34, 24);
    NumEdit1->setAlignment(Qt::AlignCenter);
    NumEdit1->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Group separators are shown in the box, which is why NumEdit1Exit strips them before reading
    // the text.
    NumEdit1->setGroupSeparatorShown(true);
    NumEdit1->setRange(1, 999999);
    NumEdit1->setValue(1);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setFont(windowFont(13, true));
    SpeedButton5 = navButton(Panel2, "SpeedButton5", QStringLiteral("Próxima página"), QStyle::SP_MediaSeekForward);
    SpeedButton6 = navButton(Panel2, "SpeedButton6", QStringLiteral("Última página"), QStyle::SP_MediaSkipForward);
    auto *nav = new QHBoxLayout;
    nav->setSpacing(1);
    for (QWidget *w : {static_cast<QWidget *>(SpeedButton3), static_cast<QWidget *>(SpeedButton4), static_cast<QWidget *>(NumEdit1),
                       static_cast<QWidget *>(SpeedButton5), static_cast<QWidget *>(SpeedButton6)})
        nav->addWidget(w);
    // Panel2's layout is the QVBoxLayout that framedPanel made, so the cast holds and the paging
    // row goes under the caption.
    static_cast<QVBoxLayout *>(Panel2->layout())->addLayout(nav);

    Panel3 = framedPanel(Panel4, "Panel3", QStringLiteral("Zoom"), {138, 49});
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setFixedWidth(124);
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    // The combo's items follow kZoom's order, but AdrockComboBox1Change matches them by their
    // text.
    for (const ZoomItem &z : kZoom) AdrockComboBox1->addItem(QString::fromUtf8(z.text));
    static_cast<QVBoxLayout *>(Panel3->layout())->addWidget(AdrockComboBox1);
    auto *panels = new QHBoxLayout(Panel4);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->addWidget(Panel2);
    panels->addWidget(Panel3);
    panels->addStretch();
    ToolBar1->addWidget(Panel4);

    ppViewer1 = new report::Viewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    // With no focus, the viewer leaves the keyboard to NumEdit1, whose key handling scrolls and
    // pages it.
    ppViewer1->setFocusPolicy(Qt::NoFocus);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFont(windowFont(11, true));
    auto *statusLayout = new QHBoxLayout(Panel1);
    statusLayout->setContentsMargins(2, 0, 2, 0);
    statusLayout->addWidget(L_Status);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(Panel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each menu action clicks its button, so the menu and the tool bar take the same path.
    Imprime1 = PopupMenu1->addAction(QStringLiteral("Imprime"), this, [this] { B_Imprime->click(); });
    Imprime1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    SalvaPDF1 = PopupMenu1->addAction(QStringLiteral("Salvar como PDF ..."), this, [this] { B_SalvaPDF->click(); });
    SalvaPDF1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    PopupMenu1->addSeparator();
    Irparapgina1 = PopupMenu1->addAction(QStringLiteral("Ir para página ..."), this, [this] { NumEdit1->setFocus(); });
    Irparapgina1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = PopupMenu1->addAction(QStringLiteral("Zoom"), this, [this] { AdrockComboBox1->setFocus(); });
    Zoom1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator();
    Sair1 = PopupMenu1->addAction(QStringLiteral("Sair"), this, [this] { B_Sair->click(); });
    // Esc closes the preview through this shortcut.
    Sair1->setShortcut(Qt::Key_Escape);
    // The actions are added to the window itself, so their shortcuts work while the menu is
    // closed; WindowShortcut limits them to this window.
    for (auto [a, name] : {std::pair{Imprime1, "Imprime1"}, {SalvaPDF1, "SalvaPDF1"}, {Irparapgina1, "Irparapgina1"},
                           {Zoom1, "Zoom1"}, {Sair1, "Sair1"}}) {
        a->setObjectName(QLatin1String(name));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens at the click point, mapped to screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });

    connect(B_Sair, &QToolButton::clicked, this, &QDialog::close);
    connect(B_Imprime, &QToolButton::clicked, this, &TCF_Preview7::B_ImprimeClick);
    connect(B_SalvaPDF, &QToolButton::clicked, this, &TCF_Preview7::B_SalvaPDFClick);
    connect(SpeedButton3, &QToolButton::clicked, ppViewer1, &report::Viewer::firstPage);
    connect(SpeedButton4, &QToolButton::clicked, ppViewer1, &report::Viewer::priorPage);
    connect(SpeedButton5, &QToolButton::clicked, ppViewer1, &report::Viewer::nextPage);
    connect(SpeedButton6, &QToolButton::clicked, ppViewer1, &report::Viewer::lastPage);
    // Every page change updates both the box and the status line.
    connect(ppViewer1, &report::Viewer::pageChanged, this, [this](int page) {
        NumEdit1->setValue(page);
        setStatus(QStringLiteral("Página %1 de %2").arg(page).arg(ppViewer1->pageCount()));
    });
    // Picking an item triggers the change. showEvent blocks this signal while it resets the combo.
    connect(AdrockComboBox1, &QComboBox::currentIndexChanged, this, &TCF_Preview7::AdrockComboBox1Change);
    NumEdit1->installEventFilter(this);
    setTabOrder(NumEdit1, AdrockComboBox1);
}

void TCF_Preview7::setStatus(const QString &status)
{
    // The status line repaints at once, so progress shows while the report generates, without
    // running the event loop (and so without re-entering the window) in the middle of it.
    L_Status->setText(status);
    if (L_Status->isVisible()) L_Status->repaint();
}

void TCF_Preview7::Execute(report::Report &report)
{
    m_report = &report;
    // exec runs the window modally until it closes. Only a pointer to the report is kept, so the
    // report must outlive the call.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TCF_Preview7::showEvent(QShowEvent *event)
{
    // Every showing starts afresh: with Executed cleared, the next focus-in on NumEdit1 generates
    // the report again.
    Executed = false;
    GenerationError.clear();
    {
        // The blocker keeps the reset from running AdrockComboBox1Change, which would set the zoom
        // and the focus a second time.
        const QSignalBlocker block(AdrockComboBox1);
        AdrockComboBox1->setCurrentIndex(0);
    }
    ppViewer1->setZoomSetting(report::Viewer::ZoomSetting::PageWidth);
    QDialog::showEvent(event);
    // Focus on NumEdit1 reaches NumEdit1Enter through the filter, which starts generating the
    // report.
    NumEdit1->setFocus();
}

bool TCF_Preview7::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NumEdit1) {
        if (event->type() == QEvent::ShortcutOverride) {
            // The menu's shortcuts (Ctrl+Z among them) win over the box's editing keys.
            const auto *key = static_cast<QKeyEvent *>(event);
            const QKeySequence pressed(key->keyCombination());
            // Returning true keeps the event from the box, which would otherwise accept it and
            // claim the key for editing. Left unaccepted, the key fires the matching action.
            for (QAction *a : PopupMenu1->actions())
                if (!a->shortcut().isEmpty() && a->shortcut().matches(pressed) == QKeySequence::ExactMatch) return true;
        }
        // A focus-in generates the report, and a focus-out goes to the page typed in the box.
        if (event->type() == QEvent::FocusIn) NumEdit1Enter(static_cast<QFocusEvent *>(event)->reason());
        else if (event->type() == QEvent::FocusOut) NumEdit1Exit();
        else if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Keys that NumEdit1KeyDown handles never reach the spin box.
            if (NumEdit1KeyDown(key->key(), key->modifiers())) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TCF_Preview7::NumEdit1Enter(Qt::FocusReason reason)
{
    // Once the report has been generated in this showing, later focus-ins do nothing.
    if (Executed) return;
    // After a failure, the focus that comes back when the error box closes does not try again.
    const bool returning = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    // A Tab or a click back into the box still retries, because only the reasons that come with a
    // closing box or popup are refused here.
    if (!GenerationError.isEmpty() && returning) return;
    // Without a report set by Execute there is nothing to generate.
    if (!m_report) return;
    // Executed is set before generating. A failure clears it again, so that a later Tab or click
    // into the box retries.
    Executed = true;
    try {
        report::Generator generator(*m_report);
        generator.onPage = [this](int page, int pass) {
            // Pass 1 shows only the page number, while later passes add the viewer's pageCount().
            setStatus(pass == 1 ? QStringLiteral("Gerando página %1").arg(page)
                                : QStringLiteral("Gerando página %1 de %2").arg(page).arg(ppViewer1->pageCount()));
        };
        // The viewer receives a document only when generation succeeds.
        ppViewer1->setDocument(generator.generate());
        GenerationError.clear();
    } catch (const std::exception &e) {
        // GenerationError is set before the box opens, so the focus that returns when the box
        // closes finds it set.
        Executed = false;
        GenerationError = QString::fromUtf8(e.what());
        setStatus(QStringLiteral("Erro ao gerar o relatório"));
        Messages::error(this, GenerationError);
    }
}

bool TCF_Preview7::readyToOutput()
{
    // A failed generation is reported before an empty report, because a failure can leave a page
    // count behind.
    if (!GenerationError.isEmpty()) {
        Messages::error(this, QStringLiteral("O relatório não foi gerado e não pode ser impresso nem salvo: %1").arg(GenerationError));
        return false;
    }
    if (ppViewer1->pageCount() == 0) {
        Messages::information(this, QStringLiteral("O relatório não tem páginas para imprimir."));
        return false;
    }
    return true;
}

void TCF_Preview7::B_SalvaPDFClick()
{
    if (!readyToOutput()) return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The report's fileName when set, otherwise documentName plus ".pdf": "Vendas" gives
    // Vendas.pdf in the Documents folder.
    const QString name = m_report->fileName.isEmpty() ? m_report->documentName + QStringLiteral(".pdf") : m_report->fileName;
    // PDF always comes first, then any extra SaveFormats. A filter's index in filters is the index
    // of its format.
    QList<SaveFormat> formats{{QStringLiteral("Documentos PDF (*.pdf)"), QStringLiteral("pdf"),
                               [this](const QString &file) { report::writePdf(ppViewer1->document(), file); }}};
    formats += SaveFormats;
    QStringList filters;
    for (const SaveFormat &f : std::as_const(formats)) filters << f.filter;
    QFileDialog dialog(this, formats.size() > 1 ? QStringLiteral("Salvar como") : QStringLiteral("Salvar como PDF"),
                       QDir(folder).filePath(name));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setNameFilters(filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&](const QString &filter) { dialog.setDefaultSuffix(formats.value(int(filters.indexOf(filter))).suffix); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString file = dialog.selectedFiles().constFirst();
    // The file's own suffix picks the format, case aside, so report.PDF uses the PDF writer.
    // Otherwise the selected filter picks it, and a filter that is not found falls back to PDF.
    auto format = std::find_if(formats.cbegin(), formats.cend(),
                               [&](const SaveFormat &f) { return QFileInfo(file).suffix().compare(f.suffix, Qt::CaseInsensitive) == 0; });
    if (format == formats.cend()) format = formats.cbegin() + std::max(0, int(filters.indexOf(dialog.selectedNameFilter())));
    try {
        // Write failures go through Messages::error, so a db::UserMessage keeps its own kind of
        // box.
        format->write(file);
    } catch (const std::exception &e) {
        Messages::error(this, e);
    }
}

void TCF_Preview7::B_ImprimeClick()
{
    if (!readyToOutput()) return;
    // Qt's print dialog: a printer, or a file written through the engine's own PDF device, the same
    // document as the PDF button's.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report->documentName);
    const int pages = ppViewer1->pageCount();
    // The dialog counts pages from 1; the renderer counts from 0.
    printer.setFromTo(1, pages);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pages);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintToFile);
    if (dialog.exec() != QDialog::Accepted) return;
    // A from or to page of 0 means no range: with 10 pages and a range of 3 to 5, first is 2 and
    // last is 4, and with no range they are 0 and 9.
    const int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int last = printer.toPage() > 0 ? printer.toPage() - 1 : pages - 1;
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    // When the printer makes the copies itself, the pages are sent once. To a file, or to a
    // printer without copy support, the pages are repeated copyCount times in the output.
    const int copies = printer.supportsMultipleCopies() && !toFile ? 1 : printer.copyCount();
    setStatus(QStringLiteral("Imprimindo..."));
    try {
        if (toFile) writePrintedPdf(first, last, copies, printer.outputFileName());
        else report::renderToDevice(ppViewer1->document(), printer, first, last, copies);
    } catch (const std::exception &e) {
        Messages::error(this, e);
    }
    // The status returns to the page shown, also after a failure.
    setStatus(QStringLiteral("Página %1 de %2").arg(ppViewer1->absolutePageNo()).arg(pages));
}

void TCF_Preview7::writePrintedPdf(int first, int last, int copies, const QString &fileName)
{
    const report::Document &document = ppViewer1->document();
    // A copy of the document whose pages become the range repeated once per copy: first 2, last 4
    // and 2 copies give pages 3, 4, 5, 3, 4, 5. At least one copy is written.
    report::Document printed = document;
    printed.pages.clear();
    for (int copy = 0; copy < std::max(1, copies); ++copy)
        printed.pages.insert(printed.pages.end(), document.pages.begin() + first, document.pages.begin() + last + 1);
    report::writePdf(printed, fileName);
}

void TCF_Preview7::NumEdit1Exit()
{
    NumEdit1->interpretText();
    // Group separators are removed before toInt, which would otherwise read "1.234" as 0 when the
    // separator is a dot.
    ppViewer1->gotoPage(NumEdit1->text().remove(QLocale().groupSeparator()).toInt());
    // A number out of range shows the nearest page: the box shows the page shown.
    if (ppViewer1->pageCount() > 0) NumEdit1->setValue(ppViewer1->absolutePageNo());
}

bool TCF_Preview7::NumEdit1KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    QScrollBar *v = ppViewer1->verticalScrollBar();
    QScrollBar *h = ppViewer1->horizontalScrollBar();
    // Counts only Ctrl on its own: Ctrl+Shift+End acts as a plain End.
    const bool ctrl = (modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier;
    const int bottom = v->maximum();
    switch (key) {
    case Qt::Key_Return:
    // Enter goes to the typed page and leaves the focus in the box.
    case Qt::Key_Enter: NumEdit1Exit(); return true;
    case Qt::Key_PageUp:
        // At the top, PageUp moves to the previous page and shows its bottom. On the first page
        // nothing moves, so the scroll stays where it is.
        if (v->value() == 0) {
            const int before = ppViewer1->absolutePageNo();
            ppViewer1->priorPage();
            if (ppViewer1->absolutePageNo() != before) v->setValue(v->maximum());
        } else {
            // Elsewhere, PageUp scrolls up by ten single steps.
            v->setValue(v->value() - 10 * v->singleStep());
        }
        return true;
    case Qt::Key_PageDown:
        // At the bottom, PageDown moves to the next page and shows its top; on the last page
        // nothing moves.
        if (v->value() >= bottom) {
            const int before = ppViewer1->absolutePageNo();
            ppViewer1->nextPage();
            if (ppViewer1->absolutePageNo() != before) v->setValue(0);
        } else {
            v->setValue(v->value() + 10 * v->singleStep());
        }
        return true;
    case Qt::Key_End:
        if (ctrl) ppViewer1->lastPage();
        else v->setValue(bottom);
        return true;
    case Qt::Key_Home:
        if (ctrl) ppViewer1->firstPage();
        else v->setValue(0);
        return true;
    case Qt::Key_Left: h->setValue(h->value() - h->singleStep()); return true;
    case Qt::Key_Right: h->setValue(h->value() + h->singleStep()); return true;
    case Qt::Key_Up: v->setValue(v->value() - v->singleStep()); return true;
    case Qt::Key_Down: v->setValue(v->value() + v->singleStep()); return true;
    // Any other key, such as a digit, goes on to the spin box.
    default: return false;
    }
}

void TCF_Preview7::AdrockComboBox1Change()
{
    const QString text = AdrockComboBox1->currentText();
    for (const ZoomItem &z : kZoom) {
        // The match is by caption, so the combo and kZoom must carry the same texts.
        if (text != QString::fromUtf8(z.text)) continue;
        if (z.setting == report::Viewer::ZoomSetting::Percentage) ppViewer1->setZoomPercentage(z.percentage);
        else ppViewer1->setZoomSetting(z.setting);
        break;
    }
    // The focus goes back to the box, so the paging keys work right after a zoom is chosen.
    NumEdit1->setFocus();
}

} // namespace forms
