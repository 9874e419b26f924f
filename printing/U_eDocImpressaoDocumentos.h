// TF_eDocImpressaoDocumentos: the CT-e documents of the e-document screens.
// For the CT-e the calling screen lists under key 16 of KORVA.CLAUSULA_IN it
// produces the service contract of a subcontracted transport and the
// declarations the freight's payer asks for, both from stored document
// models (one document per CT-e, the CT-e under key 17 while its models
// run), and asks the calling screen for its freight letters and its trip
// fuelling report.
//
// TF_eDoc_Impressao_Comprovantes: which delivery receipts the calling
// screen prints, and whether to preview or print them.
//
// The calling screen creates the dispatcher owned by itself, stores it in
// F_eDocImpressaoDocumentos, shows it modally and releases it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/forms/C_Print_Form5.h"
#include "platform/ui/stdctrls.h"

namespace db {
class DataSource;
class Query;
}
namespace report {
class Document;
class DatasetSource;
}

#define KORVA_DOCUMENTOS_CTE_API __attribute__((visibility("default")))

namespace korva {

// What an e-document screen that opens the dispatcher prints itself: its
// freight letters and its trip fuelling report, printed (p_imprimir true)
// or previewed. A step that abandons its run raises the silent abort.
class KORVA_DOCUMENTOS_CTE_API IDocumentosViagem {
public:
    virtual ~IDocumentosViagem() = default;
    virtual void imprimeCartaFrete(bool p_imprimir) = 0;
    virtual void previewAbastecimentoViagem(bool p_imprimir) = 0;
};

class KORVA_DOCUMENTOS_CTE_API TF_eDocImpressaoDocumentos : public TF_Print_Form5 {
public:
    explicit TF_eDocImpressaoDocumentos(ui::Component* owner);
    ~TF_eDocImpressaoDocumentos() override;
    const char* ClassName() const override { return "TF_eDocImpressaoDocumentos"; }

    ui::GroupBox* gbDocumentos;
    ui::CheckBox* chkContrato;
    ui::CheckBox* chkDeclaracao;
    ui::CheckBox* chkCartaFrete;
    ui::CheckBox* chkAbastecimento;
    // The documents of the CT-e under key 16, in CT-e and kind order.
    std::unique_ptr<db::Query> ppQ_Reports;
    std::unique_ptr<db::DataSource> pp_Reports;

    std::string DiretorioTemp;
    // The word processor found when the screen was shown: "WORD",
    // "OPENOFFICE" or "NENHUM".
    std::string Software;
    // Documents produced in the current run.
    int cont = 0;
    std::unique_ptr<TppReport> CurrentReport;
    // The merged documents of the last run, in the order produced.
    std::vector<std::string> DocumentosGerados;
    // The pages of the last report a run previewed or printed.
    std::unique_ptr<report::Document> UltimoRelatorio;

    void FormCreate(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;
    void B_VisualizaClick(ui::Component* Sender) override;
    void FormDestroy(ui::Component* Sender);

    // The model's data queries: "RBspd_" + name, their data sources
    // "RBds_" + name and, in mode "R", pipelines "RBpp_" + name.
    void CriaConsultas(const std::string& modo, double modelo);
    void LiberaConsultas(double modelo);
    void NovoRelatorio();
    db::Query* Consulta(const std::string& nome) const;
    bool ExisteComponente(const std::string& nome) const;

    // The longest wait for the printer queue to empty between two documents.
    static constexpr int kEsperaFilaMs = 120000;

private:
    struct Linha;
    void Executa(bool imprime);
    void RotaRelatorio(const Linha& linha, bool imprime);
    void RotaDocumento(const Linha& linha, bool imprime);
    void ImprimeDocumento(const std::string& arquivo);
    IDocumentosViagem* TelaChamadora() const;

    std::map<std::string, std::unique_ptr<db::Query>> consultas_;
    std::map<std::string, std::unique_ptr<db::DataSource>> fontes_;
    std::map<std::string, std::unique_ptr<report::DatasetSource>> pipelines_;
};

KORVA_DOCUMENTOS_CTE_API extern TF_eDocImpressaoDocumentos* F_eDocImpressaoDocumentos;

class KORVA_DOCUMENTOS_CTE_API TF_eDoc_Impressao_Comprovantes : public TF_Print_Form5 {
public:
    explicit TF_eDoc_Impressao_Comprovantes(ui::Component* owner);
    const char* ClassName() const override { return "TF_eDoc_Impressao_Comprovantes"; }

    ui::GroupBox* gbComprovantes;
    ui::CheckBox* cbxComprovanteEntrega;
    ui::CheckBox* cbxRelacaoCanhotos;
    ui::CheckBox* cbxControleCanhoto;
    ui::CheckBox* cbxRomaneioExpedicao;
    // True when the dialog was closed through Visualiza.
    bool vVisualiza = false;

    void FormShow(ui::Component* Sender) override;
    void B_VisualizaClick(ui::Component* Sender) override;
    void B_ImprimeClick(ui::Component* Sender) override;
    void B_SairClick(ui::Component* Sender) override;
};

}  // namespace korva
