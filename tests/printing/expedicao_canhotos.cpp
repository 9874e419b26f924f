// The drivers' delivery-stub list as the clerk runs it: the period check,
// the filters, which stubs are listed, the lookups, the access key read
// back from the printed bars, and the screenless run of the e-document
// screen.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "expedicao_apoio.h"
#include "frame/forms/U_NumEdit.h"
#include "platform/report/render.h"
#include "platform/report/test_support.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "printing/U_RRelacaoCanhotoMotorista.h"

namespace expedicao_teste {
namespace {

using korva::TF_RRelacaoCanhotoMotorista;

// What zbarimg reads in a picture, one "CODE-128:..." line per symbol.
std::string LeBarras(const std::string& png) {
    const std::string cmd = "zbarimg --quiet --raw -Sdisable -Scode128.enable '" + png + "' 2>/dev/null";
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, f)) out += buf;
        pclose(f);
    }
    return out;
}

class Canhotos : public ExpedicaoTeste {
protected:
    void SetUp() override {
        ExpedicaoTeste::SetUp();
        if (HasFatalFailure()) return;
        tela = ui::Create<TF_RRelacaoCanhotoMotorista>(ui::Application);
    }
    void TearDown() override {
        if (tela) tela->Free();
        ExpedicaoTeste::TearDown();
    }
    std::vector<std::string> Notas() {
        std::vector<std::string> r;
        db::Query& q = *tela->Q_Relatorio;
        for (q.First(); !q.Eof(); q.Next()) r.push_back(q.FieldByName("NOTA_SAIDA").AsString());
        return r;
    }
    TF_RRelacaoCanhotoMotorista* tela = nullptr;
};

TEST_F(Canhotos, AFinalDateBeforeTheInitialOneIsRefused) {
    tela->Show();
    tela->edtDataInicial->Date = Agora();
    tela->edtDataFinal->Date = Agora() - 1;
    ui::Application->UserClick(tela->B_Visualiza);
    EXPECT_EQ(runner->MessageTexts(),
              (std::vector<std::string>{"ATENÇÃO! A Data Final deve ser maior ou igual a Data Inicial"}));
    EXPECT_FALSE(tela->Q_Relatorio->Active());
}

TEST_F(Canhotos, WhichInvoicesAreListed) {
    // A standalone invoice without an order, of no load.
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, SITUACAO)"
            " VALUES (97020, '42261211222333000181550010000034051103405168', 1, 'A')");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ESPECIE, NOTA_SAIDA, SERIE,"
            " ID_NOTA_FISCAL, CODIGO_CLIENTE, SITUACAO, DATA_EMISSAO, VALOR_TOTAL, ORIGEM)"
            " VALUES (77020, 1, 'NFe', 3405, '1', 97020, 4103, 'A', TRUNC(SYSDATE), 310, 'M')");
    tela->Show();
    GuardaPreviews(8);
    struct Caso {
        int empresa, romaneio;
        bool pendentes;
        std::vector<std::string> notas;
    };
    const Caso casos[] = {
        // Pending: the returned stub (3403) and the cancelled invoice (3404) are out.
        {0, 0, true, {"3401", "3402", "3405"}},
        {1, 12, true, {"3401", "3402"}},
        {1, 15, true, {}},
        {2, 0, true, {}},
        // The pending option clear: the invoices whose stub came back.
        {1, 0, false, {"3403"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.empresa) + "/" + std::to_string(c.romaneio) + "/" + std::to_string(c.pendentes));
        tela->cmbEmpresa->SelectKey(rtl::Variant(c.empresa));
        tela->edtRomaneio->Value = c.romaneio;
        if (tela->ckbCanhosPendentes->Checked() != c.pendentes) ui::Application->UserClick(tela->ckbCanhosPendentes);
        vistos.clear();
        ui::Application->UserClick(tela->B_Visualiza);
        ASSERT_EQ(vistos.size(), 1u);
        EXPECT_EQ(Notas(), c.notas);
    }
    // Company 0 prints "< Todas >" and load 0 "< Todos >" in the header.
    tela->cmbEmpresa->SelectKey(rtl::Variant(0));
    tela->edtRomaneio->Value = 0;
    ui::Application->UserClick(tela->ckbCanhosPendentes);
    vistos.clear();
    ui::Application->UserClick(tela->B_Visualiza);
    ASSERT_EQ(vistos.size(), 1u);
    const std::string texto = TextoDocumento(vistos[0].documento);
    EXPECT_NE(texto.find("< Todas >"), std::string::npos) << texto;
    EXPECT_NE(texto.find("< Todos >"), std::string::npos);
    EXPECT_NE(texto.find(Hoje() + " à " + Hoje()), std::string::npos);
    EXPECT_NE(texto.find("JOÃO CARLOS DA SILVA"), std::string::npos);
    EXPECT_NE(texto.find("RUA DAS PALMEIRAS (DEPÓSITO), 450 - EFAPI - CHAPECÓ - SC"), std::string::npos);
}

TEST_F(Canhotos, TheAccessKeyReadsBackFromTheBars) {
    if (system("command -v zbarimg >/dev/null 2>&1") != 0) GTEST_SKIP() << "zbarimg not installed";
    tela->Show();
    GuardaPreviews();
    tela->edtRomaneio->Value = 12;
    ui::Application->UserClick(tela->B_Visualiza);
    ASSERT_EQ(vistos.size(), 1u);
    const std::string png = (std::filesystem::path(::testing::TempDir()) / "canhotos_romaneio12.png").string();
    report::SavePagePng(vistos[0].documento.GetPage(0), 300, png);
    const std::string lido = LeBarras(png);
    EXPECT_NE(lido.find("42261211222333000181550010000034011103401120"), std::string::npos) << lido;
    EXPECT_NE(lido.find("42261211222333000181550010000034021103402132"), std::string::npos) << lido;
}

TEST_F(Canhotos, ImprimeSendsTheListToThePrinter) {
    report_test::CupsStandIn cups;
    tela->Show();
    GuardaPreviews();
    runner->AnswerPrint(false);
    ui::Application->UserClick(tela->B_Imprime);
    EXPECT_EQ(cups.Jobs(), 0);
    runner->AnswerPrint(true);
    ui::Application->UserClick(tela->B_Imprime);
    EXPECT_EQ(cups.Jobs(), 1);
    EXPECT_TRUE(vistos.empty());
    EXPECT_EQ(cups.Data().rfind("%PDF", 0), 0u);
}

TEST_F(Canhotos, TheLookupsOfLoadAndChargeKind) {
    tela->Show();
    tela->edtRomaneio->Value = 12;
    tela->edtRomaneioExit(tela->edtRomaneio);
    EXPECT_EQ(tela->txtRomaneio->Caption(), Hoje() + " - MLK4B21");
    tela->edtRomaneio->Value = 999;
    tela->edtRomaneioExit(tela->edtRomaneio);
    EXPECT_EQ(tela->txtRomaneio->Caption(), "");
    tela->edtRomaneio->Value = 0;
    tela->edtRomaneioExit(tela->edtRomaneio);
    EXPECT_EQ(tela->txtRomaneio->Caption(), "<Todos>");
    tela->edtEspecie->Value = 75;
    tela->edtEspecieExit(tela->edtEspecie);
    EXPECT_EQ(tela->txtExpecie->Caption(),
              Valor("SELECT DESCRICAO FROM KORVA_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = 75"));
    tela->edtEspecie->Value = 0;
    tela->edtEspecieExit(tela->edtEspecie);
    EXPECT_EQ(tela->txtExpecie->Caption(), "<Todas>");
}

TEST_F(Canhotos, TheScreenlessRunListsThePendingStubsOfOneLoad) {
    GuardaPreviews();
    tela->carregaFShow();
    tela->VisualizaImprimeCanhoto(1, nullptr, 1, 15, Hoje(), Hoje());
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_TRUE(Notas().empty());  // 3403 came back, 3404 was cancelled
    vistos.clear();
    tela->VisualizaImprimeCanhoto(1, nullptr, 1, 12, Hoje(), Hoje());
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(Notas(), (std::vector<std::string>{"3401", "3402"}));
}

}  // namespace
}  // namespace expedicao_teste
