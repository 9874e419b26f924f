// The typed access key of a new NF-e against the documents the tax
// authority addressed to the company, as the company's XML-database service
// knows them: an authorised key passes; a key in any other situation is
// reported and refused by the save; a key not found asks the e-document
// manager to synchronise once and is looked up again. A check that could
// not run (service down, an answer that is no envelope, a service fault)
// says so on the label: it does not count as authorised, nor does it stop
// the save.
#include <exception>
#include <string>

#include "frame/U_KORVA.h"
#include "frame/U_QVX.h"
#include "frame/forms/U_Campos.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"

namespace korva {

namespace {

const char* const NaoConsultada = "NÃO CONSULTADA";



}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::LigaChave() {
    // The status glyph right after the buttons, the label's text after it in full.
    pnConsultaChaveAcesso->Width = 520;
    for (ui::SpeedButton* b : {SBResultadoSefazOk, SBResultadoSefazErro}) b->SetBounds(262, 4, 20, 20);
    SBResultadoSefazOk->Caption = "✓";
    SBResultadoSefazOk->Font.Color = ui::clGreen;
    SBResultadoSefazErro->Caption = "✗";
    SBResultadoSefazErro->Font.Color = ui::clRed;
    LblResultadoSefaz->SetBounds(286, 6, 230, 13);
    btnConsultarSefaz->Hint = "Consultar situação da Nota na SEFAZ.";
    btnSincronizarSefaz->Hint = "Sincronizar com SEFAZ.";
    // Each button does what its hint says, from a clean label.
    auto limpa = [this] {
        SBResultadoSefazOk->Visible = false;
        SBResultadoSefazErro->Visible = false;
        LblResultadoSefaz->Caption = std::string();
        LblResultadoSefaz->Visible = false;
    };
    btnConsultarSefaz->OnClick = [this, limpa](ui::Component*) {
        limpa();
        VerificaSituacaoSefaz();
    };
    btnSincronizarSefaz->OnClick = [this, limpa](ui::Component*) {
        limpa();
        SincronizaSefaz();
    };
}

bool TF_Nota_Entrada_Detalhe_Novo::ConsultaChaveAcessoSefazAtiva() {
    if (MainTable->FieldByName("CODIGO_MODELO_DOCUMENTO").AsString() != "55") return false;
    const rtl::Variant v = ParametroEmpresa("KORVA_MAT.NOTA_ENTRADA_PARAMETROS", "NVL(CONSULTA_CHAVE_ACESSO_SEFAZ, 0)");
    return !v.IsNullOrEmpty() && v.AsFloat() > 0;
}

bool TF_Nota_Entrada_Detalhe_Novo::ChaveRecusadaNaGravacao() const {
    const std::string erro = rtl::Trim(ErroChaveAcessoSefaz);
    return !erro.empty() && erro != "N" && erro != "AUTORIZADA" && erro != NaoConsultada;
}

void TF_Nota_Entrada_Detalhe_Novo::VerificaSituacaoSefaz() {
    TimerSefaz->Enabled = false;
    ui::HourGlass espera;
    rtl::ScopeExit reinicia([this] { TimerSefaz->Enabled = true; });
    db::Dataset& n = *MainTable;
    const std::string chave = rtl::Trim(n.FieldByName("CHAVE_ACESSO_NFE").AsString());
    if (chave.empty()) return;
    ConectaEDoc();
    // The service needs no manager password: it does not stay in the editor.
    CookieEDoc.assign(CookieEDoc.size(), '\0');
    CookieEDoc.clear();
    auto erroNoRotulo = [this](const std::string& texto) {
        LblResultadoSefaz->Visible = true;
        MostraResultadoSefaz(ui::clRed, texto);
        SBResultadoSefazErro->Visible = true;
        SBResultadoSefazOk->Visible = false;
        imgChaveValidaSefaz->Visible = false;
        imgChaveInvalidaSefaz->Visible = true;
    };

    NFeStructArray notas;
    ConsultaChaveFalhou = false;
    try {
        IQVXRef servico = GetIQVX();
        notas = ConsultaSituacaoChave(*servico, TextoAparado(Q_ParametrosEDoc->FieldByName("XML_GRUPO")),
                                      TextoAparado(Q_ParametrosEDoc->FieldByName("CNPJ")), chave,
                                      rtl::DateOf(Data(n.FieldByName("DATA_EMISSAO"))), rtl::DateOf(Data(n.FieldByName("DATA_ENTRADA"))));
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ConsultaChaveFalhou = true;
        ErroChaveAcessoSefaz = NaoConsultada;
        erroNoRotulo("Não foi possível consultar a Nota na SEFAZ!");
        LblResultadoSefaz->Hint = e.what();
        return;
    }

    bool achou = false;
    for (const NFeStruct& nota : notas) {
        if (rtl::Trim(nota.chave) != chave) continue;
        achou = true;
        const std::string situacao = rtl::Trim(nota.situacao);
        if (situacao != "AUTORIZADA") {
            erroNoRotulo("Nota Cancelada na SEFAZ!");
            ErroChaveAcessoSefaz = situacao;
            ui::MessageDlg("Não é permitido gravar essa Nota pois ela se encontra " + situacao +
                               " na SEFAZ! Por favor, verifique!",
                           ui::MsgDlgType::mtError, ui::mbOK);
        } else {
            LblResultadoSefaz->Visible = false;
            SBResultadoSefazErro->Visible = false;
            SBResultadoSefazOk->Visible = true;
            imgChaveValidaSefaz->Visible = true;
            imgChaveInvalidaSefaz->Visible = false;
            ErroChaveAcessoSefaz = "N";
        }
    }
    if (achou || !notas.empty()) return;
    if (SincronizaTecnoSpeed != 0) {
        erroNoRotulo("Nota não localizada na SEFAZ! Tente a opção Sincronizar!");
        ErroChaveAcessoSefaz = "NÃO LOCALIZADA";
        SincronizaTecnoSpeed = 0;
        ui::MessageDlg(
            "Nota não localizada na SEFAZ! Pode ser que existam Documentos que não foram sincronizados!\r"
            "Por favor, informe a Data de Entrada e Emissão da nota, verifique clicando no botão\r"
            "\"Sincronizar com SEFAZ\" e repita a operação! ",
            ui::MsgDlgType::mtError, ui::mbOK);
        return;
    }
    SincronizaSefaz();
}

}  // namespace korva
