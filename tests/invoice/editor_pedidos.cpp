// The editor's purchase orders as a clerk links them: the picker finds the
// order of a branch of the supplier's head office, refuses a second order
// where the parameters allow one, and on saving generates the order's items
// in the editor's transaction and recomputes the header from all the
// linked orders.
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

constexpr const char* kPergunta = "Dados alterados. Deseja gravar o registro?";

class EditorPedidos : public EditorTeste {
protected:
    void SetUp() override {
        EditorTeste::SetUp();
        Executa("UPDATE KORVA.CONFIG_KORVA SET GERAR_ITEM_ENTRADA = 1");
    }
    // An invoice of METALURGICA SANTA CLARA (head office), whose branch has order OC-502.
    NotaTeste NotaMetalurgica(double sequencial, int numero) {
        NotaTeste n = Nota(sequencial, numero);
        n.fornecedor = 310;
        return n;
    }
    // The clerk types the order's number and saves the picker.
    void PedidoDigitado(const std::string& numero, std::vector<std::string>* rotulos = nullptr) {
        runner->OnForm("TF_Nota_Entrada_Detalhe_Ordem_Novo", [=, this](ui::Form& f) {
            auto& d = static_cast<korva::TF_Nota_Entrada_Detalhe_Ordem_Novo&>(f);
            ui::Application->UserFocus(d.DBEdit1);
            ui::Application->UserType(d.DBEdit1, numero);
            ui::Application->UserClick(d.B_Grava);
            if (rotulos) *rotulos = {d.Edit1->Caption(), d.Edit2->Caption(), d.Edit4->Caption()};
            if (f.Visible()) f.ModalResult.Set(ui::mrCancel);
        });
    }
    int Ligadas(double nota) { return Conta("KORVA_MAT.ORDEM_COMPRA_ENTREGUE", nota); }
};

TEST_F(EditorPedidos, TheBranchOrderIsFoundByTheHeadOfficeAndSavingGeneratesItsItemsAndTotalsFromAllOrders) {
    Lista(NotaMetalurgica(9701, 701));
    // The invoice already delivers OC-501 of the head office.
    Executa(
        "INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA,"
        " NUMERO_ORDEM) VALUES (9701, 2026, 501, 'OC-501')");
    Altera([&](Editor& e) {
        PedidoDigitado("  OC-502  ");
        ui::Application->UserClick(e.b_add_ordem);
        // The branch's order is linked with its key, written at once.
        EXPECT_EQ(Ligadas(9701), 2);
        EXPECT_EQ(Valor("SELECT NUMERO_ORDEM_COMPRA FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE"
                        " WHERE SEQUENCIAL_NOTA_ENTRADA = 9701 AND NUMERO_ORDEM_COMPRA <> 501"),
                  "502");
        // Its pending item became an invoice item; the header adds up both orders.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9701"
                        " AND CODIGO_MATERIAL = 1003"),
                  "1");
        EXPECT_EQ(e.Q_Item_Entrada->RecordCount(), 1);
        EXPECT_DOUBLE_EQ(e.MainTable->FieldByName("TOTAL_PRODUTOS").AsFloat(), 15500);
        EXPECT_DOUBLE_EQ(e.MainTable->FieldByName("DESPESAS_ACESSORIAS").AsFloat(), 50);
        runner->Answer(kPergunta, ui::mrNo, ui::HeadlessRunner::kAlways);
    });
    // The command stored the header with the items generated in its transaction.
    EXPECT_EQ(Conta("KORVA_MAT.ITEM_ENTRADA", 9701), 1);
    EXPECT_EQ(Valor("SELECT TOTAL_PRODUTOS FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9701"), "15500");
    EXPECT_EQ(Ligadas(9701), 2);
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorPedidos, WithOneOrderPerInvoiceTheSecondOrderIsRefused) {
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET PERMITE_VARIAS_ORDENS_COMPRA = 0 WHERE CODIGO_EMPRESA = 1");
    Lista(NotaMetalurgica(9702, 702));
    Altera([&](Editor& e) {
        std::vector<std::string> rotulos;
        PedidoDigitado("OC-502", &rotulos);
        ui::Application->UserClick(e.b_add_ordem);
        EXPECT_EQ(Ligadas(9702), 1);
        runner->Answer("Atencão! Existem itens lançados na Nota de Entrada.", ui::mrYes);
        ui::Application->UserClick(e.b_add_ordem);
        EXPECT_EQ(Ligadas(9702), 1);
        runner->Answer(kPergunta, ui::mrNo);
    });
    const auto textos = runner->MessageTexts();
    EXPECT_NE(std::find(textos.begin(), textos.end(),
                        "Operação não permitida! Está configurado nos Parâmetros Nota Entrada que não permite Várias "
                        "Ordens de Compra para a mesma nota fiscal. Por favor verifique."),
              textos.end());
}

TEST_F(EditorPedidos, AnOrderOfAnotherSupplierOrAnEmptyNumberIsNotFound) {
    Lista(NotaMetalurgica(9703, 703));
    Altera([&](Editor& e) {
        for (const char* numero : {"OC-503", ""}) {
            runner->ClearRecord();
            runner->OnForm("TF_Nota_Entrada_Detalhe_Ordem_Novo", [&](ui::Form& f) {
                auto& d = static_cast<korva::TF_Nota_Entrada_Detalhe_Ordem_Novo&>(f);
                ui::Application->UserFocus(d.DBEdit1);
                ui::Application->UserType(d.DBEdit1, numero);
                ui::Application->UserClick(d.B_Grava);
                // The dialog stays open on an invalid order.
                EXPECT_TRUE(f.Visible());
                f.ModalResult.Set(ui::mrCancel);
            });
            ui::Application->UserClick(e.b_add_ordem);
            // The refused number was cleared: the new row is as the dialog
            // showed it, so leaving it asks nothing.
            EXPECT_EQ(runner->MessageTexts(), (std::vector<std::string>{"Ordem de Compra não cadastrada ou já baixada!",
                                                                         "Ordem de Compra inválida!"}))
                << numero;
        }
        EXPECT_EQ(Ligadas(9703), 0);
        runner->Answer(kPergunta, ui::mrNo);
    });
}

TEST_F(EditorPedidos, TheSearchOffersTheOpenOrdersOfTheSupplierGroupConverted) {
    Lista(NotaMetalurgica(9704, 704));
    Executa("UPDATE KORVA_MAT.ORDEM_COMPRA SET CODIGO_INDICE = 2, VALOR_TOTAL = 1000 WHERE NUMERO_ORDEM_COMPRA = 501");
    Altera([&](Editor& e) {
        std::vector<std::string> ordens;
        std::vector<double> valores;
        runner->OnForm("TF_PesquisaGlobal", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_PesquisaGlobal&>(f);
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next()) {
                ordens.push_back(d.Query->FieldByName("Documento").AsString());
                valores.push_back(d.Query->FieldByName("Valor").AsFloat());
            }
            ASSERT_TRUE(d.Query->Locate("Documento", {rtl::Variant("OC-501")}));
            ui::Application->UserClick(d.B_OK);
        });
        std::vector<std::string> rotulos;
        runner->OnForm("TF_Nota_Entrada_Detalhe_Ordem_Novo", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_Nota_Entrada_Detalhe_Ordem_Novo&>(f);
            ui::Application->UserClick(d.b_pesquisa);
            rotulos = {d.Edit1->Caption(), d.Edit4->Caption()};
            f.ModalResult.Set(ui::mrCancel);
        });
        runner->Answer(kPergunta, ui::mrNo, ui::HeadlessRunner::kAlways);
        ui::Application->UserClick(e.b_add_ordem);
        // OC-503 belongs to another supplier; OC-501 in dollars at 5,2.
        EXPECT_EQ(ordens, (std::vector<std::string>{"OC-502", "OC-501"}));
        ASSERT_EQ(valores.size(), 2u);
        EXPECT_DOUBLE_EQ(valores[1], 5200);
        ASSERT_EQ(rotulos.size(), 2u);
        EXPECT_EQ(rotulos[1], "5.200,00");
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste
