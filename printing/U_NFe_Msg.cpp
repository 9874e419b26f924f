// The list of invoices the NF-e TXT generator gave no text for.
#include "printing/U_NFe_Msg.h"

#include "frame/forms/U_Desenho.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

using desenho::Cria;

namespace {

constexpr int kAlturaComDica = 370, kAlturaSemDica = 233;

const char* const kDica[] = {
    "Possivelmente as notas acima não foram geradas por ausência de dados obrigatórios para a Nota Fiscal ",
    "Eletrônica, por favor, verifique as seguintes situações:",
    "",
    "- No cadastro de Empresa/Cliente/Fornecedor, verifique se o campo CEP está relacionado a um CEP ",
    "cadastrado no sistema;",
    "",
    "- No cadastro de CEP verifique se o campo Cidade está preenchido;",
};

}  // namespace

TF_NFe_Msg::TF_NFe_Msg(ui::Component* owner) : ui::Form(owner) {
    Name = "F_NFe_Msg";
    Caption = "Atenção";
    Position = ui::FormPosition::poDesktopCenter;
    BorderStyle = ui::FormBorderStyle::bsDialog;
    BorderIcons = ui::biSystemMenu;
    SetBounds(0, 0, 516, kAlturaComDica);

    Panel1 = desenho::Painel(this, this, "Panel1", ui::Align::alTop, 41);
    Image1 = Cria<ui::Image>(this, Panel1, "Image1");
    Image1->StockPicture = ui::StockPicture::spWarning;
    Image1->SetBounds(8, 4, 32, 32);
    Label1 = desenho::Rotulo(this, Panel1, "Label1", "Não foi gerado arquivo NF-e para a(s) nota(s) abaixo:", 48, 14);
    Label1->Font.Style = ui::fsBold;
    Label1->SetBounds(48, 14, 440, 16);

    Panel_Dica = desenho::Painel(this, this, "Panel_Dica", ui::Align::alBottom, 137);
    GroupBox1 = Cria<ui::GroupBox>(this, Panel_Dica, "GroupBox1");
    GroupBox1->Caption = "Dica";
    GroupBox1->Align = ui::Align::alClient;
    Memo1 = Cria<ui::Memo>(this, GroupBox1, "Memo1");
    Memo1->Align = ui::Align::alClient;
    Memo1->ReadOnly = true;
    Memo1->WordWrap = false;
    for (const char* linha : kDica) Memo1->Lines.Add(linha);

    Panel_Botoes = desenho::Painel(this, this, "Panel_Botoes", ui::Align::alBottom, 36);
    BtnDica = Cria<ui::Button>(this, Panel_Botoes, "BtnDica");
    BtnDica->Caption = "Dica >>";
    BtnDica->SetBounds(8, 6, 75, 25);
    BtnOK = Cria<ui::Button>(this, Panel_Botoes, "BtnOK");
    BtnOK->Caption = "OK";
    BtnOK->Default = true;
    BtnOK->SetBounds(416, 6, 75, 25);

    StringGrid1 = Cria<ui::ListView>(this, this, "StringGrid1");
    StringGrid1->Align = ui::Align::alClient;
    StringGrid1->ViewStyle = ui::ViewStyle::vsReport;
    StringGrid1->RowSelect = true;
    StringGrid1->ReadOnly = true;
    StringGrid1->AddColumn("Nota", 100);
    StringGrid1->AddColumn("Série", 60);
    StringGrid1->AddColumn("Destinatário", 326);

    OnShow = [this](ui::Component* s) { FormShow(s); };
    BtnDica->OnClick = [this](ui::Component* s) { BtnDicaClick(s); };
    BtnOK->OnClick = [this](ui::Component* s) { BtnOKClick(s); };
}

void TF_NFe_Msg::preencher_grid(const TMnota& mtx_nota, int mtx_linha) {
    StringGrid1->ClearItems();
    for (int i = 1; i <= mtx_linha && i < static_cast<int>(mtx_nota.size()); ++i)
        StringGrid1->AddItem(mtx_nota[i][2], {mtx_nota[i][3], mtx_nota[i][4]});
}

void TF_NFe_Msg::MostraDica(bool mostra) {
    Panel_Dica->Visible = mostra;
    BtnDica->Caption = mostra ? "Dica <<" : "Dica >>";
    Height = mostra ? kAlturaComDica : kAlturaSemDica;
}

void TF_NFe_Msg::FormShow(ui::Component*) {
    MostraDica(false);
    FocusControl(BtnDica);
}

void TF_NFe_Msg::BtnDicaClick(ui::Component*) { MostraDica(!Panel_Dica->Visible()); }

void TF_NFe_Msg::BtnOKClick(ui::Component*) { ModalResult = ui::mrOk; }

}  // namespace korva
