// The cancellation dialog of the manager screen.
#include "edoc/manager/U_eDocCancelamento.h"

#include "edoc/manager/U_eDoc.h"
#include "frame/forms/U_Campos.h"

namespace korva {

TF_eDocCancelamento* F_eDocCancelamento = nullptr;

TF_eDocCancelamento::TF_eDocCancelamento(ui::Component* owner)
    : TF_eDocCancelamentoBase(owner, "F_eDocCancelamento") {}

TF_eDocCancelamento::~TF_eDocCancelamento() {
    if (F_eDocCancelamento == this) F_eDocCancelamento = nullptr;
}

db::Query* TF_eDocCancelamento::selecao() { return F_eDoc ? F_eDoc->Q_NFeSelecionada : nullptr; }

bool TF_eDocCancelamento::abaRomaneioVisivel() { return F_eDoc && F_eDoc->TabSheetRomaneio->TabVisible(); }

bool TF_eDocCancelamento::empresaUtilizaNFe() {
    return F_eDoc && F_eDoc->Q_ParametrosVendas->Active() &&
           Numero(F_eDoc->Q_ParametrosVendas->FieldByName("UTILIZA_NFE")) == 1;
}

void TF_eDocCancelamento::entregaDados(bool confirmado) {
    if (!F_eDoc) return;
    if (confirmado) F_eDoc->vVariosDocumentosComLeitor = vVariosDocumentosComLeitor;
    F_eDoc->dadosCancelamento(MemoJustificativaCancelamento->Text(), vMotivoCancelamento, vReimprime,
                              vRecepcaoFisica, vPedidoDestino, confirmado);
}

}  // namespace korva
