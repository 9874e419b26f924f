// The mapping row's fields that the grid build and the rows' handlers write,
// each found by name once: the grid's table keeps its fields for the
// screen's life, and every row a build appends has some sixty of them
// written.
#pragma once

#include <vector>

#include "platform/db/dataset.h"

namespace korva {

struct CamposLinhaMapeamento {
    explicit CamposLinhaMapeamento(db::Dataset& d);

    db::Field &ProdutoDe, &ProdutoDescricao, &id_item, &ProdutoQtde, &UnidadeMedida, &ProdutoUnitario, &ProdutoValor,
        &ValorFrete, &DescontoItem, &DespesasAcessorias, &ProdutoValorLiquido;
    db::Field &CfopDe, &CfopPara, &IcmsDe, &IcmsPara, &IpiDe, &IpiPara, &CofinsDe, &CofinsPara;
    db::Field &ProdutoPara, &DescricaoProdutoPara, &UnidadeEstoque, &UnidadeMaterial, &FatorConversao,
        &QuantidadeCompra, &QuantidadeConvertida, &CodigoAlmoxarifado, &AplicacaoDireta;
    db::Field &AliquotaIcms, &AliquotaIcmsST, &AliquotaIPI, &ReducaoIcms, &BaseCalculoIcms, &BaseCalculoIcmsST,
        &BaseCalculoIPI, &ValorIcms, &ValorIcmsST, &ValorIPI;
    db::Field &AliquotaPis, &BaseCalculoPIS, &ValorPIS, &AliquotaCofins, &BaseCalculoCofins, &ValorCofins;
    db::Field &ALIQUOTA_ICMS_ST_RETIDO, &BASE_CALCULO_ICMS_ST_RETIDO, &ALIQUOTA_RED_ICMS_ST_RETIDO,
        &VALOR_ICMS_ST_RETIDO, &FORMATO_ICMS_ST_RETIDO;
    db::Field &BASE_CALCULO_FCP_ST, &ALIQUOTA_CALCULO_FCP_ST, &VALOR_FCP_ST, &BASE_CALCULO_FCP_ST_RET,
        &ALIQUOTA_CALCULO_FCP_ST_RET, &VALOR_FCP_ST_RET;
    db::Field &CST_IBS_CBS, &ID_CCLASSTRIB_IBS_CBS, &CCLASS_TRIB, &VALOR_IBS, &VALOR_IBS_UF, &VALOR_IBS_MUN;
    // The IBS/CBS fields an item's group gives and those each item resets,
    // in the orders their readers take them.
    std::vector<db::Field*> ibsLidos, ibsZerados;
};

}  // namespace korva
