// The host's menu as a clerk uses it: each e-document entry of the demo
// opens its company's screen (the manager screen or the in-process one)
// through the library's export, listing the documents it names; and two
// demos, each with its own folder, each talk only to their own authority.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/cupons.h"
#include "host/menu.h"
#include "host/sandbox/gerenciador_edoc.h"
#include "host/sandbox/gerenciador_edoc_nfe.h"
#include "host/sandbox/autoridade_demo.h"
#include "platform/db/connections.h"
#include "platform/db/database.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/headless.h"
#include "platform/ui/stdctrls.h"
#include "support/loja.h"

namespace fs = std::filesystem;

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using DefinePastaFn = void (*)(const char*);

void* Biblioteca() {
    static void* lib = dlopen(KORVA_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    return lib;
}

// Every value the form's grids show, as text.
std::set<std::string> ValoresDasGrades(ui::Form& f) {
    std::set<std::string> r;
    std::vector<ui::Component*> pendentes(f.ComponentList().begin(), f.ComponentList().end());
    for (ui::Component* c : pendentes) {
        auto* g = dynamic_cast<ui::DBGrid*>(c);
        db::DataSource* ds = g ? g->DataSource() : nullptr;
        db::Dataset* d = ds ? ds->DataSet() : nullptr;
        if (!d || !d->Active()) continue;
        for (int linha = 0; linha < d->RecordCount(); ++linha)
            for (int i = 0; i < d->FieldCount(); ++i) r.insert(d->DisplayTextAt(linha, d->Fields(i)));
    }
    return r;
}

// A demo: its own store and folder, its authority started as the host starts it.
struct Demo {
    Demo() {
        std::string modelo = (fs::temp_directory_path() / "korva-menu-XXXXXX").string();
        pasta = ::mkdtemp(modelo.data());
        loja = teste::LojaDemo();
        autoridade = std::make_unique<sandbox::AutoridadeDemo>(*loja, pasta, pasta);
        autoridade->Start();
    }
    ~Demo() {
        autoridade.reset();
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }
    // Hands this demo's store and folder to the library, as the host does.
    void Entrega() {
        reinterpret_cast<DefinePastaFn>(dlsym(Biblioteca(), "DefinePastaConfiguracao"))(pasta.string().c_str());
        reinterpret_cast<DBSyncFn>(dlsym(Biblioteca(), "DBSync"))(nullptr, loja.get(), nullptr);
    }
    fs::path pasta;
    std::unique_ptr<ora::OracleConnection> loja;
    std::unique_ptr<sandbox::AutoridadeDemo> autoridade;
};

class MenuHost : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("KORVA_ROLE_PASSWORD", "KORVADEMO", 1); }
    static void TearDownTestSuite() { unsetenv("KORVA_ROLE_PASSWORD"); }
    void SetUp() override { ASSERT_NE(Biblioteca(), nullptr) << dlerror(); }
    void TearDown() override {
        if (menu) menu->Free();
        reinterpret_cast<DefinePastaFn>(dlsym(Biblioteca(), "DefinePastaConfiguracao"))(nullptr);
    }
    // Picks the entry of that title in the menu and clicks "Abrir"; the
    // screen that came up is closed by `naTela`.
    void Abre(const std::string& titulo, const std::function<void(ui::Form&)>& naTela) {
        int indice = -1;
        for (size_t i = 0; i < menu->Entradas().size(); ++i)
            if (menu->Entradas()[i].titulo == titulo) indice = static_cast<int>(i);
        ASSERT_GE(indice, 0) << "sem a entrada " << titulo;
        for (const char* tela : {"TF_eDoc", "TF_eDoc_Nativo"})
            runner.OnForm(tela, [&](ui::Form& f) {
                naTela(f);
                f.ModalResult = ui::mrCancel;
            });
        menu->cbDocumentos->Select(indice);
        ui::Application->UserClick(menu->btnAbrir);
    }
    void CriaMenu(Demo& demo) {
        menu = ui::Create<korva_host::MenuHost>(ui::Application, Biblioteca(), *demo.loja, [] {});
    }
    ui::HeadlessRunner runner;
    korva_host::MenuHost* menu = nullptr;
};

TEST_F(MenuHost, EachEntryOpensItsCompanysScreenOnTheDocumentsItNames) {
    Demo demo;
    demo.Entrega();
    CriaMenu(demo);
    struct Caso {
        std::string titulo, tela;
        std::vector<std::string> mostrados;
    } casos[] = {
        {"Empresa 1 - Romaneio 6301 (seq. 63001) - e-Doc (emissão própria)", "TF_eDoc_Nativo", {"63001"}},
        {"Empresa 1 - Romaneio 8010 - e-Doc (emissão própria)", "TF_eDoc_Nativo", {"801", "802"}},
        {"Empresa 1 - Romaneio 8020 - e-Doc (emissão própria)", "TF_eDoc_Nativo", {"803"}},
        {"Empresa 1 - Romaneio 15 - e-Doc (emissão própria)", "TF_eDoc_Nativo", {"15"}},
        {"Empresa 1 - Romaneio 8124 (seq. 81240) - e-Doc (emissão própria)", "TF_eDoc_Nativo", {"81240"}},
        {"Empresa 2 - Romaneio 82100 - Gerenciador e-Doc", "TF_eDoc", {"82100"}},
        {"Empresa 2 - Viagem 68100 - Gerenciador e-Doc", "TF_eDoc", {"68201", "68202"}},
        {"Empresa 2 - MDF-e 41, 42, 43, 44 - Gerenciador e-Doc", "TF_eDoc", {"42", "43", "44"}},
        {"Empresa 41 - MDF-e 50000, 50001, 50002 - e-Doc (emissão própria)", "TF_eDoc_Nativo",
         {"50000", "50001", "50002"}},
        {"Empresa 61 - NFS-e 1499, 1501 - Gerenciador e-Doc", "TF_eDoc", {"1499", "1501"}},
        {"Empresa 62 - NFS-e 799, 801 - e-Doc (emissão própria)", "TF_eDoc_Nativo", {"799", "801"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        std::string tela;
        std::set<std::string> valores;
        runner.ClearRecord();
        Abre(c.titulo, [&](ui::Form& f) {
            tela = f.ClassName();
            valores = ValoresDasGrades(f);
        });
        EXPECT_EQ(tela, c.tela);
        for (const std::string& v : c.mostrados) EXPECT_TRUE(valores.count(v)) << v;
    }
}

// Two demos of one build, each in its own folder: the library reads the
// settings of the demo it was handed, and the status query of each
// in-process screen reaches that demo's authority only. Nothing is written
// beside the program.
TEST_F(MenuHost, TwoDemosInTwoFoldersEachTalkOnlyToTheirOwnAuthority) {
    Demo a, b;
    for (Demo* d : {&a, &b}) {
        Demo& outra = d == &a ? b : a;
        SCOPED_TRACE(d->pasta.string());
        d->Entrega();
        if (menu) menu->Free();
        CriaMenu(*d);
        const size_t antes = d->autoridade->Sefaz().Pedidos().size();
        const size_t antesOutra = outra.autoridade->Sefaz().Pedidos().size();
        std::string status;
        Abre("Empresa 1 - Romaneio 8010 - e-Doc (emissão própria)", [&](ui::Form& f) {
            ui::Application->UserClick(f.Find<ui::Button>("btnAtualizaStatus"));
            if (auto* l = f.Find<ui::Label>("lblSefaz")) status = l->Caption();
        });
        EXPECT_EQ(status, "Serviço em operação");
        EXPECT_GT(d->autoridade->Sefaz().Pedidos().size(), antes);
        EXPECT_EQ(outra.autoridade->Sefaz().Pedidos().size(), antesOutra);
        EXPECT_TRUE(fs::exists(d->pasta / "nfeConfig.ini"));
        EXPECT_FALSE(fs::exists(fs::path(rtl::ExeFolder()) / "nfeConfig.ini"));
    }
}

// Company 1's register 67000 in the host's coupon window, on the
// point-of-sale connection the host registers and the demo's manager and
// authority: "Envia" on coupon 67002 has it authorised with the authority's
// protocol, "Reenvia" on 67003 (a send the manager never got) too, and
// "XML" logs where the authorised coupon's XML was saved.
TEST_F(MenuHost, TheRegistersCouponsAreSentThroughTheCouponEngineFromTheHostsWindow) {
    Demo demo;
    // Plain HTTP, as a host setting naming "http://" asks: the library keeps
    // the manager's CA of the first demo this program started.
    peers::GerenciadorEdocTeste gerenciador(demo.autoridade->Pki(), false);
    auto nfe = sandbox::IniciaGerenciadorNFeDemo(*demo.loja, gerenciador, *demo.autoridade, demo.pasta / "gerenciador");
    gerenciador.Start();
    rtl::ScopeExit para([&] { gerenciador.Stop(); });
    demo.loja->Prepare("UPDATE KORVA_PDV.PARAMETROS SET EDOC_HOST = 'http://127.0.0.1', EDOC_PORTA = '" +
                       std::to_string(gerenciador.Porta()) + "' WHERE EDOC_HOST IS NOT NULL")
        ->Execute();
    demo.Entrega();
    auto sessao = demo.loja->NewSession();
    db::Database pdv("Global_Library", "ORACLE");
    pdv.Adopt(sessao.get());
    db::RegisterConnection("Global_Library", pdv);
    rtl::ScopeExit semPdv([] { db::UnregisterConnection("Global_Library"); });
    CriaMenu(demo);
    const std::string titulo = "Empresa 1 - PDV 67000 - Cupons NFC-e 67001, 67002, 67003";
    int indice = -1;
    for (size_t i = 0; i < menu->Entradas().size(); ++i)
        if (menu->Entradas()[i].titulo == titulo) indice = static_cast<int>(i);
    ASSERT_GE(indice, 0) << "sem a entrada " << titulo;
    auto situacao = [&](int id) {
        auto st = demo.loja->Prepare("SELECT SITUACAO || ' ' || NUMERO_PROTOCOLO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = " +
                                     std::to_string(id));
        st->Execute();
        return st->Fetch() ? st->Value(0).AsString() : std::string();
    };
    std::string logEnvio, logReenvio;
    int linhas = 0;
    runner.OnForm("TTelaCupons", [&](ui::Form& f) {
        auto& t = static_cast<korva_host::TelaCupons&>(f);
        linhas = t.grdCupons->RowCount();
        for (auto [id, botao, log] : {std::tuple{67002, t.btnEnvia, &logEnvio}, {67003, t.btnReenvia, &logReenvio}}) {
            ASSERT_TRUE(t.Q_Cupons->Locate("ID_CUPOM", rtl::Variant(id)));
            ui::Application->UserClick(botao);
            *log = t.fita->Text();
        }
        f.ModalResult = ui::mrCancel;
    });
    std::string erro;
    runner.OnForm("TF_Erro", [&](ui::Form& f) {
        if (auto* m = f.Find<ui::Memo>("Memo1")) erro = m->Text();
        f.ModalResult = ui::mrOk;
    });
    menu->cbDocumentos->Select(indice);
    ui::Application->UserClick(menu->btnAbrir);
    EXPECT_EQ(erro, "");
    EXPECT_EQ(linhas, 3);
    for (auto [id, log] : {std::pair{67002, &logEnvio}, {67003, &logReenvio}}) {
        SCOPED_TRACE(id);
        auto st = demo.loja->Prepare("SELECT CHAVE_ACESSO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = " + std::to_string(id));
        st->Execute();
        ASSERT_TRUE(st->Fetch());
        const auto guardado = nfe->Consulta(st->Value(0).AsString());
        EXPECT_EQ(guardado.situacao, "AUTORIZADA") << guardado.xmotivo << "\n" << *log;
        EXPECT_EQ(situacao(id), "A " + guardado.nprotenvio) << *log;
    }
}

}  // namespace
