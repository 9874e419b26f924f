#include "invoice/U_CalculaImpostosReformaTributaria.h"

#include <stdexcept>
#include <utility>

#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// The numeric columns of the row in the order of TRetorno, with their members.
const std::pair<const char*, double TRetorno::*> kNumeros[] = {
    {"BASE_CALCULO_IBS_CBS", &TRetorno::BASE_CALCULO_IBS_CBS},
    {"ALIQUOTA_IBS_UF", &TRetorno::ALIQUOTA_IBS_UF},
    {"PERC_DIFERIMENTO_IBS_UF", &TRetorno::PERC_DIFERIMENTO_IBS_UF},
    {"VALOR_DIFERIMENTO_IBS_UF", &TRetorno::VALOR_DIFERIMENTO_IBS_UF},
    {"VALOR_IBS_UF_DEVOLVIDO", &TRetorno::VALOR_IBS_UF_DEVOLVIDO},
    {"ALIQUOTA_REDUCAO_IBS_UF", &TRetorno::ALIQUOTA_REDUCAO_IBS_UF},
    {"ALIQUOTA_EFETIVA_IBS_UF", &TRetorno::ALIQUOTA_EFETIVA_IBS_UF},
    {"VALOR_IBS_UF", &TRetorno::VALOR_IBS_UF},
    {"ALIQUOTA_IBS_MUN", &TRetorno::ALIQUOTA_IBS_MUN},
    {"PERC_DIFERIMENTO_IBS_MUN", &TRetorno::PERC_DIFERIMENTO_IBS_MUN},
    {"VALOR_DIFERIMENTO_IBS_MUN", &TRetorno::VALOR_DIFERIMENTO_IBS_MUN},
    {"VALOR_IBS_MUN_DEVOLVIDO", &TRetorno::VALOR_IBS_MUN_DEVOLVIDO},
    {"ALIQUOTA_REDUCAO_IBS_MUN", &TRetorno::ALIQUOTA_REDUCAO_IBS_MUN},
    {"ALIQUOTA_EFETIVA_IBS_MUN", &TRetorno::ALIQUOTA_EFETIVA_IBS_MUN},
    {"VALOR_IBS_MUN", &TRetorno::VALOR_IBS_MUN},
    {"VALOR_IBS", &TRetorno::VALOR_IBS},
    {"ALIQUOTA_CBS", &TRetorno::ALIQUOTA_CBS},
    {"PERC_DIFERIMENTO_CBS", &TRetorno::PERC_DIFERIMENTO_CBS},
    {"VALOR_DIFERIMENTO_CBS", &TRetorno::VALOR_DIFERIMENTO_CBS},
    {"VALOR_CBS_DEVOLVIDO", &TRetorno::VALOR_CBS_DEVOLVIDO},
    {"ALIQUOTA_REDUCAO_CBS", &TRetorno::ALIQUOTA_REDUCAO_CBS},
    {"ALIQUOTA_EFETIVA_CBS", &TRetorno::ALIQUOTA_EFETIVA_CBS},
    {"VALOR_CBS", &TRetorno::VALOR_CBS},
    {"ALIQUOTA_IBS_UF_GOV", &TRetorno::ALIQUOTA_IBS_UF_GOV},
    {"VALOR_IBS_UF_GOV", &TRetorno::VALOR_IBS_UF_GOV},
    {"ALIQUOTA_IBS_MUN_GOV", &TRetorno::ALIQUOTA_IBS_MUN_GOV},
    {"VALOR_IBS_MUN_GOV", &TRetorno::VALOR_IBS_MUN_GOV},
    {"ALIQUOTA_CBS_GOV", &TRetorno::ALIQUOTA_CBS_GOV},
    {"VALOR_CBS_GOV", &TRetorno::VALOR_CBS_GOV},
};

// The 29 bound arguments before the constant 1 and the document model, then
// the 11 rates, each with the member it takes.
const std::pair<const char*, double TParametrosImposto::*> kAntes[] = {
    {"id_cidade", &TParametrosImposto::ID_CIDADE},
    {"id_cnae", &TParametrosImposto::ID_CNAE},
    {"id_classificacao_fiscal", &TParametrosImposto::ID_CLASSIFICACAO_FISCAL},
};
const std::pair<const char*, double TParametrosImposto::*> kValores[] = {
    {"base_calculo_ibs_cbs", &TParametrosImposto::BASE_CALCULO_IBS_CBS},
    {"valor_total_produto", &TParametrosImposto::VALOR_TOTAL_PRODUTO},
    {"valor_servico", &TParametrosImposto::VALOR_SERVICO},
    {"valor_frete", &TParametrosImposto::VALOR_FRETE},
    {"valor_seguro", &TParametrosImposto::VALOR_SEGURO},
    {"valor_outras_despesas", &TParametrosImposto::VALOR_OUTRAS_DESPESAS},
    {"valor_is", &TParametrosImposto::VALOR_IS},
    {"valor_imposto_imp", &TParametrosImposto::VALOR_IMPOSTO_IMP},
    {"valor_desconto", &TParametrosImposto::VALOR_DESCONTO},
    {"valor_pis", &TParametrosImposto::VALOR_PIS},
    {"valor_cofins", &TParametrosImposto::VALOR_COFINS},
    {"valor_icms", &TParametrosImposto::VALOR_ICMS},
    {"valor_icms_uf_dest", &TParametrosImposto::VALOR_ICMS_UF_DEST},
    {"valor_fcp", &TParametrosImposto::VALOR_FCP},
    {"valor_fcp_uf_dest", &TParametrosImposto::VALOR_FCP_UF_DEST},
    {"valor_icms_mono", &TParametrosImposto::VALOR_ICMS_MONO},
    {"valor_issqn", &TParametrosImposto::VALOR_ISSQN},
    {"calcula_valor_ibs_uf", &TParametrosImposto::CALCULA_VALOR_IBS_UF},
    {"valor_ibs_uf", &TParametrosImposto::VALOR_IBS_UF},
    {"calcula_valor_ibs_mun", &TParametrosImposto::CALCULA_VALOR_IBS_MUN},
    {"valor_ibs_mun", &TParametrosImposto::VALOR_IBS_MUN},
};
const std::pair<const char*, double TParametrosImposto::*> kAliquotas[] = {
    {"aliquota_ibs_uf", &TParametrosImposto::ALIQUOTA_IBS_UF},
    {"aliquota_red_ibs_uf", &TParametrosImposto::ALIQUOTA_RED_IBS_UF},
    {"perc_diferimento_ibs_uf", &TParametrosImposto::PERC_DIFERIMENTO_IBS_UF},
    {"aliquota_ibs_mun", &TParametrosImposto::ALIQUOTA_IBS_MUN},
    {"aliquota_red_ibs_mun", &TParametrosImposto::ALIQUOTA_RED_IBS_MUN},
    {"perc_diferimento_ibs_mun", &TParametrosImposto::PERC_DIFERIMENTO_IBS_MUN},
    {"aliquota_efetiva_ibs", &TParametrosImposto::ALIQUOTA_EFETIVA_IBS},
    {"aliquota_cbs", &TParametrosImposto::ALIQUOTA_CBS},
    {"aliquota_red_cbs", &TParametrosImposto::ALIQUOTA_RED_CBS},
    {"perc_diferimento_cbs", &TParametrosImposto::PERC_DIFERIMENTO_CBS},
    {"aliquota_efetiva_cbs", &TParametrosImposto::ALIQUOTA_EFETIVA_CBS},
};

std::string Lista(const std::pair<const char*, double TParametrosImposto::*>* b,
                  const std::pair<const char*, double TParametrosImposto::*>* e) {
    std::string s;
    for (auto* p = b; p != e; ++p) s += std::string(", :") + p->first;
    return s;
}

std::string Instrucao() {
    std::string colunas = "ppl.cst_ibs_cbs, ppl.id_cclasstrib_ibs_cbs";
    for (const auto& [nome, membro] : kNumeros) colunas += std::string(", ppl.") + rtl::LowerCase(nome);
    return "select " + colunas +
           ", st.descricao descicao_situacao_tributaria, ccl.cclass_trib, ccl.nome_cclass_trib, st.aplicacao,"
           " st.tributacao_monofasica"
           " from table(korva_fis.pkg_reforma_tributaria_consumo.calcula_impostos_reforma_trib(:uf_destino" +
           Lista(std::begin(kAntes), std::end(kAntes)) +
           ", :data_emissao, :id_cclasstrib_ibs_cbs_dev, :id_entidade, :calcula_base_ibs_cbs" +
           Lista(std::begin(kValores), std::end(kValores)) + ", 1, nvl(:modelo_documento, '55')" +
           Lista(std::begin(kAliquotas), std::end(kAliquotas)) +
           ")) ppl"
           " left join korva_fis.situacao_tributaria_ibscbs st on st.codigo_sit_tributaria_ibscbs = ppl.cst_ibs_cbs"
           " left join korva_fis.cclasstrib ccl on ccl.id_cclasstrib = ppl.id_cclasstrib_ibs_cbs";
}

std::string Texto(db::Query& q, const char* coluna) {
    db::Field* f = q.FindField(coluna);
    return !f || f->IsNull() ? std::string() : f->AsString();
}

double Numero(db::Query& q, const char* coluna) {
    db::Field* f = q.FindField(coluna);
    return !f || f->IsNull() ? 0.0 : f->AsFloat();
}

}  // namespace

void calculaIbsCbsItem(const TParametrosImposto& p, TRetorno& r) {
    r = TRetorno{};
    try {
        db::Query q("Data_Base");
        q.SQL.Add(Instrucao());
        q.ParamByName("uf_destino").SetAsString(p.UF_DESTINO);
        for (const auto& [nome, membro] : kAntes) q.ParamByName(nome).SetAsFloat(p.*membro);
        q.ParamByName("data_emissao").SetAsDateTime(p.DATA_EMISSAO);
        q.ParamByName("id_cclasstrib_ibs_cbs_dev").SetAsFloat(p.ID_CCLASSTRIB_IBS_CBS_DEV);
        q.ParamByName("id_entidade").SetAsFloat(p.ID_ENTIDADE);
        q.ParamByName("calcula_base_ibs_cbs").SetAsInteger(p.CALCULA_BASE_IBS_CBS);
        for (const auto& [nome, membro] : kValores) q.ParamByName(nome).SetAsFloat(p.*membro);
        q.ParamByName("modelo_documento").SetAsString(p.ModeloDocumento.empty() ? std::string("55") : p.ModeloDocumento);
        for (const auto& [nome, membro] : kAliquotas) q.ParamByName(nome).SetAsFloat(p.*membro);
        q.Open();
        if (q.IsEmpty()) return;
        r.CST_IBS_CBS = Texto(q, "CST_IBS_CBS");
        r.DESCICAO_CST_IBS_CBS = Texto(q, "DESCICAO_SITUACAO_TRIBUTARIA");
        r.ID_CCLASSTRIB_IBS_CBS = Numero(q, "ID_CCLASSTRIB_IBS_CBS");
        r.CCLASS_TRIB = Texto(q, "CCLASS_TRIB");
        r.NOME_CCLASS_TRIB = Texto(q, "NOME_CCLASS_TRIB");
        for (const auto& [nome, membro] : kNumeros) r.*membro = Numero(q, nome);
        r.APLICACAO = Texto(q, "APLICACAO");
        r.TRIBUTACAO_MONOFASICA = Numero(q, "TRIBUTACAO_MONOFASICA");
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Erro ao calcular IBS/CBS: ") + e.what());
    }
}

}  // namespace korva
