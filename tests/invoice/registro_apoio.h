// What the register tests share: the library loaded as the host loads it, a
// fresh in-memory store per test with the rows of register_base.sql handed
// over through DBSync (user DEMO, company 1), the server's and the local
// clocks fixed at 15/03/2026 10:00, and the register opened through the
// export and found among the application's forms.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "server/store.h"

#include "support/biblioteca.h"
#include "support/loja.h"

namespace korva_teste {

using DBSyncFn = void (*)(void*, void*, void*);
using OpenFn = void (*)(void*, bool);

using teste::Biblioteca;

// A file of the tests' data, whole; a missing file fails the test loudly.
inline std::string LeArquivo(const std::string& caminho) { return rtl::ReadFileBytes(caminho); }

class RegistroTeste : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Biblioteca(), nullptr) << dlerror();
        ora::SetClock([this] { return servidor; });
        conn = teste::LojaVazia({{"USER NAME", "DEMO"}});
        server::RunScript(*conn, LeArquivo(std::string(KORVA_TEST_DATA) + "/invoice/register_base.sql"));
        Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
        auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(Biblioteca(), "DBSync"));
        ASSERT_NE(dbSync, nullptr);
        dbSync(nullptr, conn.get(), nullptr);
        abre = reinterpret_cast<OpenFn>(dlsym(Biblioteca(), "Ex_F_Nota_Entrada_Novo"));
        ASSERT_NE(abre, nullptr);
        runner = std::make_unique<ui::HeadlessRunner>();
        runner->Strict(true);
    }

    void TearDown() override {
        // A register left open goes with its test.
        if (ui::Form* f = ui::Application->FindForm("F_Nota_Entrada_Novo")) f->Free();
        ui::Application->ProcessMessages();
        runner.reset();
        ora::SetClock({});
    }

    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }

    std::string Valor(const std::string& sql) { return teste::PrimeiroValor(*conn, sql); }

    // The register opened modeless, as the host's workspace opens it.
    korva::TF_Nota_Entrada_Novo* AbreRegistro() {
        abre(nullptr, false);
        ui::Form* f = ui::Application->FindForm("F_Nota_Entrada_Novo");
        return f ? static_cast<korva::TF_Nota_Entrada_Novo*>(f) : nullptr;
    }

    // The keys of the invoices listed.
    static std::set<int> Chaves(korva::TF_Nota_Entrada_Novo* r) {
        std::set<int> chaves;
        db::Query* q = static_cast<korva::IRegistroNotaEntrada*>(r)->ConsultaNotaEntrada();
        for (int i = 0; i < q->RecordCount(); ++i) chaves.insert(q->ValueAt(i, q->FieldByName("SEQUENCIAL_NOTA_ENTRADA")).AsInteger());
        return chaves;
    }

    const rtl::TDateTime hoje = rtl::EncodeDate(2026, 3, 15);
    double servidor = static_cast<double>(rtl::EncodeDateTime(2026, 3, 15, 10, 0, 0, 0));
    rtl::TestClock relogio{rtl::EncodeDateTime(2026, 3, 15, 10, 0, 0, 0)};
    rtl::ScopedClock usaRelogio{relogio};
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<ui::HeadlessRunner> runner;
    OpenFn abre = nullptr;
};

}  // namespace korva_teste
