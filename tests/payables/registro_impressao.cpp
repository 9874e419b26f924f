// The payables list's print as a clerk runs it from the list: the status
// boxes he ticked, a line per listed payable, his name at the foot; the
// list itself follows none of it.
#include <algorithm>
#include <variant>

#include "frame/forms/U_Preview.h"
#include "platform/report/render.h"
#include "tests/payables/registro_apoio.h"

namespace registro_teste {
namespace {

TEST_F(RegistroTitulos, TheListsPrintCarriesTheTickedBoxesAndThePrintingUser) {
    Titulo(5901);
    Titulo(5902);
    korva::TF_Titulo_Pagar* f = Form(1);
    f->CheckBox1->Checked = true;
    f->CheckBox2->Checked = false;
    f->CheckBox3->Checked = true;
    f->CheckBox4->Checked = false;
    f->B_PesquisaClick(f->B_Pesquisa);
    ASSERT_EQ(f->Q_TituloPagar->RecordCount(), 2);
    ASSERT_TRUE(f->Q_TituloPagar->Locate("SEQUENCIAL_TITULO_PAGAR", rtl::Variant(5902)));
    std::vector<std::string> textos;
    bool listaParada = false;
    runner.OnForm("TF_Preview", [&](ui::Form& p) {
        const report::Document& documento = static_cast<report::PreviewForm&>(p).GetDocument();
        listaParada = f->Q_TituloPagar->ControlsDisabled();
        for (size_t i = 0; i < documento.PageCount(); ++i)
            for (const report::Item& item : documento.GetPage(i).Items())
                if (const auto* t = std::get_if<report::TextItem>(&item)) textos.push_back(t->text);
        if (documento.PageCount())
            report::SavePagePng(documento.GetPage(0), 96, ::testing::TempDir() + "titulos_pagar_listagem.png");
        p.Close();
    });
    f->B_PrintClick(f->B_Print);
    EXPECT_TRUE(listaParada);
    EXPECT_FALSE(f->Q_TituloPagar->ControlsDisabled());
    // Back on the row the clerk was on.
    EXPECT_EQ(f->Q_TituloPagar->FieldByName("SEQUENCIAL_TITULO_PAGAR").AsInteger(), 5902);
    auto tem = [&](const std::string& s) { return std::find(textos.begin(), textos.end(), s) != textos.end(); };
    EXPECT_TRUE(tem("Títulos a Pagar"));
    EXPECT_TRUE(tem("T-5901"));
    EXPECT_TRUE(tem("T-5902"));
    EXPECT_TRUE(tem("100,00"));
    EXPECT_TRUE(tem("Usuário: DEMO"));
    korva::TppReport& r = *f->ppRelatorio;
    const bool marcadas[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.FindComponent("ppCheckBox" + std::to_string(i + 1))->Enabled, marcadas[i]) << i;
    EXPECT_EQ(std::count(textos.begin(), textos.end(), std::string("X")), 2);
}

}  // namespace
}  // namespace registro_teste
