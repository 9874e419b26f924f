// "Preview" on the trip tab of the demo's trip with its two typed CT-e: the
// manager has no PDF of them, so they come in the conference reports, the
// DACTE's for a CT-e of an ordinary category and the manual receipt's
// ("RCT") for one of a manual-document category, each CT-e with the
// documents it carries and the components of its service value.
#include <string>
#include <variant>
#include <vector>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Preview.h"
#include "tests/edoc/manager/cte_apoio.h"

using namespace korva;

namespace {

class ConferenciaCTe : public gerenciador_teste::TelaCTe {
protected:
    void SetUp() override {
        TelaCTe::SetUp();
        anterior = DefineExecutorArquivo([this](const std::string&, const std::string& a) { entregues.push_back(a); });
        runner.OnForm("TF_Preview", [this](ui::Form& p) {
            Relatorio r{p.Caption(), ""};
            for (const report::Page& pagina : static_cast<TF_Preview&>(p).GetDocument().Pages())
                for (const report::Item& i : pagina.Items())
                    if (const auto* t = std::get_if<report::TextItem>(&i)) r.textos += t->text + "|";
            mostrados.push_back(r);
            p.Close();
        }, ui::HeadlessRunner::kAlways);
        // 68202 also carries a paper invoice of the sender.
        Executa("INSERT INTO KORVA_FIS.CTE_DOCUMENTO (ID_CTE_DOCUMENTO, ID_CTE, MODELO, SERIE, NUMERO, RETIRADA_CNPJ,"
                " VALOR_TOTAL) VALUES (68490, 68202, 1, '3', '5521', '33444555000181', 1200)");
        Executa("INSERT INTO KORVA_FIS.CTE_COMPONENTE_TRANSPORTE (ID_CTE_COMPONENTE_TRANSPORTE, CODIGO_MATERIAL)"
                " SELECT 68491, MIN(CODIGO_MATERIAL) FROM KORVA_MAT.MATERIAL");
        Executa("INSERT INTO KORVA_FIS.CTE_SERVICO_COMPONENTE (ID_CTE_SERVICO_COMPONENTE, ID_CTE,"
                " ID_CTE_COMPONENTE_TRANSPORTE, VALOR) VALUES (68492, 68201, 68491, 2150)");
        Executa("INSERT INTO KORVA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL)"
                " VALUES (6921, 'CTE MANUAL', 1)");
    }
    void TearDown() override {
        DefineExecutorArquivo(anterior);
        TelaCTe::TearDown();
    }
    struct Relatorio {
        std::string titulo, textos;
        bool tem(const std::string& t) const { return textos.find("|" + t + "|") != std::string::npos ||
                                                      textos.rfind(t + "|", 0) == 0; }
    };
    std::vector<Relatorio> mostrados;
    std::vector<std::string> entregues;
    ExecutorArquivo anterior;
};

TEST_F(ConferenciaCTe, TypedCTeOfTheTripComeInTheirConferenceReportsWithTheirDocumentsAndServices) {
    const struct {
        const char* caso;
        int categoria68202;
        std::vector<std::string> titulos;
    } casos[] = {{"categoria comum", 21, {"DACTE"}}, {"categoria manual", 6921, {"DACTE", "RCT"}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        AjustaCTe(68202, "ID_CATEGORIA_CTE = " + std::to_string(c.categoria68202));
        mostrados.clear();
        bool habilitado = false;
        std::string log;
        NaViagem([&](TF_eDoc& e) {
            ui::Application->UserClick(e.b_SelecionarTodos);
            ui::Application->UserClick(e.btnPreview);
            habilitado = e.btnPreview->Enabled() && e.btnEnvia->Enabled();
            log = e.RichProgresso->Text();
        });
        ASSERT_EQ(mostrados.size(), c.titulos.size()) << log;
        for (size_t i = 0; i < c.titulos.size(); ++i) EXPECT_EQ(mostrados[i].titulo, c.titulos[i]);
        // Nothing was asked of the manager or opened.
        EXPECT_TRUE(gerenciador.Pedidos("cte/imprime").empty());
        EXPECT_TRUE(entregues.empty());
        // The command buttons come back after the reports close.
        EXPECT_TRUE(habilitado);

        const Relatorio& dacte = mostrados[0];
        EXPECT_TRUE(dacte.tem("68201"));
        const std::string chave =
            Valor("SELECT NFE_CHAVE_ACESSO FROM KORVA_FIS.CTE_DOCUMENTO WHERE ID_CTE_DOCUMENTO = 68401");
        EXPECT_TRUE(dacte.tem("CHAVE: " + chave + " NF " + chave.substr(25, 9))) << dacte.textos;
        EXPECT_TRUE(dacte.tem("FRIGORIFICO VALE DO IGUACU LTDA"));
        EXPECT_TRUE(dacte.tem("2.150,00")) << dacte.textos;
        EXPECT_TRUE(dacte.tem("1/1"));
        const Relatorio& comPapel = c.categoria68202 == 21 ? mostrados[0] : mostrados[1];
        EXPECT_TRUE(comPapel.tem("68202"));
        // The paper invoice shows its sender and series/number, not a key.
        EXPECT_TRUE(comPapel.tem("33444555000181")) << comPapel.textos;
        EXPECT_TRUE(comPapel.tem("3/5521"));
        EXPECT_FALSE(comPapel.tem("NF-e "));
        if (c.categoria68202 == 21) {
            EXPECT_TRUE(dacte.tem("1/2"));
        } else {
            // Alone in its report, 68201's taker (its recipient, by its role)
            // is named twice.
            size_t vezes = 0;
            for (size_t p = dacte.textos.find("|DISTRIBUIDORA DE CARNES CURITIBA LTDA|"); p != std::string::npos;
                 p = dacte.textos.find("|DISTRIBUIDORA DE CARNES CURITIBA LTDA|", p + 1))
                ++vezes;
            EXPECT_EQ(vezes, 2u) << dacte.textos;
            EXPECT_FALSE(dacte.tem("68202"));
            EXPECT_FALSE(mostrados[1].tem("68201"));
        }
    }
}

// Each CT-e's block lists its vehicles: 68201 its tractor and its trailer,
// 68202 its tractor, or the heading alone once its vehicle is gone.
TEST_F(ConferenciaCTe, EachCTeBlockListsItsVehicles) {
    for (const bool comVeiculo : {true, false}) {
        SCOPED_TRACE(comVeiculo ? "68202 com cavalo" : "68202 sem veículo");
        if (!comVeiculo) Executa("DELETE FROM KORVA_FIS.CTE_VEICULO WHERE ID_CTE = 68202");
        mostrados.clear();
        NaViagem([&](TF_eDoc& e) {
            ui::Application->UserClick(e.b_SelecionarTodos);
            ui::Application->UserClick(e.btnPreview);
        });
        ASSERT_EQ(mostrados.size(), 1u);
        const std::string& t = mostrados[0].textos;
        const size_t inicio68202 = t.find("|68202|");
        ASSERT_NE(inicio68202, std::string::npos) << t;
        const std::string b1 = t.substr(0, inicio68202), b2 = t.substr(inicio68202);
        for (const char* v : {"|Tração|", "|Cavalo Mecânico|", "|BRA2E19|", "|PR|", "|Reboque|", "|Não Aplicável|",
                              "|AZQ7F31|"})
            EXPECT_NE(b1.find(v), std::string::npos) << v << " em " << b1;
        EXPECT_NE(b2.find("|Veículos|"), std::string::npos);
        EXPECT_EQ(b2.find("|BRA2E19|") != std::string::npos, comVeiculo) << b2;
        EXPECT_EQ(b2.find("|Reboque|"), std::string::npos);
    }
}

}  // namespace
