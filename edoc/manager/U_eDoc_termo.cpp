// "Termo Compromisso" of the load tab.
#include "edoc/common/U_eDocTermoCompromisso.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"

namespace korva {

void TF_eDoc::btnTermoCompromissoClick(ui::Component*) {
    if (!Q_ParametrosVendas->Active()) {
        Q_ParametrosVendas->ParamByName("CODIGO_EMPRESA")
            .SetValue(rtl::Variant(ComLinha(Q_Romaneio) ? Numero(Q_Romaneio->FieldByName("CODIGO_EMPRESA")) : 0.0));
        Q_ParametrosVendas->Open();
    }
    const rtl::Variant documento = Q_ParametrosVendas->IsEmpty()
                                       ? rtl::Variant::Null()
                                       : Q_ParametrosVendas->FieldByName("ID_DOCUMENTO_TERMO_COMPROMISSO").AsVariant();
    if (!documento.IsNullOrEmpty()) {
        LimpaClausulaIn(1);
        selecionarRomaneios();
    }
    ImprimeTermoCompromisso(documento);
}

}  // namespace korva
