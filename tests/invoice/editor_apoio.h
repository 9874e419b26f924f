// What the tests of the editor's tabs share: the company's country set for
// the case, and the editor opened by "&Altera" on one listed invoice with a
// script run on it while it is on screen.
#pragma once

#include <functional>
#include <string>

#include "invoice/U_Nota_Entrada_Detalhe_Novo.h"
#include "tests/invoice/commands_apoio.h"

namespace comandos_teste {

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
