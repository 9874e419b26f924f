// The plans of the statements the payables list runs, read from SQLite as
// the form builds them: the list on every combination of its status boxes,
// each search field, and the list on one payable as the invoice editor opens
// it. None may read a large table once for every row of another.
#include "tests/payables/registro_apoio.h"
#include "tests/support/planos.h"

namespace registro_teste {
namespace {

using PlanosTitulos = RegistroTitulos;

TEST_F(PlanosTitulos, TheListOnEveryStatusAndSearchAndOnOnePayableReadsLargeTablesThroughIndexes) {
    for (int chave = 5200; chave < 5210; ++chave) Titulo(chave);
    teste::Planos planos(*conn);
    korva::TF_Titulo_Pagar* f = Form(1);
    planos.ConfereLeituras("lista ao abrir");
    for (int caso = 0; caso < 8; ++caso) {
        planos.Esquece();
        f->CheckBox1->Checked = caso & 1;
        f->CheckBox2->Checked = caso & 2;
        f->CheckBox3->Checked = caso & 4;
        f->B_PesquisaClick(f->B_Pesquisa);
        planos.ConfereLeituras("situações " + std::to_string(caso));
    }
    f->CheckBox1->Checked = true;
    f->CheckBox3->Checked = true;
    for (int campo = 0; campo < f->ComboBox1->Items.Count(); ++campo) {
        planos.Esquece();
        f->ComboBox1->ItemIndex = campo;
        f->ComboBox1Change(f->ComboBox1);
        f->ComboBox2->ItemIndex = 0;
        // A number, or a date where the field holds dates.
        f->Word_Search->Text = "1";
        try {
            f->B_PesquisaClick(f->B_Pesquisa);
        } catch (const std::exception&) {
            planos.Esquece();
            f->Word_Search->Text = "01/11/2026";
            try {
                f->B_PesquisaClick(f->B_Pesquisa);
            } catch (const db::EDatabaseError& e) {
                // "Código Fornecedor" leaves its parameter unbound today:
                // what it ran before failing is still read below.
                std::cerr << f->ComboBox1->Items[campo] << ": " << e.what() << "\n";
            }
        }
        planos.ConfereLeituras("busca por " + f->ComboBox1->Items[campo]);
    }
    f->Free();
    korva::F_Titulo_Pagar = nullptr;

    planos.Esquece();
    korva::TF_Titulo_Pagar* um = Form(5204);
    ASSERT_FALSE(um->Q_TituloPagar->IsEmpty());
    planos.ConfereLeituras("um título");
}

}  // namespace
}  // namespace registro_teste
