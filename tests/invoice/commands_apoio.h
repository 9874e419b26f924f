// What the register command tests share: the library loaded as the host
// loads it, a fresh demo store per test handed over through DBSync with the
// session on company 1, the server clock fixed, invoices written to measure,
// and the register opened modeless through Ex_F_Nota_Entrada_Novo and found
// among the application's forms, as a person would have it on screen.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "server/store.h"

#include "support/biblioteca.h"
#include "support/loja.h"

namespace comandos_teste {

using teste::Biblioteca;

// 20/11/2026 10:00 on the server: the register's period runs from 21/09/2026.
inline rtl::TDateTime Hoje() { return rtl::EncodeDate(2026, 11, 20); }

struct NotaTeste {
    double sequencial = 0;
    int numero = 0;
    std::string situacao = "A";
    std::string entrada = "10/11/2026";  // dd/mm/yyyy, inside the default period
    int empresa = 1;
    int fornecedor = 301;
    int categoria = 1;
    std::string chave;             // 44 digits or empty
    rtl::Variant idNotaFiscal;     // the electronic document, Null for none
    rtl::Variant boletim;          // return bulletin, Null for none
};

inline NotaTeste Nota(double sequencial, int numero) {
    NotaTeste n;
    n.sequencial = sequencial;
    n.numero = numero;
    return n;
}

class RegistroTeste : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Biblioteca(), nullptr) << dlerror();
        ora::SetClock([] { return Hoje() + rtl::EncodeTime(10, 0, 0, 0); });
        conn = NovaLoja();
        // Each test lists only the invoices it writes, unless it looks at the demo's.
        if (!NotasDemo()) Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
        auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(Biblioteca(), "DBSync"));
        ASSERT_NE(dbSync, nullptr);
        dbSync(nullptr, conn.get(), nullptr);
        runner = std::make_unique<ui::HeadlessRunner>();
        // Errors that reach the loop are kept for the test to read, in place
        // of the library's error form.
        erros = std::make_unique<ui::ExceptionHandlerScope>(
            [this](ui::Component*, const std::exception& e) { falhas.push_back(e.what()); });
    }

    virtual bool NotasDemo() const { return false; }
    // The demo store the test works on (in memory unless a test needs a file).
    virtual std::unique_ptr<ora::OracleConnection> NovaLoja() { return teste::LojaDemo({{"USER NAME", "DEMO"}}); }

    void TearDown() override {
        if (registro) registro->Free();
        registro = nullptr;
        erros.reset();
        runner.reset();
        ora::SetClock({});
    }

    // The register as the host opens it, modeless.
    korva::TF_Nota_Entrada_Novo* Abre() {
        auto abre = reinterpret_cast<void (*)(void*, bool)>(dlsym(Biblioteca(), "Ex_F_Nota_Entrada_Novo"));
        if (!abre) return nullptr;
        abre(nullptr, false);
        ui::Form* f = ui::Application->FindForm("F_Nota_Entrada_Novo");
        registro = f ? static_cast<korva::TF_Nota_Entrada_Novo*>(f) : nullptr;
        return registro;
    }

    void Executa(const std::string& sql, const ora::BindList& binds = {}) {
        auto st = conn->Prepare(sql);
        for (const auto& [nome, valor] : binds) {
            db::FieldType tipo = valor.IsNullOrEmpty() || valor.Type() == rtl::VarType::String
                                     ? db::FieldType::String
                                     : db::FieldType::Float;
            st->Bind(nome, valor, tipo);
        }
        st->Execute();
    }

    std::string Valor(const std::string& sql) { return teste::PrimeiroValor(*conn, sql); }
    // The first column of every row, as text ("" for Null).
    std::vector<std::string> Valores(const std::string& sql) {
        std::vector<std::string> r;
        auto st = conn->Prepare(sql);
        st->Execute();
        while (st->Fetch()) r.push_back(st->Value(0).IsNullOrEmpty() ? "" : st->Value(0).AsString());
        return r;
    }

    void NovaNota(const NotaTeste& n) {
        Executa(
            "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA,"
            " CODIGO_FORNECEDOR, ESPECIE, SERIE, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, VALOR_TOTAL,"
            " SEQUENCIAL_CATEGORIA_ENTRADA, SITUACAO, ORIGEM, CODIGO_INDICE, CHAVE_ACESSO_NFE, ID_NOTA_FISCAL,"
            " ID_BOLETIM_OCORRENCIA_DEV)"
            " VALUES (:seq, :num, :empresa, :fornecedor, 'NF', '1', TO_DATE(:entrada, 'DD/MM/YYYY'),"
            " TO_DATE(:entrada, 'DD/MM/YYYY'), 100, 100, :categoria, :situacao, 'M', 1, :chave, :nf, :boletim)",
            {{"seq", rtl::Variant(n.sequencial)},
             {"num", rtl::Variant(n.numero)},
             {"empresa", rtl::Variant(n.empresa)},
             {"fornecedor", rtl::Variant(n.fornecedor)},
             {"categoria", rtl::Variant(n.categoria)},
             {"entrada", rtl::Variant(n.entrada)},
             {"situacao", rtl::Variant(n.situacao)},
             {"chave", n.chave.empty() ? rtl::Null() : rtl::Variant(n.chave)},
             {"nf", n.idNotaFiscal},
             {"boletim", n.boletim}});
    }

    // The invoice numbers the list shows, in its order.
    std::vector<int> NumerosListados() {
        std::vector<int> r;
        db::Query* q = registro->Q_Nota_Entrada;
        if (!q->Active()) return r;
        q->First();
        while (!q->Eof()) {
            r.push_back(static_cast<int>(q->FieldByName("NOTA_ENTRADA").AsInteger()));
            q->Next();
        }
        q->First();
        return r;
    }

    // Picks a field of the search bar, types the value and clicks "&Localiza".
    void Localiza(int campo, const std::string& valor, const std::string& operador = "") {
        ui::Application->UserAct(registro->ComboCampo, [&] { registro->ComboCampo->Select(campo); });
        if (!operador.empty())
            ui::Application->UserAct(registro->ComboOperador, [&] { registro->ComboOperador->SelectText(operador); });
        registro->Word_Search->Text = valor;
        ui::Application->UserClick(registro->btnLocaliza);
    }

    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<ui::HeadlessRunner> runner;
    std::unique_ptr<ui::ExceptionHandlerScope> erros;
    std::vector<std::string> falhas;
    korva::TF_Nota_Entrada_Novo* registro = nullptr;
};

}  // namespace comandos_teste
