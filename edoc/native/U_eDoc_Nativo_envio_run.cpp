// The send run around the NF-e batch send: the load's Supplier Pay and
// card steps before and after it, the slips of the authorised notes, the
// pallet voucher, and the trip exports. Nothing here is one transaction:
// each step commits its own work, and a failure ends the run with its
// message in red.
#include <memory>
#include <string>

#include "edoc/common/U_eDocValePallet.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"

namespace korva {

void TF_eDoc_Nativo::enviarNFeSelecionadas(db::Query* selecao) {
    if (!validarSelecaoOperacao("E")) return;
    RichProgresso->Clear();
    const bool romaneio = TabSheetRomaneio->TabVisible();
    try {
        if (romaneio) {
            supplierPayRevalidarPreAutorizacoes();
            consultarTransacoesCartao();
        }
        TRetornoManager resultado;
        enviarLoteNFe(*selecao, resultado);
        if (romaneio) {
            supplierPayEnviarFaturamento();
            supplierPaySolicitarBoletos();
            capturarTransacoesCartao();
        }
        exibirLog("", ui::clBlack);
        processarPosEnvio(*selecao);
        try {
            imprimirValePallet();
        } catch (const std::exception&) {
            // The voucher is a courtesy print: the run goes on without it.
        }
        remarcarSelecionados(*selecao);
        if (utilizaSistemaMonitoramento) enviarViagensMonitoramento();
        if (utilizaIntegracaoSafeTrace) enviarRomaneiosSafeTrace();
        const int empresa = datasetAtivo() && datasetAtivo()->FindField("CODIGO_EMPRESA")
                                ? static_cast<int>(Numero(datasetAtivo()->FieldByName("CODIGO_EMPRESA")))
                                : 0;
        auto q = std::make_unique<db::Query>("Data_Base");
        q->SQL.SetText("SELECT UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO FROM KORVA_VEN.PARAMETROS"
                       " WHERE CODIGO_EMPRESA = :codigo_empresa");
        q->ParamByName("codigo_empresa").SetValue(rtl::Variant(empresa));
        q->Open();
        // The manager screen also runs it for layout "A"; this one only for "T".
        if (!q->IsEmpty() && Numero(q->FieldByName("UTILIZA_MONITORAMENTO_VIAGEM")) == 1 &&
            TextoAparado(q->FieldByName("LAYOUT_INTEGRACAO")) == "T")
            integrarMonitoramentoViagem();
    } catch (const rtl::EAbort&) {
        remarcarSelecionados(*selecao);
        throw;
    } catch (const std::exception& e) {
        remarcarSelecionados(*selecao);
        exibirLog("", ui::clRed);
        exibirLog(e.what(), ui::clRed);
    }
}

// ---- steps whose work lands with other parts of the screen: each one is
// called where the run needs it and passes (noting that it was reached)
// until its own work comes.

void TF_eDoc_Nativo::supplierPayRevalidarPreAutorizacoes() { PassosExecutados.push_back("supplierPayRevalidarPreAutorizacoes"); }
void TF_eDoc_Nativo::supplierPayEnviarFaturamento() { PassosExecutados.push_back("supplierPayEnviarFaturamento"); }
void TF_eDoc_Nativo::supplierPaySolicitarBoletos() { PassosExecutados.push_back("supplierPaySolicitarBoletos"); }
void TF_eDoc_Nativo::supplierPayCancelarFaturamento(double) { PassosExecutados.push_back("supplierPayCancelarFaturamento"); }
void TF_eDoc_Nativo::consultarTransacoesCartao() { PassosExecutados.push_back("consultarTransacoesCartao"); }
void TF_eDoc_Nativo::capturarTransacoesCartao() { PassosExecutados.push_back("capturarTransacoesCartao"); }
void TF_eDoc_Nativo::processarPosEnvio(db::Dataset&) { PassosExecutados.push_back("processarPosEnvio"); }
void TF_eDoc_Nativo::enviarViagensMonitoramento() { PassosExecutados.push_back("enviarViagensMonitoramento"); }
void TF_eDoc_Nativo::enviarRomaneiosSafeTrace() { PassosExecutados.push_back("enviarRomaneiosSafeTrace"); }
void TF_eDoc_Nativo::integrarMonitoramentoViagem() { PassosExecutados.push_back("integrarMonitoramentoViagem"); }

// ---- the pallet voucher

void TF_eDoc_Nativo::imprimirValePallet() {
    MostraValePallet(this, Q_ValePallet, Numero(Q_NFeSelecionada->FieldByName("ID_NOTA_FISCAL")));
}

}  // namespace korva
