// What the composer's tests share: a store holding the demo data, the
// library's "Data_Base" adopting a session on it with the parameters the
// host's hand-over gives it (so the composer's own session reaches the same
// store), the role's password as a deployment sets it, a fixed server clock,
// files to attach, and a look into the queue tables.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "banking/U_Notify.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "server/store.h"
#include "support/loja.h"

namespace notificacaoteste {

class Composicao : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KORVA_ROLE_PASSWORD", "SENHAPAPEL1", 1);
        ora::SetClock([this] { return servidor; });
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        database->Params.SetValues("USER NAME", "DEMO");
        database->Params.SetValues("DEFAULT COMPANY", "1");
        pasta = std::filesystem::path(::testing::TempDir()) / ("notificacao_" + std::to_string(getpid()));
        std::filesystem::create_directories(pasta);
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& m : runner.Messages()) std::cerr << "message [" << m.Caption << "]: " << m.Text << "\n";
        database.reset();
        conn.reset();
        ora::SetClock({});
        unsetenv("KORVA_ROLE_PASSWORD");
        std::filesystem::remove_all(pasta);
    }
    // A file of `tamanho` bytes (a repeating pattern) in the test's folder.
    std::string Arquivo(const std::string& nome, size_t tamanho, const std::string& subpasta = {}) {
        const auto dir = subpasta.empty() ? pasta : pasta / subpasta;
        std::filesystem::create_directories(dir);
        std::string conteudo(tamanho, '\0');
        for (size_t i = 0; i < tamanho; ++i) conteudo[i] = static_cast<char>('A' + i % 26);
        const std::string caminho = (dir / nome).string();
        rtl::WriteFileBytes(caminho, conteudo);
        return caminho;
    }
    // The first column of the first row as text ("" for none or Null).
    std::string Valor(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        if (!st->Fetch()) return "";
        rtl::Variant v = st->Value(0);
        return v.IsNullOrEmpty() ? "" : v.AsString();
    }
    int Contagem(const std::string& sql) { return std::stoi(Valor(sql)); }

    rtl::TDateTime servidor = rtl::EncodeDateTime(2026, 3, 14, 10, 30, 0, 0);
    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    std::filesystem::path pasta;
};

struct Libera {
    void operator()(ui::Component* c) const {
        if (c) c->Free();
    }
};
using Tela = std::unique_ptr<korva::TF_Notify, Libera>;
inline Tela NovaTela() { return Tela(ui::Create<korva::TF_Notify>(ui::Application)); }

}  // namespace notificacaoteste
