// "Importação de XML CTe 2.00 e NFe 3.10": a supplier NF-e 3.10 or a
// carrier CT-e 2.00 mapped onto the company's own codes. The Multi-CTe batch
// and the XML source dialog create it through the register's registry
// (invoice/U_Nota_Entrada_Novo_importacao.h, layout "Intermediario").
#pragma once

#include <memory>

#include "xmlimport/legacy/U_Mapeamento_XML_Anterior.h"

namespace korva {

class TF_Nota_Entrada_Detalhe_Item_RegrasImposto;

class __attribute__((visibility("default"))) TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo
    : public TF_Mapeamento_XML_Anterior {
public:
    explicit TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo(ui::Component* owner);
    ~TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo() override;
    const char* ClassName() const override { return "TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo"; }

    void FormCreate(ui::Component* Sender) override;

private:
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Item_RegrasImposto> visualizadorRegras_;
};

__attribute__((visibility("default"))) extern TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo*
    F_Nota_Entrada_DE_PARA_Produtos_V2_Novo;

// Set while the invoice editor holds an invoice an import handed it: the
// editor's own silent-import switch, under the name these screens use.
__attribute__((visibility("default"))) extern bool& notaImportadaXML;

}  // namespace korva
