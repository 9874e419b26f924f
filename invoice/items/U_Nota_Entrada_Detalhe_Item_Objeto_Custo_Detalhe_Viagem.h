// "Detalhes da Distribuição Financeira" of a category that distributes trip
// expenses: the line's trip (open trips only), account, cost object,
// vehicle, quantity and deductions from the trip; view only when the caller
// asks (ModoConsulta). The line's checks before it is stored belong to the
// item editor.
#pragma once

#include <functional>
#include <string>

#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Distribuicao.h"
#include "platform/rtl/variant.h"

namespace korva {

class TF_Nota_Entrada_Detalhe_Item_Novo;

// What the trip dialogs read of a trip typed in: none (or cancelled), one
// no longer in progress, or one in progress with its dates.
enum class SituacaoViagem { Inexistente, Fechada, Aberta };
SituacaoViagem ConsultaViagem(const std::string& codigo, std::string& datas);
// The exit check of a trip edit (`ID_VIAGEM` of `linha`): an open trip shows
// its dates in `datas` and calls `liga(true)`; an unknown one calls
// `liga(false)`, a closed one is cleared; either way its warning, the focus
// back on the edit and the exit abandoned.
void VerificaViagemDigitada(ui::DBEdit* edit, ui::Label* datas, db::Dataset& linha,
                            const std::function<void(bool)>& liga);
// The searches of the trip dialogs, each the chosen code or Null: the trips
// in progress (newest first), the fleet-cost accounts of the company, the
// active cost objects, the vehicles of a trip.
rtl::Variant PesquisaViagem();
rtl::Variant PesquisaContaViagem(const rtl::Variant& empresa);
rtl::Variant PesquisaObjetoCustoViagem();
rtl::Variant PesquisaVeiculoViagem(const rtl::Variant& viagem);

// The asset of a code.
struct BemViagem {
    bool achou = false;
    rtl::Variant id, codigo;
    std::string descricao;
};
BemViagem LeBemViagem(const rtl::Variant& codigo);

// The vehicle's own cost object for a line being edited that has a vehicle,
// an account (`campoConta` above 0) and no cost object yet, while the
// cost-object edit is open. True when it was set (the caller checks it).
bool SugereObjetoCustoVeiculo(db::Dataset& linha, const char* campoConta, ui::Control* objeto);

// After a valid account of a line being edited: when the company deducts
// from the commission by itself and the account is new since the last
// time, a user listed for it confirms the change of an existing line (No
// undoes the line's changes and stops), and a listed account ticks
// VIAGEM_DESCONTAR_COMISSAO. `anterior` keeps the account seen last.
void DeducaoAutomatica(db::Dataset& linha, const rtl::Variant& empresa, double& anterior, const std::string& legenda);

// A trip line's account: an active financial commitment of an expense or
// non-operating group whose code is a leaf account of the company (or of
// one it is a branch of).
struct ContaViagem {
    bool achou = false;
    int possuiCentroCusto = 0;
    rtl::Variant codigoContaContabil, conta;
    std::string descricao;
};
ContaViagem LeContaViagem(const rtl::Variant& codigo, const rtl::Variant& empresa);

class __attribute__((visibility("default"))) TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem
    : public TF_Nota_Entrada_Detalhe_Item_Distribuicao_Viagem {
public:
    TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem(TF_Nota_Entrada_Detalhe_Item_Novo* item,
                                                            db::DataSource* linhas, db::DataSource* totais);
    const char* ClassName() const override { return "TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem"; }

    bool ModoConsulta = false;

    void FormShow(ui::Component* Sender) override;
    void B_NovoClick(ui::Component* Sender) override;
    void dbeIdViagemExit(ui::Component* Sender) override;
    void DBEdit2Exit(ui::Component* Sender) override;
    void DBEdit1Exit(ui::Component* Sender) override;
    void btnViagemClick(ui::Component* Sender) override;
    void b_objeto_custoClick(ui::Component* Sender) override;
    void b_empenhoClick(ui::Component* Sender) override;
    void b_equipamentoClick(ui::Component* Sender) override;
    void DBEdit4Exit(ui::Component* Sender) override;

private:
    TF_Nota_Entrada_Detalhe_Item_Novo* item_;
    void LigaViagem(bool ligado);
};

__attribute__((visibility("default"))) extern TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem*
    F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem;

}  // namespace korva
