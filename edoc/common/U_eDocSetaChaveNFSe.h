// TF_eDocSetaChaveNFSe ("Informe Chave NFSe"): when a city hall accepted a
// service invoice but its answer lacked the invoice key, the user types the
// key read on the city hall's portal and the dialog writes it into the
// e-document manager's own NFS-e table, turning the rejected RPS into a
// sent one for the manager's next resolve.
//
// The manager's database is reached through the ODBC data source
// "EdocNFSe" with the login of ConfiguracaoBaseNFSe() (the deployment's,
// never one written in the program), and the dialog runs on it one bound
// UPDATE and nothing else.
#pragma once

#include <memory>
#include <string>

#include "frame/forms/C_Filter.h"
#include "platform/ui/stdctrls.h"

namespace db {
class Database;
class Query;
}  // namespace db

namespace korva {

// The login of the "EdocNFSe" data source. Starts from the settings
// KORVA_EDOCNFSE_USUARIO and KORVA_EDOCNFSE_SENHA; both empty leave the
// login to the data source's own definition.
struct ConfiguracaoEdocNFSe {
    std::string Usuario;
    std::string Senha;
};
ConfiguracaoEdocNFSe& ConfiguracaoBaseNFSe();

class TF_eDocSetaChaveNFSe : public TFilter {
public:
    explicit TF_eDocSetaChaveNFSe(ui::Component* owner);
    ~TF_eDocSetaChaveNFSe() override;
    const char* ClassName() const override { return "TF_eDocSetaChaveNFSe"; }

    ui::Label* Label1;
    ui::Edit* edNFSe;
    ui::Label* Label2;
    ui::Edit* edChave;
    ui::Label* Label3;
    std::unique_ptr<db::Database> Database1;
    std::unique_ptr<db::Query> Q_SetaChave;

    void B_OKClick(ui::Component* Sender) override;
};

extern TF_eDocSetaChaveNFSe* F_eDocSetaChaveNFSe;

}  // namespace korva
