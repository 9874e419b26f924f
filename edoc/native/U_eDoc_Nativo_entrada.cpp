// The ways into the in-process screen: one NF-e (the register's "e&Doc"),
// reduced to print, preview and XML export for a document imported from a
// supplier's XML; the documents of a cattle purchase order and the notes
// of the loads listed under key 14; what the show sets up; and the
// interface operations that only keep a value.
#include <string>

#include "edoc/common/U_eDocApuracaoSigSif.h"
#include "edoc/common/U_eDocContingencia.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

const char* const kIdentificadorRegistroNativo = "Ex_F_Nota_Entrada_Novo";
const char* const kNenhumDocumentoProprio = "Nenhum documento eletrônico (Próprio) a ser gerenciado";


}  // namespace

// ---- interface operations that keep a value

void TF_eDoc_Nativo::fncSetEmitenteCTe(double pEmitente) { FEmitente_CTe = pEmitente; }

// ---- helpers of the entries

bool TF_eDoc_Nativo::documentoImportado() {
    return vIdentificador == kIdentificadorRegistroNativo && ComLinha(Q_NotasDestinadas) &&
           Numero(Q_NotasDestinadas->FieldByName("IMPORTADA")) == 1;
}

int TF_eDoc_Nativo::empresaAtiva() {
    db::Dataset* d = datasetAtivo();
    return d ? static_cast<int>(Numero(d->FieldByName("CODIGO_EMPRESA"))) : 0;
}

void TF_eDoc_Nativo::reabreParametros(int empresa) {
    ReabrePor(Q_Parametros, "CODIGO_EMPRESA", rtl::Variant(empresa));
}

bool TF_eDoc_Nativo::empresaEmiteNFe(int empresa) {
    return Numero(ValorConsulta("SELECT UTILIZA_NFE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                                {{"CODIGO_EMPRESA", rtl::Variant(empresa)}})) == 1;
}

// A company that does not issue NF-e gets only the print commands.
void TF_eDoc_Nativo::somenteImpressao() {
    Panel1->Visible = false;
    pnlVerificaCertificado->Visible = false;
    Pnl_Impressao->Visible = true;
    Height = 607 + kAcrescimoPainelEdoc - Panel1->Height();
    BtnCancelaFormulario->Enabled = false;
}

void TF_eDoc_Nativo::configurarModosEAmbiente() {
    fiscal::TspdComponenteFiscal* componente = spdNFe;
    if (FIs_NFCe && spdNFCe) {
        carregarModoNormal();
        comboModo->ItemIndex = 0;
        consultarStatusNFCe();
        GroupBoxMotivoContingencia->Visible = false;
        componente = spdNFCe;
    } else {
        carregarModosNFe();
        comboModo->ItemIndex = 0;
        consultarStatusNFe();
        GroupBoxMotivoContingencia->Visible = spdNFe->ModoOperacao() != fiscal::ModoOperacaoNFe::moNormal;
    }
    lblAmbiente->Caption =
        componente->Ambiente() == static_cast<int>(fiscal::TipoAmbiente::Producao) ? "Produção" : "Homologação";
}

// ---- entries

TNFe TF_eDoc_Nativo::gerenciarNFe(int id_nota_fiscal) {
    rtl::ScopeExit semGuia([this] { V_ExistGuiaRecolhimento = false; });
    for (ui::TabSheet* aba : {TabSheetDFe, TabSheetMDFe, TabSheetCTe, TabSheetNFSe, TabSheetOrdemCompra,
                              TabSheetViagem, TabSheetRomaneio})
        aba->TabVisible = false;
    btnExportaRomaneioExcel->Visible = false;
    TabSheetNFe->TabVisible = true;
    PageControl1->ActivePage = TabSheetNFe;
    Panel4->Visible = false;
    btnComprovante->Visible = true;

    ReabrePor(Q_NFe, "ID_NOTA_FISCAL", rtl::Variant(id_nota_fiscal));
    if (vIdentificador == kIdentificadorRegistroNativo)
        ReabrePor(Q_NotasDestinadas, "ID_NOTA_FISCAL", rtl::Variant(id_nota_fiscal));
    else
        Q_NotasDestinadas->Close();

    if (!ComLinha(Q_NFe) &&
        (!ComLinha(Q_NotasDestinadas) || Numero(Q_NotasDestinadas->FieldByName("IMPORTADA")) == 0)) {
        ui::MessageDlg("Não foi encontrado nenhum documento eletrônico a ser gerenciado", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        // The screen is not shown: closing it lets it free itself.
        Close();
    }

    FIs_NFCe = ComLinha(Q_NFe) && Numero(Q_NFe->FieldByName("IS_NFCE")) == 1;
    // The NFC-e component exists only for an NFC-e, made for its company.
    if (FIs_NFCe && !spdNFCe)
        spdNFCe = criarComponenteNFCe(static_cast<int>(Numero(Q_NFe->FieldByName("CODIGO_EMPRESA"))));

    const int empresa = empresaAtiva();
    reabreParametros(empresa);
    leParametrosVendas(empresa);

    if (documentoImportado()) {
        mostraDocumentoImportado();
        if (empresaEmiteNFe(empresa)) {
            reabreParametros(empresa);
            pnlVerificaCertificado->Visible = true;
            VerificaVencimentoCertificado("nfe");
            Pnl_Impressao->Visible = false;
            Height = 531 + kAcrescimoPainelEdoc;
        }
        GroupBoxEdoc->Visible = false;
        configurarModosEAmbiente();
        ShowModal();
        return resultadoNFe();
    }

    if (ComLinha(Q_NFe)) {
        GroupCancelamento->Visible = Texto(Q_NFe->FieldByName("SITUACAO")) == "C";
        if (!empresaEmiteNFe(empresa)) {
            somenteImpressao();
        } else {
            reabreParametros(empresa);
            pnlVerificaCertificado->Visible = true;
            VerificaVencimentoCertificado("nfe");
            carregarMotivosContingencia(ComLinha(Q_Parametros)
                                            ? Texto(Q_Parametros->FieldByName("EDOC_MOTIVOS_CONTINGENCIA"))
                                            : std::string());
            Panel1->Visible = true;
            Pnl_Impressao->Visible = false;
            Height = 605 + kAcrescimoPainelEdoc;
        }
        V_ExistGuiaRecolhimento = existeGuiaRecolhimentoNotaAcerto(
            Texto(Q_NFe->FieldByName("ORIGEM")), Numero(Q_NFe->FieldByName("SEQUENCIAL_NOTA")), empresa);
        configurarModosEAmbiente();
        ShowModal();
        return resultadoNFe();
    }

    ui::MessageDlg(kNenhumDocumentoProprio, ui::MsgDlgType::mtWarning, ui::mbOK);
    return TNFe();
}

void TF_eDoc_Nativo::gerenciarOrdemCompra(int id_ordem_compra) {
    for (ui::TabSheet* aba : {TabSheetMDFe, TabSheetCTe, TabSheetNFSe, TabSheetRomaneio, TabSheetViagem, TabSheetNFe})
        aba->TabVisible = false;
    btnExportaRomaneioExcel->Visible = false;
    TabSheetOrdemCompra->TabVisible = true;
    PageControl1->ActivePage = TabSheetOrdemCompra;
    btnComprovante->Visible = false;
    for (int i = 0; i < DBTVOrdemCompra->ColumnCount(); ++i)
        if (DBTVOrdemCompra->Columns(i)->FieldName == "ID_NOTA_FISCAL") DBTVOrdemCompra->Columns(i)->Visible = false;
    ReabrePor(Q_OrdemCompra, "ID_ORDEM_COMPRA_GADO", rtl::Variant(id_ordem_compra));
    Panel4->Visible = true;
    V_ValidaSigSifApuracaoFechamentoAbate = false;
    V_ExistGuiaRecolhimento = false;
    rtl::ScopeExit limpa([this] {
        V_ValidaSigSifApuracaoFechamentoAbate = false;
        V_ExistGuiaRecolhimento = false;
    });
    if (Q_OrdemCompra->IsEmpty()) {
        ui::MessageDlg(kNenhumDocumentoProprio, ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    // A closed slaughter report keeps the order's invoices from being cancelled.
    V_ValidaSigSifApuracaoFechamentoAbate = loteAbateApuracaoFechada(id_ordem_compra);
    const int empresa = static_cast<int>(Numero(Q_OrdemCompra->FieldByName("CODIGO_EMPRESA")));
    reabreParametros(empresa);
    carregarMotivosContingencia(ComLinha(Q_Parametros) ? Texto(Q_Parametros->FieldByName("EDOC_MOTIVOS_CONTINGENCIA"))
                                                       : std::string());
    configurarModosEAmbiente();
    VerificaVencimentoCertificado("nfe");
    V_ExistGuiaRecolhimento = existeGuiaRecolhimento(id_ordem_compra, empresa);
    ShowModal();
}

void TF_eDoc_Nativo::gerenciarRomaneio() {
    for (ui::TabSheet* aba : {TabSheetMDFe, TabSheetCTe, TabSheetNFSe, TabSheetOrdemCompra, TabSheetViagem, TabSheetNFe})
        aba->TabVisible = false;
    TabSheetRomaneio->TabVisible = true;
    PageControl1->ActivePage = TabSheetRomaneio;
    btnExportaRomaneioExcel->Visible = true;
    btnComprovante->Visible = true;
    Panel4->Visible = true;
    // The caller's list of loads is used once, whatever happens here.
    rtl::ScopeExit limpa([] { LimpaClausulaIn(14); });
    Q_Romaneio->Close();
    Q_Romaneio->Open();
    const int empresa = empresaAtiva();
    reabreParametros(empresa);
    leParametrosVendas(empresa);
    if (Q_Romaneio->IsEmpty()) return;
    if (!empresaEmiteNFe(empresa)) {
        somenteImpressao();
    } else {
        pnlVerificaCertificado->Visible = true;
        reabreParametros(empresa);
        VerificaVencimentoCertificado("nfe");
        carregarMotivosContingencia(ComLinha(Q_Parametros)
                                        ? Texto(Q_Parametros->FieldByName("EDOC_MOTIVOS_CONTINGENCIA"))
                                        : std::string());
        configurarModosEAmbiente();
        Panel1->Visible = true;
        Pnl_Impressao->Visible = false;
        Height = 600 + kAcrescimoPainelEdoc;
    }
    // The first romaneio's CT-e and MDF-e; the others' as the clerk moves.
    const int primeiro = static_cast<int>(Numero(Q_Romaneio->FieldByName("SEQUENCIAL_ROMANEIO")));
    verificarCTeRomaneio(primeiro);
    verificarMDFeRomaneioViagem(primeiro, 0);
    ShowModal();
}

// ---- show

void TF_eDoc_Nativo::FormShow(ui::Component* Sender) {
    TF_Single_Form5::FormShow(Sender);
    pnlAlerta->Visible = false;
    pnlAlerta->Enabled = false;
    // The commands of one kind of list, whatever the screen showed before.
    btnDesfazer->Visible = TabSheetRomaneio->TabVisible();
    btnAverbarSeguro->Visible = TabSheetCTe->TabVisible() || TabSheetViagem->TabVisible();
    mostrarBotoesViagem();
    // Loaded once per showing: a user without a row spends one sequence
    // value on the unposted row it gets.
    carregarPreferenciasUsuario();
    if (documentoImportado()) {
        GroupBoxEdoc->Visible = false;
        return;
    }
    BtnCertificados->Visible = TabSheetNFe->TabVisible() && ComLinha(Q_NFe) &&
                               Texto(Q_NFe->FieldByName("ORIGEM")) == "A" &&
                               Texto(Q_NFe->FieldByName("SITUACAO")) == "A";
    btnDocumentos->Visible = TabSheetNFe->TabVisible() || TabSheetRomaneio->TabVisible() ||
                             TabSheetViagem->TabVisible() || TabSheetCTe->TabVisible() || TabSheetNFSe->TabVisible();
    btnTermoCompromisso->Visible = TabSheetRomaneio->TabVisible();
    // The pending slips are issued where the command works: the load and
    // NF-e tabs.
    btnGerarBoleto->Visible = TabSheetRomaneio->TabVisible() || TabSheetNFe->TabVisible();
    btnImprimeNota->Enabled = true;
    BtnMonitoramento->Visible = utilizaSistemaMonitoramento;
    vPermiteContigenciaFSDA = permiteContingenciaFSDA(empresaAtiva());
    comboModo->Style =
        vPermiteContigenciaFSDA ? ui::ComboBoxStyle::csDropDownList : ui::ComboBoxStyle::csOwnerDrawFixed;
    try {
        HabilitarControleContingenciaEPEC(*TimerStandBy, *Q_Parametros, empresaAtiva(), true);
        TrataIndicadoresContingencia(obterFormaEmissao());
    } catch (const rtl::EAbort&) {
        // Warned already; the screen stays up without the monitor.
    }
}

}  // namespace korva
