// What was paid on a payable and in which currency: the payment history
// (settlements, reversed payments and their reversals), the settled sum
// outside the payment instructions, the currency symbol and index value,
// the currency panels and the exchange closing of a foreign payable, and
// the compensation totals of a supplier advance.
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/dataset.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

const char* const kFiltro = "/*FILTRO*/";

// An invoice payment of the payable, approved or still awaiting approval
// in its workflow table: the returned note it offsets or the paid title as
// its document, the currency of the title's index.
std::string BaixaFatura(const char* situacao, const char* tabela, const char* condicao) {
    return std::string("SELECT 0, '") + situacao +
           "', F.DATA_PAGAMENTO, F.CODIGO_TIPO_BAIXA, F.USUARIO, F.DATA_CRIACAO, NULL, NULL, NULL,\n"
           "       CASE WHEN DA.NUMERO_NOTA IS NOT NULL THEN '(DEV-NF: ' || DA.NUMERO_NOTA || ')'\n"
           "            ELSE '(' || ET.CODIGO_ESPECIE || ') ' || T2.NUMERO_TITULO END,\n"
           "       NVL(F.JUROS, 0) + NVL(F.ACRESCIMO, 0), NVL(F.DESCONTO, 0) + NVL(F.DESCONTO_ADICIONAL, 0),\n"
           "       NVL(F.VALOR_LIQUIDO, F.VALOR), F.VALOR, NULL,\n"
           "       (SELECT I.CIFRA FROM KORVA_FIN.INDICE I, KORVA.CONFIG_KORVA C WHERE I.CODIGO_INDICE =\n"
           "          CASE WHEN T2.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1 THEN C.MOEDA_ESTRANGEIRA1 ELSE C.MOEDA_NACIONAL END),\n"
           "       F.VALOR_COTACAO, F.OBSERVACAO, DECODE(F.ORIGEM_LANCAMENTO, 'LTR', 'Receber', 'Pagar')\n"
           "  FROM " + tabela + " F\n"
           "  JOIN KORVA_FIN.TITULO_PAGAR T2 ON T2.SEQUENCIAL_TITULO_PAGAR = F.SEQUENCIAL_TITULO_PAGAR\n"
           "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T2.SEQUENCIAL_ESPECIE_TITULO\n"
           "  LEFT JOIN KORVA_MAT.NOTA_DEVOLUCAO_ABATIMENTO DA ON DA.ID_PAGAMENTO_FATURA = F.ID_PAGAMENTO_FATURA\n"
           " WHERE F.SEQUENCIAL_TITULO_PAGAR = :sequencial" + condicao + "\n";
}

// The payment history: the settlements of the payable (with the marker
// where a condition on them goes), each reversed payment with its own
// movement, and each reversal with the reversal's movement and date.
const std::string kBaixa =
    "SELECT /*PRG #4044*/ X.*,\n"
    "       SUM(CASE WHEN X.SITUACAO = 'Aprovado' THEN X.VALOR_LIQUIDO ELSE 0 END) OVER () VALOR_LIQUIDADO,\n"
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
    "UNION ALL\n" +
    BaixaFatura("Aprovado", "KORVA_FIN.PAGAMENTO_FATURA", "") + "UNION ALL\n" +
    BaixaFatura("Aguardando Aprovação", "KORVA_GER.PAGAMENTO_FATURA_WF", " AND F.SITUACAO = 'P'") +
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

// Which advances the compensation totals count: an advance not refused,
// with cost rows (`comEmpenho`: rows of an existing empenho), that is no
// travel advance.
std::string AdiantamentoContado(bool comEmpenho) {
    return std::string(
               "   AND T.ORIGEM = 'A' AND NVL(T.SITUACAO_APROVACAO, 'N') <> 'R'\n"
               "   AND EXISTS (SELECT 1 FROM KORVA_FIN.CUSTO_TITULO_PAGAR CT\n") +
           (comEmpenho ? "                 JOIN KORVA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CT.CODIGO_EMPENHO\n" : "") +
           "                WHERE CT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
           "   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ADIANTAMENTO_VIAGEM AV\n"
           "                    WHERE AV.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n";
}

// The compensation totals of an advance: refunds (the part received of each
// refund receivable), invoices paid with it, its compensation occurrence, its
// own invoice, settlements of other payables with it, and the base row.
const std::string kTotal =
    "SELECT /*PRG #4043*/ X.VALOR_ADIANTAMENTO, SUM(X.COMPENSADO) T_COMPENSADO, SUM(X.RESARCIDO) T_RESARCIDO,\n"
    "       X.VALOR_ADIANTAMENTO - SUM(X.COMPENSADO) - SUM(X.RESARCIDO) SALDO\n"
    "  FROM (\n"
    "SELECT NVL(A.VALOR_ADIANTAMENTO, T.VALOR) VALOR_ADIANTAMENTO, 0 COMPENSADO,\n"
    "       R.VALOR - KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER) RESARCIDO\n"
    "  FROM KORVA_FIN.TITULO_PAGAR T\n"
    "  JOIN KORVA_FIN.ADIANTAMENTO_FORNECEDOR A ON A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    "  JOIN KORVA_FIN.ADIANTAMENTO_RESARCIMENTO AR ON AR.SEQUENCIAL_ADIANTAMENTO = A.SEQUENCIAL_ADIANTAMENTO\n"
    "  JOIN KORVA_FIN.TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n" + AdiantamentoContado(true) +
    "UNION ALL\n"
    "SELECT T.VALOR, V.VALOR_PAGO, 0 FROM KORVA_FIN.TITULO_PAGAR T\n"
    "  JOIN KORVA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n" + AdiantamentoContado(true) +
    "UNION ALL\n"
    "SELECT T.VALOR, T.VALOR - NVL((SELECT SUM(V.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA V\n"
    "                                WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0), 0\n"
    "  FROM KORVA_FIN.TITULO_PAGAR T\n"
    "  JOIN KORVA_FIN.PARAMETROS PR ON PR.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
    "  JOIN KORVA_FIN.HISTORICO_OCORRENCIA H ON H.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
    "   AND H.CODIGO_OCORRENCIA = PR.OCORRENCIA_ADIANTAMENTO\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n" + AdiantamentoContado(false) +
    "UNION ALL\n"
    "SELECT T.VALOR, LEAST(N.VALOR_TOTAL, T.VALOR), 0 FROM KORVA_FIN.TITULO_PAGAR T\n"
    "  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n" + AdiantamentoContado(true) +
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
    "UNION ALL\n"
    "SELECT T.VALOR, PA.VALOR_PAGO, 0 FROM KORVA_FIN.TITULO_PAGAR T\n"
    "  JOIN KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PA ON PA.SEQUENCIAL_TITULO_ADIANTAMENTO = T.SEQUENCIAL_TITULO_PAGAR\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE\n"
    "UNION ALL\n"
    "SELECT T.VALOR, 0, 0 FROM KORVA_FIN.TITULO_PAGAR T\n"
    " WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL\n" + AdiantamentoContado(true) +
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.ADIANTAMENTO_FORNECEDOR A\n"
    "                     JOIN KORVA_FIN.ADIANTAMENTO_RESARCIMENTO AR ON AR.SEQUENCIAL_ADIANTAMENTO = A.SEQUENCIAL_ADIANTAMENTO\n"
    "                    WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
    ") X GROUP BY X.VALOR_ADIANTAMENTO";

// The currency of the payable's first and second settlements made outside
// the national currency, in the order of their bank movements.
std::string MoedaLiquidacao(const char* chave, bool segunda) {
    const std::string primeiro =
        "(SELECT MIN(P1.SEQUENCIAL_MOVIMENTO) FROM KORVA_FIN.PAGAMENTO_TITULO P1\n"
        "   WHERE P1.SEQUENCIAL_TITULO_PAGAR = " + std::string(chave) + " AND P1.CODIGO_INDICE <> CK.MOEDA_NACIONAL)";
    const std::string movimento = !segunda ? primeiro
        : "(SELECT MIN(P2.SEQUENCIAL_MOVIMENTO) FROM KORVA_FIN.PAGAMENTO_TITULO P2\n"
          "   WHERE P2.SEQUENCIAL_TITULO_PAGAR = " + std::string(chave) + " AND P2.CODIGO_INDICE <> CK.MOEDA_NACIONAL\n"
          "     AND P2.SEQUENCIAL_MOVIMENTO > " + primeiro + ")";
    return "(SELECT MAX(P.CODIGO_INDICE) FROM KORVA_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = " +
           std::string(chave) + "\n    AND P.CODIGO_INDICE <> CK.MOEDA_NACIONAL AND P.SEQUENCIAL_MOVIMENTO = " + movimento + ")";
}

// What was settled in one currency: the payable's settlements paid in it and
// its invoice settlements, which count in the first foreign currency when
// the payable is in it and in the national one otherwise.
std::string SomaMoeda(const std::string& moeda) {
    return "(NVL((SELECT SUM(NVL(P.VALOR_LIQUIDO, P.VALOR)) FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
           "      WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND P.CODIGO_INDICE = " + moeda + "), 0)\n"
           " + NVL((SELECT SUM(NVL(F.VALOR_LIQUIDO, F.VALOR)) FROM KORVA_FIN.PAGAMENTO_FATURA F\n"
           "      WHERE F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
           "        AND CASE WHEN T.CODIGO_INDICE = CK.MOEDA_ESTRANGEIRA1 THEN CK.MOEDA_ESTRANGEIRA1\n"
           "                 ELSE CK.MOEDA_NACIONAL END = " + moeda + "), 0))";
}

std::string ConfigKorva() {
    return "SELECT /*PRG #4043*/ NVL(CK.CONTA_MOEDA_INTERNACIONAL, 0) CONTA_MOEDA_INTERNACIONAL,\n"
           "       " + MoedaLiquidacao(":sequencial_titulo_pagar", false) + " MOEDA_INTERNACIONAL1,\n"
           "       " + MoedaLiquidacao(":sequencial_titulo_pagar", true) + " MOEDA_INTERNACIONAL2\n"
           "  FROM KORVA.CONFIG_KORVA CK";
}

// The settled sums per currency; no row while nothing was settled.
std::string Resumo() {
    const std::string m1 = MoedaLiquidacao("T.SEQUENCIAL_TITULO_PAGAR", false);
    const std::string m2 = MoedaLiquidacao("T.SEQUENCIAL_TITULO_PAGAR", true);
    return "SELECT /*PRG #4043*/ R.VALOR_LIQUIDADO_N,\n"
           "       CASE WHEN R.CONTA = 0 AND R.E1 <> 0 THEN R.E1 ELSE R.I1 END VALOR_LIQUIDADO1_E,\n"
           "       CASE WHEN R.CONTA = 0 AND R.E2 <> 0 THEN R.E2 ELSE R.I2 END VALOR_LIQUIDADO2_E\n"
           "  FROM (SELECT NVL(CK.CONTA_MOEDA_INTERNACIONAL, 0) CONTA,\n"
           "               " + SomaMoeda("CK.MOEDA_NACIONAL") + " VALOR_LIQUIDADO_N,\n"
           "               " + SomaMoeda("CK.MOEDA_ESTRANGEIRA1") + " E1,\n"
           "               " + SomaMoeda("CK.MOEDA_ESTRANGEIRA2") + " E2,\n"
           "               " + SomaMoeda(m1) + " I1,\n"
           "               " + SomaMoeda(m2) + " I2\n"
           "          FROM KORVA_FIN.TITULO_PAGAR T, KORVA.CONFIG_KORVA CK\n"
           "         WHERE T.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar\n"
           "           AND (EXISTS (SELECT 1 FROM KORVA_FIN.PAGAMENTO_TITULO P\n"
           "                         WHERE P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)\n"
           "             OR EXISTS (SELECT 1 FROM KORVA_FIN.PAGAMENTO_FATURA F\n"
           "                         WHERE F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR))) R";
}

// The symbols the history tab's captions carry.
std::string CifrasConfig() {
    return "SELECT /*PRG #4043*/ (SELECT I.CIFRA FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = CK.MOEDA_NACIONAL) CIFRA_NACIONAL,\n"
           "       (SELECT I.CIFRA FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = CK.MOEDA_ESTRANGEIRA1) CIFRA_ESTRANGEIRA1,\n"
           "       NVL(CK.CONTA_MOEDA_INTERNACIONAL, 0) CONTA_MOEDA_INTERNACIONAL,\n"
           "       " + MoedaLiquidacao(":k", false) + " MOEDA_INTERNACIONAL1,\n"
           "       " + MoedaLiquidacao(":k", true) + " MOEDA_INTERNACIONAL2,\n"
           "       (SELECT I.CIFRA FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = " + MoedaLiquidacao(":k", false) +
           ") CIFRA_INTERNACIONAL1,\n"
           "       (SELECT I.CIFRA FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = " + MoedaLiquidacao(":k", true) +
           ") CIFRA_INTERNACIONAL2\n"
           "  FROM KORVA.CONFIG_KORVA CK";
}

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
    Q_ConfigKorva->SQL.SetText(ConfigKorva());
    Q_Resumo->SQL.SetText(Resumo());
    Q_Resumo->AfterOpen = [this](db::Dataset& d) {
        for (const char* campo : {"VALOR_LIQUIDADO_N", "VALOR_LIQUIDADO1_E", "VALOR_LIQUIDADO2_E"})
            if (db::Field* f = d.FindField(campo)) f->DisplayFormat = ",0.00";
        const bool vazio = d.IsEmpty();
        txtLiquidadoN->Caption = vazio ? std::string() : d.FieldByName("VALOR_LIQUIDADO_N").DisplayText();
        txtLiquidado1->Caption = vazio ? std::string() : d.FieldByName("VALOR_LIQUIDADO1_E").DisplayText();
        txtLiquidado2->Caption = vazio ? std::string() : d.FieldByName("VALOR_LIQUIDADO2_E").DisplayText();
    };
    // The quotation: the typed exchange value of an exchange-origin payable,
    // the index value at the emission otherwise.
    Q_Cotacao->SQL.SetText(
        "SELECT /*PRG #4043*/ CASE WHEN :ORIGEM = 'T' THEN :VALOR\n"
        "            ELSE KORVA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END VALOR_CAMBIO,\n"
        "       KORVA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) COTACAO_HOJE FROM DUAL");
    Q_Cotacao->BeforeOpen = [this](db::Dataset&) {
        db::Query& t = *MainTable;
        Q_Cotacao->ParamByName("ORIGEM").Value = rtl::Variant(t.FieldByName("ORIGEM").AsString());
        Q_Cotacao->ParamByName("VALOR").Value = t.FieldByName("VALOR_CAMBIO").Value();
        Q_Cotacao->ParamByName("CODIGO_INDICE").Value = t.FieldByName("CODIGO_INDICE").Value();
        Q_Cotacao->ParamByName("HOJE").Value = t.FieldByName("DATA_EMISSAO").Value();
    };
    Q_Cotacao->AfterOpen = [this](db::Dataset& d) {
        for (const char* campo : {"VALOR_CAMBIO", "COTACAO_HOJE"})
            if (db::Field* f = d.FindField(campo)) f->DisplayFormat = ",0.00";
        txtCotacaoHoje->Caption = d.IsEmpty() ? std::string() : d.FieldByName("COTACAO_HOJE").DisplayText();
    };
    ProjetaPaineisMoeda();
    Q_Total->SQL.SetText(kTotal);
    Q_Total->AfterOpen = [](db::Dataset& d) {
        for (const char* campo : {"VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO", "SALDO"})
            if (db::Field* f = d.FindField(campo)) f->DisplayFormat = "##,###,##0.00";
    };
}

namespace {
// The history's statement on the payable, up to the server's today.
void AbreBaixa(db::Query& q, const std::string& sql, const rtl::Variant& chave) {
    q.Close();
    q.SQL.SetText(sql);
    q.ParamByName("sequencial").Value = chave;
    q.ParamByName("HOJE").Value = rtl::Variant::FromDateTime(
        rtl::TDateTime(static_cast<double>(static_cast<long long>(static_cast<double>(DataHoraServidor())))));
    q.Open();
}
}  // namespace

double TF_Titulo_Pagar_Detalhe::TotalBaixasSemModalidade() {
    AbreBaixa(*Q_Baixa, SubstituiTexto(sql_baixa.empty() ? std::string(kBaixa) : sql_baixa, kFiltro,
                                       "AND P.ID_TITULO_PAGAR_MODALIDADE IS NULL"),
              MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
    if (Q_Baixa->IsEmpty()) return 0;
    double total = 0;
    for (Q_Baixa->First(); !Q_Baixa->Eof(); Q_Baixa->Next()) {
        const double bruto = Numero(Q_Baixa->FieldByName("VALOR_BRUTO").Value());
        total += Numero(Q_Baixa->FieldByName("ESTORNO").Value()) != 0 ? -bruto : bruto;
    }
    Q_Baixa->First();
    return total;
}

void TF_Titulo_Pagar_Detalhe::ReabreBaixa() {
    AbreBaixa(*Q_Baixa, sql_baixa.empty() ? std::string(kBaixa) : sql_baixa,
              MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
}

std::string TF_Titulo_Pagar_Detalhe::CifraMoeda(const rtl::Variant& indice) {
    return Texto(BuscaValorCampo("KORVA_FIN.INDICE", "CIFRA", "CODIGO_INDICE", "", indice));
}

double TF_Titulo_Pagar_Detalhe::ValorIndiceHoje(const rtl::Variant& indice) {
    return Numero(ValorConsulta("SELECT KORVA_FIN.VALOR_INDICE(:i, TRUNC(SYSDATE)) FROM DUAL", {{"i", indice}}));
}

void TF_Titulo_Pagar_Detalhe::ExibePaineisMoeda(bool estrangeira) {
    pLegenda->Visible = true;
    pMoedaNacional->Visible = true;
    pCotacao->Visible = estrangeira;
    pMoedaEstrangeira->Visible = estrangeira;
    if (estrangeira) {
        pCotacao->Left = 602;
        pMoedaEstrangeira->Left = 680;
        pMoedaNacional->Left = 185;
        pMoedaNacional->Width = 409;
        pLegenda->Left = 0;
    } else {
        pMoedaNacional->Width = 608;
    }
}

// The lines of the amounts panels: caption, "Original", "Atualizado", the
// national and the two foreign "Liquidado" lines, and "Em Aberto" below them.
void TF_Titulo_Pagar_Detalhe::ProjetaPaineisMoeda() {
    using desenho::Rotulo;
    // The three amounts panels side by side in one band above the legend.
    pValores = desenho::Painel(this, TabSheet3, "pValores", ui::Align::alBottom, 83);
    for (ui::Panel* p : {pMoedaNacional, pCotacao, pMoedaEstrangeira}) {
        p->Parent = pValores;
        p->Align = ui::Align::alNone;
        p->Top = 0;
        p->Height = 83;
    }
    pMoedaNacional->Left = 0;
    pMoedaNacional->Width = 608;
    pCotacao->Width = 76;
    pMoedaEstrangeira->Width = 150;
    Rotulo(this, pMoedaNacional, "lbOriginal", "Original", 8, 29);
    Rotulo(this, pMoedaNacional, "lbAtualizado", "Atualizado", 8, 42);
    LbNacional->Top = 55;
    LbLiquidado1 = Rotulo(this, pMoedaNacional, "LbLiquidado1", "Liquidado", 8, 68);
    LbLiquidado2 = Rotulo(this, pMoedaNacional, "LbLiquidado2", "Liquidado", 8, 81);
    txtLiquidadoN = Rotulo(this, pMoedaNacional, "txtLiquidadoN", "", 120, 55);
    txtLiquidado1 = Rotulo(this, pMoedaNacional, "txtLiquidado1", "", 120, 68);
    txtLiquidado2 = Rotulo(this, pMoedaNacional, "txtLiquidado2", "", 120, 81);
    lblEmAberto->Left = 8;
    txtEmAberto->Left = 120;
    txtEstrangeira1 = Rotulo(this, pMoedaEstrangeira, "txtEstrangeira1", "", 8, 68);
    txtEstrangeira2 = Rotulo(this, pMoedaEstrangeira, "txtEstrangeira2", "", 8, 81);
    lbCotacao = Rotulo(this, pCotacao, "lbCotacao", "Cotação", 8, 4);
    txtCotacaoHoje = Rotulo(this, pCotacao, "txtCotacaoHoje", "", 8, 68);
    // The payable's own amounts: original and updated, the exchange rate, and in the foreign currency.
    using desenho::Texto;
    Texto(this, pMoedaNacional, "DBText_ValorTitulo", DS_TituloPagar, "VALOR_TITULO", 120, 29, 100);
    Texto(this, pMoedaNacional, "DBText_ValorAtualizado", DS_TituloPagar, "VALOR_ATUALIZADO", 120, 42, 100);
    Texto(this, pCotacao, "DBText_ValorCambio", DS_TituloPagar, "VALOR_CAMBIO", 8, 29, 64);
    Texto(this, pMoedaEstrangeira, "DBText_ValorTotal", DS_TituloPagar, "VALOR_TOTAL", 8, 29, 100);
    Texto(this, pMoedaEstrangeira, "DBText_AtualizadoDolar", DS_TituloPagar, "VALOR_ATUALIZADO_DOLAR", 8, 42, 100);
    Texto(this, pMoedaEstrangeira, "DBText_LiquidoDolar", DS_TituloPagar, "VALOR_LIQUIDO_DOLAR", 8, 55, 100);
    LbEstrangeira1->Visible = false;
}

// The currency captions of the history tab and where "Em Aberto" sits.
void TF_Titulo_Pagar_Detalhe::LegendasMoeda() {
    db::Query& t = *MainTable;
    for (const char* campo : {"VALOR_TITULO", "VALOR_ATUALIZADO", "VALOR_TOTAL", "VALOR_ATUALIZADO_DOLAR",
                              "VALOR_LIQUIDO_DOLAR"})
        if (db::Field* f = t.FindField(campo); f && f->DisplayFormat.empty()) f->DisplayFormat = ",0.00";
    if (db::Field* f = t.FindField("VALOR_CAMBIO"); f && f->DisplayFormat.empty()) f->DisplayFormat = ",0.0000";
    auto linha = [this](int n, bool visivel, const std::string& sufixo) {
        ui::Label* rotulo = n == 1 ? LbLiquidado1 : LbLiquidado2;
        rotulo->Visible = visivel;
        rotulo->Caption = "Liquidado" + sufixo;
        (n == 1 ? txtLiquidado1 : txtLiquidado2)->Visible = visivel;
        (n == 1 ? txtEstrangeira1 : txtEstrangeira2)->Visible = visivel;
    };
    db::Query config("Data_Base");
    config.SQL.SetText(CifrasConfig());
    config.ParamByName("k").Value = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    config.Open();
    if (config.IsEmpty()) {
        linha(1, false, "");
        linha(2, false, "");
    } else {
        auto texto = [&config](const char* c) { return Texto(config.FieldByName(c).Value()); };
        lbMoedaNacional->Caption = "Moeda Nacional (" + texto("CIFRA_NACIONAL") + ") ";
        const std::string indice = Texto(t.FieldByName("CODIGO_INDICE"));
        const bool estrangeira = !indice.empty() && indice != Texto(BuscaConfiguracao("MOEDA_NACIONAL"));
        ExibePaineisMoeda(estrangeira);
        lbMoedaEstrangeira->Caption = estrangeira ? CifraMoeda(t.FieldByName("CODIGO_INDICE").Value()) : std::string("U$");
        const bool m1 = !texto("MOEDA_INTERNACIONAL1").empty();
        const bool m2 = !texto("MOEDA_INTERNACIONAL2").empty();
        const std::string conta = texto("CONTA_MOEDA_INTERNACIONAL");
        if (texto("CIFRA_ESTRANGEIRA1").empty() && conta == "0" && !m1 && !m2) {
            linha(1, false, "");
            linha(2, false, "");
        } else if (conta != "1" && !m1 && !m2) {
            linha(1, true, " (" + texto("CIFRA_ESTRANGEIRA1") + ") ");
            linha(2, false, "");
        } else {
            lbMoedaEstrangeira->Caption = lbMoedaEstrangeira->Caption() + " (" + texto("CIFRA_INTERNACIONAL1") + ") ";
            linha(1, m1, " (" + texto("CIFRA_INTERNACIONAL1") + ") ");
            linha(2, m2, " (" + texto("CIFRA_INTERNACIONAL2") + ") ");
        }
    }
    const bool algumaLinha = LbLiquidado1->Visible() || LbLiquidado2->Visible();
    const int topo = algumaLinha ? 94 : 68;
    for (ui::Label* l : {lblEmAberto, txtEmAberto, txtCotacaoHoje}) l->Top = topo;
    for (ui::Panel* p : {pValores, pMoedaNacional, pCotacao, pMoedaEstrangeira}) p->Height = algumaLinha ? 110 : 83;
}

void TF_Titulo_Pagar_Detalhe::ExibePainelOrdemVenda() {
    const rtl::Variant compensacoes = ValorConsulta(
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
    if (!t.Editing()) t.Edit();
    t.FieldByName("DATA_FECHAMENTO_CAMBIO").Clear();
    t.FieldByName("VALOR_FECHAMENTO_CAMBIO").SetAsFloat(0);
}

// ---- conversions

void TF_Titulo_Pagar_Detalhe::dbg_DestinoDrawColumnCell(ui::Component* Sender, ui::Canvas& Canvas, const ui::TRect&,
                                                        int, ui::Column*, ui::GridDrawState State) {
    auto* grade = dynamic_cast<ui::DBGrid*>(Sender);
    if (!grade || ((State & ui::gdSelected) && grade->Focused())) return;
    const rtl::Variant chave = grade->DrawingValue("SEQUENCIAL_TITULO_PAGAR");
    const bool doTitulo = MainTable && !chave.IsNullOrEmpty() &&
                          Numero(chave) == Numero(MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
    Canvas.Font.Color = doTitulo ? ui::clNavy : ui::clBlack;
    Canvas.Font.Style = doTitulo ? ui::fsBold : 0;
}

void TF_Titulo_Pagar_Detalhe::ProjetaConversao() {
    Q_ConversaoOrigem->AfterOpen = [](db::Dataset& d) {
        if (db::Field* f = d.FindField("VALOR")) f->DisplayFormat = ",0.00;-,0.00";
    };
    // The conversion's number, date and the current destination row's value.
    auto cabecalho = [this](db::Dataset& d) {
        if (!d.Active() || d.IsEmpty()) {
            lblConversao->Caption = std::string();
            return;
        }
        lblConversao->Caption = "Conversão: " + Texto(d.FieldByName("SEQUENCIAL_CONVERSAO")) + "   Data: " +
                                d.FieldByName("DATA_CONVERSAO").DisplayText() + "   Valor: " +
                                rtl::FormatFloat(",0.00", Numero(d.FieldByName("VALOR")));
    };
    Q_ConversaoDestino->AfterOpen = [cabecalho](db::Dataset& d) {
        if (db::Field* f = d.FindField("VALOR")) f->DisplayFormat = ",0.00;-,0.00";
        cabecalho(d);
    };
    Q_ConversaoDestino->AfterScroll = cabecalho;
}

}  // namespace korva
