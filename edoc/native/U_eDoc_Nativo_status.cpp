// TF_eDoc_Nativo: the authority's service status read through each kind's
// component (without disturbing the mode the user chose), the "Atualiza"
// command and its dispatcher, and the rearranging of the commands when the
// user moves to another tab.
#include <functional>
#include <string>

#include "edoc/common/U_eDocAutorizadores.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/U_Campos.h"
#include "platform/fiscal/status_servico.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

const char* const kStatusSemResposta = "Não foi possível verificar o status do serviço";

// One query's text for its label; `codigo` gets the status code ("" when
// the query failed). A status query never raises: its label says so.
std::string status_TextoDaConsulta(const std::function<std::string()>& consulta, std::string& codigo) {
    codigo.clear();
    try {
        TRetornoManager retorno;
        lerRetornoStatus(consulta(), retorno);
        codigo = rtl::Trim(retorno.situacao);
        return codigo == "107" ? "Serviço em operação" : retorno.descricaoRetorno;
    } catch (const std::exception&) {
        codigo.clear();
        return kStatusSemResposta;
    }
}

}  // namespace

// ---- the queries

void TF_eDoc_Nativo::consultarStatusNFe() {
    using fiscal::ModoOperacaoNFe;
    const ModoOperacaoNFe modo = spdNFe->ModoOperacao();
    rtl::ScopeExit volta([&] { spdNFe->ModoOperacao = modo; });
    std::string codigo;
    spdNFe->ModoOperacao = ModoOperacaoNFe::moNormal;
    lblSefaz->Caption = status_TextoDaConsulta([&] { return fiscal::StatusDoServicoNFe(*spdNFe); }, codigo);
    if (codigo == "107") {
        lblScan->Caption = "Status do serviço não consultado - SEFAZ em Operação";
        return;
    }
    const std::string svc = autorizadorContingencia(DocumentoSVC::NFe, spdNFe->UF());
    spdNFe->ModoOperacao = svc == "SVC-AN"   ? ModoOperacaoNFe::moSVCAN
                           : svc == "SVC-RS" ? ModoOperacaoNFe::moSVCRS
                                             : ModoOperacaoNFe::moNormal;
    lblScan->Caption = status_TextoDaConsulta([&] { return fiscal::StatusDoServicoNFe(*spdNFe); }, codigo);
}

void TF_eDoc_Nativo::consultarStatusNFCe() {
    std::string codigo;
    lblSefaz->Caption = status_TextoDaConsulta(
        [&]() -> std::string {
            if (!spdNFCe) throw fiscal::EFiscalError("Componente de NFC-e não criado.");
            return fiscal::StatusDoServicoNFCe(*spdNFCe);
        },
        codigo);
}

void TF_eDoc_Nativo::consultarStatusCTe() {
    using fiscal::ModoOperacaoCTe;
    const ModoOperacaoCTe modo = spdCTe->ModoOperacao();
    rtl::ScopeExit volta([&] { spdCTe->ModoOperacao = modo; });
    std::string codigo;
    spdCTe->ModoOperacao = ModoOperacaoCTe::moNormal;
    lblSefaz->Caption = status_TextoDaConsulta([&] { return fiscal::StatusDoServicoCTe(*spdCTe); }, codigo);
    const std::string svc = autorizadorContingencia(DocumentoSVC::CTe, spdCTe->UF());
    if (svc.empty()) {
        lblScan->Caption = "UF não possui servidor de SCAN";
        return;
    }
    spdCTe->ModoOperacao = svc == "SVC-SP" ? ModoOperacaoCTe::moSVCSP : ModoOperacaoCTe::moSVCRS;
    lblScan->Caption = status_TextoDaConsulta([&] { return fiscal::StatusDoServicoCTe(*spdCTe); }, codigo);
}

// ---- "Atualiza"

void TF_eDoc_Nativo::btnAtualizaStatusClick(ui::Component*) { atualizarStatusFacade(); }

void TF_eDoc_Nativo::atualizarStatusNFe() {
    if (Numero(BuscaConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860 || !btnAtualizaStatus->Enabled()) return;
    const std::string modo = obterFormaEmissao().descricao;
    // The contingency modes that do not reach an authority have no status to show.
    if (modo == "FS-DA" || modo == "EPEC") return;
    try {
        btnAtualizaStatus->Enabled = false;
        exibirLog("Consultando Status do Serviço...", ui::clBlack);
        consultarStatusNFe();
        // With an expired certificate the button stays off and the log keeps the query's lines.
        if (DataHoraServidor() <= spdNFe->VencimentoCertificado()) {
            TimerAtualizaStatus->Enabled = spdNFe->ModoOperacao() != fiscal::ModoOperacaoNFe::moEPEC;
            RichProgresso->Clear();
        }
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

void TF_eDoc_Nativo::atualizarStatusCTe() {
    if (!btnAtualizaStatus->Enabled()) return;
    try {
        btnAtualizaStatus->Enabled = false;
        exibirLog("Consultando Status do Serviço...", ui::clBlack);
        consultarStatusCTe();
        if (DataHoraServidor() <= spdCTe->VencimentoCertificado()) TimerAtualizaStatus->Enabled = true;
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

// ---- tab change

void TF_eDoc_Nativo::PageControl1Change(ui::Component*) { configurarAbaAtiva(); }

void TF_eDoc_Nativo::posicionarBotoesImpressao() {
    btnPreview->Left = LblDanfeDacte->Left();
    btnImprime->Left = btnPreview->Visible() ? btnPreview->Left() + btnPreview->Width() + 5 : btnPreview->Left();
}

void TF_eDoc_Nativo::configurarAbaAtiva() {
    btnDesfazer->Visible = PageControl1->ActivePage() == TabSheetRomaneio;
    btnAverbarSeguro->Visible =
        PageControl1->ActivePage() == TabSheetCTe || PageControl1->ActivePage() == TabSheetViagem;
    mostrarBotoesViagem();
    // The trip and MDF-e tabs arrange the rest of the commands themselves.
    if (PageControl1->ActivePage() == TabSheetViagem) {
        configurarAbaViagem();
        return;
    }
    if (PageControl1->ActivePage() == TabSheetMDFe) {
        configurarAbaMDFe();
        return;
    }
    if (PageControl1->ActivePage() != TabSheetRomaneio) return;
    for (ui::Control* c : {btnComprovante, btnDocumentos, btnTermoCompromisso, btnPreview, btnExporta, btnInutiliza})
        c->Visible = true;
    btnEncerra->Visible = false;
    BtnCertificados->Visible = false;
    LblDanfeDacte->Caption = "DAMDFE";
    LblDanfeDacte->Left = 273;
    posicionarBotoesImpressao();
    abrirParametrosEDoc(rtl::Null());
    carregarModosNFe();
    comboModo->ItemIndex = 0;
    GroupBoxMotivoContingencia->Visible = spdNFe->ModoOperacao() != fiscal::ModoOperacaoNFe::moNormal;
}

// Back on the trip tab: the CT-e's commands and modes again.
void TF_eDoc_Nativo::configurarAbaViagem() {
    // The romaneio's CT-e as they stand now (an undo may have taken some).
    if (v_sequencial_romaneio_viagem != 0) habilitaEdoc_Nfe_Cte(static_cast<int>(v_sequencial_romaneio_viagem));
    if (!ComLinha(Q_Viagem)) return;
    for (ui::Control* c : {btnComprovante, btnTermoCompromisso, btnEncerra, BtnCertificados}) c->Visible = false;
    for (ui::Control* c : {btnDocumentos, btnPreview, btnExporta, btnInutiliza}) c->Visible = true;
    LblDanfeDacte->Caption = "DACTE";
    LblDanfeDacte->Left = 273;
    posicionarBotoesImpressao();
    reabreParametros(static_cast<int>(Numero(Q_Viagem->FieldByName("CODIGO_EMPRESA"))));
    carregarModosCTe();
    comboModo->ItemIndex = 0;
    GroupBoxMotivoContingencia->Visible = spdCTe->ModoOperacao() != fiscal::ModoOperacaoCTe::moNormal;
}

// The MDF-e tab beside a trip or load: the manifests' commands and modes.
void TF_eDoc_Nativo::configurarAbaMDFe() {
    Q_MDFe->Close();
    Q_MDFe->Open();
    for (ui::Control* c :
         {btnInserirCondutor, btnComprovante, btnDocumentos, btnTermoCompromisso, btnInutiliza, BtnCertificados})
        c->Visible = false;
    for (ui::Control* c : {btnEncerra, btnPreview, btnExporta}) c->Visible = true;
    LblDanfeDacte->Caption = "DAMDFE";
    LblDanfeDacte->Left = 350;
    posicionarBotoesImpressao();
    if (Q_MDFe->IsEmpty()) return;
    reabreParametros(static_cast<int>(Numero(Q_MDFe->FieldByName("CODIGO_EMPRESA"))));
    carregarMotivosContingencia(
        ComLinha(Q_Parametros) ? Texto(Q_Parametros->FieldByName("EDOC_MOTIVOS_CONTINGENCIA")) : std::string());
    carregarModosMDFe();
    comboModo->ItemIndex = 0;
    GroupBoxMotivoContingencia->Visible = spdMDFe->ModoOperacao() != fiscal::ModoOperacaoMDFe::moNormal;
}

}  // namespace korva
