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

}  // namespace conferencia_cte_nativo_teste
