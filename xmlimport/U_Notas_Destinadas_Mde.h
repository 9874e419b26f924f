// "Manifestação do Destinatário": the event to send for the access keys the
// clerk marked in the register's receipt queue. The dialog sends nothing:
// the register fills it, shows it and, on "Envia", sends the events and
// records them. It opens through the registry the register offers
// (invoice/U_Nota_Entrada_Novo_manifesto.h).
#pragma once

#include "frame/forms/C_Filter5.h"
#include "invoice/register/U_Nota_Entrada_Novo_manifesto.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class __attribute__((visibility("default"))) TF_Notas_Destinadas_Mde : public TFilter5,
                                                                       public IManifestacaoDestinatario {
public:
    explicit TF_Notas_Destinadas_Mde(ui::Component* owner);
    ~TF_Notas_Destinadas_Mde() override;
    const char* ClassName() const override { return "TF_Notas_Destinadas_Mde"; }

    ui::Label* lbChaves;
    ui::Memo* Memo1;
    ui::Label* lbDataEvento;
    ui::DateEdit* cxDataEvento;
    ui::Label* lbEvento;
    ui::ComboBox* ComboBox1;
    ui::Label* lbJustificativa;
    ui::Memo* Memo2;
    ui::Label* lbFuso;
    ui::Edit* edFuso;

    // "Envia": an event that goes with a justification ends the dialog only
    // when the text has the authority's minimum length.
    void SpeedButton2Click(ui::Component* Sender) override;

    // IManifestacaoDestinatario
    ui::Form& Formulario() override { return *this; }
    ui::Memo* Chaves() override { return Memo1; }
    ui::ComboBox* Eventos() override { return ComboBox1; }
    ui::Memo* Justificativa() override { return Memo2; }
    ui::Edit* Fuso() override { return edFuso; }
};

extern TF_Notas_Destinadas_Mde* F_Notas_Destinadas_Mde;

}  // namespace korva
