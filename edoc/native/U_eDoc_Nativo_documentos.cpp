// "Documentos" and "Certificados" of the in-process screen: the paper that
// follows authorised notes (duplicates or bank slips, the return voucher,
// the list of the clients' invoices whose stub is still out, the pallet
// voucher) and, on the CT-e and MDF-e tabs, the document-printing
// dialog; the inspection certificates of the selected notes.
#include <string>

#include "edoc/common/U_eDocDocumentosFinanceiros.h"
#include "edoc/common/U_eDocImpressaoDuplicata.h"
#include "edoc/common/U_eDocPosEnvio.h"
#include "edoc/common/U_eDocVerificacoes.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

void TF_eDoc_Nativo::btnDocumentosClick(ui::Component*) {
    selecionarNFe();
    const std::string remessa = TipoRemessaContaNotas();
    if (remessa == "PM" || remessa == "PA" || remessa == "PG") {
        // An account that registers its slips online: the registration
        // service numbers, registers and shows them; nothing else is printed.
        inclusaoPlugBoleto->incluirBoletosPlugBoleto();
        return;
    }
    if (remessa != "SM") return;

    executaComandoDocumentos(TabSheetCTe->TabVisible() || TabSheetMDFe->TabVisible() ||
                                 (TabSheetViagem->TabVisible() && PageControl1->ActivePage() == TabSheetViagem),
                             nullptr, [this] { imprimeDocumentosNotas(); });
}

void TF_eDoc_Nativo::imprimeDocumentosNotas() {
    auto financeiros = ConsultaAberta(kSqlDocumentosFinanceiros);
    sql_impressao_duplicata = SqlImpressaoDuplicata(*financeiros);
    bool duplicatas = false, boletos = false;
    std::string layout;
    // The selection is checked after the duplicate layout, before anything is printed.
    if (!SeparaDocumentosFinanceiros(*financeiros, duplicatas, boletos, layout)) return;
    db::Query* autorizadas = selecionarNFe();
    verificaSelecaoAutorizada(*autorizadas);

    {  // the slip screen is released before the vouchers
        TelaBoletoEdoc tela;
        TF_eDocImpressaoBoleto* boleto = tela.f;
        financeiros->First();
        if (!financeiros->IsEmpty()) boleto->Empresa = Numero(financeiros->FieldByName("CODIGO_EMPRESA"));
        boleto->SetEnviaBoletoApenasSeNaoExistir(0);
        if (duplicatas && !layout.empty()) ImprimeDuplicatasLayout(*boleto, layout, static_cast<void*>(&F_eDoc_Nativo));
        if (boletos) {
            int resposta = 6;
            if (semTitulosEmAberto())
                ui::MessageDlg("Os Títulos a Receber estão baixados! Para reimprimir os boletos precisa ser feito "
                               "direto no programa de Títulos a Receber.",
                               ui::MsgDlgType::mtWarning, ui::mbOK);
            else if (confirmarImpressaoBoletos(resposta) && BoletosHomologadosNotas()) {
                try {
                    boleto->GerenciarGeracaoBoleto(TOperacaoBoleto::opVisualizar, true, false, resposta == 7);
                } catch (const rtl::EAbort&) {
                    throw;
                } catch (const std::exception& e) {
                    exibirLog(std::string("Erro Geração de Boleto: ") + e.what(), ui::clRed);
                }
            }
        }
    }
    // The vouchers are those of the last note of the selection.
    autorizadas->Last();
    const double atual = ComLinha(autorizadas) ? Numero(autorizadas->FieldByName("ID_NOTA_FISCAL")) : 0;
    encerrarImpressaoDocumentos(QVoucher, Q_ValePallet, *Q_Relatorio, *ppRelatorio, atual);
}

void TF_eDoc_Nativo::BtnCertificadosClick(ui::Component*) {
    db::Query* selecao = selecionarNFe();
    verificaSelecaoAutorizada(*selecao);
    MostraCertificadosInspecao(*selecao);
}

}  // namespace korva
