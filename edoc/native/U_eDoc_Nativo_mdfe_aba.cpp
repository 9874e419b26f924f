// The MDF-e sheet: the opening on the manifests listed under key 16, the
// modes of the MDF-e component, the marks of the list (every walk goes over
// the rows the grid shows, so a filtered-out manifest is never selected),
// and the screen's Envia, Resolve and Atualiza routed to the MDF-e work
// while the sheet is showing.
#include <memory>
#include <string>

#include "edoc/common/U_eDocObservacao.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/rtl/exception.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TF_eDoc_Nativo::gerenciarMDFe() {
    // "Imprime" follows "Preview" with a gap of 5.
    mostraAbaMDFe(350, 350 + btnPreview->Width() + 5);
    btnObservacaoMDFe->Visible = true;

    Q_MDFe->Close();
    // A load or trip shown earlier on this screen left its own statement.
    Q_MDFe->SQL.SetText(FSqlMDFe);
    Q_MDFe->Open();
    if (Q_MDFe->IsEmpty()) {
        ui::MessageDlg("Nenhum documento eletrônico (Próprio) a ser gerenciado", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }

    Q_MDFe->First();
    reabreParametros(static_cast<int>(Numero(Q_MDFe->FieldByName("CODIGO_EMPRESA"))));
    pnlVerificaCertificado->Visible = true;
    VerificaVencimentoCertificado("mdfe");
    carregarMotivosContingencia(
        ComLinha(Q_Parametros) ? Texto(Q_Parametros->FieldByName("EDOC_MOTIVOS_CONTINGENCIA")) : std::string());
    carregarModosMDFe();
    comboModo->ItemIndex = 0;

    consultarStatusServicoMDFe();
    GroupBoxMotivoContingencia->Visible = spdMDFe->ModoOperacao() != fiscal::ModoOperacaoMDFe::moNormal;
    lblAmbiente->Caption =
        spdMDFe->Ambiente() == static_cast<int>(fiscal::TipoAmbiente::Producao) ? "Produção" : "Homologação";
    ShowModal();
}

void TF_eDoc_Nativo::carregarModosMDFe() {
    comboModo->Items.Clear();
    comboModo->Items.Add("Normal");
    comboModo->Items.Add("Contingência");
}

void TF_eDoc_Nativo::Q_MDFeAfterOpen(db::Dataset& DataSet) {
    if (db::Field* f = DataSet.FindField("TOTAL_VALOR_MERCADORIA_TRANSP")) f->DisplayFormat = "#,0.00";
    if (db::Field* f = DataSet.FindField("TOTAL_QUANTIDADE_DOC")) f->DisplayFormat = "#,0";
}

namespace {

// The ids of the rows the grid shows, in display order.
std::vector<rtl::Variant> IdsMDFeDaGrade(ui::DBGrid& grade) {
    std::vector<rtl::Variant> ids;
    for (int linha = 0; linha < grade.RowCount(); ++linha) ids.push_back(grade.RowValue(linha, "ID_MDFE"));
    return ids;
}

// Each shown manifest found again by its id: two manifests of one number
// (other series) keep their own marks.
template <class F>
void MarcaMDFe(db::Dataset& lista, const std::vector<rtl::Variant>& ids, F valor) {
    for (const rtl::Variant& id : ids) {
        if (id.IsNullOrEmpty() || !lista.Locate("ID_MDFE", id)) continue;
        const int atual = static_cast<int>(Numero(lista.FieldByName("SEL")));
        lista.Edit();
        lista.FieldByName("SEL").SetValue(rtl::Variant(valor(atual)));
        lista.Post();
    }
}

}  // namespace

void TF_eDoc_Nativo::marcarTodosMDFe(int valor) {
    Q_MDFe->Close();
    Q_MDFe->Open();
    Q_MDFe->First();
    MarcaMDFe(*Q_MDFe, IdsMDFeDaGrade(*grdMDFe), [valor](int) { return valor; });
}

void TF_eDoc_Nativo::inverterSelecaoMDFe() {
    if (!Q_MDFe->Active()) return;
    Q_MDFe->First();
    MarcaMDFe(*Q_MDFe, IdsMDFeDaGrade(*grdMDFe), [](int atual) { return atual == 1 ? 0 : 1; });
}

// ---- observations

void TF_eDoc_Nativo::verificaSelecaoObservacaoMDFe(db::Dataset& selecao) {
    bool algum = false, foraDigitacao = false;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        algum = true;
        if (Texto(selecao.FieldByName("SITUACAO_MDFE")) != "D") foraDigitacao = true;
    }
    selecao.First();
    if (!algum) Recusa("Selecione um mdfe para prosseguir!", ui::MsgDlgType::mtWarning);
    if (foraDigitacao)
        Recusa("Somente é permitido alterar observações de MDFe em digitaçao!", ui::MsgDlgType::mtWarning);
}

void TF_eDoc_Nativo::btnObservacaoMDFeClick(ui::Component*) {
    db::Query* selecao = selecionarMDFe();
    verificaSelecaoObservacaoMDFe(*selecao);
    mostrarObservacoes(this, this, *Q_Observacoes, DS_Observacoes.get(), rtl::Null(), rtl::Null(),
                       rtl::Variant(Numero(selecao->FieldByName("ID_MDFE"))),
                       Texto(selecao->FieldByName("SITUACAO_MDFE")));
}

}  // namespace korva
