// The seven cheque position dialogs of the bank dialog's "Cheque" tab: each
// edits, on the bank list's current row, the line and the column at which
// one item of a cheque is printed (the year dialog also its digits, the
// due-date dialog also the text printed before the date). One base holds
// what they share; the table of the items names each one's columns.
#pragma once

#include <memory>

#include "frame/forms/C_Single_Form.h"
#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"

namespace korva {

// One printed item of a cheque and the dialog that places it.
struct PosicaoCheque {
    const char* nomeForm;  // the dialog's form name
    const char* caption;
    const char* colunaLinha;
    const char* colunaColuna;
    bool focaLinha;  // the show handler puts the focus on "Linha"
};

class TF_Detalhe_Banco_Cheque : public TF_Single_Form {
public:
    TF_Detalhe_Banco_Cheque(ui::Component* owner, db::DataSource* DS_Banco, const PosicaoCheque& posicao);
    const char* ClassName() const override { return "TF_Detalhe_Banco_Cheque"; }

    ui::DBSpinEdit* edtLinha;
    ui::DBSpinEdit* edtColuna;

    void FormShow(ui::Component* Sender) override;
    // The value being typed reaches its column before the dialog closes.
    void B_SairClick(ui::Component* Sender) override;

protected:
    const PosicaoCheque& posicao_;
};

#define KORVA_POSICAO_CHEQUE(Classe)                                                        \
    class Classe : public TF_Detalhe_Banco_Cheque {                                         \
    public:                                                                                 \
        Classe(ui::Component* owner, db::DataSource* DS_Banco);                             \
        const char* ClassName() const override { return #Classe; }                          \
    };
KORVA_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Valores)
KORVA_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Extenso)
KORVA_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Extenso2)
KORVA_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Nominal)
KORVA_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Data)
#undef KORVA_POSICAO_CHEQUE

// The year: also its digits, 4 ("4 - AAAA") or 2 ("2 - AA").
class TF_Detalhe_Banco_Cheque_Ano : public TF_Detalhe_Banco_Cheque {
public:
    TF_Detalhe_Banco_Cheque_Ano(ui::Component* owner, db::DataSource* DS_Banco);
    ~TF_Detalhe_Banco_Cheque_Ano() override;
    const char* ClassName() const override { return "TF_Detalhe_Banco_Cheque_Ano"; }

    db::Query* Q_Ano;  // the two entries, from a constant query
    std::unique_ptr<db::DataSource> DS_Ano;
    ui::DBLookupComboBox* cbQtdCaracteres;

    void FormShow(ui::Component* Sender) override;
};

// The due date: also the text printed before it.
class TF_Detalhe_Banco_Cheque_Vencimento : public TF_Detalhe_Banco_Cheque {
public:
    TF_Detalhe_Banco_Cheque_Vencimento(ui::Component* owner, db::DataSource* DS_Banco);
    const char* ClassName() const override { return "TF_Detalhe_Banco_Cheque_Vencimento"; }

    ui::DBEdit* edtDescricao;
};

}  // namespace korva
