// "Titulo Pagar Detalhe Anexos Nota Entrada": the read-only list of the
// attachments of an incoming invoice and of its payables, from which a file
// is opened (written under its cleaned name in the private temporary folder
// and handed to the desktop through AbreArquivo).
#pragma once

#include <memory>

#include "frame/forms/C_Single_Form5.h"
#include "platform/db/query.h"
#include "platform/ui/grids.h"

namespace korva {

class TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada : public TF_Single_Form5 {
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(ui::Component* owner);
    const char* ClassName() const override { return "TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada"; }

    db::Query* Q_NotaEntradaAnexos;
    std::unique_ptr<db::DataSource> DS_NotaEntradaAnexos;
    ui::DBGrid* cxGrid1;

    // Opens the list for the invoice; false when it has no attachments.
    bool AbreAnexos(const rtl::Variant& sequencialNotaEntrada);
    // The current row's file, written and opened.
    void AbreArquivoAnexo();
};

// The invoice payables list "Vencimentos da Nota de Entrada": every payable
// of one incoming invoice with its open and settled amounts.
class TF_Titulo_Pagar_Vencimentos_Notas_Entrada : public TF_Single_Form5 {
public:
    explicit TF_Titulo_Pagar_Vencimentos_Notas_Entrada(ui::Component* owner);
    const char* ClassName() const override { return "TF_Titulo_Pagar_Vencimentos_Notas_Entrada"; }

    int pb_Sequencial_Nota_Entrada = 0;
    db::Query* Q_VencimentosNotaEntrada;
    std::unique_ptr<db::DataSource> DS_VencimentosNotaEntrada;
    ui::DBGrid* cxGrid1;

    void FormShow(ui::Component* Sender) override;
};

}  // namespace korva
