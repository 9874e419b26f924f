// The billing-day control both screens apply (and its run over a shipment
// list), the retained ICMS-ST balance given back when a billing is undone,
// the technical-note dates and the MDF-e's company and model.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "edoc/common/U_eDocFaturamento.h"
#include "platform/db/database.h"
#include "platform/db/faults.h"
#include "platform/db/memtable.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/ui/headless.h"
#include "support/loja.h"

using namespace korva;

namespace faturamento_teste {

class Faturamento : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
    }
    void TearDown() override {
        database.reset();
        conn.reset();
    }
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    std::string Valor(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        if (!st->Fetch()) return "<nenhuma linha>";
        const rtl::Variant v = st->Value(0);
        return v.IsNullOrEmpty() ? "<null>" : v.AsString();
    }
    void Dia(const std::string& data, const std::string& situacao) {
        Executa("INSERT INTO KORVA_FIS.CONTROLE_DATA_FATURAMENTO (CODIGO_EMPRESA, DATA_FATURAMENTO, SITUACAO) VALUES (1,"
                " TO_DATE('" + data + "', 'DD/MM/YYYY'), " + (situacao.empty() ? "NULL" : "'" + situacao + "'") + ")");
    }
    // The box shown and whether the operation was abandoned ("" when it passed).
    std::string Valida(const std::string& dia, const std::string& saida) {
        runner.ClearRecord();
        try {
            validarDataFaturamento(dia, saida, 1);
        } catch (const rtl::EAbort&) {
            return runner.Messages().empty() ? "<abortado sem aviso>" : runner.Messages().back().Text;
        }
        return runner.Messages().empty() ? "" : "<aviso sem abandono>";
    }
    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

TEST_F(Faturamento, BillingDayRefusalsAndTheDayThatPasses) {
    Dia("05/03/2025", "A");
    Dia("06/03/2025", "F");
    Dia("07/03/2025", "P");
    Dia("08/03/2025", "");
    struct Caso {
        const char *dia, *saida, *mensagem;
    } casos[] = {
        {"05/03/2025", "05/03/2025", ""},
        {"05/03/2025", "04/03/2025",
         "Operação não permitida! A nota selecionada não pertence a mesma data de faturamento escolhida na tela "
         "principal! (Data Saída Nota: 04/03/2025 Data de Faturamento: 05/03/2025)"},
        {"05/03/2025", "06/03/2025", "A Data Movimento 06/03/2025 maior que a Data do Faturamento 05/03/2025"},
        {"04/03/2025", "04/03/2025", "Operação não permitida! A Data de Faturamento escolhida não foi aberta! "},
        {"07/03/2025", "07/03/2025", "Operação não permitida! A Data de Faturamento escolhida não foi aberta! "},
        {"08/03/2025", "08/03/2025", "Operação não permitida! A Data de Faturamento escolhida não foi aberta! "},
        {"06/03/2025", "06/03/2025", "Operação não permitida! A Data de Faturamento escolhida está Fechada! "},
    };
    for (const Caso& c : casos) EXPECT_EQ(Valida(c.dia, c.saida), c.mensagem) << c.dia << " / " << c.saida;
    // Another company's open day is not this company's.
    Executa("INSERT INTO KORVA_FIS.CONTROLE_DATA_FATURAMENTO VALUES (2, TO_DATE('09/03/2025', 'DD/MM/YYYY'), 'A')");
    EXPECT_EQ(Valida("09/03/2025", "09/03/2025"), "Operação não permitida! A Data de Faturamento escolhida não foi aberta! ");
}

TEST_F(Faturamento, ShipmentListChecksOnlyNormalEmissionNotesWhenTheControlIsOn) {
    Dia("05/03/2025", "A");
    db::MemTable lista;
    lista.FieldDefs.Add("FORMA_EMISSAO", db::FieldType::Integer);
    lista.FieldDefs.Add("DATA_SAIDA_ENTRADA", db::FieldType::DateTime);
    lista.Open();
    auto nota = [&](int forma, int dia) {
        lista.Append();
        lista.FieldByName("FORMA_EMISSAO").SetValue(rtl::Variant(forma));
        lista.FieldByName("DATA_SAIDA_ENTRADA").SetValue(rtl::Variant::FromDateTime(rtl::EncodeDate(2025, 3, dia)));
        lista.Post();
    };
    nota(1, 5);
    nota(4, 4);  // an EPEC note of the day before: not checked
    nota(1, 5);
    lista.First();
    lista.Next();
    EXPECT_NO_THROW(validarDataFaturamentoRomaneio(1, "05/03/2025", lista, 1));
    EXPECT_EQ(lista.RecNo(), 2);  // the list stays where it was
    // Control off: no check at all, even of a note of another day.
    nota(1, 3);
    EXPECT_NO_THROW(validarDataFaturamentoRomaneio(0, "05/03/2025", lista, 1));
    EXPECT_TRUE(runner.Messages().empty());
    EXPECT_THROW(validarDataFaturamentoRomaneio(1, "05/03/2025", lista, 1), rtl::EAbort);
    ASSERT_EQ(runner.Messages().size(), 1u);
    EXPECT_NE(runner.Messages()[0].Text.find("(Data Saída Nota: 03/03/2025 Data de Faturamento: 05/03/2025)"),
              std::string::npos);
}

class SaldoICMSST : public Faturamento {
protected:
    void SetUp() override {
        Faturamento::SetUp();
        // Entry invoice 7001 brought 100 units of material 55 (two item rows).
        Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                " QUANTIDADE) VALUES (70011, 7001, 55, 60)");
        Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                " QUANTIDADE) VALUES (70012, 7001, 55, 40)");
        Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                " QUANTIDADE) VALUES (70021, 7002, 56, 10)");
    }
    void Controle(int id, int entrada, int material, int saida, double usadas, double disponiveis) {
        Executa("INSERT INTO KORVA_VEN.CONTROLE_ICMSST_RETIDO (ID_CONTROLE_ICMSST_RETIDO, SEQUENCIAL_NOTA_ENTRADA,"
                " CODIGO_MATERIAL, SEQUENCIAL_NOTA_SAIDA, UNIDADES_UTILIZADAS, UNIDADES_DISPONIVEIS) VALUES (" +
                std::to_string(id) + ", " + std::to_string(entrada) + ", " + std::to_string(material) + ", " +
                std::to_string(saida) + ", " + rtl::FloatToStr(usadas) + ", " + rtl::FloatToStr(disponiveis) + ")");
    }
    std::string Disponiveis(int id) {
        return Valor("SELECT UNIDADES_DISPONIVEIS FROM KORVA_VEN.CONTROLE_ICMSST_RETIDO WHERE ID_CONTROLE_ICMSST_RETIDO = " +
                     std::to_string(id));
    }
};

TEST_F(SaldoICMSST, UndoingOneOfTwoExitInvoicesGivesTheOtherTheEntryLessItsUsedUnits) {
    Controle(1, 7001, 55, 9001, 30, 70);  // the invoice being undone
    Controle(2, 7001, 55, 9002, 25, 45);
    restaurarSaldoICMSSTRetido("9001");
    EXPECT_EQ(Disponiveis(2), "75");  // 100 - 25
    EXPECT_EQ(Disponiveis(1), "70");  // its own row is left alone
}

TEST_F(SaldoICMSST, TheOnlyExitInvoiceOfAnEntryItemChangesNothing) {
    Controle(1, 7001, 55, 9001, 30, 70);
    restaurarSaldoICMSSTRetido("9001");
    EXPECT_EQ(Disponiveis(1), "70");
}

TEST_F(SaldoICMSST, AFaultAfterTheFirstUpdateLeavesEveryRowAsItWas) {
    Controle(1, 7001, 55, 9001, 30, 70);
    Controle(2, 7001, 55, 9002, 25, 45);
    Controle(3, 7002, 56, 9001, 4, 6);
    Controle(4, 7002, 56, 9003, 2, 8);
    // The second update fails on the server.
    {
        db::FaultInjector falha(*database);
        falha.FailWrite(2);
        EXPECT_ANY_THROW(restaurarSaldoICMSSTRetido("9001"));
        EXPECT_EQ(falha.Raised(), 1);
    }
    EXPECT_EQ(Disponiveis(2), "45");
    EXPECT_EQ(Disponiveis(4), "8");
}

TEST_F(SaldoICMSST, InsideTheCallersTransactionNothingIsCommittedHere) {
    Controle(1, 7001, 55, 9001, 30, 70);
    Controle(2, 7001, 55, 9002, 25, 45);
    database->StartTransaction();
    restaurarSaldoICMSSTRetido("9001");
    EXPECT_TRUE(database->InTransaction());
    database->Rollback();
    EXPECT_EQ(Disponiveis(2), "45");
}

TEST_F(Faturamento, MDFeCompanyModelAndTechnicalNoteDates) {
    double empresa = -1;
    std::string modelo = "x";
    EXPECT_FALSE(buscarEmpresaModeloMDFe(empresa, modelo, 987654));
    EXPECT_EQ(empresa, 0);
    EXPECT_EQ(modelo, "");
    // An unknown MDF-e counts as not in force: 01/01/2021.
    EXPECT_EQ(buscarVigenciaNotaTecnicaMDFe("2023.004", 1, 987654, ""), rtl::EncodeDate(2021, 1, 1));

    Executa("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA) VALUES (987001, 1)");
    ASSERT_TRUE(buscarEmpresaModeloMDFe(empresa, modelo, 987001));
    EXPECT_EQ(empresa, 1);
    EXPECT_EQ(modelo, "58");
    Executa("DELETE FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA");
    Executa("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_NOTA, VERSAO, MODELO, AMBIENTE, CODIGO_EMPRESA,"
            " DATA_VIGENCIA) VALUES ('2023.004', 1, '58', 'P', 1, TO_DATE('01/06/2024', 'DD/MM/YYYY'))");
    Executa("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_NOTA, VERSAO, MODELO, AMBIENTE, CODIGO_EMPRESA,"
            " DATA_VIGENCIA) VALUES ('2023.004', 1, '58', 'H', 1, TO_DATE('01/02/2024', 'DD/MM/YYYY'))");
    // An empty environment label asks for production.
    EXPECT_EQ(buscarVigenciaNotaTecnicaMDFe("2023.004", 1, 987001, ""), rtl::EncodeDate(2024, 6, 1));
    EXPECT_EQ(buscarVigenciaNotaTecnicaMDFe("2023.004", 1, 987001, "homologação"), rtl::EncodeDate(2024, 2, 1));
    // No date on the server reads as the zero date.
    EXPECT_EQ(buscarVigenciaNotaTecnica("2099.001", "55", "P", 1, 1), 0);
}

// A shipment has items from a product current account only when one of
// its orders has an item drawn from an account entry whose product's
// material has an EFD item type and which has a batch row of an existing
// product; each missing link, or another shipment, answers no.
TEST_F(Faturamento, AShipmentHasCurrentAccountItemsOnlyWithEveryLink) {
    Executa("INSERT INTO KORVA_FIS.TIPO_ITEM_EFD (ID_TIPO_ITEM_EFD, CODIGO, DESCRICAO) VALUES (9895, '04',"
            " 'PRODUTO ACABADO')");
    Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, ID_TIPO_ITEM_EFD) VALUES (98951,"
            " 'CARNE BOVINA', 9895)");
    Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_MATERIAL) VALUES (98951,"
            " 'PICANHA', 98951)");
    Executa("INSERT INTO KORVA_VEN.CONTA_CORRENTE_PRODUTO (SEQ_CONTA_CORRENTE_ENTRADA, SEQUENCIAL_PRODUTO)"
            " VALUES (98951, 98951)");
    Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO) VALUES (98951, 1, 98950)");
    Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO,"
            " SEQ_CONTA_CORRENTE_ENTRADA) VALUES (98951, 98951, 98951, 98951)");
    Executa("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO)"
            " VALUES (98951, 98951, 98951)");
    const struct {
        const char* falta;
        const char* desfaz;
        const char* refaz;
    } casos[] = {
        {"nothing", "", ""},
        {"the account entry", "UPDATE KORVA_VEN.CONTA_CORRENTE_PRODUTO SET SEQ_CONTA_CORRENTE_ENTRADA = 1 WHERE"
                              " SEQ_CONTA_CORRENTE_ENTRADA = 98951",
         "UPDATE KORVA_VEN.CONTA_CORRENTE_PRODUTO SET SEQ_CONTA_CORRENTE_ENTRADA = 98951 WHERE"
         " SEQ_CONTA_CORRENTE_ENTRADA = 1"},
        {"the EFD item type", "UPDATE KORVA_MAT.MATERIAL SET ID_TIPO_ITEM_EFD = NULL WHERE CODIGO_MATERIAL = 98951",
         "UPDATE KORVA_MAT.MATERIAL SET ID_TIPO_ITEM_EFD = 9895 WHERE CODIGO_MATERIAL = 98951"},
        {"the batch row", "UPDATE KORVA_VEN.ITEM_PEDIDO_LOTE SET SEQUENCIAL_ITEM_PEDIDO = 1 WHERE ID_ITEM_PEDIDO_LOTE = 98951",
         "UPDATE KORVA_VEN.ITEM_PEDIDO_LOTE SET SEQUENCIAL_ITEM_PEDIDO = 98951 WHERE ID_ITEM_PEDIDO_LOTE = 98951"},
        {"the batch's product", "UPDATE KORVA_VEN.ITEM_PEDIDO_LOTE SET SEQUENCIAL_PRODUTO = 1 WHERE ID_ITEM_PEDIDO_LOTE = 98951",
         "UPDATE KORVA_VEN.ITEM_PEDIDO_LOTE SET SEQUENCIAL_PRODUTO = 98951 WHERE ID_ITEM_PEDIDO_LOTE = 98951"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.falta);
        if (*c.desfaz) Executa(c.desfaz);
        EXPECT_EQ(romaneioPossuiItensContaCorrente(98950), !*c.desfaz);
        if (*c.refaz) Executa(c.refaz);
    }
    EXPECT_FALSE(romaneioPossuiItensContaCorrente(98959));
}

}  // namespace faturamento_teste
