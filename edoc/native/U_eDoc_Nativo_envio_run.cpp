// The send run around the NF-e batch send: the load's Supplier Pay and
// card steps before and after it, the slips of the authorised notes, the
// pallet voucher, and the trip exports. Nothing here is one transaction:
// each step commits its own work, and a failure ends the run with its
// message in red.
#include <memory>
#include <string>

#include "edoc/common/U_eDocCartao.h"
#include "edoc/common/U_eDocPosEnvio.h"
#include "edoc/common/U_eDocValePallet.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"

namespace korva {

namespace {

LogPosEnvio LogDaTela(TF_eDoc_Nativo& t) {
    return [&t](const std::string& texto, ui::TColor cor) { t.exibirLog(texto, cor); };
}

// The company of the shown list.
int EmpresaDaTela(TF_eDoc_Nativo& t) {
    db::Dataset* ativo = t.datasetAtivo();
    return ativo && ativo->Active() && ativo->FindField("CODIGO_EMPRESA")
               ? static_cast<int>(Numero(ativo->FieldByName("CODIGO_EMPRESA")))
               : 0;
}

}  // namespace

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
        const int empresa = EmpresaDaTela(*this);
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

// ---- the shared after-send steps with this screen's log, selection and
// company (the step reached is noted for the log of the run)


void TF_eDoc_Nativo::supplierPayRevalidarPreAutorizacoes() {
    PassosExecutados.push_back("supplierPayRevalidarPreAutorizacoes");
    korva::supplierPayRevalidarPreAutorizacoes(LogDaTela(*this));
}

void TF_eDoc_Nativo::supplierPayEnviarFaturamento() {
    PassosExecutados.push_back("supplierPayEnviarFaturamento");
    korva::supplierPayEnviarFaturamento(LogDaTela(*this), [this](double id) { setarSituacaoProcessamento(id); });
}

void TF_eDoc_Nativo::supplierPaySolicitarBoletos() {
    PassosExecutados.push_back("supplierPaySolicitarBoletos");
    korva::supplierPaySolicitarBoletos(LogDaTela(*this));
}

void TF_eDoc_Nativo::supplierPayCancelarFaturamento(double id_nota) {
    PassosExecutados.push_back("supplierPayCancelarFaturamento");
    korva::supplierPayCancelarFaturamento(LogDaTela(*this), [this](double id) { setarSituacaoProcessamento(id); },
                                          id_nota);
}

void TF_eDoc_Nativo::consultarTransacoesCartao() {
    PassosExecutados.push_back("consultarTransacoesCartao");
    korva::consultarPagamentosCartao(LogDaTela(*this));
}

void TF_eDoc_Nativo::capturarTransacoesCartao() {
    PassosExecutados.push_back("capturarTransacoesCartao");
    korva::capturarTransacoesCartao(LogDaTela(*this));
}

void TF_eDoc_Nativo::processarPosEnvio(db::Dataset& selecao) {
    PassosExecutados.push_back("processarPosEnvio");
    BoletosPosEnvio opcoes;
    opcoes.registro = [this] { inclusaoPlugBoleto->gerenciarBoletosPlugBoleto(); };
    korva::processarPosEnvio(LogDaTela(*this), selecao, opcoes);
}

void TF_eDoc_Nativo::enviarViagensMonitoramento() {
    PassosExecutados.push_back("enviarViagensMonitoramento");
    korva::enviarViagensMonitoramento(RichProgresso, EmpresaDaTela(*this));
}

void TF_eDoc_Nativo::enviarRomaneiosSafeTrace() {
    PassosExecutados.push_back("enviarRomaneiosSafeTrace");
    korva::enviarRomaneiosSafeTrace(RichProgresso, EmpresaDaTela(*this));
}

void TF_eDoc_Nativo::integrarMonitoramentoViagem() {
    PassosExecutados.push_back("integrarMonitoramentoViagem");
    korva::integrarMonitoramentoViagem(LogDaTela(*this), this, EmpresaDaTela(*this));
}

// ---- the pallet voucher

void TF_eDoc_Nativo::imprimirValePallet() {
    MostraValePallet(this, Q_ValePallet, *ValePallet, Numero(Q_NFeSelecionada->FieldByName("ID_NOTA_FISCAL")));
}

}  // namespace korva
