// What the integration-API tests share: an empty store adopted as the
// library's "Data_Base" with the host's hand-over parameters (so the
// modules' own sessions reach the same store), the role's password as a
// deployment sets it, a clock the tests move, an HTTPS loopback peer signed
// by the test CA that the clients trust, and a look into the tables.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "banking/api/Integracao_API.h"
#include "host/sandbox/peers.h"
#include "host/sandbox/pki.h"
#include "platform/db/database.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"
#include "support/loja.h"

namespace apiteste {

inline peers::TlsOptions TlsDoPeer(bool confiavel = true) {
    const peers::TestPki& pki = peers::SharedPki();
    return confiavel ? peers::TlsOptions{pki.ServerCert.string(), pki.ServerKey.string(), ""}
                     : peers::TlsOptions{pki.RogueServerCert.string(), pki.RogueServerKey.string(), ""};
}

class Loja : public ::testing::Test {
protected:
    Loja() : relogio(rtl::EncodeDateTime(2026, 3, 14, 10, 30, 0, 0)), escopo(relogio), peer(TlsDoPeer()) {}

    void SetUp() override {
        setenv("KORVA_ROLE_PASSWORD", "SENHAPAPEL1", 1);
        ora::SetClock([this] { return relogio.Now(); });
        conn = teste::LojaVazia({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        database->Params.SetValues("USER NAME", "DEMO");
        database->Params.SetValues("DEFAULT COMPANY", "1");
        salvo = korva::ConfiguracaoIntegracaoApi();
        korva::ConfiguracaoIntegracaoApi().CaBundleFile = peers::SharedPki().CaCert.string();
        korva::ConfiguracaoIntegracaoApi().TimeoutMs = 20000;
        peer.Start();
    }
    void TearDown() override {
        peer.Stop();
        korva::ConfiguracaoIntegracaoApi() = salvo;
        database.reset();
        conn.reset();
        ora::SetClock({});
        unsetenv("KORVA_ROLE_PASSWORD");
    }

    void Executa(const std::string& sql, const std::vector<std::pair<std::string, rtl::Variant>>& binds = {}) {
        db::ParamList params;
        params.ParseSQL(sql, false);
        for (const auto& [nome, valor] : binds) params.ParamByName(nome).SetValue(valor);
        database->Execute(sql, &params);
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

    void Api(int id, const std::string& nome, const std::string& url, const std::string& usuario = "integrador",
             const std::string& senha = "s3nha-api") {
        Executa("INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA)"
                " VALUES (:id, :nome, :url, :usuario, :senha)",
                {{"id", rtl::Variant(id)},
                 {"nome", rtl::Variant(nome)},
                 {"url", url.empty() ? rtl::Null() : rtl::Variant(url)},
                 {"usuario", rtl::Variant(usuario)},
                 {"senha", rtl::Variant(senha)}});
    }
    void Recurso(int id, int api, const std::string& nome, const std::string& servico) {
        Executa("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,"
                " STORED_PROCEDURE) VALUES (:id, :api, :nome, :servico)",
                {{"id", rtl::Variant(id)},
                 {"api", rtl::Variant(api)},
                 {"nome", rtl::Variant(nome)},
                 {"servico", rtl::Variant(servico)}});
    }

    rtl::TestClock relogio;
    rtl::ScopedClock escopo;
    peers::LoopbackPeer peer;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    korva::TConfiguracaoIntegracaoApi salvo;
};

}  // namespace apiteste
