// The first-generation record dialog base, and the save, delete, exit-check
// and read-only routines both record bases share.
#include "frame/forms/C_DetailGrid2.h"

#include <algorithm>
#include <optional>

#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/C_EntryGrid2.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grids.h"

namespace korva {

namespace detalhe {

void GravaNaTransacao(db::Query& tabela, const std::function<void()>& passo, const TCommitEvent& OnCommit,
                      uint8_t operacao, const std::function<void()>& recupera) {
    db::Database* base = tabela.GetDatabase();
    // Until the commit, a failure undoes the save's own work (its
    // transaction, or back to its mark in the caller's) and lets the dialog
    // recover its row.
    std::optional<TransacaoPontoSalvo> transacao;
    rtl::ScopeExit desfaz([&] {
        try {
            if (transacao) transacao->Desfaz();
        } catch (...) {
            // The original error is the one the user must see.
        }
        recupera();
    });
    if (base) transacao.emplace(*base, "GRAVA_REGISTRO");
    passo();
    tabela.ApplyUpdates();
    if (OnCommit) OnCommit(operacao);
    if (transacao) transacao->Confirma();
    desfaz.Release();
    tabela.CommitUpdates();
}

void ExecutaSaida(ui::Form& form, bool qualquerControle) {
    ui::Control* foco = form.ActiveControl();
    if (!foco) return;
    auto* edit = dynamic_cast<ui::DBEdit*>(foco);
    if (!edit) {
        if (!qualquerControle) return;
        // Leaving runs the control's own exit check; a refusal keeps the focus there.
        form.DefocusControl();
        if (foco->CanFocus()) form.FocusControl(foco);
        return;
    }
    ui::NotifyEvent saida = edit->OnExit;
    edit->OnExit = nullptr;
    rtl::ScopeExit devolve([&] {
        edit->OnExit = saida;
        if (edit->CanFocus() && form.ActiveControl() != edit) form.FocusControl(edit);
    });
    form.DefocusControl();  // the edit writes its text into the field
    if (saida) saida(edit);
}

namespace {

TSavedObject* Salvo(TSavedObjects& salvos, int quantos, ui::Component* c) {
    for (int i = 1; i < quantos; ++i)
        if (salvos[i].SavedObject == c) return &salvos[i];
    return nullptr;
}

}  // namespace

void EntraSomenteLeitura(ui::Form& form, TSavedObjects& salvos, int& quantos) {
    if (quantos == 0) {
        salvos.assign(1, TSavedObject{});
        quantos = 1;
    }
    // A second read-only view keeps the states saved by the first one, so the
    // next new record gets back what the controls had before either.
    if (form.OnShow) {
        salvos[0].OnShow = form.OnShow;
        form.OnShow = nullptr;
    }
    // A control's state is saved once, when it is first made read-only.
    auto guarda = [&](ui::Component* c, const std::string& classe, bool enabled, bool readOnly) {
        if (Salvo(salvos, quantos, c)) return;
        TSavedObject s;
        s.SavedObject = c;
        s.SavedClass = classe;
        s.Enabled = enabled;
        s.ReadOnly = readOnly;
        salvos.push_back(s);
        ++quantos;
    };
    for (ui::Component* c : form.ComponentList()) {
        if (auto* b = dynamic_cast<ui::SpeedButton*>(c)) {
            if (c->Name() == "B_Sair") continue;
            guarda(c, c->ClassName(), b->Enabled(), false);
            b->Enabled = false;
        } else if (auto* m = dynamic_cast<ui::MenuItem*>(c)) {
            if (c->Name() == "Sair1") continue;
            guarda(c, c->ClassName(), m->Enabled(), false);
            m->Enabled = false;
        } else if (auto* g = dynamic_cast<ui::DBGrid*>(c)) {
            guarda(c, c->ClassName(), false, g->ReadOnly());
            g->ReadOnly = true;
        }
    }
}

void RestauraObjetos(ui::Form& form, TSavedObjects& salvos, int& quantos) {
    for (int i = 0; i < quantos && i < static_cast<int>(salvos.size()); ++i) {
        TSavedObject& s = salvos[i];
        if (i == 0) {
            if (s.OnShow) form.OnShow = s.OnShow;
            continue;
        }
        if (auto* b = dynamic_cast<ui::SpeedButton*>(s.SavedObject)) b->Enabled = s.Enabled;
        else if (auto* m = dynamic_cast<ui::MenuItem*>(s.SavedObject)) m->Enabled = s.Enabled;
        else if (auto* g = dynamic_cast<ui::DBGrid*>(s.SavedObject)) g->ReadOnly = s.ReadOnly;
    }
    salvos.clear();
    quantos = 0;
}

void CancelaPendente(db::Query* tabela) {
    if (!tabela) return;
    if (tabela->Editing()) tabela->Cancel();
}

void MostraCancelando(ui::Form& form, db::Query* const& tabela, RetratoRegistro& retrato) {
    retrato = RetratoRegistro{};
    // The activation follows the show handlers (and the read-only view):
    // the row is then as the user first sees it.
    ui::NotifyEvent ativa = form.OnActivate;
    form.OnActivate = [ativa, &tabela, &retrato](ui::Component* s) {
        if (ativa) ativa(s);
        if (!retrato.Tirado) TiraRetrato(retrato, tabela);
    };
    rtl::ScopeExit cancela([&] {
        form.OnActivate = ativa;
        CancelaPendente(tabela);
    });
    form.ShowModal();
}

namespace {

std::string TextoDe(const rtl::Variant& v) { return v.IsNullOrEmpty() ? std::string() : v.AsString(); }

std::vector<std::string> ValoresDe(const db::Query& tabela) {
    std::vector<std::string> v;
    // Calculated and looked-up fields follow the others (or their lookups): the stored ones decide.
    for (int i = 0; i < tabela.FieldCount(); ++i) {
        const db::Field& f = tabela.Fields(i);
        if (f.Kind() != db::FieldKind::Data) continue;
        v.push_back(f.IsBlob() ? (f.Modified() ? std::string("\1") : std::string()) : TextoDe(f.Value()));
    }
    return v;
}

}  // namespace

void TiraRetrato(RetratoRegistro& retrato, const db::Query* tabela) {
    retrato = RetratoRegistro{};
    if (!tabela || !tabela->Active()) return;
    retrato.Tirado = true;
    retrato.Tabela = tabela;
    retrato.Estado = static_cast<int>(tabela->State());
    retrato.Valores = ValoresDe(*tabela);
    retrato.Pendentes = tabela->UpdatesPending();
}

bool DadosAlterados(db::Query& tabela, const RetratoRegistro& retrato) {
    if (!tabela.CachedUpdates || !(tabela.UpdatesPending() || RegistroAlterado(&tabela))) return false;
    // Without a picture (the dialog was never shown) the stored row decides alone.
    if (!retrato.Tirado || retrato.Tabela != &tabela) return true;
    if (tabela.UpdatesPending() && !retrato.Pendentes) return true;
    return static_cast<int>(tabela.State()) != retrato.Estado || ValoresDe(tabela) != retrato.Valores;
}

void EscreveDigitado(ui::Form& form) {
    ui::Control* foco = form.ActiveControl();
    ui::FieldDataLink* link = nullptr;
    if (auto* edit = dynamic_cast<ui::DBEdit*>(foco)) link = &edit->DataLink();
    else if (auto* memo = dynamic_cast<ui::DBMemo*>(foco)) link = &memo->DataLink();
    if (!link || !link->IsModified() || !link->Field()) return;
    db::Dataset* ds = link->Field()->DataSet();
    if (ds && ds->State() != db::dsBrowse) link->UpdateRecord();
}

void GravaRegistro(db::Query& tabela, const TCommitEvent& OnCommit, const std::function<void()>& altera) {
    GravaNaTransacao(
        tabela,
        [&tabela] {
            if (tabela.Editing()) tabela.Post();
        },
        OnCommit, 0, altera);
}

void ExcluiNaTransacao(db::Query& tabela, const TCommitEvent& OnCommit, const std::function<void()>& cancela) {
    GravaNaTransacao(tabela, [&tabela] { tabela.Delete(); }, OnCommit, 1, cancela);
}

void PerguntaSeGrava(ui::Form& form, db::Query& tabela, const RetratoRegistro& retrato, const std::string& pergunta,
                     ui::CloseAction& Action, const std::function<void()>& grava,
                     const std::function<void()>& cancela) {
    if (!DadosAlterados(tabela, retrato)) return;
    switch (ui::MessageDlg(pergunta, ui::MsgDlgType::mtConfirmation, ui::mbYesNoCancel)) {
        case ui::mrYes: GravaAoFechar(form, Action, grava); break;
        case ui::mrNo: cancela(); break;
        default: Action = ui::CloseAction::caNone; break;
    }
}

void GravaAoFechar(ui::Form& form, ui::CloseAction& Action, const std::function<void()>& grava) {
    rtl::ScopeFail fica([&] {
        Action = ui::CloseAction::caNone;
        form.ModalResult.Set(ui::mrNone);
    });
    grava();
}

}  // namespace detalhe

TF_DetailGrid2::TF_DetailGrid2(ui::Component* owner) : ui::Form(owner) {
    Name = "F_DetailGrid2";
    Caption = "F_DetailGrid2";
    detalhe::MontaDialogoRegistro(this, BaseTeclaEnter::DetailGrid2, siLang_F_DetailGrid2, "siLang_F_DetailGrid2",
                                  {"Grava e insere um novo registro", "Grava e fecha a tela", "Fechar a tela"});
}

void TF_DetailGrid2::NovoRegistro(db::Query*& MTable) {
    LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
    detalhe::RestauraObjetos(*this, SavedObjects, SavedObjectsCount);
    MainTable = MTable;
    SaveObjectsNow = false;
    Novo();
    detalhe::MostraCancelando(*this, MainTable, Retrato);
}

void TF_DetailGrid2::AlteraRegistro(db::Query*& MTable) {
    MainTable = MTable;
    LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
    if (!OnShow && SavedObjectsCount > 0) OnShow = SavedObjects[0].OnShow;
    SaveObjectsNow = NO_Update;
    Altera();
    detalhe::MostraCancelando(*this, MainTable, Retrato);
}

void TF_DetailGrid2::ExcluiRegistro(db::Query*& MTable) {
    if (ui::MessageDlg("Deseja excluir registro?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    MainTable = MTable;
    detalhe::ExcluiNaTransacao(*MainTable, OnCommit, [this] { Cancela(); });
}

void TF_DetailGrid2::ConsultaRegistro(db::Query*& MTable) {
    MainTable = MTable;
    auto liga = [this](bool ligado) {
        B_Grava->Enabled = ligado;
        B_Novo->Enabled = ligado;
        Grava1->Enabled = ligado;
        Novo1->Enabled = ligado;
    };
    liga(false);
    rtl::ScopeExit religa([&] { liga(true); });
    ShowModal();
}

void TF_DetailGrid2::Novo() { MainTable->Insert(); }

void TF_DetailGrid2::Altera() {
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
}

void TF_DetailGrid2::Cancela() { MainTable->CancelUpdates(); }

void TF_DetailGrid2::ExecutaOnExit() { detalhe::ExecutaSaida(*this, false); }

void TF_DetailGrid2::Grava() {
    ExecutaOnExit();
    detalhe::GravaRegistro(*MainTable, OnCommit, [this] { Altera(); });
}

void TF_DetailGrid2::FormCreate(ui::Component*) {
    OnCommit = [](uint8_t) {};
    OnCancel = [](uint8_t) {};
    SavedObjectsCount = 0;
}

void TF_DetailGrid2::FormShow(ui::Component*) {
    if (!FirstTabField || !FirstTabField->Enabled() || !FirstTabField->CanFocus()) return;
    try {
        FirstTabField->SetFocus();
    } catch (const std::exception&) {
        // This base shows the dialog even when its first field refuses the focus.
    }
}

void TF_DetailGrid2::FormActivate(ui::Component*) {
    if (!SaveObjectsNow) return;
    Show();
    detalhe::EntraSomenteLeitura(*this, SavedObjects, SavedObjectsCount);
    SaveObjectsNow = false;
}

void TF_DetailGrid2::FormClose(ui::Component*, ui::CloseAction& Action) {
    if (!MainTable || NO_Update) return;
    // Text typed in the focused edit or memo goes into its field first
    // (without the exit check), so the question sees it instead of
    // discarding it unasked.
    detalhe::EscreveDigitado(*this);
    detalhe::PerguntaSeGrava(*this, *MainTable, Retrato, "Dados alterados. Deseja gravar o registro?", Action,
                             [this] { Grava(); }, [this] { Cancela(); });
}

void TF_DetailGrid2::FormKeyPress(ui::Component*, char32_t&) {}

void TF_DetailGrid2::B_NovoClick(ui::Component* Sender) {
    Grava();
    Novo();
    if (OnShow) OnShow(Sender);
    detalhe::TiraRetrato(Retrato, MainTable);
}

void TF_DetailGrid2::B_GravaClick(ui::Component*) {
    Grava();
    Close();
}

void TF_DetailGrid2::B_SairClick(ui::Component*) { Close(); }

}  // namespace korva
