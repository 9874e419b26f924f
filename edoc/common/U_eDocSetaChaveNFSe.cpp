// The NFS-e key dialog of the e-document screens.
#include "edoc/common/U_eDocSetaChaveNFSe.h"

#include <cstdint>
#include <cstdlib>

#include "frame/forms/U_Desenho.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_eDocSetaChaveNFSe* F_eDocSetaChaveNFSe = nullptr;

ConfiguracaoEdocNFSe& ConfiguracaoBaseNFSe() {
    static ConfiguracaoEdocNFSe c = [] {
        auto env = [](const char* n) {
            const char* v = std::getenv(n);
            return std::string(v ? v : "");
        };
        return ConfiguracaoEdocNFSe{env("KORVA_EDOCNFSE_USUARIO"), env("KORVA_EDOCNFSE_SENHA")};
    }();
    return c;
}

namespace {

// The one statement the dialog runs on the manager's table, every value bound.
const char* kSetaChaveNFSe =
    "UPDATE \"TspdNFSe\" SET nprotocolo = :nprotocolo, dtautorizacao = :dtautorizacao, nnota = :nnota,"
    " codverificacao = :codverificacao, situacao = :situacao"
    " WHERE nrps = :nrps AND situacao = :situacao_rejeitada";

rtl::Variant NumeroNFSe(const std::string& texto) {
    return rtl::IsDigits(texto) ? rtl::Variant(static_cast<double>(std::strtoll(texto.c_str(), nullptr, 10)))
                                : rtl::Variant(texto);
}

}  // namespace

TF_eDocSetaChaveNFSe::TF_eDocSetaChaveNFSe(ui::Component* owner) : TFilter(owner) {
    Name = "F_eDocSetaChaveNFSe";
    Caption = "Informe Chave NFSe";
    SetBounds(0, 0, 481, 229);
    Label1 = desenho::Rotulo(this, this, "Label1", "NFSe", 16, 40);
    edNFSe = desenho::Cria<ui::Edit>(this, this, "edNFSe", 16, 56, 120, 21);
    edNFSe->Enabled = false;
    edNFSe->TabStop = false;
    Label2 = desenho::Rotulo(this, this, "Label2", "Informe Chave Consultada na Prefeitura", 16, 84);
    edChave = desenho::Cria<ui::Edit>(this, this, "edChave", 16, 100, 200, 21);
    edChave->CharCase = ui::CharCase::ecUpperCase;
    Label3 = desenho::Rotulo(this, this, "Label3",
                             "É necessário informar manualmente a chave da nota consultada na prefeitura. Porque por "
                             "algum motivo a prefeitura não retornou essa chave da nota que é composta por 8 letras "
                             "separadas por um hifen, por exemplo: ABCD-XYZW",
                             16, 132, 440);
    Label3->AutoSize = false;
    Label3->WordWrap = true;
    Label3->Height = 56;
    Label3->Font.Color = ui::clRed;

    Database1 = std::make_unique<db::Database>("EdocNFSe_" + std::to_string(reinterpret_cast<uintptr_t>(this)), "ODBC");
    Database1->LoginPrompt = false;
    Q_SetaChave = std::make_unique<db::Query>(Database1->DatabaseName);
    Q_SetaChave->SQL.SetText(kSetaChaveNFSe);
}

TF_eDocSetaChaveNFSe::~TF_eDocSetaChaveNFSe() {
    Q_SetaChave.reset();
    Database1.reset();
    if (F_eDocSetaChaveNFSe == this) F_eDocSetaChaveNFSe = nullptr;
}

void TF_eDocSetaChaveNFSe::B_OKClick(ui::Component* Sender) {
    const std::string numero = rtl::Trim(edNFSe->Text());
    const std::string chave = rtl::UpperCase(edChave->Text());
    if (rtl::Length(chave) < 8 || numero.empty()) {
        ui::ShowMessage("Informe a chave!");
        return;
    }
    if (!Database1->Connected()) {
        Database1->Params.Clear();
        Database1->Params.Add("DSN=EdocNFSe");
        std::string senha = ConfiguracaoBaseNFSe().Senha;
        Database1->Params.Add("USER NAME=" + ConfiguracaoBaseNFSe().Usuario);
        Database1->Params.Add("PASSWORD=" + senha);
        rtl::WipeSecret(senha);
        // The login stays in the parameter list no longer than the connect.
        rtl::ScopeExit limpa([this] { Database1->Params.Clear(); });
        Database1->Open();
    }
    const rtl::TDateTime hoje = rtl::GetClock().Today();
    Q_SetaChave->ParamByName("nprotocolo")
        .SetValue(rtl::Variant(chave + "_" + rtl::FormatDateTime("dd/mm/yyyy", hoje) + " 00:00:00_1_2705101"));
    Q_SetaChave->ParamByName("dtautorizacao").SetAsDate(hoje);
    Q_SetaChave->ParamByName("nnota").SetValue(NumeroNFSe(numero));
    Q_SetaChave->ParamByName("codverificacao").SetValue(rtl::Variant(std::string()));
    Q_SetaChave->ParamByName("situacao").SetValue(rtl::Variant(std::string("ENVIADA")));
    Q_SetaChave->ParamByName("nrps").SetValue(NumeroNFSe(numero));
    Q_SetaChave->ParamByName("situacao_rejeitada").SetValue(rtl::Variant(std::string("REJEITADA")));
    Q_SetaChave->ExecSQL();
    // An RPS that is not (or no longer) rejected took no key: saying it was
    // applied would send the user to a resolve that cannot complete.
    if (Q_SetaChave->RowsAffected() == 0) {
        ui::MessageDlg("Nenhuma NFSe rejeitada com o número " + numero +
                           " foi encontrada no Gerenciador e-Doc: a chave não foi aplicada.",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    ui::ShowMessage("Ok, chave aplicada!");
    // The base's OK closes a modal run as cancelled: the OK result is set
    // here, after it.
    TFilter::B_OKClick(Sender);
    ModalResult = ui::mrOk;
}

}  // namespace korva
