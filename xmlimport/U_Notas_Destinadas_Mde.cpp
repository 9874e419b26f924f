// The manifestation dialog (U_Notas_Destinadas_Mde.h).
#include "xmlimport/U_Notas_Destinadas_Mde.h"

#include <string>

#include "frame/forms/U_Desenho.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/strings.h"

namespace korva {

TF_Notas_Destinadas_Mde* F_Notas_Destinadas_Mde = nullptr;

namespace {

// The events in list order; the register sends by position.
const char* const kEventos[] = {
    "Conhecimento da Operação", "Confirmação da Operação", "Desconhecimento da Operação",
    "Operação não realizada",   "Desacordo",               "Cancelamento Desacordo",
};

// The positions whose event carries Memo2 ("Desconhecimento da Operação",
// "Operação não realizada", "Desacordo"), and the shortest text the
// authority's layout takes for it.
constexpr int kComJustificativa[] = {2, 3, 4};
constexpr int kMinimoJustificativa = 15;

[[maybe_unused]] const bool registrado =
    (RegistraManifestacaoDestinatario([](ui::Component* owner) -> IManifestacaoDestinatario* {
         F_Notas_Destinadas_Mde = ui::Create<TF_Notas_Destinadas_Mde>(owner);
         return F_Notas_Destinadas_Mde;
     }),
     true);

}  // namespace

TF_Notas_Destinadas_Mde::TF_Notas_Destinadas_Mde(ui::Component* owner) : TFilter5(owner) {
    Name = "F_Notas_Destinadas_Mde";
    Caption = "Manifestação do Destinatário";
    SetBounds(0, 0, 520, 400);
    BorderStyle = ui::FormBorderStyle::bsSingle;
    BorderIcons = ui::biSystemMenu | ui::biMinimize;
    Position = ui::FormPosition::poScreenCenter;
    SpeedButton2->Caption = "Envia";

    lbChaves = desenho::Rotulo(this, this, "lbChaves", "Chaves", 8, 40);
    Memo1 = new ui::Memo(this);
    Memo1->Parent = this;
    Memo1->Name = "Memo1";
    Memo1->SetBounds(8, 56, 496, 120);
    Memo1->ReadOnly = true;
    Memo1->ScrollBars = 2;

    lbDataEvento = desenho::Rotulo(this, this, "lbDataEvento", "Data Evento", 8, 184);
    cxDataEvento = new ui::DateEdit(this);
    cxDataEvento->Parent = this;
    cxDataEvento->Name = "cxDataEvento";
    cxDataEvento->SetBounds(8, 200, 140, 21);
    cxDataEvento->Date = rtl::Now();
    // The event goes with the server's clock and the company's zone: these
    // two only show, so nobody believes a typed date is sent.
    cxDataEvento->ReadOnly = true;

    lbEvento = desenho::Rotulo(this, this, "lbEvento", "Evento", 160, 184);
    ComboBox1 = new ui::ComboBox(this);
    ComboBox1->Parent = this;
    ComboBox1->Name = "ComboBox1";
    ComboBox1->SetBounds(160, 200, 250, 21);
    ComboBox1->Style = ui::ComboBoxStyle::csDropDownList;
    for (const char* e : kEventos) ComboBox1->Items.Add(e);
    ComboBox1->ItemIndex = 0;

    lbFuso = desenho::Rotulo(this, this, "lbFuso", "Fuso", 420, 184);
    edFuso = new ui::Edit(this);
    edFuso->Parent = this;
    edFuso->Name = "edFuso";
    edFuso->SetBounds(420, 200, 84, 21);
    edFuso->Text = "-03:00";
    edFuso->ReadOnly = true;

    lbJustificativa = desenho::Rotulo(this, this, "lbJustificativa", "Justificativa", 8, 232);
    Memo2 = new ui::Memo(this);
    Memo2->Parent = this;
    Memo2->Name = "Memo2";
    Memo2->SetBounds(8, 248, 496, 96);
    Memo2->ScrollBars = 2;

    // The event is the first thing the clerk chooses.
    ComboBox1->TabOrder = 0;
}

void TF_Notas_Destinadas_Mde::SpeedButton2Click(ui::Component* Sender) {
    // Told here, where the text can still be mended, rather than by the
    // authority's layout once the dialog has closed.
    const int posicao = ComboBox1->ItemIndex();
    bool pedeJustificativa = false;
    for (int p : kComJustificativa) pedeJustificativa = pedeJustificativa || p == posicao;
    const int tamanho = fiscal::TamanhoJustificativa(Memo2->Text());
    if (pedeJustificativa && tamanho < kMinimoJustificativa)
        Recusa("A justificativa do evento \"" + ComboBox1->Text() + "\" deve ter no mínimo " +
                   std::to_string(kMinimoJustificativa) + " caracteres (informados: " + std::to_string(tamanho) + ").",
               ui::MsgDlgType::mtWarning, Memo2);
    TFilter5::SpeedButton2Click(Sender);
}

TF_Notas_Destinadas_Mde::~TF_Notas_Destinadas_Mde() {
    if (F_Notas_Destinadas_Mde == this) F_Notas_Destinadas_Mde = nullptr;
}

}  // namespace korva
