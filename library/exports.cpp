// Entry points of the library, looked up by the host with dlsym under these
// exact names, and the library-wide state they hand over: the database
// "Data_Base" every dataset of the library runs on, and the active language.
//
// Until the incoming-invoice register exists, opening it tells the user so
// through the Dialogs service. Nothing here catches: a failure reaches the
// host as an exception, as the host expects.
#include "library/exports.h"

#include <memory>
#include <string>

#include "frame/U_Erro.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/language.h"

namespace korva {

namespace {

// Created when the host loads the library; nothing touches the database
// before DBSync.
std::unique_ptr<db::Database>& DatabaseSlot() {
    static std::unique_ptr<db::Database> database = [] {
        auto d = std::make_unique<db::Database>("Data_Base", "ORACLE");
        d->LoginPrompt = false;
        return d;
    }();
    return database;
}

[[maybe_unused]] const bool loaded = (DatabaseSlot(), true);

const char* const kMarker = "*BDE*";

// The handler that was in place before the library installed its error box,
// put back when the error box goes away so nothing calls a freed form.
ui::ExceptionEvent previousHandler;
bool handlerInstalled = false;

// The shared instances of the start-up block. They are made on the host's
// first call rather than inside dlopen, where the order in which the
// library's own statics come to life is not defined.
void StartUp() {
    if (!F_Erro) F_Erro = ui::Create<TF_Erro>(ui::Application);
}

std::string WithoutMarker(std::string name) {
    const std::string marker = kMarker;
    for (size_t p = name.find(marker); p != std::string::npos; p = name.find(marker, p)) name.erase(p, marker.size());
    return name;
}

}  // namespace

db::Database* Database1() { return DatabaseSlot().get(); }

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
    ui::SetActiveLanguage(language);
}

extern "C" KORVA_EXPORT void Ex_F_Nota_Entrada_Novo(void*, bool) {
    static const char* const texts[] = {
        "A tela de notas fiscais de entrada ainda não está disponível nesta versão da biblioteca.",
        "La pantalla de notas fiscales de entrada todavía no está disponible en esta versión de la biblioteca.",
        "The incoming-invoice screen is not available yet in this version of the library.",
    };
    int language = ui::ActiveLanguage();
    if (language < ui::lgPortuguese || language > ui::lgEnglish) language = ui::lgPortuguese;
    ui::MessageDlg(texts[language - 1], ui::MsgDlgType::mtInformation, ui::mbOK);
}

extern "C" KORVA_EXPORT void LibExit() {
    if (korva::handlerInstalled) {
        ui::Application->SetExceptionHandler(std::move(korva::previousHandler));
        korva::previousHandler = nullptr;
        korva::handlerInstalled = false;
    }
    if (korva::F_Erro) {
        korva::F_Erro->Free();
        korva::F_Erro = nullptr;
    }
    auto& database = korva::DatabaseSlot();
    if (database) {
        // The host's connection stays open for the host.
        database->Close();
        database.reset();
    }
}
