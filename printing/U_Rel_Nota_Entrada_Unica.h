// TF_Rel_Nota_Entrada_Unica "Nota de Entrada": the options of the
// single-invoice report of the register's current invoice. The issuing
// company comes from the invoice; the user chooses the destination company,
// which must exist, then previews or prints the report.
#pragma once

#include <memory>

#include "frame/forms/C_Print_Form.h"
#include "platform/ui/stdctrls.h"

namespace db {
class Query;
}

namespace korva {

class IRegistroNotaEntrada;

class __attribute__((visibility("default"))) TF_Rel_Nota_Entrada_Unica : public TF_Print_Form {
public:
    TF_Rel_Nota_Entrada_Unica(ui::Component* owner, IRegistroNotaEntrada* registro);
    ~TF_Rel_Nota_Entrada_Unica() override;
    const char* ClassName() const override { return "TF_Rel_Nota_Entrada_Unica"; }

    ui::Label* lbNota;
    ui::Edit* edNota;
    ui::GroupBox* gbEmpresa;
    ui::Label* lbOrigem;
    ui::Edit* edEmpresaOrigem;
    ui::Edit* edNomeEmpresaOrigem;
    ui::Label* lbDestino;
    ui::Edit* edEmpresaDestino;
    ui::SpeedButton* btnEmpresaDestino;
    ui::Edit* edNomeEmpresaDestino;
    std::unique_ptr<db::Query> BuscaEmpresa;
    bool EmpresaDestinoOK = false;

    void FormShow(ui::Component* Sender) override;
    void B_VisualizaClick(ui::Component* Sender) override;
    // "&Imprime" runs the same command; the sender tells which it was.
    void B_ImprimeClick(ui::Component* Sender) override;
    void btnEmpresaDestinoClick(ui::Component* Sender);
    void edEmpresaDestinoExit(ui::Component* Sender);

private:
    IRegistroNotaEntrada* registro_;
};

}  // namespace korva
