// The NFS-e tab of the manager screen: its entry, the selection of the
// ticked rows, its fixed status, and what the screen lends to the shared
// NFS-e work of edoc/common/U_eDocNFSe.h (the manager connection, the log,
// the situation setters, the selection check and the after-send steps).
#include <memory>
#include <string>

#include "edoc/common/U_eDocNFSe.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

class TelaNFSeGerenciador : public ITelaNFSe {
public:
    explicit TelaNFSeGerenciador(TF_eDoc& t) : t_(t) {}
    ui::Component* donoDialogos() override { return &t_; }
    std::string executa(const gerenciador::Requisicao& r) override { return t_.executa(r); }
    void baixarArquivo(const std::string& resposta, const std::string& caminho, bool pdf) override {
        if (t_.ServerURL.empty()) throw rtl::Exception("Atenção! Gerenciador e-Doc não configurado para a empresa.");
        BaixaArquivoGerenciador(t_.Http(), t_.ServerURL, resposta, caminho, pdf);
    }
    std::string delimitador() override { return t_.delimitador; }
    db::Dataset& parametros() override { return *t_.Q_Parametros; }
    void exibirLog(const std::string& texto, ui::TColor cor) override { t_.exibirLog(texto, cor); }
    void limparLog() override { t_.RichProgresso->Clear(); }
    void exibirRetorno(const TRetornoManager& r, const std::string& nome) override { t_.exibirRetornoNFe(r, nome); }
    bool validarSelecaoOperacao(const std::string& operacao) override { return t_.verificaSelecaoEnvio(operacao); }
    void antesDeOperarNFSe() override { t_.atualizarStatusNFSe(); }
    void setarSituacaoProcessamento(double id) override { t_.setarSituacaoNFeProcessamento(id); }
    void setarSituacaoDigitacao(double id) override { t_.setarSituacaoNFeDigitacao(id); }
    void setarSituacaoAutorizada(const TRetornoManager& r) override { t_.setarSituacaoNFeAutorizada(r); }
    void setarSituacaoDenegada(double id) override { t_.setarSituacaoNFeDenegada(id); }
    void setarSituacaoCancelada(const TRetornoManager& r) override {
        t_.setarSituacaoNFeCancelada(r.chaveAcesso, r.protocoloCancelamento, r.dataCancelamento, r.id_documento,
                                     false, /*nfse=*/true);
    }
    void atualizarNumeroDocumento(db::Dataset& selecao) override { t_.atualizarNumeroNFe(selecao); }
    void remarcarSelecionados(db::Dataset& selecao) override { t_.remarcarNotasProcessadas(selecao); }
    void processarPosEnvio(db::Dataset&) override { t_.processarBoletosEnvio(*t_.Q_NFeSelecionada); }
    void habilitarBotoes(bool habilitar, bool extras) override { t_.habilitarBotoes(habilitar, extras); }
    void adicionarImpressoraTX2(TNFe& nfe) override { t_.adicionarImpressoraTX2(nfe); }
    rtl::Variant empresaEmail(double) override { return rtl::Null(); }

private:
    TF_eDoc& t_;
};

}  // namespace

TNFSe& TF_eDoc::NFSe() {
    if (!NFSe_) {
        telaNFSe_ = std::make_unique<TelaNFSeGerenciador>(*this);
        NFSe_ = std::make_unique<TNFSe>(*telaNFSe_);
    }
    return *NFSe_;
}

void TF_eDoc::gerenciarNFSe(int id_nota_fiscal) {
    if (!abreAbaNFSe(id_nota_fiscal)) return;
    setarParametrosEDoc();
    // Its error box was shown: without the manager the tab cannot work.
    if (ServerURL.empty()) return;
    VerificaVencimentoCertificado("nfse");
    carregarMotivosContingencia(Texto(Q_Parametros->FieldByName("EDOC_MOTIVOS_CONTINGENCIA")));
    const int empresa = static_cast<int>(Numero(Q_NFSe->FieldByName("CODIGO_EMPRESA")));
    const rtl::Variant utiliza =
        ValorConsulta("SELECT UTILIZA_NFE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                      {{"CODIGO_EMPRESA", rtl::Variant(empresa)}});
    mostraPainelNFSe(!utiliza.IsNullOrEmpty() && utiliza.AsFloat() == 1, 0);
    ShowModal();
}

void TF_eDoc::adicionarImpressoraTX2(TNFe& nfe) {
    if (!Q_UsuarioPreferencias->Active() || Q_UsuarioPreferencias->IsEmpty()) return;
    const double uso = Numero(Q_UsuarioPreferencias->FieldByName("UTILIZA_IMPRESSAO_EDOC"));
    if (uso == 0) return;
    if (uso == 1 && ComboBoxImpressoras->ItemIndex() == 0) return;
    nfe.NFe.Add("IMPRESSORA=" + Texto(Q_UsuarioPreferencias->FieldByName("IMPRESSORA")));
}

}  // namespace korva
