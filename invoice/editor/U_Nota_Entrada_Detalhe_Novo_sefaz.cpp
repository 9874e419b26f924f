// The invoice editor and the company's e-document manager: the connection
// set-up from the company's e-document parameters, the request that makes
// the manager synchronise the documents the tax authority holds for the
// company (DF-e distribution), the reply shown in the header's result label
// (cleared again by the 6000 ms timer), and the access-key check after it.
//
// The manager's cookie carries the API user and password, so the editor
// speaks HTTPS to it with the peer verified; plain HTTP is used only when
// the company's host setting names it ("http://host"), and then a warning
// goes to the log. The password never appears in a log line, a label or an
// error text.
#include <cstdlib>
#include <iostream>
#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/db/database.h"
#include "platform/net/http.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"

namespace korva {

void TF_Nota_Entrada_Detalhe_Novo::LigaSefaz() {
    // The session company's parameters, with its CNPJ in digits and its state's time zone.
    Q_ParametrosEDoc->SQL.Clear();
    Q_ParametrosEDoc->SQL.Add(
        "SELECT /*PRG #1754*/ P.XML_USUARIO, P.XML_HOST, P.XML_PORTA, P.XML_GRUPO, P.XML_SENHA,\n"
        "       P.EDOC_SERIE_SCAN, P.EDOC_MOTIVOS_CONTINGENCIA, P.EDOC_DELIMITADOR,\n"
        "       KORVA.SO_NUMERO(E.CGC) CNPJ, P.IDENTIFICACAO_AMBIENTE_NFE,\n"
        "       KORVA_MAT.FUSO_HORARIO_UF(E.UF) FUSO_HORARIO\n"
        "  FROM KORVA_NFE.PARAMETROS P\n"
        " INNER JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        "  LEFT JOIN KORVA_MAT.ESTADO ES ON ES.UF = E.UF\n"
        " WHERE P.CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA");
    auto icone = [this](const char* nome) {
        auto* b = desenho::Botao(this, pnConsultaChaveAcesso, nome, "", "", 414, 4, 18, 18);
        b->Visible = false;
        return b;
    };
    SBResultadoSefazOk = icone("SBResultadoSefazOk");
    SBResultadoSefazErro = icone("SBResultadoSefazErro");
}

void TF_Nota_Entrada_Detalhe_Novo::MostraResultadoSefaz(ui::TColor cor, const std::string& texto) {
    LblResultadoSefaz->Font.Color = cor;
    LblResultadoSefaz->Caption = texto;
    ui::Application->ProcessMessages();
}

void TF_Nota_Entrada_Detalhe_Novo::ConectaEDoc() {
    Q_ParametrosEDoc->Close();
    Q_ParametrosEDoc->Open();
    struct Exigido {
        const char* coluna;
        const char* mensagem;
    };
    static const Exigido exigidos[] = {
        {"XML_HOST", "Atenção! Host não configurado!"},   {"XML_PORTA", "Atenção! Porta não configurada!"},
        {"XML_GRUPO", "Atenção! Grupo não configurado!"}, {"XML_USUARIO", "Atenção! Usuario não configurado!"},
        {"XML_SENHA", "Atenção! Senha não configurada!"}, {"EDOC_DELIMITADOR", "Atenção! Delimitador não configurado!"},
    };
    bool completo = true;
    for (const Exigido& e : exigidos) {
        if (TextoAparado(Q_ParametrosEDoc->FieldByName(e.coluna)).empty()) {
            completo = false;
            LblResultadoSefaz->Font.Color = ui::clRed;
            LblResultadoSefaz->Caption = e.mensagem;
        } else if (std::string(e.coluna) == "EDOC_DELIMITADOR") {
            // A set delimiter clears the label: only its own message outlives this step.
            LblResultadoSefaz->Caption = std::string();
            LblResultadoSefaz->Font.Color = ui::clBtnFace;
        }
    }
    const std::string cnpj = TextoAparado(Q_ParametrosEDoc->FieldByName("CNPJ"));
    if (!completo) throw rtl::Exception("Atenção! Host não configurado para CNPJ " + cnpj);
    std::string host = TextoAparado(Q_ParametrosEDoc->FieldByName("XML_HOST"));
    std::string esquema = "https://";
    if (rtl::StartsText("http://", host)) {
        esquema = "http://";
        host = host.substr(7);
        std::cerr << "Aviso: o gerenciador de documentos eletrônicos do CNPJ " << cnpj
                  << " está configurado sem TLS (http://" << host
                  << "); o usuário e a senha da API trafegam sem criptografia.\n";
    } else if (rtl::StartsText("https://", host)) {
        host = host.substr(8);
    }
    ServerURL = esquema + host + ":" + TextoAparado(Q_ParametrosEDoc->FieldByName("XML_PORTA"));
    CookieEDoc = "ManagerAPIWeb=cnpj=" + cnpj + "&grupo=" + TextoAparado(Q_ParametrosEDoc->FieldByName("XML_GRUPO")) +
                 "&usuario=" + TextoAparado(Q_ParametrosEDoc->FieldByName("XML_USUARIO")) +
                 "&senha=" + TextoAparado(Q_ParametrosEDoc->FieldByName("XML_SENHA")) + ";";
}

void TF_Nota_Entrada_Detalhe_Novo::SincronizaSefaz() {
    SBResultadoSefazOk->Visible = false;
    SBResultadoSefazErro->Visible = false;
    TimerSefaz->Enabled = false;
    LblResultadoSefaz->Visible = true;
    // Whatever happens, the label is cleared again by the timer.
    rtl::ScopeExit reinicia([this] { TimerSefaz->Enabled = true; });
    // The password travels only in the request; it does not stay in the editor.
    rtl::ScopeExit esquece([this] {
        CookieEDoc.assign(CookieEDoc.size(), '\0');
        CookieEDoc.clear();
    });
    ConectaEDoc();
    ErroChaveAcessoSefaz = "NÃO LOCALIZADA";
    MostraResultadoSefaz(ui::clBlack, "Enviando solicitação a Sefaz...(esse processo demora um pouco)");

    net::HttpClient http;
    http.Http10 = true;
    http.Tls.CaBundleFile = CaBundleManagerEDoc();
    http.CustomHeaders = {{"Cookie", CookieEDoc}};
    const net::HttpResponse resposta = http.PostForm(ServerURL + "/ManagerAPIWeb/nfe/envia",
                                                     {{"arquivo", "Documento=dfe"}}, {{"Accept", "text/html, */*"}});
    SincronizaTecnoSpeed = 1;

    const std::string texto = resposta.Body;
    const std::string d = TextoAparado(Q_ParametrosEDoc->FieldByName("EDOC_DELIMITADOR"));
    auto mostra = [this](ui::TColor cor, const std::string& mensagem) {
        MostraResultadoSefaz(LblResultadoSefaz->Font.Color, std::string());
        rtl::Sleep(300);
        MostraResultadoSefaz(cor, mensagem);
    };
    if (texto.find("138" + d) != std::string::npos) {
        mostra(ui::clRed, "Existem mais documentos, por favor repita a operação.");
        VerificaSituacaoSefaz();
    } else if (texto.find("137" + d) != std::string::npos) {
        mostra(ui::clBlue, "Sincronismo OK. Não existem mais documentos para sincronizar.");
        VerificaSituacaoSefaz();
    } else if (texto.find("656" + d) != std::string::npos) {
        mostra(ui::clRed, "Consumo indevido, tente mais tarde.");
    } else {
        const std::string mensagem =
            texto.find("EXCEPTION") != std::string::npos
                ? rtl::StringReplace(texto, "EXCEPTION,EspdAPIWebAuthenticationException,", "", rtl::rfReplaceAll)
                : rtl::StringReplace(texto, d, "\n", rtl::rfReplaceAll);
        mostra(ui::clRed, mensagem);
        SBResultadoSefazErro->Visible = true;
        SBResultadoSefazOk->Visible = false;
    }
}

}  // namespace korva
