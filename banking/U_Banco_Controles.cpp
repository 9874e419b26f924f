// Building blocks and small database routines of the bank register's screens.
#include "banking/U_Banco_Controles.h"

#include "frame/U_KORVA.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"

namespace korva::banco {

// Creates and places the controls of the register's pages, binds the data controls to a data
// source and a column, and sets up a query with cached updates. Each builder sets parent, name,
// position and binding and returns the control, with events left to the caller. Parents and data
// sources are plain pointers, so they must outlive the controls. The last two routines test for a
// row in edit and refuse an operation.
ui::Label* Rotulo(ui::Component* owner, ui::Control* pai, const std::string& nome, const std::string& texto,
                  int left, int top) {
    auto* l = new ui::Label(owner);
    l->Parent = pai;
    l->Name = nome;
    l->Caption = texto;
    // The width is estimated at 7 pixels per byte plus 8, so "Nome" gets 36.
    l->SetBounds(left, top, 7 * static_cast<int>(texto.size()) + 8, 13);
    return l;
}

ui::DBEdit* CampoDados(ui::Component* owner, ui::Control* pai, const std::string& nome, const std::string& rotulo,
                       db::DataSource* fonte, const std::string& campo, int left, int top, int width) {
    // Without a caption no label is made, yet the edit still sits 16 pixels below top, which keeps
    // it level with its labelled neighbours.
    if (!rotulo.empty()) Rotulo(owner, pai, "lbl" + nome, rotulo, left, top);
    auto* e = new ui::DBEdit(owner);
    e->Parent = pai;
    e->Name = nome;
    e->SetBounds(left, top + 16, width, 21);
    e->DataSource = fonte;
    e->DataField = campo;
    return e;
}

ui::DBCheckBox* CaixaDados(ui::Component* owner, ui::Control* pai, const std::string& nome, const std::string& texto,
                           db::DataSource* fonte, const std::string& campo, int left, int top, int width) {
    auto* c = new ui::DBCheckBox(owner);
    c->Parent = pai;
    c->Name = nome;
    c->Caption = texto;
    c->SetBounds(left, top, width, 17);
    c->DataSource = fonte;
    c->DataField = campo;
    c->ValueChecked = "1";
    c->ValueUnchecked = "0";
    return c;
}

ui::DBRadioGroup* GrupoDados(ui::Component* owner, ui::Control* pai, const std::string& nome, const std::string& texto,
                             db::DataSource* fonte, const std::string& campo,
                             const std::vector<std::string>& itens, const std::vector<std::string>& valores,
                             int left, int top, int width) {
    auto* g = new ui::DBRadioGroup(owner);
    g->Parent = pai;
    g->Name = nome;
    g->Caption = texto;
    g->SetBounds(left, top, width, 44);
    // One column per item puts all of them on a single row. Items and values pair by position, so
    // both lists need the same length and order.
    g->Columns = static_cast<int>(itens.size());
    g->Items = itens;
    g->Values = valores;
    g->DataSource = fonte;
    g->DataField = campo;
    return g;
}

ui::SpeedButton* Botao(ui::Component* owner, ui::Control* pai, const std::string& nome, const std::string& texto,
                       int left, int top, int width) {
    auto* b = new ui::SpeedButton(owner);
    b->Parent = pai;
    b->Name = nome;
    b->Caption = texto;
    b->SetBounds(left, top, width, 25);
    return b;
}

ui::SpeedButton* BotaoPesquisa(ui::Component* owner, ui::Control* edit, const std::string& nome,
                               const std::string& hint) {
    auto* b = new ui::SpeedButton(owner);
    b->Parent = edit->Parent();
    b->Name = nome;
    b->Caption = "...";
    b->Hint = hint;
    b->ShowHint = true;
    // Measured from the edit, which must have its final position: left 16 and width 120 put the
    // button at 138.
    b->SetBounds(edit->Left() + edit->Width() + 2, edit->Top(), 23, edit->Height());
    edit->SearchButton = b;
    return b;
}

db::Query* ConsultaGravavel(ui::Component* owner, const std::string& nome, const std::string& sql,
                            db::UpdateSql& gravacao, std::unique_ptr<db::DataSource>& fonte) {
    db::Query* q = CriaConsulta(owner, nome);
    q->SQL.SetText(sql);
    q->CachedUpdates = true;
    // The query keeps the address, so the update object must live as long as the query.
    q->UpdateObject = &gravacao;
    fonte = std::make_unique<db::DataSource>(q);
    // "Q_Banco" gives "DS_Banco"; a name without the prefix is used whole.
    const std::string tabela = nome.rfind("Q_", 0) == 0 ? nome.substr(2) : nome;
    fonte->Name = "DS_" + tabela;
    return q;
}

bool EmEdicao(const db::Dataset* d) {
    // A null dataset counts as not in edit.
    return d && d->Editing();
}

void Recusa(const std::string& texto, ui::MsgDlgType tipo, const std::string& caption) {
    if (caption.empty())
        ui::MessageDlg(texto, tipo, ui::mbOK);
    else
        ui::MessageDlgCaption(caption, texto, tipo, ui::mbOK);
    // Thrown after either box, so the caller's next lines do not run.
    throw rtl::EAbort();
}

}  // namespace korva::banco
