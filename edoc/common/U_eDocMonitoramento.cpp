// The reports of the invoiced loads after a send (see U_eDocPosEnvio.h):
// the trip-monitoring console of layouts "T" and "A", the legacy trip
// export of layout "R" with its withdrawal after a cancellation, and the
// traceability export. One load's failure never stops the next one.
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "edoc/common/U_eDocPosEnvio.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "logistics/U_IntegracaoMonitoramento.h"
#include "logistics/U_IntegracaoMonitoramentoViagens.h"
#include "logistics/U_IntegracaoSafeTrace.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"

namespace korva {

namespace {

// The loads the screen was opened on (key 14; a transshipment load as its
// master) of a company that monitors its trips through the console, with
// what the hand-off decides on. A trip is pending while an exit invoice of
// any load reported under it is still being generated ("G" or none).
const char* const kSqlRomaneioEnvioMonitoramentoViagem =
    "SELECT R.SEQUENCIAL_ROMANEIO, NVL(PV.UTILIZA_MONITORAMENTO_VIAGEM, 0) UTILIZA_MONITORAMENTO_VIAGEM,"
    "       R.POSSUI_ROMANEIO_TRANSBORDO,"
    "       (SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA N2"
    "          JOIN KORVA_VEN.ROMANEIO L2 ON L2.SEQUENCIAL_ROMANEIO = N2.SEQUENCIAL_ROMANEIO"
    "         WHERE CASE WHEN L2.TRANSBORDO_CARGA = 1 THEN L2.SEQUENCIAL_ROMANEIO_MESTRE"
    "                    ELSE L2.SEQUENCIAL_ROMANEIO END = R.SEQUENCIAL_ROMANEIO"
    "           AND NVL(N2.SITUACAO, 'G') = 'G') POSSUI_NOTA_PENDENTES,"
    "       (SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA N3"
    "          JOIN KORVA_VEN.ROMANEIO L3 ON L3.SEQUENCIAL_ROMANEIO = N3.SEQUENCIAL_ROMANEIO"
    "         WHERE CASE WHEN L3.TRANSBORDO_CARGA = 1 THEN L3.SEQUENCIAL_ROMANEIO_MESTRE"
    "                    ELSE L3.SEQUENCIAL_ROMANEIO END = R.SEQUENCIAL_ROMANEIO"
    "           AND N3.SITUACAO = 'I') POSSUI_NOTA_APROVADAS,"
    "       NVL(R.STATUS_MONITORAMENTO, 'P') STATUS_MONITORAMENTO"
    "  FROM KORVA_VEN.ROMANEIO R"
    "  JOIN KORVA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
    " WHERE PV.UTILIZA_MONITORAMENTO_VIAGEM = 1 AND PV.LAYOUT_INTEGRACAO IN ('T', 'A')"
    "   AND R.SEQUENCIAL_ROMANEIO IN"
    "       (SELECT CASE WHEN L.TRANSBORDO_CARGA = 1 THEN L.SEQUENCIAL_ROMANEIO_MESTRE ELSE L.SEQUENCIAL_ROMANEIO END"
    "          FROM KORVA_VEN.ROMANEIO L"
    "         WHERE L.SEQUENCIAL_ROMANEIO IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 14))"
    " ORDER BY R.SEQUENCIAL_ROMANEIO";

// The same loads with what the legacy trip export decides on.
const char* const kSqlRomaneioEnvioXMLMonitoramento =
    "SELECT R.SEQUENCIAL_ROMANEIO, NVL(T.UTILIZA_SISTEMA_MONITORAMENTO, 0) UTILIZA_SISTEMA_MONITORAMENTO,"
    "       (SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
    "           AND NVL(N.SITUACAO, 'G') = 'G') POSSUI_NOTA_PENDENTES,"
    "       (SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
    "           AND N.SITUACAO = 'I') POSSUI_NOTA_APROVADAS,"
    "       NVL(R.STATUS_MONITORAMENTO, 'P') STATUS_MONITORAMENTO, R.PROTOCOLO_ENVIO_MONI"
    "  FROM KORVA_VEN.ROMANEIO R"
    "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA"
    " WHERE R.SEQUENCIAL_ROMANEIO IN"
    "       (SELECT CASE WHEN L.TRANSBORDO_CARGA = 1 THEN L.SEQUENCIAL_ROMANEIO_MESTRE ELSE L.SEQUENCIAL_ROMANEIO END"
    "          FROM KORVA_VEN.ROMANEIO L"
    "          JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_ROMANEIO = L.SEQUENCIAL_ROMANEIO"
    "         WHERE NS.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1))"
    " ORDER BY R.SEQUENCIAL_ROMANEIO";

// The loads of approved invoices of the selection whose customer takes part
// in the traceability service.
const char* const kSqlRomaneioXMLSafeTrace =
    "SELECT DISTINCT NS.SEQUENCIAL_ROMANEIO FROM KORVA_MAT.NOTA_SAIDA NS"
    "  JOIN KORVA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
    "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE"
    " WHERE NS.ID_NOTA_FISCAL IN (SELECT K.NUMERO FROM KORVA.CLAUSULA_IN K WHERE K.CHAVE = 1)"
    "   AND NS.SITUACAO = 'I' AND C.ATIVO_SAFE_TRACE = 1 AND NS.SEQUENCIAL_ROMANEIO IS NOT NULL"
    " ORDER BY NS.SEQUENCIAL_ROMANEIO";


// The legacy export runs only for a company on layout "R".
bool LayoutLegado(int empresa) {
    return Numero(ValorConsulta("SELECT COUNT(*) FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"
                                "   AND UTILIZA_MONITORAMENTO_VIAGEM = 1 AND LAYOUT_INTEGRACAO = 'R'",
                                {{"EMPRESA", empresa}})) > 0;
}

std::string TextoRomaneio(double romaneio) { return rtl::FloatToStr(romaneio); }

// One load of the legacy export: `passo` runs it and logs its answer
// through RespostaLegado; a failure is logged under the load's number and
// the next load goes.
void RomaneioLegado(ui::ColorLog* progresso, double romaneio, const std::function<void()>& passo) {
    try {
        passo();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        AdicionaLogMonitoramento(progresso,
                                 "Falha ao enviar o XML da Viagem Monitoramento do Romaneio: " +
                                     TextoRomaneio(romaneio) + ". Erro: " + e.what(),
                                 ui::clRed);
    }
}

// The legacy service's answer: an id above 0 is success (`concluido`, then
// the service's message), any other its error.
void RespostaLegado(ui::ColorLog* progresso, int id, const std::string& concluido, const std::string& mensagem) {
    if (id <= 0) {
        AdicionaLogMonitoramento(progresso, "Erro: " + mensagem, ui::clRed);
    } else {
        AdicionaLogMonitoramento(progresso, concluido, ui::clGreen);
        AdicionaLogMonitoramento(progresso, mensagem, ui::clGreen);
    }
}

}  // namespace

void integrarMonitoramentoViagem(const LogPosEnvio& log, ui::Component* dono, int empresa) {
    auto romaneios = ConsultaAberta(kSqlRomaneioEnvioMonitoramentoViagem);
    if (romaneios->IsEmpty()) return;
    log("Iniciando Integração", ui::clBlack);
    for (; !romaneios->Eof(); romaneios->Next()) {
        if (Numero(romaneios->FieldByName("UTILIZA_MONITORAMENTO_VIAGEM")) != 1 ||
            Numero(romaneios->FieldByName("POSSUI_NOTA_PENDENTES")) > 0)
            continue;
        const double romaneio = Numero(romaneios->FieldByName("SEQUENCIAL_ROMANEIO"));
        try {
            // Not sent yet: "P" or 0. A status that is no number is this
            // load's red line; the next load still goes.
            const std::string status = TextoAparado(romaneios->FieldByName("STATUS_MONITORAMENTO"));
            if (status != "P" && rtl::StrToInt(status) != 0) continue;
            log(" ", ui::clBlack);
            F_IntegracaoMonitoramentoViagens = ui::Create<TF_IntegracaoMonitoramentoViagens>(dono);
            TF_IntegracaoMonitoramentoViagens* console = F_IntegracaoMonitoramentoViagens;
            console->vCodigoEmpresa = empresa;
            console->vSequencialRomaneio = romaneio;
            console->FormShow(console);
            console->btn_EnviaClick(console);
            const std::string texto = console->memoRetorno->Text();
            if (console->vViagemFaturada) {
                log("Envio da Integração Concluída!", ui::clGreen);
                log(texto, ui::clGreen);
            } else {
                log("Erro: " + texto, ui::clRed);
            }
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            log("Falha ao enviar o integração da Viagem Monitoramento do Romaneio: " + TextoRomaneio(romaneio) +
                    ". Erro: " + e.what(),
                ui::clRed);
        }
    }
}

void enviarViagensMonitoramento(ui::ColorLog* progresso, int empresa) {
    if (!LayoutLegado(empresa)) return;
    auto romaneios = ConsultaAberta(kSqlRomaneioEnvioXMLMonitoramento);
    for (; !romaneios->Eof(); romaneios->Next()) {
        if (Numero(romaneios->FieldByName("UTILIZA_SISTEMA_MONITORAMENTO")) != 1 ||
            Numero(romaneios->FieldByName("POSSUI_NOTA_PENDENTES")) > 0 ||
            Texto(romaneios->FieldByName("STATUS_MONITORAMENTO")) != "P")
            continue;
        const double romaneio = Numero(romaneios->FieldByName("SEQUENCIAL_ROMANEIO"));
        RomaneioLegado(progresso, romaneio, [&] {
            AdicionaLogMonitoramento(progresso, " ", ui::clBlack);
            AdicionaLogMonitoramento(progresso, "Iniciando o envio do XML da Viagem... Romaneio: " + TextoRomaneio(romaneio),
                                     ui::clBlack);
            std::string envio, retorno, mensagem;
            int id = -1;
            EnviarViagemMonitoramento(empresa, romaneio, true, envio, retorno, id, mensagem);
            RespostaLegado(progresso, id, "Envio do XML Concluído!", mensagem);
        });
    }
}

void cancelarViagensMonitoramento(ui::ColorLog* progresso, int empresa) {
    if (!LayoutLegado(empresa)) return;
    auto romaneios = ConsultaAberta(kSqlRomaneioEnvioXMLMonitoramento);
    for (; !romaneios->Eof(); romaneios->Next()) {
        const std::string status = Texto(romaneios->FieldByName("STATUS_MONITORAMENTO"));
        if (Numero(romaneios->FieldByName("UTILIZA_SISTEMA_MONITORAMENTO")) != 1 ||
            Numero(romaneios->FieldByName("POSSUI_NOTA_PENDENTES")) > 0 || (status != "A" && status != "M") ||
            Numero(romaneios->FieldByName("POSSUI_NOTA_APROVADAS")) > 0)
            continue;
        const double romaneio = Numero(romaneios->FieldByName("SEQUENCIAL_ROMANEIO"));
        RomaneioLegado(progresso, romaneio, [&] {
            AdicionaLogMonitoramento(progresso, "", ui::clBlack);
            AdicionaLogMonitoramento(progresso, "Iniciando o cancelamento da Integração da Viagem...", ui::clBlack);
            std::string retorno, mensagem;
            int id = -1;
            CancelarViagemMonitoramento(static_cast<int>(Numero(romaneios->FieldByName("PROTOCOLO_ENVIO_MONI"))),
                                        TextoRomaneio(romaneio), "", empresa, true, retorno, id, mensagem);
            RespostaLegado(progresso, id, "Integração Viagem Cancelada! " + mensagem, mensagem);
        });
    }
}

void enviarRomaneiosSafeTrace(ui::ColorLog* progresso, int empresa) {
    auto romaneios = ConsultaAberta(kSqlRomaneioXMLSafeTrace);
    for (; !romaneios->Eof(); romaneios->Next()) {
        const double romaneio = Numero(romaneios->FieldByName("SEQUENCIAL_ROMANEIO"));
        try {
            AdicionaLogSafeTrace(progresso, " ", ui::clBlack);
            AdicionaLogSafeTrace(progresso, "Iniciando o envio do XML da Safe Trace... Romaneio: " + TextoRomaneio(romaneio),
                                 ui::clBlack);
            std::string xml;
            EnviarSafeTrace(xml, true, empresa, romaneio);
            AdicionaLogSafeTrace(progresso, "Envio do XML Concluído!", ui::clGreen);
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception&) {
            // The export has stored and notified its failure; the next load goes.
        }
    }
}

}  // namespace korva
