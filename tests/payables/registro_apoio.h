// What the payables form's own tests share: a fresh in-memory demo store
// per test (user DEMO, company 1) with the server's clock at 20/11/2026
// 10:00, the library's "Data_Base" on it, no invoice editor, and the
// payables form created as the editor creates it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "frame/U_Consultas.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "server/store.h"
#include "support/loja.h"

namespace registro_teste {

inline rtl::TDateTime Hoje() { return rtl::EncodeDate(2026, 11, 20); }
inline std::string Dia(int deslocamento) { return rtl::FormatDateTime("dd/mm/yyyy", Hoje() + deslocamento); }

class RegistroTitulos : public ::testing::Test {
protected:
    void SetUp() override {
        ora::SetClock([] { return Hoje() + rtl::EncodeTime(10, 0, 0, 0); });
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        conn->Prepare("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;")->Execute();
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        korva::EditorNotaEntrada() = korva::EditorNotaTitulos{};
        // Each test lists only the payables it writes, unless it looks at the demo's.
        if (!TitulosDemo()) Executa("DELETE FROM KORVA_FIN.TITULO_PAGAR");
    }
    virtual bool TitulosDemo() const { return false; }
    void TearDown() override {
        if (HasFailure())
            for (const auto& m : runner.Messages()) std::cerr << "message [" << m.Caption << "]: " << m.Text << "\n";
        if (korva::F_Titulo_Pagar) korva::F_Titulo_Pagar->Free();
        korva::F_Titulo_Pagar = nullptr;
        ui::Application->ProcessMessages();
        database.reset();
        conn.reset();
        ora::SetClock({});
    }
    std::string Valor(const std::string& sql) {
        const rtl::Variant v = korva::ValorConsulta(sql, {});
        return v.IsNullOrEmpty() ? std::string() : v.AsString();
    }
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }

    // A payable of the demo supplier 301 in currency 1, species 1 ("TIT").
    void Titulo(int chave, const std::string& extra = {}, const std::string& valores = {}) {
        Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ORIGEM, CODIGO_EMPRESA,"
                " CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, CODIGO_INDICE, SEQUENCIAL_ESPECIE_TITULO, USUARIO_CRIACAO,"
                " VALOR, NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, NUMERO_TITULO_BANCO,"
                " MODALIDADE_PAGAMENTO, TIPO_DESCONTO" + extra + ") VALUES (" + std::to_string(chave) +
                ", 'D', 1, 1, 301, 1, 1, 'DEMO', 100, 'T-" + std::to_string(chave) +
                "', TO_DATE('01/11/2026', 'DD/MM/YYYY'), TO_DATE('30/11/2026', 'DD/MM/YYYY'),"
                " TO_DATE('30/11/2026', 'DD/MM/YYYY'), '.', '00', 'P'" + valores + ")");
    }
    // The form as the invoice editor creates it, on one payable (1: none).
    korva::TF_Titulo_Pagar* Form(double chave) { return korva::CriaTituloPagar(chave); }
    // The change command on the payable as the invoice editor has it run;
    // `sessao` runs while the detail is on, then the user leaves it
    // (answering No to a save question) unless `sai` is false.
    void NoDetalhe(int chave, const std::function<void(korva::TF_Titulo_Pagar_Detalhe&)>& sessao, bool sai = true) {
        korva::TF_Titulo_Pagar* f = Form(chave);
        ASSERT_FALSE(f->Q_TituloPagar->IsEmpty());
        bool visto = false;
        runner.OnForm("TF_Titulo_Pagar_Detalhe", [&](ui::Form& form) {
            visto = true;
            sessao(static_cast<korva::TF_Titulo_Pagar_Detalhe&>(form));
            if (sai && form.Visible()) {
                runner.Answer("Dados alterados", ui::mrNo);
                ui::Application->UserClick(static_cast<korva::TF_Titulo_Pagar_Detalhe&>(form).B_Sair);
            }
            if (form.Visible()) form.ModalResult.Set(ui::mrCancel);
        });
        f->B_AlteraClick(f->B_Altera);
        EXPECT_TRUE(visto);
    }
    // A post of the current row; false when a rule refused it.
    static bool Grava(db::Query& q) {
        try {
            q.Post();
            return true;
        } catch (const rtl::EAbort&) {
            return false;
        }
    }

    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
    ui::HeadlessRunner runner;
};

}  // namespace registro_teste
