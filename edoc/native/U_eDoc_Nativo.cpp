// The in-process back-end's screen, reduced to its interface and its
// fiscal-document components until the screen itself is built: every
// operation raises EEdocIndisponivel.
#include "edoc/native/U_eDoc_Nativo.h"

namespace korva {

TF_eDoc_Nativo* F_eDoc_Nativo = nullptr;

namespace {
constexpr const char* kTela = "TF_eDoc_Nativo";
}

TF_eDoc_Nativo::TF_eDoc_Nativo(ui::Component* owner) : TF_Single_Form5(owner) {
    Name = "F_eDoc_Nativo";
    Caption = "Gerenciador e-Doc";
    spdNFe = new fiscal::TspdNFe(this);
    spdNFe->Name = "spdNFe";
    spdCTe = new fiscal::TspdCTe(this);
    spdCTe->Name = "spdCTe";
    spdMDFe = new fiscal::TspdMDFe(this);
    spdMDFe->Name = "spdMDFe";
}

TF_eDoc_Nativo::~TF_eDoc_Nativo() {
    if (F_eDoc_Nativo == this) F_eDoc_Nativo = nullptr;
}

void TF_eDoc_Nativo::parametroControleDataFaturamento(int, const std::string&, int) {
    edocIndisponivel(kTela, "parametroControleDataFaturamento");
}
void TF_eDoc_Nativo::gerenciarRomaneio() { edocIndisponivel(kTela, "gerenciarRomaneio"); }
void TF_eDoc_Nativo::gerenciarCTe() { edocIndisponivel(kTela, "gerenciarCTe"); }
void TF_eDoc_Nativo::gerenciarMDFe() { edocIndisponivel(kTela, "gerenciarMDFe"); }
void TF_eDoc_Nativo::gerenciarViagem() { edocIndisponivel(kTela, "gerenciarViagem"); }
void TF_eDoc_Nativo::gerenciarNFSe(int) { edocIndisponivel(kTela, "gerenciarNFSe"); }
void TF_eDoc_Nativo::gerenciarOrdemCompra(int) { edocIndisponivel(kTela, "gerenciarOrdemCompra"); }
TNFe TF_eDoc_Nativo::gerenciarNFe(int) { edocIndisponivel(kTela, "gerenciarNFe"); }
void TF_eDoc_Nativo::fncSetIdentificador(const std::string&) { edocIndisponivel(kTela, "fncSetIdentificador"); }
void TF_eDoc_Nativo::fncSetEmitenteCTe(double) { edocIndisponivel(kTela, "fncSetEmitenteCTe"); }
db::Query* TF_eDoc_Nativo::selecionarNFe() { edocIndisponivel(kTela, "selecionarNFe"); }
db::Query* TF_eDoc_Nativo::selecionarCTe() { edocIndisponivel(kTela, "selecionarCTe"); }

}  // namespace korva
