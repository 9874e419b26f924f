// The first-generation base of record dialogs: the modal window in which one
// row of the caller's cached-updates query is created, changed, viewed or
// deleted. The dialog opens no dataset of its own; the save applies the
// caller's cached updates inside a database transaction (a savepoint in one
// the caller holds, whose commit stays the caller's) and calls the screen's
// commit hook inside it. Without the
// update right a changed row is shown read-only: every toolbar button but
// Sair, every menu item but Sair1 and every data grid is disabled or
// read-only until the next new record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/forms/C_Global_Form.h"
#include "platform/ui/language.h"
#include "platform/ui/menus.h"

namespace db {
class Query;
}

namespace korva {

// The commit hook: 0 after a save, 1 after a delete, inside the transaction.
using TCommitEvent = std::function<void(uint8_t)>;

// The state of one control saved while a dialog is read-only.
struct TSavedObject {
    ui::Component* SavedObject = nullptr;
    std::string SavedClass;  // the class name, for reading; restoring goes by the object's type
    bool Enabled = false;
    bool ReadOnly = false;
    ui::NotifyEvent OnShow;  // entry 0 only: the dialog's own show handler
    ui::NotifyEvent OnEnter, OnExit;
    ui::KeyEvent OnKeyDown;
};
// Entry 0 keeps the show handler, the next entries one control each. It
// grows with the dialog, so every control's state comes back.
using TSavedObjects = std::vector<TSavedObject>;

// The row as the dialog showed it to the user, taken once the screen's own
// show handlers have run: the close asks about changes made after it.
struct RetratoRegistro {
    bool Tirado = false;
    const db::Query* Tabela = nullptr;
    int Estado = 0;
    std::vector<std::string> Valores;
    bool Pendentes = false;
};

// The components and the state both record dialogs have under the same
// names (the language table is each family's own).
struct ComponentesRegistro : BarraFerramentas {
    ui::PopupMenu* PopupMenu1 = nullptr;
    ui::MenuItem* Novo1 = nullptr;
    ui::MenuItem* Grava1 = nullptr;
    ui::MenuItem* N1 = nullptr;
    ui::MenuItem* Sair1 = nullptr;
    // For subclasses' grids of child rows; no handlers in the base.
    ui::PopupMenu* PopupMenu2 = nullptr;
    ui::MenuItem* Adiciona1 = nullptr;
    ui::MenuItem* Modifica1 = nullptr;
    ui::MenuItem* Exclui1 = nullptr;
    ui::SpeedButton* B_Novo = nullptr;
    ui::SpeedButton* B_Grava = nullptr;
    ui::SpeedButton* B_Sair = nullptr;

    db::Query* MainTable = nullptr;  // the caller's query, set by every entry operation
    ui::ModalResult ButtonResult = ui::mrNone;
    ui::Control* FirstTabField = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    TCommitEvent OnCommit;
    TCommitEvent OnCancel;  // not called by the base
    RetratoRegistro Retrato;  // the row when the dialog came up
};

// What both record bases share.
namespace detalhe {
// Post, apply the cached updates and call the hook as one unit of work,
// then mark the updates applied. Alone it is a transaction of its own,
// committed; inside a transaction the caller holds, a savepoint, the commit
// left to the caller. On an error: undo the unit (never the caller's
// transaction), run `recupera` (back to edit, or cancel the delete) and
// raise the error again.
void GravaNaTransacao(db::Query& tabela, const std::function<void()>& altera, const TCommitEvent& OnCommit,
                      uint8_t operacao, const std::function<void()>& recupera);
// The exit check of the focused control runs once (its handler detached
// while the focus leaves, so the edit posts its text first), then the focus
// comes back. Only a data-aware edit unless `qualquerControle`.
void ExecutaSaida(ui::Form& form, bool qualquerControle);
// Saves and disables the toolbar buttons, menu items and data grids (but
// Sair and Sair1); the show handler goes into entry 0.
void EntraSomenteLeitura(ui::Form& form, TSavedObjects& salvos, int& quantos);
// Gives every saved control its state back, and the dialog its show handler.
void RestauraObjetos(ui::Form& form, TSavedObjects& salvos, int& quantos);
// The caller's query out of edit or insert.
void CancelaPendente(db::Query* tabela);
// The dialog shown modally; afterwards (or on an error) the caller's query
// leaves edit or insert.
void MostraCancelando(ui::Form& form, db::Query* const& tabela, RetratoRegistro& retrato);
// Takes the row's picture now (after a save-and-new, when the new row is up).
void TiraRetrato(RetratoRegistro& retrato, const db::Query* tabela);
// Whether the row is changed in the sense of the close question: the query
// has pending cached updates or its row differs from the stored one, and
// it is not just as the dialog showed it (a row the user only looked at, or
// a new row left as the screen filled it in, asks nothing).
bool DadosAlterados(db::Query& tabela, const RetratoRegistro& retrato);
// Text typed in the focused data control goes into its field (without the
// control's exit check), so nothing typed is dropped unasked.
void EscreveDigitado(ui::Form& form);
// The save: post the row being edited or inserted, then apply it in the
// transaction (hook operation 0); on an error `altera` puts the row back in edit.
void GravaRegistro(db::Query& tabela, const TCommitEvent& OnCommit, const std::function<void()>& altera);
// The delete of the current row in the transaction (hook operation 1); on an
// error `cancela` drops the cached updates.
void ExcluiNaTransacao(db::Query& tabela, const TCommitEvent& OnCommit, const std::function<void()>& cancela);
// On close with a changed row of cached updates: asks `pergunta`; Yes saves
// (a failed save keeps the dialog open and raises), No cancels, Cancel keeps
// the dialog open.
void PerguntaSeGrava(ui::Form& form, db::Query& tabela, const RetratoRegistro& retrato, const std::string& pergunta,
                     ui::CloseAction& Action, const std::function<void()>& grava,
                     const std::function<void()>& cancela);
// The save a closing dialog runs on Yes: a refused save (it raises) keeps
// the dialog open on the row being corrected, and the error goes on.
void GravaAoFechar(ui::Form& form, ui::CloseAction& Action, const std::function<void()>& grava);

// The hints of the record dialog's three toolbar buttons.
struct DicasRegistro {
    const char* Novo;
    const char* Grava;
    const char* Sair;
};
// The components and handlers both record bases have, in the order of their
// design: the frame of the dialog, the toolbar, the pop-up menus (the second
// one for subclasses' grids of child rows), the language table with the
// buttons' captions, the buttons, then the events.
template <class F>
void MontaDialogoRegistro(F* f, BaseTeclaEnter base, ui::LangTable*& idioma, const char* nomeIdioma,
                          const DicasRegistro& dicas) {
    f->SetBounds(0, 0, 560, 380);
    f->Color = ui::clBtnFace;
    f->Position = ui::FormPosition::poScreenCenter;
    f->BorderIcons = ui::biSystemMenu | ui::biMinimize;
    f->KeyPreview = true;
    f->EnterRule = RegraTeclaEnter(base);
    MontaBarraFerramentas(*f, f);

    f->PopupMenu1 = new ui::PopupMenu(f);
    f->PopupMenu1->Name = "PopupMenu1";
    f->Novo1 = f->PopupMenu1->AddItem("Novo1", "&Novo", ui::TextToShortCut("Ins"));
    f->Grava1 = f->PopupMenu1->AddItem("Grava1", "&Grava", ui::TextToShortCut("Ctrl+S"));
    f->N1 = f->PopupMenu1->AddItem("N1", "-");
    f->Sair1 = f->PopupMenu1->AddItem("Sair1", "&Sair", ui::TextToShortCut("Esc"));
    f->PopupMenu = f->PopupMenu1;
    f->PopupMenu2 = new ui::PopupMenu(f);
    f->PopupMenu2->Name = "PopupMenu2";
    f->Adiciona1 = f->PopupMenu2->AddItem("Adiciona1", "&Adiciona", ui::TextToShortCut("Ins"));
    f->Modifica1 = f->PopupMenu2->AddItem("Modifica1", "&Modifica", ui::TextToShortCut("Alt+Enter"));
    f->Exclui1 = f->PopupMenu2->AddItem("Exclui1", "&Exclui", ui::TextToShortCut("Ctrl+Del"));
    idioma = new ui::LangTable(f);
    idioma->Name = nomeIdioma;
    idioma->Add("B_Novo", "Caption", "&Novo", "&Nuevo", "&New");
    idioma->Add("B_Grava", "Caption", "&Grava", "&Graba", "&Save");
    idioma->Add("B_Sair", "Caption", "&Sair", "&Salir", "E&xit");

    f->B_Novo = CriaBotaoBarra(f, f->ToolBar1, "B_Novo", "&Novo", dicas.Novo);
    f->B_Grava = CriaBotaoBarra(f, f->ToolBar1, "B_Grava", "&Grava", dicas.Grava);
    f->B_Sair = CriaBotaoBarra(f, f->ToolBar1, "B_Sair", "&Sair", dicas.Sair);

    f->B_Novo->OnClick = [f](ui::Component* s) { f->B_NovoClick(s); };
    f->B_Grava->OnClick = [f](ui::Component* s) { f->B_GravaClick(s); };
    f->B_Sair->OnClick = [f](ui::Component* s) { f->B_SairClick(s); };
    f->Novo1->OnClick = [f](ui::Component*) { f->B_Novo->Click(); };
    f->Grava1->OnClick = [f](ui::Component*) { f->B_Grava->Click(); };
    f->Sair1->OnClick = [f](ui::Component*) { f->B_Sair->Click(); };
    f->OnCreate = [f](ui::Component* s) { f->FormCreate(s); };
    f->OnShow = [f](ui::Component* s) { f->FormShow(s); };
    f->OnActivate = [f](ui::Component* s) { f->FormActivate(s); };
    f->OnClose = [f](ui::Component* s, ui::CloseAction& a) { f->FormClose(s, a); };
    f->OnKeyPress = [f](ui::Component* s, char32_t& k) { f->FormKeyPress(s, k); };
}
}  // namespace detalhe

class __attribute__((visibility("default"))) TF_DetailGrid2 : public ui::Form, public ComponentesRegistro {
public:
    explicit TF_DetailGrid2(ui::Component* owner);
    const char* ClassName() const override { return "TF_DetailGrid2"; }

    ui::LangTable* siLang_F_DetailGrid2;

    // Entry operations, modal on the caller's query.
    void NovoRegistro(db::Query*& MTable);
    void AlteraRegistro(db::Query*& MTable);
    void ExcluiRegistro(db::Query*& MTable);
    void ConsultaRegistro(db::Query*& MTable);

    virtual void Novo();
    virtual void Grava();
    virtual void Altera();
    void Cancela();
    void ExecutaOnExit();

    virtual void FormCreate(ui::Component* Sender);
    virtual void FormShow(ui::Component* Sender);
    virtual void FormActivate(ui::Component* Sender);
    virtual void FormClose(ui::Component* Sender, ui::CloseAction& Action);
    // Runs before the form's Enter rule (which this base sets); nothing of its own.
    virtual void FormKeyPress(ui::Component* Sender, char32_t& Key);
    virtual void B_NovoClick(ui::Component* Sender);
    virtual void B_GravaClick(ui::Component* Sender);
    virtual void B_SairClick(ui::Component* Sender);

    int SavedCount() const { return SavedObjectsCount; }

private:
    std::string LogKorva;
    ui::Control* CurrentComponent = nullptr;
    TSavedObjects SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
};

}  // namespace korva
