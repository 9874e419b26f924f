// What a payable costs today: the net amount computed from the charge
// fields of its row (fine and daily interest after the original due date,
// the fixed interest, the discount until its deadline or the daily
// discount before the due date, the slip fee), the exits of the charge
// fields that keep the pairs exclusive, the value's exit and the rounding
// to the cent the instruction checks compare with.
#include <cfenv>
#include <cmath>
#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/dataset.h"
#include "platform/rtl/clock.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

double Dia(db::Field& f) { return std::floor(f.AsFloat()); }

}  // namespace

double TF_Titulo_Pagar_Detalhe::ArredondaCentavos(double valor) {
    // Ties go to the even cent, as the processor rounds by default.
    return std::nearbyint(valor * 100.0) / 100.0;
}

double TF_Titulo_Pagar_Detalhe::ValorLiquidoHoje() {
    db::Query& t = *MainTable;
    if (!t.FieldByName("DATA_BAIXA").IsNull()) return 0;
    const double hoje = std::floor(static_cast<double>(rtl::GetClock().Today()));
    const double valor = Numero(t.FieldByName("VALOR"));
    const double abatimento = Numero(t.FieldByName("ABATIMENTO"));
    const double base = abatimento > 0 ? valor - abatimento : valor;
    // A payable without an original due date carries no fine, interest or
    // daily discount: there is no day it is late from.
    const bool temVencimento = !t.FieldByName("DATA_VENCIMENTO_ORIGINAL").IsNull();
    double multa = 0, juros = 0, diario = 0;
    if (temVencimento) {
        const double original = Dia(t.FieldByName("DATA_VENCIMENTO_ORIGINAL"));
        double referencia = original;
        // On a Monday a weekend due date is not late yet.
        if (rtl::DayOfWeek(rtl::TDateTime(hoje)) == 2) {
            const int semana = rtl::DayOfWeek(rtl::TDateTime(referencia));
            if (semana == 7) referencia += 2;
            if (semana == 1) referencia += 1;
        }
        const double atraso = hoje - referencia;
        if (atraso > 0 && Numero(t.FieldByName("MULTA")) > 0) multa = Numero(t.FieldByName("MULTA"));
        if (atraso > 0 && Numero(t.FieldByName("MORA_DIARIA")) > 0) juros = atraso * Numero(t.FieldByName("MORA_DIARIA"));
        if (original - hoje > 0 && Numero(t.FieldByName("DESCONTO_DIARIO")) > 0)
            diario = Numero(t.FieldByName("DESCONTO_DIARIO")) * (original - hoje);
    }
    const double fixo = Numero(t.FieldByName("VALOR_JUROS")) > 0 ? Numero(t.FieldByName("VALOR_JUROS")) : 0;
    double desconto = 0;
    if (!t.FieldByName("DATA_DESCONTO").IsNull() && Dia(t.FieldByName("DATA_DESCONTO")) - hoje >= 0 &&
        Numero(t.FieldByName("DESCONTO")) > 0)
        desconto = t.FieldByName("DESC_TIPO_DESCONTO").AsString() == "%" ? Numero(t.FieldByName("DESCONTO")) / 100 * valor
                                                                        : Numero(t.FieldByName("DESCONTO"));
    const double bruto = base + multa + juros + fixo;
    double liquido;
    if (abatimento <= 0)
        liquido = bruto - desconto - diario;
    else
        liquido = desconto > 0 ? bruto - desconto : bruto - diario;
    return liquido + Numero(t.FieldByName("TAXA_BOLETO"));
}

void TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido() {
    if (!MainTable || !MainTable->Active()) return;
    db::Query& t = *MainTable;
    Q_ValorAtualizado->Close();
    Q_ValorAtualizado->ParamByName("sequencial_titulo_pagar").Value = t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    Q_ValorAtualizado->Open();
    if (!EmEdicao()) return;
    t.FieldByName("VALOR_ATUALIZADO").SetAsFloat(
        Q_ValorAtualizado->IsEmpty() || Q_ValorAtualizado->Fields(0).IsNull() ? 0 : Q_ValorAtualizado->Fields(0).AsFloat());
    t.FieldByName("VALOR_LIQUIDO").SetAsFloat(ValorLiquidoHoje());
}

void TF_Titulo_Pagar_Detalhe::LigaEncargos() {
    Q_ValorAtualizado = CriaConsulta(this, "Q_ValorAtualizado");
    Q_ValorAtualizado->SQL.SetText(
        "select /* PRG #4044 */ KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, TRUNC(SYSDATE) )"
        "  valor_atualizado from korva_fin.titulo_pagar t where t.sequencial_titulo_pagar = :sequencial_titulo_pagar");
    dbMultaPerc->OnExit = [this](ui::Component*) {
        db::Query& t = *MainTable;
        if (Numero(t.FieldByName("JUROS_MULTA")) > 0 && EmEdicao())
            t.FieldByName("MULTA").SetAsFloat(Numero(t.FieldByName("VALOR")) * Numero(t.FieldByName("JUROS_MULTA")) / 100);
        Calcula_Valor_Liquido();
    };
    auto dataDesconto = [this](ui::Component*) {
        db::Query& t = *MainTable;
        if (!t.FieldByName("DATA_VENCIMENTO").IsNull() && !t.FieldByName("DATA_DESCONTO").IsNull() &&
            Dia(t.FieldByName("DATA_VENCIMENTO")) < Dia(t.FieldByName("DATA_DESCONTO"))) {
            ui::MessageDlg("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!",
                           ui::MsgDlgType::mtInformation, ui::mbOK);
            if (EmEdicao()) t.FieldByName("DATA_DESCONTO").Clear();
            if (DBDateEdit4->CanFocus()) DBDateEdit4->SetFocus();
        }
        Calcula_Valor_Liquido();
    };
    DBEdit8->OnExit = dataDesconto;
    DBDateEdit4->OnExit = dataDesconto;
    dbMoraPerc->OnExit = [this](ui::Component*) {
        if (!EmEdicao()) return;
        db::Query& t = *MainTable;
        if (Numero(t.FieldByName("JUROS_MORA")) > 0)
            t.FieldByName("MORA_DIARIA").SetAsFloat(Numero(t.FieldByName("VALOR")) * Numero(t.FieldByName("JUROS_MORA")) / 100);
        if (Numero(t.FieldByName("MORA_DIARIA")) != 0 && Numero(t.FieldByName("VALOR_JUROS")) != 0)
            t.FieldByName("VALOR_JUROS").SetAsFloat(0);
        Calcula_Valor_Liquido();
    };
    DBEdit9->OnExit = [this](ui::Component*) { Calcula_Valor_Liquido(); };
    DBEdit12->OnExit = [this](ui::Component*) {
        if (!EmEdicao()) return;
        db::Query& t = *MainTable;
        if (Numero(t.FieldByName("VALOR_JUROS")) != 0 && Numero(t.FieldByName("MORA_DIARIA")) != 0) {
            t.FieldByName("MORA_DIARIA").SetAsFloat(0);
            t.FieldByName("JUROS_MORA").SetAsFloat(0);
        }
        Calcula_Valor_Liquido();
    };
    auto desconto = [this](bool doTipo) {
        if (!EmEdicao()) return;
        db::Query& t = *MainTable;
        if (Numero(t.FieldByName("DESCONTO")) != 0) {
            DBDateEdit4->Enabled = true;
            if (!doTipo) {
                DBComboBox1->Enabled = true;
                DBComboBox1->Color = ui::clWindow;
                if (DBComboBox1->CanFocus()) DBComboBox1->SetFocus();
            } else if (DBDateEdit4->CanFocus()) {
                DBDateEdit4->SetFocus();
            }
            if (Numero(t.FieldByName("DESCONTO_DIARIO")) != 0) t.FieldByName("DESCONTO_DIARIO").SetAsFloat(0);
        } else {
            t.FieldByName("DATA_DESCONTO").Clear();
            DBDateEdit4->Enabled = false;
            if (!doTipo) {
                DBComboBox1->Enabled = false;
                DBComboBox1->Color = ui::clMenu;
            }
            if (DBEdit16->CanFocus()) DBEdit16->SetFocus();
        }
        Calcula_Valor_Liquido();
    };
    AdrockDBCalcEdit4->OnExit = [desconto](ui::Component*) { desconto(false); };
    DBComboBox1->OnExit = [desconto](ui::Component*) { desconto(true); };
    DBEdit16->OnExit = [this](ui::Component*) {
        if (!EmEdicao()) return;
        db::Query& t = *MainTable;
        if (Numero(t.FieldByName("DESCONTO_DIARIO")) > 0 && Numero(t.FieldByName("DESCONTO")) > 0) {
            t.FieldByName("DESCONTO").SetAsFloat(0);
            t.FieldByName("DATA_DESCONTO").Clear();
        }
        Calcula_Valor_Liquido();
    };
    dbEdtTaxaBoleto->OnExit = [this](ui::Component*) {
        if (EmEdicao() && Numero(MainTable->FieldByName("TAXA_BOLETO")) != 0) Calcula_Valor_Liquido();
    };
    DBEdit7->OnExit = [this](ui::Component*) { SaidaValor(); };
}

void TF_Titulo_Pagar_Detalhe::SaidaValor() {
    GeraCustoTituloPagar();
    if (dbMultaPerc->OnExit) dbMultaPerc->OnExit(dbMultaPerc);
    if (dbMoraPerc->OnExit) dbMoraPerc->OnExit(dbMoraPerc);
    if (!Inserindo()) return;
    db::Query& t = *MainTable;
    const rtl::Variant indice = t.FieldByName("CODIGO_INDICE").Value();
    const double taxa = ValorIndiceHoje(indice);
    const double valor = Numero(t.FieldByName("VALOR"));
    const bool real = !indice.IsNullOrEmpty() && indice.AsFloat() == 1;
    t.FieldByName("VALOR_TOTAL").SetAsFloat(real ? valor * taxa : valor);
    t.FieldByName("VALOR_TITULO").SetAsFloat(real ? valor : valor * taxa);
    t.FieldByName("VALOR_ATUALIZADO").SetAsFloat(valor * taxa);
    t.FieldByName("VALOR_ABERTO").SetAsFloat(valor);
    // The quotation panel's rates are those of the emission date (a contract
    // payable keeps its own exchange value), not today's.
    Q_Cotacao->Close();
    Q_Cotacao->Open();
    const bool cotado = !Q_Cotacao->IsEmpty();
    t.FieldByName("VALOR_CAMBIO").SetValue(cotado ? Q_Cotacao->FieldByName("VALOR_CAMBIO").Value() : rtl::Null());
    t.FieldByName("COTACAO_HOJE").SetValue(cotado ? Q_Cotacao->FieldByName("COTACAO_HOJE").Value() : rtl::Null());
}

}  // namespace korva
