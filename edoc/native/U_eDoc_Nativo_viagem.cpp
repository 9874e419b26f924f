// The trip tab of the in-process screen beside a romaneio: moving to a
// romaneio whose notes travel under CT-e lists those CT-e on the trip tab;
// there the clerk undoes the billing of CT-e ("Desfazer Manifestação"),
// edits the observations of a CT-e in typing, and prints the freight
// letters and fuel orders of the ticked CT-e (the routines both screens
// share), with the carriers' incoming invoices of the letters after the
// documents dialog.
#include <string>

#include "edoc/common/U_eDocDesfaturamento.h"
#include "edoc/common/U_eDocDesfaturamentoCTe.h"
#include "edoc/common/U_eDocListasCTe.h"
#include "edoc/common/U_eDocObservacaoCTe.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/database.h"
#include "platform/rtl/scope.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TF_eDoc_Nativo::ConstroiViagem() {
    CartaFrete = std::make_unique<TeDocCartaFrete>(
        this, [this] { return selecionarCTe(); }, [this](bool ligar) { habilitarBotoes(ligar, false); });
    AbastecimentoViagem = std::make_unique<TeDocAbastecimentoViagem>(
        this, [this] { return selecionarCTe(); }, [this](bool ligar) { habilitarBotoes(ligar, false); });

    Q_ViagemCteNfe = CriaConsulta(this, "Q_ViagemCteNfe");
    Q_ViagemCteNfe->SQL.SetText(SqlListaViagemRomaneio());
    Q_VerificaFat_NFe_CTe = CriaConsulta(this, "Q_VerificaFat_NFe_CTe");
    Q_VerificaFat_NFe_CTe->SQL.SetText(SqlVerificaFatNFeCTe());

    // The trip tab's own commands of the second row, beside "Averbar Seguro".
    ConstroiComandosViagem(205, 570);

    LigaMarcacaoCTe();
}

void TF_eDoc_Nativo::mostrarBotoesViagem() {
    const bool viagem = TabSheetViagem->TabVisible() && PageControl1->ActivePage() == TabSheetViagem;
    btnDesfazerFaturamentoCTe->Visible = viagem;
    btnObservacoesViagem->Visible = viagem;
}

// ---- letters and fuel orders

void TF_eDoc_Nativo::imprimeCartaFrete(bool p_imprimir) { CartaFrete->imprimeCartaFrete(p_imprimir); }

void TF_eDoc_Nativo::previewAbastecimentoViagem(bool p_imprimir) {
    AbastecimentoViagem->previewAbastecimentoViagem(p_imprimir);
}

void TF_eDoc_Nativo::geraNotaEntradaCartaFrete() { CartaFrete->geraNotaEntradaCartaFrete(); }

// ---- a romaneio's CT-e

void TF_eDoc_Nativo::Q_RomaneioAfterScroll(db::Dataset& DataSet) {
    if (DataSet.IsEmpty()) return;
    const double romaneio = Numero(DataSet.FieldByName("SEQUENCIAL_ROMANEIO"));
    if (romaneio == v_sequencial_romaneio_selecionado) return;
    v_sequencial_romaneio_selecionado = romaneio;
    verificarCTeRomaneio(static_cast<int>(romaneio));
    verificarMDFeRomaneioViagem(static_cast<int>(romaneio), 0);
}

void TF_eDoc_Nativo::verificarCTeRomaneio(int sequencial_romaneio) {
    Q_VerificaFat_NFe_CTe->Close();
    Q_VerificaFat_NFe_CTe->ParamByName("SEQUENCIAL_ROMANEIO").SetValue(rtl::Variant(sequencial_romaneio));
    Q_VerificaFat_NFe_CTe->Open();
    if (Q_VerificaFat_NFe_CTe->IsEmpty()) return;
    v_id_viagem_romaneio = Numero(Q_VerificaFat_NFe_CTe->FieldByName("ID_CTE_VIAGEM"));
    v_sequencial_romaneio_viagem = sequencial_romaneio;
    habilitaEdoc_Nfe_Cte(sequencial_romaneio);
}

void TF_eDoc_Nativo::habilitaEdoc_Nfe_Cte(int sequencial_romaneio) {
    Q_Viagem->Close();
    Q_Viagem->SQL.SetText(Q_ViagemCteNfe->SQL.Text());
    Q_Viagem->ParamByName("SEQUENCIAL_ROMANEIO").SetValue(rtl::Variant(sequencial_romaneio));
    Q_Viagem->Open();
    if (!Q_Viagem->IsEmpty()) TabSheetViagem->TabVisible = true;
}

// ---- "Desfazer Manifestação"

void TF_eDoc_Nativo::btnDesfazerFaturamentoCTeClick(ui::Component*) {
    db::Query* selecao = selecaoDesfazerCTe();
    if (!selecao) return;
    habilitarBotoes(false, false);
    {
        rtl::ScopeFail volta([&] {
            habilitarBotoes(true, false);
            remarcarSelecionadosCTe(*selecao);
        });
        // The trip list as shown: each ticked CT-e with its own trip.
        db::Query* lista = Q_Viagem;
        for (lista->First(); !lista->Eof(); lista->Next()) {
            if (Numero(lista->FieldByName("SEL")) != 1) continue;
            db::Field* viagem = lista->FindField("ID_CTE_VIAGEM");
            desfazerFaturamentoCTe(viagem ? Numero(*viagem) : 0, Numero(lista->FieldByName("ID_CTE")));
        }
    }
    ui::MessageDlg("Processamento Concluído!", ui::MsgDlgType::mtInformation, ui::mbOK);
    remarcarSelecionados(*selecionarNFe());
    habilitarBotoes(true, false);
}

void TF_eDoc_Nativo::desfazerFaturamentoCTe(double id_cte_viagem, double id_cte) {
    desfaturarCTeViagem(Q_VerificaFat_NFe_CTe->Active() && !Q_VerificaFat_NFe_CTe->IsEmpty(), id_cte_viagem, id_cte);
}

// ---- "Observações" of a CT-e

void TF_eDoc_Nativo::btnObservacoesViagemClick(ui::Component*) {
    observacoesCTe(this, this, *Q_Observacoes, DS_Observacoes.get(), *selecionarCTe());
    Q_Viagem->Close();
    Q_Viagem->Open();
}

}  // namespace korva
