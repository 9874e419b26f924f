// The consultation and the e-mail of one NF-e or NFC-e by its access key
// at the manager (see U_eDocCupom.h).
#include <string>

#include "edoc/common/U_eDocCupom.h"
#include "edoc/common/U_eDoc_api.h"
#include "platform/net/url.h"

namespace korva {

void TeDocCupom::consultarDocumentoPorChave(const std::string& chave, bool nfe, TRetornoManager& retorno,
                                            double id) {
    const std::string resposta = executa(
        gerenciador::consultaChaveCompletaNFe(chave, nfe ? gerenciador::Documento::NFe : gerenciador::Documento::NFCe));
    interpretarRetornoNFCe(resposta, retorno, id);
    // The in-process screen also takes a late authorisation that the
    // manager reports in the motive's place.
    const bool autorizada = retorno.descricaoRetorno == "100" || retorno.codigoRetorno == "100" ||
                            retorno.codigoRetorno == "150" || (tela_.emProcesso && retorno.descricaoRetorno == "150");
    if (autorizada) {
        if (nfe)
            retorno.descricaoRetorno = "Autorizado o uso da NFe";
        else if (retorno.codigoRetorno == "150")
            retorno.descricaoRetorno = "Autorizado o uso da NFCe, Autorização Fora Do Prazo";
        else
            retorno.descricaoRetorno = "Autorizado o uso da NFCe";
    }
}

void TeDocCupom::enviarEmailDocumentoPorChave(const std::string& email, const std::string& chave,
                                              std::string& retorno, bool nfe) {
    // The manager reads the e-mail form encoded whole: its "name=value"
    // lines and their line ends, so the body holds no "&".
    std::string texto;
    if (!email.empty()) texto += "EmailDestinatario=" + email + "\r\n";
    if (!chave.empty()) texto += "ChaveNota=" + chave + "\r\n";
    gerenciador::Requisicao r;
    r.Post = true;
    r.Caminho = gerenciador::Prefixo(nfe ? gerenciador::Documento::NFe : gerenciador::Documento::NFCe) + "email";
    r.CorpoInteiro = true;
    r.Corpo = net::FormEncode(texto);
    retorno = executa(r);
}

}  // namespace korva
