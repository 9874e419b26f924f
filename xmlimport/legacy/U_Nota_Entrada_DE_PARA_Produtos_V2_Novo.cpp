// The second-generation mapping screen: the shared frame of the earlier
// layouts read as NF-e 3.10 and CT-e 2.00, with the entry-tax rules viewer.
#include "xmlimport/legacy/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"

namespace korva {

TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo* F_Nota_Entrada_DE_PARA_Produtos_V2_Novo = nullptr;
bool& notaImportadaXML = vImportacaoSilenciosa;

namespace {

[[maybe_unused]] const bool registradaV2 =
    (RegistraTelaImportacaoXml(LayoutXmlAnterior::Intermediario,
                               [](ui::Component* owner) -> TelaImportacaoXml* {
                                   F_Nota_Entrada_DE_PARA_Produtos_V2_Novo =
                                       ui::Create<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>(owner);
                                   return F_Nota_Entrada_DE_PARA_Produtos_V2_Novo;
                               }),
     true);

}  // namespace

TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo(ui::Component* owner)
    : TF_Mapeamento_XML_Anterior(owner, mapeamento_xml::Geracao::Intermediaria) {
    Name = "F_Nota_Entrada_DE_PARA_Produtos_V2_Novo";
}

TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::~TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo() {
    if (visualizadorRegras_ && F_Nota_Entrada_Detalhe_Item_RegrasImposto == visualizadorRegras_.get())
        F_Nota_Entrada_Detalhe_Item_RegrasImposto = nullptr;
    if (F_Nota_Entrada_DE_PARA_Produtos_V2_Novo == this) F_Nota_Entrada_DE_PARA_Produtos_V2_Novo = nullptr;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::FormCreate(ui::Component* Sender) {
    TF_Mapeamento_XML_Anterior::FormCreate(Sender);
    // A fresh rules viewer without owner for each screen, in the viewer's global.
    visualizadorRegras_.reset(new TF_Nota_Entrada_Detalhe_Item_RegrasImposto(nullptr));
    F_Nota_Entrada_Detalhe_Item_RegrasImposto = visualizadorRegras_.get();
}

}  // namespace korva
