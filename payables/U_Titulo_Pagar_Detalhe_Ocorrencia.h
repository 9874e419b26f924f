// "Detalhes Ocorrências": the record dialog in which one occurrence of a
// payable is typed (its type among those the user may record, the server's
// day, a complement shaped by the type and a remark), on the payable
// detail's cached Q_HistoricoOcorrencia row; and "Observação", the
// read-only pop-up showing an occurrence's remark.
#pragma once

#include <string>

#include "frame/forms/C_DetailGrid2.h"
#include "platform/ui/dbctrls.h"
#include "frame/forms/C_Single_Form5.h"
#include "platform/ui/extctrls.h"

namespace korva {

class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TF_DetailGrid2 {
public:
    // `historico`: the detail's occurrence rows; `titulo`: its payable.
    TF_Titulo_Pagar_Detalhe_Ocorrencia(ui::Component* owner, db::DataSource* historico, db::Query* titulo);
    ~TF_Titulo_Pagar_Detalhe_Ocorrencia() override;
    const char* ClassName() const override { return "TF_Titulo_Pagar_Detalhe_Ocorrencia"; }

    ui::DBEdit* AdrockDBDateTimeEdit1;  // DATA, "Data"
    ui::DBEdit* DBEdit1;                // ID_OCORRENCIA_PAGAR, "Ocorrência"
    ui::SpeedButton* b_ocorrencia;
    ui::DBText* DBText3;                // DESCRICAO_OCORRENCIA
    ui::MaskEdit* AdrockMaskEdit1;      // "Complemento" (copied into COMPLEMENTO)
    ui::DBMemo* DBMemo1;                // OBSERVACAO

    void FormShow(ui::Component* Sender) override;
    void B_NovoClick(ui::Component* Sender) override;
    void DBEdit1Exit(ui::Component* Sender);
    void b_ocorrenciaClick(ui::Component* Sender);
    void AdrockMaskEdit1Change(ui::Component* Sender);

private:
    db::Query* Linha() const;
    db::DataSource* historico_;
    db::Query* titulo_;
};

extern TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Titulo_Pagar_Detalhe_Ocorrencia;

class TF_Titulo_Pagar_Ocorrencia : public TF_Single_Form5 {
public:
    explicit TF_Titulo_Pagar_Ocorrencia(ui::Component* owner);
    const char* ClassName() const override { return "TF_Titulo_Pagar_Ocorrencia"; }
    ui::Memo* mObservacao;
};

// The refusal of a type the user may not record (the entry dialog's exit
// check and the history's save share it).
std::string TextoOcorrenciaNaoPermitida(const std::string& descricao);

}  // namespace korva
