// The host's window of a register's coupons (see cupons.h).
#include "host/cupons.h"

#include <dlfcn.h>

#include <stdexcept>
#include <tuple>

#include "platform/db/connections.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace korva_host {

namespace {

using OperaCupom = bool (*)(int, double, double, const char*, const char*, void*);

struct ComandoCupom {
    const char* nome;
    const char* caption;
    ui::Button* TelaCupons::*membro;
};

}  // namespace

TelaCupons::TelaCupons(ui::Component* owner, void* biblioteca, int empresa, double pdv)
    : ui::Form(owner), biblioteca_(biblioteca), empresa_(empresa), pdv_(pdv) {
    Name = "TelaCupons";
    Caption = "Cupons NFC-e - PDV " + std::to_string(static_cast<long long>(pdv));
    Position = ui::FormPosition::poScreenCenter;
    SetBounds(0, 0, 900, 560);
    auto cria = [this](auto* c, const char* nome, int l, int t, int w, int h) {
        c->Name = nome;
        c->Parent = this;
        c->SetBounds(l, t, w, h);
        return c;
    };
    Q_Cupons = std::make_unique<db::Query>();
    Q_Cupons->SetDatabase(&db::ConnectionByName("Global_Library"));
    Q_Cupons->SQL.SetText(
        "SELECT C.ID_CUPOM, C.NUMERO_CUPOM, C.SERIE, C.DATA_EMISSAO,"
        "       DECODE(C.SITUACAO, 'A', 'AUTORIZADO', 'D', 'DIGITAÇÃO', 'P', 'PROCESSAMENTO', 'C', 'CANCELADO',"
        "              'G', 'DENEGADO', C.SITUACAO) SITUACAO,"
        "       C.NUMERO_PROTOCOLO, C.CHAVE_ACESSO"
        "  FROM KORVA_PDV.CUPOM C"
        " WHERE C.SEQUENCIAL_PDV = :PDV AND C.CODIGO_EMPRESA = :EMPRESA"
        " ORDER BY C.ID_CUPOM");
    Q_Cupons->ParamByName("PDV").SetValue(rtl::Variant(pdv));
    Q_Cupons->ParamByName("EMPRESA").SetValue(rtl::Variant(empresa));
    DS_Cupons = std::make_unique<db::DataSource>();
    DS_Cupons->SetDataSet(Q_Cupons.get());
    grdCupons = cria(new ui::DBGrid(this), "grdCupons", 8, 8, 884, 220);
    grdCupons->DataSource = DS_Cupons.get();
    grdCupons->ReadOnly = true;
    grdCupons->Options = grdCupons->Options() | ui::dgRowSelect;
    for (const auto& [campo, titulo, largura] :
         {std::tuple{"ID_CUPOM", "Cupom", 60}, {"NUMERO_CUPOM", "Número", 60}, {"SERIE", "Série", 40},
          {"DATA_EMISSAO", "Emissão", 120}, {"SITUACAO", "Situação", 110}, {"NUMERO_PROTOCOLO", "Protocolo", 130},
          {"CHAVE_ACESSO", "Chave de Acesso", 330}})
        grdCupons->AddColumn(campo, titulo, largura);
    static const ComandoCupom comandos[] = {
        {"btnEnvia", "&Envia", &TelaCupons::btnEnvia},       {"btnResolve", "&Resolve", &TelaCupons::btnResolve},
        {"btnReenvia", "Reen&via", &TelaCupons::btnReenvia}, {"btnCancela", "&Cancela", &TelaCupons::btnCancela},
        {"btnImprime", "&Imprime", &TelaCupons::btnImprime}, {"btnPreview", "&Preview", &TelaCupons::btnPreview},
        {"btnEmail", "E-&mail", &TelaCupons::btnEmail},      {"btnXml", "&XML", &TelaCupons::btnXml},
    };
    int l = 8;
    for (const ComandoCupom& c : comandos) {
        this->*c.membro = cria(new ui::Button(this), c.nome, l, 236, 100, 28);
        (this->*c.membro)->Caption = c.caption;
        l += 108;
    }
    btnEnvia->OnClick = [this](ui::Component*) { Opera("envia"); };
    btnResolve->OnClick = [this](ui::Component*) { Opera("resolve"); };
    btnReenvia->OnClick = [this](ui::Component*) { Opera("reenvia"); };
    // The commands that need a text ask for it first; "Cancelar" gives up.
    auto perguntaEOpera = [this](const char* operacao, const char* titulo, const char* pergunta) {
        return [this, operacao, titulo, pergunta](ui::Component*) {
            std::string texto;
            if (ui::InputQuery(titulo, pergunta, texto)) Opera(operacao, texto);
        };
    };
    btnCancela->OnClick = perguntaEOpera("cancela", "Cancelamento", "Justificativa do cancelamento (mínimo 15 caracteres):");
    btnImprime->OnClick = [this](ui::Component*) { Opera("imprime"); };
    btnPreview->OnClick = [this](ui::Component*) { Opera("preview"); };
    btnEmail->OnClick = perguntaEOpera("email", "E-mail", "Endereços do e-mail (separados por ponto e vírgula):");
    btnXml->OnClick = [this](ui::Component*) { Opera("xml"); };
    fita = cria(new ui::ColorLog(this), "fita", 8, 272, 884, 280);
    Q_Cupons->Open();
}

TelaCupons::~TelaCupons() = default;

void TelaCupons::Opera(const char* operacao, const std::string& texto) {
    if (!Q_Cupons->Active() || Q_Cupons->IsEmpty()) {
        ui::ShowMessage("Escolha o cupom.");
        return;
    }
    auto opera = reinterpret_cast<OperaCupom>(dlsym(biblioteca_, "Ex_OperaCupom"));
    if (!opera) throw std::runtime_error("A biblioteca não oferece as operações de cupom (Ex_OperaCupom).");
    const rtl::Variant id = Q_Cupons->FieldByName("ID_CUPOM").Value();
    fita->Clear();
    opera(empresa_, pdv_, id.AsFloat(), operacao, texto.c_str(), fita);
    // The register as it now stands, on the same coupon.
    Q_Cupons->Close();
    Q_Cupons->Open();
    Q_Cupons->Locate("ID_CUPOM", id);
}

}  // namespace korva_host
