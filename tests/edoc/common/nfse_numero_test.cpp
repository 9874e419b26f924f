// The NFS-e key dialog against the manager's NFS-e store reached through
// the real ODBC data source "EdocNFSe", and the first-number check before
// printing on pre-printed forms, both worked through their buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "edoc/common/U_eDocSetaChaveNFSe.h"
#include "edoc/common/U_eDocValidaNumeroNota.h"
#include "platform/db/database.h"
#include "platform/db/driver.h"
#include "platform/db/faults.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "server/edoc_nfse.h"

using namespace korva;

namespace nfse_teste {

class ChaveNFSe : public ::testing::Test {
protected:
    void SetUp() override {
        pasta = std::filesystem::path(rtl::TempFolder()) /
                ("edoc_nfse_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        const std::string base = (pasta / "nfse.db").string();
        server::CriaBaseNFSe(base);
        server::EscreveFonteOdbcNFSe((pasta / "odbc.ini").string(), "EdocNFSe", base);
        setenv("ODBCINI", (pasta / "odbc.ini").c_str(), 1);
        gerente = db::Connect("SQLITE", {{"DATABASE", base}});
        for (const char* sql : {
                 "INSERT INTO \"TspdNFSe\" (handle, nrps, situacao, nprotocolo) VALUES (1, 321, 'REJEITADA', NULL)",
                 // The same RPS once more, already sent: no key for it.
                 "INSERT INTO \"TspdNFSe\" (handle, nrps, situacao, nprotocolo) VALUES (2, 321, 'AUTORIZADA', 'P-1')",
                 "INSERT INTO \"TspdNFSe\" (handle, nrps, situacao, nprotocolo) VALUES (3, 322, 'REJEITADA', NULL)"})
            gerente->Prepare(sql)->Execute();
        ConfiguracaoBaseNFSe() = {"edoc", "segredo-da-base"};
    }
    void TearDown() override {
        ConfiguracaoBaseNFSe() = {};
        unsetenv("ODBCINI");
        gerente.reset();
        std::filesystem::remove_all(pasta);
    }
    // handle -> "situacao|nprotocolo|nnota|codverificacao|dtautorizacao"
    std::string Linha(int handle) {
        auto st = gerente->Prepare(
            "SELECT situacao || '|' || IFNULL(nprotocolo, '') || '|' || IFNULL(nnota, '') || '|' ||"
            " IFNULL(codverificacao, '-') || '|' || IFNULL(dtautorizacao, '') FROM \"TspdNFSe\" WHERE handle = " +
            std::to_string(handle));
        st->Execute();
        return st->Fetch() ? st->Value(0).AsString() : "";
    }
    // Opens the dialog as the send does; `usuario` acts on it.
    ui::ModalResult Abre(const std::string& numero, std::function<void(TF_eDocSetaChaveNFSe&)> usuario) {
        runner.OnForm("TF_eDocSetaChaveNFSe", [&](ui::Form& f) { usuario(static_cast<TF_eDocSetaChaveNFSe&>(f)); });
        F_eDocSetaChaveNFSe = new TF_eDocSetaChaveNFSe(nullptr);
        F_eDocSetaChaveNFSe->edNFSe->Text = numero;
        const ui::ModalResult r = F_eDocSetaChaveNFSe->ShowModal();
        delete F_eDocSetaChaveNFSe;
        return r;
    }
    rtl::TestClock relogio{rtl::EncodeDateTime(2025, 3, 5, 16, 42, 10, 0)};
    rtl::ScopedClock usaRelogio{relogio};
    ui::HeadlessRunner runner;
    std::filesystem::path pasta;
    std::unique_ptr<db::Connection> gerente;
};

}  // namespace nfse_teste

using nfse_teste::ChaveNFSe;

TEST_F(ChaveNFSe, TheTypedKeyTurnsOnlyTheRejectedRpsIntoASentOneWithOneStatement) {
    int comandos = -1;
    std::string parametrosDepois;
    const ui::ModalResult r = Abre("321", [&](TF_eDocSetaChaveNFSe& d) {
        EXPECT_FALSE(d.edNFSe->Enabled);
        EXPECT_FALSE(d.edNFSe->TabStop);
        // The connection is opened ahead so that what the dialog sends is counted.
        d.Database1->Params.Add("DSN=EdocNFSe");
        d.Database1->Open();
        d.Database1->Params.Clear();
        db::FaultInjector contador(*d.Database1);
        ui::Application->UserType(d.edChave, "abcd-xyzw");
        ui::Application->UserClick(d.B_OK);
        comandos = contador.Statements();
    });
    EXPECT_EQ(r, ui::mrOk);
    EXPECT_EQ(comandos, 1);
    EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{"Ok, chave aplicada!"});
    EXPECT_EQ(Linha(1).substr(0, Linha(1).rfind('|')), "ENVIADA|ABCD-XYZW_05/03/2025 00:00:00_1_2705101|321|");
    EXPECT_EQ(Linha(1).rfind("2025-03-05"), Linha(1).rfind('|') + 1) << Linha(1);  // the day, no time
    EXPECT_EQ(Linha(2), "AUTORIZADA|P-1||-|");
    EXPECT_EQ(Linha(3), "REJEITADA|||-|");
}

TEST_F(ChaveNFSe, AShortKeyOrAnRpsThatIsNotRejectedKeepsTheDialogOpen) {
    struct Caso {
        const char* numero;
        const char* chave;
        const char* mensagem;
    } casos[] = {
        {"321", "abc-xyz", "Informe a chave!"},  // 7 characters
        {"", "ABCD-XYZW", "Informe a chave!"},
        {"999", "ABCDXYZW",
         "Nenhuma NFSe rejeitada com o número 999 foi encontrada no Gerenciador e-Doc: a chave não foi aplicada."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        runner.ClearRecord();
        const ui::ModalResult r = Abre(c.numero, [&](TF_eDocSetaChaveNFSe& d) {
            ui::Application->UserType(d.edChave, c.chave);
            ui::Application->UserClick(d.B_OK);
            EXPECT_EQ(d.ModalResult(), ui::mrNone);  // still open
            ui::Application->UserClick(d.B_Cancela);
        });
        EXPECT_NE(r, ui::mrOk);
        EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{c.mensagem});
    }
    EXPECT_EQ(Linha(1), "REJEITADA|||-|");
    // Exactly 8 characters are enough.
    runner.ClearRecord();
    EXPECT_EQ(Abre("322",
                   [](TF_eDocSetaChaveNFSe& d) {
                       ui::Application->UserType(d.edChave, "ABCDXYZW");
                       ui::Application->UserClick(d.B_OK);
                   }),
              ui::mrOk);
    EXPECT_EQ(Linha(3).rfind("ENVIADA|ABCDXYZW_05/03/2025", 0), 0u) << Linha(3);
}

TEST_F(ChaveNFSe, TheConfiguredLoginIsNotKeptAndAMissingSourceConfirmsNothing) {
    Abre("321", [](TF_eDocSetaChaveNFSe& d) {
        ui::Application->UserType(d.edChave, "ABCD-XYZW");
        ui::Application->UserClick(d.B_OK);
        EXPECT_TRUE(d.Database1->Connected());
        EXPECT_EQ(d.Database1->Params.Text().find("segredo-da-base"), std::string::npos);
    });
    unsetenv("ODBCINI");
    setenv("ODBCINI", (pasta / "nenhum.ini").c_str(), 1);
    runner.ClearRecord();
    bool falhou = false;
    const ui::ModalResult r = Abre("322", [&](TF_eDocSetaChaveNFSe& d) {
        ui::Application->UserType(d.edChave, "ABCD-XYZW");
        try {
            d.B_OKClick(d.B_OK);
        } catch (const db::EDatabaseError& e) {
            falhou = true;
            EXPECT_EQ(std::string(e.what()).find("segredo-da-base"), std::string::npos) << e.what();
        }
        EXPECT_EQ(d.ModalResult(), ui::mrNone);
        ui::Application->UserClick(d.B_Cancela);
    });
    EXPECT_TRUE(falhou);
    EXPECT_NE(r, ui::mrOk);
    EXPECT_TRUE(runner.Messages().empty());
    EXPECT_EQ(Linha(3), "REJEITADA|||-|");
}

TEST(NumeroNota, OnlyTheExpectedNumberLetsThePrintingGoOn) {
    struct Caso {
        const char* digitado;  // nullptr: Cancel
        ui::ModalResult resultado;
        const char* mensagem;
    } casos[] = {
        {"10", ui::mrOk, nullptr},
        {"0010", ui::mrOk, nullptr},
        {"11", ui::mrCancel,
         "O Número de Documento informado (11) não corresponde com a Sequencia correta de Numeração das Notas (10). "
         "Por favor, verifique!"},
        {"", ui::mrCancel, "É necessário informar o número da Nota!"},
        {nullptr, ui::mrCancel, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado ? c.digitado : "(cancela)");
        ui::HeadlessRunner runner;
        runner.OnForm("TF_eDocValidaNumeroNota", [&](ui::Form& f) {
            auto& d = static_cast<TF_eDocValidaNumeroNota&>(f);
            if (c.digitado) {
                ui::Application->UserType(d.Edit1, c.digitado);
                ui::Application->UserClick(d.SpeedButton2);
                if (c.mensagem) {
                    EXPECT_EQ(d.ModalResult(), ui::mrNone);
                    EXPECT_TRUE(d.Edit1->Focused());
                }
            }
            if (d.ModalResult() == ui::mrNone) ui::Application->UserClick(d.SpeedButton1);
        });
        TF_eDocValidaNumeroNota dialogo(nullptr);
        dialogo.v_numero_nota = 10;
        EXPECT_EQ(dialogo.ShowModal(), c.resultado);
        if (c.mensagem) {
            ASSERT_EQ(runner.Messages().size(), 1u);
            EXPECT_EQ(runner.Messages()[0].Text, c.mensagem);
            EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtError);
        } else {
            EXPECT_TRUE(runner.Messages().empty());
        }
    }
}
