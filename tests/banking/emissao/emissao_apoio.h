// What the bank-slip issuing screen's tests share: the demo store adopted
// by "Data_Base" (company 1, user DEMO), a fixed clock for the library and
// the server, the file hand-over recorded instead of reaching a desktop or
// printer, and a recording "CobreBemX.ContaCorrente" class.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "frame/U_KORVA.h"
#include "platform/db/database.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/oleauto.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "support/edoc_boleto.h"
#include "support/loja.h"

namespace emissaoteste {

// Every write and call that reaches the component, in order, one text each:
// "set Caminho=valor", "call Caminho"; sub-objects prefix their own path.
class ObjetoGravador : public rtl::OleObject {
public:
    // The record is shared with the sub-objects this one hands out, so calls on different objects
    // fall into one list in the order they happened.
    ObjetoGravador(std::shared_ptr<std::vector<std::string>> registro, std::string prefixo)
        : registro_(std::move(registro)), prefixo_(std::move(prefixo)) {}
    void Set(const std::string& p, const rtl::Variant& v) override {
        // A null or empty value is written as nothing after the equals sign, so the two look the
        // same in the record.
        registro_->push_back("set " + prefixo_ + p + "=" + (v.IsNullOrEmpty() ? std::string() : v.AsString()));
    }
    rtl::Variant Get(const std::string& p) override {
        // Reads are recorded as well, as "get Caminho", so a test that compares the whole record
        // has to list them.
        registro_->push_back("get " + prefixo_ + p);
        // Only this property has an answer, a mask of eleven nines; other reads return null.
        return p == "MascaraNossoNumero" ? rtl::Variant("99999999999") : rtl::Null();
    }
    std::shared_ptr<rtl::OleObject> Call(const std::string& m, const std::vector<rtl::Variant>&) override {
        // The arguments of a call are not kept, only its path.
        registro_->push_back("call " + prefixo_ + m);
        // The two Add calls return a new recorder. A document starts its path afresh with
        // "Documento.", while an e-mail address adds to its parent's path, so one added to a
        // document writes "Documento.Email.". Other calls return no object.
        if (m == "DocumentosCobranca.Add") return std::make_shared<ObjetoGravador>(registro_, "Documento.");
        if (m == "EnderecosEmailSacado.Add") return std::make_shared<ObjetoGravador>(registro_, prefixo_ + "Email.");
        return nullptr;
    }

private:
    std::shared_ptr<std::vector<std::string>> registro_;
    std::string prefixo_;
};

class Emissao : public ::testing::Test {
protected:
    void SetUp() override {
        rtl::SetClock(&relogio);
        // The server's clock reads the same relogio as the library, so SYSDATE and the program's
        // own time agree.
        ora::SetClock([this] { return relogio.Now(); });
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        // Adopt gets a plain pointer and conn stays the owner, so the connection has to outlive
        // the database; TearDown resets them in that order.
        database->Adopt(conn.get());
        database->Params.SetValues("USER NAME", "DEMO");
        database->Params.SetValues("DEFAULT COMPANY", "1");
        // The earlier executor is kept so that TearDown can put it back for the tests that follow.
        anterior = korva::DefineExecutorArquivo(
            [this](const std::string& verbo, const std::string& arquivo) { entregues.push_back(verbo + " " + arquivo); });
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& m : runner.Messages()) std::cerr << "message [" << m.Caption << "]: " << m.Text << "\n";
        korva::DefineExecutorArquivo(anterior);
        // An empty factory takes the place of a recorder that RegistraGravador may have left
        // registered.
        rtl::RegisterOleClass("CobreBemX.ContaCorrente", {});
        database.reset();
        conn.reset();
        ora::SetClock({});
        rtl::ResetClock();
    }
    // Registers the recording component; its record.
    std::shared_ptr<std::vector<std::string>> RegistraGravador() {
        auto registro = std::make_shared<std::vector<std::string>>();
        // The factory holds the record by shared ownership, so the component may be created
        // several times and still write to one list, and the list outlives the objects.
        rtl::RegisterOleClass("CobreBemX.ContaCorrente",
                              [registro] { return std::make_shared<ObjetoGravador>(registro, ""); });
        return registro;
    }
    void Executa(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
    }
    // Gives the first column of the first row as text, or an empty text for no row and for NULL
    // alike.
    std::string Valor(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        if (!st->Fetch()) return "";
        rtl::Variant v = st->Value(0);
        return v.IsNullOrEmpty() ? "" : v.AsString();
    }

    // The texts and file names expected in the tests are built from this moment, so changing it
    // changes them.
    rtl::TestClock relogio{rtl::EncodeDateTime(2026, 3, 14, 10, 30, 0, 0)};
    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    korva::ExecutorArquivo anterior;
    std::vector<std::string> entregues;
    teste::ChamadorBoletoEdoc chamador{1};
};

}  // namespace emissaoteste
