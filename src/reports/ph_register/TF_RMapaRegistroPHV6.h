// The window of the report "R10 - Registro de pH em Meias Carcaças": the production line and the
// slaughter date, three list boxes (destinations, shown as "Habilitação"; lots; chambers) with their
// pickers over the multiple-choice lookup dialog, the conformity filter, the signature choice and
// two print options; and the company setting that decides whether the report prints its emission
// date. Its choices reach the run as a ReportParameters value; Visualiza shows the report in the
// preview window, whose save action offers its spreadsheets beside the PDF; Imprime prints it
// without a preview.
#pragma once

#include "RegisterReport.h"
#include "ReportParameters.h"
#include "ReportRun.h"
#include "db/DataSet.h"
#include "forms/TCF_Print_Form7.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPrinter;

namespace forms {
class DateEdit;
class RadioGroup;
}

namespace ph_register {

class TF_RMapaRegistroPHV6 : public forms::TCF_Print_Form7
{
    Q_OBJECT
public:
    explicit TF_RMapaRegistroPHV6(QWidget *parent = nullptr);
    ~TF_RMapaRegistroPHV6() override;

    QComboBox *DBLookupComboBoxLinha;
    forms::DateEdit *cxDateEditDataAbate;
    QPlainTextEdit *edtDestinos;
    QPlainTextEdit *edtLote;
    QPlainTextEdit *edtCamara;
    QToolButton *b_pesquisaDestino;
    QToolButton *btnLote;
    QToolButton *btnCamara;
    QLabel *lblDestinos;
    QLabel *txtLote;
    QLabel *txtCamara;
    forms::RadioGroup *rgSituacao;
    forms::RadioGroup *rgAssinatura;
    QCheckBox *ckbImprimirAssinatura;
    QCheckBox *ckbImprimirData;

    // The production lines offered, the current company's first.
    db::DataSet cds_LinhaProducao;
    // The chosen line's company prints the report's emission date.
    bool ImprimiDataEmissao = false;

    // The window's choices now.
    ReportParameters parameters() const;
    // The printer Imprime prints on: the system's default printer unless set otherwise.
    QPrinter &printer();
    // The last run's data and report; null before the first run.
    ReportRun *run() const { return m_run.get(); }
    RegisterReport *report() const { return m_report.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    void FormShow();
    void DBLookupComboBoxLinhaCloseUp();
    void b_pesquisaDestinoClick();
    void btnLoteClick();
    void btnCamaraClick();
    void edtDestinosExit();
    void edtLoteExit();
    void edtCamaraExit();
    // The run of both report buttons: the sender tells Visualiza from Imprime.
    void B_VisualizaClick(QObject *sender) override;

private:
    void fillLines();
    void setEmissionDate();
    qint64 lineCompany() const;
    // Stages the lines of a box under a key, opens the list picker over a statement and appends the
    // keys chosen to the box.
    void pick(QPlainTextEdit *box, int key, const QVariantList &staged, const QString &sql);
    // Runs a handler, showing its error in the window's error box; the window stays usable.
    void guarded(const std::function<void()> &handler);
    void showStatus(QPlainTextEdit *box, QLabel *label, const QString &all);

    std::unique_ptr<ReportRun> m_run;
    std::unique_ptr<RegisterReport> m_report;
    std::unique_ptr<QPrinter> m_printer;
};

// The report window most recently opened by the export.
extern TF_RMapaRegistroPHV6 *F_RMapaRegistroPHV6;

} // namespace ph_register
