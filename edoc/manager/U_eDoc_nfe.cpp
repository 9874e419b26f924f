// The small NF-e steps of the manager screen that the send, resolve and
// cancellation paths rest on: storing the TX2 text on the note, the
// database side of an NF-e and a CT-e cancellation, the cancellation XML
// of a key, the processed XML cut out of a manager answer, the progress
// line of a result, the refresh of a sent note's number in the lists, and
// the lookups of a note's or coupon's model and type.
#include <memory>
#include <string>

#include "edoc/common/U_eDocCancelamentoBanco.h"
#include "edoc/common/U_eDocChaveAcesso.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"

namespace korva {

namespace {

// The cancellation dialog's data for the server's cancellation, shared with
// the in-process screen; the justification it settles on stays on the
// screen for the next document.
TDadosCancelamentoBanco DadosCancelamentoBanco(const TF_eDoc& tela) {
    TDadosCancelamentoBanco d;
    d.justificativa = tela.vJustificativaCancelamento;
    d.reimprimeNota = static_cast<int>(rtl::StrToIntDef(tela.validaReimpressao, 0));
    d.motivo = tela.vMotivoCancelamento;
    d.idRecepcaoFisica = tela.vIdRecepcaoFisica;
    d.sequencialPedidoDestino = tela.vSequencialPedidoDestino;
    d.variosDocumentosComLeitor = tela.vVariosDocumentosComLeitor;
    return d;
}

// The first occurrence of `fim` and everything before it, after the
// answer's first nine characters (the manager's header of a consult);
// the rest of the text when `fim` does not occur.
std::string CortaAte(const std::string& retorno, const std::string& fim) {
    const std::string corpo = retorno.size() > 9 ? retorno.substr(9) : std::string();
    const size_t p = corpo.find(fim);
    return p == std::string::npos ? corpo : corpo.substr(0, p + fim.size());
}

}  // namespace

void TF_eDoc::gravarTX2NFe(const TNFe& nfe) {
    try {
        ExecutaComando("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = :ARQUIVO_TX2 WHERE ID_NOTA_FISCAL = :ID",
                       {{"ARQUIVO_TX2", rtl::Variant(nfe.NFe.Text())}, {"ID", rtl::Variant(nfe.id_nota)}});
    } catch (const std::exception&) {
        // The text is kept for reference only: the send goes on without it.
    }
}

void TF_eDoc::cancelarNFeBanco(double idNota, rtl::TDateTime dataCancelamento) {
    int recepcaoSelecao = 0, pedidoSelecao = 0;
    if (Q_NFeSelecionada->Active() && !Q_NFeSelecionada->IsEmpty()) {
        recepcaoSelecao = static_cast<int>(Numero(Q_NFeSelecionada->FieldByName("ID_RECEPCAO_PRODUTO")));
        pedidoSelecao = static_cast<int>(Numero(Q_NFeSelecionada->FieldByName("SEQUENCIAL_PEDIDO_DESTINO")));
    }
    TDadosCancelamentoBanco d = DadosCancelamentoBanco(*this);
    rtl::ScopeExit guarda([&] { vJustificativaCancelamento = d.justificativa; });
    korva::cancelarNFeBanco(d, idNota, dataCancelamento, recepcaoSelecao, pedidoSelecao);
}

void TF_eDoc::cancelarCTeBanco(double idCte, const std::string& dataCancelamento) {
    TDadosCancelamentoBanco d = DadosCancelamentoBanco(*this);
    rtl::ScopeExit guarda([&] { vJustificativaCancelamento = d.justificativa; });
    korva::cancelarCTeBanco(d, idCte, dataCancelamento);
}

std::string TF_eDoc::obterXmlCancelamentoNFe(const std::string& chave) {
    std::string xml;
    try {
        const std::string retorno = executa(gerenciador::consultaXmlCancelamentoNFe(chave));
        validaException(retorno);
        xml = CortaAte(retorno, "</procCancNFe>");
    } catch (const std::exception&) {
        // Without it the cancelled state is written without the event's XML.
    }
    return xml;
}

std::string TF_eDoc::extrairXmlProcessado(const std::string& retorno) {
    const bool cte = (TabSheetCTe->TabVisible() && PageControl1->ActivePage() == TabSheetCTe) ||
                     (TabSheetViagem->TabVisible() && PageControl1->ActivePage() == TabSheetViagem);
    return CortaAte(retorno, cte ? "</cteProc>" : "</nfeProc>");
}

void TF_eDoc::exibirRetornoNFe(const TRetornoManager& r, const std::string& texto) {
    const std::string comCodigo =
        texto + ": " + r.numero_documento + " : Código " + rtl::Trim(r.codigoRetorno) + "  " + r.descricaoRetorno;
    const std::string semCodigo = texto + ": " + r.numero_documento + " : " + r.descricaoRetorno;
    const std::string& forma = r.descricaoFormaEmissao;
    const bool contingencia = forma == "FS-DA" || forma == "DPEC" || forma == "SCAN" || forma == "EPEC";
    if ((r.situacao == "P" && contingencia) || r.situacao == "C")
        exibirLog(semCodigo, ui::clGreen);
    else if (r.situacao == "P" || r.situacao == "D" || r.situacao == "G")
        exibirLog(comCodigo, ui::clRed);
    else if (r.situacao != "A")
        exibirLog(comCodigo, ui::clBlack);
    else
        exibirLog(semCodigo, ui::clGreen);
}

void TF_eDoc::atualizarNumeroNFe(db::Dataset& selecao) {
    const rtl::Variant id(Numero(selecao.FieldByName("ID_NOTA_FISCAL")));
    // The key follows the number, series, date and form the note goes out with.
    EmTransacao(db::Database::Get("Data_Base"), [&] { atualizarChaveAcesso("NFE", id.AsFloat()); });
    auto proprio = std::make_unique<db::Query>("Data_Base");
    db::Query* q = proprio.get();
    q->SQL.SetText("SELECT NUMERO_DOCUMENTO, SERIE, CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID");
    q->ParamByName("ID").SetValue(id);
    q->Open();
    if (!q->IsEmpty()) {
        auto escreve = [q](db::Dataset& d) {
            d.Edit();
            d.FieldByName("NUMERO_DOCUMENTO").SetValue(rtl::Variant(static_cast<long long>(Numero(q->FieldByName("NUMERO_DOCUMENTO")))));
            d.FieldByName("SERIE").SetValue(rtl::Variant(std::to_string(static_cast<long long>(Numero(q->FieldByName("SERIE"))))));
            d.FieldByName("CHAVE_ACESSO").SetValue(q->FieldByName("CHAVE_ACESSO").Value());
            d.Post();
        };
        db::Dataset* lista = datasetDocumentoAtual();
        if (lista && lista != &selecao && lista->FindField("ID_NOTA_FISCAL") && lista->Locate("ID_NOTA_FISCAL", id))
            escreve(*lista);
        escreve(selecao);
    }
    // The lists repaint during a long send.
    ui::Application->ProcessMessages();
}

std::string TF_eDoc::modeloDocumentoNFe(double idNota) {
    const rtl::Variant v = ValorConsulta(
        "SELECT M.CODIGO_MODELO_DOCUMENTO FROM KORVA_NFE.NOTA_FISCAL NF"
        "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD"
        " WHERE NF.ID_NOTA_FISCAL = :ID",
        {{"ID", rtl::Variant(idNota)}});
    return v.IsNullOrEmpty() ? "55" : v.AsString();
}

std::string TF_eDoc::modeloDocumentoCupom(double idCupom) {
    const rtl::Variant v = ValorConsulta(
        "SELECT M.CODIGO FROM KORVA_PDV.CUPOM C"
        "  JOIN KORVA_PDV.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD"
        " WHERE C.ID_CUPOM = :ID",
        {{"ID", rtl::Variant(idCupom)}});
    return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

int TF_eDoc::tipoDocumentoNFe(double idNota) {
    const rtl::Variant v = ValorConsulta("SELECT TIPO_DOCUMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID",
                                         {{"ID", rtl::Variant(idNota)}});
    return v.IsNullOrEmpty() ? 0 : static_cast<int>(v.AsInteger());
}

}  // namespace korva
