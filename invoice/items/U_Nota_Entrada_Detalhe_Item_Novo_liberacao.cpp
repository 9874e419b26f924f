// The value unlock switches of the item's taxes: ticked, the value is typed
// and kept (the recomputation leaves it alone); unticked by the user, it is
// computed again. Each switch's state is a column of the item row.
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "invoice/U_ImpostoItem.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

void Trava(ui::DBEdit* e) {
    e->ReadOnly = true;
    e->Color = ui::clBtnFace;
}

void Foca(ui::Control* c) {
    if (c->CanFocus()) c->SetFocus();
}

// A code its tax's table does not have: for a switch set by code it counts
// as no code (the exit that runs next says what is wrong, once).
bool Cadastrado(const char* tabela, const std::string& cst) {
    return !BuscaValorCampo(tabela, "DESCRICAO", "CODIGO_SITUACAO_TRIBUTARIA", "", rtl::Variant(cst)).IsNullOrEmpty();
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
    {&TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberadaValorDesoneracao, "LIBERA_VALOR_DESONERACAO"},
};

// The switches of step 6: the desonerated value and the seven IBS/CBS
// values, each with the edit it unlocks.
struct ChaveValor {
    ui::CheckBox* TF_Nota_Entrada_Detalhe_Item_Novo::*chave;
    const char* coluna;
    ui::DBEdit* TF_Nota_Entrada_Detalhe_Item_Novo::*edicao;
};
using TF = TF_Nota_Entrada_Detalhe_Item_Novo;
static const ChaveValor kChavesValor[] = {
    {&TF::chkLiberadaValorDesoneracao, "LIBERA_VALOR_DESONERACAO", &TF::Edt_ValorDesoneracao},
    {&TF::cbkIBSBaseCalculo, "LIBERADO_BASE_CALCULO_IBS_CBS", &TF::bdeIBSBaseCalculo},
    {&TF::cbkIBSValorDiferimento, "LIBERADO_DIFERIMENTO_IBS_UF", &TF::dbeIBSValorDiferimento},
    {&TF::cbkIBSValorUF, "LIBERADO_VALOR_IBS_UF", &TF::dbeIBSValorUF},
    {&TF::cbkIBSMunValorDiferimento, "LIBERADO_DIFERIMENTO_IBS_MUN", &TF::bdeIBSMunValorDiferimento},
    {&TF::cbkIBSMunValor, "LIBERADO_VALOR_IBS_MUN", &TF::bdeIBSMunValor},
    {&TF::cbkCBSValorDiferimento, "LIBERADO_DIFERIMENTO_CBS", &TF::bdeCBSValorDiferimento},
    {&TF::cbkCBSValor, "LIBERADO_VALOR_CBS", &TF::bdeCBSValor},
};

void TF_Nota_Entrada_Detalhe_Item_Novo::LigaLiberacao() {
    for (const auto& [chave, coluna] : kChaves) {
        ui::CheckBox* c = this->*chave;
        c->TabStop = false;
        c->OnClick = [this](ui::Component* s) { chkLiberadoICMSClick(s); };
    }
    for (const ChaveValor& v : kChavesValor) {
        ui::CheckBox* c = this->*v.chave;
        c->TabStop = false;
        c->OnClick = [this](ui::Component* s) { chkLiberadoICMSClick(s); };
    }
    CKLIBERABASEDIF->TabStop = false;
    CKLIBERABASEDIF->OnClick = [this](ui::Component* s) { CKLIBERABASEDIFClick(s); };
}

// The stored states, each switch's click run once (by the change of state or
// directly) so that its edit gets its look; none is active, nothing is computed.
void TF_Nota_Entrada_Detalhe_Item_Novo::CarregaLiberacao() {
    auto aplica = [this](ui::CheckBox* c, const char* coluna) {
        const bool marcado = Numero(Item().FindField(coluna)) == 1;
        if (c->Checked() != marcado)
            c->Checked = marcado;
        else if (c->OnClick)
            c->OnClick(c);
    };
    for (const auto& [chave, coluna] : kChaves)
        if (this->*chave != chkLiberadaValorDesoneracao) aplica(this->*chave, coluna);
    aplica(CKLIBERABASEDIF, "LIBERA_BASE_DIF_ALIQUOTA");
    aplica(chkLiberadaValorDesoneracao, "LIBERA_VALOR_DESONERACAO");
    // The IBS/CBS switches keep their states; their edits follow them.
    for (const ChaveValor& v : kChavesValor) {
        if (v.chave == &TF::chkLiberadaValorDesoneracao) continue;
        ui::CheckBox* c = this->*v.chave;
        ui::DBEdit* e = this->*v.edicao;
        const bool marcado = Numero(Item().FindField(v.coluna)) == 1;
        if (c->Checked() != marcado) c->Checked = marcado;
        e->Enabled = marcado;
        AtualizaEdicaoLiberada(e, c);
    }
}

// The differential-rate base: typed while ticked; unticked, computed again.
void TF_Nota_Entrada_Detalhe_Item_Novo::CKLIBERABASEDIFClick(ui::Component*) {
    db::Dataset& item = Item();
    if (!MainTable || !item.Editing()) return;
    if (db::Field* f = item.FindField("LIBERA_BASE_DIF_ALIQUOTA")) f->SetAsInteger(CKLIBERABASEDIF->Checked() ? 1 : 0);
    if (CKLIBERABASEDIF->Checked() && DBEditBASEDIFERENCIAL->CanFocus()) {
        DBEditBASEDIFERENCIAL->ReadOnly = false;
        DBEditBASEDIFERENCIAL->Color = ui::clBtnFace;
    } else if (DBEditBASEDIFERENCIAL->CanFocus()) {
        CalculaDiferencialAliquotaItem();
        Trava(DBEditBASEDIFERENCIAL);
    }
    AtualizaEdicaoLiberada(DBEditBASEDIFERENCIAL, CKLIBERABASEDIF);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::chkLiberadoICMSClick(ui::Component* Sender) {
    db::Dataset& item = Item();
    auto* chave = dynamic_cast<ui::CheckBox*>(Sender);
    // The rules being applied have decided the locks already.
    auto automatico = [this] {
        if (!aplicandoRegras_) VerificaImpostoEntradaAutomatico();
    };
    if (!chave || !item.Editing()) {
        automatico();
        return;
    }
    const bool ativo = ActiveControl() == chave;
    const bool marcado = chave->Checked();
    auto grava = [&item](const char* coluna, bool valor) {
        if (db::Field* f = item.FindField(coluna)) f->SetAsInteger(valor ? 1 : 0);
    };
    const std::string icms = TextoAparado(item.FindField("CODIGO_SITUACAO_TRIBUTARIA"));
    const std::string ipi = TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_IPI"));
    const std::string pis = TextoAparado(item.FindField("SITUACAO_TRIBUTARIA_PIS"));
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
        if (icms.empty() || (!ativo && !Cadastrado("KORVA_FIS.SITUACAO_TRIBUTARIA", icms))) {
            chave->Checked = false;
            Trava(DBEdit44);
            return;
        }
        DBEdit44->ReadOnly = false;
        const bool aberto = Q_Categoria->Active() && !Q_Categoria->IsEmpty();
        ValidaSituacaoTributariaICMS(
            icms, false, DBEdit4, aberto ? static_cast<int>(Numero(Q_Categoria->FindField("NOTA_TRANSFERENCIA_ICMS"))) : 0,
            DBEdit44, chave, TextoAparado(Cabecalho().FindField("SEQUENCIAL_CATEGORIA_ENTRADA")),
            aberto ? static_cast<int>(Numero(Q_Categoria->FindField("POSSUI_REGIME_ESPECIAL"))) : 0);
        if (chave->Checked()) Foca(DBEdit44);
        else if (ativo) recalcula(false, true, false, false, false, false, false);
    } else if (chave == chkLiberadoIPI) {
        grava("LIBERADO_VALOR_IPI_NFE", marcado);
        if (ipi.empty() || (!ativo && !Cadastrado("KORVA_FIS.SITUACAO_TRIBUTARIA_IPI", ipi))) {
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
        if (pis.empty() || (!ativo && !Cadastrado("KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", pis))) {
            chkLiberadoPIS->Checked = false;
            chkLiberadoCOFINS->Checked = false;
            Trava(DBEdit56);
            Trava(DBEdit57);
            return;
        }
        DBEdit56->ReadOnly = false;
        DBEdit57->ReadOnly = false;
        ValidaSituacaoTributariaPISCOFINS(pis, false, DBEdit53, DBEdit56, DBEdit54, DBEdit57, chkLiberadoPIS,
                                          chkLiberadoCOFINS);
        if (chave->Checked()) {
            if (chave == chkLiberadoPIS) Foca(DBEdit56);
            else Foca(DBEdit57);
        } else if (ativo) {
            recalcula(false, false, false, false, chave == chkLiberadoPIS, chave == chkLiberadoCOFINS, false);
        }
    } else if (chave == chkLiberadoISS) {
        grava("LIBERADO_VALOR_ISS", marcado);
        if (Numero(item.FindField("BASE_CALCULO_ISS")) > 0 && Numero(item.FindField("ALIQUOTA_ISS")) > 0) {
            DBEdit60->ReadOnly = false;
            AtualizaEdicaoLiberadaPorBase(DBEdit58, DBEdit59, DBEdit60, chave);
            if (chave->Checked()) Foca(DBEdit60);
            else if (ativo) recalcula(false, false, false, false, false, false, true);
        } else {
            chave->Checked = false;
            Trava(DBEdit60);
            return;
        }
    } else if (const ChaveValor* v = [&]() -> const ChaveValor* {
                   for (const ChaveValor& c : kChavesValor)
                       if (this->*c.chave == chave) return &c;
                   return nullptr;
               }()) {
        // The desonerated value and the IBS/CBS values: each switch colours its own edit.
        ui::DBEdit* e = this->*v->edicao;
        grava(v->coluna, marcado);
        AtualizaEdicaoLiberada(e, chave);
        if (icms.empty()) {
            chave->Checked = false;
            Trava(e);
            return;
        }
        e->ReadOnly = false;
        // Enabled before it is focused (the value edits start disabled).
        e->Enabled = chave->Checked();
        if (marcado) Foca(e);
        else if (ativo)
            verifica_situacao(icms, ipi, pis, false, false, false, false, false, false, false, false, false, false,
                              true);
        e->Enabled = chave->Checked();
        AtualizaEdicaoLiberada(e, chave);
    }
    automatico();
}

}  // namespace korva
