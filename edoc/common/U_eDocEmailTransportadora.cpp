// The carriers' e-mail: one message per load and at most 10 invoices, per
// address of the carrier, queued in KORVA.NOTIFICACAO from the carrier's
// template.
#include "edoc/common/U_eDocEmailTransportadora.h"

#include <memory>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// Every invoice of each load that holds a selected authorised invoice
// (key 15), when the load's carrier asked for the e-mail; the newest load
// first.
const char* const kSqlTransportadora =
    "SELECT R.SEQUENCIAL_ROMANEIO, T.SEQUENCIAL_TRANSPORTADORA, T.ID_AUTO_TEXTO, NS.SEQUENCIAL_PEDIDO, NS.NOTA_SAIDA,"
    "       TO_CHAR(NVL(NS.DATA_EMISSAO, NF.DATA_EMISSAO), 'DD/MM/YYYY') DATA_EMISSAO, NF.CHAVE_ACESSO,"
    "       NVL(NS.PESO_BRUTO, NF.PESO_BRUTO) PESO_BRUTO, NVL(NF.VALOR_TOTAL, NS.VALOR_TOTAL) VALOR_TOTAL, R.PLACA_VEICULO, T.RAZAO_SOCIAL,"
    "       NF.ID_NOTA_FISCAL, NF.CODIGO_EMPRESA"
    "  FROM KORVA_VEN.ROMANEIO R"
    "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
    "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"
    "  JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA"
    " WHERE T.ENVIAR_EMAIL_TRANSPORTADORA = 1"
    "   AND R.SEQUENCIAL_ROMANEIO IN (SELECT S.SEQUENCIAL_ROMANEIO FROM KORVA_MAT.NOTA_SAIDA S"
    "                                  WHERE S.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C"
    "                                                              WHERE C.CHAVE = 15))"
    " ORDER BY R.SEQUENCIAL_ROMANEIO DESC, NS.NOTA_SAIDA, NF.ID_NOTA_FISCAL";

// The addresses of the carrier's entity, any kind, with the company's
// billing mailbox as the sender.
const char* const kSqlDadosEmailTransp =
    "SELECT EM.EMAIL DESTINO, E.MAIL_FATURAMENTO_SAIDA REMETENTE, E.RAZAO_SOCIAL"
    "  FROM KORVA_VEN.TRANSPORTADORA T"
    "  JOIN KORVA_VEN.ENTIDADE_EMAIL EM ON EM.ID_ENTIDADE = T.ID_ENTIDADE"
    "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = :codigo_empresa"
    " WHERE T.SEQUENCIAL_TRANSPORTADORA = :sequencial_transportadora"
    " ORDER BY EM.EMAIL";

std::string Troca(const std::string& texto, const std::string& marca, const std::string& valor) {
    return rtl::StringReplace(texto, marca, valor, rtl::rfReplaceAll | rtl::rfIgnoreCase);
}

// A message being built: its load, carrier, template, recipients and the
// invoice it is filed under.
struct Mensagem {
    std::string romaneio, transportadora, assunto, corpo, lista;
    bool temTexto = false;
    double processo = 0;
    std::unique_ptr<db::Query> destinos;
    rtl::Variant chave, empresa;
    std::vector<std::string> chaves;
};

void Abre(Mensagem& m, db::Dataset& t) {
    m.romaneio = Texto(t.FieldByName("SEQUENCIAL_ROMANEIO"));
    m.transportadora = Texto(t.FieldByName("RAZAO_SOCIAL"));
    m.chave = rtl::Variant(Texto(t.FieldByName("ID_NOTA_FISCAL")));
    m.empresa = t.FieldByName("CODIGO_EMPRESA").AsVariant();
    auto texto = ConsultaAberta("SELECT ASSUNTO, MENSAGEM, ID_PROCESSO_NOTIFICACAO FROM KORVA.AUTO_TEXTO"
                                " WHERE ID_AUTO_TEXTO = :ID_AUTO_TEXTO",
                                {{"ID_AUTO_TEXTO", t.FieldByName("ID_AUTO_TEXTO").AsVariant()}});
    m.temTexto = !texto->Eof();
    m.destinos = ConsultaAberta(kSqlDadosEmailTransp, {{"codigo_empresa", m.empresa},
                                                        {"sequencial_transportadora",
                                                         t.FieldByName("SEQUENCIAL_TRANSPORTADORA").AsVariant()}});
    const std::string empresa = Texto(ValorConsulta(
        "SELECT RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :codigo_empresa", {{"codigo_empresa", m.empresa}}));
    auto preenche = [&](std::string s) {
        s = Troca(s, "<placa_veiculo>", Texto(t.FieldByName("PLACA_VEICULO")));
        s = Troca(s, "<sequencial_romaneio>", m.romaneio);
        s = Troca(s, "<razao_social_empresa>", empresa);
        return Troca(s, "<razao_social_transportadora>", m.transportadora);
    };
    if (m.temTexto) {
        m.assunto = preenche(Texto(texto->FieldByName("ASSUNTO")));
        m.corpo = preenche(Texto(texto->FieldByName("MENSAGEM")));
        m.processo = Numero(texto->FieldByName("ID_PROCESSO_NOTIFICACAO"));
    }
}

// A number as the field shows it: nothing for a null.
std::string NumeroTexto(db::Field& f) { return f.IsNull() ? std::string() : rtl::FloatToStr(Numero(f)); }

void Acrescenta(Mensagem& m, db::Dataset& t) {
    const std::string chave = TextoAparado(t.FieldByName("CHAVE_ACESSO"));
    m.lista += "     Pedido: " + Texto(t.FieldByName("SEQUENCIAL_PEDIDO")) + "\r\n" +
               "     Nota: " + Texto(t.FieldByName("NOTA_SAIDA")) + "\r\n" +
               "     Data: " + Texto(t.FieldByName("DATA_EMISSAO")) + "\r\n" +
               "     Chave de Acesso: " + chave + "\r\n" +
               "     Peso Bruto: " + NumeroTexto(t.FieldByName("PESO_BRUTO")) + " Kg \r\n" +
               "     Valor Total: R$ " + NumeroTexto(t.FieldByName("VALOR_TOTAL")) + "\r\n\r\n";
    m.chaves.push_back(chave);
}

void Envia(Mensagem& m, const std::function<void(const std::string&)>& log, const AnexosTransportadora& anexos) {
    const std::string corpo = Troca(m.corpo, "<lista_dados_notas>", m.lista);
    if (!m.temTexto) {
        log("Texto de E-mail da Transportadora (" + m.transportadora + ") não configurado!");
        return;
    }
    if (m.destinos->Eof()) {
        log("Nenhum e-mail da Transportadora (" + m.transportadora + ") configurado!");
        return;
    }
    bool algum = false;
    for (m.destinos->First(); !m.destinos->Eof(); m.destinos->Next()) {
        try {
            // The message and its files are queued together or not at all.
            TransacaoComando transacao(db::Database::Get("Data_Base"));
            NotificacaoEmail n;
            n.processo = m.processo;
            n.remetente = Texto(m.destinos->FieldByName("REMETENTE"));
            n.destinatario = TextoAparado(m.destinos->FieldByName("DESTINO"));
            n.assunto = m.assunto;
            n.mensagem = corpo;
            n.chave = m.chave;
            n.empresa = m.empresa;
            n.soDia = true;
            const double id = InsereNotificacaoEmail(n);
            if (anexos) anexos(id, m.chaves);
            transacao.Confirma();
            algum = true;
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception&) {
            log("Erro ao enviar email. Verifique os dados do Remetente e/ou Destinatário");
        }
    }
    if (algum)
        log("E-mail do Romaneio (" + m.romaneio + ") enviado para Transportadora (" + m.transportadora + ").");
}

}  // namespace

void EnviaEmailTransportadora(db::Dataset& selecao, const std::function<void(const std::string&)>& log,
                              const AnexosTransportadora& anexos) {
    LimpaClausulaIn(15);
    if (!selecao.IsEmpty()) {
        const db::Bookmark onde = selecao.GetBookmark();
        rtl::ScopeExit volta([&] {
            if (selecao.BookmarkValid(onde)) selecao.GotoBookmark(onde);
        });
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            if (Texto(selecao.FieldByName("SITUACAO")) == "A")
                InsereClausulaIn(15, selecao.FieldByName("ID_NOTA_FISCAL").AsVariant());
    }
    auto t = ConsultaAberta(kSqlTransportadora);
    if (t->Eof()) return;
    log("Enviando e-mail para Transportadora ...");
    Mensagem m;
    int contador = 0;
    while (!t->Eof()) {
        if (m.romaneio.empty()) Abre(m, *t);
        Acrescenta(m, *t);
        const std::string romaneio = m.romaneio;
        ++contador;
        t->Next();
        const bool mesmoRomaneio = !t->Eof() && Texto(t->FieldByName("SEQUENCIAL_ROMANEIO")) == romaneio;
        if (mesmoRomaneio && contador < 10) continue;
        if (mesmoRomaneio) m.lista += "CONTINUE...";
        contador = 0;
        Envia(m, log, anexos);
        m = Mensagem();
    }
    log("Envio de email para Transportadora finalizado.");
}

}  // namespace korva
