// The ways into the manager screen: one NF-e (the register's "e&Doc"), the
// NF-e of a cattle purchase order and of the loads listed under key 14;
// what the show sets up; the current document, whose company the screen
// works for; and the interface operations that only keep a value.
#include <string>

#include "edoc/common/U_eDocApuracaoSigSif.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

const char* const kIdentificadorRegistro = "Ex_F_Nota_Entrada_Novo";
const char* const kNenhumDocumento = "Nenhum documento eletrônico (Próprio) a ser gerenciado";

// A company that does not issue NF-e gets only the print commands.
void SomenteImpressao(TF_eDoc& tela) {
    tela.Panel1->Visible = false;
    tela.pnlVerificaCertificado->Visible = false;
    tela.Pnl_Impressao->Visible = true;
    tela.Height = 607 - tela.Panel1->Height();
    tela.btnCancelaFormularioPy->Enabled = false;
}

}  // namespace

// ---- interface operations that keep a value

void TF_eDoc::fncSetEmitenteCTe(double pEmitente) { vEmitenteCTe = pEmitente; }

// ---- the current document

db::Dataset* TF_eDoc::datasetDocumentoAtual() {
    for (db::Dataset* d : {static_cast<db::Dataset*>(Q_NFe), static_cast<db::Dataset*>(Q_Romaneio),
                           static_cast<db::Dataset*>(Q_OrdemCompra), static_cast<db::Dataset*>(Q_Cte),
                           static_cast<db::Dataset*>(Q_Viagem), static_cast<db::Dataset*>(Q_NFSe),
                           static_cast<db::Dataset*>(Q_MDFe)})
        if (ComLinha(d)) return d;
    if (ComLinha(Q_NotasDestinadas) && vIdentificador == kIdentificadorRegistro) return Q_NotasDestinadas;
    return nullptr;
}

int TF_eDoc::codigoEmpresa() {
    db::Dataset* d = datasetDocumentoAtual();
    return d ? static_cast<int>(Numero(d->FieldByName("CODIGO_EMPRESA"))) : 0;
}

bool TF_eDoc::modoReduzido() {
    return vIdentificador == kIdentificadorRegistro && ComLinha(Q_NotasDestinadas) &&
           Numero(Q_NotasDestinadas->FieldByName("IMPORTADA")) == 1;
}


// ---- entries

// The manager's set-up for the NF-e of the shown company, its certificate
// notice and the contingency reasons the clerk may choose.
void TF_eDoc::avisosGerenciadorNFe() {
    setarParametrosEDoc();
    // Without the manager its set-up already said why: no second box.
    if (!ServerURL.empty()) VerificaVencimentoCertificado("nfe");
    pnlVerificaCertificado->Visible = true;
    carregarMotivosContingencia(ComLinha(Q_Parametros) ? Texto(Q_Parametros->FindField("EDOC_MOTIVOS_CONTINGENCIA"))
                                                       : std::string());
}

TNFe TF_eDoc::gerenciarNFe(int id_nota_fiscal) {
    // The refusal of an adjustment note's guides lasts as long as the show.
    rtl::ScopeExit semGuia([this] { V_ExistGuiaRecolhimento = false; });
    for (ui::TabSheet* aba : {TabSheetDFe, TabSheetMDFe, TabSheetCTe, TabSheetNFSe, TabSheetOrdemCompra, TabSheetViagem,
                              TabSheetRomaneio})
        aba->TabVisible = false;
    btnExportarExcel->Visible = false;
    TabSheetNFe->TabVisible = true;
    PageControl1->ActivePage = TabSheetNFe;
    Panel4->Visible = false;
    btnComprovante->Visible = true;

    ReabrePor(Q_NFe, "ID", rtl::Variant(id_nota_fiscal));
    if (vIdentificador == kIdentificadorRegistro) ReabrePor(Q_NotasDestinadas, "ID", rtl::Variant(id_nota_fiscal));
    else Q_NotasDestinadas->Close();

    // The parameters only of a company that a document gives.
    if (datasetDocumentoAtual()) {
        abreParametrosEmpresa();
        leParametrosVendas(codigoEmpresa());
    }
    const bool emiteNFe = ComLinha(Q_ParametrosVendas) && Numero(Q_ParametrosVendas->FieldByName("UTILIZA_NFE")) == 1;

    if (modoReduzido()) {
        mostraDocumentoImportado();
        if (emiteNFe) {
            setarParametrosEDoc();
            Pnl_Impressao->Visible = false;
            Height = 531;
        }
        GroupBoxEdoc->Visible = false;
        ShowModal();
        return resultadoNFe();
    }

    if (!ComLinha(Q_NFe)) {
        ui::MessageDlg(kNenhumDocumento, ui::MsgDlgType::mtWarning, ui::mbOK);
        return TNFe();
    }
    GroupCancelamento->Visible = Texto(Q_NFe->FieldByName("SITUACAO")) == "C";
    if (!emiteNFe) {
        SomenteImpressao(*this);
    } else {
        avisosGerenciadorNFe();
        Panel1->Visible = true;
        Pnl_Impressao->Visible = false;
        Height = 605;
    }
    // An adjustment entry note whose cattle purchase order has ICMS payment
    // guides may not be cancelled while they exist.
    V_ExistGuiaRecolhimento = existeGuiaRecolhimentoNotaAcerto(
        Texto(Q_NFe->FieldByName("ORIGEM")), Numero(Q_NFe->FieldByName("SEQUENCIAL_NOTA")), codigoEmpresa());
    ShowModal();
    return resultadoNFe();
}

void TF_eDoc::gerenciarOrdemCompra(int id_ordem_compra) {
    for (ui::TabSheet* aba : {TabSheetMDFe, TabSheetCTe, TabSheetNFSe, TabSheetRomaneio, TabSheetViagem, TabSheetNFe})
        aba->TabVisible = false;
    btnExportarExcel->Visible = false;
    btnComprovante->Visible = false;
    for (int i = 0; i < grdOrdemCompra->ColumnCount(); ++i)
        if (grdOrdemCompra->Columns(i)->FieldName == "ID_NOTA_FISCAL") grdOrdemCompra->Columns(i)->Visible = false;
    TabSheetOrdemCompra->TabVisible = true;
    PageControl1->ActivePage = TabSheetOrdemCompra;
    mostrarBotoesDesfazer();
    ReabrePor(Q_OrdemCompra, "ID_ORDEM_COMPRA_GADO", rtl::Variant(id_ordem_compra));
    V_ValidaSigSifApuracaoFechamentoAbate = false;
    V_ExistGuiaRecolhimento = false;
    Panel4->Visible = true;
    // The flags live only as long as the show.
    rtl::ScopeExit limpa([this] {
        V_ValidaSigSifApuracaoFechamentoAbate = false;
        V_ExistGuiaRecolhimento = false;
    });
    if (Q_OrdemCompra->IsEmpty()) {
        ui::MessageDlg(kNenhumDocumento, ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    avisosGerenciadorNFe();
    // A closed slaughter report, or ICMS payment guides linked to the order,
    // keep its invoices from being cancelled.
    V_ValidaSigSifApuracaoFechamentoAbate = loteAbateApuracaoFechada(id_ordem_compra);
    V_ExistGuiaRecolhimento =
        existeGuiaRecolhimento(id_ordem_compra, Numero(Q_OrdemCompra->FieldByName("CODIGO_EMPRESA")));
    ShowModal();
}

void TF_eDoc::gerenciarRomaneio() {
    for (ui::TabSheet* aba : {TabSheetMDFe, TabSheetCTe, TabSheetNFSe, TabSheetOrdemCompra, TabSheetViagem, TabSheetNFe})
        aba->TabVisible = false;
    TabSheetRomaneio->TabVisible = true;
    PageControl1->ActivePage = TabSheetRomaneio;
    mostrarBotoesDesfazer();
    btnExportarExcel->Visible = true;
    btnComprovante->Visible = true;
    Panel4->Visible = true;
    struct Fim {
        TF_eDoc* f;
        ~Fim() {
            try {
                LimpaClausulaIn(14);
            } catch (...) {
            }
            FechaConsultas(f);
        }
    } fim{this};
    Q_Romaneio->Close();
    Q_Romaneio->Open();
    if (Q_Romaneio->IsEmpty()) return;
    abreParametrosEmpresa();
    leParametrosVendas(codigoEmpresa());
    const bool emiteNFe = !Q_ParametrosVendas->IsEmpty() && Numero(Q_ParametrosVendas->FieldByName("UTILIZA_NFE")) == 1;
    if (!emiteNFe) {
        SomenteImpressao(*this);
    } else {
        setarParametrosEDoc();
        Panel1->Visible = true;
        Pnl_Impressao->Visible = false;
        Height = 600;
    }
    // The trip and MDF-e of the first load; later loads by the list's scroll.
    Q_Romaneio->First();
    const double primeiro = Numero(Q_Romaneio->FieldByName("SEQUENCIAL_ROMANEIO"));
    verificarViagemRomaneio(primeiro);
    verificarMDFeRomaneio(primeiro, 0);
    ShowModal();
}

// ---- show

void TF_eDoc::FormShow(ui::Component* Sender) {
    TF_Single_Form5::FormShow(Sender);
    pnlAlerta->Visible = false;
    pnlAlerta->Enabled = false;
    carregarPreferenciaImpressao();
    if (modoReduzido()) {
        GroupBoxEdoc->Visible = false;
        return;
    }
    // The manager's current mode; an unreachable manager leaves the screen
    // without control of send, resolve and cancel.
    if (!ServerURL.empty()) carregarModoAtual();
    const bool abaNFe = TabSheetNFe->TabVisible() && PageControl1->ActivePage() == TabSheetNFe;
    BtnCertificados->Visible = abaNFe && ComLinha(Q_NFe) && Texto(Q_NFe->FieldByName("ORIGEM")) == "A" &&
                               Texto(Q_NFe->FieldByName("SITUACAO")) == "A";
    ui::TabSheet* aberta = PageControl1->ActivePage();
    btnDocumentos->Visible = aberta == TabSheetNFe || aberta == TabSheetRomaneio || aberta == TabSheetViagem ||
                             aberta == TabSheetCTe || aberta == TabSheetNFSe;
    btnTermoCompromisso->Visible = aberta == TabSheetRomaneio;
    btnImprimePy->Enabled = true;
    BtnMonitoramento->Visible = utilizaSistemaMonitoramento;
    vPermiteContigenciaFSDA = permiteContingenciaFSDA(codigoEmpresa());
    comboModo->Style = vPermiteContigenciaFSDA ? ui::ComboBoxStyle::csDropDownList : ui::ComboBoxStyle::csOwnerDrawFixed;
    // The MDF-e tab keeps its own two modes, set from the manager's.
    if (abaCTeAtiva())
        carregarModosCTe();
    else if (!abaMDFeAtiva())
        carregarModosEmissaoNFe();
    try {
        HabilitarControleContingenciaEPEC(true);
        TrataIndicadoresContingencia(obterFormaEmissao());
    } catch (const rtl::EAbort&) {
        // Warned already; the screen stays up without the monitor.
    } catch (const std::exception& e) {
        exibirLog(e.what(), ui::clRed);
    }
}

}  // namespace korva
