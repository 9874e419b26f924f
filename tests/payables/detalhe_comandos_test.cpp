// The payable detail's "Modalidade Pagamento" commands on a demo payable:
// the modality editor opened on the detail's modality rows, and the rows and
// totals read again afterwards.
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "tests/payables/titulo_apoio.h"

namespace pagarteste {
namespace {

class ComandosModalidade : public Editores {
protected:
    void SetUp() override {
        Editores::SetUp();
        InsereModalidade(9101, 237, "01");
        AbreTitulo();
        detalhe = new korva::TF_Titulo_Pagar_Detalhe(nullptr, dsTitulo.get());
        detalhe->MainTable = titulo.get();
        // The detail's own rows, as its show opens them on the payable.
        detalhe->Q_Titulo_Modalidade->SQL.SetText(modalidade->SQL.Text());
        detalhe->Q_Titulo_Modalidade->CachedUpdates = true;
        detalhe->Q_Titulo_Modalidade->UpdateObject = &updModalidade;
        detalhe->Q_Titulo_Modalidade->ParamByName("SEQUENCIAL_TITULO_PAGAR").SetAsFloat(kTitulo);
        detalhe->Q_Titulo_Modalidade->Open();
        detalhe->Q_Total_Modalidade->SQL.SetText(
            "SELECT NVL(SUM(VALOR), 0) VALOR_TOTAL FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE"
            " WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR");
        detalhe->Q_Total_Modalidade->ParamByName("SEQUENCIAL_TITULO_PAGAR").SetAsFloat(kTitulo);
        detalhe->Q_Total_Modalidade->Open();
        detalhe->PageControl1->ActivePage = detalhe->TabSheet4;
    }
    void TearDown() override {
        detalhe->Free();
        Editores::TearDown();
    }
    korva::TF_Titulo_Pagar_Detalhe* detalhe = nullptr;
};

TEST_F(ComandosModalidade, ModifyOpensTheEditorOnTheRowAndDeleteAsksThenRemovesIt) {
    int aberto = 0;
    runner.OnForm("TF_Titulo_Pagar_Detalhe_Modalidade", [&](ui::Form& f) {
        ++aberto;
        EXPECT_EQ(static_cast<korva::TF_Titulo_Pagar_Detalhe_Modalidade&>(f).MainTable, detalhe->Q_Titulo_Modalidade);
        f.ModalResult = ui::mrCancel;
    });
    runner.Answer("Dados alterados", ui::mrNo, ui::HeadlessRunner::kAlways);
    ui::Application->UserClick(detalhe->b_modifica_modalidade);
    EXPECT_EQ(aberto, 1);
    // "Adiciona" acts only while the payable itself is being changed.
    ui::Application->UserClick(detalhe->b_adiciona_modalidade);
    EXPECT_EQ(aberto, 1);

    runner.Answer("Deseja excluir registro?", ui::mrYes);
    std::vector<std::string> falhas;
    ui::ExceptionHandlerScope erros([&](ui::Component*, const std::exception& e) { falhas.push_back(e.what()); });
    const int linhas = detalhe->Q_Titulo_Modalidade->RecordCount();
    ASSERT_TRUE(detalhe->Q_Titulo_Modalidade->Locate("ID_TITULO_PAGAR_MODALIDADE", rtl::Variant(9101)));
    ui::Application->UserClick(detalhe->b_exclui_modalidade);
    EXPECT_TRUE(falhas.empty()) << falhas.front();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = 9101"),
              "0");
    EXPECT_EQ(detalhe->Q_Titulo_Modalidade->RecordCount(), linhas - 1);
    EXPECT_EQ(detalhe->Q_Total_Modalidade->FieldByName("VALOR_TOTAL").AsString(),
              Valor("SELECT NVL(SUM(VALOR), 0) FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = " +
                    std::to_string(kTitulo)));
}

}  // namespace
}  // namespace pagarteste
