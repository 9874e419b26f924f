// The cancellation of an authorised coupon and the void of a range of
// coupon numbers at the manager (see U_eDocCupom.h). A cancellation writes
// the coupon's cancellation data first, in one unit of work on the
// point-of-sale connection, and keeps them only when the manager confirms
// the document as cancelled.
#include <string>

#include "edoc/common/U_eDocCupom.h"
#include "edoc/common/U_eDocCupomInterno.h"
#include "edoc/common/U_eDoc_api.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"

namespace korva {

namespace {

// The text before the first delimiter, the next field, and the rest.
void TresCampos(const std::string& resposta, const std::string& delimitador, std::string& primeiro,
                std::string& segundo, std::string& resto) {
    primeiro = segundo = resto = std::string();
    size_t p = delimitador.empty() ? std::string::npos : resposta.find(delimitador);
    if (p == std::string::npos) {
        primeiro = resposta;
        return;
    }
    primeiro = resposta.substr(0, p);
    const size_t inicio = p + delimitador.size();
    p = resposta.find(delimitador, inicio);
    if (p == std::string::npos) {
        segundo = resposta.substr(inicio);
        return;
    }
    segundo = resposta.substr(inicio, p - inicio);
    resto = resposta.substr(p + delimitador.size());
}

}  // namespace

void TeDocCupom::abrirCancelamentoCupom(double idCupom) {
    if (!Q_Cancelamento_NFCe)
        Q_Cancelamento_NFCe = CupomConsulta(
            "SELECT CANCELAMENTO_DATA, SITUACAO, CANCELAMENTO_MOTIVO, NUMERO_CUPOM, DATA_EMISSAO, CHAVE_ACESSO, ID_CUPOM"
            "  FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM");
    Q_Cancelamento_NFCe->SetDatabase(&conexaoPDV());
    Q_Cancelamento_NFCe->Close();
    Q_Cancelamento_NFCe->ParamByName("P_ID_CUPOM").SetValue(rtl::Variant(idCupom));
    Q_Cancelamento_NFCe->Open();
}

std::string TeDocCupom::dataHoraServidorTexto() {
    return rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", fDataServidor());
}

bool TeDocCupom::caixaFechadoCupom(double idCupom) {
    const rtl::Variant n = CupomValor(
        "SELECT COUNT(*) FROM KORVA_PDV.FECHAMENTO F"
        "  JOIN KORVA_PDV.CUPOM C ON C.SEQUENCIAL_PDV = F.SEQUENCIAL_PDV"
        " WHERE C.ID_CUPOM = :ID_CUPOM AND F.DATA_FECHAMENTO >= C.CRIACAO_DATA",
        {{"ID_CUPOM", rtl::Variant(idCupom)}});
    return Numero(n) > 0;
}

void TeDocCupom::gravarCancelamentoCupom(const std::string& data, const std::string& motivo,
                                         const std::string& usuario, double idCupom) {
    try {
        EmTransacao(conexaoPDV(), [&] {
            CupomExecuta("BEGIN UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'C',"
                         " CANCELAMENTO_DATA = TO_DATE(:CANCELAMENTO_DATA, 'DD/MM/YYYY HH24:MI:ss'),"
                         " CANCELAMENTO_MOTIVO = :MOTIVO, CANCELAMENTO_USER = :USERNAME, SITUACAO_WS_OFFLINE = 'P'"
                         " WHERE ID_CUPOM = :P_ID_CUPOM; END;",
                         {{"CANCELAMENTO_DATA", rtl::Variant(data)},
                          {"MOTIVO", rtl::Variant(motivo)},
                          {"USERNAME", rtl::Variant(usuario)},
                          {"P_ID_CUPOM", rtl::Variant(idCupom)}});
            // The offline web service takes again the receipts paid in the
            // form of code 05 (store credit), each by its own form.
            CupomExecuta("BEGIN UPDATE KORVA_PDV.CUPOM_RECEBIMENTO R SET RECEBIMENTO_ENVIADO = 0"
                         " WHERE R.ID_CUPOM = :P_ID_CUPOM AND EXISTS (SELECT 1 FROM KORVA_PDV.FORMA_PAGAMENTO F"
                         "   WHERE F.ID_FORMA_PAGAMENTO = R.ID_FORMA_PAGAMENTO AND F.CODIGO_FORMA_PGTO_SEFAZ = '05');"
                         " END;",
                         {{"P_ID_CUPOM", rtl::Variant(idCupom)}});
        });
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

void TeDocCupom::gravarProtocoloCancelamentoNFCe(const std::string& protocolo, double idCupom) {
    try {
        CupomExecuta("BEGIN UPDATE KORVA_PDV.CUPOM SET CANCELAMENTO_PROTOCOLO = :CANCELAMENTO_PROTOCOLO"
                     " WHERE ID_CUPOM = :P_ID_CUPOM; END;",
                     {{"CANCELAMENTO_PROTOCOLO", rtl::Variant(protocolo)}, {"P_ID_CUPOM", rtl::Variant(idCupom)}});
    } catch (const std::exception& e) {
        throw rtl::Exception(
            std::string("Ocorreu o seguinte erro ao atualizar no banco de dados o XML de cancelamento: ") + e.what());
    }
}

void TeDocCupom::cancelaCupom(double idCupom, const std::string& especie, const std::string& avisoSituacao,
                              const std::string& Justificativa, const std::string& UserName, ui::ColorLog* mmFita,
                              const std::function<CancelamentoCupom()>& pede) {
    auto registra = [&](const std::string& texto, ui::TColor cor = ui::clBlack, ui::FontStyles estilo = 0) {
        RegistrarLogNFCe(texto, mmFita, idCupom, cor, estilo);
    };
    registra(kSeparadorCupom);
    registra("Cancelando " + especie + "...");
    abrirCancelamentoCupom(idCupom);
    if (TextoAparado(Q_Cancelamento_NFCe->FieldByName("SITUACAO")) != "A") {
        ui::MessageDlg(avisoSituacao, ui::MsgDlgType::mtWarning, ui::mbOK);
    } else {
        TransacaoPontoSalvo transacao(conexaoPDV(), "CANCELAMENTO_CUPOM");
        try {
            if (caixaFechadoCupom(idCupom)) throw rtl::Exception("Fechamento de caixa já realizado.");
            gravarCancelamentoCupom(dataHoraServidorTexto(), Justificativa, UserName, idCupom);
            const CancelamentoCupom resultado = pede();
            if (!resultado.cancelado) {
                // Undone first, so that the log line the coupon keeps is not
                // undone with it.
                transacao.Desfaz();
                registra("   " + resultado.mensagem, ui::clRed, ui::fsBold);
            } else {
                registra("   Evento Registrado e Vinculado a " + especie + "!", ui::clGreen, ui::fsBold);
                transacao.Confirma();
            }
        } catch (const std::exception& e) {
            transacao.Desfaz();
            ui::MessageDlg(std::string("Ocorreu um erro durante o cancelamento do Cupom! ") + e.what(),
                           ui::MsgDlgType::mtError, ui::mbOK);
            registra("   " + std::string(e.what()), ui::clRed, ui::fsBold);
        }
    }
    registra(kSeparadorCupom);
}

void TeDocCupom::CancelarNFCe(double id_Cupom, const std::string& chave_Acesso, const std::string& Justificativa,
                              ui::ColorLog* mmFita, const std::string& UserName, TTipoEnvioNFCe TipoEnvio) {
    cancelaCupom(
        id_Cupom, TipoEnvio == teNFCE ? "NFCe" : "NFe",
        "Atenção! Somente é permitido cancelar uma nota fiscal de consumidor eletrônica na situação \"Autorizada\"!",
        Justificativa, UserName, mmFita, [&] {
            const std::string chave = TextoAparado(Q_Cancelamento_NFCe->FieldByName("CHAVE_ACESSO"));
            const std::string resposta = executa(gerenciador::cancelaNFe(
                chave, Justificativa, TextoAparado(parametrosCupom().FieldByName("CNPJ")),
                TextoAparado(parametrosCupom().FieldByName("EDOC_GRUPO")), DocumentoCupom(TipoEnvio)));
            validaException(resposta);
            TRetornoManager retorno;
            retorno.id_documento = id_Cupom;
            TresCampos(resposta, delimitador, retorno.protocoloCancelamento, retorno.codigoRetorno,
                       retorno.descricaoRetorno);
            const std::string mensagem = retorno.descricaoRetorno;
            if (TipoEnvio == teNFCE || TipoEnvio == TeNFE)
                consultarDocumentoPorChave(chave_Acesso, TipoEnvio != teNFCE, retorno, id_Cupom);
            if (retorno.situacao != "C") return CancelamentoCupom{false, mensagem};
            gravarProtocoloCancelamentoNFCe(retorno.protocoloCancelamento, id_Cupom);
            return CancelamentoCupom{true, mensagem};
        });
}

TRetornoManager TeDocCupom::InutilizarNFCe(const std::string& Serie, const std::string& NotaIni,
                                           const std::string& NotaFin, const std::string& motivo, bool MostrarExcecao,
                                           TTipoEnvioNFCe TipoEnvio) {
    const int ano = rtl::YearOf(ServerDate());
    const std::string resposta =
        executa(gerenciador::inutilizaCupom(ano, Serie, NotaIni, NotaFin,
                                            TextoAparado(parametrosCupom().FieldByName("CNPJ")), motivo,
                                            DocumentoCupom(TipoEnvio)));
    TRetornoManager retorno;
    TresCampos(resposta, delimitador, retorno.protocolo, retorno.codigoRetorno, retorno.descricaoRetorno);
    retorno.retorno_completo = resposta;
    if (MostrarExcecao) {
        // Code 102 is the authority's "numbers voided": a success, which the
        // caller reads in the record.
        const std::string u = rtl::UpperCase(resposta);
        if (ContemTexto(resposta, "EXCEPTION") || ContemTexto(u, "REJEICAO") || ContemTexto(u, rtl::UpperCase(std::string("Rejeição"))))
            throw rtl::Exception(retorno.descricaoRetorno);
    }
    return retorno;
}

}  // namespace korva
