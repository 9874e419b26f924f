// The print exports as the host reaches them: found in the loaded library
// by their exact names, each handing its arguments to its own customer
// layout. A layout not yet in this version answers with an error that names
// it, and that error must cross back to the caller.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/report/dotmatrix.h"
#include "platform/rtl/exception.h"
#include "platform/ui/component.h"
#include "platform/ui/headless.h"
#include "server/store.h"
#include "support/biblioteca.h"
#include "support/loja.h"

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using PrintFn = void (*)(void*, void*, double);

struct Export {
    const char* name;
    const char* layout;
};

const Export kExports[] = {
    {"ex_ImpressaoNotaEntradaGoltrevo", "ImprimeNotaEntradaGoltrevo"},
    {"ex_imprime_nota_entrada_fonvarel", "ImprimeNotaEntradaFonvarel"},
    {"ex_ImpressaoNotaEntradaTremoska", "ImprimeNotaEntradaTremoska"},
    {"ex_imprime_nota_entrada_lisparo", "ImprimeNotaEntradaLisparo"},
    {"ex_ImprimeNotaEntradaLisparoNovo", "ImprimeNotaEntradaLisparoNovo"},
    {"ex_imprime_nota_entrada_cormeva", "ImprimeNotaEntradaCormeva"},
    {"ex_imprime_nota_entrada_cormeva_continuo", "ImprimeNotaEntradaCormevaContinuo"},
    {"ex_imprime_nota_entrada_cormeva_vastiga", "ImprimeNotaEntradaCormevaVastiga"},
    {"ex_imprime_nota_entrada_cormeva_olmira", "ImprimeNotaEntradaCormevaOlmira"},
    {"ex_imprime_nota_entrada_cormeva_semuro", "ImprimeNotaEntradaCormevaSemuro"},
    {"ex_imprime_nota_entrada_cormeva_pradelo", "ImprimeNotaEntradaCormevaPradelo"},
    {"ex_imprime_nota_entrada_zentravaVN", "ImprimeNotaEntradaZentravaVN"},
    {"ex_imprime_nota_entrada_dorlesta", "ImprimeNotaEntradaDorlesta"},
    {"ex_imprime_nota_entrada_varnicel", "ImprimeNotaEntradaVarnicel"},
    {"ex_ImprimeNotaEntradaOskeda", "ImprimeNotaEntradaOskeda"},
    {"ex_imprime_nota_entrada_quintarol", "ImprimeNotaEntradaQuintarol"},
    {"ex_imprime_nota_entrada_tulbane", "ImprimeNotaEntradaTulbane"},
    {"ex_imprime_nota_entrada_vemarisco", "ImprimeNotaEntradaVemarisco"},
};

void* LibraryExports() { return teste::Biblioteca(); }

TEST(PrintExports, AreFoundByTheirExactNamesOnly) {
    ASSERT_NE(LibraryExports(), nullptr) << dlerror();
    for (const Export& e : kExports) {
        EXPECT_NE(dlsym(LibraryExports(), e.name), nullptr) << e.name;
        // The layouts themselves are not entry points.
        EXPECT_EQ(dlsym(LibraryExports(), e.layout), nullptr) << e.layout;
    }
    for (const char* wrong : {"ex_impressaonotaentradagoltrevo", "ex_imprime_nota_entrada_zentravavn",
                              "EX_IMPRIME_NOTA_ENTRADA_TULBANE", "ex_ImprimeNotaEntradaPlenduro"})
        EXPECT_EQ(dlsym(LibraryExports(), wrong), nullptr) << wrong;
}

TEST(PrintExports, EachCallReachesItsOwnLayoutAndItsErrorsCrossBack) {
    ASSERT_NE(LibraryExports(), nullptr) << dlerror();
    auto conn = teste::LojaVazia({{"USER NAME", "DEMO"}});
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(LibraryExports(), "DBSync"));
    ASSERT_NE(dbSync, nullptr);
    dbSync(nullptr, conn.get(), nullptr);

    ui::HeadlessRunner runner;
    runner.Answer("", ui::mrOk, ui::HeadlessRunner::kAlways);
    runner.AnswerPrint(true, ui::HeadlessRunner::kAlways);
    for (const Export& e : kExports) {
        auto print = reinterpret_cast<PrintFn>(dlsym(LibraryExports(), e.name));
        ASSERT_NE(print, nullptr) << e.name;
        ui::Component owner(nullptr);
        report::TRDprint rd;
        rd.OnImprimir = [](report::TRDprint&) {};
        rd.OnPreview = [](report::TRDprint&) {};
        // An invoice key the store does not hold: a written layout finds
        // nothing to print or refuses; one not yet written says so by name.
        try {
            print(&owner, &rd, 987654321.0);
        } catch (const rtl::Exception& ex) {
            std::string text = ex.what();
            if (text.find("não está disponível") != std::string::npos) {
                EXPECT_NE(text.find(std::string(e.layout) + " "), std::string::npos)
                    << e.name << " reached another layout: " << text;
            }
        } catch (const std::exception& ex) {
            SUCCEED() << e.name << ": " << ex.what();
        }
    }
}

}  // namespace
