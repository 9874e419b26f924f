// "Inutiliza" of the in-process screen: the void dialog, which for an NF-e
// range of a company not on the manager calls InutilizarNFe here (the
// screen registers it with the dialog's module, which sits below it); the
// NF-e component signs and sends the void. CT-e voids no longer exist at
// the authority, and the MDF-e has none.
#include <memory>
#include <string>

#include "edoc/common/U_Inutilizacao_eDoc.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "platform/fiscal/inutilizacao.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

const char* const kAvisoInutilizacaoCTeNativo =
    "A partir de 24/04/2023 para ambientes de homologação e 26/06/2023 para ambientes de produção o serviço de "
    "Inutilização de CT-e será desativado pela SEFAZ conforme Norma Técnica 2023.001";

// The dialog hands its owner: the screen that opened it, else the global one.
TRetornoManager InutilizacaoNativaRegistrada(ui::Component* dono, const std::string& aAno, const std::string& aCNPJCPF,
                                              const std::string& aModelo, const std::string& aSerie,
                                              const std::string& aNFIni, const std::string& aNFFin,
                                              const std::string& aJustificativa) {
    TF_eDoc_Nativo* tela = dynamic_cast<TF_eDoc_Nativo*>(dono);
    if (!tela) tela = F_eDoc_Nativo;
    if (!tela) throw rtl::Exception("A tela de documentos eletrônicos não está aberta para a inutilização.");
    return tela->InutilizarNFe(aAno, aCNPJCPF, aModelo, aSerie, aNFIni, aNFFin, aJustificativa);
}

const bool inutilizacaoNativaRegistrada = (registraInutilizacaoNFeNativa(InutilizacaoNativaRegistrada), true);

}  // namespace

void TF_eDoc_Nativo::inutilizarFacade() {
    if (abaMDFeAtiva()) {
        ui::MessageDlg("Falta Desenvolver!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    if (abaCTeAtiva()) {
        ui::MessageDlg(kAvisoInutilizacaoCTeNativo, ui::MsgDlgType::mtError, ui::mbOK);
        return;
    }
    F_Inutilizacao_eDoc = new TF_Inutilizacao_eDoc(this);
    rtl::ScopeExit libera([] {
        TF_Inutilizacao_eDoc* dialogo = F_Inutilizacao_eDoc;
        F_Inutilizacao_eDoc = nullptr;
        if (dialogo) dialogo->Free();
    });
    const bool nfse = TabSheetNFSe->TabVisible() && PageControl1->ActivePage() == TabSheetNFSe;
    F_Inutilizacao_eDoc->setarTipoInutilizacao(nfse ? 1 : 0);
    F_Inutilizacao_eDoc->ShowModal();
}

TRetornoManager TF_eDoc_Nativo::InutilizarNFe(const std::string& aAno, const std::string& aCNPJCPF,
                                              const std::string& aModelo, const std::string& aSerie,
                                              const std::string& aNFIni, const std::string& aNFFin,
                                              const std::string& aJustificativa) {
    const std::string resposta =
        fiscal::InutilizarNF(*spdNFe, "", aAno, aCNPJCPF, aModelo, aSerie, aNFIni, aNFFin, aJustificativa);
    TRetornoManager resultado;
    lerRetornoInutilizacao(resposta, resultado);
    return resultado;
}

void TF_eDoc_Nativo::prcInutilizarCTe(ui::Component*, const std::string& aAno, const std::string& aCNPJCPF,
                                      const std::string& aModelo, const std::string& aSerie,
                                      const std::string& aNFIni, const std::string& aNFFin,
                                      const std::string& aJustificativa, TRetornoManager& pRetorno) {
    const std::string resposta =
        fiscal::InutilizarCT(*spdCTe, aAno, aCNPJCPF, aModelo, aSerie, aNFIni, aNFFin, aJustificativa);
    TRetornoManager resultado;
    lerRetornoInutilizacao(resposta, resultado);
    pRetorno = resultado;
}

}  // namespace korva
