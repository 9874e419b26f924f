// The company's own invoice forms: report templates kept by name in
// KORVA_FIS.LAYOUT_NOTA_FISCAL. TF_LayoutNotaFiscal lists them;
// TF_LayoutNotaFiscalDetalhe edits a row and opens the report designer on
// its template over the invoice data of the e-document manager screen.
// The list class also puts a custom paper on the current printer for the
// later print jobs of this process (SetCustomForm), which the e-document
// screens use when they set up their printer.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frame/forms/C_DetailGrid5.h"
#include "frame/forms/C_EntryGrid5.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/query.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace report {
class DatasetSource;
class Document;
}

#define KORVA_LAYOUT_NF_API __attribute__((visibility("default")))

namespace korva {

// Copies the statement text, parameter names and parameter types of the
// e-document manager screen's invoice queries Q_NotaFiscal and Q_ItemNota
// into the two queries given; the screen's module registers it. `dono`
// owns the screen while it is made for the copy.
using CopiaConsultasNotaFiscal =
    std::function<void(ui::Component* dono, db::Query& Q_NotaFiscal, db::Query& Q_ItemNota)>;
KORVA_LAYOUT_NF_API void RegistraCopiaConsultasNotaFiscal(CopiaConsultasNotaFiscal copia);

class TF_LayoutNotaFiscalDetalhe;

class KORVA_LAYOUT_NF_API TF_LayoutNotaFiscal : public TF_EntryGrid5 {
public:
    explicit TF_LayoutNotaFiscal(ui::Component* owner);
    ~TF_LayoutNotaFiscal() override;
    const char* ClassName() const override { return "TF_LayoutNotaFiscal"; }

    ui::DBGrid* DBGrid1;
    TF_LayoutNotaFiscalDetalhe* F_LayoutNotaFiscalDetalhe = nullptr;

    void FormCreate(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;
    void FormDestroy(ui::Component* Sender) override;
    void B_NovoClick(ui::Component* Sender) override;
    void B_AlteraClick(ui::Component* Sender) override;
    void B_ExcluiClick(ui::Component* Sender) override;
    void MainTableAfterInsert(db::Dataset& DataSet);

    // A paper of ax by ay centimetres named FormName for the later print
    // jobs of this process; nothing without a printer. No printer's own
    // settings change.
    void SetCustomForm(const std::string& FormName, int ax, int ay);
    // The named form (one this process defined, or a paper the printer
    // knows by name) for the later print jobs of this process.
    void SetFormToPrinter(const std::string& FormName);
};

KORVA_LAYOUT_NF_API extern TF_LayoutNotaFiscal* F_LayoutNotaFiscal;

// The report designer of the layouts, of reduced scope: the template's
// bands and elements with their properties, the fields of the pipelines
// offered, the template text to edit, a preview on the pipelines' data and
// the save into the layout's row.
class KORVA_LAYOUT_NF_API TF_DesignerRelatorio : public ui::Form {
public:
    TF_DesignerRelatorio(ui::Component* owner, TF_LayoutNotaFiscalDetalhe& detalhe);
    const char* ClassName() const override { return "TF_DesignerRelatorio"; }

    ui::Panel* pnlBotoes;
    ui::SpeedButton* btnAplicar;
    ui::SpeedButton* btnVisualizar;
    ui::SpeedButton* btnSalvar;
    ui::SpeedButton* btnFechar;
    ui::Label* lblNotaFiscal;
    ui::Edit* edtNotaFiscal;
    ui::ListView* lvEstrutura;
    ui::ListView* lvCampos;
    ui::Memo* mmModelo;
    ui::Label* lblSituacao;

    // The template text as last loaded or saved: the report is changed when
    // the text differs from it.
    std::string TextoSalvo;
    bool Modificado() const;
    std::string TextoModelo() const;
    // The text into the report (a malformed text is refused and nothing
    // changes), the tree rebuilt.
    bool Aplica();
    void MostraEstrutura();
    void MostraCampos();
    void Visualiza();
    void Salva();

private:
    TF_LayoutNotaFiscalDetalhe& detalhe_;
};

class KORVA_LAYOUT_NF_API TF_LayoutNotaFiscalDetalhe : public TF_DetailGrid5 {
public:
    TF_LayoutNotaFiscalDetalhe(ui::Component* owner, db::DataSource* DS_MainTable);
    ~TF_LayoutNotaFiscalDetalhe() override;
    const char* ClassName() const override { return "TF_LayoutNotaFiscalDetalhe"; }

    ui::Panel* pnlDados;
    ui::DBEdit* edtCodigo;
    ui::DBEdit* edtDescricao;
    ui::GroupBox* gbLayout;
    ui::SpeedButton* B_AbrirArquivo;

    std::unique_ptr<TppReport> CurrentReport;
    TF_DesignerRelatorio* RB_Designer = nullptr;

    // The invoice data offered to the designer.
    std::unique_ptr<db::Query> Q_NotaFiscal;
    std::unique_ptr<db::Query> Q_ItemNota;
    std::unique_ptr<db::Query> Q_Imprime_Comprovante_Retencao;
    std::unique_ptr<db::DataSource> DS_NotaFiscal, DS_ItemNota, DS_Imprime_Comprovante_Retencao;
    std::unique_ptr<report::DatasetSource> RBpp_NotaFiscal, RBpp_ItemNota, RBpp_Imprime_Comprovante_Retencao;
    // The template storage: the layout row by its name.
    std::unique_ptr<db::Query> ppQ_Reports;
    std::string NomeLayout;
    double IdLayout = 0;
    // The pages of the designer's last preview.
    std::unique_ptr<report::Document> UltimaVisualizacao;

    void B_AbrirArquivoClick(ui::Component* Sender);
    void DesignReport();
    void LoadReport();
    void NewReport();
    void AtualizaQuerysReport();
    void DestroiFonteDados();
    // Asks about unsaved changes; false keeps the designer open.
    bool DesignerClose();
    // Writes the template into the row's LAYOUT (see the transaction note
    // in the source).
    void GravaModelo(const std::string& texto);
    // The pipeline a template names ("RBpp_NotaFiscal" or "NotaFiscal").
    report::RowSource* Pipeline(const std::string& nome);

private:
    bool transacaoPropria_ = false;
};

}  // namespace korva
