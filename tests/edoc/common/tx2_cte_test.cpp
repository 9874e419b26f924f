// The checks a CT-e passes before it is sent and the taker's e-mail line,
// as both e-document screens run them, on the demo's typed CT-e 68202 of
// company 2 (layout 4.00, CST 20, one vehicle BRA2E19; the vehicle's own
// fields are written by layout 2.00 only).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "edoc/common/U_eDocTX2CTe.h"
#include "platform/db/database.h"
#include "support/loja.h"

using namespace korva;

namespace tx2_cte_teste {

const std::string kChave = "41261211222333000262570010000682021000682024";

class TX2CTeComum : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        tx2 = std::make_unique<TX2CTe>(dono.get(), [this](const std::string& l, ui::TColor c) { log.emplace_back(l, c); });
    }
    void TearDown() override {
        tx2.reset();
        dono.reset();
        database.reset();
        conn.reset();
    }
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    std::vector<std::string> Linhas(ui::TColor cor) const {
        std::vector<std::string> r;
        for (const auto& [texto, c] : log)
            if (c == cor && !texto.empty()) r.push_back(texto);
        return r;
    }
    std::vector<std::pair<std::string, ui::TColor>> log;
    std::unique_ptr<ui::Component> dono = std::make_unique<ui::Component>(nullptr);  // owns the tag queries
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<TX2CTe> tx2;
};

TEST_F(TX2CTeComum, TheVehicleAndIcmsChecksRefuseWhatTheLayoutCannotCarry) {
    const std::string veiculo = "UPDATE KORVA_FIS.CTE_VEICULO SET ";
    struct {
        const char* caso;
        std::vector<std::string> preparo;
        bool aceito;
        std::vector<std::string> vermelhas;
    } casos[] = {
        {"capacidade de 999999", {veiculo + "CAPACIDADE_KG = 999999 WHERE ID_CTE = 68202"}, true, {}},
        {"capacidade de 1000000",
         {veiculo + "CAPACIDADE_KG = 1000000 WHERE ID_CTE = 68202"},
         false,
         {"ERRO TAG CTe " + kChave + ".O campo Capacidade (KG) do Veículo BRA2E19 ultrapassou 6 caracteres."}},
        {"UF da placa em minúsculas", {veiculo + "CAPACIDADE_KG = 1, UF = 'sp' WHERE ID_CTE = 68202"}, true, {}},
        {"UF da placa PM", {veiculo + "UF = 'PM' WHERE ID_CTE = 68202"}, false,
         {"ERRO TAG CTe " + kChave + ".O campo UF Placa do Veículo BRA2E19 está incorreto."}},
        {"UF da placa S", {veiculo + "UF = 'S' WHERE ID_CTE = 68202"}, false,
         {"ERRO TAG CTe " + kChave + ".O campo UF Placa do Veículo BRA2E19 está incorreto."}},
        {"UF do proprietário XX",
         {veiculo + "UF = 'PR', TIPO_PROPRIEDADE_VEICULO = 'T', UF_PROPRIETARIO = 'XX' WHERE ID_CTE = 68202"},
         false,
         {"ERRO TAG CTe " + kChave + ".O campo UF do Proprietário do Veículo BRA2E19 está incorreto."}},
        {"CST 20 com redução 0,00",
         {veiculo + "UF_PROPRIETARIO = 'PR' WHERE ID_CTE = 68202",
          "UPDATE KORVA_FIS.CTE SET ICMS_ALIQUOTA_REDUCAO = 0 WHERE ID_CTE = 68202"},
         false,
         {"ERRO TAG CTe " + kChave + ".O campo Alíquota Redução ICMS deverá ser preenchido."}},
        {"CST 20 sem redução nem base: as mensagens na ordem do leiaute",
         {"UPDATE KORVA_FIS.CTE SET ICMS_BASE_CALCULO = NULL WHERE ID_CTE = 68202"},
         false,
         {"ERRO TAG CTe " + kChave + ".O campo Alíquota Redução ICMS deverá ser preenchido.",
          "ERRO TAG CTe " + kChave + ".O campo Base de Cálculo ICMS deverá ser preenchido."}},
        {"CST 60 sem valor nem alíquota retidos: valor antes da alíquota",
         {"UPDATE KORVA_FIS.CTE SET ICMS_CST = '60', ICMS_BASE_CALCULO = 100, ICMS_VALOR = NULL,"
          " ICMS_ALIQUOTA = NULL WHERE ID_CTE = 68202"},
         false,
         {"ERRO TAG CTe " + kChave + ".O campo Valor Imposto ICMS deverá ser preenchido.",
          "ERRO TAG CTe " + kChave + ".O campo Alíquota ICMS deverá ser preenchido."}},
    };
    Executa("UPDATE KORVA_FIS.CTE SET VERSAO_MODAL = '2.00' WHERE ID_CTE = 68202");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (const std::string& sql : c.preparo) Executa(sql);
        log.clear();
        EXPECT_EQ(tx2->validarTagsCTe(kChave, 68202), c.aceito);
        EXPECT_EQ(Linhas(ui::clRed), c.vermelhas);
    }
}

TEST_F(TX2CTeComum, ACTeWithoutVehicleIsToldInBlackAndStillPasses) {
    Executa("DELETE FROM KORVA_FIS.CTE_VEICULO WHERE ID_CTE = 68202");
    EXPECT_TRUE(tx2->validarTagsCTe(kChave, 68202));
    EXPECT_EQ(Linhas(ui::clBlack), std::vector<std::string>{"ERRO CTE: " + kChave + ". É necessário informar um veículo."});
    EXPECT_TRUE(Linhas(ui::clRed).empty());
}

TEST_F(TX2CTeComum, APayerWithTwoBillingAddressesGetsBothJoinedByACommaAlone) {
    Executa("UPDATE KORVA_FIS.CTE SET TOMADOR_PAPEL = 0 WHERE ID_CTE = 68202");
    for (const char* email : {"a@x.com", "b@x.com"})
        Executa(std::string("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, EMAIL, ID_ENTIDADE, TIPO_MAIL)"
                            " VALUES (KORVA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, '") +
                email + "', 68001, 'FA')");
    TCTe cte;
    cte.id_cte = 68202;
    tx2->adicionarEmailDestinatarioCTe(cte);
    ASSERT_EQ(cte.CTe.Count(), 1);
    EXPECT_EQ(cte.CTe[0], "emaildestinatario=a@x.com,b@x.com");
    EXPECT_TRUE(Linhas(ui::clRed).empty());
}

}  // namespace tx2_cte_teste
