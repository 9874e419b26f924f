// The CIAP credit of an item's assets: the switch, the credit per unit and
// the number of instalments (48 for an acquisition, 1 to 48 for a transfer),
// the generation of the instalments on the server, and the check that they
// match the credit before the item is stored or the editor closed.
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/U_Transacao.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/ui/dialogs.h"

namespace korva {

using desenho::Liga;

void TF_Nota_Entrada_Detalhe_Item_Novo::cbGerarCIAPClick(ui::Component*) {
    db::Dataset& item = Item();
    const bool transferencia = vOperacaoControlePatrimonial == "T";
    if (cbGerarCIAP->Checked() && item.Editing()) {
        for (ui::Control* c : std::initializer_list<ui::Control*>{lbValorCredito, DBValorCredito, lblValorOriginalCiap,
                                                                  dbeValorOriginalCiap, bGerarParcelas})
            c->Visible = true;
        cxgCiap->Enabled = true;
        for (ui::Control* c : std::initializer_list<ui::Control*>{lblNumeroParcela, cbNumeroParcela, lblValorParcela,
                                                                  edtValorParcela})
            c->Visible = transferencia;
        if (!transferencia) {
            lblValorOriginalCiap->Visible = false;
            dbeValorOriginalCiap->Visible = false;
            item.FieldByName("NUMERO_PARCELA_CIAP_BEM").SetAsInteger(48);
        } else {
            item.FieldByName("NUMERO_PARCELA_CIAP_BEM").Clear();
        }
        cxgCiap->Columns(3)->ReadOnly = !transferencia;
        Q_CiapBem->Close();
        Q_CiapBem->Open();
    } else {
        for (ui::Control* c : std::initializer_list<ui::Control*>{
                 lbValorCredito, DBValorCredito, lblNumeroParcela, cbNumeroParcela, lblValorParcela, edtValorParcela,
                 lblValorOriginalCiap, dbeValorOriginalCiap, bGerarParcelas})
            c->Visible = false;
        edtValorParcela->Value = 0;
        // Only the user's own click clears CIAP on the item; the opening's run changes nothing.
        if (cbGerarCIAP->Tag() == 1 && item.Editing()) {
            item.FieldByName("GERAR_CIAP_BEM").SetAsInteger(0);
            valorBaseCiapOld = Numero(item.FindField("VALOR_BASE_CIAP_BEM"));
            item.FieldByName("VALOR_BASE_CIAP_BEM").SetAsFloat(0);
            valorBaseCiapNew = 0;
            item.FieldByName("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(0);
            item.FieldByName("NUMERO_PARCELA_CIAP_BEM").SetAsInteger(0);
            GravaItemPatrimonio();
            excluirCiapItem(Numero(item.FindField("SEQUENCIAL_ITEM_ENTRADA")));
        }
        Q_CiapBem->Close();
        cxgCiap->Enabled = false;
    }
    if (item.Editing()) Base_Depreciacao_Bem();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBValorCreditoEnter(ui::Component*) {
    valorBaseCiapOld = Numero(Item().FindField("VALOR_BASE_CIAP_BEM"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBValorCreditoExit(ui::Component* Sender) {
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    const double valor = Numero(item.FindField("VALOR_BASE_CIAP_BEM"));
    if (valor != 0) {
        if (Numero(item.FindField("NUMERO_PARCELA_CIAP_BEM")) == 0) item.FieldByName("NUMERO_PARCELA_CIAP_BEM").SetAsInteger(48);
    } else {
        item.FieldByName("NUMERO_PARCELA_CIAP_BEM").Clear();
    }
    valorBaseCiapNew = valor;
    if (Numero(item.FindField("NUMERO_PARCELA_CIAP_BEM")) == 48) item.FieldByName("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(valor);
    if (valorBaseCiapOld == valorBaseCiapNew) return;
    edtValorParcela->Value = 0;
    Base_Depreciacao_Bem();
    if (vOperacaoControlePatrimonial == "T") cbNumeroParcelaChange(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::cbNumeroParcelaChange(ui::Component*) {
    const int numero = cbNumeroParcela->ItemIndex();
    edtValorParcela->Value = numero > 0 ? Numero(Item().FindField("VALOR_BASE_CIAP_BEM")) / numero : 0.0;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::cbNumeroParcelaExit(ui::Component*) {
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    const double credito = Numero(item.FindField("VALOR_BASE_CIAP_BEM"));
    if (cbNumeroParcela->ItemIndex() != 48) {
        Liga(dbeValorOriginalCiap, true);
        if (credito == Numero(item.FindField("VALOR_ORIGINAL_CIAP_BEM"))) item.FieldByName("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(0);
    } else {
        Liga(dbeValorOriginalCiap, false);
        item.FieldByName("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(credito);
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::bGerarParcelasClick(ui::Component*) {
    const std::string& op = vOperacaoControlePatrimonial;
    if (controle_patrimonial != 1 || (op != "A" && op != "T")) return;
    db::Dataset& item = Item();
    if (Numero(item.FindField("NUMERO_PARCELA_CIAP_BEM")) == 0) {
        ui::MessageDlg("O número de parcelas do CIAP deve ser informado. Por favor verifique!", ui::MsgDlgType::mtError,
                       ui::mbOK);
        rtl::Abort();
    }
    if (!(Numero(item.FindField("VALOR_BASE_CIAP_BEM")) > 0)) {
        ui::MessageDlg("O Valor Crédito do CIAP deve ser maior que zero. Por favor verifique!", ui::MsgDlgType::mtError,
                       ui::mbOK);
        rtl::Abort();
    }
    GravaItemPatrimonio();
    const double credito = Numero(item.FindField("VALOR_BASE_CIAP_BEM"));
    const double numero = Numero(item.FindField("NUMERO_PARCELA_CIAP_BEM"));
    if (edtValorParcela->Value() == 0 || !edtValorParcela->Visible()) edtValorParcela->Value = credito / numero;
    {
        korva::ExecutaComando(
            "BEGIN\n"
            " KORVA_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA(:SEQUENCIAL_ITEM_ENTRADA,\n"
            "   :NUMERO_PARCELAS, :VALOR_CREDITO, :VALOR_PARCELA);\n"
            "END;",
            {{"SEQUENCIAL_ITEM_ENTRADA", item.FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value()},
             {"NUMERO_PARCELAS", numero}, {"VALOR_CREDITO", credito}, {"VALOR_PARCELA", edtValorParcela->Value()}});
    }
    GravaItemPatrimonio();
    Q_CiapBem->Close();
    Q_CiapBem->Open();
    Q_CiapBem->Edit();
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::validaSomaParcelaCIAPBem() { return ValidaParcelasCIAP(true); }

bool TF_Nota_Entrada_Detalhe_Item_Novo::ValidaParcelasCIAP(bool avisa) {
    const std::string& op = vOperacaoControlePatrimonial;
    if (controle_patrimonial != 1 || (op != "A" && op != "T")) return true;
    db::Dataset& item = Item();
    Q_CiapBem->Close();
    Q_CiapBem->Open();
    if (Numero(item.FindField("GERAR_CIAP_BEM")) != 1) return true;
    const std::string aba = "Por favor, verifique na aba CIAP dentro da aba Patrimônio!";
    auto recusa = [avisa](const std::string& mensagem) {
        if (avisa) ui::MessageDlg(mensagem, ui::MsgDlgType::mtInformation, ui::mbOK);
        return false;
    };
    if (Q_CiapBem->IsEmpty())
        return recusa("As parcelas do CIAP não foram geradas. \r" + aba);
    if (Q_CiapBem->RecordCount() != static_cast<int>(Numero(item.FindField("NUMERO_PARCELA_CIAP_BEM"))))
        return recusa("A quantidade de parcelas do CIAP não confere com o número de parcelas informado. \r" + aba);
    const double credito = Numero(item.FindField("VALOR_BASE_CIAP_BEM"));
    const double total = Numero(Q_CiapBem->FindField("TOTAL_PARCELAS"));
    if (Redonda(credito, 4) != Redonda(total, 4))
        return recusa("A Soma das parcelas do CIAP (R$ " + rtl::FormatFloat("#,##0.00", total) +
                      ") não confere com o valor do Crédito (R$ " + rtl::FormatFloat("#,##0.00", credito) +
                      "). \rPor favor, verifique os valores na aba CIAP dentro da aba Patrimônio!");
    return true;
}

// The instalments of the item go in a transaction of this command; work left
// pending on the connection by others is not committed with them.
void TF_Nota_Entrada_Detalhe_Item_Novo::excluirCiapItem(double sequencialItemEntrada) {
    db::Query q("Data_Base");
    q.SQL.SetText(
        "DELETE /*PRG #1757*/ FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP\n"
        " WHERE SEQUENCIAL_ITEM_ENTRADA = :sequencial_item_entrada");
    q.ParamByName("sequencial_item_entrada").SetAsFloat(sequencialItemEntrada);
    TransacaoComando t(*q.GetDatabase());
    q.ExecSQL();
    t.Confirma();
}

}  // namespace korva
