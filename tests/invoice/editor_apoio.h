// What the tests of the invoice editor share: an invoice written and listed
// in the register, and the editor opened on it with "&Altera" as a clerk
// opens it, the test acting on it while it is on screen.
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
    // "&Altera": `olha` runs on the editor on screen; then the user leaves with "&Sair".
    void Altera(const std::function<void(Editor&)>& olha) {
        if (!registro) Procura();
        bool visto = false;
        runner->OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
            visto = true;
            olha(static_cast<Editor&>(f));
            if (f.Visible()) ui::Application->UserClick(static_cast<Editor&>(f).B_Sair);
        });
        ui::Application->UserClick(registro->B_Altera);
        EXPECT_TRUE(visto);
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

}  // namespace comandos_teste
