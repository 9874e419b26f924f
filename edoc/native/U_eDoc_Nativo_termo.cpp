// "Termo Compromisso" of the load tab.
#include "edoc/common/U_eDocTermoCompromisso.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"

namespace korva {

void TF_eDoc_Nativo::btnTermoCompromissoClick(ui::Component*) {
    if (!Q_ParametrosVendas->Active()) {
        db::Dataset* ativo = datasetAtivo();
        Q_ParametrosVendas->ParamByName("CODIGO_EMPRESA")
            .SetValue(rtl::Variant(ativo ? Numero(ativo->FieldByName("CODIGO_EMPRESA")) : 0.0));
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
