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
    // The detail on a demo payable as the change command leaves it (without
    // its modal run); null when the payable is not listed.
    korva::TF_Titulo_Pagar_Detalhe* Detalhe(double chave) {
        korva::TF_Titulo_Pagar* f = Form(chave);
        if (f->Q_TituloPagar->IsEmpty()) return nullptr;
        korva::TF_Titulo_Pagar_Detalhe* d = korva::F_Titulo_Pagar_Detalhe;
        d->AtivaOuDesativa = true;
        f->Q_TituloPagar->Edit();
        d->Show();
        return d;
    }
    void Fecha(korva::TF_Titulo_Pagar_Detalhe* d) {
        d->Hide();
        korva::F_Titulo_Pagar->Q_TituloPagar->Cancel();
    }
    void Aba(korva::TF_Titulo_Pagar_Detalhe* d, ui::TabSheet* aba, const std::string& imagem) {
        ui::Application->UserAct(d->PageControl1, [&] { d->PageControl1->SelectPage(aba); });
        teste::SalvaTela(*d, imagem);
    }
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
    korva::TF_Titulo_Pagar_Detalhe* d = Detalhe(910006);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Q_Baixa->RecordCount(), 3);
    EXPECT_EQ(d->Q_Custo_Titulo_Pagar->RecordCount(), 2);
    Aba(d, d->TabSheet3, "titulo_pagar_detalhe_historico.png");
    Aba(d, d->TabSheet2, "titulo_pagar_detalhe_distribuicao.png");
    Fecha(d);
}

// The demo's rent payable: its occurrences (a protest and a remark) and its
// two attachments, each tab chosen as a clerk chooses it.
TEST_F(Tela, TheOccurrencesAndAttachmentsOfTheDemosRentPayable) {
    korva::TF_Titulo_Pagar_Detalhe* d = Detalhe(910001);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Q_HistoricoOcorrencia->RecordCount(), 2);
    EXPECT_EQ(d->Q_TituloPagarAnexos->RecordCount(), 2);
    Aba(d, d->TabSheet5, "titulo_pagar_detalhe_ocorrencias.png");
    Aba(d, d->tabAnexos, "titulo_pagar_detalhe_anexos.png");
    EXPECT_TRUE(d->MenuItem5->Enabled());
    Fecha(d);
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
