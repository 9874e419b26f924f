// What the item editor tests share: an invoice editor opened with
// "&Altera" on an invoice, an item row written to measure, and the item
// editor shown through "Modifica" or "Adiciona" with the test's session run
// on it while it is on screen.
#pragma once

#include <functional>
#include <string>

#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {

using ItemEditor = korva::TF_Nota_Entrada_Detalhe_Item_Novo;

inline const char* const kPergunta = "Dados alterados. Deseja gravar o registro?";

class ItemAberto : public EditorAberto {
protected:
    void SetUp() override {
        EditorAberto::SetUp();
        // The demo's purchase category moves stock: the item's quantities stay open.
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET ESTOQUE = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    }
    // Item `seq` of invoice `nota`: material 1001, 10 sacks (its stock unit) at 10.
    void Item(double seq, double nota, const std::string& colunas = "", const std::string& valores = "") {
        Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                " CODIGO_ALMOXARIFADO, QUANTIDADE_CONVERSAO, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_MERCADORIA,"
                " VALOR_TOTAL, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, BASE_CALCULO_ICMS, ICMS,"
                " VALOR_ICMS_NFE, CODIGO_UNIDADE_MEDIDA, UNIDADE_ENTRADA" +
                    colunas + ") VALUES (:seq, :nota, 1001, 1, 10, 10, 10, 100, 100, 1101, '000', 100, 12, 12, 'SC', 'SC'" +
                    valores + ")",
                {{"seq", rtl::Variant(seq)}, {"nota", rtl::Variant(nota)}});
    }
    // The invoice editor on the invoice (every situation listed), the item
    // `item` current, and "Modifica" (or "Adiciona" when `item` is 0) clicked;
    // `sessao` runs on the item editor on screen, which the test leaves itself.
    void NoItem(double sequencial, int numero, double item, const std::function<void(Editor&, ItemEditor&)>& sessao) {
        if (!registro) {
            ASSERT_NE(Abre(), nullptr);
        }
        for (ui::CheckBox* c :
             {registro->CkbAbertas, registro->CkbAdvertencia, registro->CkbDivergentes, registro->CkbCanceladas,
              registro->CkbDenegadas, registro->ChkAgAnalise, registro->ChkAnalisado, registro->CkbFechadas})
            c->Checked = true;
        Localiza(0, std::to_string(numero));
        ASSERT_TRUE(registro->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(sequencial)));
        bool visto = false;
        runner->OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
            auto& e = static_cast<Editor&>(f);
            runner->OnForm("TF_Nota_Entrada_Detalhe_Item_Novo", [&](ui::Form& g) {
                visto = true;
                auto& i = static_cast<ItemEditor&>(g);
                sessao(e, i);
                if (g.Visible()) {
                    g.ModalResult.Set(ui::mrCancel);
                    g.Hide();
                }
            });
            if (item == 0) {
                ui::Application->UserClick(e.b_add_item);
            } else {
                ASSERT_TRUE(e.Q_Item_Entrada->Locate("SEQUENCIAL_ITEM_ENTRADA", rtl::Variant(item)));
                ui::Application->UserClick(e.b_modifica_item);
            }
            f.ModalResult.Set(ui::mrCancel);
            f.Hide();
        });
        ui::Application->UserClick(registro->B_Altera);
        EXPECT_TRUE(visto);
    }
    static double Num(db::Dataset& d, const char* campo) { return d.FieldByName(campo).AsFloat(); }
    // The clerk types `texto` into the emptied edit and leaves it for `proximo`.
    static void Sai(ui::Control* campo, const std::string& texto, ui::Control* proximo) {
        ui::Application->UserFocus(campo);
        if (auto* e = dynamic_cast<ui::Edit*>(campo)) e->Text = std::string();
        if (!texto.empty()) ui::Application->UserType(campo, texto);
        ui::Application->UserFocus(proximo);
    }
    // The clerk opens a page of the item's taxes.
    static void Pagina(ItemEditor& i, ui::TabSheet* aba) {
        ui::Application->UserAct(i.PageControl4, [&] { i.PageControl4->SelectPage(aba); });
    }
    static void Escreve(db::Dataset& d, const char* campo, double valor) { d.FieldByName(campo).SetAsFloat(valor); }
    // The clerk types a new item: `quantidade` of `unidade` (the material's
    // stock unit) of material `material` in warehouse 1 at `unitario` each.
    static void DigitaNovoItem(ItemEditor& i, double material, const std::string& unidade, double quantidade,
                               double unitario) {
        db::Dataset& item = *i.MainTable;
        Escreve(item, "CODIGO_MATERIAL", material);
        Escreve(item, "CODIGO_ALMOXARIFADO", 1);
        item.FieldByName("UNIDADE_ENTRADA").SetAsString(unidade);
        Escreve(item, "QUANTIDADE_CONVERSAO", quantidade);
        Escreve(item, "QUANTIDADE_UND", quantidade);
        Escreve(item, "VALOR_UNITARIO_ITEM", unitario);
        i.Valor_Total_Item(nullptr);
    }
};

class ItemNovo : public ItemAberto {};

}  // namespace comandos_teste
