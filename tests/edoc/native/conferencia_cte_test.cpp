// The in-process screen's CT-e conference reports, laid out as the manager
// screen's: the demo trip's typed CT-e 68201 (a tractor and a trailer) and
// 68202 (one tractor, or none), each block with its vehicles, documents and
// page label.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/banded.h"
#include "platform/report/page.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace conferencia_cte_nativo_teste {

class ConferenciaCTeNativa : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        runner.OnForm("TF_Preview", [this](ui::Form& p) {
            Relatorio r{p.Caption(), {}};
            for (const report::Page& pagina : static_cast<TF_Preview&>(p).GetDocument().Pages())
                for (const report::Item& i : pagina.Items())
                    if (const auto* t = std::get_if<report::TextItem>(&i)) r.textos.push_back(t->text);
            mostrados.push_back(r);
            p.Close();
        }, ui::HeadlessRunner::kAlways);
        for (int cte : {68201, 68202})
            Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, " + std::to_string(cte) + ")");
    }
    struct Relatorio {
        std::string titulo;
        std::vector<std::string> textos;
        int vezes(const std::string& t) const {
            int n = 0;
            for (const std::string& s : textos) n += s == t;
            return n;
        }
        // The texts of the block that begins with the CT-e's number.
        std::vector<std::string> bloco(const std::string& numero) const {
            std::vector<std::string> r;
            bool dentro = false;
            for (const std::string& s : textos) {
                if (s == "68201" || s == "68202") dentro = s == numero;
                if (dentro) r.push_back(s);
            }
            return r;
        }
    };
    static bool tem(const std::vector<std::string>& textos, const std::string& t) {
        for (const std::string& s : textos)
            if (s == t) return true;
        return false;
    }
    std::vector<Relatorio> mostrados;
};

TEST_F(ConferenciaCTeNativa, EachCTeBlockListsItsVehiclesAndACTeWithoutVehiclesKeepsTheHeadingAlone) {
    const struct {
        const char* caso;
        bool veiculo68202;
    } casos[] = {{"68202 com cavalo", true}, {"68202 sem veículo", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (!c.veiculo68202) Executa("DELETE FROM KORVA_FIS.CTE_VEICULO WHERE ID_CTE = 68202");
        mostrados.clear();
        TF_eDoc_Nativo* tela = Tela();
        EXPECT_TRUE(tela->relatorioConferenciaCTe(false));
        EXPECT_FALSE(tela->relatorioConferenciaCTe(true));  // nothing under key 25
        ASSERT_EQ(mostrados.size(), 1u);
        const Relatorio& dacte = mostrados[0];
        EXPECT_EQ(dacte.titulo, "DACTE");
        EXPECT_EQ(dacte.vezes("Veículos"), 2);
        const std::vector<std::string> b1 = dacte.bloco("68201"), b2 = dacte.bloco("68202");
        for (const char* t : {"Tração", "Cavalo Mecânico", "BRA2E19", "Reboque", "Não Aplicável", "AZQ7F31"})
            EXPECT_TRUE(tem(b1, t)) << t;
        // The page labels, one per block, counted from 1 in this run.
        std::vector<std::string> paginas;
        for (const std::string& s : dacte.textos)
            if (s.rfind("1/", 0) == 0) paginas.push_back(s);
        EXPECT_EQ(paginas, (std::vector<std::string>{"1/1", "1/2"}));
        EXPECT_EQ(tem(b2, "BRA2E19"), c.veiculo68202);
        EXPECT_FALSE(tem(b2, "AZQ7F31"));
        EXPECT_FALSE(tem(b2, "Reboque"));
        EXPECT_TRUE(tela->btnPreview->Enabled());  // the buttons come back afterwards
    }
}

// Each carried document is named one way: an NF-e by its key and the note's
// number inside it, a paper note by the sender's CNPJ and its series and
// number; after the service components comes the freight per tonne.
TEST_F(ConferenciaCTeNativa, EachDocumentShowsItsKeyOrItsPaperNoteAndTheServicesEndWithTheTariff) {
    Executa("INSERT INTO KORVA_FIS.CTE_DOCUMENTO (ID_CTE_DOCUMENTO, ID_CTE, MODELO, SERIE, NUMERO, RETIRADA_CNPJ)"
            " VALUES (68403, 68201, 1, '2', '777', '11222333000181')");
    for (const auto& [material, nome] : {std::pair{9968301, "FRETE PESO"}, std::pair{9968302, "PEDAGIO"}}) {
        Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (" + std::to_string(material) +
                ", '" + nome + "')");
        Executa("INSERT INTO KORVA_FIS.CTE_COMPONENTE_TRANSPORTE (ID_CTE_COMPONENTE_TRANSPORTE, CODIGO_MATERIAL)"
                " VALUES (" + std::to_string(material) + ", " + std::to_string(material) + ")");
    }
    // 68201: 1.825,50 over 18.250,5 kg; 68202: 940,00 over 9.400 kg, an
    // empty tonne line and a count of units that is no weight.
    Executa("INSERT INTO KORVA_FIS.CTE_SERVICO_COMPONENTE (ID_CTE_SERVICO_COMPONENTE, ID_CTE,"
            " ID_CTE_COMPONENTE_TRANSPORTE, VALOR) VALUES (68701, 68201, 9968301, 1500)");
    Executa("INSERT INTO KORVA_FIS.CTE_SERVICO_COMPONENTE (ID_CTE_SERVICO_COMPONENTE, ID_CTE,"
            " ID_CTE_COMPONENTE_TRANSPORTE, VALOR) VALUES (68702, 68201, 9968302, 325.5)");
    Executa("INSERT INTO KORVA_FIS.CTE_SERVICO_COMPONENTE (ID_CTE_SERVICO_COMPONENTE, ID_CTE,"
            " ID_CTE_COMPONENTE_TRANSPORTE, VALOR) VALUES (68703, 68202, 9968301, 940)");
    Executa("INSERT INTO KORVA_FIS.CTE_CARGA (ID_CTE_CARGA, ID_CTE, CODIGO_UNIDADE_MEDIDA, QUANTIDADE)"
            " VALUES (68503, 68202, '02', 0)");
    Executa("INSERT INTO KORVA_FIS.CTE_CARGA (ID_CTE_CARGA, ID_CTE, CODIGO_UNIDADE_MEDIDA, QUANTIDADE)"
            " VALUES (68504, 68202, '03', 40)");
    TF_eDoc_Nativo* tela = Tela();
    ASSERT_TRUE(tela->relatorioConferenciaCTe(false));
    ASSERT_EQ(mostrados.size(), 1u);
    // Each block's lists: from its documents' heading to the next block.
    auto listas = [](const std::vector<std::string>& bloco) {
        std::vector<std::string> r;
        bool dentro = false;
        for (const std::string& t : bloco) {
            if (t == "DACTE") break;
            if (dentro) r.push_back(t);
            dentro = dentro || t == "Documentos Originários";
        }
        return r;
    };
    const std::vector<std::string> b1 = listas(mostrados[0].bloco("68201")), b2 = listas(mostrados[0].bloco("68202"));
    const std::string chave = Valor("SELECT NFE_CHAVE_ACESSO FROM KORVA_FIS.CTE_DOCUMENTO WHERE ID_CTE_DOCUMENTO = 68401");
    EXPECT_TRUE(tem(b1, "CHAVE: " + chave + " NF " + chave.substr(25, 9))) << ::testing::PrintToString(b1);
    EXPECT_TRUE(tem(b1, "11222333000181"));
    EXPECT_TRUE(tem(b1, "2/777"));
    // The NF-e line shows no paper-note fields, and the paper note no key.
    int chaves = 0;
    for (const std::string& t : b1) chaves += t.rfind("CHAVE: ", 0) == 0;
    EXPECT_EQ(chaves, 1);
    EXPECT_FALSE(tem(b1, "/"));
    const struct {
        const std::vector<std::string>& bloco;
        std::vector<std::string> linhas;
    } servicos[] = {{b1, {"FRETE PESO", "1.500,00", "PEDAGIO", "325,50", "TARIFA", "100,02"}},
                    {b2, {"FRETE PESO", "940,00", "TARIFA", "100,00"}}};
    for (const auto& c : servicos) {
        // The service lines close the block, in their order.
        ASSERT_GE(c.bloco.size(), c.linhas.size()) << ::testing::PrintToString(c.bloco);
        EXPECT_EQ(std::vector<std::string>(c.bloco.end() - static_cast<long>(c.linhas.size()), c.bloco.end()),
                  c.linhas);
    }
}

}  // namespace conferencia_cte_nativo_teste
