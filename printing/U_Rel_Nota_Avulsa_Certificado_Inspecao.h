// TF_Rel_Nota_Avulsa_Certificado_Inspecao "Parâmetros de Impressão do
// Certificado / Guia": products leaving a plant under federal inspection
// travel with a sanitary certificate or a transit guide printed on the
// inspection service's pre-printed form. The form asks for the document
// kind and what the exit invoice does not hold, sets the dot-matrix page up
// for the configured form and hands the body to the routine the settings
// name (`imprime_certificado_inspecao`, `imprime_guia_transito`), looked up
// among the library's own exports. That routine ends with one of the
// closing blocks below (totals, seal, transport, place and date).
//
// The opener sets the exit invoice and its company before showing the form
// (the exit-invoice screen itself is not in this library). The closing
// blocks read the issuing company's name and city from the NF-e selected
// on the e-document manager screen, when that screen registered its
// selection (RegistraSelecaoNFe).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frame/forms/C_Print_Form.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace db {
class Dataset;
class Query;
}
namespace report {
class TRDprint;
}

namespace korva {

// The current NF-e row of the e-document manager screen in use (its
// `Q_NFeSelecionada`), or nullptr when there is none. The manager screen
// registers it; without a registration the blocks print those texts empty.
// Registering returns the selection registered before.
using SelecaoNFe = std::function<db::Dataset*()>;
__attribute__((visibility("default"))) SelecaoNFe RegistraSelecaoNFe(SelecaoNFe selecao);

class __attribute__((visibility("default"))) TF_Rel_Nota_Avulsa_Certificado_Inspecao : public TF_Print_Form {
public:
    explicit TF_Rel_Nota_Avulsa_Certificado_Inspecao(ui::Component* owner);
    ~TF_Rel_Nota_Avulsa_Certificado_Inspecao() override;
    const char* ClassName() const override { return "TF_Rel_Nota_Avulsa_Certificado_Inspecao"; }

    // ---- the exit invoice, set by the opener before showing
    double SequencialNotaSaida = 0;
    double NotaSaida = 0;
    double CodigoEmpresa = 0;

    // ---- controls
    ui::RadioGroup* rgTipoDocumento;  // 0 "Guia Trânsito", 1 "Certificado Sanitário"
    ui::Edit* edSerie;
    ui::Edit* edGrau1;
    ui::Edit* edGrau2;
    ui::Edit* edVias;
    ui::MaskEdit* AdrockDateTimeEdit3;  // seal time, hh:mm
    ui::Edit* edNumeroLacre;
    ui::Edit* edtEstabelecimentoOrigem;
    ui::Edit* edMeioTransporte;
    ui::Edit* edPlaca;
    ui::Memo* Memo1;
    ui::Label* LblSIF;
    ui::Edit* EdtSif;
    std::unique_ptr<report::TRDprint> RDprint1;

    // ---- what the body routine and the closing blocks share
    int LinIni = 0, Lin = 0, Col = 0;
    double Total_Quantidade = 0, Total_Peso = 0;
    double Total_Formulario_Qtde = 0, Total_Formulario_Peso = 0;
    std::string Consignatario_Ini, Consignatario_Fim;
    std::string Destino_Ini, Destino_Fim;
    bool ImprimeDiversos = false, ChecouDiversos = false;
    int layout_comestivel = 0;

    std::unique_ptr<db::Query> Q_Relatorio;
    std::unique_ptr<db::Query> Q_RelatorioTulbane;
    std::unique_ptr<db::Query> Q_Verifica_Imprime_Dados;
    std::unique_ptr<db::Query> Q_Parametro_Impressao;

    void FormShow(ui::Component* Sender) override;
    void B_VisualizaClick(ui::Component* Sender) override;
    void B_ImprimeClick(ui::Component* Sender) override;

    // The closing blocks: each prints at its fixed cells.
    void ImprimeTotaisCertificadoSanitario();
    void ImprimeTotaisCertificadoSanitarioDravenna();
    void ImprimeTotaisGuiaTransitoTulbane();
    void ImprimeTotaisGuiaTransitoTulbaneMirevo();
    void ImprimeTotaisGuiaTransitoDravenna();
    void ImprimeTotaisGuiaTransitoCastrevi();

    void VerificaDiversos();
    std::string RemoveChar(const std::string& Line);
    int VerificaProdutoComestivelNaoComestivel();

private:
    void ImprimeBloco(int bloco);
    bool ImprimeDadosCertificado();
};

__attribute__((visibility("default"))) extern TF_Rel_Nota_Avulsa_Certificado_Inspecao*
    F_Rel_Nota_Avulsa_Certificado_Inspecao;

}  // namespace korva
