// The screen's own small services: the observations of the selected note
// (the dialog of edoc/common writes them), the user's printer preference
// row, loaded when the screen is shown and never changed here, and the
// close, which clears the log and frees the screen.
#include <memory>
#include <string>

#include "edoc/common/U_eDocObservacao.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

// ---- observations

void TF_eDoc_Nativo::btnObservacoesRomaneioClick(ui::Component*) { observacoes(); }
void TF_eDoc_Nativo::btnObservacoesCompraGadoClick(ui::Component*) { observacoes(); }

void TF_eDoc_Nativo::verificaSelecaoObservacoes(db::Dataset& selecao) {
    int total = 0, foraDigitacao = 0, canceladas = 0;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        ++total;
        const std::string situacao = Texto(selecao.FieldByName("SITUACAO"));
        if (situacao != "D") ++foraDigitacao;
        if (situacao == "C") ++canceladas;
    }
    selecao.First();
    if (total == 0) Recusa("Selecione uma nota para prosseguir!", ui::MsgDlgType::mtWarning);
    // A cancelled note opens the dialog read-only, so a selection holding
    // one goes on.
    if (foraDigitacao > 0 && canceladas == 0)
        Recusa("Somente é permitido alterar observações de notas fiscais em digitaçao!", ui::MsgDlgType::mtWarning);
}

void TF_eDoc_Nativo::gerenciaObservacoes(db::Dataset&) {}

void TF_eDoc_Nativo::observacoes() {
    db::Query* selecao = selecionarNFe();
    verificaSelecaoObservacoes(*selecao);
    // The CT-e and MDF-e branches belong to their own tabs' work.
    mostrarObservacoes(this, this, *Q_Observacoes, DS_Observacoes.get(),
                       rtl::Variant(Numero(selecao->FieldByName("ID_NOTA_FISCAL"))), rtl::Null(), rtl::Null(),
                       Texto(selecao->FieldByName("SITUACAO")));
}

// ---- printer preference

void TF_eDoc_Nativo::carregarPreferenciasUsuario() {
    vIdEntidadeUsuario =
        ValorConsulta("SELECT F.ID_ENTIDADE FROM KORVA_RH.FUNCIONARIO F WHERE UPPER(F.USERNAME) = :USUARIO",
                      {{"USUARIO", rtl::Variant(rtl::Trim(UsuarioBanco()))}});
    Q_UsuarioPreferencias->Close();
    Q_UsuarioPreferencias->ParamByName("ID_ENTIDADE").SetValue(vIdEntidadeUsuario);
    Q_UsuarioPreferencias->Open();
    // A user without a row gets one in memory, never posted from here.
    if (Q_UsuarioPreferencias->IsEmpty())
        Q_UsuarioPreferencias->Append();
    else
        Q_UsuarioPreferencias->Edit();
}

void TF_eDoc_Nativo::cmbImpressorasCloseUp(ui::Component*) { gravarImpressoraEdoc(); }

// ---- closing

void TF_eDoc_Nativo::FormClose(ui::Component*, ui::CloseAction& Action) {
    RichProgresso->Clear();
    // Each use gets a new screen from the factory: this one goes.
    Action = ui::CloseAction::caFree;
}

}  // namespace korva
