// The IVA tab of a company abroad: the "Rubro" (the row's ICMS tax
// situation), inciso and casilla, and the change-guarded base, rate and
// value edits that recompute through verifica_situacao, whose ICMS
// computation takes the tax out of the tax-included amount.
#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

namespace korva {

using desenho::Cria;

// The tab's edits are built with the other tax tabs; here their handlers and the Rubro's description.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaIva() {
    auto* editor = static_cast<TF_Nota_Entrada_Detalhe_Novo*>(Owner());
    DBTextRubro = Cria<ui::DBText>(this, TabIVA, "DBTextRubro", 228, 21, 400, 17);
    DBTextRubro->DataSource = editor->DS_Item_Entrada;
    DBTextRubro->DataField = "DESCRICAO_SITUACAO_TRIBUTARIA";
    DBTextRubro->Font.Color = ui::clNavy;
    DBTextRubro->Font.Style = ui::fsBold;
    DBEditRubro->SearchButton = B_Rubro;
    B_Rubro->OnClick = [this](ui::Component* s) { B_RubroClick(s); };
    DBEditRubro->OnEnter = [this](ui::Component*) { sit_trib_Old = TextoAparado(Item().FindField("CODIGO_SITUACAO_TRIBUTARIA")); };
    DBEditRubro->OnExit = [this](ui::Component* s) { DBEditRubroExit(s); };
    DBEditBaseIVA->OnEnter = [this](ui::Component*) { base_Old = Numero(Item().FindField("BASE_CALCULO_ICMS")); };
    DBEditBaseIVA->OnExit = [this](ui::Component* s) { DBEditBaseIVAExit(s); };
    DBEditAliquotaIVA->OnEnter = [this](ui::Component*) { aliq_Old = Numero(Item().FindField("ICMS")); };
    DBEditAliquotaIVA->OnExit = [this](ui::Component* s) { DBEditAliquotaIVAExit(s); };
    DBEditImpostoIVA->OnEnter = [this](ui::Component*) { valor_icms_old = Numero(Item().FindField("VALOR_ICMS_NFE")); };
    DBEditImpostoIVA->OnExit = [this](ui::Component* s) { DBEditImpostoIVAExit(s); };
}

void TF_Nota_Entrada_Detalhe_Item_Novo::RecalculaIva(bool base, bool valor) {
    db::Dataset& item = Item();
    verifica_situacao(TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA")), TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_IPI")),
                      TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_PIS")), false, base, valor);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_RubroClick(ui::Component* Sender) {
    if (DBEditRubro->CanFocus()) DBEditRubro->SetFocus();
    const rtl::Variant codigo = F_PesquisaGlobal2->Open(
        "SELECT /*PRG #1757*/ Descricao \"Descrição\", Codigo_situacao_tributaria \"Código\""
        " FROM KORVA_FIS.Situacao_Tributaria ORDER BY Descricao",
        2, 1, 1, pgWordSearch);
    if (codigo.IsNullOrEmpty()) return;
    if (Item().State() == db::dsBrowse) Item().Edit();
    Item().FieldByName("CODIGO_SITUACAO_TRIBUTARIA").SetValue(codigo);
    if (DBEditRubro->OnExit) DBEditRubro->OnExit(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditRubroExit(ui::Component*) {
    db::Dataset& item = Item();
    if (rtl::Trim(DBEditRubro->Text()).empty()) {
        item.FieldByName("DESCRICAO_SITUACAO_TRIBUTARIA").Clear();
        rtl::Abort();
    }
    const rtl::Variant codigo = item.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").Value();
    const rtl::Variant descricao =
        BuscaValorCampo("Korva_fis.Situacao_tributaria", "descricao", "codigo_situacao_tributaria", "", codigo);
    item.FieldByName("DESCRICAO_SITUACAO_TRIBUTARIA").SetValue(descricao.IsNullOrEmpty() ? rtl::Variant(std::string()) : descricao);
    sit_trib_New = TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA"));
    const bool mudou = sit_trib_New != sit_trib_Old;
    if (Cabecalho().FieldByName("SITUACAO").AsString() != "F") {
        dbCheckImprimeObsLivros->Enabled = !DBEditAliquotaIVA->Enabled();
        if (mudou) {
            auto tipo = [](const std::string& cst) {
                const rtl::Variant t = BuscaValorCampo("Korva_fis.Situacao_tributaria", "codigo_tipo_tributacao",
                                                       "codigo_situacao_tributaria", "", rtl::Variant(cst));
                return t.IsNullOrEmpty() ? std::string() : t.AsString();
            };
            if (sit_trib_Old.empty()) {
                dbCheckImprimeObsLivrosClick(dbCheckImprimeObsLivros);
            } else {
                const std::string antes = tipo(sit_trib_Old), depois = tipo(sit_trib_New);
                if (antes != "1" && depois == "1")
                    dbCheckImprimeObsLivros->Checked = !DBEditAliquotaIVA->Enabled();
                else if (antes == "1" && depois != "1")
                    dbCheckImprimeObsLivrosClick(dbCheckImprimeObsLivros);
            }
        }
    } else {
        dbCheckImprimeObsLivros->Enabled = false;
    }
    if (mudou || DBEditInciso->CanFocus())
        RecalculaIva(true, true);
    else
        RecalculaIva(false, false);
    Valor_Unitario(nullptr);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditBaseIVAExit(ui::Component*) {
    base_New = Numero(Item().FindField("BASE_CALCULO_ICMS"));
    if (base_New == base_Old) {
        RecalculaIva(false, false);
        return;
    }
    RecalculaIva(false, true);
    if (db::Field* f = Item().FindField("TRIBUTACAO_ALTERADA_MANUAL")) f->SetAsInteger(1);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditAliquotaIVAExit(ui::Component*) {
    aliq_New = Numero(Item().FindField("ICMS"));
    Valor_Unitario(nullptr);
    if (aliq_New != aliq_Old)
        RecalculaIva(true, true);
    else
        RecalculaIva(false, false);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEditImpostoIVAExit(ui::Component*) {
    valor_icms_new = Numero(Item().FindField("VALOR_ICMS_NFE"));
    if (valor_icms_new == valor_icms_old) return;
    if (db::Field* f = Item().FindField("TRIBUTACAO_ALTERADA_MANUAL")) f->SetAsInteger(1);
}

}  // namespace korva
