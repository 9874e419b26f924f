// TF_ImprimeDocumento: the document models kept in the database. The user
// picks a model by its code; the screen builds a parameter box from the
// model's parameter rows and previews or prints the result: a report
// template through the report engine, a word-processor file (DOCX or ODT)
// merged once per record of the model's master-level queries. Two
// operations do the same on a screen that is never shown.
//
// Whoever creates the screen stores it in F_ImprimeDocumento before calling
// any operation and releases it afterwards.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/forms/C_Print_Form5.h"
#include "platform/db/params.h"

namespace db {
class DataSource;
class Query;
}
namespace report {
class Document;
class DatasetSource;
}

// Visible outside the library for the programs that measure and test the
// screen in-process (the e-document screens reach it from inside).
#define KORVA_MODELOS_API __attribute__((visibility("default")))

namespace korva {

class KORVA_MODELOS_API TF_ImprimeDocumento : public TF_Print_Form5 {
public:
    explicit TF_ImprimeDocumento(ui::Component* owner);
    ~TF_ImprimeDocumento() override;
    const char* ClassName() const override { return "TF_ImprimeDocumento"; }

    ui::Label* lblModelo;
    ui::Edit* edtDocumento;
    ui::SpeedButton* btnDocumento;
    ui::Label* lblDocumento;
    ui::GroupBox* gbParametros;
    std::unique_ptr<db::Query> Q_Reports;
    std::unique_ptr<db::DataSource> pp_Reports;

    // The model code as typed, the code whose parameter controls are built,
    // the private temporary folder, the report of the current model.
    std::string NovoDocumento;
    std::string AntigoDocumento;
    std::string DiretorioTemp;
    std::unique_ptr<TppReport> CurrentReport;
    // The merged copies of the last document output, in record order.
    std::vector<std::string> DocumentosGerados;
    // The pages of the last report output (preview or print).
    std::unique_ptr<report::Document> UltimoRelatorio;

    void ImprimeDocumentoSemTela(double ID, const db::ParamList& Params, ui::Component* Sender);
    void VisualizaDocumentoSemTela(double ID, const db::ParamList& Params, ui::Component* Sender);

    void btnDocumentoClick(ui::Component* Sender);
    void edtDocumentoExit(ui::Component* Sender);
    void edtDocumentoKeyDown(ui::Component* Sender, ui::Word& Key, ui::ShiftState Shift);
    void edtDocumentoChange(ui::Component* Sender);
    void gbParametrosEnter(ui::Component* Sender);
    void B_VisualizaClick(ui::Component* Sender) override;
    void B_ImprimeClick(ui::Component* Sender) override;
    void FormCreate(ui::Component* Sender) override;
    void FormClose(ui::Component* Sender, ui::CloseAction& Action);

    void MontaParametros(const std::string& modelo);
    void LimpaParametros();
    void CriaConsultas(const std::string& modo, const std::string& modelo);
    void AtribuiParametros(const std::string& modelo);
    void LiberaConsultas(const std::string& modelo);
    void NovoRelatorio();
    std::string ComandoPesquisaParametro(const std::string& modelo, const std::string& parametro);

    // The word-processor route.
    std::string DetectaEditorTexto();
    void ExibeDocumentoEditor(ui::Component* Sender, double modelo);
    void ImprimeDocumentoEditor(ui::Component* Sender, double modelo);
    void MesclaDocumento(const std::string& caminho, const std::string& editor, ui::Component* Sender, double modelo);
    void FechaEditorTexto();
    int TrabalhosNaFila();

    // A run-time component by name ("RBqry_" / "RBds_" / "RBpp_" + query name);
    // null when there is none.
    db::Query* Consulta(const std::string& nome) const;
    bool ExisteComponente(const std::string& nome) const;

    // The longest wait for a printer queue to empty between two documents.
    static constexpr int kEsperaFilaMs = 120000;

private:
    struct Execucao;
    void ProcessaSaida(ui::Component* Sender);
    void RotaRelatorio(bool visualiza);
    void PesquisaParametro(const std::string& nome);
    void DescricaoParametro(const std::string& nome);
    void PesquisaLista(const std::string& nome);
    void PreencheListas();
    void AplicaParams(const db::ParamList& Params);
    std::string CaminhoModelo() const;
    bool PreparaDocumentos(ui::Component* Sender, const std::string& editor);
    bool EsperaFila(const std::string& fila);

    std::map<std::string, std::unique_ptr<db::Query>> consultas_;
    std::map<std::string, std::unique_ptr<db::DataSource>> fontes_;
    std::map<std::string, std::unique_ptr<report::DatasetSource>> pipelines_;
    int alturaDesenho_ = 145;
};

KORVA_MODELOS_API extern TF_ImprimeDocumento* F_ImprimeDocumento;

}  // namespace korva
