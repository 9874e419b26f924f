// The consult, resolve and resend of a coupon whose send ended without a
// final answer (see U_eDocCupom.h).
#include <string>

#include "edoc/common/U_eDocCupom.h"
#include "edoc/common/U_eDocCupomInterno.h"
#include "edoc/common/U_eDoc_api.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"

namespace korva {

namespace {

// An error answer of the manager itself, as apart from a failure to reach it.
class RecusaGerenciador : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// The manager reports that the authority did not answer in time.
bool TempoEsgotado(const std::string& mensagem) {
    const std::string u = rtl::UpperCase(mensagem);
    return ContemTexto(u, "TIMED OUT") || ContemTexto(u, "TIMEOUT") || ContemTexto(u, "TEMPO ESGOTADO");
}

}  // namespace

TRetornoManager TeDocCupom::ConsultarNFCe(double id_Cupom, const std::string& chave_Acesso, ui::ColorLog* mmFita,
                                          TTipoEnvioNFCe TipoEnvio) {
    RegistrarLogNFCe(kSeparadorCupom, mmFita, 0);
    RegistrarLogNFCe("Consultando NFCe...", mmFita, 0);
    RegistrarLogNFCe("   Aguardando retorno da SEFAZ...", mmFita, 0);
    TRetornoManager retorno;
    consultarDocumentoPorChave(chave_Acesso, TipoEnvio != teNFCE, retorno, id_Cupom);
    RegistrarLogNFCe("   " + retorno.descricaoRetorno, mmFita, 0);
    RegistrarLogNFCe("Término da Consulta.", mmFita, 0);
    RegistrarLogNFCe(kSeparadorCupom, mmFita, 0);
    return retorno;
}

std::string TeDocCupom::resolverDocumentoManager(const std::string& chave, TTipoEnvioNFCe TipoEnvio) {
    return executa(gerenciador::resolve(DocumentoCupom(TipoEnvio), chave));
}

std::string TeDocCupom::descartarDocumentoManager(const std::string& chave, TTipoEnvioNFCe TipoEnvio) {
    try {
        const std::string resposta = executa(gerenciador::descarta(DocumentoCupom(TipoEnvio), chave));
        validaException(resposta);
        return resposta;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao descartar no Manager e-Doc! ") + e.what());
    }
}

std::string TeDocCupom::ResolverNFCe(double id_cupom, const std::string& chave_Acesso, ui::ColorLog* mmFita,
                                     TTipoEnvioNFCe TipoEnvio) {
    const std::string palavra = TipoEnvio == teNFCE ? "NFCe" : "NFe";
    std::string resultado;
    RegistrarLogNFCe(kSeparadorCupom, mmFita, 0);
    RegistrarLogNFCe("Consultando a " + palavra + "...", mmFita, 0);
    try {
        TRetornoManager retorno;
        consultarDocumentoPorChave(chave_Acesso, TipoEnvio != teNFCE, retorno, id_cupom);
        const std::string& s = retorno.situacao;
        if (s != "P" && s != "REGISTRADA" && s != "ENVIADA" && s != "RECEBIDA" && s != "REJEITADA") {
            RegistrarLogNFCe("Somente os Cupons com a situação em: Processamento, Registrado, Enviado ou Recebido podem "
                             "ser resolvidos!",
                             mmFita, 0);
        } else {
            RegistrarLogNFCe("Resolvendo...", mmFita, 0);
            ui::Application->ProcessMessages();
            const std::string resposta = resolverDocumentoManager(chave_Acesso, TipoEnvio);
            ui::Application->ProcessMessages();
            resultado = TF_SAT::ReplaceCaracteres(resposta);
            if (gerenciador::respostaErro(resposta))
                throw RecusaGerenciador(gerenciador::mensagemErro(resposta, delimitador));
            consultarDocumentoPorChave(chave_Acesso, TipoEnvio != teNFCE, retorno, id_cupom);
            aplicarRetornoNFCe(retorno, mmFita, TipoEnvio);
            RegistrarLogNFCe(retorno.descricaoRetorno, mmFita, 0);
        }
    } catch (const std::exception& e) {
        const std::string mensagem = e.what();
        RegistrarLogNFCe("   " + mensagem, mmFita, 0);
        const bool standBy = ContemTexto(rtl::UpperCase(mensagem), rtl::UpperCase(std::string("EspdManNFCeStandByException")));
        if (standBy) exceptionStandBy = true;
        // Only the manager's own refusal ends the document there; a failure
        // to reach it, or an authority that did not answer in time, leaves
        // the coupon in processing and the document at the manager, which
        // may still authorise it.
        const bool recusa = dynamic_cast<const RecusaGerenciador*>(&e) != nullptr;
        if (recusa && !TempoEsgotado(mensagem)) {
            try {
                if (!ContemTexto(mensagem, "EspdManNFCeHandleNotFoundException") &&
                    !ContemTexto(mensagem, "O ManagerEdoc está em modo de contingência") && !standBy)
                    DescartarNFCe(id_cupom, chave_Acesso, mmFita, TipoEnvio);
                setarSituacaoDigitacaoCupom(id_cupom);
            } catch (const std::exception& f) {
                RegistrarLogNFCe("   " + std::string(f.what()), mmFita, 0);
            }
        }
    }
    RegistrarLogNFCe(kSeparadorCupom, mmFita, 0);
    return resultado;
}

void TeDocCupom::TratarRejeicaoManagerNFCe(const std::string& retorno, double idCupom) {
    const std::string u = rtl::UpperCase(retorno);
    if (!ContemTexto(u, "DATA-HORA DE EMISSAO ATRASADA") && !ContemTexto(u, rtl::UpperCase(std::string("EspdManNFCeStandByException"))))
        return;
    CupomExecuta("UPDATE KORVA_PDV.CUPOM SET RESOLVER_CONTINGENCIA_OFFLINE = 0"
                 " WHERE ID_CUPOM = :id_Cupom AND RESOLVER_CONTINGENCIA_OFFLINE = 1",
                 {{"id_Cupom", rtl::Variant(idCupom)}});
}

void TeDocCupom::setarCupomNaoTransmitido(double idCupom) {
    try {
        CupomExecuta("BEGIN UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'B' WHERE ID_CUPOM = :P_ID_CUPOM; END;",
                     {{"P_ID_CUPOM", rtl::Variant(idCupom)}});
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao setar a situação da NFCe para Não Transmitido\r") + e.what());
    }
}

bool TeDocCupom::ReenviarNFCe(double idCupom, ui::ColorLog* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                              const std::string& UserName, TTipoEnvioNFCe TipoEnvio, int docPendente) {
    Q_NFCe->SetDatabase(&conexaoPDV());
    Q_NFCe->Close();
    Q_NFCe->ParamByName("P_ID_CUPOM").SetValue(rtl::Variant(idCupom));
    Q_NFCe->Open();
    const std::string chave = TextoAparado(Q_NFCe->FieldByName("CHAVE_ACESSO"));
    if (chave.empty()) return false;
    const std::string situacaoCupom = TextoAparado(Q_NFCe->FieldByName("SITUACAO"));
    const std::string ignorado = TextoAparado(Q_NFCe->FieldByName("SITUACAO_CUPOM_IGNORADO"));
    const bool nfe = TipoEnvio != teNFCE;
    auto registra = [&](const std::string& texto) { RegistrarLogNFCe(texto, mmFita, idCupom); };

    TRetornoManager retorno;
    consultarDocumentoPorChave(chave, nfe, retorno, idCupom);
    const std::string s = retorno.situacao;
    if (s == "A") {
        if (situacaoCupom != "A") {
            registra("O Cupom está AUTORIZADO na SEFAZ e no sistema não. Será feita a atualização da situação no "
                     "sistema.");
            setarSituacaoAutorizadaCupom(retorno);
            registra("Atualização realizada!");
            registra(retorno.descricaoRetorno);
        }
        return true;
    }
    if (s == "C") {
        if (situacaoCupom != "C") {
            registra("O Cupom está CANCELADO na SEFAZ e no sistema não. Será feita a atualização da situação no "
                     "sistema.");
            gravarCancelamentoCupom(retorno.dataCancelamento, "Cancelamento da NFCe", UserName, idCupom);
            registra("Atualização realizada!");
            registra(retorno.descricaoRetorno);
        }
        return false;
    }
    if (s == "RECEBIDA" || s == "ENVIADA" || s == "REGISTRADA" || s == "P") {
        const std::string resposta = ResolverNFCe(idCupom, chave, mmFita, TipoEnvio);
        if (docPendente == 1) TratarRejeicaoManagerNFCe(resposta, idCupom);
        consultarDocumentoPorChave(chave, nfe, retorno, idCupom);
        aplicarRetornoNFCe(retorno, mmFita, TipoEnvio);
        return retorno.situacao == "A";
    }
    if (!s.empty()) {
        consultarDocumentoPorChave(chave, nfe, retorno, idCupom);
        registra(retorno.descricaoRetorno);
        return !ContemTexto(rtl::UpperCase(retorno.descricaoRetorno), "EXCEPTION");
    }
    // The manager has never seen the document.
    if (situacaoCupom == "P") setarSituacaoDigitacaoCupom(idCupom);
    if (ignorado != "N" || situacaoCupom != "I") return EnviarNFCe(idCupom, mmFita, FormaEmissaoSelecionada, TipoEnvio);
    setarCupomNaoTransmitido(idCupom);
    registra("Documento Não encontrado. Cupom foi ANULADA");
    return false;
}

}  // namespace korva
