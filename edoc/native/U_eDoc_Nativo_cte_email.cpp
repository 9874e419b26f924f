// The CT-e sheet's files: the e-mail of authorised CT-e (quietly after a
// send, with the steps in the log on "Reenvia Email"), each CT-e's XML with
// its DACTE to every invoicing address of its taker through the CT-e
// component and the company's mail server; and the XML export of
// authorised or cancelled CT-e from the XML stored on them. Files are named
// by the CT-e's 44-digit key only, so that no stored key can lead a file
// out of its folder; the e-mail's files live in the private temporary
// folder only until the messages are sent.
#include <filesystem>
#include <string>

#include "edoc/common/U_eDocImpressao.h"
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

void EmailCTeRemoveArquivo(const std::string& caminho) {
    std::error_code ec;
    std::filesystem::remove(caminho, ec);
}

// The numbers of the selected CT-e neither authorised nor cancelled, joined
// by ","; `linhas` counts the rows from the current one.
std::string CTeForaDeAutorizadasOuCanceladas(db::Dataset& selecao, int& linhas) {
    std::string fora;
    linhas = 0;
    for (; !selecao.Eof(); selecao.Next()) {
        ++linhas;
        const std::string situacao = Texto(selecao.FieldByName("SITUACAO"));
        if (!rtl::StartsText("A", situacao) && !rtl::StartsText("C", situacao))
            fora += (fora.empty() ? "" : ",") + Texto(selecao.FieldByName("NUMERO_DOCUMENTO"));
    }
    selecao.First();
    return fora;
}

// The party that takes the service, by TOMADOR_PAPEL: its id and name.
void TomadorCTe(db::Dataset& selecao, double& id, std::string& nome) {
    static const char* const kPapeis[] = {"REMETENTE_", "EXPEDIDOR_", "RECEBEDOR_", "DESTINATARIO_", "TOMADOR_"};
    const double papel = Numero(selecao.FieldByName("TOMADOR_PAPEL"));
    id = 0;
    nome.clear();
    if (selecao.FieldByName("TOMADOR_PAPEL").IsNull() || papel < 0 || papel > 4) return;
    const std::string prefixo = kPapeis[static_cast<int>(papel)];
    id = Numero(selecao.FieldByName(prefixo + "ID_ENTIDADE"));
    nome = Texto(selecao.FieldByName(prefixo + "RAZAO_SOCIAL"));
}

}  // namespace

// ---- e-mail

void TF_eDoc_Nativo::verificaSelecaoReenviarEmailCTe(db::Dataset& selecao, bool aposAutorizacao) {
    if (aposAutorizacao) return;
    int total = 0;
    const std::string recusados = CTeForaDeAutorizadasOuCanceladas(selecao, total);
    if (!recusados.empty())
        Recusa("Para a(s) cte(s) " + recusados +
                   " selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de CTes "
                   "Autorizadas ou Canceladas! ",
               ui::MsgDlgType::mtWarning);
    if (total == 0) Recusa("Atenção! Selecione uma CTe para prosseguir! ", ui::MsgDlgType::mtWarning);
}

void TF_eDoc_Nativo::gerenciaReenvioEmailsCte(db::Dataset& selecao, bool aposAutorizacao) {
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        if (aposAutorizacao && Texto(selecao.FieldByName("SITUACAO")) != "A") continue;
        double id = 0;
        std::string nome;
        TomadorCTe(selecao, id, nome);
        rtl::TStringList xml;
        xml.SetText(Texto(selecao.FieldByName("ARQUIVO_CTE")));
        enviarEmailCTe(TextoAparado(selecao.FieldByName("CHAVE_ACESSO")), xml,
                       static_cast<int>(Numero(selecao.FieldByName("CODIGO_EMPRESA"))), nome,
                       Texto(selecao.FieldByName("NUMERO_DOCUMENTO")), id, !aposAutorizacao);
    }
}

void TF_eDoc_Nativo::enviarEmailCTe(const std::string& chave_acesso, const rtl::TStringList& xml, int codigo_empresa,
                                    const std::string& nome, const std::string& numero, double id_entidade,
                                    bool exibir) {
    fiscal::ConfiguracaoEmail& email = spdCTe->EmailSettings;
    // The password stays in the component only while the messages go.
    rtl::ScopeExit esquece([&email] { email.Senha = ""; });
    try {
        const std::string temporaria = GetNomeDiretorioTemp();
        if (temporaria.empty()) throw rtl::Exception("Pasta temporária indisponível para o envio do e-mail.");
        const std::string arquivoXml = temporaria + NomeArquivoChave(chave_acesso, ".xml");
        const std::string pdf = temporaria + NomeArquivoChave(chave_acesso, ".pdf");
        rtl::ScopeExit remove([&] {
            EmailCTeRemoveArquivo(arquivoXml);
            EmailCTeRemoveArquivo(pdf);
        });
        xml.SaveToFile(arquivoXml);
        spdCTe->ExportarDACTEParaPDF(xml.Text(), "", pdf, 1);
        email.Assunto = "Envio de Conhecimento Transporte Eletrônico CT-e: " + numero;
        email.Mensagem = "Segue em anexo o XML e o PDF do Conhecimento Transporte Eletrônico";
        if (exibir) {
            exibirLog("Configurando envio de email...", ui::clBlack);
            exibirLog("Carregando parâmetros...", ui::clBlack);
        }
        if (!Q_emailCTe) {
            Q_emailCTe = CriaConsulta(this, "Q_emailCTe");
            Q_emailCTe->SQL.SetText(
                "SELECT DISTINCT E.EMAIL, E.ID_CLIENTE_MAIL, P.SERVIDOR_SMTP, P.EMAIL_REMETENTE, P.PORTA_SMTP,"
                "       P.USUARIO_AUT_SMTP, P.SENHA_EMAIL"
                "  FROM KORVA_VEN.ENTIDADE_EMAIL E"
                "  JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = :CODIGO_EMPRESA"
                " WHERE E.ID_ENTIDADE = :ID_ENTIDADE AND E.TIPO_MAIL = 'FA'"
                " ORDER BY E.EMAIL");
        }
        Q_emailCTe->Close();
        LigaBinds(Q_emailCTe->Params,
                  {{"ID_ENTIDADE", rtl::Variant(id_entidade)}, {"CODIGO_EMPRESA", rtl::Variant(codigo_empresa)}});
        Q_emailCTe->Open();
        rtl::ScopeExit fecha([this] { Q_emailCTe->Close(); });
        if (Q_emailCTe->IsEmpty() && exibir)
            exibirLog("Não existe email cadastrado para destinatário: " + nome + ", cte :" + numero, ui::clRed);
        email.OnAviso = [this, exibir](const std::string& aviso) {
            if (exibir) exibirLog(aviso, ui::clRed);
        };
        for (; !Q_emailCTe->Eof(); Q_emailCTe->Next()) {
            if (exibir) exibirLog("Enviando email...", ui::clBlack);
            leServidorEmail(email, *Q_emailCTe);
            fiscal::EnviarConhecimentoTomadorAnexos(*spdCTe, pdf, arquivoXml, "");
            if (exibir) {
                exibirLog("Recuperando retorno...", ui::clBlack);
                exibirLog("! CTe: " + numero + " ! Destinatário :" + nome, ui::clGreen);
            } else {
                exibirLog("", ui::clBlack);
            }
        }
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        habilitarBotoes(true, false);
        if (exibir) exibirLog(e.what(), ui::clRed);
    }
}

// ---- XML export

void TF_eDoc_Nativo::verificaSelecaoExportaXMLCTe(db::Dataset& selecao) {
    int total = 0;
    const std::string recusados = CTeForaDeAutorizadasOuCanceladas(selecao, total);
    if (!recusados.empty())
        Recusa("A(s) CTe(s) " + recusados +
                   " selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de CTes Autorizadas ou "
                   "Canceladas! ",
               ui::MsgDlgType::mtWarning);
    if (total == 0) Recusa("Atenção! Selecione uma CTe para prosseguir! ", ui::MsgDlgType::mtWarning);
}

void TF_eDoc_Nativo::exportarXmlCTe(const std::string& chave_acesso, const std::string& pasta,
                                    const std::string& xml) {
    exportarXmlGravado("A CTe ", chave_acesso, pasta, xml);
}

void TF_eDoc_Nativo::exportarXmlGravado(const std::string& documento, const std::string& chave_acesso,
                                        const std::string& pasta, const std::string& xml) {
    exibirLog("Recuperando XML", ui::clBlack);
    try {
        // A document the authority or the manager refused keeps the error
        // text instead of a document.
        validaException(xml);
        const std::string arquivo = pasta + "/" + NomeArquivoChave(chave_acesso, ".xml");
        if (rtl::Trim(xml).empty()) throw rtl::Exception(documento + chave_acesso + " não tem o XML gravado.");
        rtl::TStringList linhas;
        linhas.SetText(xml);
        linhas.SaveToFile(arquivo);
    } catch (const std::exception& e) {
        const std::string texto = std::string("Problemas ao exportar XML!\r") + e.what();
        ui::MessageDlg(texto, ui::MsgDlgType::mtError, ui::mbOK);
        habilitarBotoes(true, false);
        throw rtl::Exception(texto);
    }
}

}  // namespace korva
