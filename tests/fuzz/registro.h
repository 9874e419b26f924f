// What the fuzz targets of the register's screens share: the library loaded
// as the host loads it, one demo store for the whole run handed over with
// DBSync on company 1, the register opened modeless, and a headless runner
// that answers every question "No" and every OK box. Errors that reach the
// application's handler are kept: the rtl's are the clerk's messages,
// anything else is a finding.
#pragma once

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "server/store.h"

namespace fuzz {

struct Registro {
    void* biblioteca = nullptr;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<ui::HeadlessRunner> runner;
    std::unique_ptr<ui::ExceptionHandlerScope> erros;
    korva::TF_Nota_Entrada_Novo* tela = nullptr;

    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }

};

inline Registro& AbreRegistro() {
    static Registro* r = [] {
        void* biblioteca = dlopen(KORVA_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        if (!biblioteca) Falha(std::string("library not loaded: ") + dlerror());
        auto* n = new Registro;
        n->biblioteca = biblioteca;
        ora::SetClock([] { return rtl::EncodeDate(2026, 11, 20) + rtl::EncodeTime(10, 0, 0, 0); });
        n->conn = server::OpenStore(":memory:", {{"USER NAME", "DEMO"}});
        server::LoadDemoData(*n->conn);
        n->Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
        reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(biblioteca, "DBSync"))(nullptr, n->conn.get(), nullptr);
        n->runner = std::make_unique<ui::HeadlessRunner>();
        // Any question "No"; boxes with only OK are taken as they come.
        n->runner->Answer("", ui::mrNo, ui::HeadlessRunner::kAlways);
        n->erros = std::make_unique<ui::ExceptionHandlerScope>([](ui::Component*, const std::exception& e) {
            if (!dynamic_cast<const rtl::Exception*>(&e)) Falha(std::string("error outside the rtl's: ") + e.what());
        });
        reinterpret_cast<void (*)(void*, bool)>(dlsym(biblioteca, "Ex_F_Nota_Entrada_Novo"))(nullptr, false);
        ui::Form* f = ui::Application->FindForm("F_Nota_Entrada_Novo");
        if (!f) Falha("register not opened");
        n->tela = static_cast<korva::TF_Nota_Entrada_Novo*>(f);
        // The register goes before the process's statics do, as the host
        // closes it before unloading the library.
        std::atexit([] {
            Registro& r = AbreRegistro();
            r.tela->Free();
            r.tela = nullptr;
            r.erros.reset();
            r.runner.reset();
            // The library ends as the host ends it, and then the demo store
            // goes with its connection: its private file is removed.
            reinterpret_cast<void (*)()>(dlsym(r.biblioteca, "LibExit"))();
            r.conn.reset();
            ora::SetClock({});
        });
        return n;
    }();
    r->runner->ClearRecord();
    return *r;
}

}  // namespace fuzz
