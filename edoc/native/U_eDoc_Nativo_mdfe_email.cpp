// The MDF-e sheet's files: the e-mail of authorised manifests (quietly
// after a send, with the steps in the log on "Reenvia Email"), each
// manifest's XML with its DAMDFE to every invoicing address of its parties
// through the MDF-e component and the company's mail server; and the XML
// export of authorised or cancelled manifests from the XML stored on them.
// Files are named by the manifest's 44-digit key only, so that no stored
// key can lead a file out of its folder; the e-mail's files live in the
// private temporary folder only until the messages are sent.
#include <filesystem>
#include <string>

#include "edoc/common/U_eDocEmailDocumento.h"
#include "edoc/common/U_eDocImpressao.h"
#include "edoc/common/U_eDocVerificacoes.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "frame/U_Consultas.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/fiscal/email.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

void EmailMDFeRemoveArquivo(const std::string& caminho) {
    std::error_code ec;
    std::filesystem::remove(caminho, ec);
}

}  // namespace

// ---- e-mail

void TF_eDoc_Nativo::verificaSelecaoReenviarEmailMDFe(db::Dataset& selecao, bool aposAutorizacao) {
    if (aposAutorizacao) return;
    int total = 0;
    const std::string recusados = ManifestosForaDasSituacoes(selecao, {"A"}, ",", total);
    if (!recusados.empty())
        Recusa("Para a(s) mdfe(s) " + recusados +
                   " selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de MDFes "
                   "Autorizadas! ",
               ui::MsgDlgType::mtWarning);
    if (total == 0) Recusa("Atenção! Selecione uma MDFe para prosseguir! ", ui::MsgDlgType::mtWarning);
}

void TF_eDoc_Nativo::gerenciaReenvioEmailsMDFe(db::Dataset& selecao, bool aposAutorizacao) {
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        if (aposAutorizacao && Texto(selecao.FieldByName("SITUACAO_MDFE")) != "A") continue;
        rtl::TStringList xml;
        xml.SetText(Texto(selecao.FieldByName("ARQUIVO_MDFE")));
        enviarEmailMDFe(TextoAparado(selecao.FieldByName("CHAVE_ACESSO")), Numero(selecao.FieldByName("ID_MDFE")),
                        !aposAutorizacao, xml, static_cast<int>(Numero(selecao.FieldByName("CODIGO_EMPRESA"))),
                        Texto(selecao.FieldByName("NUMERO_MDFE")));
    }
}

void TF_eDoc_Nativo::enviarEmailMDFe(const std::string& chave_acesso, double id_mdfe, bool exibir,
                                     const rtl::TStringList& xml, int codigo_empresa, const std::string& numero_mdfe) {
    const std::string temporaria = GetNomeDiretorioTemp();
    if (temporaria.empty()) throw rtl::Exception("Pasta temporária indisponível para o envio do e-mail.");
    const std::string arquivoXml = temporaria + NomeArquivoChave(chave_acesso, ".xml");
    const std::string pdf = temporaria + NomeArquivoChave(chave_acesso, ".pdf");
    rtl::ScopeExit remove([&] {
        EmailMDFeRemoveArquivo(arquivoXml);
        EmailMDFeRemoveArquivo(pdf);
    });
    xml.SaveToFile(arquivoXml);
    spdMDFe->ExportarMDFe(xml.Text(), "", pdf, 1);

    fiscal::ConfiguracaoEmail& email = spdMDFe->EmailSettings;
    // The password stays in the component only while the messages go.
    rtl::ScopeExit esquece([&email] { email.Senha = ""; });
    try {
        if (exibir) {
            exibirLog("Configurando envio de email...", ui::clBlack);
            exibirLog("Carregando parâmetros...", ui::clBlack);
        }
        if (!Q_MDFeEmail) {
            Q_MDFeEmail = CriaConsulta(this, "Q_MDFeEmail");
            Q_MDFeEmail->SQL.SetText(
                sqlEmailsMDFe("E.ID_ENTIDADE_EMAIL, E.EMAIL, P.SERVIDOR_SMTP, P.EMAIL_REMETENTE, P.PORTA_SMTP,"
                              " P.USUARIO_AUT_SMTP, P.SENHA_EMAIL",
                              " JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        }
        Q_MDFeEmail->Close();
        LigaBinds(Q_MDFeEmail->Params,
                  {{"ID_MDFE", rtl::Variant(id_mdfe)}, {"CODIGO_EMPRESA", rtl::Variant(codigo_empresa)}});
        Q_MDFeEmail->Open();
        rtl::ScopeExit fecha([this] { Q_MDFeEmail->Close(); });
        email.OnAviso = [this, exibir](const std::string& aviso) {
            if (exibir) exibirLog(aviso, ui::clRed);
        };
        for (; !Q_MDFeEmail->Eof(); Q_MDFeEmail->Next()) {
            if (exibir) exibirLog("Enviando email...", ui::clBlack);
            leServidorEmail(email, *Q_MDFeEmail);
            const std::string endereco = email.EmailDestinatario;
            email.Assunto = "Envio de Manifesto Eletrônico de Documentos Fiscais";
            email.Mensagem = "Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos Fiscais";
            fiscal::EnviaEmailXMLMDFe(*spdMDFe, arquivoXml, pdf, endereco);
            if (exibir) {
                exibirLog("Recuperando retorno...", ui::clBlack);
                exibirLog("! MDFe: " + numero_mdfe + " ! Destinatário :" + endereco, ui::clGreen);
            }
        }
    } catch (const std::exception& e) {
        habilitarBotoes(true, false);
        if (exibir) exibirLog(e.what(), ui::clRed);
    }
}

// ---- XML export

void TF_eDoc_Nativo::verificaSelecaoExportaXMLMDFe(db::Dataset& selecao) {
    int total = 0;
    const std::string recusados = ManifestosForaDasSituacoes(selecao, {"A", "C"}, ",", total);
    if (!recusados.empty())
        Recusa("O(s) MDFe(s) " + recusados +
                   " selecionado(s) não podem ser exportados! Somente é permitido exportar XML de MDFes Autorizados "
                   "ou Cancelados! ",
               ui::MsgDlgType::mtWarning);
    if (total == 0) Recusa("Atenção! Selecione uma MDFe para prosseguir! ", ui::MsgDlgType::mtWarning);
}

void TF_eDoc_Nativo::exportarXmlMDFe(const std::string& chave_acesso, const std::string& pasta,
                                     const std::string& xml) {
    exportarXmlGravado("A MDFe ", chave_acesso, pasta, xml);
}

}  // namespace korva
