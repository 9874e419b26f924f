// The "5" generation's base of record dialogs: the same entry operations as
// the first generation over the caller's cached-updates query, with the
// exit check run by the commands before the save, a delete that may be
// confirmed by the caller, translated questions and title-click ordering.
#pragma once

#include "frame/forms/C_DetailGrid2.h"
#include "platform/ui/grids.h"

namespace korva {

class TF_DetailGrid5 : public ui::Form, public ComponentesRegistro {
public:
    explicit TF_DetailGrid5(ui::Component* owner);
    const char* ClassName() const override { return "TF_DetailGrid5"; }

    ui::LangTable* siLang_F_DetailGrid5;

    void NovoRegistro(db::Query*& MTable);
    void AlteraRegistro(db::Query*& MTable);
    // Asks (translated "IDS_0") when Pergunta, else takes Retorno as the
    // answer; deletes only on mrYes.
    void ExcluiRegistro(db::Query*& MTable, bool Pergunta = true, int Retorno = ui::mrNone);
    void ConsultaRegistro(db::Query*& MTable);

    void Novo();
    void Grava();
    void Altera();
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
    void CliqueTitulo(ui::Column* Column);

    int SavedCount() const { return SavedObjectsCount; }

private:
    std::string LogKorva;
    TSavedObjects SavedObjects;
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;
    bool SaveObjectsIns = false;
    bool SaveObjectsUpd = false;
    bool SaveObjectsDel = false;
};

}  // namespace korva
