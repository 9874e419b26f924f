// The "Cancela" command of the manager screen: the dispatch to the kind of
// document shown, the cancellation dialog's answers kept by the screen, and
// the cancellation of one NF-e (or NFS-e) and of one CT-e at the manager
// and in the database.
//
// A cancellation is one unit of work on the host's connection: the note is
// taken into processing, cancelled on the database side and, only when the
// manager's own query reports it cancelled, written as cancelled; anything
// short of that undoes the whole unit, so a refused or unconfirmed
// cancellation leaves the note authorised, as the authority still has it.
#include <memory>
#include <string>

#include "edoc/common/U_eDocConsultas.h"
#include "edoc/manager/U_eDoc.h"
#include "edoc/manager/U_eDocCancelamento.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

using gerenciador::Documento;

}  // namespace

void TF_eDoc::ConstroiConsultasCancelamento() {
    Q_cancelamento = CriaConsultaCancelamentoNFe(this, "", "");
    Q_cancelamentoCTe = CriaConsultaCancelamentoCTe(this, "Q_cancelamentoCTe");
    Q_MDFeDocumentos = CriaConsultaMDFeDocumentos(this);
}

void TF_eDoc::dadosCancelamento(const std::string& justificativa, const std::string& motivo, int reimprime,
                                int id_recepcao_produto, int sequencial_pedido_destino, bool cancelamento_nota) {
    vJustificativaCancelamento = justificativa;
    vMotivoCancelamento = motivo;
    vReimprimeNota = reimprime;
    vIdRecepcaoFisica = id_recepcao_produto;
    vSequencialPedidoDestino = sequencial_pedido_destino;
    vCancelamentoConfirmado = cancelamento_nota;
}

// ---- the command's dispatch

void TF_eDoc::cancelarFacade() {
    rtl::ScopeExit reabilita([this] { habilitarBotoes(true); });
    // The dialog lives for the command only, whatever ends it.
    auto libera = [] {
        if (F_eDocCancelamento) {
            F_eDocCancelamento->Free();
            F_eDocCancelamento = nullptr;
        }
    };
    rtl::ScopeExit liberaDialogo(libera);
    auto prepara = [this] {
        F_eDocCancelamento = new TF_eDocCancelamento(this);
        RichProgresso->Clear();
        vJustificativaCancelamento.clear();
        vCancelamentoConfirmado = false;
        habilitarBotoes(false);
    };
    if (abaMDFeAtiva()) {
        cancelaSelecao(
            selecionarMDFe(), [this](db::Dataset& s) { verificaSelecaoCancelamentoMDFe(s); }, "MDFe(s)",
            [this, &prepara](db::Query&) {
                prepara();
                gerenciaCancelamentoMDFe(*selecionarMDFe());
            },
            [this] { remarcarSelecionadosMDFe(*selecionarMDFe()); });
        return;
    }
    const bool cte = (TabSheetCTe->TabVisible() && PageControl1->ActivePage() == TabSheetCTe) ||
                     (TabSheetViagem->TabVisible() && PageControl1->ActivePage() == TabSheetViagem);
    if (cte) {
        cancelaSelecao(
            selecionarCTe(), [this](db::Dataset& s) { verificaSelecaoCancelamentoCTe(s); }, "CTe(s)",
            [this, &prepara](db::Query& selecao) {
                prepara();
                gerenciaCancelamentoCTe(selecao);
            },
            nullptr);
        return;
    }
    db::Query* selecao = selecionarNFe();
    cancelaSelecao(
        selecao, [this](db::Dataset& s) { verificaSelecaoCancelamento(s); }, "NFe(s)",
        [this, &prepara, &libera](db::Query& notas) {
            prepara();
            gerenciaCancelamento(notas);
            if (utilizaSistemaMonitoramento) cancelarViagensMonitoramento();
            libera();
            if (vCancelamentoConfirmado && TabSheetNFe->TabVisible()) GroupCancelamento->Visible = true;
        },
        [this, selecao] { remarcarNotasProcessadas(*selecao); });
}

// ---- one NF-e or NFS-e

TRetornoManager TF_eDoc::validaRetornoCancelamento(const std::string& retorno, double id_nota,
                                                   const std::string& chave_acesso) {
    // The answer's first two fields are the manager's; the rest is its
    // message for the log.
    std::string resto = retorno;
    for (int campo = 0; campo < 2; ++campo) {
        const size_t p = delimitador.empty() ? std::string::npos : resto.find(delimitador);
        resto = p == std::string::npos ? std::string() : resto.substr(p + delimitador.size());
    }
    vMensagemCancelamentoNFe = resto;
    // Only the manager's own state of the key says the note is cancelled.
    return consultarNFePorChave(chave_acesso, id_nota);
}

void TF_eDoc::cancelarNFeManager(const std::string& chave, double id_nota_fiscal) {
    ReabrePor(Q_cancelamento, "ID_NOTA_FISCAL", rtl::Variant(id_nota_fiscal));
    if (!DocumentoCancelavel(*Q_cancelamento, *Q_MDFeDocumentos, 0, id_nota_fiscal)) return;
    vMensagemCancelamentoNFe.clear();
    // Without the dialog's confirmation nothing is touched: the note stays authorised.
    if (!vCancelamentoConfirmado) return;

    exibirLog("Configurando Cancelamento...", ui::clBlack);
    db::Database& base = db::Database::Get("Data_Base");
    const bool nfse = abaNFSeAtiva();
    try {
        TransacaoPontoSalvo transacao(base, "CANCELAMENTO_NFE");
        // Processing, with the cancelling user, belongs to the unit: a
        // cancellation that does not go through leaves the note as it was.
        setarSituacaoNFeProcessamento(id_nota_fiscal);
        cancelarNFeBanco(id_nota_fiscal, Q_cancelamento->FieldByName("DATA_CANCELAMENTO_NFE").AsDateTime());
        std::string resposta;
        exibirLog("Carregando dados Cancelamento...", ui::clBlack);
        exibirLog("Recebendo Retorno...", ui::clBlack);
        if (nfse) {
            resposta = executa(gerenciador::cancelaNFSe(
                Texto(Q_Parametros->FieldByName("CIDADE")), Texto(Q_cancelamento->FieldByName("SERIE")),
                rtl::IntToStr(static_cast<int64_t>(Numero(Q_cancelamento->FieldByName("NUMERO_DOCUMENTO")))),
                rtl::IntToStr(static_cast<int64_t>(id_nota_fiscal)), Texto(Q_Parametros->FieldByName("CNPJ")),
                Texto(Q_Parametros->FieldByName("EDOC_GRUPO"))));
        } else {
            resposta = executa(gerenciador::cancelaNFe(
                Texto(Q_cancelamento->FieldByName("CHAVE_ACESSO")), vJustificativaCancelamento,
                Texto(Q_Parametros->FieldByName("CNPJ")), Texto(Q_Parametros->FieldByName("EDOC_GRUPO"))));
        }
        validaException(resposta);
        const TRetornoManager retorno = validaRetornoCancelamento(resposta, id_nota_fiscal, chave);
        if (retorno.situacao != "C") {
            // The manager did not cancel it: the database side is undone.
            transacao.Desfaz();
            exibirLog("", ui::clGreen);
        } else {
            if (nfse) vMensagemCancelamentoNFe = "Cancelamento de NFSe feito com sucesso!";
            // The cancelled state is written in the same unit, so the note
            // is either cancelled with its record or not at all.
            setarSituacaoNFeCancelada(Texto(Q_cancelamento->FieldByName("CHAVE_ACESSO")),
                                      retorno.protocoloCancelamento, retorno.dataCancelamento, id_nota_fiscal,
                                      /*cancelamentoBancoFeito=*/true, /*nfse=*/nfse);
            transacao.Confirma();
            // The receivables service hears of the cancelled billing.
            if (!nfse) cancelarFaturamentoSupplierPay(id_nota_fiscal);
            exibirLog("", ui::clGreen);
        }
        exibirLog(vMensagemCancelamentoNFe, ui::clGreen);
        vMensagemCancelamentoNFe.clear();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        const std::string texto = e.what();
        falhaCancelamentoNFe(texto);
    }
}

void TF_eDoc::setarSituacaoNFeCancelada(const std::string& chave, const std::string& protocolo,
                                        const std::string& dataCancelamento, double id, bool cancelamentoBancoFeito,
                                        bool nfse) {
    try {
        if (!Q_cancelamento->Active() || Q_cancelamento->IsEmpty() ||
            Numero(Q_cancelamento->FieldByName("ID_NOTA_FISCAL")) != id) {
            ReabrePor(Q_cancelamento, "ID_NOTA_FISCAL", rtl::Variant(id));
        }
        const std::string xml = nfse ? std::string() : obterXmlCancelamentoNFe(chave);
        db::Database& base = db::Database::Get("Data_Base");
        TransacaoPontoSalvo transacao(base, "NFE_CANCELADA");
        // The database side runs once per cancellation: a cancellation made
        // here has already run it; a note found cancelled by a send or a
        // resolve has not.
        if (!cancelamentoBancoFeito)
            cancelarNFeBanco(id, Q_cancelamento->FieldByName("DATA_CANCELAMENTO_NFE").AsDateTime());
        // An answer without the protocol keeps the one already stored.
        GravaNFeCancelada(id, protocolo, dataCancelamento, xml);
        transacao.Confirma();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

// ---- one CT-e

void TF_eDoc::cancelarCTeManager(double id_cte) {
    ReabrePor(Q_cancelamentoCTe, "ID_CTE", rtl::Variant(id_cte));
    if (!DocumentoCancelavel(*Q_cancelamentoCTe, *Q_MDFeDocumentos, id_cte, 0)) return;
    const rtl::Variant recebidos = ValorConsulta(
        "SELECT COUNT(*) FROM KORVA_FIS.CTE_TITULO_RECEBER T"
        " WHERE T.ID_CTE = :ID AND KORVA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_TODOS(T.SEQUENCIAL_TITULO_RECEBER) > 0",
        {{"ID", rtl::Variant(id_cte)}});
    if (Numero(recebidos) > 0) {
        // What blocks is the settled receivable, so the quotes name it.
        AvisoDocumento("Atenção! O CTe não poderá ser cancelado pois existe titulo receber baixado. Por favor cancele "
                       "a baixa do Titulo se quiser continuar o Cancelamento!\"Título a receber baixado\"!");
        return;
    }
    vMensagemCancelamentoCTe.clear();
    if (!vCancelamentoConfirmado) return;

    exibirLog("Configurando Cancelamento...", ui::clBlack);
    db::Database& base = db::Database::Get("Data_Base");
    TransacaoPontoSalvo transacao(base, "CANCELAMENTO_CTE");
    // Processing belongs to the unit, as for an NF-e.
    ExecutaComando("UPDATE KORVA_FIS.CTE SET SITUACAO = 'P', USUARIO_TRANSMISSAO = TRIM(USER) WHERE ID_CTE = :ID",
                   {{"ID", rtl::Variant(id_cte)}});
    // An error of the database side reaches the caller as it is.
    cancelarCTeBanco(id_cte, Texto(Q_cancelamentoCTe->FieldByName("DATA_CANCELAMENTO_CTE")));
    const std::string chave = Texto(Q_cancelamentoCTe->FieldByName("CHAVE_ACESSO"));
    const rtl::Variant fora = ValorConsulta(
        "SELECT NVL(CC.DOCUMENTO_EMITIDO_FORA_SISTEMA, 0) FROM KORVA_FIS.CTE C"
        "  JOIN KORVA_FIS.CATEGORIA_CTE CC ON CC.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE WHERE C.ID_CTE = :ID",
        {{"ID", rtl::Variant(id_cte)}});
    if (Numero(fora) != 0) {
        // Issued outside the system: the manager never had it, so the
        // database's cancellation is the whole of it.
        ExecutaComando("UPDATE KORVA_FIS.CTE SET SITUACAO = 'C' WHERE ID_CTE = :ID", {{"ID", rtl::Variant(id_cte)}});
        transacao.Confirma();
        exibirLog("CTe " + rtl::IntToStr(static_cast<int64_t>(id_cte)) +
                      " emitido fora do sistema cancelado no banco de dados.",
                  ui::clGreen);
        return;
    }
    try {
        exibirLog("Carregando dados Cancelamento...", ui::clBlack);
        exibirLog("Recebendo Retorno...", ui::clBlack);
        const std::string resposta = executa(gerenciador::cancelaCTe(
            chave, vJustificativaCancelamento, Texto(Q_cancelamentoCTe->FieldByName("FUSO")),
            Texto(Q_cancelamentoCTe->FieldByName("CNPJ")), Texto(Q_Parametros->FieldByName("EDOC_GRUPO"))));
        validaException(resposta);
        // Only the answer's code says the authority cancelled it (101, 135);
        // its protocol, the justification and the user go with the unit.
        validaRetornoCancelamentoCTe(resposta, id_cte);
        transacao.Confirma();
        // The authority has cancelled it: the XML and date are stored on top
        // of the committed cancellation. The business side ran above, hence "N".
        setarSituacaoCTeCancelado(chave, "N", id_cte);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageDlg("Ocorreu um erro durante o cancelamento da CTe.\rVerifique a mensagem destacada em vermelho no "
                       "campo \"Progresso\" !",
                       ui::MsgDlgType::mtError, ui::mbOK);
        throw rtl::Exception(e.what());
    }
}

}  // namespace korva
