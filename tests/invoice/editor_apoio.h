// What the tests of the editor's fields, tabs, lists and DF-e sync share:
// an invoice written to measure and listed in the register, and the editor
// opened on it with "&Altera" as a clerk opens it; the test's session runs
// on the editor on screen, and the user leaves with "&Sair" afterwards.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "invoice/U_Nota_Entrada_Detalhe_Novo.h"
#include "tests/invoice/commands_apoio.h"

namespace comandos_teste {

using Editor = korva::TF_Nota_Entrada_Detalhe_Novo;

class EditorTeste : public RegistroTeste {
protected:
    void SetUp() override {
        RegistroTeste::SetUp();
        // The demo's purchase category books its invoices: the editor shows them with their taxes tab.
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET LIVRO_FISCAL = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    }
    void Lista(const NotaTeste& n) {
        NovaNota(n);
        numero = n.numero;
    }
    // The editor on the listed invoice; `sessao` runs while it is on screen.
    void Altera(const std::function<void(Editor&)>& sessao, bool sai = true) {
        ASSERT_NE(Abre(), nullptr);
        for (ui::CheckBox* c :
             {registro->CkbAbertas, registro->CkbAdvertencia, registro->CkbDivergentes, registro->CkbCanceladas,
              registro->CkbDenegadas, registro->ChkAgAnalise, registro->ChkAnalisado, registro->CkbFechadas})
            c->Checked = true;
        Localiza(0, std::to_string(numero));
        ASSERT_EQ(NumerosListados(), std::vector<int>{numero});
        bool visto = false;
        runner->OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
            visto = true;
            auto& e = static_cast<Editor&>(f);
            sessao(e);
            if (sai && f.Visible()) ui::Application->UserClick(e.B_Sair);
            if (f.Visible()) f.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserClick(registro->B_Altera);
        EXPECT_TRUE(visto);
    }
    // The user opens a tab of the editor.
    static void Aba(Editor& e, ui::TabSheet* aba) {
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(aba); });
    }
    // Types into a field and leaves it for `proximo`.
    static void Digita(ui::Control* campo, const std::string& texto, ui::Control* proximo) {
        ui::Application->UserFocus(campo);
        if (auto* edit = dynamic_cast<ui::Edit*>(campo)) edit->Text = std::string();
        if (auto* combo = dynamic_cast<ui::ComboBox*>(campo)) combo->Text = std::string();
        ui::Application->UserType(campo, texto);
        ui::Application->UserFocus(proximo);
    }
    // Company 1 is in SC; supplier 310 in SC, 311 in PR and 313 (after this) abroad.
    // Entry natures of another state and from abroad beside the demo's own.
    void NaturezasEEstados() {
        Executa(
            "INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, NOME, OPERACAO)"
            " VALUES (2102, 'FE', 'COMPRA FORA DO ESTADO', 'E')");
        Executa(
            "INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, NOME, OPERACAO)"
            " VALUES (3102, 'EI', 'COMPRA DO EXTERIOR', 'E')");
        Executa("UPDATE KORVA_MAT.FORNECEDOR SET UF = 'EX' WHERE CODIGO_FORNECEDOR = 313");
        CategoriaFrete();
    }
    // Category 91: booked freight invoices on the printed model "01", as every stored header needs a model.
    void CategoriaFrete() {
        Executa(
            "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, FRETE,"
            " ID_MODELO_DOCUMENTO_EFD, LIVRO_FISCAL) VALUES (91, 'FRETE SOBRE COMPRAS', 1, 2, 1)");
    }
    int Conta(const std::string& tabela, double chave) {
        return std::stoi(Valor("SELECT COUNT(*) FROM " + tabela +
                               " WHERE SEQUENCIAL_NOTA_ENTRADA = " + std::to_string(static_cast<long long>(chave))));
    }
    int numero = 0;
};

}  // namespace comandos_teste
