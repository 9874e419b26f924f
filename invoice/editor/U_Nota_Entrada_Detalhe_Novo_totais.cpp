// The invoice's header totals (the total of the invoice, the item sums
// copied into the header, the credited ICMS) and the commit hook that
// notifies the integration of a closed or reopened invoice's stock
// reclassification.
#include <string>

#include "banking/api/Webhooks_API_Reclassificacao.h"
#include "frame/U_KORVA.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/U_Consultas.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_sql.h"
#include "platform/rtl/exception.h"

namespace korva {

namespace {

// Header field and the item column summed into it.
struct SomaItem {
    const char* cabecalho;
    const char* item;  // nullptr: always 0
};
const SomaItem kSomasItens[] = {
    {"SUBSTITUICAO_ICMS", "VALOR_ICMS_ST"},
    {"FRETE", "VALOR_FRETE"},
    {"VALOR_IMPOSTO_IMPORTACAO", "VALOR_IMPOSTO_IMPORTACAO"},
    {"QBCMONORETEN", "QBCMONORETEN"},
    {"VICMSMONORETEN", "VICMSMONORETEN"},
    {"VALOR_FCP_ST", "VALOR_FCP_ST"},
    {"VALOR_FCP_ST_RET", "VALOR_FCP_ST_RET"},
    {"BASE_CALCULO_IBS_CBS", "BASE_CALCULO_IBS_CBS"},
    {"VALOR_DIFERIMENTO_IBS_UF", "VALOR_DIFERIMENTO_IBS_UF"},
    {"VALOR_IBS_UF_DEVOLVIDO", "VALOR_IBS_UF_DEVOLVIDO"},
    {"VALOR_TOTAL_IBS_UF", "VALOR_IBS_UF"},
    {"VALOR_DIFERIMENTO_IBS_MUN", "VALOR_DIFERIMENTO_IBS_MUN"},
    {"VALOR_IBS_MUN_DEVOLVIDO", "VALOR_IBS_MUN_DEVOLVIDO"},
    {"VALOR_TOTAL_IBS_MUN", "VALOR_IBS_MUN"},
    {"VALOR_TOTAL_IBS", "VALOR_IBS"},
    {"VALOR_CBS_DEVOLVIDO", "VALOR_CBS_DEVOLVIDO"},
    {"VALOR_TOTAL_CBS", "VALOR_CBS"},
    {"VALOR_TOTAL_PRESUMIDO_IBS", nullptr},
    {"VALOR_TOTAL_PRESUMIDO_IBS_SUS", nullptr},
    {"VALOR_DIFERIMENTO_CBS", nullptr},
    {"VALOR_TOTAL_PRESUMIDO_CBS", nullptr},
    {"VALOR_TOTAL_PRESUMIDO_CBS_SUS", nullptr},
};

// The fields the total adds and the one it takes away.
const char* const kSomasTotal[] = {"TOTAL_PRODUTOS", "FRETE",          "DESPESAS_ACESSORIAS", "VALOR_IPI",
                                   "VALOR_FCP_ST",   "VICMSMONORETEN", "SUBSTITUICAO_ICMS",   "VALOR_SERVICO"};

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::Valor_Total(ui::Component*) {
    if (v_nf_importacao_cat108) return;
    // A total that cannot be computed leaves the stored one and tells the
    // user why, rather than writing 0 into the invoice.
    if (!EditaCabecalho()) return;
    db::Query& nota = *MainTable;
    double total = 0;
    for (const char* c : kSomasTotal) total += nota.FieldByName(c).AsFloat();
    total -= nota.FieldByName("DESCONTOS").AsFloat();
    if (vTributacaoIBSCBS) total += nota.FieldByName("VALOR_TOTAL_IBS").AsFloat() + nota.FieldByName("VALOR_TOTAL_CBS").AsFloat();
    nota.FieldByName("VALOR_TOTAL").SetAsFloat(total);
}

void TF_Nota_Entrada_Detalhe_Novo::AtualizaValorNota() {
    db::Query q("Data_Base");
    std::string colunas;
    for (const SomaItem& s : kSomasItens)
        if (s.item) colunas += std::string(colunas.empty() ? "" : ", ") + "NVL(SUM(" + s.item + "), 0) " + s.cabecalho;
    q.SQL.Add("SELECT /*PRG #1754*/ " + colunas + " FROM KORVA_MAT.ITEM_ENTRADA");
    q.SQL.Add(" WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada");
    q.ParamByName("sequencial_nota_entrada").SetAsFloat(Chave());
    q.Open();
    if (!EditaCabecalho()) return;
    for (const SomaItem& s : kSomasItens)
        MainTable->FieldByName(s.cabecalho).SetAsFloat(s.item ? q.FieldByName(s.cabecalho).AsFloat() : 0.0);
    Grava();
    EditaCabecalho();
}

double TF_Nota_Entrada_Detalhe_Novo::ValorNotaTransferenciaICMS(double SequencialNotaEntrada) {
    if (SequencialNotaEntrada <= 0) return 0;
    auto q = ConsultaAberta("SELECT /*PRG #1754*/ SUM(IMPOSTO_CREDITADO) VALOR FROM KORVA_MAT.TRIBUTACAO_ENTRADA"
                              " WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND CODIGO_TIPO_IMPOSTO = 1"
                              "   AND CODIGO_TIPO_TRIBUTACAO <> 2 AND IMPOSTO_CREDITADO > 0"
                              " GROUP BY SEQUENCIAL_NOTA_ENTRADA",
                              {{"sequencial_nota_entrada", rtl::Variant(SequencialNotaEntrada)}});
    return q->IsEmpty() ? 0 : q->FieldByName("VALOR").AsFloat();
}

bool TF_Nota_Entrada_Detalhe_Novo::validar_emissao_compra() {
    const rtl::Variant v = BuscaValorCampo("KORVA_MAT.CATEGORIA_NOTA_ENTRADA", "VALIDAR_EMISSAO_ORDEM_COMPRA",
                                           "SEQUENCIAL_CATEGORIA_ENTRADA", "",
                                           MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    return !v.IsNullOrEmpty() && v.AsInteger() == 1;
}

// Composed items whose components went into stock: a component and its
// item both products, the component of a fiscal item type, and the stock
// ledger holding its entry. Only these ask for the reclassification.
bool TF_Nota_Entrada_Detalhe_Novo::PossuiItensCompostosEstocados(double SequencialNotaEntrada) {
    return Inteiro(ValorConsulta(
               "SELECT /*PRG #1754*/ COUNT(*) QUANTIDADE FROM KORVA_MAT.ITEM_ENTRADA_COMPOSTO C"
               " INNER JOIN KORVA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_ITEM_ENTRADA = C.SEQUENCIAL_ITEM_ENTRADA"
               " INNER JOIN KORVA_VEN.PRODUTO PC ON PC.CODIGO_MATERIAL = C.CODIGO_MATERIAL"
               " INNER JOIN KORVA_VEN.PRODUTO PI ON PI.CODIGO_MATERIAL = I.CODIGO_MATERIAL"
               " INNER JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = C.CODIGO_MATERIAL"
               " INNER JOIN KORVA_FIS.TIPO_ITEM_EFD T ON T.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD"
               " INNER JOIN KORVA_MAT.CONTA_CORRENTE_ESTOQUE E ON E.SEQUENCIAL_MATERIAL = C.SEQUENCIAL_ESTOQUE"
               " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
               {{"sequencial_nota_entrada", rtl::Variant(SequencialNotaEntrada)}})) > 0;
}

void TF_Nota_Entrada_Detalhe_Novo::GanchoCommit(uint8_t operacao) {
    if (operacao != 0) return;
    if (Tipo_Operacao != "I" && Tipo_Operacao != "D") return;
    if (EnviaWebHooks != "S") return;
    if (!IntegracaoHabilitada("TalvorenWebhooks", "Reclassificacao")) return;
    if (!PossuiItensCompostosEstocados(Chave())) return;
    // Inside the save's transaction: a post that fails stops the save, which
    // rolls back, so the invoice is never stored as sent when it was not.
    std::string falha;
    try {
        TReclassificacao reclassificacao;
        const std::string resultado = reclassificacao.Post_Reclassificacao(
            std::to_string(static_cast<long long>(Chave())), Tipo_Operacao, "NF", "N");
        if (resultado == "OK") {
            EnviaWebHooks = "N";
            return;
        }
        falha = resultado;
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        falha = e.what();
    }
    throw rtl::Exception("Erro ao comunicar com o WebHooks " + falha);
}

}  // namespace korva
