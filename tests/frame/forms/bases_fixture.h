// What the base-form tests share: an in-memory store with a small register
// table, the rights of the test program, and a list screen with its record
// dialog of each generation built on the bases as the library's screens are.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/forms/C_DetailGrid2.h"
#include "frame/forms/C_DetailGrid5.h"
#include "frame/forms/C_EntryGrid2.h"
#include "frame/forms/C_EntryGrid5.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/ui/application.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/headless.h"
#include "server/store.h"
#include "support/loja.h"

namespace basestest {

// The record dialog of the register: code and name, the name checked on exit.
template <class Base>
class TF_Cadastro : public Base {
public:
    // Runs before any query is attached: the edits get DS_Cadastro here, and the data reaches them
    // once the owning list calls Liga. Members of the base need `this->` because the base is a
    // template parameter, so plain names would not be looked up in it.
    explicit TF_Cadastro(ui::Component* owner) : Base(owner) {
        this->Name = "F_Cadastro";
        this->Caption = "Cadastro";
        DS_Cadastro = std::make_unique<db::DataSource>();
        DS_Cadastro->Name = "DS_Cadastro";
        E_Codigo = new ui::DBEdit(this);
        E_Codigo->Name = "E_Codigo";
        E_Codigo->Parent = this;
        E_Codigo->SetBounds(10, 50, 80, 21);
        E_Codigo->TabOrder = 0;
        E_Codigo->DataSource = DS_Cadastro.get();
        E_Codigo->DataField = "CODIGO";
        E_Nome = new ui::DBEdit(this);
        E_Nome->Name = "E_Nome";
        E_Nome->Parent = this;
        E_Nome->SetBounds(10, 80, 300, 21);
        E_Nome->TabOrder = 1;
        E_Nome->DataSource = DS_Cadastro.get();
        E_Nome->DataField = "NOME";
        G_Itens = new ui::DBGrid(this);
        G_Itens->Name = "G_Itens";
        G_Itens->Parent = this;
        G_Itens->SetBounds(10, 110, 400, 150);
        G_Itens->TabOrder = 2;
        G_Itens->PopupMenu = this->PopupMenu2;
        // Counts the exit before judging it, so a refused exit is counted too. Without a MainTable
        // or a bound field the name is accepted; only the exact text "RECUSADO" raises the abort.
        E_Nome->OnExit = [this](ui::Component*) {
            ++saidasNome;
            if (this->MainTable && E_Nome->Field() && E_Nome->Field()->AsString() == "RECUSADO")
                throw rtl::EAbort();
        };
        // The designed first field: the "5" base takes it from the active control.
        this->ActiveControl = E_Codigo;
        this->FirstTabField = E_Codigo;
    }
    // The edits are owned by the form and are destroyed by the base class, after the members of
    // this class. DS_Cadastro is gone by then, so the edits must let go of it first.
    ~TF_Cadastro() override {
        E_Codigo->DataSource = nullptr;
        E_Nome->DataSource = nullptr;
    }
    // Binds the edits to the caller's query before each entry.
    void Liga(db::Query* q) { DS_Cadastro->SetDataSet(q); }

    std::unique_ptr<db::DataSource> DS_Cadastro;
    ui::DBEdit* E_Codigo;
    ui::DBEdit* E_Nome;
    ui::DBGrid* G_Itens;
    // How often E_Nome was left, refused exits included.
    int saidasNome = 0;
};

// The register's list of the first generation.
class TF_Lista2 : public korva::TF_EntryGrid2 {
public:
    explicit TF_Lista2(ui::Component* owner) : TF_EntryGrid2(owner) {
        Name = "F_Lista2";
        Caption = "Cadastro de Teste";
        // "Data_Base" is the name Base::SetUp gives its database; the query finds the store by it.
        Q_Cadastro = std::make_unique<db::Query>("Data_Base");
        Q_Cadastro->SQL.Add("SELECT CODIGO, NOME FROM KORVA.TESTE_CADASTRO");
        Q_Cadastro->CachedUpdates = true;
        Upd_Cadastro.InsertSQL.Add("INSERT INTO KORVA.TESTE_CADASTRO (CODIGO, NOME) VALUES (:CODIGO, :NOME)");
        // :OLD_CODIGO is the key before the edit, so a row whose code is changed is still found.
        // Changing 2 to 5 runs SET CODIGO = 5 WHERE CODIGO = 2.
        Upd_Cadastro.ModifySQL.Add("UPDATE KORVA.TESTE_CADASTRO SET CODIGO = :CODIGO, NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
        Upd_Cadastro.DeleteSQL.Add("DELETE FROM KORVA.TESTE_CADASTRO WHERE CODIGO = :OLD_CODIGO");
        Q_Cadastro->UpdateObject = &Upd_Cadastro;
        DS_Cadastro = std::make_unique<db::DataSource>(Q_Cadastro.get());
        DBGrid1 = new ui::DBGrid(this);
        DBGrid1->Name = "DBGrid1";
        DBGrid1->Parent = this;
        DBGrid1->Align = ui::Align::alClient;
        DBGrid1->SetBounds(0, 37, 760, 443);
        DBGrid1->DataSource = DS_Cadastro.get();
        DBGrid1->AddColumn("CODIGO", "Código", 80);
        DBGrid1->AddColumn("NOME", "Nome", 300);
        DBGrid1->OnTitleClick = [this](ui::Column* c) { OnCliqueTitulo(c); };
    }
    // The grid is owned by the form and outlives DS_Cadastro, as the edits of the dialog do, so it
    // is detached here.
    ~TF_Lista2() override { DBGrid1->DataSource = nullptr; }
    // The base's part runs first, then MainTable is pointed at this list's own query. The dialog
    // is created with the list as its owner and bound to the same query, so both work on one
    // cursor and one set of cached changes.
    void FormCreate(ui::Component* Sender) override {
        TF_EntryGrid2::FormCreate(Sender);
        // A borrowed pointer: Q_Cadastro keeps the ownership.
        MainTable = Q_Cadastro.get();
        F_Cadastro = ui::Create<TF_Cadastro<korva::TF_DetailGrid2>>(this);
        F_Cadastro->Liga(Q_Cadastro.get());
    }
    // Goes straight to the dialog, while the two handlers below run the base's handler first.
    void B_NovoClick(ui::Component*) override { F_Cadastro->NovoRegistro(MainTable); }
    void B_AlteraClick(ui::Component* Sender) override {
        TF_EntryGrid2::B_AlteraClick(Sender);
        F_Cadastro->AlteraRegistro(MainTable);
    }
    void B_ExcluiClick(ui::Component* Sender) override {
        TF_EntryGrid2::B_ExcluiClick(Sender);
        F_Cadastro->ExcluiRegistro(MainTable);
    }

    std::unique_ptr<db::Query> Q_Cadastro;
    db::UpdateSql Upd_Cadastro;
    std::unique_ptr<db::DataSource> DS_Cadastro;
    ui::DBGrid* DBGrid1;
    // Null until FormCreate has run. The list owns the dialog as a component, so it is not deleted
    // through this pointer.
    TF_Cadastro<korva::TF_DetailGrid2>* F_Cadastro = nullptr;
};

// The register's list of the "5" generation, on the base's own query.
class TF_Lista5 : public korva::TF_EntryGrid5 {
public:
    // MainTable, UPD_MainTable and DS_MainTable already exist when this body runs, because the
    // base constructor has finished. Only the statements and the grid are added.
    explicit TF_Lista5(ui::Component* owner) : TF_EntryGrid5(owner) {
        Name = "F_Lista5";
        Caption = "Cadastro de Teste 5";
        MainTable->SQL.Add("SELECT CODIGO, NOME FROM KORVA.TESTE_CADASTRO");
        UPD_MainTable.InsertSQL.Add("INSERT INTO KORVA.TESTE_CADASTRO (CODIGO, NOME) VALUES (:CODIGO, :NOME)");
        // Writes the name alone, unlike the statement of TF_Lista2: the code of an existing row is
        // not changed through this list.
        UPD_MainTable.ModifySQL.Add("UPDATE KORVA.TESTE_CADASTRO SET NOME = :NOME WHERE CODIGO = :OLD_CODIGO");
        UPD_MainTable.DeleteSQL.Add("DELETE FROM KORVA.TESTE_CADASTRO WHERE CODIGO = :OLD_CODIGO");
        DBGrid1 = new ui::DBGrid(this);
        DBGrid1->Name = "DBGrid1";
        DBGrid1->Parent = this;
        DBGrid1->Align = ui::Align::alClient;
        DBGrid1->SetBounds(0, 37, 760, 443);
        DBGrid1->DataSource = DS_MainTable.get();
        DBGrid1->AddColumn("CODIGO", "Código", 80);
        DBGrid1->AddColumn("NOME", "Nome", 300);
        DBGrid1->OnTitleClick = [this](ui::Column* c) { CliqueTitulo(c); };
    }
    ~TF_Lista5() override { DBGrid1->DataSource = nullptr; }
    void FormCreate(ui::Component* Sender) override {
        TF_EntryGrid5::FormCreate(Sender);
        // Created after the base's FormCreate and owned by the list, so freeing the list frees the
        // dialog too.
        F_Cadastro = ui::Create<TF_Cadastro<korva::TF_DetailGrid5>>(this);
        F_Cadastro->Liga(MainTable.get());
    }
    void B_NovoClick(ui::Component*) override {
        // The dialog borrows the query; the list's base keeps it.
        db::Query* q = MainTable.get();
        F_Cadastro->NovoRegistro(q);
    }
    void B_AlteraClick(ui::Component*) override {
        db::Query* q = MainTable.get();
        F_Cadastro->AlteraRegistro(q);
    }
    void B_ExcluiClick(ui::Component*) override {
        db::Query* q = MainTable.get();
        F_Cadastro->ExcluiRegistro(q);
    }

    ui::DBGrid* DBGrid1;
    TF_Cadastro<korva::TF_DetailGrid5>* F_Cadastro = nullptr;
};

// An in-memory store on "Data_Base" with the register table and two rows.
class Base : public ::testing::Test {
protected:
    // The order matters: the connection comes first, then the database that adopts it under the
    // name "Data_Base", and only then can Exec open queries by that name. BETA is inserted before
    // ALFA, so a test that expects ALFA first does not rest on the insertion order.
    void SetUp() override {
        conn = teste::LojaVazia({{"USER NAME", "DEMO"}});
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        Exec("CREATE TABLE KORVA.TESTE_CADASTRO (CODIGO NUMBER(6) PRIMARY KEY, NOME VARCHAR2(40) NOT NULL)");
        Exec("INSERT INTO KORVA.TESTE_CADASTRO (CODIGO, NOME) VALUES (2, 'BETA')");
        Exec("INSERT INTO KORVA.TESTE_CADASTRO (CODIGO, NOME) VALUES (1, 'ALFA')");
        // The same program name as in the rows that Direitos writes.
        Exec("BEGIN KORVA.PKG_KORVA.SET_PROGRAMA('TESTE'); END;");
    }
    void TearDown() override {
        // A dialog owned by a screen goes with it: free only what is still there.
        std::vector<ui::ComponentRef> formas;
        // References are collected before anything is freed, since freeing changes the list of
        // forms being walked. When a list takes its F_Cadastro with it, the dialog's reference
        // gives null and is skipped.
        for (ui::Form* f : ui::Application->Forms()) formas.push_back(f->Ref());
        for (const ui::ComponentRef& f : formas)
            if (ui::Component* c = f.Get()) c->Free();
        // Queued messages are handled while the database still exists; after that the database
        // goes before the connection it was given.
        ui::Application->ProcessMessages();
        database.reset();
        conn.reset();
    }
    // The user's rights for the test program: 1 forbids.
    void Direitos(int noInsert, int noUpdate, int noDelete) {
        // Removes the row of an earlier call, so a test can set the rights several times and one
        // row remains. Direitos(0, 1, 0) forbids changing and leaves inserting and deleting
        // allowed.
        Exec("DELETE FROM KORVA.PERMISSAO_PROGRAMA WHERE PROGRAMA = 'TESTE'");
        Exec("INSERT INTO KORVA.PERMISSAO_PROGRAMA (USERNAME, PROGRAMA, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES "
             "('DEMO', 'TESTE', " + std::to_string(noInsert) + ", " + std::to_string(noUpdate) + ", " +
             std::to_string(noDelete) + ")");
    }
    void Exec(const std::string& sql) {
        db::Query q("Data_Base");
        q.SQL.Add(sql);
        q.ExecSQL();
    }
    std::string Texto(const std::string& sql) {
        db::Query q("Data_Base");
        q.SQL.Add(sql);
        q.Open();
        return q.IsEmpty() ? std::string("<none>") : q.Fields(0).AsString();
    }
    // Holds the handlers that tests register with OnForm to act on a dialog while it is shown.
    ui::HeadlessRunner runner;
    // Declared before database, so it also outlives it when the members are destroyed without
    // TearDown having reset them.
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

}  // namespace basestest
