// The bank slips after a send (see U_eDocPosEnvio.h): the receivables of
// the authorised notes get their slips issued and e-mailed by the slip
// screen, or go to the registration service's path, by the remittance type
// of the account they are collected on.
#include <memory>
#include <string>

#include "banking/U_EdocImpressaoBoleto.h"
#include "edoc/common/U_eDocDocumentosFinanceiros.h"
#include "edoc/common/U_eDocPosEnvio.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"

namespace korva {

namespace {

// The account a receivable is collected on: its correspondent's, else its
// own, else its bank's default.
const char* const kContaTitulo =
    "NVL(T.SEQ_CONTA_CORRESPONDENTE, NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE))";

// One row per charge species, account and Supplier Pay authorisation of the
// receivables of the notes under key 7 that are collected on an account.
const std::string kSqlHomologacaoBoletos = std::string(
    "SELECT DISTINCT X.ID_ESPECIE_COBRANCA, X.SEQ_CONTA, X.SUPPLIER_CODIGO_AUTORIZACAO,"
    "       CC.NUMERO_CONTA || '-' || CC.DIGITO_CONTA CONTA"
    "  FROM (SELECT T.ID_ESPECIE_COBRANCA, T.SUPPLIER_CODIGO_AUTORIZACAO, ") + kContaTitulo + " SEQ_CONTA"
    "          FROM KORVA_MAT.NOTA_SAIDA NS"
    "          JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
    "          JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"
    "          LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"
    "         WHERE NS.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 7)) X"
    "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = X.SEQ_CONTA"
    " WHERE X.SEQ_CONTA IS NOT NULL"
    " ORDER BY X.ID_ESPECIE_COBRANCA, X.SEQ_CONTA";

}  // namespace

TelaBoletoEdoc::TelaBoletoEdoc() : f(ui::Create<TF_eDocImpressaoBoleto>(ui::Application)) { F_eDocImpressaoBoleto = f; }

TelaBoletoEdoc::~TelaBoletoEdoc() {
    FechaConsultas(f);
    if (F_eDocImpressaoBoleto == f) F_eDocImpressaoBoleto = nullptr;
    f->Free();
}

std::string tipoRemessaConta(const rtl::Variant& contaCorrente) {
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.SetText("SELECT ID_CONTA_PLUGBOLETO, TIPO_REMESSA FROM KORVA_FIN.CONTA_CORRENTE"
                   " WHERE SEQUENCIAL_CONTA_CORRENTE = :conta");
    q->ParamByName("conta").SetValue(contaCorrente);
    q->Open();
    if (q->IsEmpty()) return "SM";
    if (!rtl::Trim(Texto(q->FieldByName("ID_CONTA_PLUGBOLETO"))).empty()) return "PG";
    const std::string tipo = rtl::Trim(Texto(q->FieldByName("TIPO_REMESSA")));
    return tipo.empty() ? "SM" : tipo;
}

std::string tipoRemessaSelecao() {
    return tipoRemessaConta(ValorConsulta(
        std::string("SELECT ") + kContaTitulo +
        "  FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
        "  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"
        "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"
        " WHERE NS.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1)"
        " ORDER BY T.SEQUENCIAL_TITULO_RECEBER"));
}

bool devolucaoEntradaBoleto(double codigoEmpresa) {
    return Numero(ValorConsulta("SELECT NVL(DEVOLUCAO_ENTRADA_BOLETO, 0) FROM KORVA_MAT.PARAMETRO_MATERIAIS"
                                " WHERE CODIGO_EMPRESA = :empresa",
                                {{"empresa", rtl::Variant(codigoEmpresa)}})) == 1;
}

bool verificarHomologacaoBoletos(const LogPosEnvio& log) {
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.SetText(kSqlHomologacaoBoletos);
    q->Open();
    if (q->IsEmpty()) {
        log("Nenhum título a receber das notas autorizadas tem conta bancária: nenhum boleto foi gerado.",
            ui::clBlack);
        return false;
    }
    for (; !q->Eof(); q->Next()) {
        if (!rtl::Trim(Texto(q->FieldByName("SUPPLIER_CODIGO_AUTORIZACAO"))).empty()) continue;
        if (!VerificaHomologacaoBoleto(Texto(q->FieldByName("CONTA")), true, Numero(q->FieldByName("ID_ESPECIE_COBRANCA")),
                                       Numero(q->FieldByName("SEQ_CONTA"))))
            return false;
    }
    return true;
}

void gerarBoletosPosEnvio(const LogPosEnvio& log, db::Dataset& selecao, int operacao, const BoletosPosEnvio& opcoes) {
    rtl::ScopeExit limpa([] {
        LimpaClausulaIn(7);
        LimpaClausulaIn(9);
    });
    try {
        const bool devolucaoComBoleto = opcoes.devolucoes && !selecao.IsEmpty() &&
                                        devolucaoEntradaBoleto(Numero(selecao.FieldByName("CODIGO_EMPRESA")));
        LimpaClausulaIn(7);
        bool ultimaDevolucao = false;
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            const bool devolucao = opcoes.devolucoes && Texto(selecao.FieldByName("ORIGEM")) == "DE";
            ultimaDevolucao = devolucao;
            if (Texto(selecao.FieldByName("SITUACAO")).rfind("A", 0) != 0) continue;
            if (!devolucao || devolucaoComBoleto) InsereClausulaIn(7, selecao.FieldByName("ID_NOTA_FISCAL").AsVariant());
        }
        auto documentos = std::make_unique<db::Query>("Data_Base");
        documentos->SQL.SetText(kSqlDocumentosFinanceiros);
        documentos->Open();
        LimpaClausulaIn(9);
        bool boletos = false;
        for (; !documentos->Eof(); documentos->Next())
            if (Texto(documentos->FieldByName("DUPLICATA")) != "S") {
                InsereClausulaIn(9, documentos->FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant());
                boletos = true;
            }
        if (!boletos || tipoRemessaSelecao() != "SM") return;

        TelaBoletoEdoc tela;
        TF_eDocImpressaoBoleto& boleto = *tela.f;
        documentos->Last();
        boleto.Empresa = Numero(documentos->FieldByName("CODIGO_EMPRESA"));
        boleto.SetEnviaBoletoApenasSeNaoExistir(1);
        TOperacaoBoleto modo = operacao == 1 ? TOperacaoBoleto::opReenviar : TOperacaoBoleto::opEnviar;
        // A return note's slips are shown, never sent to the client.
        if (ultimaDevolucao && devolucaoComBoleto) {
            boleto.NotaDevolucao = 1;
            modo = TOperacaoBoleto::opVisualizar;
        }
        log("", ui::clBlack);
        if (verificarHomologacaoBoletos(log)) {
            log("Iniciando geração e envio dos Boletos...", ui::clBlack);
            if (boleto.GerenciarGeracaoBoleto(modo, true, false, false))
                log("Geração dos Boletos Concluída...", ui::clGreen);
            else
                log("Falha no Envio dos Boletos!", ui::clRed);
        }
    } catch (const rtl::EAbort&) {
        // The box already told the user; the send goes on.
    } catch (const std::exception& e) {
        log(e.what(), ui::clRed);
    }
}

void processarPosEnvio(const LogPosEnvio& log, db::Dataset& selecao, const BoletosPosEnvio& opcoes) {
    try {
        selecao.Close();
        selecao.Open();
        const std::string remessa = tipoRemessaSelecao();
        if (remessa == "PM" || remessa == "PA" || remessa == "PG") {
            if (opcoes.registro) opcoes.registro();
            return;
        }
        if (remessa != "SM") return;
        selecao.First();
        const bool comLinha = !selecao.IsEmpty() && !rtl::Trim(Texto(selecao.FieldByName("LINHA_DIGITAVEL"))).empty();
        gerarBoletosPosEnvio(log, selecao, comLinha ? 1 : 0, opcoes);
    } catch (const rtl::EAbort&) {
        // The box already told the user; the send goes on.
    } catch (const std::exception& e) {
        log(e.what(), ui::clRed);
    }
}

}  // namespace korva
