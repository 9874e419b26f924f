// The item blocks of an NF-e's TX2 text: each item of the note is one
// INCLUIRITEM ... SALVARITEM block with the item's fields and its groups
// (import declaration with its additions, presumed credit, export data,
// indirect export, fuel origin, traceability), in that order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "edoc/common/U_eDocTX2NFe.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

void TF_eDoc::adicionarItensTX2NFe(rtl::TStringList& tx2, double idNota) {
    const std::string modelo = modeloDocumentoNFe(idNota);
    const rtl::Variant empresa = ValorConsulta(
        "SELECT CODIGO_EMPRESA FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID", {{"ID", rtl::Variant(idNota)}});
    Q_TagsNFeItem->Close();
    static const std::string sql = SqlTagsNFeItem();
    Q_TagsNFeItem->SQL.SetText(sql);
    LigaBinds(Q_TagsNFeItem->Params, {{"id_nota_fiscal", rtl::Variant(idNota)},
                                      {"MODELO_DOC", rtl::Variant(modelo)},
                                      {"AMBIENTE", rtl::Variant(ambienteTela())},
                                      {"EMPRESA", empresa}});
    Q_TagsNFeItem->Open();
    rtl::ScopeExit fecha([this] { Q_TagsNFeItem->Close(); });
    for (; !Q_TagsNFeItem->Eof(); Q_TagsNFeItem->Next()) {
        const double item = Numero(Q_TagsNFeItem->FieldByName("id_item_nota"));
        tx2.Add("INCLUIRITEM");
        adicionarCamposTX2(tx2, *Q_TagsNFeItem);
        adicionarDITX2NFe(tx2, item);
        adicionarCreditoPresumidoTX2NFe(tx2, item);
        adicionarExportacaoItemTX2NFe(tx2, item);
        adicionarExportacaoIndiretaTX2NFe(tx2, item);
        adicionarOrigemCombustivelTX2NFe(tx2, item);
        adicionarRastroTX2NFe(tx2, item);
        tx2.Add("SALVARITEM");
    }
}


void TF_eDoc::adicionarDITX2NFe(rtl::TStringList& tx2, double item) {
    const rtl::Variant nota = ValorConsulta("SELECT ID_NOTA_FISCAL FROM KORVA_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = :ID",
                                            {{"ID", rtl::Variant(item)}});
    adicionarDeclaracaoImportacao(tx2, item, modeloDocumentoNFe(nota.IsNullOrEmpty() ? 0 : nota.AsFloat()),
                                  ambienteTela());
}

void TF_eDoc::adicionarAdicoesTX2NFe(rtl::TStringList&, double) {
    // The additions go with their declaration (adicionarDeclaracaoImportacao).
}

void TF_eDoc::adicionarCreditoPresumidoTX2NFe(rtl::TStringList& tx2, double item) {
    const rtl::Variant nota = ValorConsulta("SELECT ID_NOTA_FISCAL FROM KORVA_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = :ID",
                                            {{"ID", rtl::Variant(item)}});
    adicionarCreditoPresumido(tx2, item, modeloDocumentoNFe(nota.IsNullOrEmpty() ? 0 : nota.AsFloat()), ambienteTela());
}

void TF_eDoc::adicionarExportacaoItemTX2NFe(rtl::TStringList& tx2, double item) { adicionarTagsExportacaoItem(tx2, item); }

void TF_eDoc::adicionarExportacaoIndiretaTX2NFe(rtl::TStringList& tx2, double item) { adicionarPartesExportacao(tx2, item); }

void TF_eDoc::adicionarOrigemCombustivelTX2NFe(rtl::TStringList& tx2, double item) {
    // The manager sends the fuel's origin for layout 3 companies only, as it
    // sends the batches.
    adicionarPartesOrigemCombustivel(tx2, item, true);
}

void TF_eDoc::adicionarRastroTX2NFe(rtl::TStringList& tx2, double item) { adicionarRastro(tx2, item, true); }

}  // namespace korva
