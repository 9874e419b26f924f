// What was paid on a payable and in which currency: the payment history
// (settlements, reversed payments and their reversals), the settled sum
// outside the payment instructions, the currency symbol and index value,
// the currency panels and the exchange closing of a foreign payable, and
// the compensation totals of a supplier advance.
#include <string>

#include "banking/U_Banco_Controles.h"
#include "frame/U_KORVA.h"
#include "payables/U_Titulo_Pagar_Campos.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/dataset.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

using namespace titulos;


const char* const kFiltro = "/*FILTRO*/";

// The payment history: the settlements of the payable (with the marker
// where a condition on them goes), each reversed payment with its own
// movement, and each reversal with the reversal's movement and date.
const char* const kBaixa =
    "SELECT /*PRG #4044*/ X.*,\n"
    "       (SELECT SUM(Y.VALOR_LIQUIDO) FROM KORVA_FIN.PAGAMENTO_TITULO Y\n"
    "         WHERE Y.SEQUENCIAL_TITULO_PAGAR = :sequencial) VALOR_LIQUIDADO,\n"
    "       CASE WHEN T.CODIGO_INDICE <> NVL(CK.MOEDA_NACIONAL, T.CODIGO_INDICE)\n"
    "            THEN ROUND(T.VALOR - KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE,"
    " T.CODIGO_INDICE), 2)\n"
    "                 * KORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)\n"
    "            ELSE KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) END VALOR_ABERTO\n"
    "  FROM (\n"
    "SELECT 0 ESTORNO, 'Aprovado' SITUACAO, P.DATA_PAGAMENTO DATA, P.CODIGO_TIPO_BAIXA, P.USUARIO, P.DATA_CRIACAO,\n"
    "       AG.CODIGO_BANCO, AG.CODIGO_AGENCIA, CC.NUMERO_CONTA,\n"
    "       '(' || MB.CODIGO_ESPECIE_MOVIMENTO || ') ' || MB.DOCUMENTO DOCUMENTO,\n"
    "       NVL(P.JUROS, 0) + NVL(P.ACRESCIMO, 0) ACRESCIMOS, NVL(P.DESCONTO, 0) DESCONTOS,\n"
    "       NVL(P.VALOR_LIQUIDO, P.VALOR) VALOR_LIQUIDO, P.VALOR VALOR_BRUTO,\n"
    "       DECODE(MB.SITUACAO, 'C', '*', NULL) CONCILIADO, I.CIFRA, P.VALOR_COTACAO, P.OBSERVACAO,\n"
    "       'Pagar' DESCRICAO_ORIGEM_LANCAMENTO\n"
    "  FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
    "  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO = P.SEQUENCIAL_MOVIMENTO\n"
    "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE\n"
    "  LEFT JOIN KORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
    "  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = P.CODIGO_INDICE\n"
    " WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial /*FILTRO*/\n"
    "UNION ALL\n"
    "SELECT 0, 'Aprovado', E.DATA_PAGAMENTO, NULL, E.USUARIO, E.DATA_PAGAMENTO, AG.CODIGO_BANCO, AG.CODIGO_AGENCIA,\n"
    "       CC.NUMERO_CONTA, '(' || MB.CODIGO_ESPECIE_MOVIMENTO || ') ' || MB.DOCUMENTO, 0, 0,\n"
    "       NVL(E.VALOR_LIQUIDO, E.VALOR), E.VALOR, DECODE(MB.SITUACAO, 'C', '*', NULL), I.CIFRA, NULL, NULL, 'Pagar'\n"
    "  FROM KORVA_FIN.ESTORNO_PAGAMENTO_TITULO E\n"
    "  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO = E.SEQUENCIAL_MOVIMENTO\n"
    "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE\n"
    "  LEFT JOIN KORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
    "  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = E.CODIGO_INDICE\n"
    " WHERE E.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
    "UNION ALL\n"
    "SELECT 1, 'Aprovado', R.DATA_ESTORNO, NULL, R.USUARIO, R.DATA_ESTORNO, AG.CODIGO_BANCO, AG.CODIGO_AGENCIA,\n"
    "       CC.NUMERO_CONTA, '(' || MB.CODIGO_ESPECIE_MOVIMENTO || ') ' || MB.DOCUMENTO, 0, 0,\n"
    "       NVL(E.VALOR_LIQUIDO, E.VALOR), E.VALOR, DECODE(MB.SITUACAO, 'C', '*', NULL), I.CIFRA, NULL, NULL, 'Pagar'\n"
    "  FROM KORVA_FIN.ESTORNO_PAGAMENTO_TITULO E\n"
    "  JOIN KORVA_FIN.ESTORNO_PAGAMENTO R ON R.ID_ESTORNO_PAGAMENTO = E.ID_ESTORNO_PAGAMENTO\n"
    "  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO = R.SEQUENCIAL_MOVIMENTO\n"
    "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE\n"
    "  LEFT JOIN KORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA\n"
    "  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = E.CODIGO_INDICE\n"
    " WHERE E.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
    ") X\n"
    "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = :sequencial\n"
    "  LEFT JOIN KORVA.CONFIG_KORVA CK ON 1 = 1\n"
    " ORDER BY X.DATA, X.DATA_CRIACAO";

// The compensation totals of an advance: refunds (the part received of each
// refund receivable), invoices paid with it, its own invoice, settlements of
// other payables with it, and the base row.
const char* const kTotal =
    "SELECT /*PRG #4043*/ X.VALOR_ADIANTAMENTO, SUM(X.COMPENSADO) T_COMPENSADO, SUM(X.RESARCIDO) T_RESARCIDO,\n"
    "       X.VALOR_ADIANTAMENTO - SUM(X.COMPENSADO) - SUM(X.RESARCIDO) SALDO\n"
    "  FROM (\n"
    "SELECT NVL(A.VALOR_ADIANTAMENTO, T.VALOR) VALOR_ADIANTAMENTO, 0 COMPENSADO,\n"
    "       R.VALOR - KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER) RESARCIDO\n"
    "  FROM KORVA_FIN.TITULO_PAGAR T\n"
    "  JOIN KORVA_FIN.ADIANTAMENTO_FORNECEDOR A ON A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    "  JOIN KORVA_FIN.ADIANTAMENTO_RESARCIMENTO AR ON AR.SEQUENCIAL_ADIANTAMENTO = A.SEQUENCIAL_ADIANTAMENTO\n"
    "  JOIN KORVA_FIN.TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND T.ORIGEM = 'A' AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R'\n"
    "UNION ALL\n"
    "SELECT T.VALOR, V.VALOR_PAGO, 0 FROM KORVA_FIN.TITULO_PAGAR T\n"
    "  JOIN KORVA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND T.ORIGEM = 'A' AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R'\n"
    "UNION ALL\n"
    "SELECT T.VALOR, LEAST(N.VALOR_TOTAL, T.VALOR), 0 FROM KORVA_FIN.TITULO_PAGAR T\n"
    "  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND T.ORIGEM = 'A' AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R'\n"
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
    "UNION ALL\n"
    "SELECT T.VALOR, PA.VALOR_PAGO, 0 FROM KORVA_FIN.TITULO_PAGAR T\n"
    "  JOIN KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PA ON PA.SEQUENCIAL_TITULO_ADIANTAMENTO = T.SEQUENCIAL_TITULO_PAGAR\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
    "UNION ALL\n"
    "SELECT T.VALOR, 0, 0 FROM KORVA_FIN.TITULO_PAGAR T\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND T.ORIGEM = 'A' AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL\n"
    ") X GROUP BY X.VALOR_ADIANTAMENTO";

}  // namespace

void TF_Titulo_Pagar_Detalhe::ProjetaHistorico() {
    Q_Baixa->SQL.SetText(kBaixa);
    Q_Baixa->AfterOpen = [this](db::Dataset& d) {
        for (const char* campo : {"ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO", "VALOR_BRUTO", "VALOR_ABERTO"})
            if (db::Field* f = d.FindField(campo)) f->DisplayFormat = "##,###,##0.00";
        if (db::Field* f = d.FindField("VALOR_LIQUIDADO")) f->DisplayFormat = "##,###,##0.00";
        // "Em Aberto": the history's open value, the payable's updated one without history.
        if (!d.IsEmpty())
            txtEmAberto->Caption = d.FieldByName("VALOR_ABERTO").DisplayText();
        else if (MainTable && MainTable->Active())
            txtEmAberto->Caption = MainTable->FieldByName("VALOR_ATUALIZADO").DisplayText();
    };
    Q_TipoBaixa->SQL.SetText(
        "SELECT /*PRG #4043*/ PA.*, T.NUMERO_TITULO, T.DATA_BAIXA, F.RAZAO_SOCIAL\n"
        "  FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PA\n"
        "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = PA.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
        " WHERE PA.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE");
    Q_TitulosAdiantamento->SQL.SetText(
        "SELECT /*PRG #4043*/ A.SEQUENCIAL_TITULO_PAGAR, A.NUMERO_TITULO, A.VALOR, A.DATA_BAIXA, A.CODIGO_FORNECEDOR,\n"
        "       F.RAZAO_SOCIAL, PA.VALOR_PAGO,\n"
        "       (SELECT SUM(P2.VALOR_PAGO) FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P2\n"
        "         WHERE P2.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar) TOTAL_PAGO\n"
        "  FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PA\n"
        "  JOIN KORVA_FIN.TITULO_PAGAR A ON A.SEQUENCIAL_TITULO_PAGAR = PA.SEQUENCIAL_TITULO_ADIANTAMENTO\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = A.CODIGO_FORNECEDOR\n"
        " WHERE PA.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar");
    for (db::Query* q : {Q_TipoBaixa, Q_TitulosAdiantamento})
        q->AfterOpen = [](db::Dataset& d) {
            for (const char* campo : {"VALOR", "VALOR_PAGO", "TOTAL_PAGO"})
                if (db::Field* f = d.FindField(campo)) f->DisplayFormat = ",0.00;-,0.00";
        };
    Q_Total->SQL.SetText(kTotal);
    Q_Total->AfterOpen = [](db::Dataset& d) {
        for (const char* campo : {"VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO", "SALDO"})
            if (db::Field* f = d.FindField(campo)) f->DisplayFormat = "##,###,##0.00";
    };
}

double TF_Titulo_Pagar_Detalhe::TotalBaixasSemModalidade() {
    const rtl::Variant chave = MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    Q_Baixa->Close();
    Q_Baixa->SQL.SetText(
        SubstituiTexto(sql_baixa.empty() ? std::string(kBaixa) : sql_baixa, kFiltro, "AND P.ID_TITULO_PAGAR_MODALIDADE IS NULL"));
    Q_Baixa->ParamByName("sequencial").Value = chave;
    Q_Baixa->ParamByName("HOJE").Value = rtl::Variant::FromDateTime(rtl::TDateTime(
        static_cast<double>(static_cast<long long>(static_cast<double>(DataHoraServidor())))));
    Q_Baixa->Open();
    if (Q_Baixa->IsEmpty()) return 0;
    double total = 0;
    for (Q_Baixa->First(); !Q_Baixa->Eof(); Q_Baixa->Next()) {
        const double bruto = Numero(Q_Baixa->FieldByName("VALOR_BRUTO").Value());
        total += Numero(Q_Baixa->FieldByName("ESTORNO").Value()) != 0 ? -bruto : bruto;
    }
    Q_Baixa->First();
    return total;
}

std::string TF_Titulo_Pagar_Detalhe::CifraMoeda(const rtl::Variant& indice) {
    const rtl::Variant cifra = BuscaValorCampo("KORVA_FIN.INDICE", "CIFRA", "CODIGO_INDICE", "", indice);
    return cifra.IsNullOrEmpty() ? std::string() : cifra.AsString();
}

double TF_Titulo_Pagar_Detalhe::ValorIndiceHoje(const rtl::Variant& indice) {
    return Numero(banco::ValorConsulta("SELECT KORVA_FIN.VALOR_INDICE(:i, TRUNC(SYSDATE)) FROM DUAL", {{"i", indice}}));
}

void TF_Titulo_Pagar_Detalhe::ExibePaineisMoeda(bool estrangeira) {
    pLegenda->Visible = true;
    pMoedaNacional->Visible = true;
    pCotacao->Visible = estrangeira;
    pMoedaEstrangeira->Visible = estrangeira;
}

void TF_Titulo_Pagar_Detalhe::ExibePainelOrdemVenda() {
    const rtl::Variant compensacoes = banco::ValorConsulta(
        "SELECT /*PRG #4043*/ COUNT(DISTINCT TT.ID_TRANSACAO_LIQUIDACAO)\n"
        "  FROM KORVA_FIN.TRANSACAO_TITULO_PAGAR TT\n"
        "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = TT.SEQUENCIAL_TITULO_PAGAR\n"
        "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_FORNECEDOR\n"
        "  JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE\n"
        "  JOIN KORVA_FIN.TRANSACAO_RECEBER_PAGAR RP ON RP.ID_TRANSACAO_LIQUIDACAO = TT.ID_TRANSACAO_LIQUIDACAO\n"
        "  JOIN KORVA_FIN.RECEBIMENTO_FATURA RF ON RF.ID_TRANSACAO_LIQUIDACAO = RP.ID_TRANSACAO_LIQUIDACAO\n"
        "  JOIN KORVA_FIN.TRANSACAO_LIQUIDACAO L ON L.ID_TRANSACAO_LIQUIDACAO = TT.ID_TRANSACAO_LIQUIDACAO\n"
        "  JOIN KORVA_FIN.TRANSACAO_TIPO_BAIXA TB ON TB.ID_TRANSACAO_LIQUIDACAO = L.ID_TRANSACAO_LIQUIDACAO\n"
        "  JOIN KORVA_FIN.TIPO_BAIXA B ON B.CODIGO_TIPO_BAIXA = TB.CODIGO_TIPO_BAIXA AND B.TIPO = 'CD'\n"
        " WHERE TT.SEQUENCIAL_TITULO_PAGAR = :k",
        {{"k", MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value()}});
    pnlOrdemVenda->Visible = Numero(compensacoes) > 0;
}

void TF_Titulo_Pagar_Detalhe::AtualizaPainelFechamentoCambio() {
    db::Query& t = *MainTable;
    try {
        const rtl::Variant nacional = BuscaConfiguracao("moeda_nacional");
        if (!nacional.IsNullOrEmpty())
            pnlFechamentoCambio->Visible = Numero(t.FieldByName("CODIGO_INDICE").Value()) != nacional.AsFloat();
    } catch (const std::exception&) {
        pnlFechamentoCambio->Visible = false;
    }
    if (pnlFechamentoCambio->Visible()) return;
    // A payable in the national currency keeps no exchange closing.
    const bool temFechamento = !t.FieldByName("DATA_FECHAMENTO_CAMBIO").IsNull() ||
                               Numero(t.FieldByName("VALOR_FECHAMENTO_CAMBIO").Value()) != 0;
    if (!temFechamento) return;
    if (t.State() != db::dsEdit && t.State() != db::dsInsert) t.Edit();
    t.FieldByName("DATA_FECHAMENTO_CAMBIO").Clear();
    t.FieldByName("VALOR_FECHAMENTO_CAMBIO").SetAsFloat(0);
}

}  // namespace korva
