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

namespace {

// The part datasets of an item, each naming its key column last.
const char* const kSqlExportacao =
    "SELECT I.NUMERO_DRAWBACK \"nDraw_I51\", I.NUMERO_RE \"nRE_I53\", NULL \"chNFe_I54\", NULL \"qExport_I55\", I.ID_ITEM_NOTA"
    "  FROM KORVA_NFE.ITEM_NOTA I WHERE I.ID_ITEM_NOTA = :id_item_nota AND (I.NUMERO_RE IS NOT NULL)";
const char* const kSqlExportacaoIndireta =
    "SELECT SUBSTR(E.NUMERO_RE, 1, 12) \"nRE_I53\", E.CHAVE_NFE \"chNFe_I54\","
    "       TO_CHAR(E.QUANTIDADE, 'FM999999999990.0000') \"qExport_I55\", E.ID_ITEM_NOTA"
    "  FROM KORVA_NFE.ITEM_NOTA_EXPORTACAO_INDIRETA E WHERE E.ID_ITEM_NOTA = :id_item_nota ORDER BY E.CHAVE_NFE";
const char* const kSqlDrawBack =
    "SELECT I.NUMERO_DRAWBACK NUMERO_DRAWNBACK FROM KORVA_NFE.ITEM_NOTA I WHERE I.ID_ITEM_NOTA = :id_item_nota";
const char* const kSqlOrigemCombustivel =
    "SELECT TO_CHAR(NVL(O.INDICADOR_IMPORTACAO, 0)) \"indImport_LA19\", TO_CHAR(KORVA.CODIGO_UF_IBGE(O.UF_ORIGEM)) \"cUFOrig_LA20\","
    "       TO_CHAR(O.PERCENTUAL_ORIGEM, 'FM999999999990.0000') \"pOrig_LA21\", I.ID_ITEM_NOTA"
    "  FROM KORVA_NFE.ITEM_NOTA I"
    "  JOIN KORVA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL O ON O.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    " WHERE I.ID_ITEM_NOTA = :id_item_nota ORDER BY O.ID_PRODUTO_ORIGEM_COMBUSTIVEL";

}  // namespace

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

namespace {

// Runs `sql` for the item, hands each row to `porLinha` and frees the query.
int PorLinha(ui::Component* dono, const char* nome, const char* sql, double item,
             const std::function<void(db::Dataset&)>& porLinha) {
    auto proprio = std::make_unique<db::Query>("Data_Base");
    db::Query* q = proprio.get();
    q->SQL.SetText(sql);
    q->ParamByName("id_item_nota").SetValue(rtl::Variant(item));
    q->Open();
    int n = 0;
    for (; !q->Eof(); q->Next(), ++n) porLinha(*q);
    return n;
}

}  // namespace

void TF_eDoc::adicionarDITX2NFe(rtl::TStringList&, double) {
    // Placeholder: the import declaration (Q_TagsNFeItemDI) and its
    // additions come with the entry items' import data.
}

void TF_eDoc::adicionarAdicoesTX2NFe(rtl::TStringList&, double) {
    // Placeholder: see adicionarDITX2NFe.
}

void TF_eDoc::adicionarCreditoPresumidoTX2NFe(rtl::TStringList&, double) {
    // Placeholder: the presumed credit (Q_TagsNFeItemCredPresumido) comes
    // with the items' presumed-credit data.
}

void TF_eDoc::adicionarExportacaoItemTX2NFe(rtl::TStringList& tx2, double item) {
    bool primeira = true;
    PorLinha(this, "Q_TagsNFeItemExportacao", kSqlExportacao, item, [&](db::Dataset& d) {
        if (primeira) adicionarCamposTX2(tx2, d);
        primeira = false;
    });
}

void TF_eDoc::adicionarExportacaoIndiretaTX2NFe(rtl::TStringList& tx2, double item) {
    std::string drawback;
    PorLinha(this, "Q_buscaDrawBack", kSqlDrawBack, item,
             [&](db::Dataset& d) { drawback = TextoAparado(d.FieldByName("NUMERO_DRAWNBACK")); });
    const int linhas = PorLinha(this, "Q_DetExportIndireta", kSqlExportacaoIndireta, item, [&](db::Dataset& d) {
        tx2.Add("INCLUIRPARTE=detExport");
        if (!drawback.empty()) tx2.Add("nDraw_I51=" + drawback);
        tx2.Add("INCLUIRPARTE=ExportInd");
        adicionarCamposTX2(tx2, d);
        tx2.Add("SALVARPARTE=ExportInd");
        tx2.Add("SALVARPARTE=detExport");
    });
    if (linhas == 0 && !drawback.empty()) {
        tx2.Add("INCLUIRPARTE=detExport");
        tx2.Add("nDraw_I51=" + drawback);
        tx2.Add("SALVARPARTE=detExport");
    }
}

void TF_eDoc::adicionarOrigemCombustivelTX2NFe(rtl::TStringList& tx2, double item) {
    PorLinha(this, "Q_TagsNFeItemIndicadorOrigemCombustivel", kSqlOrigemCombustivel, item, [&](db::Dataset& d) {
        tx2.Add("INCLUIRPARTE=LA18");
        adicionarCamposTX2(tx2, d);
        tx2.Add("SALVARPARTE=LA18");
    });
}

void TF_eDoc::adicionarRastroTX2NFe(rtl::TStringList&, double) {
    // Placeholder: the traceability group (Q_TagsNfeItemRastro) comes with
    // the items' batch data.
}

}  // namespace korva
