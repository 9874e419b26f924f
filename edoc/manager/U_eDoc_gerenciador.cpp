// The screen's connection to the e-document manager: the settings of the
// current document's company, the base URL and the cookie line that carries
// the API login, the error answers, and the one place the screen's requests
// go through.
//
// The cookie carries the manager's user and password, so the screen speaks
// HTTPS to the manager with its certificate verified; plain HTTP only when
// the company's host setting names it ("http://host"), with a warning line
// in the progress log. The password never reaches a log line or an error
// text, and a failed set-up leaves no login of an earlier company behind.
#include <string>

#include "edoc/manager/U_eDoc.h"
#include "edoc/common/U_eDocConfiguracaoManager.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TF_eDoc::setarParametrosEDoc(const rtl::Variant& cnpj) {
    try {
        abreParametrosEmpresa();
        if (Q_Parametros->IsEmpty()) throw rtl::Exception("Atenção! Host não configurado!");
        ExigeConfiguracaoManager(*Q_Parametros);
        const std::string doc = cnpj.IsNullOrEmpty() ? TextoAparado(Q_Parametros->FieldByName("CNPJ")) : cnpj.AsString();

        const std::string host = TextoAparado(Q_Parametros->FieldByName("EDOC_HOST"));
        bool semTls = false;
        ServerURL = gerenciador::enderecoBase(host, TextoAparado(Q_Parametros->FieldByName("EDOC_PORTA")), &semTls);
        std::string senha = TextoAparado(Q_Parametros->FieldByName("EDOC_SENHA"));
        IdHTTP->CustomHeaders = {{"Cookie", gerenciador::cookie(doc, TextoAparado(Q_Parametros->FieldByName("EDOC_GRUPO")),
                                                                TextoAparado(Q_Parametros->FieldByName("EDOC_USUARIO")),
                                                                senha)}};
        rtl::WipeSecret(senha);
        IdHTTP->Tls.CaBundleFile = CaBundleManagerEDoc();
        delimitador = TextoAparado(Q_Parametros->FieldByName("EDOC_DELIMITADOR"));
        if (semTls)
            exibirLog("Atenção! O Gerenciador e-Doc está configurado sem TLS (" + host +
                          "): o usuário e a senha da API trafegam sem criptografia.",
                      ui::clRed);
    } catch (const std::exception& e) {
        // No request may go out with the login of an earlier set-up.
        ServerURL.clear();
        for (auto& [nome, valor] : IdHTTP->CustomHeaders) rtl::WipeSecret(valor);
        IdHTTP->CustomHeaders.clear();
        ui::MessageDlgCaption(Caption(),
                              "Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro retornado.\r" +
                                  std::string(e.what()),
                              ui::MsgDlgType::mtError, ui::mbOK);
    }
}

void TF_eDoc::abreParametrosEmpresa() {
    Q_Parametros->Close();
    Q_Parametros->ParamByName("CODIGO_EMPRESA").SetValue(rtl::Variant(codigoEmpresa()));
    Q_Parametros->Open();
}

bool TF_eDoc::validaExceptionSemRetornarExcecao(const std::string& retorno) {
    return gerenciador::respostaErro(retorno);
}

void TF_eDoc::validaException(const std::string& retorno) {
    if (!gerenciador::respostaErro(retorno)) return;
    throw rtl::Exception(gerenciador::mensagemErro(retorno, delimitador));
}

std::string TF_eDoc::executa(const gerenciador::Requisicao& r) {
    if (ServerURL.empty()) throw rtl::Exception("Atenção! Gerenciador e-Doc não configurado para a empresa.");
    const std::string url = ServerURL + r.Caminho;
    const net::HttpResponse resposta =
        r.Post ? IdHTTP->Post(url, r.CorpoEnviado(), "application/x-www-form-urlencoded") : IdHTTP->Get(url);
    return resposta.Body;
}

}  // namespace korva
