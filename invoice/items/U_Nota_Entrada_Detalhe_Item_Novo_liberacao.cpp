// The value unlock switches of the item's taxes: ticked, the value is typed
// and kept (the recomputation leaves it alone); unticked by the user, it is
// computed again. Each switch's state is a column of the item row.
#include "invoice/U_ImpostoItem.h"
#include "invoice/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

double Num(const db::Field* f) { return !f || f->IsNull() ? 0.0 : f->AsFloat(); }
std::string Texto(const db::Field* f) { return !f || f->IsNull() ? std::string() : rtl::Trim(f->AsString()); }
bool Editando(db::Dataset& d) { return d.State() == db::dsEdit || d.State() == db::dsInsert; }

void Trava(ui::DBEdit* e) {
    e->ReadOnly = true;
    e->Color = ui::clBtnFace;
}

void Foca(ui::Control* c) {
    if (c->CanFocus()) c->SetFocus();
}

}  // namespace

// The switches and the item columns that keep their states.
static const std::pair<ui::CheckBox* TF_Nota_Entrada_Detalhe_Item_Novo::*, const char*> kChaves[] = {
    {&TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberadaBaseICMS, "TRIBUTACAO_ALTERADA_MANUAL"},
    {&TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberadoICMS, "LIBERADO_VALOR_ICMS_NFE"},
    {&TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberadoIPI, "LIBERADO_VALOR_IPI_NFE"},
    {&TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberadoPIS, "LIBERADO_VALOR_PIS_NFE"},
    {&TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberadoCOFINS, "LIBERADO_VALOR_COFINS_NFE"},
    {&TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberadoISS, "LIBERADO_VALOR_ISS"},
};

void TF_Nota_Entrada_Detalhe_Item_Novo::LigaLiberacao() {
    for (const auto& [chave, coluna] : kChaves) {
        ui::CheckBox* c = this->*chave;
        c->TabStop = false;
        c->OnClick = [this](ui::Component* s) { chkLiberadoICMSClick(s); };
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CarregaLiberacao() {
    for (const auto& [chave, coluna] : kChaves) (this->*chave)->Checked = Num(Item().FindField(coluna)) == 1;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberadoICMSClick(ui::Component* Sender) {
    db::Dataset& item = Item();
    auto* chave = dynamic_cast<ui::CheckBox*>(Sender);
    if (!chave || !Editando(item)) {
        VerificaImpostoEntradaAutomatico();
        return;
    }
    const bool ativo = ActiveControl() == chave;
    const bool marcado = chave->Checked();
    auto grava = [&item](const char* coluna, bool valor) {
        if (db::Field* f = item.FindField(coluna)) f->SetAsInteger(valor ? 1 : 0);
    };
    const std::string icms = Texto(item.FindField("CODIGO_SITUACAO_TRIBUTARIA"));
    const std::string ipi = Texto(item.FindField("SITUACAO_TRIBUTARIA_IPI"));
    const std::string pis = Texto(item.FindField("SITUACAO_TRIBUTARIA_PIS"));
    auto recalcula = [&](bool base, bool valor, bool basePis, bool valorIpi, bool valorPis, bool valorCofins,
                         bool valorIss) {
        verifica_situacao(icms, ipi, pis, false, base, valor, false, valorIpi, basePis, false, valorPis, valorCofins,
                          valorIss, false);
    };
    if (chave == chkLiberadaBaseICMS) {
        grava("TRIBUTACAO_ALTERADA_MANUAL", marcado);
        AtualizaEdicaoLiberada(DBEdit43, chave);
        if (marcado) Foca(DBEdit43);
        if (ativo) {
            Libera({chkLiberadoICMS});
            recalcula(!marcado, true, !marcado, false, !marcado, !marcado, false);
        }
    } else if (chave == chkLiberadoICMS) {
        grava("LIBERADO_VALOR_ICMS_NFE", marcado);
        if (icms.empty()) {
            chave->Checked = false;
            Trava(DBEdit44);
            return;
        }
        DBEdit44->ReadOnly = false;
        const bool aberto = Q_Categoria->Active() && !Q_Categoria->IsEmpty();
        ValidaSituacaoTributariaICMS(
            icms, false, DBEdit4, aberto ? static_cast<int>(Num(Q_Categoria->FindField("NOTA_TRANSFERENCIA_ICMS"))) : 0,
            DBEdit44, chave, Texto(Cabecalho().FindField("SEQUENCIAL_CATEGORIA_ENTRADA")),
            aberto ? static_cast<int>(Num(Q_Categoria->FindField("POSSUI_REGIME_ESPECIAL"))) : 0);
        if (chave->Checked()) Foca(DBEdit44);
        else if (ativo) recalcula(false, true, false, false, false, false, false);
    } else if (chave == chkLiberadoIPI) {
        grava("LIBERADO_VALOR_IPI_NFE", marcado);
        if (ipi.empty()) {
            chave->Checked = false;
            Trava(DBEdit5);
            return;
        }
        DBEdit5->ReadOnly = false;
        ValidaSituacaoTributariaIPI(ipi, false, DBEdit5, DBEdit48, chave);
        if (chave->Checked()) Foca(DBEdit48);
        else if (ativo) recalcula(false, false, false, true, false, false, false);
    } else if (chave == chkLiberadoPIS || chave == chkLiberadoCOFINS) {
        // Both columns follow both boxes.
        grava("LIBERADO_VALOR_PIS_NFE", chkLiberadoPIS->Checked());
        grava("LIBERADO_VALOR_COFINS_NFE", chkLiberadoCOFINS->Checked());
        if (pis.empty()) {
            chkLiberadoPIS->Checked = false;
            chkLiberadoCOFINS->Checked = false;
            return;
        }
        ValidaSituacaoTributariaPISCOFINS(pis, false, DBEdit53, nullptr, DBEdit54, nullptr, chkLiberadoPIS,
                                          chkLiberadoCOFINS);
        if (!chave->Checked() && ativo)
            recalcula(false, false, false, false, chave == chkLiberadoPIS, chave == chkLiberadoCOFINS, false);
    } else if (chave == chkLiberadoISS) {
        grava("LIBERADO_VALOR_ISS", marcado);
        if (Num(item.FindField("BASE_CALCULO_ISS")) > 0 && Num(item.FindField("ALIQUOTA_ISS")) > 0) {
            if (!marcado && ativo) recalcula(false, false, false, false, false, false, true);
        } else {
            chave->Checked = false;
            return;
        }
    }
    VerificaImpostoEntradaAutomatico();
}

}  // namespace korva
