// Entry points of the library, looked up by the host with dlsym under these
// exact names, and the library-wide state they hand over: the database
// "Data_Base" every dataset of the library runs on, and the active language.
//
// Nothing here catches: a failure reaches the host as an exception, as the
// host expects.
#include "library/exports.h"

#include <memory>
#include <string>

#include "edoc/common/U_eDocCupom.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_Biblioteca.h"
#include "frame/U_KORVA.h"
#include "frame/U_DataModule_Library.h"
#include "frame/forms/U_Erro.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "frame/forms/U_PesquisaGlobal5Report.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "printing/U_ImpressaoNotaEntrada.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/extctrls.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/language.h"

namespace korva {

namespace {

const char* const kMarker = "*BDE*";

// The handler that was in place before the library installed its error box,
// put back when the error box goes away so nothing calls a freed form.
ui::ExceptionEvent previousHandler;
bool handlerInstalled = false;
bool started = false;

// The start-up block. It runs on the host's first call rather than inside
// dlopen, where the order in which the library's own statics come to life
// is not defined; the host calls DBSync before anything else, so every
// export finds the shared instances made.
void StartUp() {
    if (started) return;
    // (The grid component library needs no unit loader here.)
    if (!F_PesquisaGlobal) F_PesquisaGlobal = ui::Create<TF_PesquisaGlobal>(ui::Application);
    if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = ui::Create<TF_PesquisaGlobal2>(ui::Application);
    if (!F_PesquisaGlobal5) F_PesquisaGlobal5 = ui::Create<TF_PesquisaGlobal5>(ui::Application);
    if (!F_PesquisaGlobal5Report) F_PesquisaGlobal5Report = ui::Create<TF_PesquisaGlobal5Report>(ui::Application);
    if (!F_Erro) F_Erro = ui::Create<TF_Erro>(ui::Application);
    if (!DataModule_Library) DataModule_Library = ui::Create<TDataModule_Library>(ui::Application);
    rtl::DefaultFormatSettings().ShortDateFormat = "dd/mm/yyyy";
    started = true;
}

std::string WithoutMarker(std::string name) {
    const std::string marker = kMarker;
    for (size_t p = name.find(marker); p != std::string::npos; p = name.find(marker, p)) name.erase(p, marker.size());
    return name;
}

template <class T>
void FreeGlobal(T*& global) {
    T* instance = global;
    global = nullptr;
    if (instance) instance->Free();
}

}  // namespace

db::Database* Database1() { return DataModule_Library ? DataModule_Library->Database1.get() : nullptr; }

std::string LeParametrosSessao() {
    db::StringList lines;
    db::Query q("data_base");
    q.SQL.SetText("select * from korva.korva_session where name like '*BDE*%' order by n_value");
    q.Open();
    while (!q.Eof()) {
        lines.Add(WithoutMarker(q.FieldByName("name").AsString()) + "=" + q.FieldByName("c_value").AsString());
        q.Next();
    }
    q.Close();
    db::Query del("data_base");
    del.SQL.SetText("delete korva.korva_session where name like '*BDE*%'");
    del.ExecSQL();
    return lines.Text();
}

}  // namespace korva

extern "C" KORVA_EXPORT void DBSync(void*, void* handle, void*) {
    korva::StartUp();
    if (!korva::handlerInstalled) {
        korva::previousHandler = ui::Application->SetExceptionHandler(
            [](ui::Component* sender, const std::exception& e) { korva::F_Erro->Translate(sender, e); });
        korva::handlerInstalled = true;
    }
    db::Database* database = korva::Database1();
    auto* connection = static_cast<db::Connection*>(handle);
    database->CloseDataSets();
    database->Close();
    // Without a handle the database would open a session of its own from
    // an empty parameter list: refuse instead of working on the wrong store.
    if (!connection) throw db::EDatabaseError("DBSync: the host handed over no open connection");
    database->Adopt(connection);
    std::string params = korva::LeParametrosSessao();
    database->Adopt(static_cast<db::Connection*>(nullptr));
    database->Params.SetText(params);
    database->Adopt(connection);
    int language = rtl::StrToIntDef(database->Params.Values("LANGUAGE"), ui::lgPortuguese);
    // The dispatcher knows three languages; any other number keeps the
    // default rather than failing the whole hand-over.
    if (language < ui::lgPortuguese || language > ui::lgEnglish) language = ui::lgPortuguese;
    korva::DataModule_Library->siLangDispatcher_Main->SetActiveLanguage(language);
}

extern "C" KORVA_EXPORT void Ex_F_Nota_Entrada_Novo(void*, bool modal) {
    korva::StartUp();
    korva::F_Nota_Entrada_Novo = ui::Create<korva::TF_Nota_Entrada_Novo>(ui::Application);
    korva::AbreNotaEntradaNovo(korva::F_Nota_Entrada_Novo, modal);
}

extern "C" KORVA_EXPORT void LibExit() {
    if (korva::handlerInstalled) {
        ui::Application->SetExceptionHandler(std::move(korva::previousHandler));
        korva::previousHandler = nullptr;
        korva::handlerInstalled = false;
    }
    // In this order; F_PesquisaGlobal5Report and the registers opened by
    // Ex_F_Nota_Entrada_Novo go with the application object.
    korva::FreeGlobal(korva::F_PesquisaGlobal);
    korva::FreeGlobal(korva::F_PesquisaGlobal2);
    korva::FreeGlobal(korva::F_PesquisaGlobal5);
    korva::FreeGlobal(korva::F_Erro);
    // The data module closes Database1; the host's connection stays open.
    korva::FreeGlobal(korva::DataModule_Library);
    // The e-document parameters read for the company go with the library.
    korva::limpaParametrosEdoc();
}

extern "C" KORVA_EXPORT void DefinePastaConfiguracao(const char* pasta) {
    korva::definePastaConfiguracaoEdoc(pasta ? pasta : "");
}

namespace {

// The company's engine, as the register obtains it; the form stays the application's.
korva::IImplementsEdoc& MotorDaEmpresa(int codigoEmpresa) {
    korva::StartUp();
    return *korva::obterImplementacaoEdoc(0, codigoEmpresa);
}

}  // namespace

extern "C" KORVA_EXPORT void Ex_GerenciarRomaneio(int codigoEmpresa) { MotorDaEmpresa(codigoEmpresa).gerenciarRomaneio(); }
extern "C" KORVA_EXPORT void Ex_GerenciarViagem(int codigoEmpresa) { MotorDaEmpresa(codigoEmpresa).gerenciarViagem(); }
extern "C" KORVA_EXPORT void Ex_GerenciarCTe(int codigoEmpresa) { MotorDaEmpresa(codigoEmpresa).gerenciarCTe(); }
extern "C" KORVA_EXPORT void Ex_GerenciarMDFe(int codigoEmpresa) { MotorDaEmpresa(codigoEmpresa).gerenciarMDFe(); }
extern "C" KORVA_EXPORT void Ex_GerenciarNFSe(int codigoEmpresa, int chaveClausula) {
    MotorDaEmpresa(codigoEmpresa).gerenciarNFSe(chaveClausula);
}

extern "C" KORVA_EXPORT bool Ex_OperaCupom(int codigoEmpresa, double sequencialPdv, double idCupom,
                                           const char* operacao, const char* texto, void* fita) {
    // The point of sale reaches the e-document manager: the manager screen's engine.
    korva::StartUp();
    auto* tela = dynamic_cast<korva::TF_eDoc*>(korva::obterMotorEdoc(korva::MotorEdoc::Gerenciador, 0, codigoEmpresa));
    if (!tela) return false;
    // A new screen each call, never shown: it goes with the operation.
    rtl::ScopeExit libera([tela] { tela->Free(); });
    korva::TeDocCupom* cupom = tela->Cupom.get();
    if (!cupom) return false;
    auto* log = static_cast<ui::ColorLog*>(fita);
    const std::string op = operacao ? operacao : "", t = texto ? texto : "";
    cupom->setarParametrosEDocNFCe(codigoEmpresa, korva::tcDBE, sequencialPdv, korva::oePDV);
    db::Query q;
    q.SetDatabase(&korva::conexaoPDV());
    q.SQL.SetText("SELECT CHAVE_ACESSO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :ID_CUPOM");
    q.ParamByName("ID_CUPOM").SetValue(rtl::Variant(idCupom));
    q.Open();
    const std::string chave = q.IsEmpty() ? std::string() : rtl::Trim(q.FieldByName("CHAVE_ACESSO").AsString());
    const korva::TFormaEmissao normal{1, "Normal", ""};
    const std::string usuario = korva::UsuarioBanco();
    if (op == "envia") return cupom->EnviarNFCe(idCupom, log, normal, korva::teNFCE);
    if (op == "reenvia") return cupom->ReenviarNFCe(idCupom, log, normal, usuario, korva::teNFCE, 0);
    if (op == "resolve") {
        const std::string resposta = cupom->ResolverNFCe(idCupom, chave, log, korva::teNFCE);
        return rtl::UpperCase(resposta).find("EXCEPTION") == std::string::npos;
    }
    if (op == "cancela") cupom->CancelarNFCe(idCupom, chave, t, log, usuario, korva::teNFCE);
    else if (op == "imprime") cupom->ImprimirNFCe(chave, log);
    else if (op == "preview") cupom->PreviewNFCe(chave, log);
    else if (op == "email") cupom->EnviarEmailNFCe(idCupom, t, chave, log, korva::teNFCE);
    else if (op == "xml") cupom->RecuperarXMLNFCe(chave, log, idCupom, korva::teNFCE);
    else return false;
    return true;
}

// The print exports: each hands its three arguments unchanged to the
// customer's layout; a layout's failure reaches the caller as an exception.
#define KORVA_PRINT_EXPORT(exportName, layout)                                                      \
    extern "C" KORVA_EXPORT void exportName(void* AOwner, void* RDprint, double SequencialNotaEntrada) { \
        korva::layout(static_cast<ui::Component*>(AOwner), static_cast<report::TRDprint*>(RDprint),     \
                      SequencialNotaEntrada);                                                            \
    }

KORVA_PRINT_EXPORT(ex_ImpressaoNotaEntradaGoltrevo, ImprimeNotaEntradaGoltrevo)
KORVA_PRINT_EXPORT(ex_imprime_nota_entrada_fonvarel, ImprimeNotaEntradaFonvarel)
KORVA_PRINT_EXPORT(ex_ImpressaoNotaEntradaTremoska, ImprimeNotaEntradaTremoska)
KORVA_PRINT_EXPORT(ex_imprime_nota_entrada_lisparo, ImprimeNotaEntradaLisparo)
KORVA_PRINT_EXPORT(ex_ImprimeNotaEntradaLisparoNovo, ImprimeNotaEntradaLisparoNovo)
KORVA_PRINT_EXPORT(ex_imprime_nota_entrada_cormeva, ImprimeNotaEntradaCormeva)
KORVA_PRINT_EXPORT(ex_imprime_nota_entrada_cormeva_continuo, ImprimeNotaEntradaCormevaContinuo)
KORVA_PRINT_EXPORT(ex_imprime_nota_entrada_cormeva_vastiga, ImprimeNotaEntradaCormevaVastiga)
KORVA_PRINT_EXPORT(ex_imprime_nota_entrada_cormeva_olmira, ImprimeNotaEntradaCormevaOlmira)
KORVA_PRINT_EXPORT(ex_imprime_nota_entrada_cormeva_semuro, ImprimeNotaEntradaCormevaSemuro)
KORVA_PRINT_EXPORT(ex_imprime_nota_entrada_cormeva_pradelo, ImprimeNotaEntradaCormevaPradelo)
KORVA_PRINT_EXPORT(ex_imprime_nota_entrada_zentravaVN, ImprimeNotaEntradaZentravaVN)
KORVA_PRINT_EXPORT(ex_imprime_nota_entrada_dorlesta, ImprimeNotaEntradaDorlesta)
KORVA_PRINT_EXPORT(ex_imprime_nota_entrada_varnicel, ImprimeNotaEntradaVarnicel)
KORVA_PRINT_EXPORT(ex_ImprimeNotaEntradaOskeda, ImprimeNotaEntradaOskeda)
KORVA_PRINT_EXPORT(ex_imprime_nota_entrada_quintarol, ImprimeNotaEntradaQuintarol)
KORVA_PRINT_EXPORT(ex_imprime_nota_entrada_tulbane, ImprimeNotaEntradaTulbane)
KORVA_PRINT_EXPORT(ex_imprime_nota_entrada_vemarisco, ImprimeNotaEntradaVemarisco)
