// The invoice register as the compact and numbering layouts see it: a form
// whose invoice header dataset `Q_Nota_Entrada` (cached updates, one modify
// statement) stands on the invoice being printed, and the rural property
// chosen in the print options. The real register comes with its own issue;
// this one holds only what the layouts read and write.
#pragma once

#include <memory>

#include "platform/db/query.h"
#include "platform/ui/forms.h"
#include "printing/U_RegistroNotaEntrada.h"

namespace korva_teste {

class TF_Nota_Entrada_Novo : public ui::Form, public korva::IRegistroNotaEntrada {
public:
    explicit TF_Nota_Entrada_Novo(ui::Component* owner) : ui::Form(owner) {
        Name = "F_Nota_Entrada_Novo";
        Q_Nota_Entrada = std::make_unique<db::Query>("Data_Base");
        Q_Nota_Entrada->SQL.Add("SELECT * FROM KORVA_MAT.NOTA_ENTRADA");
        Q_Nota_Entrada->SQL.Add(" WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
        Q_Nota_Entrada->CachedUpdates = true;
        Upd_Nota_Entrada.ModifySQL.Add("UPDATE KORVA_MAT.NOTA_ENTRADA");
        Upd_Nota_Entrada.ModifySQL.Add("   SET NOTA_ENTRADA = :NOTA_ENTRADA, CODIGO_CLIENTE = :CODIGO_CLIENTE,");
        Upd_Nota_Entrada.ModifySQL.Add("       SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA");
        Upd_Nota_Entrada.ModifySQL.Add(" WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA");
        Q_Nota_Entrada->UpdateObject = &Upd_Nota_Entrada;
    }
    const char* ClassName() const override { return "TF_Nota_Entrada_Novo"; }

    // Stands the register on the invoice.
    void Abre(double sequencial) {
        Q_Nota_Entrada->Close();
        Q_Nota_Entrada->ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(sequencial);
        Q_Nota_Entrada->Open();
    }
    // The customer and carrier chosen in the print options: shown in the
    // register's row, not written to the invoice.
    void Escolhe(const rtl::Variant& cliente, const rtl::Variant& transportadora) {
        Q_Nota_Entrada->Edit();
        Q_Nota_Entrada->FieldByName("CODIGO_CLIENTE").SetValue(cliente);
        Q_Nota_Entrada->FieldByName("SEQUENCIAL_TRANSPORTADORA").SetValue(transportadora);
        Q_Nota_Entrada->Post();
        Q_Nota_Entrada->CommitUpdates();
    }

    db::Query* ConsultaNotaEntrada() override { return Q_Nota_Entrada.get(); }
    double PropriedadeImpressaoAtual() override { return PropriedadeImpressao; }
    void DefinePropriedadeImpressao(double propriedade) override { PropriedadeImpressao = propriedade; }

    db::UpdateSql Upd_Nota_Entrada;  // before the dataset that points at it
    std::unique_ptr<db::Query> Q_Nota_Entrada;
    double PropriedadeImpressao = 0;
};

}  // namespace korva_teste
