// TF_NFe_Msg: the requested invoices for which the NF-e TXT generator
// wrote no text (number, series, addressee), with a hint on what is usually
// missing.
#pragma once

#include "platform/ui/forms.h"
#include "printing/U_NFe.h"

namespace ui {
class Button;
class GroupBox;
class Image;
class Label;
class ListView;
class Memo;
class Panel;
}

namespace korva {

class KORVA_NFE_API TF_NFe_Msg : public ui::Form {
public:
    explicit TF_NFe_Msg(ui::Component* owner);
    const char* ClassName() const override { return "TF_NFe_Msg"; }

    // The first mtx_linha rows of the message matrix: columns 2 to 4 of
    // matrix row i in grid row i-1 (the key is not shown).
    void preencher_grid(const TMnota& mtx_nota, int mtx_linha);

    ui::Panel* Panel1;
    ui::Image* Image1;
    ui::Label* Label1;
    ui::ListView* StringGrid1;
    ui::Panel* Panel_Botoes;
    ui::Button* BtnDica;
    ui::Button* BtnOK;
    ui::Panel* Panel_Dica;
    ui::GroupBox* GroupBox1;
    ui::Memo* Memo1;

    void FormShow(ui::Component* Sender);
    void BtnDicaClick(ui::Component* Sender);
    void BtnOKClick(ui::Component* Sender);

private:
    void MostraDica(bool mostra);
};

}  // namespace korva
