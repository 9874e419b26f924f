// What the bank register tests share: a fresh in-memory store per test
// with the demo data (user DEMO, company 1), the library's "Data_Base" on
// it, the shared search dialogs, and the register's list opened as the
// payment-modality editor opens it, or shown without a modal run so a test
// can press its buttons.
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "banking/U_Banco.h"
#include "banking/U_Banco_Detalhe.h"
#include "frame/U_Consultas.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "server/store.h"
#include "support/loja.h"

namespace bancoteste {

class Cadastro : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        korva::F_PesquisaGlobal = ui::Create<korva::TF_PesquisaGlobal>(ui::Application);
        korva::F_PesquisaGlobal5 = ui::Create<korva::TF_PesquisaGlobal5>(ui::Application);
        runner.Strict(true);
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& m : runner.Messages()) std::cerr << "message [" << m.Caption << "]: " << m.Text << "\n";
        if (korva::F_Banco) korva::F_Banco->Free();
        korva::F_PesquisaGlobal->Free();
        korva::F_PesquisaGlobal = nullptr;
        korva::F_PesquisaGlobal5->Free();
        korva::F_PesquisaGlobal5 = nullptr;
        ui::Application->ProcessMessages();
        database.reset();
        conn.reset();
    }

    // The first column of the statement's first row as text ("" for none or Null).
    std::string Valor(const std::string& sql) { return korva::ValorConsulta(sql, {}).AsString(); }
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }

    // The list shown (not modal), on the bank of the code when one is given.
    korva::TF_Banco* Lista(int codigo = 0) {
        auto* l = ui::Create<korva::TF_Banco>(ui::Application);
        l->Show();
        if (codigo) {
            EXPECT_TRUE(l->Q_Banco->Locate("CODIGO_BANCO", codigo));
        }
        return l;
    }
    // The bank's dialog on the bank, running `script` while it is shown.
    void AlteraBanco(int codigo, const std::function<void(korva::TF_Banco_Detalhe&)>& script) {
        korva::TF_Banco* l = Lista(codigo);
        runner.OnForm("TF_Banco_Detalhe", [&](ui::Form& f) {
            script(static_cast<korva::TF_Banco_Detalhe&>(f));
            if (f.Modal()) f.ModalResult = ui::mrCancel;
        });
        runner.Answer("Dados alterados", ui::mrNo, ui::HeadlessRunner::kAlways);
        ui::Application->UserClick(l->B_Altera);
    }
    // The tab chosen as a person chooses it: its buttons can then be pressed.
    static void EscolheAba(korva::TF_Banco_Detalhe& d, ui::TabSheet* aba) {
        ui::Application->UserAct(d.PageControl1, [&] { d.PageControl1->SelectPage(aba); });
    }
    static std::string Campo(db::Dataset* d, const char* nome) { return d->FieldByName(nome).AsString(); }

    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

}  // namespace bancoteste
