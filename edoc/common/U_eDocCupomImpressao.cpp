// The DANFCE and DANFE of a coupon at the manager: printed by the manager,
// as a PDF printed or shown here, or by the manager's print manager; the
// document's e-mail and its XML fetched again (see U_eDocCupom.h).
//
// A PDF is taken only from the manager's own host and only when it is a
// PDF; it is written into the private temporary folder under the key's name
// and handed to the desktop by path (the viewer or the print queue), never
// run.
#include <string>

#include "edoc/common/U_eDocCupom.h"
#include "edoc/common/U_eDocCupomInterno.h"
#include "edoc/common/U_eDocImpressao.h"
#include "edoc/common/U_eDoc_api.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/net/url.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

db::Dataset& TeDocCupom::parametrosCupom() {
    if (FtipoConexao == tcBDE && tela_.parametros && tela_.parametros()) return *tela_.parametros();
    return *Q_Parametros_NFCe_DBE;
}

std::string TeDocCupom::impressoraSelecionadaEdoc() {
    return tela_.impressoraSelecionada ? tela_.impressoraSelecionada() : std::string();
}

std::string TeDocCupom::baixarPdfCupom(const std::string& resposta, const std::string& chave) {
    const std::string texto = rtl::Trim(resposta);
    validaException(texto);
    const std::string endereco = net::ResolveUrl(ServerURL + "/", texto);
    const net::Url url = net::ParseUrl(endereco);
    if ((url.Scheme != "https" && url.Scheme != "http") || url.Host != net::ParseUrl(ServerURL).Host)
        throw rtl::Exception("O endereço do PDF informado pelo Gerenciador e-Doc não pertence ao servidor do "
                             "Gerenciador: " + net::RedactUrl(endereco));
    const net::HttpResponse arquivo = IdHTTP1->Get(endereco);
    if (!arquivo.Ok() || arquivo.Body.compare(0, 4, "%PDF") != 0)
        throw rtl::Exception("O Gerenciador e-Doc não devolveu um PDF para o documento " + chave + ".");
    const std::string caminho = rtl::SafeJoin(GetNomeDiretorioTemp(), NomeArquivoChave(chave, ".pdf"));
    rtl::WriteFileBytes(caminho, arquivo.Body);
    return caminho;
}

std::string TeDocCupom::ImprimirNFe_NFCeManagerEdoc(const std::string& /*ID_CUPOM*/, const std::string& chave_acesso,
                                                    TTipoEnvioNFCe TipoEnvio, const std::string& TipoImpressao) {
    const std::string chave = rtl::Trim(chave_acesso);
    if (chave.empty()) return std::string();
    try {
        if (TipoEnvio != teNFCE) {
            gerenciador::Requisicao r;
            r.Caminho = gerenciador::Prefixo(gerenciador::Documento::NFe) + "imprime?chavenota=" +
                        net::PercentEncode(chave) + "&url=1&ModoImpressao=PDF";
            AbreArquivo(baixarPdfCupom(executa(r), chave));
            return std::string();
        }
        db::Dataset& parametros = parametrosCupom();
        const std::string forma = TextoAparado(parametros.FieldByName("FORMA_IMPRESSAO"));
        const bool reimpressao = TipoImpressao == "R";
        if (forma == "E" && reimpressao)
            return executa(
                gerenciador::imprimeImpressoraNFCe(chave, TextoAparado(parametros.FieldByName("NFCE_IMPRESSORA"))));
        if (forma == "L") {
            ImprimeArquivo(baixarPdfCupom(executa(gerenciador::imprimePdfNFCe(chave, reimpressao)), chave));
            return std::string();
        }
        if (forma == "P" && reimpressao)
            return executa(gerenciador::printManager(chave, "NFCe", TextoAparado(parametros.FieldByName("CNPJ")),
                                                     TextoAparado(parametros.FieldByName("EDOC_GRUPO"))));
        // "E" and "P" at the first print: the manager printed the coupon
        // from its TX2's printer line.
        return std::string();
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

void TeDocCupom::ImprimirNFCe(const std::string& chave_acesso, ui::ColorLog* /*mmFita*/) {
    ImprimirNFe_NFCeManagerEdoc("", chave_acesso, teNFCE, "R");
}

void TeDocCupom::PreviewNFCe(const std::string& chave_acesso, ui::ColorLog* mmFita) {
    RegistrarLogNFCe(kSeparadorCupom, mmFita, 0);
    RegistrarLogNFCe("  Gerando PDF...", mmFita, 0);
    // The NF-e path writes the key's PDF and hands it to the viewer.
    ImprimirNFe_NFCeManagerEdoc("", chave_acesso, TeNFE, "I");
    RegistrarLogNFCe(kSeparadorCupom, mmFita, 0);
}

void TeDocCupom::EnviarEmailNFCe(double /*idCupom*/, const std::string& Emails, const std::string& Chave_Acesso,
                                 ui::ColorLog* mmFita, TTipoEnvioNFCe TipoEnvio) {
    if (Emails.empty()) return;
    RegistrarLogNFCe(kSeparadorCupom, mmFita, 0);
    RegistrarLogNFCe("Enviando e-mail...", mmFita, 0);
    std::string resposta;
    // The log closes with the manager's answer whether the sending worked or not.
    rtl::ScopeExit conclui([&] {
        RegistrarLogNFCe("   " + resposta, mmFita, 0);
        RegistrarLogNFCe("   E-mail enviado para: " + Emails, mmFita, 0);
        RegistrarLogNFCe(kSeparadorCupom, mmFita, 0);
    });
    enviarEmailDocumentoPorChave(Emails, Chave_Acesso, resposta, TipoEnvio != teNFCE);
    validaException(resposta);
}

std::string TeDocCupom::buscarXMLDocumentoManager(const std::string& chave, TTipoEnvioNFCe TipoEnvio) {
    const std::string resposta = executa(gerenciador::consultaXmlAutorizadoNFe(
        chave, TipoEnvio == teNFCE ? gerenciador::Documento::NFCe : gerenciador::Documento::NFe));
    validaException(resposta);
    return limparXMLRetorno(resposta);
}

void TeDocCupom::RecuperarXMLNFCe(const std::string& chave_acesso, ui::ColorLog* mmFita, double id_Cupom,
                                  TTipoEnvioNFCe TipoEnvio) {
    const std::string chave = rtl::Trim(chave_acesso);
    if (chave.empty()) return;
    RegistrarLogNFCe(kSeparadorCupom, mmFita, 0);
    RegistrarLogNFCe("Recuperando o xml...", mmFita, 0);
    const std::string xml = buscarXMLDocumentoManager(chave, TipoEnvio);
    if (!rtl::Trim(xml).empty()) {
        const std::string arquivo = rtl::SafeJoin(GetNomeDiretorioTemp(), NomeArquivoChave(chave, ".xml"));
        rtl::WriteFileBytes(arquivo, xml);
        RegistrarLogNFCe("   Arquivo xml gerado em: " + arquivo, mmFita, 0);
        if (ui::MessageDlg("Deseja visualizar o arquivo XML referente ao cupom nº " + rtl::FloatToStr(id_Cupom) + "?",
                           ui::MsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
            AbreArquivo(arquivo);
    } else {
        RegistrarLogNFCe("  Não foi possível recuperar o xml.", mmFita, 0);
    }
    RegistrarLogNFCe(kSeparadorCupom, mmFita, 0);
}

}  // namespace korva
