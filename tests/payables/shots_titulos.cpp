// The payables form's list view on the demo payables, saved where a person
// looks at it.
#include <gtest/gtest.h>

#include "support/telas_qt.h"
#include "tests/payables/registro_apoio.h"

// The system's font configuration keeps caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

namespace registro_teste {
namespace {

class Tela : public RegistroTitulos {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_payables_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
    bool TitulosDemo() const override { return true; }
};

TEST_F(Tela, TheListViewOnTheDemoPayables) {
    korva::TF_Titulo_Pagar* f = Form(1);
    f->CheckBox1->Checked = true;
    f->CheckBox2->Checked = true;
    f->CheckBox3->Checked = true;
    f->Show();
    EXPECT_GE(f->Q_TituloPagar->RecordCount(), 4);
    teste::SalvaTela(*f, "titulos_pagar_lista.png");
    f->Hide();
}

// The payable detail on the demo's approved payable, as the change command
// leaves it (without its modal run): its document and invoice tabs.
TEST_F(Tela, TheDetailOnADemoPayable) {
    korva::TF_Titulo_Pagar* f = Form(910002);
    ASSERT_FALSE(f->Q_TituloPagar->IsEmpty());
    korva::TF_Titulo_Pagar_Detalhe* d = korva::F_Titulo_Pagar_Detalhe;
    d->AtivaOuDesativa = true;
    f->Q_TituloPagar->Edit();
    d->Show();
    teste::SalvaTela(*d, "titulo_pagar_detalhe_documento.png");
    d->PageControl1->ActivePage = d->tbsHistoricoAprovacao->TabVisible() ? d->tbsHistoricoAprovacao : d->TabSheet6;
    teste::SalvaTela(*d, "titulo_pagar_detalhe_aba.png");
    d->Hide();
    f->Q_TituloPagar->Cancel();
}

// The payable in dollars: its payment history (a settlement, a reversed
// payment and its reversal) and its cost rows.
TEST_F(Tela, TheHistoryAndTheCostRowsOfTheDemosDollarPayable) {
    korva::TF_Titulo_Pagar* f = Form(910006);
    ASSERT_FALSE(f->Q_TituloPagar->IsEmpty());
    korva::TF_Titulo_Pagar_Detalhe* d = korva::F_Titulo_Pagar_Detalhe;
    d->AtivaOuDesativa = true;
    f->Q_TituloPagar->Edit();
    d->Show();
    EXPECT_EQ(d->Q_Baixa->RecordCount(), 3);
    EXPECT_EQ(d->Q_Custo_Titulo_Pagar->RecordCount(), 2);
    ui::Application->UserAct(d->PageControl1, [&] { d->PageControl1->SelectPage(d->TabSheet3); });
    teste::SalvaTela(*d, "titulo_pagar_detalhe_historico.png");
    ui::Application->UserAct(d->PageControl1, [&] { d->PageControl1->SelectPage(d->TabSheet2); });
    teste::SalvaTela(*d, "titulo_pagar_detalhe_distribuicao.png");
    d->Hide();
    f->Q_TituloPagar->Cancel();
}

// The open payable instructed in part: its document, its two instructions
// (a PIX key transfer at Itaú, a credit at Banco do Brasil) with what is
// left to the portfolio, and its payee tab.
TEST_F(Tela, TheInstructionsOfTheDemosOpenPayable) {
    korva::TF_Titulo_Pagar* f = Form(910001);
    ASSERT_FALSE(f->Q_TituloPagar->IsEmpty());
    korva::TF_Titulo_Pagar_Detalhe* d = korva::F_Titulo_Pagar_Detalhe;
    d->AtivaOuDesativa = true;
    f->Q_TituloPagar->Edit();
    d->Show();
    teste::SalvaTela(*d, "titulo_pagar_detalhe_documento_910001.png");
    ui::Application->UserAct(d->PageControl1, [&] { d->PageControl1->SelectPage(d->TabSheet4); });
    EXPECT_EQ(d->Q_Titulo_Modalidade->RecordCount(), 2);
    EXPECT_DOUBLE_EQ(d->MainTable->FieldByName("VALOR_CARTEIRA").AsFloat(), 700);
    teste::SalvaTela(*d, "titulo_pagar_detalhe_modalidade.png");
    ui::Application->UserAct(d->PageControl1, [&] { d->PageControl1->SelectPage(d->tbFavorecido); });
    teste::SalvaTela(*d, "titulo_pagar_detalhe_favorecido.png");
    d->Hide();
    f->Q_TituloPagar->Cancel();
}

}  // namespace
}  // namespace registro_teste
