// The bank register's list: one row per bank of KORVA_FIN.BANCO (code, name
// and web page shown), edited in the record dialog TF_Banco_Detalhe. While
// it is open it is F_Banco: the register's dialogs bind to its DS_Banco and
// take the bank code of new child rows from its Q_Banco, so one bank list
// is open at a time.
#pragma once

#include <memory>

#include "frame/forms/C_EntryGrid2.h"
#include "platform/db/query.h"

namespace db {
class DataSource;
}

namespace korva {

class TF_Banco_Detalhe;

class TF_Banco : public TF_EntryGrid2 {
public:
    explicit TF_Banco(ui::Component* owner);
    ~TF_Banco() override;
    const char* ClassName() const override { return "TF_Banco"; }

    db::Query* Q_Banco;
    db::UpdateSql UpdateSQL1;
    std::unique_ptr<db::DataSource> DS_Banco;
    ui::DBGrid* DBGrid1;
    TF_Banco_Detalhe* F_Banco_Detalhe = nullptr;

    void FormCreate(ui::Component* Sender) override;
    void FormDestroy(ui::Component* Sender) override;
    void B_NovoClick(ui::Component* Sender) override;
    void B_AlteraClick(ui::Component* Sender) override;
    void B_ExcluiClick(ui::Component* Sender) override;
    void B_PrintClick(ui::Component* Sender) override;
    void DBGrid1DblClick(ui::Component* Sender);
    void Q_BancoAfterInsert(db::Dataset& DataSet);
    void Q_BancoBeforePost(db::Dataset& DataSet);
    // A bank whose code other rows use keeps its code and its row.
    void Q_BancoBeforeDelete(db::Dataset& DataSet);
};

extern TF_Banco* F_Banco;

// The command "Cadastrar Bancos" of the payment-modality editor: the bank
// register shown modally as F_Banco and released afterwards; nothing goes
// in or comes back.
void CadastraBancos();

// Whether rows of other tables (agencies, bar-code types and their fields,
// statement mappings, product links, payment instructions) use the bank code.
bool BancoEmUso(double codigoBanco);

}  // namespace korva
