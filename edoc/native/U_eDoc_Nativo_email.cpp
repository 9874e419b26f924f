// The e-mail of authorised NF-e from the in-process screen: after a send
// (quietly) and on "Reenvia Email" (with the steps in the log), each note's
// DANFE and XML go to every invoicing address of its recipient, one message
// per address, through the NF-e component and the company's mail server.
// The files are written to the private temporary folder only for the
// message and removed once it is sent: a customer's documents are not left
// behind on the workstation.
#include <filesystem>
#include <memory>
#include <string>

#include "edoc/common/U_eDocEmailDocumento.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/fiscal/email.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// One row per distinct address and contact of the recipient's invoicing
// addresses, with the company's mail server.
const char* const kSqlEmailNativo =
    "SELECT DISTINCT EM.ID_ENTIDADE, EM.EMAIL, EM.TIPO_MAIL, EM.ID_CLIENTE_MAIL, P.SERVIDOR_SMTP,"
    "       P.EMAIL_REMETENTE, P.PORTA_SMTP, P.USUARIO_AUT_SMTP, P.SENHA_EMAIL"
    "  FROM KORVA_VEN.ENTIDADE_EMAIL EM"
    "  JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = :codigo_empresa"
    " WHERE EM.ID_ENTIDADE = :id_entidade AND EM.TIPO_MAIL = 'FA'"
    " ORDER BY EM.EMAIL";

void EmailRemoveArquivo(const std::string& caminho) {
    std::error_code ec;
    std::filesystem::remove(caminho, ec);
}

}  // namespace

// ---- the lines of the TX2

void TF_eDoc_Nativo::adicionarEmailNFeTX2(TNFe& nfe) { korva::adicionarEmailNFeTX2(nfe.NFe, nfe.id_nota); }

// ---- "Reenvia Email"

void TF_eDoc_Nativo::btnReenviaClick(ui::Component*) {
    try {
        reenviarEmailFacade();
    } catch (const rtl::EAbort&) {
        return;  // the check told the user why
    }
    if (TabSheetRomaneio->TabVisible()) {
        EnviarEmailTransportadora(selecionarNFe());
        enviarArquivosExpedicao(selecionarNFe());
    }
}

void TF_eDoc_Nativo::leServidorEmail(fiscal::ConfiguracaoEmail& email, db::Dataset& linha) {
    email.ServidorSmtp = Texto(linha.FieldByName("SERVIDOR_SMTP"));
    email.Porta = static_cast<int>(Numero(linha.FieldByName("PORTA_SMTP")));
    email.EmailRemetente = Texto(linha.FieldByName("EMAIL_REMETENTE"));
    email.Usuario = Texto(linha.FieldByName("USUARIO_AUT_SMTP"));
    email.Senha = Texto(linha.FieldByName("SENHA_EMAIL"));
    email.EmailDestinatario = TextoAparado(linha.FieldByName("EMAIL"));
    email.CC = "";
    email.CCo = "";
}

// ---- the selection and the loop

void TF_eDoc_Nativo::verificaSelecaoReenviarEmail(db::Dataset& selecao, bool aposAutorizacao) {
    PassosExecutados.push_back("verificaSelecaoReenviarEmail");
    if (aposAutorizacao) return;
    verificaSelecaoAutorizadaOuCancelada(selecao, "Atenção! Selecione uma nota para prosseguir! ", "Para a(s) nota(s) ",
                                         " selecionada(s) não é permitido envio de email! Somente é permitido enviar "
                                         "e-mail de notas fiscais Autorizadas ou Canceladas! ");
}

void TF_eDoc_Nativo::gerenciaReenvioemails(db::Dataset& selecao, bool aposAutorizacao) {
    PassosExecutados.push_back("gerenciaReenvioemails");
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        if (aposAutorizacao && Texto(selecao.FieldByName("SITUACAO")) != "A") continue;
        rtl::TStringList xml;
        xml.SetText(Texto(selecao.FieldByName("ARQUIVO_NFE")));
        enviarEmailNFe(TextoAparado(selecao.FieldByName("CHAVE_ACESSO")),
                       static_cast<int>(Numero(selecao.FieldByName("ID_NOTA_FISCAL"))),
                       Numero(selecao.FieldByName("ID_ENTIDADE_DEST")), Texto(selecao.FieldByName("NUMERO_DOCUMENTO")),
                       Texto(selecao.FieldByName("NOME_DEST")),
                       static_cast<int>(Numero(selecao.FieldByName("CODIGO_EMPRESA"))), xml, !aposAutorizacao);
    }
}

// ---- one note

void TF_eDoc_Nativo::enviarEmailNFe(const std::string& chave_acesso, int, double id_entidade_dest,
                                    const std::string& numero_documento, const std::string& nome_dest,
                                    int codigo_empresa, const rtl::TStringList& xml, bool exibir) {
    const std::string temporaria = GetNomeDiretorioTemp();
    if (temporaria.empty()) throw rtl::Exception("Pasta temporária indisponível para o envio do e-mail.");
    // The key names the files: it must be only digits to stay inside the folder.
    if (chave_acesso.empty() || !rtl::IsDigits(chave_acesso))
        throw rtl::Exception("Chave de acesso inválida para o envio do e-mail da nota " + numero_documento + ".");
    const std::string pdf = temporaria + chave_acesso + ".pdf";
    const std::string arquivoXml = temporaria + chave_acesso + ".xml";
    rtl::ScopeExit remove([&] {
        EmailRemoveArquivo(pdf);
        EmailRemoveArquivo(arquivoXml);
    });
    if (Caminho_RTM.empty())
        Caminho_RTM = rtl::IncludeTrailingPathDelimiter(spdNFe->DiretorioTemplates()) + "Danfe/retrato.rtm";
    xml.SaveToFile(arquivoXml);
    spdNFe->ExportarDanfe("1", xml.Text(), Caminho_RTM, 1, pdf, false);

    try {
        const std::string assunto = "NOTA FISCAL ELETRÔNICA : " + numero_documento;
        const std::string mensagem = "Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica";
        if (exibir) {
            exibirLog("Configurando envio de email...", ui::clBlack);
            exibirLog("Carregando parâmetros...", ui::clBlack);
        }
        if (!Q_email) {
            Q_email = CriaConsulta(this, "Q_email");
            Q_email->SQL.SetText(kSqlEmailNativo);
        }
        Q_email->Close();
        LigaBinds(Q_email->Params,
                  {{"id_entidade", rtl::Variant(id_entidade_dest)}, {"codigo_empresa", rtl::Variant(codigo_empresa)}});
        Q_email->Open();
        rtl::ScopeExit fecha([this] { Q_email->Close(); });
        if (Q_email->IsEmpty() && exibir)
            exibirLog("Não  existe email cadastrado para destinatário: " + nome_dest + ", nota :" + numero_documento,
                      ui::clRed);
        fiscal::ConfiguracaoEmail& email = spdNFe->EmailSettings;
        email.OnAviso = [this, exibir](const std::string& aviso) {
            if (exibir) exibirLog(aviso, ui::clRed);
        };
        for (; !Q_email->Eof(); Q_email->Next()) {
            if (exibir) exibirLog("Enviando email...", ui::clBlack);
            leServidorEmail(email, *Q_email);
            email.Assunto = assunto;
            email.Mensagem = mensagem;
            fiscal::EnviarNotaDestinatarioAnexos(*spdNFe, pdf, arquivoXml, "");
            if (exibir) {
                exibirLog("Recuperando retorno...", ui::clBlack);
                exibirLog("! Nota: " + numero_documento + " ! Destinatário :" + nome_dest, ui::clGreen);
            }
        }
        email.Senha = "";
    } catch (const std::exception& e) {
        spdNFe->EmailSettings.Senha = "";
        habilitarBotoes(true, true);
        if (exibir) exibirLog(e.what(), ui::clRed);
    }
}

}  // namespace korva
