// The paper that follows an authorised note: the "Documentos" command
// (bank slips, duplicates), the "Certificados" command, the slips generated
// after a send or an e-mail resend, and the slip homologation check.
#include <string>

#include "banking/U_EdocImpressaoBoleto.h"
#include "edoc/common/U_eDocPosEnvio.h"
#include "edoc/common/U_eDocDocumentosFinanceiros.h"
#include "edoc/common/U_eDocVerificacoes.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "printing/U_ExportacaoConfigurada.h"

namespace korva {

void TF_eDoc::ConstroiConsultasBoletos() {
    Q_Documentos_Financeiros = CriaConsulta(this, "Q_Documentos_Financeiros");
    Q_Documentos_Financeiros->SQL.SetText(kSqlDocumentosFinanceiros);

    // The slip rows of the registration service's inclusion, which sets
    // their sections before each opening.
    Q_ParametrosPlugBoleto = CriaConsulta(this, "Q_ParametrosPlugBoleto");
    Q_ParametrosPlugBoleto->SQL.SetText(SqlParametrosPlugBoleto());
}

std::string TF_eDoc::tipoRemessaConta() {
    selecionarNFe();
    const std::string tipo = inclusaoPlugBoleto->tipoRemessaContaBoleto();
    Q_ParametrosPlugBoleto->Close();
    // The slip rows' key lists were filled only to read the account.
    for (int chave : {9, 10, 13}) LimpaClausulaIn(chave);
    return tipo;
}

void TF_eDoc::registrarBoletosPlugBoleto() { inclusaoPlugBoleto->incluirBoletosPlugBoleto(); }

bool TF_eDoc::devolucaoEntradaBoleto(double codigoEmpresa) { return korva::devolucaoEntradaBoleto(codigoEmpresa); }

// The exit notes of key 9 have no receivable left open.
bool TF_eDoc::titulosBaixados() { return semTitulosEmAberto(); }

bool TF_eDoc::verificarHomologacaoBoletos() {
    return korva::verificarHomologacaoBoletos([this](const std::string& t, ui::TColor c) { exibirLog(t, c); });
}

void TF_eDoc::imprimirDuplicatas(TF_eDocImpressaoBoleto& boleto, const std::string& layout) {
    ImprimeDuplicatasLayout(boleto, layout, static_cast<void*>(&F_eDoc));
}

void TF_eDoc::btnDocumentosClick(ui::Component*) {
    const std::string remessa = tipoRemessaConta();
    if (remessa == "PM" || remessa == "PA" || remessa == "PG") {
        registrarBoletosPlugBoleto();
        return;
    }
    if (remessa != "SM") return;

    executaComandoDocumentos(
        abaCTeAtiva() || PageControl1->ActivePage() == TabSheetViagem || abaMDFeAtiva(),
        [this](db::Dataset& nota) {
            return Texto(nota.FieldByName("ORIGEM")) != "DE" ||
                   devolucaoEntradaBoleto(Numero(nota.FieldByName("CODIGO_EMPRESA")));
        },
        [this] { imprimeDocumentosNotas(); });
}

void TF_eDoc::imprimeDocumentosNotas() {
    // Nothing is printed for a selection that holds a note neither
    // authorised nor in contingency: the duplicates come after the check.
    db::Query* autorizadas = selecionarNFe();
    verificaSelecaoAutorizada(*autorizadas);
    // The vouchers are those of the last note of the selection.
    autorizadas->Last();
    const double ultimaNota = Numero(autorizadas->FieldByName("ID_NOTA_FISCAL"));

    Q_Documentos_Financeiros->Close();
    Q_Documentos_Financeiros->Open();
    bool boletos = false, duplicatas = false;
    std::string layout;
    if (!SeparaDocumentosFinanceiros(*Q_Documentos_Financeiros, duplicatas, boletos, layout)) return;

    {  // the slip screen is released before the voucher
        TelaBoletoEdoc dialogo;
        TF_eDocImpressaoBoleto& boleto = *dialogo.f;
        if (!Q_Documentos_Financeiros->IsEmpty()) {
            Q_Documentos_Financeiros->Last();
            const double empresa = Numero(Q_Documentos_Financeiros->FieldByName("CODIGO_EMPRESA"));
            boleto.Empresa = empresa;
            boleto.SetEnviaBoletoApenasSeNaoExistir(0);
            boleto.NotaDevolucao = Texto(Q_Documentos_Financeiros->FieldByName("ORIGEM")) == "DE" &&
                                           devolucaoEntradaBoleto(empresa)
                                       ? 1
                                       : 0;
        }

        if (duplicatas && !layout.empty()) imprimirDuplicatas(boleto, layout);

        if (boletos) {
            if (titulosBaixados())
                ui::MessageDlg("Os Títulos a Receber estão baixados! Para reimprimir os boletos precisa ser feito "
                               "direto no programa de Títulos a Receber.",
                               ui::MsgDlgType::mtWarning, ui::mbOK);
            else if (verificarHomologacaoBoletos())
                boleto.GerenciarGeracaoBoleto(TOperacaoBoleto::opVisualizar, true, false, false);
        }
    }
    encerrarImpressaoDocumentos(QVoucher, Q_ValePallet, *Q_Relatorio, *ppRelatorio, ultimaNota);
}

void TF_eDoc::BtnCertificadosClick(ui::Component*) {
    db::Query* selecao = selecionarNFe();
    verificaSelecaoAutorizada(*selecao);
    MostraCertificadosInspecao(*selecao);
}

// ---- the slips after a send: the shared run with this screen's log, its
// registration path and its return notes

BoletosPosEnvio TF_eDoc::opcoesBoletosEnvio() {
    BoletosPosEnvio opcoes;
    opcoes.registro = [this] { registrarBoletosPlugBoleto(); };
    opcoes.devolucoes = true;
    return opcoes;
}

void TF_eDoc::processarBoletosEnvio(db::Query& selecao) {
    processarPosEnvio([this](const std::string& t, ui::TColor c) { exibirLog(t, c); }, selecao, opcoesBoletosEnvio());
}

void TF_eDoc::gerarBoletosAutorizadas(db::Dataset& selecao, TOperacaoBoleto operacao) {
    gerarBoletosPosEnvio([this](const std::string& t, ui::TColor c) { exibirLog(t, c); }, selecao,
                         operacao == TOperacaoBoleto::opReenviar ? 1 : 0, opcoesBoletosEnvio());
}

}  // namespace korva
