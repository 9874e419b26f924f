// The intermediary lookups of the coupon texts (see U_eDocCategoriaPDV.h).
#include "edoc/common/U_eDocCategoriaPDV.h"

#include "frame/U_Consultas.h"
#include "platform/rtl/variant.h"

namespace korva {

namespace {

std::string CategoriaTexto(const char* coluna, double categoria) {
    const rtl::Variant v = ValorConsulta(std::string("SELECT ") + coluna +
                                             " FROM KORVA_PDV.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA",
                                         {{"CATEGORIA", rtl::Variant(categoria)}});
    return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

}  // namespace

double categoriaPedidoCupom(double id_cupom) {
    const rtl::Variant v = ValorConsulta("SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :CUPOM",
                                         {{"CUPOM", rtl::Variant(id_cupom)}});
    return v.IsNullOrEmpty() ? 0 : v.AsFloat();
}

std::string cnpjIntermediadorCategoriaPDV(double categoria) { return CategoriaTexto("CNPJ_INTERMEDIADOR", categoria); }

std::string identificacaoPerfilCategoriaPDV(double categoria) {
    return CategoriaTexto("IDENTIFICACAO_PERFIL", categoria);
}

}  // namespace korva
