// The cancellation dialog of the in-process screen (see U_eDocNFeCancelamento.h).
#include "edoc/native/U_eDocNFeCancelamento.h"

#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"

namespace korva {

TF_eDocNFeCancelamento* F_eDocNFeCancelamento = nullptr;

namespace {

// One dialog at a time: the callback and the screen live with the module.
ui::NotifyEvent cancelamento_procedimento;

}  // namespace

TF_eDocNFeCancelamento::TF_eDocNFeCancelamento(ui::Component* AOwner, db::Query* Q_NFeSelecionada,
                                               db::Query* Q_ParametrosVendas, bool pTabRomaneioVisible,
                                               ui::NotifyEvent pProcedure)
    : TF_eDocCancelamentoBase(AOwner, "F_eDocNFeCancelamento"),
      vQ_NFeSelecionada(Q_NFeSelecionada),
      vQ_ParametrosVendas(Q_ParametrosVendas),
      vTabRomaneioVisible(pTabRomaneioVisible) {
    cancelamento_procedimento = std::move(pProcedure);
    grpBoxVariasNotasSelecionadas = grpDocumentosItensLeitor;
    grpBoxVariasNotasSelecionadas->Name = "grpBoxVariasNotasSelecionadas";
    dtsDocumentosComLeitor->OnDataChange = [this](db::DataSource&, db::Field*) {
        if (verificandoRecepcao_ || !Visible() || !rdbDesistenciaVenda->Checked() ||
            !pnlDocumentosItensLeitor->Visible())
            return;
        verificandoRecepcao_ = true;
        rtl::ScopeExit fim([this] { verificandoRecepcao_ = false; });
        try {
            ValidarRecepcaoFisica();
        } catch (const rtl::EAbort&) {
            // The refused reception leaves the row: it is typed again.
            db::Query* q = vQ_NFeSelecionada;
            const bool editava = q->Editing();
            if (!editava) q->Edit();
            q->FieldByName("ID_RECEPCAO_PRODUTO").Clear();
            if (!editava) q->Post();
            throw;
        }
    };
}

TF_eDocNFeCancelamento::~TF_eDocNFeCancelamento() {
    dtsDocumentosComLeitor->OnDataChange = nullptr;
    // The last word to the screen: nothing is confirmed any more.
    if (vQ_NFeSelecionada && vQ_NFeSelecionada->Active()) vQ_NFeSelecionada->SetFiltered(false);
    lerValores();
    vReimprime = 0;
    vCancelar = false;
    if (cancelamento_procedimento) cancelamento_procedimento(this);
    cancelamento_procedimento = nullptr;
    if (F_eDocNFeCancelamento == this) F_eDocNFeCancelamento = nullptr;
}

void TF_eDocNFeCancelamento::informacoesCancelamento(ui::Component*) {}

bool TF_eDocNFeCancelamento::empresaUtilizaNFe() {
    return vQ_ParametrosVendas && vQ_ParametrosVendas->Active() && !vQ_ParametrosVendas->IsEmpty() &&
           Numero(vQ_ParametrosVendas->FieldByName("UTILIZA_NFE")) == 1;
}

void TF_eDocNFeCancelamento::entregaDados(bool confirmado) {
    // "&Sair" hands nothing back: the destruction tells the screen.
    if (confirmado && cancelamento_procedimento) cancelamento_procedimento(this);
}

}  // namespace korva
