// The e-mail of a slip: the library queues a notification with the slip's
// PDF through the notification composer (TF_Notify) and another system
// sends it. A company without slip e-mail, or a call without Enviar, queues
// nothing. Missing sender or recipient addresses are written once per
// screen to the e-document screen's progress log.
#include <memory>

#include "banking/U_EdocImpressaoBoleto.h"
#include "banking/U_Notify.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// Set once the missing-address warning was written by this screen instance.
bool avisoEmailBoletoEscrito = false;

std::string TextoEmail(db::Dataset& ds, const char* coluna) { return Texto(ds.FieldByName(coluna)); }

}  // namespace

// The flag is one variable for the whole file, not a member of the form. Once a warning has set
// it, GerarNotificacaoEnvioBoleto stays silent about missing addresses and returns true for them
// until this function clears it.
void LimpaAvisoEmailBoleto() { avisoEmailBoletoEscrito = false; }

// Must run before GerarNotificacaoEnvioBoleto, which uses both query pointers without checking
// them. Only the SQL is set here; binding and opening happen once per slip.
void TF_eDocImpressaoBoleto::CriaConsultasEmail() {
    qryDadosEmail = CriaConsulta(this, "qryDadosEmail");
    // The inner join on PARAMETROS drops titles of companies that do not send slip e-mail. The
    // left joins keep the title's row when the text, process, client or note is absent, and those
    // columns are then null. A title related to two notes gives two rows, and as the caller reads
    // only the current first row, the ORDER BY decides which NOTA_SAIDA reaches the e-mail.
    qryDadosEmail->SQL.SetText(
        "SELECT /*PRG# 9070*/ P.ENVIAR_EMAIL_BOLETO, P.ID_AUTO_TEXTO, AT.ASSUNTO, AT.MENSAGEM,\n"
        "       PN.REMETENTE_DEFAULT, PN.ID_PROCESSO_NOTIFICACAO,\n"
        "       C.ID_ENTIDADE, C.RAZAO_SOCIAL, C.CGC CLIENTE_CNPJ,\n"
        "       T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER, T.DATA_VENCIMENTO,\n"
        "       E.CGC EMPRESA_CNPJ, E.RAZAO_SOCIAL EMPRESA_RAZAO_SOCIAL, E.ENDERECO EMPRESA_ENDERECO,\n"
        "       E.CEP EMPRESA_CEP, E.UF EMPRESA_UF, E.CIDADE EMPRESA_CIDADE,\n"
        "       NS.NOTA_SAIDA\n"
        "  FROM KORVA_FIN.TITULO_RECEBER T\n"
        "  JOIN KORVA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA AND P.ENVIAR_EMAIL_BOLETO = 1\n"
        "  LEFT JOIN KORVA.AUTO_TEXTO AT ON AT.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO\n"
        "  LEFT JOIN KORVA.PROCESSO_NOTIFICACAO PN ON PN.ID_PROCESSO_NOTIFICACAO = AT.ID_PROCESSO_NOTIFICACAO\n"
        "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
        "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
        "  LEFT JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
        "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA\n"
        " WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER\n"
        " ORDER BY R.ID_RELACIONAMENTO");
    qryEntidade = CriaConsulta(this, "qryEntidade");
    // Only addresses of type 'FI' are read, and their id order becomes the order of the recipient
    // list.
    qryEntidade->SQL.SetText(
        "SELECT /*PRG# 9070*/ EN.CODIGO_ENTIDADE, EN.NOME, EE.EMAIL, NVL(EE.TIPO_MAIL, 'FI') TIPO_MAIL\n"
        "  FROM KORVA_VEN.ENTIDADE_EMAIL EE\n"
        "  JOIN KORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = EE.ID_ENTIDADE\n"
        " WHERE EE.ID_ENTIDADE = :id_entidade\n"
        "   AND EE.TIPO_MAIL = 'FI'\n"
        " ORDER BY EE.ID_ENTIDADE_EMAIL");
}

// The empty path makes the other overload fetch the PDF itself through carregarBoleto.
bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar) {
    return GerarNotificacaoEnvioBoleto(SequencialTitulo, std::string(), Enviar);
}

// True does not mean that something was queued: it is also returned without Enviar, for a company
// without slip e-mail, and for missing addresses that cannot or need no longer be logged. False
// comes from notificar, or from the one call that writes the missing-address warning.
bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, const std::string& Caminho,
                                                         bool Enviar) {
    if (!Enviar) return true;
    const rtl::Variant titulo(SequencialTitulo);
    // Asked before the full query so that a company with the option off ends here silently, with
    // no warning and no notification object.
    if (ValorConsulta("SELECT /*PRG# 9070*/ 1 FROM KORVA_FIN.TITULO_RECEBER T"
                      "  JOIN KORVA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
                      " WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER AND P.ENVIAR_EMAIL_BOLETO = 1",
                      {{"SEQUENCIAL_TITULO_RECEBER", titulo}})
            .IsNullOrEmpty())
        return true;

    // The same query object serves title after title, so the previous result is closed before the
    // new key is bound.
    qryDadosEmail->Close();
    LigaBinds(qryDadosEmail->Params, {{"SEQUENCIAL_TITULO_RECEBER", titulo}});
    qryDadosEmail->Open();
    db::Query& d = *qryDadosEmail;
    // The message goes to the log when such a screen is available and to a dialog otherwise.
    // Either way the result is true, so the missing setup does not count as a failure.
    if (d.IsEmpty()) {
        if (ITelaEdocBoleto* tela = TelaEdocComLog())
            tela->exibirLog("Esta empresa não está com parâmetros de Notificação configurados.", ui::clRed);
        else
            ui::MessageDlg("ATENÇÃO! Esta empresa não está com parâmetros de Notificação configurados.",
                           ui::MsgDlgType::mtWarning, ui::mbOK);
        return true;
    }

    std::string destinatarios;
    qryEntidade->Close();
    LigaBinds(qryEntidade->Params, {{"id_entidade", d.FieldByName("ID_ENTIDADE").AsVariant()}});
    qryEntidade->Open();
    // The separator goes in front of an address only when the list already has text: A and B
    // become "A;B", and a single A stays "A". No rows leave the string empty, which the address
    // test further down relies on.
    for (; !qryEntidade->Eof(); qryEntidade->Next())
        destinatarios += (destinatarios.empty() ? "" : ";") + TextoEmail(*qryEntidade, "email");
    qryEntidade->Close();

    auto* notify = ui::Create<TF_Notify>(this);
    // Frees the composer on every way out from here, exceptions included. On the successful path
    // the result of notificar is computed first and the local list is destroyed before the
    // composer goes.
    rtl::ScopeExit libera([notify] { notify->Free(); });
    auto notificacao = std::make_unique<TNotificacoes>();
    // The reference points at the object, not at the unique_ptr. If the addresses turn out to be
    // missing, the pointer is never handed over and the notification is destroyed on return.
    TNotificacoes& n = *notificacao;
    n.chave = titulo;
    n.tabela = rtl::Variant("KORVA_FIN.TITULO_RECEBER");
    n.remetente = d.FieldByName("REMETENTE_DEFAULT").AsVariant();
    n.destinatario = rtl::Variant(destinatarios);
    n.assunto = d.FieldByName("ASSUNTO").AsVariant();
    n.mensagem = d.FieldByName("MENSAGEM").AsVariant();
    n.nome = d.FieldByName("RAZAO_SOCIAL").AsVariant();
    n.codigoEmpresa = d.FieldByName("CODIGO_EMPRESA").AsVariant();
    n.idProcesso = d.FieldByName("ID_PROCESSO_NOTIFICACAO").AsVariant();
    n.Entidade->idEntidade = d.FieldByName("ID_ENTIDADE").AsVariant();
    TEntidade& entidade = *n.Entidade;
    // Each tag is the column name in angle brackets, so EMPRESA_UF fills <EMPRESA_UF>. The names
    // must therefore match the aliases in the query of CriaConsultasEmail.
    for (const char* coluna :
         {"EMPRESA_CNPJ", "EMPRESA_RAZAO_SOCIAL", "EMPRESA_ENDERECO", "EMPRESA_CEP", "EMPRESA_UF", "EMPRESA_CIDADE"})
        entidade.adicionarTag(std::string("<") + coluna + ">", TextoEmail(d, coluna));
    // The client tags are written out because the names differ: the client's RAZAO_SOCIAL column
    // has no prefix, while its tag has one.
    entidade.adicionarTag("<CLIENTE_CNPJ>", TextoEmail(d, "CLIENTE_CNPJ"));
    entidade.adicionarTag("<CLIENTE_RAZAO_SOCIAL>", TextoEmail(d, "RAZAO_SOCIAL"));
    // Nothing here computes these balances and lists, so their tags are registered with empty
    // text.
    for (const char* vazia : {"<CLIENTE_LISTA_ATRASADOS>", "<CLIENTE_TOTAL_ATRASADOS>", "<CLIENTE_LISTA_VENCER>",
                              "<CLIENTE_TOTAL_VENCER>", "<CLIENTE_LISTA_ABERTOS>", "<CLIENTE_TOTAL_ABERTOS>",
                              "<CLIENTE_LIMITE_CREDITO>", "<CLIENTE_SALDO_LIMITE_CREDITO>"})
        entidade.adicionarTag(vazia, std::string());
    entidade.adicionarTag("<TITULO_DATA_VENCIMENTO>", TextoEmail(d, "DATA_VENCIMENTO"));
    entidade.adicionarTag("<TITULO_NUMERO_NOTA>", TextoEmail(d, "NOTA_SAIDA"));

    // A path given by the caller wins. If carregarBoleto also returns an empty one, the
    // notification goes on without an attachment and without the <LISTA_ANEXO> tag.
    const std::string arquivo = Caminho.empty() ? carregarBoleto(SequencialTitulo) : Caminho;
    if (!arquivo.empty()) {
        auto anexo = std::make_unique<TAnexo>();
        anexo->nomeArquivo = rtl::ExtractFileName(arquivo);
        anexo->caminhoArquivo = arquivo;
        anexo->tamanhoArquivo = notify->getTamanhoArquivoFormatado(arquivo);
        // Copied before the move because the name is both the list key and the tag value, and
        // anexo no longer holds the object once it is handed over.
        const std::string nome = anexo->nomeArquivo;
        n.ListaAnexos.Add(nome, std::move(anexo));
        entidade.adicionarTag("<LISTA_ANEXO>", nome);
    }

    const std::string remetente = rtl::Trim(TextoEmail(d, "REMETENTE_DEFAULT"));
    // Both addresses are required, and one made only of blanks counts as missing. The trimming
    // serves the test alone; the notification keeps the values as read.
    if (!rtl::Trim(destinatarios).empty() && !remetente.empty()) {
        ListaNotificacoes lista;
        lista.Add(rtl::FloatToStr(SequencialTitulo), std::move(notificacao));
        return notify->notificar(lista);
    }

    ITelaEdocBoleto* tela = TelaEdocComLog();
    // Without a log screen, or after the first warning, a missing address is passed over and
    // reported as true.
    if (avisoEmailBoletoEscrito || !tela) return true;
    db::Query nfe("Data_Base");
    // This query only supplies the invoice number and series for the warning. When no invoice
    // passes the filters both stay empty and the warning is still written.
    nfe.SQL.SetText(
        "SELECT /*PRG# 9070*/ NF.NUMERO_DOCUMENTO, NF.SERIE\n"
        "  FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
        "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA\n"
        "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
        " WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER\n"
        "   AND NS.SITUACAO = 'I'\n"
        "   AND NF.SITUACAO = 'A'");
    LigaBinds(nfe.Params, {{"SEQUENCIAL_TITULO_RECEBER", titulo}});
    nfe.Open();
    const std::string numero = nfe.IsEmpty() ? std::string() : TextoEmail(nfe, "NUMERO_DOCUMENTO");
    const std::string serie = nfe.IsEmpty() ? std::string() : TextoEmail(nfe, "SERIE");
    // The two tests are independent, so one title can log both lines. The flag is set only after
    // both.
    if (remetente.empty())
        tela->exibirLog("É necessário informar o email do remetente(Processo Notificação 1) para a NFe " + numero +
                            " série " + serie,
                        ui::clRed);
    if (rtl::Trim(destinatarios).empty())
        tela->exibirLog("É necessário informar o email do destinatário(Grupo Financeiro dos emails da Entidade) para a NFe " +
                            numero + " série " + serie,
                        ui::clRed);
    avisoEmailBoletoEscrito = true;
    return false;
}

}  // namespace korva
