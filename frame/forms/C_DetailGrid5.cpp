// The "5" generation's record dialog base.
#include "frame/forms/C_DetailGrid5.h"

#include "frame/U_KORVA.h"
#include "frame/forms/C_EntryGrid2.h"
#include "frame/forms/C_Ordenacao.h"
#include "platform/db/query.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_DetailGrid5::TF_DetailGrid5(ui::Component* owner) : ui::Form(owner) {
    Name = "F_DetailGrid5";
    Caption = "F_DetailGrid5";
    detalhe::MontaDialogoRegistro(this, BaseTeclaEnter::DetailGrid5, siLang_F_DetailGrid5, "siLang_F_DetailGrid5",
                                  {"Gravar e inserir um registro", "Gravar e fechar a tela", "Fechar a janela"});
    siLang_F_DetailGrid5->AddString("IDS_0", "Deseja excluir registro?", "¿Desea borrar el registro?",
                                    "Do you want to delete the record?");
    siLang_F_DetailGrid5->AddString("IDS_1", "Dados alterados. Deseja gravar o registro?",
                                    "Datos modificados. ¿Desea grabar el registro?",
                                    "Data changed. Do you want to save the record?");
}

void TF_DetailGrid5::NovoRegistro(db::Query*& MTable) {
    MainTable = MTable;
    LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
    detalhe::RestauraObjetos(*this, SavedObjects, SavedObjectsCount);
    SaveObjectsNow = false;
    SaveObjectsIns = SaveObjectsUpd = SaveObjectsDel = false;
    Novo();
    detalhe::MostraCancelando(*this, MainTable, Retrato);
}

void TF_DetailGrid5::AlteraRegistro(db::Query*& MTable) {
    MainTable = MTable;
    LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
    SaveObjectsIns = NO_Insert;
    SaveObjectsUpd = NO_Update;
    SaveObjectsDel = NO_Delete;
    if (!OnShow && SavedObjectsCount > 0) OnShow = SavedObjects[0].OnShow;
    SaveObjectsNow = NO_Update;
    Altera();
    detalhe::MostraCancelando(*this, MainTable, Retrato);
}

void TF_DetailGrid5::ExcluiRegistro(db::Query*& MTable, bool Pergunta, int Retorno) {
    int resposta = Retorno;
    if (Pergunta)
        resposta = ui::MessageDlg(siLang_F_DetailGrid5->GetString("IDS_0"), ui::MsgDlgType::mtConfirmation,
                                  ui::mbYesNo);
    if (resposta != ui::mrYes) return;
    MainTable = MTable;
    detalhe::ExcluiNaTransacao(*MainTable, OnCommit, [this] { Cancela(); });
}

void TF_DetailGrid5::ConsultaRegistro(db::Query*& MTable) {
    MainTable = MTable;
    ui::Control* botoes[] = {B_Grava, B_Novo};
    ui::MenuItem* itens[] = {Grava1, Novo1};
    bool estadoBotoes[2], estadoItens[2];
    for (int i = 0; i < 2; ++i) {
        estadoBotoes[i] = botoes[i]->Enabled();
        estadoItens[i] = itens[i]->Enabled();
        botoes[i]->Enabled = false;
        itens[i]->Enabled = false;
    }
    rtl::ScopeExit devolve([&] {
        for (int i = 0; i < 2; ++i) {
            botoes[i]->Enabled = estadoBotoes[i];
            itens[i]->Enabled = estadoItens[i];
        }
    });
    ShowModal();
}

void TF_DetailGrid5::Novo() { MainTable->Insert(); }

void TF_DetailGrid5::Altera() {
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
}

void TF_DetailGrid5::Cancela() { MainTable->CancelUpdates(); }

void TF_DetailGrid5::ExecutaOnExit() { detalhe::ExecutaSaida(*this, true); }

void TF_DetailGrid5::Grava() {
    detalhe::GravaRegistro(*MainTable, OnCommit, [this] { Altera(); });
}

void TF_DetailGrid5::FormCreate(ui::Component*) {
    OnCommit = [](uint8_t) {};
    OnCancel = [](uint8_t) {};
    FirstTabField = ActiveControl();
}

void TF_DetailGrid5::FormShow(ui::Component*) {
    if (FirstTabField && FirstTabField->Enabled() && FirstTabField->CanFocus()) FirstTabField->SetFocus();
}

void TF_DetailGrid5::FormActivate(ui::Component*) {
    if (!SaveObjectsNow) return;
    Show();
    detalhe::EntraSomenteLeitura(*this, SavedObjects, SavedObjectsCount);
    Adiciona1->Enabled = !NO_Insert;
    Modifica1->Enabled = !NO_Update;
    Exclui1->Enabled = !NO_Delete;
    SaveObjectsNow = false;
}

void TF_DetailGrid5::FormClose(ui::Component*, ui::CloseAction& Action) {
    if (!MainTable || NO_Update) return;
    if (MainTable->Editing()) {
        // A refused field keeps the dialog open with the focus on it.
        rtl::ScopeExit fica([&] {
            Action = ui::CloseAction::caNone;
            ModalResult.Set(ui::mrNone);
        });
        ExecutaOnExit();
        fica.Release();
    }
    detalhe::PerguntaSeGrava(*this, *MainTable, Retrato, siLang_F_DetailGrid5->GetString("IDS_1"), Action,
                             [this] { Grava(); }, [this] { Cancela(); });
}

void TF_DetailGrid5::FormKeyPress(ui::Component*, char32_t&) {}

void TF_DetailGrid5::B_NovoClick(ui::Component* Sender) {
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow) OnShow(Sender);
    detalhe::TiraRetrato(Retrato, MainTable);
}

void TF_DetailGrid5::B_GravaClick(ui::Component*) {
    ExecutaOnExit();
    Grava();
    Close();
}

void TF_DetailGrid5::B_SairClick(ui::Component*) { Close(); }

void TF_DetailGrid5::CliqueTitulo(ui::Column* Column) {
    db::Query* q = QueryDaGrade(Column);
    if (!q) return;
    OrdenaLinhasPorCampo(*q, NomeCampo(Column), MarcaWhere::SeSemOrderBy);
}

}  // namespace korva
