// The after-send step that sends the invoiced loads to the trip-monitoring
// console (layouts "T" and "A" of the company's sales parameters): the
// console runs unseen per load and its progress comes to this screen's log.
#include <exception>
#include <memory>
#include <string>

#include "edoc/manager/U_eDoc.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "logistics/U_IntegracaoMonitoramentoViagens.h"
#include "platform/db/query.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"

namespace korva {

void TF_eDoc::EnviaRomaneiosMonitoramento() {
    // The console writes to this screen's log while it is open and visible.
    RegistraLogTelaEdoc([](const std::string& texto, ui::TColor cor) {
        if (!F_eDoc || !F_eDoc->IsVisible()) return false;
        F_eDoc->exibirLog(texto, cor);
        return true;
    });
    const int empresa = vCodigoEmpresa ? vCodigoEmpresa : static_cast<int>(Numero(EmpresaAtual()));
    auto parametros = std::make_unique<db::Query>("Data_Base");
    parametros->SQL.Add(
        "SELECT NVL(UTILIZA_MONITORAMENTO_VIAGEM, 0) UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO"
        "  FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    parametros->ParamByName("CODIGO_EMPRESA").SetAsInteger(empresa);
    parametros->Open();
    const std::string layout = TextoAparado(parametros->FieldByName("LAYOUT_INTEGRACAO"));
    if (parametros->IsEmpty() || Numero(parametros->FieldByName("UTILIZA_MONITORAMENTO_VIAGEM")) != 1 ||
        (layout != "T" && layout != "A"))
        return;

    // The loads of the notes the send processed (key 1).
    auto romaneios = std::make_unique<db::Query>("Data_Base");
    romaneios->SQL.Add(
        "SELECT R.SEQUENCIAL_ROMANEIO, NVL(PV.UTILIZA_MONITORAMENTO_VIAGEM, 0) UTILIZA_MONITORAMENTO_VIAGEM,"
        "       (SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA N2"
        "          JOIN KORVA_NFE.NOTA_FISCAL F2 ON F2.ID_NOTA_FISCAL = N2.ID_NOTA_FISCAL"
        "         WHERE N2.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND F2.SITUACAO NOT IN ('A', 'C'))"
        "         POSSUI_NOTA_PENDENTES,"
        "       R.STATUS_MONITORAMENTO"
        "  FROM KORVA_VEN.ROMANEIO R"
        "  LEFT JOIN KORVA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
        " WHERE R.SEQUENCIAL_ROMANEIO IN (SELECT NS.SEQUENCIAL_ROMANEIO FROM KORVA_MAT.NOTA_SAIDA NS"
        "                                  WHERE NS.ID_NOTA_FISCAL IN"
        "                                        (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1))"
        " ORDER BY R.SEQUENCIAL_ROMANEIO");
    romaneios->Open();
    if (romaneios->IsEmpty()) return;
    exibirLog("Iniciando Integração", ui::clBlack);
    for (romaneios->First(); !romaneios->Eof(); romaneios->Next()) {
        // Not sent yet: empty, "P" or 0.
        if (Numero(romaneios->FieldByName("UTILIZA_MONITORAMENTO_VIAGEM")) != 1 ||
            Numero(romaneios->FieldByName("POSSUI_NOTA_PENDENTES")) > 0 ||
            TF_IntegracaoMonitoramentoViagens::StatusMonitoramento(*romaneios) != 0)
            continue;
        const double romaneio = Numero(romaneios->FieldByName("SEQUENCIAL_ROMANEIO"));
        exibirLog("", ui::clBlack);
        try {
            F_IntegracaoMonitoramentoViagens = ui::Create<TF_IntegracaoMonitoramentoViagens>(this);
            TF_IntegracaoMonitoramentoViagens* console = F_IntegracaoMonitoramentoViagens;
            console->vCodigoEmpresa = empresa;
            console->vSequencialRomaneio = romaneio;
            console->FormShow(console);
            console->btn_EnviaClick(console);
            const std::string texto = console->memoRetorno->Text();
            if (console->vViagemFaturada) {
                exibirLog("Envio da Integração Concluída!", ui::clGreen);
                exibirLog(texto, ui::clGreen);
            } else {
                exibirLog("Erro: " + texto, ui::clRed);
            }
        } catch (const std::exception& e) {
            exibirLog("Falha ao enviar o integração da Viagem Monitoramento do Romaneio: " + rtl::FloatToStr(romaneio) +
                          ". Erro: " + e.what(),
                      ui::clRed);
        }
    }
}

}  // namespace korva
