// IBS and CBS of an item under the tax reform: the server's table function
// computes the row from the item's values and the invoice header; the editor
// decides when to ask, fills the arguments and writes the answer back,
// keeping every value the user unlocked.
#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/driver.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

// The arguments of the computation, in the function's order of meaning.
struct TParametrosImposto {
    // Filled from the header's UF_EMPRESA and CODIGO_MODELO_DOCUMENTO. An empty model is allowed
    // here; calculaIbsCbsItem turns it into "55" when it binds the parameter.
    std::string UF_DESTINO, ModeloDocumento;
    // The ids are doubles so that they can go through the same name-and-number table as the
    // amounts. An id that stays at its default is sent as 0, not as null.
    double ID_CIDADE = 0, ID_CNAE = 0, ID_CLASSIFICACAO_FISCAL = 0, ID_CCLASSTRIB_IBS_CBS_DEV = 0, ID_ENTIDADE = 0;
    rtl::TDateTime DATA_EMISSAO = 0;
    // 1 asks the function to work out the base itself; 0 makes BASE_CALCULO_IBS_CBS below the base
    // to use. The editor sends 0 once LIBERADO_BASE_CALCULO_IBS_CBS is set on the item.
    int CALCULA_BASE_IBS_CBS = 0;
    // CALCULA_VALOR_IBS_UF and CALCULA_VALOR_IBS_MUN are 0/1 switches kept among the amounts as
    // doubles, because they are bound as floats with the rest. The rates further down go by
    // shorter names than the item's columns: ALIQUOTA_RED_IBS_UF takes its value from
    // ALIQUOTA_REDUCAO_IBS_UF.
    double BASE_CALCULO_IBS_CBS = 0, VALOR_TOTAL_PRODUTO = 0, VALOR_SERVICO = 0, VALOR_FRETE = 0, VALOR_SEGURO = 0,
           VALOR_OUTRAS_DESPESAS = 0, VALOR_IS = 0, VALOR_IMPOSTO_IMP = 0, VALOR_DESCONTO = 0, VALOR_PIS = 0,
           VALOR_COFINS = 0, VALOR_ICMS = 0, VALOR_ICMS_UF_DEST = 0, VALOR_FCP = 0, VALOR_FCP_UF_DEST = 0,
           VALOR_ICMS_MONO = 0, VALOR_ISSQN = 0, CALCULA_VALOR_IBS_UF = 0, VALOR_IBS_UF = 0, CALCULA_VALOR_IBS_MUN = 0,
           VALOR_IBS_MUN = 0, ALIQUOTA_IBS_UF = 0, ALIQUOTA_RED_IBS_UF = 0, PERC_DIFERIMENTO_IBS_UF = 0,
           ALIQUOTA_IBS_MUN = 0, ALIQUOTA_RED_IBS_MUN = 0, PERC_DIFERIMENTO_IBS_MUN = 0, ALIQUOTA_EFETIVA_IBS = 0,
           ALIQUOTA_CBS = 0, ALIQUOTA_RED_CBS = 0, PERC_DIFERIMENTO_CBS = 0, ALIQUOTA_EFETIVA_CBS = 0;
};

// The row the function returns.
struct TRetorno {
    std::string CST_IBS_CBS, DESCICAO_CST_IBS_CBS;
    // Above zero when the function settled on a classification. CalculaIBSCBS writes the id to the
    // item only in that case, so 0 leaves the item's earlier id standing.
    double ID_CCLASSTRIB_IBS_CBS = 0;
    std::string CCLASS_TRIB, NOME_CCLASS_TRIB;
    double BASE_CALCULO_IBS_CBS = 0;
    // PERC_DIFERIMENTO is the deferred percentage and VALOR_DIFERIMENTO the deferred amount. The
    // two are easy to swap, and only the amount has an unlock key on the item. The same pair
    // recurs for the municipal share and for CBS.
    double ALIQUOTA_IBS_UF = 0, PERC_DIFERIMENTO_IBS_UF = 0, VALOR_DIFERIMENTO_IBS_UF = 0, VALOR_IBS_UF_DEVOLVIDO = 0,
           ALIQUOTA_REDUCAO_IBS_UF = 0, ALIQUOTA_EFETIVA_IBS_UF = 0, VALOR_IBS_UF = 0;
    double ALIQUOTA_IBS_MUN = 0, PERC_DIFERIMENTO_IBS_MUN = 0, VALOR_DIFERIMENTO_IBS_MUN = 0,
           VALOR_IBS_MUN_DEVOLVIDO = 0, ALIQUOTA_REDUCAO_IBS_MUN = 0, ALIQUOTA_EFETIVA_IBS_MUN = 0, VALOR_IBS_MUN = 0;
    // The state and municipal IBS together as the function totals them. It reaches the item only
    // while neither share is unlocked; otherwise the editor adds the item's own two values.
    double VALOR_IBS = 0;
    double ALIQUOTA_CBS = 0, PERC_DIFERIMENTO_CBS = 0, VALOR_DIFERIMENTO_CBS = 0, VALOR_CBS_DEVOLVIDO = 0,
           ALIQUOTA_REDUCAO_CBS = 0, ALIQUOTA_EFETIVA_CBS = 0, VALOR_CBS = 0;
    double ALIQUOTA_IBS_UF_GOV = 0, VALOR_IBS_UF_GOV = 0, ALIQUOTA_IBS_MUN_GOV = 0, VALOR_IBS_MUN_GOV = 0,
           ALIQUOTA_CBS_GOV = 0, VALOR_CBS_GOV = 0;
    std::string APLICACAO, TRIBUTACAO_MONOFASICA;
};

namespace {

// The numeric columns of the answer that go by the same name into the item.
#define KORVA_IBSCBS_NUMEROS(X)                                                                                       \
    X(BASE_CALCULO_IBS_CBS)                                                                                           \
    X(ALIQUOTA_IBS_UF) X(PERC_DIFERIMENTO_IBS_UF) X(VALOR_DIFERIMENTO_IBS_UF) X(VALOR_IBS_UF_DEVOLVIDO)               \
    X(ALIQUOTA_REDUCAO_IBS_UF) X(ALIQUOTA_EFETIVA_IBS_UF) X(VALOR_IBS_UF) X(ALIQUOTA_IBS_MUN)                         \
    X(PERC_DIFERIMENTO_IBS_MUN) X(VALOR_DIFERIMENTO_IBS_MUN) X(VALOR_IBS_MUN_DEVOLVIDO) X(ALIQUOTA_REDUCAO_IBS_MUN)   \
    X(ALIQUOTA_EFETIVA_IBS_MUN) X(VALOR_IBS_MUN) X(VALOR_IBS) X(ALIQUOTA_CBS) X(PERC_DIFERIMENTO_CBS)                 \
    X(VALOR_DIFERIMENTO_CBS) X(VALOR_CBS_DEVOLVIDO) X(ALIQUOTA_REDUCAO_CBS) X(ALIQUOTA_EFETIVA_CBS) X(VALOR_CBS)      \
    X(ALIQUOTA_IBS_UF_GOV) X(VALOR_IBS_UF_GOV) X(ALIQUOTA_IBS_MUN_GOV) X(VALOR_IBS_MUN_GOV) X(ALIQUOTA_CBS_GOV)       \
    X(VALOR_CBS_GOV)

}  // namespace

// Binds the arguments by name, runs the table function as a query and reads its first row into r.
// It touches no dataset of the editor, so the caller decides what to keep. A database error leaves
// as rtl::Exception with the server's text; an empty result is not an error and gives a row of
// zeros and empty texts.
void calculaIbsCbsItem(const TParametrosImposto& p, TRetorno& r) {
    // Reset before anything can fail or return early, so that neither an error nor an empty result
    // leaves the caller with values of an earlier computation.
    r = TRetorno{};
    db::Query q("Data_Base");
    // The function takes its arguments by position, so the order of the placeholders in this text
    // matters, while the order of the binding below does not. The two left joins only add
    // descriptions: a code unknown to them still returns the computed row, with those columns
    // null. The literal 1 and the model after it sit between the amounts and the rates and must
    // stay there.
    q.SQL.SetText(
        "select /*PRG #1757*/ ppl.cst_ibs_cbs, ppl.id_cclasstrib_ibs_cbs, ppl.base_calculo_ibs_cbs,\n"
        "       ppl.aliquota_ibs_uf, ppl.perc_diferimento_ibs_uf, ppl.valor_diferimento_ibs_uf,\n"
        "       ppl.valor_ibs_uf_devolvido, ppl.aliquota_reducao_ibs_uf, ppl.aliquota_efetiva_ibs_uf,\n"
        "       ppl.valor_ibs_uf, ppl.aliquota_ibs_mun, ppl.perc_diferimento_ibs_mun, ppl.valor_diferimento_ibs_mun,\n"
        "       ppl.valor_ibs_mun_devolvido, ppl.aliquota_reducao_ibs_mun, ppl.aliquota_efetiva_ibs_mun,\n"
        "       ppl.valor_ibs_mun, ppl.valor_ibs, ppl.aliquota_cbs, ppl.perc_diferimento_cbs,\n"
        "       ppl.valor_diferimento_cbs, ppl.valor_cbs_devolvido, ppl.aliquota_reducao_cbs,\n"
        "       ppl.aliquota_efetiva_cbs, ppl.valor_cbs, ppl.aliquota_ibs_uf_gov, ppl.valor_ibs_uf_gov,\n"
        "       ppl.aliquota_ibs_mun_gov, ppl.valor_ibs_mun_gov, ppl.aliquota_cbs_gov, ppl.valor_cbs_gov,\n"
        "       st.descricao descicao_situacao_tributaria, ccl.cclass_trib, ccl.nome_cclass_trib,\n"
        "       st.aplicacao, st.tributacao_monofasica\n"
        "  from table(korva_fis.pkg_reforma_tributaria_consumo.calcula_impostos_reforma_trib(\n"
        "         :uf_destino, :id_cidade, :id_cnae, :id_classificacao_fiscal, :data_emissao,\n"
        "         :id_cclasstrib_ibs_cbs_dev, :id_entidade, :calcula_base_ibs_cbs, :base_calculo_ibs_cbs,\n"
        "         :valor_total_produto, :valor_servico, :valor_frete, :valor_seguro, :valor_outras_despesas,\n"
        "         :valor_is, :valor_imposto_imp, :valor_desconto, :valor_pis, :valor_cofins, :valor_icms,\n"
        "         :valor_icms_uf_dest, :valor_fcp, :valor_fcp_uf_dest, :valor_icms_mono, :valor_issqn,\n"
        "         :calcula_valor_ibs_uf, :valor_ibs_uf, :calcula_valor_ibs_mun, :valor_ibs_mun,\n"
        "         1, nvl(:modelo_documento,'55'),\n"
        "         :aliquota_ibs_uf, :aliquota_red_ibs_uf, :perc_diferimento_ibs_uf, :aliquota_ibs_mun,\n"
        "         :aliquota_red_ibs_mun, :perc_diferimento_ibs_mun, :aliquota_efetiva_ibs, :aliquota_cbs,\n"
        "         :aliquota_red_cbs, :perc_diferimento_cbs, :aliquota_efetiva_cbs)) ppl\n"
        "  left join korva_fis.situacao_tributaria_ibscbs st on st.codigo_sit_tributaria_ibscbs = ppl.cst_ibs_cbs\n"
        "  left join korva_fis.cclasstrib ccl on ccl.id_cclasstrib = ppl.id_cclasstrib_ibs_cbs");
    // The text, date and integer arguments are bound one by one; what remains is numeric and goes
    // through the table below.
    q.ParamByName("uf_destino").SetAsString(p.UF_DESTINO);
    q.ParamByName("data_emissao").SetAsDateTime(p.DATA_EMISSAO);
    q.ParamByName("calcula_base_ibs_cbs").SetAsInteger(p.CALCULA_BASE_IBS_CBS);
    // The same default as the nvl in the statement. Whoever changes one must change the other, or
    // an empty model and a null one would be computed differently.
    if (p.ModeloDocumento.empty())
        q.ParamByName("modelo_documento").SetAsString("55");
    else
        q.ParamByName("modelo_documento").SetAsString(p.ModeloDocumento);
    // Pairs each float parameter with its member. The names are plain strings, so the compiler
    // notices neither a swapped pair nor a forgotten one; a new placeholder in the statement needs
    // its row here.
    const std::pair<const char*, double> reais[] = {
        {"id_cidade", p.ID_CIDADE},
        {"id_cnae", p.ID_CNAE},
        {"id_classificacao_fiscal", p.ID_CLASSIFICACAO_FISCAL},
        {"id_cclasstrib_ibs_cbs_dev", p.ID_CCLASSTRIB_IBS_CBS_DEV},
        {"id_entidade", p.ID_ENTIDADE},
        {"base_calculo_ibs_cbs", p.BASE_CALCULO_IBS_CBS},
        {"valor_total_produto", p.VALOR_TOTAL_PRODUTO},
        {"valor_servico", p.VALOR_SERVICO},
        {"valor_frete", p.VALOR_FRETE},
        {"valor_seguro", p.VALOR_SEGURO},
        {"valor_outras_despesas", p.VALOR_OUTRAS_DESPESAS},
        {"valor_is", p.VALOR_IS},
        {"valor_imposto_imp", p.VALOR_IMPOSTO_IMP},
        {"valor_desconto", p.VALOR_DESCONTO},
        {"valor_pis", p.VALOR_PIS},
        {"valor_cofins", p.VALOR_COFINS},
        {"valor_icms", p.VALOR_ICMS},
        {"valor_icms_uf_dest", p.VALOR_ICMS_UF_DEST},
        {"valor_fcp", p.VALOR_FCP},
        {"valor_fcp_uf_dest", p.VALOR_FCP_UF_DEST},
        {"valor_icms_mono", p.VALOR_ICMS_MONO},
        {"valor_issqn", p.VALOR_ISSQN},
        {"calcula_valor_ibs_uf", p.CALCULA_VALOR_IBS_UF},
        {"valor_ibs_uf", p.VALOR_IBS_UF},
        {"calcula_valor_ibs_mun", p.CALCULA_VALOR_IBS_MUN},
        {"valor_ibs_mun", p.VALOR_IBS_MUN},
        {"aliquota_ibs_uf", p.ALIQUOTA_IBS_UF},
        {"aliquota_red_ibs_uf", p.ALIQUOTA_RED_IBS_UF},
        {"perc_diferimento_ibs_uf", p.PERC_DIFERIMENTO_IBS_UF},
        {"aliquota_ibs_mun", p.ALIQUOTA_IBS_MUN},
        {"aliquota_red_ibs_mun", p.ALIQUOTA_RED_IBS_MUN},
        {"perc_diferimento_ibs_mun", p.PERC_DIFERIMENTO_IBS_MUN},
        {"aliquota_efetiva_ibs", p.ALIQUOTA_EFETIVA_IBS},
        {"aliquota_cbs", p.ALIQUOTA_CBS},
        {"aliquota_red_cbs", p.ALIQUOTA_RED_CBS},
        {"perc_diferimento_cbs", p.PERC_DIFERIMENTO_CBS},
        {"aliquota_efetiva_cbs", p.ALIQUOTA_EFETIVA_CBS},
    };
    for (const auto& [nome, valor] : reais) q.ParamByName(nome).SetAsFloat(valor);
    try {
        q.Open();
    } catch (const db::EDatabaseError& e) {
        // Puts the name of the computation in front of the server's message, since the user may
        // only have left an edit and would not know what failed.
        throw rtl::Exception("Erro ao calcular IBS/CBS: " + e.Message);
    }
    // r keeps the zeros and empty texts set at the top. CalculaIBSCBS does not tell this from a
    // computed row and writes them to the item.
    if (q.IsEmpty()) return;
    r.CST_IBS_CBS = TextoAparado(q.FindField("cst_ibs_cbs"));
    // The spelling of this column is the alias given in the select list, so the two have to be
    // changed together.
    r.DESCICAO_CST_IBS_CBS = TextoAparado(q.FindField("descicao_situacao_tributaria"));
    r.ID_CCLASSTRIB_IBS_CBS = Numero(q.FindField("id_cclasstrib_ibs_cbs"));
    r.CCLASS_TRIB = TextoAparado(q.FindField("cclass_trib"));
    r.NOME_CCLASS_TRIB = TextoAparado(q.FindField("nome_cclass_trib"));
    r.APLICACAO = TextoAparado(q.FindField("aplicacao"));
    r.TRIBUTACAO_MONOFASICA = TextoAparado(q.FindField("tributacao_monofasica"));
// For VALOR_CBS this expands to r.VALOR_CBS = Numero(q.FindField("VALOR_CBS")). The member, the
// result column and the item's column must therefore share one name. The select list and the
// lookups above use lower case and these names upper case, so the reading relies on a lookup that
// ignores case.
#define KORVA_LE(c) r.c = Numero(q.FindField(#c));
    KORVA_IBSCBS_NUMEROS(KORVA_LE)
#undef KORVA_LE
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::ValoresBaseIBSCBSAlterados() {
    // Tells whether the item differs from its stored row in a value the computation depends on.
    // CalculaIBSCBS asks before going to the server, so merely walking through the edits of an
    // unchanged item costs no query and rewrites no tax value.
    db::Dataset& item = Item();
    // A new row has no stored answer yet.
    if (item.State() == db::dsInsert) return true;
    // The unlock keys stand beside the amounts, so locking or unlocking a value asks for a new
    // computation even when no amount moved. On an existing row, a column outside this list does
    // not trigger one by itself.
    for (const char* c : {"BASE_CALCULO_IBS_CBS", "LIBERADO_BASE_CALCULO_IBS_CBS", "VALOR_MERCADORIA", "VALOR_FRETE",
                          "VALOR_IMPOSTO_IMPORTACAO", "VALOR_DESCONTO_ITEM", "VALOR_PIS_NFE", "VALOR_COFINS_NFE",
                          "VALOR_ICMS_NFE", "DIFAL_VALOR_ICMS_DESTINO", "VALOR_FCP_ST", "DIFAL_VALOR_COMBATE_POBREZA",
                          "VICMSMONORETEN", "VALOR_ISS", "VALOR_IBS_UF", "LIBERADO_VALOR_IBS_UF", "VALOR_IBS_MUN",
                          "LIBERADO_VALOR_IBS_MUN"}) {
        // A column the dataset does not carry is passed over and counts as unchanged.
        const db::Field* f = item.FindField(c);
        if (!f) continue;
        // The comparison is with the value before the edit began, not with the one at the last
        // computation. An amount that went from 100 to 120 therefore keeps answering true on later
        // exits of the same edit.
        const rtl::Variant novo = f->Value(), antigo = f->OldValue();
        // A value that appears or goes away is a change; two nulls are none.
        if (novo.IsNull() != antigo.IsNull()) return true;
        // Both are null here, as the line above has returned for a single null, so there is no
        // number to compare.
        if (novo.IsNull()) continue;
        // Compared as text with four decimals, so floating-point noise is no change: 10.00001 and
        // 10.00002 both give 10.0000, while 10.00 and 10.01 differ.
        if (rtl::FormatFloat("0.0000", novo.AsFloat()) != rtl::FormatFloat("0.0000", antigo.AsFloat())) return true;
    }
    return false;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaIBSCBS() {
    // Runs in five numbered steps: leave when there is nothing to compute, clear the columns
    // before the reform, ask whether anything changed, fill the arguments, write the answer back.
    // Imported notes, a dataset that is not being edited and an item without a material leave at
    // step 1, before any column is touched.
    db::Dataset& item = Item();
    db::Dataset& nota = Cabecalho();
    // 1.
    if (Numero(nota.FindField("IMPORTADA")) != 0 || !item.Editing() || TextoAparado(item.FindField("CODIGO_MATERIAL")).empty())
        return;
    // Reads the item at the moment of the call, not a copy taken here. The write-back depends on
    // this when it adds up two columns that the loop has just written.
    auto n = [&item](const char* c) { return Numero(item.FindField(c)); };
    // Writes only where the dataset has the column, so one routine serves item queries that select
    // fewer of them.
    auto poe = [&item](const char* c, double v) {
        if (db::Field* f = item.FindField(c)) f->SetAsFloat(v);
    };
    // 2: before the reform nothing of it stays on the item.
    if (!vTributacaoIBSCBS) {
        // An empty situation code means there is nothing of the reform to remove. Returning here
        // spares the item needless writes each time the computation is called.
        if (TextoAparado(item.FindField("CST_IBS_CBS")).empty()) return;
        item.FieldByName("CST_IBS_CBS").Clear();
        item.FieldByName("ID_CCLASSTRIB_IBS_CBS").Clear();
// The amounts become 0 rather than null, unlike the two codes above, which are cleared.
#define KORVA_ZERA(c) poe(#c, 0);
        KORVA_IBSCBS_NUMEROS(KORVA_ZERA)
#undef KORVA_ZERA
        return;
    }
    // 3.
    if (!ValoresBaseIBSCBSAlterados()) return;
    // 4.
    TParametrosImposto p;
    auto cab = [&nota](const char* c) { return Numero(nota.FindField(c)); };
    p.UF_DESTINO = TextoAparado(nota.FindField("UF_EMPRESA"));
    p.ModeloDocumento = TextoAparado(nota.FindField("CODIGO_MODELO_DOCUMENTO"));
    p.ID_CIDADE = cab("ID_CIDADE_ENTID_DEST");
    // The form, its query and the open state are tested in that order, as each test needs the one
    // before it. If one fails the CNAE stays 0, and so does a CNAE text that does not read as a
    // number.
    if (F_Nota_Entrada_Novo && F_Nota_Entrada_Novo->Q_Empresa && F_Nota_Entrada_Novo->Q_Empresa->Active())
        p.ID_CNAE = rtl::StrToFloatDef(TextoAparado(F_Nota_Entrada_Novo->Q_Empresa->FindField("CNAE")), 0);
    p.ID_CLASSIFICACAO_FISCAL = n("ID_CLASSIFICACAO_FISCAL");
    // Any value other than 0 counts as a return for the choice of date, but the argument below is
    // set only for exactly 1. With DEVOLUCAO = 2 the bulletin's date is used and the argument is
    // 0.
    const bool devolucao = cab("DEVOLUCAO") != 0;
    p.ID_CCLASSTRIB_IBS_CBS_DEV = cab("DEVOLUCAO") == 1 ? 2 : 0;
    p.ID_ENTIDADE = cab("ID_ENTIDADE");
    const db::Field* emissao = nota.FindField("DATA_EMISSAO");
    // The note's own date is the starting value, 0 when it has none. The block below may replace
    // it.
    p.DATA_EMISSAO = emissao && !emissao->IsNull() ? emissao->AsDateTime() : 0;
    // A return is computed with the issue date found in Q_BO. If that query is closed, empty or
    // without a date, the note's date set above stays in force.
    if (devolucao) {
        db::Query* bo = Nota().Q_BO;
        if (bo && bo->Active() && !bo->IsEmpty()) {
            const db::Field* d = bo->FindField("DATA_EMISSAO");
            if (d && !d->IsNull()) p.DATA_EMISSAO = d->AsDateTime();
        }
    }
    // With the key at 0 the function computes the base and the value sent next to it is only the
    // present one. With the key set the switch is 0, and the user's base goes out as the base to
    // use.
    p.CALCULA_BASE_IBS_CBS = n("LIBERADO_BASE_CALCULO_IBS_CBS") == 0 ? 1 : 0;
    p.BASE_CALCULO_IBS_CBS = n("BASE_CALCULO_IBS_CBS");
    p.VALOR_TOTAL_PRODUTO = n("VALOR_MERCADORIA");
    p.VALOR_SERVICO = cab("VALOR_SERVICO");
    p.VALOR_FRETE = n("VALOR_FRETE");
    p.VALOR_SEGURO = cab("VALOR_SEGURO");
    p.VALOR_OUTRAS_DESPESAS = cab("DESPESAS_ACESSORIAS");
    p.VALOR_IS = 0;
    p.VALOR_IMPOSTO_IMP = n("VALOR_IMPOSTO_IMPORTACAO");
    p.VALOR_DESCONTO = n("VALOR_DESCONTO_ITEM");
    p.VALOR_PIS = n("VALOR_PIS_NFE");
    p.VALOR_COFINS = n("VALOR_COFINS_NFE");
    p.VALOR_ICMS = n("VALOR_ICMS_NFE");
    p.VALOR_ICMS_UF_DEST = n("DIFAL_VALOR_ICMS_DESTINO");
    p.VALOR_FCP = n("VALOR_FCP_ST");
    p.VALOR_FCP_UF_DEST = n("DIFAL_VALOR_COMBATE_POBREZA");
    p.VALOR_ICMS_MONO = n("VICMSMONORETEN");
    p.VALOR_ISSQN = n("VALOR_ISS");
    // The same inversion as for the base: key 0 gives 1, compute; key 1 gives 0. The municipal
    // switch follows the same pattern.
    p.CALCULA_VALOR_IBS_UF = n("LIBERADO_VALOR_IBS_UF") == 0 ? 1 : 0;
    p.VALOR_IBS_UF = 0;
    p.CALCULA_VALOR_IBS_MUN = n("LIBERADO_VALOR_IBS_MUN") == 0 ? 1 : 0;
    p.VALOR_IBS_MUN = 0;
    // The rates are read from the item, where the previous answer also wrote them. A second
    // computation therefore sends back the rates the first one returned, unless they were changed
    // in between.
    p.ALIQUOTA_IBS_UF = n("ALIQUOTA_IBS_UF");
    p.ALIQUOTA_RED_IBS_UF = n("ALIQUOTA_REDUCAO_IBS_UF");
    p.PERC_DIFERIMENTO_IBS_UF = n("PERC_DIFERIMENTO_IBS_UF");
    p.ALIQUOTA_IBS_MUN = n("ALIQUOTA_IBS_MUN");
    p.ALIQUOTA_RED_IBS_MUN = n("ALIQUOTA_REDUCAO_IBS_MUN");
    p.PERC_DIFERIMENTO_IBS_MUN = n("PERC_DIFERIMENTO_IBS_MUN");
    // The function has one argument for the effective IBS rate while the item keeps two, so the
    // state and municipal rates are added: 8 and 2 are sent as 10.
    p.ALIQUOTA_EFETIVA_IBS = n("ALIQUOTA_EFETIVA_IBS_UF") + n("ALIQUOTA_EFETIVA_IBS_MUN");
    p.ALIQUOTA_CBS = n("ALIQUOTA_CBS");
    p.ALIQUOTA_RED_CBS = n("ALIQUOTA_REDUCAO_CBS");
    p.PERC_DIFERIMENTO_CBS = n("PERC_DIFERIMENTO_CBS");
    p.ALIQUOTA_EFETIVA_CBS = n("ALIQUOTA_EFETIVA_CBS");
    TRetorno r;
    // A failure raises before anything is written: the item keeps its columns.
    calculaIbsCbsItem(p, r);

    // 5.
    poe("BASE_CALCULO_IBS_CBS", r.BASE_CALCULO_IBS_CBS);
    item.FieldByName("CST_IBS_CBS").SetAsString(r.CST_IBS_CBS);
    // The description is looked up by the code just returned and set even when nothing is found,
    // so the text of a former code does not stay beside the new one.
    if (db::Field* f = item.FindField("DESCRICAO_ST_IBSCBS")) {
        const rtl::Variant d = BuscaValorCampo("KORVA_FIS.SITUACAO_TRIBUTARIA_IBSCBS", "DESCRICAO",
                                               "CODIGO_SIT_TRIBUTARIA_IBSCBS", "", rtl::Variant(r.CST_IBS_CBS));
        f->SetValue(d);
    }
    // An answer without a classification does not overwrite the id on the item, since 0 would
    // point to no row.
    if (r.ID_CCLASSTRIB_IBS_CBS > 0) poe("ID_CCLASSTRIB_IBS_CBS", r.ID_CCLASSTRIB_IBS_CBS);
    if (db::Field* f = item.FindField("CCLASS_TRIB")) f->SetAsString(r.CCLASS_TRIB);
    if (db::Field* f = item.FindField("NOME_CCLASS_TRIB")) {
        const rtl::Variant d = BuscaValorCampo("KORVA_FIS.CCLASSTRIB", "NOME_CCLASS_TRIB", "ID_CCLASSTRIB", "",
                                               rtl::Variant(r.ID_CCLASSTRIB_IBS_CBS));
        f->SetValue(d);
    }
    // One row for each of the state IBS, the municipal IBS and CBS, so the three share a single
    // write-back. First come the item's column names, then the answer's values in the same order.
    // The rows are filled by position and the members have like types, so a swapped pair compiles
    // and writes a value into the wrong column.
    struct Esfera {
        const char *aliquota, *percentual, *devolvido, *reducao, *efetiva, *diferimento, *valor, *chaveDif, *chaveValor;
        double ra, rp, rd, rr, re, rdif, rv;
    };
    for (const Esfera& e :
         {Esfera{"ALIQUOTA_IBS_UF", "PERC_DIFERIMENTO_IBS_UF", "VALOR_IBS_UF_DEVOLVIDO", "ALIQUOTA_REDUCAO_IBS_UF",
                 "ALIQUOTA_EFETIVA_IBS_UF", "VALOR_DIFERIMENTO_IBS_UF", "VALOR_IBS_UF", "LIBERADO_DIFERIMENTO_IBS_UF",
                 "LIBERADO_VALOR_IBS_UF", r.ALIQUOTA_IBS_UF, r.PERC_DIFERIMENTO_IBS_UF, r.VALOR_IBS_UF_DEVOLVIDO,
                 r.ALIQUOTA_REDUCAO_IBS_UF, r.ALIQUOTA_EFETIVA_IBS_UF, r.VALOR_DIFERIMENTO_IBS_UF, r.VALOR_IBS_UF},
          Esfera{"ALIQUOTA_IBS_MUN", "PERC_DIFERIMENTO_IBS_MUN", "VALOR_IBS_MUN_DEVOLVIDO", "ALIQUOTA_REDUCAO_IBS_MUN",
                 "ALIQUOTA_EFETIVA_IBS_MUN", "VALOR_DIFERIMENTO_IBS_MUN", "VALOR_IBS_MUN",
                 "LIBERADO_DIFERIMENTO_IBS_MUN", "LIBERADO_VALOR_IBS_MUN", r.ALIQUOTA_IBS_MUN,
                 r.PERC_DIFERIMENTO_IBS_MUN, r.VALOR_IBS_MUN_DEVOLVIDO, r.ALIQUOTA_REDUCAO_IBS_MUN,
                 r.ALIQUOTA_EFETIVA_IBS_MUN, r.VALOR_DIFERIMENTO_IBS_MUN, r.VALOR_IBS_MUN},
          Esfera{"ALIQUOTA_CBS", "PERC_DIFERIMENTO_CBS", "VALOR_CBS_DEVOLVIDO", "ALIQUOTA_REDUCAO_CBS",
                 "ALIQUOTA_EFETIVA_CBS", "VALOR_DIFERIMENTO_CBS", "VALOR_CBS", "LIBERADO_DIFERIMENTO_CBS",
                 "LIBERADO_VALOR_CBS", r.ALIQUOTA_CBS, r.PERC_DIFERIMENTO_CBS, r.VALOR_CBS_DEVOLVIDO,
                 r.ALIQUOTA_REDUCAO_CBS, r.ALIQUOTA_EFETIVA_CBS, r.VALOR_DIFERIMENTO_CBS, r.VALOR_CBS}}) {
        // These five are written whatever the keys say; the unlock keys guard only the two amounts
        // that follow.
        poe(e.aliquota, e.ra);
        poe(e.percentual, e.rp);
        poe(e.devolvido, e.rd);
        poe(e.reducao, e.rr);
        poe(e.efetiva, e.re);
        // A value of 1 in the key means the user took over this amount, and it stays as typed. The
        // deferred amount and the tax itself have separate keys, so one can be kept while the
        // other is replaced.
        if (n(e.chaveDif) != 1) poe(e.diferimento, e.rdif);
        if (n(e.chaveValor) != 1) poe(e.valor, e.rv);
    }
    // With one share unlocked, the function's total no longer fits the item. If the user holds the
    // state share at 12.00 and the function returns 3.00 for the municipal one, the loop has kept
    // 12.00 and written 3.00, and the total becomes 15.00. This has to stay after the loop,
    // because n reads what the loop wrote.
    if (n("LIBERADO_VALOR_IBS_UF") != 1 && n("LIBERADO_VALOR_IBS_MUN") != 1)
        poe("VALOR_IBS", r.VALOR_IBS);
    else
        poe("VALOR_IBS", n("VALOR_IBS_MUN") + n("VALOR_IBS_UF"));
    poe("ALIQUOTA_IBS_UF_GOV", r.ALIQUOTA_IBS_UF_GOV);
    poe("VALOR_IBS_UF_GOV", r.VALOR_IBS_UF_GOV);
    poe("ALIQUOTA_IBS_MUN_GOV", r.ALIQUOTA_IBS_MUN_GOV);
    poe("VALOR_IBS_MUN_GOV", r.VALOR_IBS_MUN_GOV);
    poe("ALIQUOTA_CBS_GOV", r.ALIQUOTA_CBS_GOV);
    poe("VALOR_CBS_GOV", r.VALOR_CBS_GOV);
}

// Hangs the computation on leaving the base and the value and deferral edits. The assignment takes
// the place of a handler already set on the edit, so another exit action for these edits has to be
// combined with this one. The handlers hold a pointer to the form and must not outlive it.
void TF_Nota_Entrada_Detalhe_Item_Novo::LigaReforma() {
    for (ui::DBEdit* e : {bdeIBSBaseCalculo, dbeIBSValorUF, dbeIBSValorDiferimento, bdeIBSMunValor,
                          bdeIBSMunValorDiferimento, bdeCBSValor, bdeCBSValorDiferimento})
        if (e) e->OnExit = [this](ui::Component*) { CalculaIBSCBS(); };
}

}  // namespace korva
