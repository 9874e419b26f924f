// The plans of the statements the payables list runs, read from SQLite as
// the form builds them: the list on every combination of its status boxes,
// each search field, and the list on one payable as the invoice editor opens
// it. None may read a large table once for every row of another.
#include "tests/payables/registro_apoio.h"
#include "tests/support/planos.h"

namespace registro_teste {
namespace {

class PlanosTitulos : public RegistroTitulos {
protected:
    void ConfereLeituras(const teste::Planos& planos, const std::string& onde) {
        int consultas = 0;
        for (const std::string& sql : planos.Textos()) {
            if (sql.rfind("SELECT", 0) != 0 && sql.rfind("WITH", 0) != 0) continue;
            ++consultas;
            for (const std::string& r : planos.LeiturasPorLinha(sql, teste::TabelasGrandes()))
                ADD_FAILURE() << onde << ": " << r << "\n  em: " << sql.substr(0, 400);
        }
        EXPECT_GT(consultas, 0) << onde;
    }
};

TEST_F(PlanosTitulos, TheListOnEveryStatusAndSearchAndOnOnePayableReadsLargeTablesThroughIndexes) {
    for (int chave = 5200; chave < 5210; ++chave) Titulo(chave);
    teste::Planos planos(*conn);
    korva::TF_Titulo_Pagar* f = Form(1);
    ConfereLeituras(planos, "lista ao abrir");
    for (int caso = 0; caso < 8; ++caso) {
        planos.Esquece();
        f->CheckBox1->Checked = caso & 1;
        f->CheckBox2->Checked = caso & 2;
        f->CheckBox3->Checked = caso & 4;
        f->B_PesquisaClick(f->B_Pesquisa);
        ConfereLeituras(planos, "situações " + std::to_string(caso));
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
        ConfereLeituras(planos, "busca por " + f->ComboBox1->Items[campo]);
    }
    f->Free();
    korva::F_Titulo_Pagar = nullptr;

    planos.Esquece();
    korva::TF_Titulo_Pagar* um = Form(5204);
    ASSERT_FALSE(um->Q_TituloPagar->IsEmpty());
    ConfereLeituras(planos, "um título");
}

}  // namespace
}  // namespace registro_teste
