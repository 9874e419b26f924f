// "Nota Entrada Tributação Detalhe ": the small dialog in which a clerk adds
// a manual ICMS or IPI row to the invoice's tax summary, in place, on the
// invoice editor's Q_Grid_Tributacao. A manual row carries no tax: its rate
// and value stay locked, and only "Isentas" and "Outras" can be chosen.
#pragma once

#include "frame/forms/C_DetailGrid2.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class __attribute__((visibility("default"))) TF_Nota_Entrada_Detalhe_Tributacao_Novo : public TF_DetailGrid2 {
public:
    explicit TF_Nota_Entrada_Detalhe_Tributacao_Novo(ui::Component* owner);
    ~TF_Nota_Entrada_Detalhe_Tributacao_Novo() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Tributacao_Novo"; }

    ui::Panel* PnlTributacao;
    ui::DBEdit* DBEdit1;  // BASE_CALCULO
    ui::DBRadioGroup* rtipoimposto;
    ui::DBRadioGroup* cx;  // CODIGO_TIPO_TRIBUTACAO
    ui::DBEdit* DBEdit2;   // ALIQUOTA
    ui::DBEdit* DBEdit3;   // IMPOSTO_CREDITADO
    ui::DBEdit* DBEdit4;   // ALIQUOTA_ICMS_CORRESP
    ui::DBEdit* DBEdit5;   // OBSERVACOES

    void FormShow(ui::Component* Sender) override;
    void HabilitaDesabilita();
    void rtipoimpostoClick(ui::Component* Sender);
    void B_NovoClick(ui::Component* Sender) override;
    void cxExit(ui::Component* Sender);
};

__attribute__((visibility("default"))) extern TF_Nota_Entrada_Detalhe_Tributacao_Novo* F_Nota_Entrada_Detalhe_Tributacao_Novo;

}  // namespace korva
