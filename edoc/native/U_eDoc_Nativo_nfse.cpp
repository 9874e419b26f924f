// The NFS-e tab of the in-process screen. Service invoices go through the
// e-document manager here too: the screen sets up its own connection to the
// manager from its e-document parameters and lends the shared NFS-e work of
// edoc/common/U_eDocNFSe.h its log, setters and checks. Unlike the manager
// screen it does not refresh the tab's status before a send or a resolve.
#include <memory>
#include <string>
#include <vector>

#include "edoc/common/U_eDocNFSe.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

class TelaNFSeNativa : public ITelaNFSe {
public:
    explicit TelaNFSeNativa(TF_eDoc_Nativo& t) : t_(t) {}
    ui::Component* donoDialogos() override { return &t_; }
    std::string executa(const gerenciador::Requisicao& r) override { return t_.ConexaoNFSe->executa(r); }
    void baixarArquivo(const std::string& resposta, const std::string& caminho, bool pdf) override {
        t_.ConexaoNFSe->baixarArquivo(resposta, caminho, pdf);
    }
    std::string delimitador() override { return t_.ConexaoNFSe->delimitador(); }
    db::Dataset& parametros() override { return *t_.Q_Parametros; }
    void exibirLog(const std::string& texto, ui::TColor cor) override { t_.exibirLog(texto, cor); }
    void limparLog() override { t_.RichProgresso->Clear(); }
    void exibirRetorno(const TRetornoManager& r, const std::string& nome) override { t_.exibirRetorno(r, nome); }
    bool validarSelecaoOperacao(const std::string& operacao) override { return t_.validarSelecaoOperacao(operacao); }
    void antesDeOperarNFSe() override {}
    void setarSituacaoProcessamento(double id) override { t_.setarSituacaoProcessamento(id); }
    void setarSituacaoDigitacao(double id) override { t_.setarSituacaoDigitacao(id); }
    void setarSituacaoAutorizada(const TRetornoManager& r) override {
        t_.setarSituacaoAutorizada(r.id_documento, r.protocolo, r.dataAutorizacao, r.situacao);
    }
    void setarSituacaoDenegada(double id) override { t_.setarSituacaoDenegada(id); }
    void setarSituacaoCancelada(const TRetornoManager& r) override {
        t_.setarSituacaoNFeCancelada(r.id_documento, r.protocoloCancelamento, r.dataCancelamento, std::string());
    }
    void atualizarNumeroDocumento(db::Dataset& selecao) override { t_.atualizarNumeroDocumento(selecao); }
    void remarcarSelecionados(db::Dataset& selecao) override { t_.remarcarSelecionados(selecao); }
    void processarPosEnvio(db::Dataset& selecao) override { t_.processarPosEnvio(selecao); }
    void habilitarBotoes(bool habilitar, bool extras) override { t_.habilitarBotoes(habilitar, extras); }
    void adicionarImpressoraTX2(TNFe& nfe) override { t_.adicionarImpressoraTX2(nfe); }
    // The note's own company, as the screen's NF-e e-mail passes its own.
    rtl::Variant empresaEmail(double idNota) override {
        return ValorConsulta("SELECT CODIGO_EMPRESA FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID",
                             {{"ID", rtl::Variant(idNota)}});
    }

private:
    TF_eDoc_Nativo& t_;
};

}  // namespace

void TF_eDoc_Nativo::ConstroiNFSe() {
    ConexaoNFSe = std::make_unique<ConexaoGerenciadorNFSe>();
    Q_NFSe->SQL.SetText(kSqlListaNFSe);
    Q_NFSe->AfterOpen = [](db::Dataset& d) {
        if (db::Field* f = d.FindField("VALOR_TOTAL")) f->DisplayFormat = "#,0.00";
    };
    ColunasGradeNFSe(*grdNFSe);
    grdNFSe->ReadOnly = false;
    grdNFSe->Options = grdNFSe->Options() | ui::dgEditing;
}

TNFSe& TF_eDoc_Nativo::NFSe() {
    if (!NFSe_) {
        telaNFSe_ = std::make_unique<TelaNFSeNativa>(*this);
        NFSe_ = std::make_unique<TNFSe>(*telaNFSe_);
    }
    return *NFSe_;
}

void TF_eDoc_Nativo::gerenciarNFSe(int id_nota_fiscal) {
    if (!abreAbaNFSe(id_nota_fiscal)) return;
    const int empresa = static_cast<int>(Numero(Q_NFSe->FieldByName("CODIGO_EMPRESA")));
    reabreParametros(empresa);
    // A missing setting raises its message to the caller: no screen.
    ConexaoNFSe->configurar(*Q_Parametros);
    if (ConexaoNFSe->semTls())
        exibirLog("Atenção! O Gerenciador e-Doc está configurado sem TLS: o usuário e a senha da API trafegam sem "
                  "criptografia.",
                  ui::clRed);
    VerificaVencimentoCertificado("nfse");
    carregarMotivosContingencia(Texto(Q_Parametros->FieldByName("EDOC_MOTIVOS_CONTINGENCIA")));
    mostraPainelNFSe(empresaEmiteNFe(empresa), kAcrescimoPainelEdoc);
    ShowModal();
}

// The line goes with the preference that prints through the chosen printer
// (1); with none, or with the manager's own printing, the RPS names none.
void TF_eDoc_Nativo::adicionarImpressoraTX2(TNFe& nfe) {
    if (!Q_UsuarioPreferencias->Active() || Q_UsuarioPreferencias->IsEmpty()) return;
    if (Numero(Q_UsuarioPreferencias->FieldByName("UTILIZA_IMPRESSAO_EDOC")) != 1) return;
    const std::string impressora = TextoAparado(Q_UsuarioPreferencias->FieldByName("IMPRESSORA"));
    if (!impressora.empty()) nfe.NFe.Add("IMPRESSORA=" + impressora);
}

// ---- preview and print

namespace {

// No authorised PDF on the manager yet: not authorised and of normal emission.
bool nfse_Pendente(db::Dataset& d) {
    return Texto(d.FieldByName("SITUACAO")) != "A" && Numero(d.FieldByName("FORMA_EMISSAO")) == 1;
}

}  // namespace

std::string TF_eDoc_Nativo::baixarPdfNFSe(db::Dataset& nota) {
    const std::string numero = Texto(nota.FieldByName("NUMERO_DOCUMENTO"));
    const std::string resposta = ConexaoNFSe->executa(gerenciador::imprimeNFSe(
        TextoAparado(Q_Parametros->FieldByName("CIDADE")), numero, Texto(nota.FieldByName("SERIE")),
        TextoAparado(nota.FieldByName("CHAVE_ACESSO")), "", true));
    NFSe().validaException(resposta);
    const std::string caminho = rtl::SafeJoin(pastaTemporaria(), "NFSe" + numero + ".pdf");
    ConexaoNFSe->baixarArquivo(resposta, caminho, true);
    return caminho;
}

void TF_eDoc_Nativo::previewNFSe() {
    LimpaClausulaIn(5);
    db::Query* selecao = nullptr;
    {
        habilitarBotoes(false, false);
        rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
        selecao = selecionarNFe();
        if (selecao->IsEmpty()) {
            ui::MessageDlg("Nenhum Documento Selecionado para ser Impresso!", ui::MsgDlgType::mtWarning, ui::mbOK);
            return;
        }
        try {
            std::vector<std::string> pdfs;
            for (selecao->First(); !selecao->Eof(); selecao->Next()) {
                if (nfse_Pendente(*selecao)) {
                    InsereClausulaIn(5, rtl::Variant(Numero(selecao->FieldByName("ID_NOTA_FISCAL"))));
                    continue;
                }
                pdfs.push_back(baixarPdfNFSe(*selecao));
                ui::Application->ProcessMessages();
            }
            if (!pdfs.empty())
                AbreArquivo(MesclaPDFs(pdfs, "Danfe" + rtl::FormatDateTime("ddmmyyyyhhnnss", rtl::Now()) + ".pdf"));
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // What was fetched is not opened; the reason stays in the log.
            exibirLog(e.what(), ui::clRed);
        }
    }
    // The notes without an authorised PDF, in the conference report.
    Q_DanfeConferenciaNFSe->Close();
    Q_DanfeConferenciaNFSe->Open();
    if (Q_DanfeConferenciaNFSe->IsEmpty()) return;
    selecao->Last();
    if (Texto(selecao->FieldByName("SITUACAO")) == "C" && Numero(selecao->FieldByName("NFE_TARJA_CANCELADA")) == 0) {
        ui::MessageDlg("ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    habilitarBotoes(false, false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
    relatorioConferenciaNFSe(false, false);
}

void TF_eDoc_Nativo::imprimirNFSe() {
    LimpaClausulaIn(5);
    habilitarBotoes(false, false);
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true, false); });
    db::Query* selecao = selecionarNFe();
    if (selecao->IsEmpty()) {
        ui::MessageDlg("Nenhum Documento Selecionado para ser Impresso!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    const bool impressa = executaImpressao(true, [&](std::vector<std::string>& naoImpressos, bool& impresso) {
        selecao->First();
        const rtl::Variant empresa(Numero(selecao->FieldByName("CODIGO_EMPRESA")));
        const rtl::Variant pdf = ValorConsulta(
            "SELECT NVL(IMPRIME_DOCUMENTO_PDF, 0) FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E", {{"E", empresa}});
        const rtl::Variant tarja = ValorConsulta(
            "SELECT NVL(NFE_TARJA_CANCELADA, 0) FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E", {{"E", empresa}});
        const bool porPdf = !pdf.IsNullOrEmpty() && pdf.AsFloat() != 0;
        const std::string impressora = Q_UsuarioPreferencias->Active() && !Q_UsuarioPreferencias->IsEmpty()
                                           ? TextoAparado(Q_UsuarioPreferencias->FieldByName("IMPRESSORA"))
                                           : std::string();
        std::vector<std::string> pdfs;
        for (; !selecao->Eof(); selecao->Next()) {
            const rtl::Variant id(Numero(selecao->FieldByName("ID_NOTA_FISCAL")));
            const std::string numero = Texto(selecao->FieldByName("NUMERO_DOCUMENTO"));
            const bool pendente = nfse_Pendente(*selecao);
            if (porPdf) {
                if (pendente)
                    InsereClausulaIn(5, id);
                else
                    pdfs.push_back(baixarPdfNFSe(*selecao));
            } else if (pendente) {
                if (Texto(selecao->FieldByName("SITUACAO")) == "C" && !tarja.IsNullOrEmpty() && tarja.AsFloat() == 1) {
                    InsereClausulaIn(5, id);
                    impresso = true;
                } else {
                    naoImpressos.push_back(numero);
                }
            } else {
                NFSe().validaException(ConexaoNFSe->executa(gerenciador::imprimeNFSe(
                    TextoAparado(Q_Parametros->FieldByName("CIDADE")), numero, Texto(selecao->FieldByName("SERIE")),
                    TextoAparado(selecao->FieldByName("CHAVE_ACESSO")), impressora, false)));
                impresso = true;
            }
        }
        if (!pdfs.empty()) {
            // Without a printer the clerk was told and offered the file: not printed.
            if (ImprimeArquivo(MesclaPDFs(pdfs, "Danfe" + rtl::FormatDateTime("ddmmyyyyhhnnss", rtl::Now()) + ".pdf")))
                impresso = true;
        }
        return true;
    });
    if (!impressa) return;
    // The cancelled notes counted as printed above are printed here, with
    // the "Cancelado" stamp, on the chosen printer.
    selecao->Last();
    if (Texto(selecao->FieldByName("SITUACAO")) == "C" && Numero(selecao->FieldByName("NFE_TARJA_CANCELADA")) == 1) {
        Q_DanfeConferenciaNFSe->Close();
        Q_DanfeConferenciaNFSe->Open();
        if (!Q_DanfeConferenciaNFSe->IsEmpty()) relatorioConferenciaNFSe(true, true);
    }
}

bool TF_eDoc_Nativo::existemTitulosSemBoleto() { return existemReceberSemBoleto(); }

void TF_eDoc_Nativo::verificaVencimentoCertificadoNFSe(int horizonte) {
    mostraVencimentoCertificado([this](const gerenciador::Requisicao& r) { return ConexaoNFSe->executa(r); },
                                gerenciador::Documento::NFSe, horizonte, true, ui::clNavy);
}

void TF_eDoc_Nativo::gerenciaEnvioemailsNFSe(db::Dataset& notas) { NFSe().gerenciaEnvioemailsNFSe(notas); }

}  // namespace korva
