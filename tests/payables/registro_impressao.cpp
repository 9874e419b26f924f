// The payables list's print as a clerk runs it from the list: the status
// boxes he ticked, a line per listed payable, his name at the foot; the
// list itself follows none of it; and the list's colours.
#include <algorithm>
#include <map>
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

// The list's rows by their state: an open payable past its due date in red,
// another open one in blue, a settled one in the grid's own colour.
TEST_F(RegistroTitulos, TheListColoursItsRowsByTheirState) {
    Titulo(5911);
    Titulo(5912);
    Titulo(5913);
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = TO_DATE('10/11/2026', 'DD/MM/YYYY')"
            " WHERE SEQUENCIAL_TITULO_PAGAR = 5912");
    Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('15/11/2026', 'DD/MM/YYYY'), VALOR_PAGO = 100"
            " WHERE SEQUENCIAL_TITULO_PAGAR = 5913");
    korva::TF_Titulo_Pagar* f = Form(1);
    for (ui::CheckBox* c : {f->CheckBox1, f->CheckBox2, f->CheckBox3}) c->Checked = true;
    f->B_PesquisaClick(f->B_Pesquisa);
    ASSERT_EQ(f->Q_TituloPagar->RecordCount(), 3);
    std::map<int, ui::TColor> cores;
    for (int linha = 0; linha < 3; ++linha) {
        ASSERT_TRUE(f->Q_TituloPagar->Locate("NUMERO_TITULO", rtl::Variant(f->DBGrid1->PaintCell(linha, 0).Text)));
        cores[f->Q_TituloPagar->FieldByName("SEQUENCIAL_TITULO_PAGAR").AsInteger()] =
            f->DBGrid1->PaintCell(linha, 0).FontColor;
    }
    EXPECT_EQ(cores[5911], ui::clBlue);
    EXPECT_EQ(cores[5912], ui::clRed);
    // The settled one keeps whatever the grid gives it (the current row's highlight included).
    EXPECT_NE(cores[5913], ui::clRed);
    EXPECT_NE(cores[5913], ui::clBlue);
}

}  // namespace
}  // namespace registro_teste
