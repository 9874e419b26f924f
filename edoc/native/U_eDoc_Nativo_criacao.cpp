// What the in-process screen sets up when it is created (the receipt-query
// interval and attempts of nfeConfig.ini, the printers with the one kept in
// eDOC.ini, the bank-slip settings statement), the company settings after
// they are read, and the small services the commands share: the
// certificate banner, the return log, the bank-slip settings reopening and
// the question asked before slips are printed.
#include <exception>
#include <memory>
#include <string>

#include "banking/U_eDoc_MensagemBoleto.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocNFSe.h"
#include "edoc/common/U_eDocPosEnvio.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/report/printer.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ini.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// A key of nfeConfig.ini's "NFe" section as a whole number: empty or
// missing counts as the default; a value that is no number fails the
// creation with the conversion error, as a wrong setting must be seen.
int InteiroConfigNativo(const rtl::TIniFile& ini, const char* chave, const char* padrao) {
    std::string valor = rtl::Trim(ini.ReadString("NFe", chave, ""));
    if (valor.empty()) valor = padrao;
    return rtl::StrToInt(valor);
}

}  // namespace

void TF_eDoc_Nativo::FormCreate(ui::Component* Sender) {
    TeDocTela::FormCreate(Sender);

    cmbImpressoras->Items.Clear();
    for (const std::string& impressora : report::Printers()) cmbImpressoras->Items.Add(impressora);
    // The empty entry lets the user go back to no printer of the screen's own.
    if (cmbImpressoras->Items.Count() > 0) cmbImpressoras->Items.Add("");

    {
        const std::string arquivo = pastaConfiguracaoEdoc() + "nfeConfig.ini";
        // The file is the NF-e component's: where there is none, the two
        // defaults serve and none is made, since a file with only these keys
        // would pass for the component's settings.
        const bool existe = rtl::FileExists(arquivo);
        rtl::TIniFile ini(arquivo);
        FIntervaloConsultaSefaz = InteiroConfigNativo(ini, "IntervaloConsulta", "5000");
        FNumeroTentativas = InteiroConfigNativo(ini, "NumeroTentativas", "2");
        if (existe && rtl::Trim(ini.ReadString("NFe", "IntervaloConsulta", "")).empty())
            ini.WriteString("NFe", "IntervaloConsulta", "5000");
        if (existe && rtl::Trim(ini.ReadString("NFe", "NumeroTentativas", "")).empty())
            ini.WriteString("NFe", "NumeroTentativas", "2");
    }
    FNomeImpressora.clear();
    const std::string temporaria = GetNomeDiretorioTemp();
    if (!temporaria.empty()) {
        const rtl::TIniFile edoc(temporaria + "eDOC.ini");
        FNomeImpressora = edoc.ReadString("NFe", "Printer", "");
    }
    selecionarImpressoraSalva();
}

void TF_eDoc_Nativo::selecionarImpressoraSalva() {
    cmbImpressoras->ItemIndex = -1;
    for (int i = 0; i < cmbImpressoras->Items.Count(); ++i)
        if (cmbImpressoras->Items[i] == FNomeImpressora) {
            cmbImpressoras->ItemIndex = i;
            return;
        }
}

void TF_eDoc_Nativo::Q_ParametrosAfterOpen(db::Dataset& DataSet) {
    Caminho_Logo = Texto(DataSet.FieldByName("ARQUIVO_LOGO"));
    Caminho_RTM = Texto(DataSet.FieldByName("ARQUIVO_RTM"));
    if (Caminho_RTM.empty())
        Caminho_RTM = rtl::IncludeTrailingPathDelimiter(spdNFe->DiretorioTemplates()) + "Danfe/retrato.rtm";
}

std::string TF_eDoc_Nativo::GetNomeDiretorioTemp() { return pastaTemporaria(); }

void TF_eDoc_Nativo::parametroControleCTe(double vEmitente_CTe) { FEmitente_CTe = vEmitente_CTe; }

void TF_eDoc_Nativo::VerificaVencimentoCertificado(const std::string& tipo) {
    lblInfoCertificado->Caption = "";
    const int horizonte = Q_Parametros->Active() && !Q_Parametros->IsEmpty()
                              ? static_cast<int>(Numero(Q_Parametros->FieldByName("QTD_DIAS_NOTIFICACAO")))
                              : 50;
    // The NFS-e certificate is the manager's: it is asked there.
    if (tipo == "nfse" && ConexaoNFSe && ConexaoNFSe->configurada()) {
        verificaVencimentoCertificadoNFSe(horizonte);
        return;
    }
    try {
        fiscal::TspdComponenteFiscal* componente = nullptr;
        if (tipo == "cte")
            componente = spdCTe;
        else if (tipo == "mdfe")
            componente = spdMDFe;
        else if (tipo == "nfe")
            componente = spdNFe;
        // A component given no certificate at all has no date to show; a
        // certificate named but not readable is the error below.
        if (componente && rtl::Trim(componente->CaminhoCertificado()).empty()) componente = nullptr;
        if (!componente) {
            lblInfoCertificado->Caption = "Data de Validade do Certificado não encontrada!";
            return;
        }
        const std::string vencimento = rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", componente->VencimentoCertificado());
        lblInfoDataCertificado->Caption = rtl::Copy(vencimento, 1, 10);
        lblInfoDataCertificado->Font.Color = ui::clNavy;
        const rtl::Variant dias =
            ValorConsulta("SELECT TRUNC(TO_DATE(:VENCIMENTO, 'DD/MM/YYYY HH24:MI:SS')) - TRUNC(SYSDATE) DIAS FROM DUAL",
                          {{"VENCIMENTO", rtl::Variant(vencimento)}});
        const int restam = dias.IsNullOrEmpty() ? 0 : static_cast<int>(dias.AsFloat());
        lblInfoCertificado->Caption = avisoVencimentoCertificado(restam, horizonte);
        if (restam < horizonte) lblInfoDataCertificado->Font.Color = ui::clRed;
    } catch (const std::exception& e) {
        // The component's errors name the file, never the password.
        ui::MessageDlg("Não foi possível localizar o certificado digital. Favor verifique o parâmetro \"caminho do "
                       "certificado\"!\r" +
                           std::string(e.what()),
                       ui::MsgDlgType::mtError, ui::mbOK);
    }
}

void TF_eDoc_Nativo::Registra_Log_Retorno(const std::string& form, const std::string& action, const std::string& obs) {
    registrarLogRetorno(form, action, obs);
}

void TF_eDoc_Nativo::reabrirParametrosPlugBoleto() { inclusaoPlugBoleto->reabrirParametrosPlugBoleto(); }

bool TF_eDoc_Nativo::existemReceberSemBoleto() {
    return Numero(ValorConsulta(
               "SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER T"
               "  JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"
               "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA"
               " WHERE NS.SEQUENCIAL_NOTA_SAIDA IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 9)"
               "   AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.TITULO_RECEBER_BOLETO B"
               "                    WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)")) > 0;
}

bool TF_eDoc_Nativo::confirmarImpressaoBoletos(int& resposta) {
    resposta = 6;
    if (!existemReceberSemBoleto()) return true;
    try {
        std::unique_ptr<TF_eDoc_MensagemBoleto, void (*)(TF_eDoc_MensagemBoleto*)> dialogo(
            new TF_eDoc_MensagemBoleto(this), [](TF_eDoc_MensagemBoleto* d) { d->Free(); });
        // Its buttons close the dialog the global names: this one while it is up.
        rtl::Restore global(F_eDoc_MensagemBoleto, dialogo.get());
        dialogo->ShowModal();
        resposta = dialogo->RespostaTela;
    } catch (const std::exception&) {
        // A failing dialog does not stop the printing: the slips go as with "Sim".
        return true;
    }
    return resposta != 2;
}

}  // namespace korva
