// What the loading-report and delivery-stub tests share: the demo store
// (loads 12 and 15 of company 1, the orders, products, lines and NF-e of
// server/demo/70_expedicao.sql) handed to the library as the host does,
// both clocks at a fixed day, the headless runner, and readers of what the
// previews and the dot-matrix job received.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "frame/U_KORVA.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/report/page.h"
#include "platform/report/preview.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "support/biblioteca.h"
#include "support/loja.h"

namespace expedicao_teste {

inline rtl::TDateTime Agora() { return rtl::EncodeDate(2026, 12, 17) + rtl::EncodeTime(9, 30, 0, 0); }
inline std::string Hoje() { return rtl::FormatDateTime("dd/mm/yyyy", Agora()); }

// Every text of a page, one item a line.
inline std::string TextoPagina(const report::Page& p) {
    std::string t;
    for (const report::Item& i : p.Items())
        if (auto* x = std::get_if<report::TextItem>(&i)) t += x->text + "\n";
    return t;
}
inline std::string TextoDocumento(const report::Document& d) {
    std::string t;
    for (const report::Page& p : d.Pages()) t += TextoPagina(p) + "\f";
    return t;
}

class ExpedicaoTeste : public ::testing::Test {
protected:
    virtual std::string Usuario() const { return "DEMO"; }

    void SetUp() override {
        ASSERT_NE(teste::Biblioteca(), nullptr) << dlerror();
        relogio = std::make_unique<rtl::TestClock>(Agora());
        rtl::SetClock(relogio.get());
        ora::SetClock([] { return Agora(); });
        conn = teste::LojaDemo({{"USER NAME", Usuario()}});
        Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
        auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(teste::Biblioteca(), "DBSync"));
        ASSERT_NE(dbSync, nullptr);
        dbSync(nullptr, conn.get(), nullptr);
        runner = std::make_unique<ui::HeadlessRunner>();
    }

    void TearDown() override {
        runner.reset();
        ora::SetClock({});
        rtl::ResetClock();
    }

    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    std::string Valor(const std::string& sql) { return teste::PrimeiroValor(*conn, sql); }

    // The previews a run opens, in order: their class and their pages.
    struct Visto {
        std::string classe;
        report::Document documento;
    };
    std::vector<Visto> vistos;
    void GuardaPreviews(int vezes = 4) {
        for (const char* classe : {"TF_Preview", "TPreviewForm"})
            runner->OnForm(
                classe,
                [this](ui::Form& f) {
                    auto& p = static_cast<report::PreviewForm&>(f);
                    vistos.push_back({f.ClassName(), p.GetDocument()});
                    f.ModalResult = ui::mrCancel;
                },
                vezes);
    }

    std::unique_ptr<rtl::TestClock> relogio;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<ui::HeadlessRunner> runner;
};

}  // namespace expedicao_teste
