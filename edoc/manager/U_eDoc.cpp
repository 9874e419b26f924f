// The manager back-end's screen, reduced to its interface until the screen
// itself is built: every operation raises EEdocIndisponivel.
#include "edoc/manager/U_eDoc.h"

namespace korva {

TF_eDoc* F_eDoc = nullptr;

namespace {
constexpr const char* kTela = "TF_eDoc";
}

TF_eDoc::TF_eDoc(ui::Component* owner) : TF_Single_Form5(owner) {
    Name = "F_eDoc";
    Caption = "Gerenciador e-Doc";
}

TF_eDoc::~TF_eDoc() {
    // The global never outlives the form it names.
    if (F_eDoc == this) F_eDoc = nullptr;
}

void TF_eDoc::parametroControleDataFaturamento(int, const std::string&, int) {
    edocIndisponivel(kTela, "parametroControleDataFaturamento");
}
void TF_eDoc::gerenciarRomaneio() { edocIndisponivel(kTela, "gerenciarRomaneio"); }
void TF_eDoc::gerenciarCTe() { edocIndisponivel(kTela, "gerenciarCTe"); }
void TF_eDoc::gerenciarMDFe() { edocIndisponivel(kTela, "gerenciarMDFe"); }
void TF_eDoc::gerenciarViagem() { edocIndisponivel(kTela, "gerenciarViagem"); }
void TF_eDoc::gerenciarNFSe(int) { edocIndisponivel(kTela, "gerenciarNFSe"); }
void TF_eDoc::gerenciarOrdemCompra(int) { edocIndisponivel(kTela, "gerenciarOrdemCompra"); }
TNFe TF_eDoc::gerenciarNFe(int) { edocIndisponivel(kTela, "gerenciarNFe"); }
void TF_eDoc::fncSetIdentificador(const std::string&) { edocIndisponivel(kTela, "fncSetIdentificador"); }
void TF_eDoc::fncSetEmitenteCTe(double) { edocIndisponivel(kTela, "fncSetEmitenteCTe"); }
db::Query* TF_eDoc::selecionarNFe() { edocIndisponivel(kTela, "selecionarNFe"); }
db::Query* TF_eDoc::selecionarCTe() { edocIndisponivel(kTela, "selecionarCTe"); }

}  // namespace korva
