// Stand-in of the host application: opens its session on the embedded store
// (creating the store with the server's DDL and demo data when missing),
// writes its "*BDE*" login rows, loads the library with dlopen, hands it the
// open connection through DBSync, opens the incoming-invoice workspace and
// calls LibExit at the end, as the real host does. Beside the register it
// shows the host's menu (host/menu.h): "Notas de Entrada" brings the
// register back, and its list opens the e-document screens of the store's
// loads, trips, CT-e, MDF-e and service invoices through the library's
// exports. The program ends when the clerk has closed both.
//
//   korva_host [STORE] [--language N] [--modeless] [--screenshot FILE]
//              [--library FILE] [--sefaz-demo FOLDER]
//   korva_host [STORE] --print EXPORT --invoice KEY --out FILE
//
// With --sefaz-demo, the host plays the tax authority for the demo while it
// runs: a simulated authority on a loopback port in homologation, with its
// certificates made in FOLDER (see host/sandbox/autoridade_demo.h), and
// the e-document manager of the companies that work through one
// (MENSAGEIRO "M"), on another loopback port under the same certificates.
// The components' settings files and logs of that demo are kept in FOLDER
// too, never beside the program, so that two demos started from one build
// each talk to their own authority.
//
// With --print, the host calls the library's print export EXPORT on the
// invoice KEY with a report component of its own and writes the pages to
// FILE (".pdf": PDF; otherwise the page grids as text) instead of a
// printer; no window is opened.
//
// The database password is the host's own setting (KORVA_DB_PASSWORD, or
// "Password=" in the settings file), never part of the program.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "host/menu.h"
#include "host/print.h"
#include "host/sandbox/autoridade_demo.h"
#include "host/sandbox/cartao_demo.h"
#include "host/sandbox/gerenciador_edoc.h"
#include "host/sandbox/gerenciador_edoc_mdfe.h"
#include "host/sandbox/gerenciador_edoc_nfe.h"
#include "host/sandbox/monitoramento_demo.h"
#include "host/sandbox/registro_boletos_demo.h"
#include "host/session.h"
#include "platform/db/connections.h"
#include "platform/db/database.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/qt/qt.h"

namespace {

struct Options {
    std::string store = "demo.db";
    std::string library = KORVA_LIBRARY_FILE;
    std::string screenshot;
    std::string sefazDemo;  // the demo authority's folder; empty: none
    int language = 1;
    bool modeless = false;
    korva_host::PrintRequest print;  // exportName set: the print command
    bool invoiceGiven = false;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: korva_host [STORE] [--language N] [--modeless] [--screenshot FILE] [--library FILE]\n"
                 "                  [--sefaz-demo FOLDER]\n"
                 "       korva_host [STORE] --print EXPORT --invoice KEY --out FILE\n");
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--language") {
            if (!value(v)) return false;
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (!end || *end || n < 1 || n > 3) {
                std::fprintf(stderr, "korva_host: --language takes 1 (Portuguese), 2 (Spanish) or 3 (English)\n");
                return false;
            }
            o.language = static_cast<int>(n);
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--library") {
            if (!value(o.library)) return false;
        } else if (a == "--sefaz-demo") {
            if (!value(o.sefazDemo)) return false;
        } else if (a == "--print") {
            if (!value(o.print.exportName)) return false;
        } else if (a == "--invoice") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.print.invoice = std::strtod(v.c_str(), &end);
            if (!end || *end || v.empty()) {
                std::fprintf(stderr, "korva_host: --invoice takes the invoice's key (a number)\n");
                return false;
            }
            o.invoiceGiven = true;
        } else if (a == "--out") {
            if (!value(o.print.outFile)) return false;
        } else if (a == "--modeless") {
            o.modeless = true;
        } else if (a == "--help" || a == "-h") {
            return false;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "korva_host: unknown option %s\n", a.c_str());
            return false;
        } else {
            o.store = a;
        }
    }
    if (!o.print.exportName.empty() && (!o.invoiceGiven || o.print.outFile.empty())) {
        std::fprintf(stderr, "korva_host: --print needs --invoice and --out\n");
        return false;
    }
    return true;
}

using DBSyncFn = void (*)(void*, void*, void*);
using OpenFn = void (*)(void*, bool);
using LibExitFn = void (*)();
using DefinePastaFn = void (*)(const char*);

// Once a window is on screen, takes its picture and closes what is shown so
// that the program ends by its normal path (LibExit included).
class Screenshotter {
public:
    explicit Screenshotter(std::string file) : file_(std::move(file)) {}
    // Called from the event loop while the library shows its windows.
    void Tick() {
        if (file_.empty()) return;
        if (!ui::qt::AnyWindowShown()) {
            seen_ = 0;
            return;
        }
        if (!saved_) {
            // A few ticks after it appeared the window has its final layout.
            if (++seen_ < 3) return;
            saved_ = ui::qt::SaveActiveWindowScreenshot(file_);
            if (!saved_) std::fprintf(stderr, "korva_host: cannot write %s\n", file_.c_str());
            else std::fprintf(stderr, "korva_host: screenshot saved to %s\n", file_.c_str());
        }
        ui::qt::CloseActiveWindow();
    }
    bool Requested() const { return !file_.empty(); }
    bool Saved() const { return saved_; }

private:
    std::string file_;
    int seen_ = 0;
    bool saved_ = false;
};

// The print command: the same hand-over as the workspace, then one print
// export, without the user interface.
int PrintCommand(const Options& opt) {
    try {
        korva_host::HostSession session = korva_host::OpenHostSession(opt.store, opt.language);
        void* lib = dlopen(opt.library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            std::fprintf(stderr, "korva_host: cannot load %s: %s\n", opt.library.c_str(), dlerror());
            return 1;
        }
        auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
        auto libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
        if (!dbSync || !libExit) {
            std::fprintf(stderr, "korva_host: %s lacks DBSync or LibExit\n", opt.library.c_str());
            return 1;
        }
        dbSync(nullptr, session.connection.get(), nullptr);
        // The point-of-sale connection the application's data module holds,
        // on a session of its own: the coupon engine's statements run there.
        auto sessaoPdv = session.connection->NewSession();
        db::Database pdv("Global_Library", "ORACLE");
        pdv.Adopt(sessaoPdv.get());
        db::RegisterConnection("Global_Library", pdv);
        rtl::ScopeExit semPdv([] { db::UnregisterConnection("Global_Library"); });
        int rc = korva_host::PrintInvoice(lib, opt.print);
        libExit();
        return rc;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korva_host: %s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!ParseOptions(argc, argv, opt)) {
        Usage();
        return 2;
    }
    if (!opt.print.exportName.empty()) return PrintCommand(opt);
    ui::qt::Start(argc, argv);
    int rc = 0;
    try {
        korva_host::HostSession session = korva_host::OpenHostSession(opt.store, opt.language);

        void* lib = dlopen(opt.library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            std::fprintf(stderr, "korva_host: cannot load %s: %s\n", opt.library.c_str(), dlerror());
            ui::qt::Stop();
            return 1;
        }
        auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
        auto open = reinterpret_cast<OpenFn>(dlsym(lib, "Ex_F_Nota_Entrada_Novo"));
        auto libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
        auto definePasta = reinterpret_cast<DefinePastaFn>(dlsym(lib, "DefinePastaConfiguracao"));
        if (!dbSync || !open || !libExit || !definePasta) {
            std::fprintf(stderr,
                         "korva_host: %s lacks DBSync, Ex_F_Nota_Entrada_Novo, LibExit or DefinePastaConfiguracao\n",
                         opt.library.c_str());
            dlclose(lib);
            ui::qt::Stop();
            return 1;
        }

        // The authority runs from before the hand-over until the library has ended.
        std::unique_ptr<sandbox::AutoridadeDemo> autoridade;
        // The manager's MDF-e operations outlive the manager that calls them.
        std::unique_ptr<peers::GerenciadorMDFeTeste> gerenciadorMDFe;
        std::unique_ptr<peers::GerenciadorNFeDemo> gerenciadorNFe;
        std::unique_ptr<peers::GerenciadorEdocTeste> gerenciador;
        std::unique_ptr<sandbox::MonitoramentoViagemDemo> monitoramento;
        std::unique_ptr<sandbox::CheckoutCartaoDemo> checkout;
        std::unique_ptr<sandbox::RegistroBoletosDemo> registroBoletos;
        if (!opt.sefazDemo.empty()) {
            // The demo's settings and logs live in its own folder.
            const std::string pastaDemo = rtl::IncludeTrailingPathDelimiter(rtl::ExpandFileName(opt.sefazDemo));
            rtl::ForceDirectories(pastaDemo);
            definePasta(pastaDemo.c_str());
            autoridade = std::make_unique<sandbox::AutoridadeDemo>(*session.connection, pastaDemo, pastaDemo);
            autoridade->Start();
            std::fprintf(stderr, "korva_host: simulated tax authority (homologation) on %s\n",
                         autoridade->Sefaz().peer.BaseUrl().c_str());
            std::fprintf(stderr, "korva_host: simulated mail server on 127.0.0.1:%d (messages kept in %s)\n",
                         autoridade->Correio().Port(), autoridade->PastaEmails().string().c_str());
            // The manager's companies point at the demo's manager, whose
            // certificate the library trusts through the demo's CA.
            gerenciador = std::make_unique<peers::GerenciadorEdocTeste>(autoridade->Pki());
            gerenciadorMDFe = sandbox::IniciaGerenciadorMDFeDemo(*session.connection, *gerenciador);
            // Its NF-e go to the demo's authority, signed by each company.
            gerenciadorNFe = sandbox::IniciaGerenciadorNFeDemo(*session.connection, *gerenciador, *autoridade,
                                                               std::filesystem::path(opt.sefazDemo) / "gerenciador");
            gerenciador->Start();
            auto aponta = session.connection->Prepare(
                "UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :porta WHERE MENSAGEIRO = 'M'");
            aponta->Bind("porta", rtl::Variant(gerenciador->Porta()), db::FieldType::Float);
            aponta->Execute();
            // So do the points of sale that reach a manager.
            auto apontaPdv = session.connection->Prepare(
                "UPDATE KORVA_PDV.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :porta WHERE EDOC_HOST IS NOT NULL");
            apontaPdv->Bind("porta", rtl::Variant(std::to_string(gerenciador->Porta())), db::FieldType::String);
            apontaPdv->Execute();
            setenv("KORVA_EDOC_CA_FILE", autoridade->Pki().CaCert.string().c_str(), 0);
            std::fprintf(stderr, "korva_host: simulated e-document manager on %s\n", gerenciador->peer.BaseUrl().c_str());
            monitoramento = sandbox::IniciaMonitoramentoViagemDemo(*session.connection, autoridade->Pki());
            std::fprintf(stderr, "korva_host: simulated trip-monitoring service on %s\n", monitoramento->Url().c_str());
            checkout = sandbox::IniciaCheckoutCartaoDemo(*session.connection, autoridade->Pki());
            std::fprintf(stderr, "korva_host: simulated card checkout on %s\n", checkout->Url().c_str());
            registroBoletos = sandbox::IniciaRegistroBoletosDemo(*session.connection, autoridade->Pki());
            std::fprintf(stderr, "korva_host: simulated slip-registration service on %s\n",
                         registroBoletos->Servico("producao").c_str());
        }

        dbSync(nullptr, session.connection.get(), nullptr);
        // The point-of-sale connection the application's data module holds,
        // on a session of its own: the coupon engine's statements run there.
        auto sessaoPdv = session.connection->NewSession();
        db::Database pdv("Global_Library", "ORACLE");
        pdv.Adopt(sessaoPdv.get());
        db::RegisterConnection("Global_Library", pdv);
        rtl::ScopeExit semPdv([] { db::UnregisterConnection("Global_Library"); });

        Screenshotter shot(opt.screenshot);
        std::unique_ptr<ui::qt::Ticker> ticker;
        if (shot.Requested()) ticker = ui::qt::Every(100, [&shot] { shot.Tick(); });

        {
            // The menu beside the register, both open until the clerk closes
            // them; "Notas de Entrada" brings the register back, one at a time.
            auto abreRegistro = [&] {
                if (ui::Form* registro = ui::Application->FindForm("F_Nota_Entrada_Novo")) registro->Show();
                else open(nullptr, !opt.modeless);
            };
            auto* menu = ui::Create<korva_host::MenuHost>(ui::Application, lib, *session.connection, abreRegistro);
            // The menu comes up last, over the register, unless the picture
            // asked for is the register's.
            if (shot.Requested()) menu->Show();
            open(nullptr, false);
            if (!shot.Requested()) menu->Show();
            ui::qt::Run();
            menu->Free();
        }

        ticker.reset();
        libExit();
        if (registroBoletos) registroBoletos->Stop();
        if (checkout) checkout->Stop();
        if (monitoramento) monitoramento->Stop();
        if (gerenciador) gerenciador->Stop();
        if (autoridade) autoridade->Stop();
        if (shot.Requested() && !shot.Saved()) {
            // Nothing stayed on screen long enough to be taken.
            std::fprintf(stderr, "korva_host: no window was shown for the screenshot\n");
            rc = 1;
        }
        // The library's code stays mapped: the platform it shares with the
        // host may still hold objects it built.
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korva_host: %s\n", e.what());
        rc = 1;
    }
    ui::qt::Stop();
    return rc;
}
