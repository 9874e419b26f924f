// The IBS/CBS computation of the tax reform for one item: the parameters
// the editor fills from the item and the invoice header, the row the
// server's table function returns, and the routine that runs it. A missing
// row is an empty result (empty codes, zeros); a database error is raised
// again as "Erro ao calcular IBS/CBS: " with the server's text.
#pragma once

#include <string>

#include "platform/rtl/datetime.h"

namespace korva {

#define KORVA_REFORMA_API __attribute__((visibility("default")))

struct TParametrosImposto {
    std::string UF_DESTINO;
    std::string ModeloDocumento;
    double ID_CIDADE = 0;
    double ID_CNAE = 0;
    double ID_CLASSIFICACAO_FISCAL = 0;
    double ID_CCLASSTRIB_IBS_CBS_DEV = 0;
    double ID_ENTIDADE = 0;
    rtl::TDateTime DATA_EMISSAO = 0;
    int CALCULA_BASE_IBS_CBS = 0;
    double BASE_CALCULO_IBS_CBS = 0;
    double VALOR_TOTAL_PRODUTO = 0;
    double VALOR_SERVICO = 0;
    double VALOR_FRETE = 0;
    double VALOR_SEGURO = 0;
    double VALOR_OUTRAS_DESPESAS = 0;
    double VALOR_IS = 0;
    double VALOR_IMPOSTO_IMP = 0;
    double VALOR_DESCONTO = 0;
    double VALOR_PIS = 0;
    double VALOR_COFINS = 0;
    double VALOR_ICMS = 0;
    double VALOR_ICMS_UF_DEST = 0;
    double VALOR_FCP = 0;
    double VALOR_FCP_UF_DEST = 0;
    double VALOR_ICMS_MONO = 0;
    double VALOR_ISSQN = 0;
    double CALCULA_VALOR_IBS_UF = 0;
    double VALOR_IBS_UF = 0;
    double CALCULA_VALOR_IBS_MUN = 0;
    double VALOR_IBS_MUN = 0;
    double ALIQUOTA_IBS_UF = 0, ALIQUOTA_RED_IBS_UF = 0, PERC_DIFERIMENTO_IBS_UF = 0;
    double ALIQUOTA_IBS_MUN = 0, ALIQUOTA_RED_IBS_MUN = 0, PERC_DIFERIMENTO_IBS_MUN = 0;
    double ALIQUOTA_EFETIVA_IBS = 0;
    double ALIQUOTA_CBS = 0, ALIQUOTA_RED_CBS = 0, PERC_DIFERIMENTO_CBS = 0, ALIQUOTA_EFETIVA_CBS = 0;
};

struct TRetorno {
    std::string CST_IBS_CBS;
    std::string DESCICAO_CST_IBS_CBS;
    double ID_CCLASSTRIB_IBS_CBS = 0;
    std::string CCLASS_TRIB;
    std::string NOME_CCLASS_TRIB;
    double BASE_CALCULO_IBS_CBS = 0;
    double ALIQUOTA_IBS_UF = 0, PERC_DIFERIMENTO_IBS_UF = 0, VALOR_DIFERIMENTO_IBS_UF = 0, VALOR_IBS_UF_DEVOLVIDO = 0,
           ALIQUOTA_REDUCAO_IBS_UF = 0, ALIQUOTA_EFETIVA_IBS_UF = 0, VALOR_IBS_UF = 0;
    double ALIQUOTA_IBS_MUN = 0, PERC_DIFERIMENTO_IBS_MUN = 0, VALOR_DIFERIMENTO_IBS_MUN = 0,
           VALOR_IBS_MUN_DEVOLVIDO = 0, ALIQUOTA_REDUCAO_IBS_MUN = 0, ALIQUOTA_EFETIVA_IBS_MUN = 0, VALOR_IBS_MUN = 0;
    double VALOR_IBS = 0;
    double ALIQUOTA_CBS = 0, PERC_DIFERIMENTO_CBS = 0, VALOR_DIFERIMENTO_CBS = 0, VALOR_CBS_DEVOLVIDO = 0,
           ALIQUOTA_REDUCAO_CBS = 0, ALIQUOTA_EFETIVA_CBS = 0, VALOR_CBS = 0;
    double ALIQUOTA_IBS_UF_GOV = 0, VALOR_IBS_UF_GOV = 0, ALIQUOTA_IBS_MUN_GOV = 0, VALOR_IBS_MUN_GOV = 0,
           ALIQUOTA_CBS_GOV = 0, VALOR_CBS_GOV = 0;
    std::string APLICACAO;
    double TRIBUTACAO_MONOFASICA = 0;
};

KORVA_REFORMA_API void calculaIbsCbsItem(const TParametrosImposto& parametros, TRetorno& retorno);

#undef KORVA_REFORMA_API

}  // namespace korva
