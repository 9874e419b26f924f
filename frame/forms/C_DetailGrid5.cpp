// The "5" generation's record dialog base.
#include "frame/forms/C_DetailGrid5.h"

#include "frame/U_KORVA.h"
#include "frame/forms/C_EntryGrid2.h"
#include "frame/forms/C_Ordenacao.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_DetailGrid5::TF_DetailGrid5(ui::Component* owner) : ui::Form(owner) {
    Name = "F_DetailGrid5";
    Caption = "F_DetailGrid5";
    SetBounds(0, 0, 560, 380);
    Color = ui::clBtnFace;
    Position = ui::FormPosition::poScreenCenter;
    BorderIcons = ui::biSystemMenu | ui::biMinimize;
    KeyPreview = true;
    EnterRule = RegraTeclaEnter(BaseTeclaEnter::DetailGrid5);
    BarraFerramentas b = CriaBarraFerramentas(this);
    Panel_ToolBar = b.Panel_ToolBar;
    Panel_TopToolBar = b.Panel_TopToolBar;
    ToolBar1 = b.ToolBar1;
    Bevel_Panel = b.Bevel_Panel;

    PopupMenu1 = new ui::PopupMenu(this);
    PopupMenu1->Name = "PopupMenu1";
    Novo1 = PopupMenu1->AddItem("Novo1", "&Novo", ui::TextToShortCut("Ins"));
    Grava1 = PopupMenu1->AddItem("Grava1", "&Grava", ui::TextToShortCut("Ctrl+S"));
    N1 = PopupMenu1->AddItem("N1", "-");
    Sair1 = PopupMenu1->AddItem("Sair1", "&Sair", ui::TextToShortCut("Esc"));
    PopupMenu = PopupMenu1;
    PopupMenu2 = new ui::PopupMenu(this);
    PopupMenu2->Name = "PopupMenu2";
    Adiciona1 = PopupMenu2->AddItem("Adiciona1", "&Adiciona", ui::TextToShortCut("Ins"));
    Modifica1 = PopupMenu2->AddItem("Modifica1", "&Modifica", ui::TextToShortCut("Alt+Enter"));
    Exclui1 = PopupMenu2->AddItem("Exclui1", "&Exclui", ui::TextToShortCut("Ctrl+Del"));
    siLang_F_DetailGrid5 = new ui::LangTable(this);
    siLang_F_DetailGrid5->Name = "siLang_F_DetailGrid5";
    siLang_F_DetailGrid5->AddString("IDS_0", "Deseja excluir registro?", "¿Desea borrar el registro?",
                                    "Do you want to delete the record?");
    siLang_F_DetailGrid5->AddString("IDS_1", "Dados alterados. Deseja gravar o registro?",
                                    "Datos modificados. ¿Desea grabar el registro?",
                                    "Data changed. Do you want to save the record?");
    siLang_F_DetailGrid5->Add("B_Novo", "Caption", "&Novo", "&Nuevo", "&New");
    siLang_F_DetailGrid5->Add("B_Grava", "Caption", "&Grava", "&Graba", "&Save");
    siLang_F_DetailGrid5->Add("B_Sair", "Caption", "&Sair", "&Salir", "E&xit");

    B_Novo = CriaBotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Gravar e inserir um registro");
    B_Grava = CriaBotaoBarra(this, ToolBar1, "B_Grava", "&Grava", "Gravar e fechar a tela");
    B_Sair = CriaBotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela");

    B_Novo->OnClick = [this](ui::Component* s) { B_NovoClick(s); };
    B_Grava->OnClick = [this](ui::Component* s) { B_GravaClick(s); };
    B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };
    Novo1->OnClick = [this](ui::Component*) { B_Novo->Click(); };
    Grava1->OnClick = [this](ui::Component*) { B_Grava->Click(); };
    Sair1->OnClick = [this](ui::Component*) { B_Sair->Click(); };
    OnCreate = [this](ui::Component* s) { FormCreate(s); };
    OnShow = [this](ui::Component* s) { FormShow(s); };
    OnActivate = [this](ui::Component* s) { FormActivate(s); };
    OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };
    OnKeyPress = [this](ui::Component* s, char32_t& k) { FormKeyPress(s, k); };
}

void TF_DetailGrid5::NovoRegistro(db::Query*& MTable) {
    MainTable = MTable;
    LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
    detalhe::RestauraObjetos(*this, SavedObjects, SavedObjectsCount);
    SaveObjectsNow = false;
    SaveObjectsIns = SaveObjectsUpd = SaveObjectsDel = false;
    Novo();
    try {
        ShowModal();
    } catch (...) {
        detalhe::CancelaPendente(MainTable);
        throw;
    }
    detalhe::CancelaPendente(MainTable);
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
    try {
        ShowModal();
    } catch (...) {
        detalhe::CancelaPendente(MainTable);
        throw;
    }
    detalhe::CancelaPendente(MainTable);
}

void TF_DetailGrid5::ExcluiRegistro(db::Query*& MTable, bool Pergunta, int Retorno) {
    int resposta = Retorno;
    if (Pergunta)
        resposta = ui::MessageDlg(siLang_F_DetailGrid5->GetString("IDS_0"), ui::MsgDlgType::mtConfirmation,
                                  ui::mbYesNo);
    if (resposta != ui::mrYes) return;
    MainTable = MTable;
    detalhe::GravaNaTransacao(
        *MainTable, [this] { MainTable->Delete(); }, OnCommit, 1, [this] { Cancela(); });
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
    auto devolve = [&] {
        for (int i = 0; i < 2; ++i) {
            botoes[i]->Enabled = estadoBotoes[i];
            itens[i]->Enabled = estadoItens[i];
        }
    };
    try {
        ShowModal();
    } catch (...) {
        devolve();
        throw;
    }
    devolve();
}

void TF_DetailGrid5::Novo() { MainTable->Insert(); }

void TF_DetailGrid5::Altera() {
    if (MainTable->State() == db::dsBrowse) MainTable->Edit();
}

void TF_DetailGrid5::Cancela() { MainTable->CancelUpdates(); }

void TF_DetailGrid5::ExecutaOnExit() { detalhe::ExecutaSaida(*this, true); }

void TF_DetailGrid5::Grava() {
    detalhe::GravaNaTransacao(
        *MainTable,
        [this] {
            if (MainTable->State() == db::dsEdit || MainTable->State() == db::dsInsert) MainTable->Post();
        },
        OnCommit, 0, [this] { Altera(); });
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
    if (MainTable->State() == db::dsEdit || MainTable->State() == db::dsInsert) {
        try {
            ExecutaOnExit();
        } catch (...) {
            // A refused field keeps the dialog open with the focus on it.
            Action = ui::CloseAction::caNone;
            ModalResult.Set(ui::mrNone);
            throw;
        }
    }
    if (!MainTable->CachedUpdates || !(MainTable->UpdatesPending() || RegistroAlterado(MainTable))) return;
    switch (ui::MessageDlg(siLang_F_DetailGrid5->GetString("IDS_1"), ui::MsgDlgType::mtConfirmation,
                           ui::mbYesNoCancel)) {
        case ui::mrYes:
            try {
                Grava();
            } catch (...) {
                // The dialog stays open on the row being corrected.
                Action = ui::CloseAction::caNone;
                ModalResult.Set(ui::mrNone);
                throw;
            }
            break;
        case ui::mrNo: Cancela(); break;
        default: Action = ui::CloseAction::caNone; break;
    }
}

void TF_DetailGrid5::FormKeyPress(ui::Component*, char32_t&) {}

void TF_DetailGrid5::B_NovoClick(ui::Component* Sender) {
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow) OnShow(Sender);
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
