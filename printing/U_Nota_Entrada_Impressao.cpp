// The print-options dialog of an incoming invoice (see the header).
#include "printing/U_Nota_Entrada_Impressao.h"

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/db/query.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "printing/U_RegistroNotaEntrada.h"

namespace korva {

TF_Nota_Entrada_Impressao* F_Nota_Entrada_Impressao = nullptr;

namespace {

ui::Label* Nome(ui::Component* dono, ui::Control* pai, const std::string& nome, int l, int t) {
    ui::Label* r = desenho::Rotulo(dono, pai, nome, "-", l, t, 300);
    r->AutoSize = false;
    r->Font.Style = ui::fsBold;
    return r;
}

}  // namespace

TF_Nota_Entrada_Impressao::TF_Nota_Entrada_Impressao(ui::Component* owner, IRegistroNotaEntrada* registro)
    : TFilter(owner), registro_(registro) {
    Name = "F_Nota_Entrada_Impressao";
    Caption = "Impressão";
    SetBounds(0, 0, 470, 190);
    DS_Nota_Entrada = std::make_unique<db::DataSource>(registro_->ConsultaNotaEntrada());
    DS_Nota_Entrada->Name = "DS_Nota_Entrada";

    using namespace desenho;
    lbCliente = Rotulo(this, this, "lbCliente", "Cliente", 12, 48);
    edCliente = Campo(this, this, "edCliente", DS_Nota_Entrada.get(), "CODIGO_CLIENTE", 100, 44, 70);
    btnCliente = BotaoPesquisa(this, edCliente, "btnCliente", "Pesquisa cliente");
    lbNomeCliente = desenho::Texto(this, this, "lbNomeCliente", DS_Nota_Entrada.get(), "RAZAO_SOCIAL_CLIENTE", 200, 48,
                                   260);
    lbNomeCliente->Font.Style = ui::fsBold;
    lbTransportadora = Rotulo(this, this, "lbTransportadora", "Transportadora", 12, 80);
    edTransportadora =
        Campo(this, this, "edTransportadora", DS_Nota_Entrada.get(), "SEQUENCIAL_TRANSPORTADORA", 100, 76, 70);
    btnTransportadora = BotaoPesquisa(this, edTransportadora, "btnTransportadora", "Pesquisa transportadora");
    lbNomeTransportadora = Nome(this, this, "lbNomeTransportadora", 200, 80);
    lbPropriedade = Rotulo(this, this, "lbPropriedade", "Propriedade", 12, 112);
    edPropriedade = Cria<ui::Edit>(this, this, "edPropriedade", 100, 108, 70, 21);
    btnPropriedade = BotaoPesquisa(this, edPropriedade, "btnPropriedade", "Pesquisa propriedade");
    lbNomePropriedade = Nome(this, this, "lbNomePropriedade", 200, 112);
    edCliente->TabOrder = 0;
    edTransportadora->TabOrder = 1;
    edPropriedade->TabOrder = 2;

    OnShow = ui::Bind(this, &TF_Nota_Entrada_Impressao::FormShow);
    edCliente->OnExit = ui::Bind(this, &TF_Nota_Entrada_Impressao::edClienteExit);
    btnCliente->OnClick = ui::Bind(this, &TF_Nota_Entrada_Impressao::btnClienteClick);
    edTransportadora->OnExit = ui::Bind(this, &TF_Nota_Entrada_Impressao::edTransportadoraExit);
    btnTransportadora->OnClick = ui::Bind(this, &TF_Nota_Entrada_Impressao::btnTransportadoraClick);
    edPropriedade->OnExit = ui::Bind(this, &TF_Nota_Entrada_Impressao::edPropriedadeExit);
    btnPropriedade->OnClick = ui::Bind(this, &TF_Nota_Entrada_Impressao::btnPropriedadeClick);
}

TF_Nota_Entrada_Impressao::~TF_Nota_Entrada_Impressao() {
    if (F_Nota_Entrada_Impressao == this) F_Nota_Entrada_Impressao = nullptr;
}

db::Query& TF_Nota_Entrada_Impressao::Nota() const { return *registro_->ConsultaNotaEntrada(); }

void TF_Nota_Entrada_Impressao::EmEdicao() {
    if (Nota().Editing()) return;
    Nota().Edit();
    iniciouEdicao_ = true;
}

void TF_Nota_Entrada_Impressao::FormShow(ui::Component*) {
    edTransportadoraExit(this);
    modo_ = Texto(BuscaConfiguracao("calculo_faturamento"));
    const rtl::Variant propriedade = Nota().FieldByName("ID_PROPRIEDADE_RURAL").Value();
    const std::string textoPropriedade =
        propriedade.IsNullOrEmpty() ? std::string() : rtl::FloatToStr(propriedade.AsFloat());
    if (MetodoA()) {
        for (ui::Control* c : {static_cast<ui::Control*>(lbPropriedade), static_cast<ui::Control*>(edPropriedade),
                               static_cast<ui::Control*>(btnPropriedade), static_cast<ui::Control*>(lbNomePropriedade)})
            c->Visible = true;
        lbNomePropriedade->Caption = "-";
        edPropriedade->Text = textoPropriedade;
        edPropriedadeExit(this);
    } else if (MetodoC()) {
        for (ui::Control* c : {static_cast<ui::Control*>(lbCliente), static_cast<ui::Control*>(edCliente),
                               static_cast<ui::Control*>(btnCliente), static_cast<ui::Control*>(lbNomeCliente)})
            c->Visible = false;
        edPropriedade->Text = textoPropriedade;
    } else {
        for (ui::Control* c : {static_cast<ui::Control*>(lbPropriedade), static_cast<ui::Control*>(edPropriedade),
                               static_cast<ui::Control*>(btnPropriedade), static_cast<ui::Control*>(lbNomePropriedade)})
            c->Visible = false;
        edPropriedade->Text = std::string();
    }
    EmEdicao();
    registro_->DefinePropriedadeImpressao(0);
}

// ---------------------------------------------------------------- customer

void TF_Nota_Entrada_Impressao::edClienteExit(ui::Component*) {
    EmEdicao();
    const rtl::Variant codigo = Nota().FieldByName("CODIGO_CLIENTE").Value();
    Nota().FieldByName("RAZAO_SOCIAL_CLIENTE")
        .SetValue(codigo.IsNullOrEmpty() ? rtl::Null()
                                         : BuscaValorCampo("KORVA_FIN.CLIENTE", "Razao_Social", "CODIGO_CLIENTE", "",
                                                           rtl::FloatToStr(codigo.AsFloat())));
}

void TF_Nota_Entrada_Impressao::btnClienteClick(ui::Component*) {
    if (edCliente->CanFocus()) edCliente->SetFocus();
    const rtl::Variant v = F_PesquisaGlobal2->Open(
        "SELECT razao_social \"Razão Social\", codigo_cliente \"Código\", cgc \"CGC\", nome_fantazia \"Fantasia\" "
        "FROM KORVA_FIN.CLIENTE",
        2, 1, 1, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    EmEdicao();
    Nota().FieldByName("CODIGO_CLIENTE").SetValue(v);
    edClienteExit(btnCliente);
}

// ---------------------------------------------------------------- carrier

void TF_Nota_Entrada_Impressao::edTransportadoraExit(ui::Component*) {
    const rtl::Variant codigo = Nota().FieldByName("SEQUENCIAL_TRANSPORTADORA").Value();
    lbNomeTransportadora->Caption =
        codigo.IsNullOrEmpty() ? std::string()
                               : Texto(BuscaValorCampo("KORVA_VEN.TRANSPORTADORA", "Razao_Social",
                                                       "sequencial_transportadora", "", rtl::FloatToStr(codigo.AsFloat())));
}

void TF_Nota_Entrada_Impressao::btnTransportadoraClick(ui::Component*) {
    if (edTransportadora->CanFocus()) edTransportadora->SetFocus();
    const rtl::Variant v = F_PesquisaGlobal2->Open(
        "SELECT razao_social \"Razão Social\", sequencial_transportadora \"Código\" FROM KORVA_VEN.TRANSPORTADORA", 2,
        1, 1, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    EmEdicao();
    Nota().FieldByName("SEQUENCIAL_TRANSPORTADORA").SetValue(v);
    edTransportadoraExit(btnTransportadora);
}

// ---------------------------------------------------------------- property

void TF_Nota_Entrada_Impressao::btnPropriedadeClick(ui::Component*) {
    if (edPropriedade->CanFocus()) edPropriedade->SetFocus();
    std::string sql;
    if (MetodoA()) {
        sql = "SELECT p.endereco \"Endereço\", p.id_propriedade_rural \"Código\" FROM korva_coop.propriedade_rural p";
        // The customer's code goes in as the number the row holds, never as typed text.
        const rtl::Variant cliente = Nota().FieldByName("CODIGO_CLIENTE").Value();
        if (!cliente.IsNullOrEmpty())
            sql += " , korva_fin.cliente c WHERE c.id_entidade = p.id_entidade AND c.codigo_cliente = " +
                   std::to_string(static_cast<long long>(cliente.AsFloat()));
    } else {
        sql = "SELECT DESCRICAO \"Descrição\", id_propriedade_rural \"Código\" FROM KORVA_PEC.PROPRIEDADE_RURAL";
    }
    const rtl::Variant v = F_PesquisaGlobal2->Open(sql, 2, 1, 1, pgWordSearch);
    if (v.IsNullOrEmpty()) return;
    edPropriedade->Text = rtl::FloatToStr(v.AsFloat());
    edPropriedadeExit(btnPropriedade);
}

void TF_Nota_Entrada_Impressao::edPropriedadeExit(ui::Component*) {
    const std::string texto = rtl::Trim(edPropriedade->Text());
    if (MetodoA()) {
        lbNomePropriedade->Caption = texto.empty() ? std::string()
                                                   : Texto(BuscaValorCampo("KORVA_COOP.Propriedade_Rural", "endereco",
                                                                           "id_propriedade_rural", "", texto));
        return;
    }
    // A text that is no number stops here with the conversion's error.
    const rtl::Variant numero = texto.empty() ? rtl::Null() : rtl::Variant(rtl::StrToFloat(texto));
    lbNomePropriedade->Caption =
        texto.empty() ? std::string()
                      : Texto(BuscaValorCampo("KORVA_PEC.Propriedade_Rural", "descricao", "id_propriedade_rural", "",
                                              rtl::FloatToStr(numero.AsFloat())));
    EmEdicao();
    Nota().FieldByName("ID_PROPRIEDADE_RURAL").SetValue(numero);
}

// ---------------------------------------------------------------- OK and Cancel

void TF_Nota_Entrada_Impressao::B_OKClick(ui::Component*) {
    // Leaving the focused control runs its exit step.
    DefocusControl();
    db::Query& nota = Nota();
    EmEdicao();
    if (!MetodoC()) {
        const rtl::Variant existe =
            ValorConsulta("SELECT 1 FROM korva_fin.cliente  WHERE codigo_cliente = :codigo ",
                          {{"codigo", rtl::Variant(Numero(nota.FieldByName("CODIGO_CLIENTE")))}});
        if (existe.IsNullOrEmpty()) Recusa("Cliente não cadastrado !", ui::MsgDlgType::mtError, edCliente);
    }
    if (Texto(nota.FieldByName("CGC_CLIENTE")).empty())
        nota.FieldByName("CGC_CLIENTE")
            .SetValue(ValorConsulta(" SELECT CGC FROM KORVA_FIN.cliente WHERE (cgc = :cgc)",
                                    {{"cgc", rtl::Variant(Texto(nota.FieldByName("CGC_FORNECEDOR")))}}));
    const std::string propriedade = rtl::Trim(edPropriedade->Text());
    if (!propriedade.empty()) {
        const double numero = rtl::StrToFloat(propriedade);
        registro_->DefinePropriedadeImpressao(numero);
        nota.FieldByName("ID_PROPRIEDADE_RURAL").SetValue(rtl::Variant(numero));
    } else {
        nota.FieldByName("ID_PROPRIEDADE_RURAL").SetValue(rtl::Null());
    }
    if (nota.Editing()) {
        nota.Post();
        iniciouEdicao_ = false;
        {
            rtl::ScopeFail desfaz([&] { nota.CancelUpdates(); });
            nota.ApplyUpdates();
        }
        nota.CommitUpdates();
    }
    ModalResult = ui::mrOk;
}

void TF_Nota_Entrada_Impressao::B_CancelaClick(ui::Component*) {
    registro_->DefinePropriedadeImpressao(0);
    // What the dialog wrote into the row goes with the edit it started, so
    // no later save of the register stores choices the user cancelled.
    if (iniciouEdicao_ && Nota().Editing()) Nota().Cancel();
    iniciouEdicao_ = false;
    ModalResult = ui::mrCancel;
}

}  // namespace korva
