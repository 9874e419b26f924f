// The manager's answer lines (see U_eDocRetornoManager.h).
#include "edoc/common/U_eDocRetornoManager.h"

#include "edoc/common/U_eDoc_api.h"
#include "platform/rtl/exception.h"

namespace korva {

void LeRetornoManager(const std::function<void()>& leitura) {
    try {
        leitura();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Atenção! O Vovaviv oZer encontrou problemas com este documento! Verifique! \r") +
                             e.what());
    }
}

void LeCamposRetornoManager(std::string& linha, const std::string& d, TRetornoManager& r) {
    for (std::string* campo : {&r.codigoRetorno, &r.descricaoRetorno, &r.situacao, &r.eMailEnviado,
                               &r.destinatariosEmail, &r.dataCancelamento, &r.dataAutorizacao, &r.numero_documento,
                               &r.serie_documento, &r.protocoloCancelamento})
        *campo = gerenciador::cortaCampo(linha, d);
}

std::string LetraSituacaoManager(const std::string& S, bool autorizado, bool epec, const std::string& atual) {
    if (S == "ENCERRADA") return "E";
    if (S == "AUTORIZADA") return "A";
    if (S == "CANCELADA") return "C";
    if (S == "DENEGADA") return "G";
    if ((S == "REJEITADA" || S == "INUTILIZADA") && !autorizado && !epec) return "D";
    if ((S == "REJEITADA" || S == "RECEBIDA") && (autorizado || epec)) return "P";
    return atual;
}

bool MensagemEmProcessamentoManager(const std::string& M) {
    for (const char* parte : {"INDEVIDO", "EXISTE CT-E JA AUTORIZADO", "LOTE EM PROCESSAMENTO", "DUPLICIDADE"})
        if (M.find(parte) != std::string::npos) return true;
    return false;
}

}  // namespace korva
