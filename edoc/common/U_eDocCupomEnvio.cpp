// The send of one point-of-sale coupon as an NFC-e or an NF-e of model 55
// (see U_eDocCupom.h): a one-document batch posted to the manager, the
// document consulted by its key at once, the answer read with the rules of
// the emission mode and written on the coupon, the DANFCE/DANFE printed.
// Each coupon update commits on its own, so that the coupon shows the step
// it reached when the send stops half-way.
#include <string>
#include <vector>

#include "edoc/common/U_eDocConfiguracaoManager.h"
#include "edoc/common/U_eDocCupom.h"
#include "edoc/common/U_eDocCupomInterno.h"
#include "edoc/common/U_eDoc_api.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"

namespace korva {

namespace {

// The n-th field (from 0) of an answer split by the delimiter.
std::string CampoResposta(const std::string& resposta, const std::string& delimitador, int n) {
    if (delimitador.empty()) return n == 0 ? resposta : std::string();
    size_t inicio = 0;
    for (int i = 0; i < n; ++i) {
        const size_t p = resposta.find(delimitador, inicio);
        if (p == std::string::npos) return std::string();
        inicio = p + delimitador.size();
    }
    const size_t fim = resposta.find(delimitador, inicio);
    return resposta.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
}

}  // namespace

std::string TeDocCupom::buscarNumeroAutomatico(const std::string& tipo) {
    return NumeroAutomaticoManager(tipo, [this](const gerenciador::Requisicao& r) { return executa(r); });
}

double TeDocCupom::GerarNFCeNumeroLote(TTipoEnvioNFCe TipoEnvio) {
    // Both batch numbers take the sequence's next value: a sequence named
    // bare is no value at all.
    const rtl::Variant v = CupomValor(TipoEnvio == TeNFE ? "SELECT KORVA_PDV.SQ_NUMERO_LOTE_NFE.NEXTVAL FROM DUAL"
                                                         : "SELECT KORVA_PDV.SQ_NUMERO_LOTE_NFCE.NEXTVAL FROM DUAL");
    return Numero(v);
}

bool TeDocCupom::validarOperacaoCupom(db::Dataset& cupom, const std::string& operacao, const TFormaEmissao& forma) {
    bool valido = true;
    const std::string situacao = TextoAparado(cupom.FieldByName("SITUACAO"));
    if (operacao == "E" && situacao != "D") {
        ui::MessageDlg("Atenção! Somente é permitido enviar NFCe em Digitação!\r"
                       "Utilize o botão resolver caso tenha NFCe em Processamento.",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        valido = false;
    }
    if (operacao == "R" && situacao != "P") {
        ui::MessageDlg("Atenção! Somente é permitido resolver NFCe em Processamento!\r"
                       "Utilize o botão enviar caso tenha NFCe em Digitação.",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        valido = false;
    }
    if (operacao == "E" && forma.codigo != 1 && rtl::Trim(forma.MotivoContingencia).empty()) {
        ui::MessageDlg("Atenção! Informe o motivo da Contingência para prosseguir! ", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        valido = false;
    }
    return valido;
}

void TeDocCupom::atualizarDataEmissaoCupom(double idCupom) {
    CupomExecuta("BEGIN UPDATE KORVA_PDV.CUPOM SET DATA_EMISSAO = CURRENT_DATE"
                 " WHERE ID_CUPOM = :PID_CUPOM AND TO_CHAR(DATA_EMISSAO, 'MMYYYY') = TO_CHAR(SYSDATE, 'MMYYYY')"
                 "   AND DATA_AUTORIZACAO IS NULL; END;",
                 {{"PID_CUPOM", rtl::Variant(idCupom)}});
}

bool TeDocCupom::EnviarNFCe(double idCupom, ui::ColorLog* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                            TTipoEnvioNFCe TipoEnvio) {
    Q_NFCe->SetDatabase(&conexaoPDV());
    Q_NFCe->Close();
    Q_NFCe->ParamByName("P_ID_CUPOM").SetValue(rtl::Variant(idCupom));
    Q_NFCe->Open();
    if (Numero(Q_NFCe->FieldByName("TIPO_EMISSAO_NFCE")) != FormaEmissaoSelecionada.codigo)
        CupomExecuta("BEGIN UPDATE KORVA_PDV.CUPOM SET TIPO_EMISSAO_NFCE = :P_ID_EMISSAO_CUPOM"
                     " WHERE ID_CUPOM = :P_ID_CUPOM AND NVL(ID_TRANSMITIDO, 0) = 0; END;",
                     {{"P_ID_EMISSAO_CUPOM", rtl::Variant(static_cast<int>(FormaEmissaoSelecionada.codigo))},
                      {"P_ID_CUPOM", rtl::Variant(idCupom)}});
    atualizarDataEmissaoCupom(idCupom);
    if (!validarOperacaoCupom(*Q_NFCe, "E", FormaEmissaoSelecionada)) return false;

    TRetornoManager retorno;
    registradoContingencia_ = false;
    falhaEnvio_ = false;
    if (TipoEnvio == TeNFE)
        enviarLoteNFeCupom(mmFita, FormaEmissaoSelecionada, retorno, TipoEnvio, idCupom);
    else if (TipoEnvio == teNFCE)
        enviarLoteNFCe(mmFita, FormaEmissaoSelecionada, retorno, TipoEnvio, idCupom);
    if (ContemTexto(retorno.descricaoRetorno, "Exception")) return false;

    const std::string situacao =
        TextoAparado(CupomValor("SELECT SITUACAO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM",
                                {{"P_ID_CUPOM", rtl::Variant(idCupom)}}));
    if (situacao == "A" || situacao == "G") return true;
    if (FormaEmissaoSelecionada.codigo == 1) return false;
    // In contingency the coupon counts as issued only when the manager
    // registered it; a send that failed on the way issued nothing.
    return TipoEnvio == TeCFE || (registradoContingencia_ && !falhaEnvio_);
}

void TeDocCupom::enviarLoteNFCe(ui::ColorLog* mmFita, const TFormaEmissao& forma, TRetornoManager& retorno,
                                TTipoEnvioNFCe TipoEnvio, double idCupom) {
    enviarLoteCupom(mmFita, forma, retorno, TipoEnvio, idCupom, false);
}

void TeDocCupom::enviarLoteNFeCupom(ui::ColorLog* mmFita, const TFormaEmissao& forma, TRetornoManager& retorno,
                                    TTipoEnvioNFCe TipoEnvio, double idCupom) {
    enviarLoteCupom(mmFita, forma, retorno, TipoEnvio, idCupom, true);
}

void TeDocCupom::enviarLoteCupom(ui::ColorLog* mmFita, const TFormaEmissao& forma, TRetornoManager& retorno,
                                 TTipoEnvioNFCe TipoEnvio, double idCupom, bool nfe) {
    const std::string palavra = nfe ? "NFe" : "NFCe";
    auto registra = [&](const std::string& texto, ui::TColor cor = ui::clBlack, ui::FontStyles estilo = 0) {
        RegistrarLogNFCe(texto, mmFita, idCupom, cor, estilo);
    };
    TRetornoManager lido;
    if (nfe && tela_.limparProgresso) tela_.limparProgresso();
    try {
        if (buscarNumeroAutomatico(nfe ? "NFE" : "NFCE") == "1")
            throw rtl::Exception(std::string("Atenção! Operação não permitida!\r    O ducumento ") +
                                 (nfe ? "NF-e" : "NFC-e") + " está com numeração\r      automática ativa no ManagerEdoc.");
        TNFCe documento;
        documento.id_NFCe = idCupom;
        documento.TipoEnvio = TipoEnvio;
        std::vector<std::string> lote{"Formato=tx2",
                                      "NumLote=" + rtl::FloatToStr(GerarNFCeNumeroLote(nfe ? TeNFE : teNFCE))};
        if (!nfe) registra("");
        registra(kSeparadorCupom);
        registra("Início do Envio da " + palavra + " a SEFAZ");
        registra(" ");
        setarSituacaoProcessamentoCupom(idCupom);
        montarTX2NFCe(documento, mmFita);
        for (int i = 0; i < documento.NFCe.Count(); ++i) lote.push_back(documento.NFCe[i]);
        const std::string chave = TextoAparado(Q_NFCe->FieldByName("CHAVE_ACESSO"));
        // A key of the offline contingency (its emission-type digit 9)
        // sent in another mode: the manager must not refuse it for its mode.
        if (!nfe && chave.size() >= 35 && chave[34] == '9' && forma.codigo != 9) lote.push_back("ignorarmodo=true");
        documento.NFCe.Clear();
        for (const std::string& l : lote) documento.NFCe.Add(l);
        gravarTX2Cupom(documento);

        gerenciador::Requisicao envio;
        envio.Post = true;
        envio.Caminho = gerenciador::Prefixo(nfe ? gerenciador::Documento::NFe : gerenciador::Documento::NFCe) + "envia";
        envio.Campos = {{"arquivo", gerenciador::Linhas(lote)}};
        registra("   Enviando arquivo...");
        registra("   Aguardando retorno da SEFAZ...");
        const std::string respostaEnvio = executa(envio);

        const std::string resposta = executa(
            gerenciador::consultaNFCe(chave, nfe ? gerenciador::Documento::NFe : gerenciador::Documento::NFCe));
        // Newest first: a key sent again after a refusal is listed once
        // more below, and only the first line is this send's answer.
        const std::string atual = gerenciador::primeiraLinha(resposta);
        documento.chave_acesso = CampoResposta(atual, delimitador, 1);
        registra("   Processando retorno da SEFAZ...");
        interpretarRetornoContingenciaNFCe(atual, lido, forma.descricao, TipoEnvio, idCupom);
        GravarXMLRetornoSefaz(lido.xmlDestinatario, resposta, idCupom);
        aplicarRetornoNFCe(lido, mmFita, TipoEnvio);

        if (lido.situacao != "A")
            validaException(nfe ? lido.descricaoRetorno + respostaEnvio : respostaEnvio);
        else
            validaExceptionSemRetornarExcecao(nfe ? lido.descricaoRetorno : respostaEnvio);
        const bool contingencia = forma.codigo != 1;
        if (lido.situacao == "A") {
            registra("   Autorizado o uso da " + palavra, ui::clGreen, ui::fsBold);
            ImprimirNFe_NFCeManagerEdoc("", documento.chave_acesso, nfe ? TeNFE : teNFCE, "I");
        } else if (contingencia &&
                   (lido.situacao == "R" || lido.situacao == "ENVIADA" || lido.situacao == "REGISTRADA")) {
            registra("   " + lido.descricaoRetorno, ui::clGreen, ui::fsBold);
            ImprimirNFe_NFCeManagerEdoc("", documento.chave_acesso, nfe ? TeNFE : teNFCE, "I");
        } else {
            registra("   " + lido.descricaoRetorno, ui::clRed, ui::fsBold);
        }
    } catch (const std::exception& e) {
        falhaEnvio_ = true;
        const std::string mensagem = e.what();
        registra("   " + mensagem, ui::clRed, ui::fsBold);
        if (nfe) {
            lido = TRetornoManager{};
            lido.descricaoRetorno = mensagem;
        } else {
            exceptionStandBy =
                ContemTexto(rtl::UpperCase(mensagem), rtl::UpperCase(std::string("EspdManNFCeStandByException")));
        }
    }
    registra(" ");
    registra("Término do Envio da " + palavra + " a SEFAZ");
    registra(kSeparadorCupom);
    retorno = lido;
}

void TeDocCupom::interpretarRetornoContingenciaNFCe(const std::string& retorno, TRetornoManager& r,
                                                    const std::string& descricaoForma, TTipoEnvioNFCe TipoEnvio,
                                                    double idCupom) {
    const std::string u = rtl::UpperCase(retorno);
    bool registrado = false;
    if (descricaoForma == "FS-DA")
        registrado = ContemTexto(u, "REGISTRADA") && ContemTexto(u, "999");
    else if (descricaoForma == "DPEC")
        registrado = ContemTexto(u, "DPEC") && ContemTexto(u, "124") && ContemTexto(u, "RECEBIDO");
    else if (descricaoForma == "OFFLINE")
        registrado = ContemTexto(u, "REGISTRADA");
    else if (descricaoForma == "FSDA" || descricaoForma == "Contingencia Offline")
        registrado = true;
    registradoContingencia_ = registrado;
    try {
        interpretarRetornoNFCe(retorno, r, idCupom);
        if (!registrado) return;
        if (descricaoForma == "FS-DA") {
            r.codigoRetorno = "999";
        } else if (descricaoForma == "DPEC") {
            r.codigoRetorno = "124";
        } else if (descricaoForma == "OFFLINE") {
            r.situacao = "R";
            r.descricaoSituacao = "Em Digitação";
        } else if (r.situacao != "REGISTRADA") {
            r.situacao = "P";
            r.descricaoSituacao = "Processamento";
        }
        r.descricaoRetorno = (TipoEnvio == TeNFE ? "NFe emitida em Contingência " : "NFCe emitida em Contingência ") +
                             descricaoForma;
        r.descricaoFormaEmissao = descricaoForma;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Atenção! O Vovaviv oZer encontrou problemas com esta NFCe! Verifique! \r") +
                             e.what());
    }
}

}  // namespace korva
