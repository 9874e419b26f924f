// What the tests of the editor's fields, tabs, lists, DF-e sync, items and
// taxes share:
// an invoice written to measure and listed in the register, and the editor
// opened on it with "&Altera" as a clerk opens it; the test's session runs
// on the editor on screen, and the user leaves with "&Sair" afterwards.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "tests/invoice/commands_apoio.h"

namespace comandos_teste {

using Editor = korva::TF_Nota_Entrada_Detalhe_Novo;

// Types into a field and leaves it for `proximo`.
inline void DigitaCampo(ui::Control* campo, const std::string& texto, ui::Control* proximo) {
    ui::Application->UserFocus(campo);
    if (auto* edit = dynamic_cast<ui::Edit*>(campo)) edit->Text = std::string();
    if (auto* combo = dynamic_cast<ui::ComboBox*>(campo)) combo->Text = std::string();
    ui::Application->UserType(campo, texto);
    ui::Application->UserFocus(proximo);
}

class EditorTeste : public RegistroTeste {
protected:
    void SetUp() override {
        RegistroTeste::SetUp();
        // The demo's purchase category books its invoices: the editor shows them with their taxes tab.
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET LIVRO_FISCAL = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    }
    // The invoice, with its origin; the register lists it when the editor is opened.
    void Lista(NotaTeste n, const std::string& origem = "M") {
        NovaNota(n);
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ORIGEM = :origem WHERE SEQUENCIAL_NOTA_ENTRADA = :seq",
                {{"origem", rtl::Variant(origem)}, {"seq", rtl::Variant(n.sequencial)}});
        numero = n.numero;
    }
    // The register opened and the invoice searched by its number, every situation ticked.
    void Procura() {
        ASSERT_NE(Abre(), nullptr);
        for (ui::CheckBox* c :
             {registro->CkbAbertas, registro->CkbAdvertencia, registro->CkbDivergentes, registro->CkbCanceladas,
              registro->CkbDenegadas, registro->ChkAgAnalise, registro->ChkAnalisado, registro->CkbFechadas})
            c->Checked = true;
        Localiza(0, std::to_string(numero));
        ASSERT_EQ(NumerosListados(), std::vector<int>{numero});
    }
    // The next "&Altera" opens a register of its own (for a case's invoice), with no boxes recorded.
    void FechaRegistro() {
        if (registro) registro->Free();
        registro = nullptr;
        runner->ClearRecord();
    }
    // "&Altera" on the listed invoice; `sessao` runs while the editor is on
    // screen, then the user leaves with "&Sair" (unless `sai` is false).
    void Altera(const std::function<void(Editor&)>& sessao, bool sai = true) {
        if (!registro) Procura();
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
    static void Digita(ui::Control* campo, const std::string& texto, ui::Control* proximo) {
        DigitaCampo(campo, texto, proximo);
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
    static std::vector<std::string> AbasLiberadas(ui::PageControl* paginas) {
        std::vector<std::string> abas;
        for (int i = 0; i < paginas->ControlCount(); ++i)
            if (auto* aba = dynamic_cast<ui::TabSheet*>(paginas->Controls(i)); aba && aba->Enabled())
                abas.push_back(aba->Caption());
        return abas;
    }
    int numero = 0;
};

// The items and taxes tests: the company's country set for the case, and the
// editor opened by "&Altera" on one listed invoice with a script run on it
// while it is on screen.
class EditorAberto : public RegistroTeste {
protected:
    using Editor = korva::TF_Nota_Entrada_Detalhe_Novo;

    // The country of the demo companies: 55 is Brazil, whose parties take the
    // CFOP and tax-situation checks and whose other taxes leave the summary's types out.
    void Pais(int codigo) {
        Executa("UPDATE KORVA_FIS.PAIS SET CODIGO_PAIS = :codigo WHERE ID_PAIS = 1", {{"codigo", rtl::Variant(codigo)}});
    }
    void Altera(double sequencial, int numero, const std::function<void(Editor&)>& olha) {
        if (!registro) {
            ASSERT_NE(Abre(), nullptr);
        }
        for (ui::CheckBox* c : {registro->CkbAbertas, registro->CkbAdvertencia, registro->CkbDivergentes})
            c->Checked = true;
        Localiza(0, std::to_string(numero));
        ASSERT_TRUE(registro->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(sequencial)));
        bool visto = false;
        runner->OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
            visto = true;
            olha(static_cast<Editor&>(f));
            f.ModalResult.Set(ui::mrCancel);
            f.Hide();
        });
        ui::Application->UserClick(registro->B_Altera);
        EXPECT_TRUE(visto);
    }
};

}  // namespace comandos_teste
