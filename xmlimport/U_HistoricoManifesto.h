// "Histórico de Manifestação do Destinatário": the manifestation events
// recorded for one access key, newest first, with the tax authority's
// answer of the current one. Nothing is written here. It opens through
// the registry the register offers (invoice/U_Nota_Entrada_Novo_manifesto.h).
#pragma once

#include <memory>
#include <string>

#include "frame/forms/C_DetailGrid5.h"
#include "invoice/register/U_Nota_Entrada_Novo_manifesto.h"
#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class __attribute__((visibility("default"))) TF_HistoricoManifesto : public TF_DetailGrid5,
                                                                     public IHistoricoManifesto {
public:
    explicit TF_HistoricoManifesto(ui::Component* owner);
    ~TF_HistoricoManifesto() override;
    const char* ClassName() const override { return "TF_HistoricoManifesto"; }

    ui::Grid* grd_Historico;
    ui::GridBandedTableView* view_Historico;
    ui::Panel* pnlRetorno;
    ui::Label* lbRetorno;
    ui::DBMemo* DBMemoRetorno;
    db::Query* Q_Historico;
    std::unique_ptr<db::DataSource> DS_Historico;

    std::string chave;
    std::string sEspecie;
    std::string empresa;

    // "&Sincronizar": the list again for the same key.
    void B_GravaClick(ui::Component* Sender) override;

    // IHistoricoManifesto
    ui::Form& Formulario() override { return *this; }
    db::Query* Historico() override { return Q_Historico; }
    ui::Control* Sincronizar() override { return B_Grava; }
    void DefineDocumento(const std::string& especie, const std::string& codigoEmpresa) override {
        sEspecie = especie;
        empresa = codigoEmpresa;
    }
};

extern TF_HistoricoManifesto* F_HistoricoManifesto;

}  // namespace korva
