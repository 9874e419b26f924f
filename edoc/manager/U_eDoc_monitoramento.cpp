// The after-send steps of the invoiced loads: the trip-monitoring console
// (layouts "T" and "A" of the company's sales parameters), run unseen per
// load with its progress in this screen's log; the legacy trip export
// (layout "R") with its withdrawal after a cancellation; and the
// traceability export.
#include <exception>
#include <memory>
#include <string>

#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "logistics/U_IntegracaoMonitoramento.h"
#include "logistics/U_IntegracaoMonitoramentoViagens.h"
#include "logistics/U_IntegracaoSafeTrace.h"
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

namespace {

// The loads of the notes under key 1 (a transshipment load as its master),
// with what the legacy trip export decides on.
std::unique_ptr<db::Query> RomaneiosEnvioXMLMonitoramento() {
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.Add(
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
        " ORDER BY R.SEQUENCIAL_ROMANEIO");
    q->Open();
    return q;
}

// The company of the shown document, else the one the screen was given.
int empresaExportacoes(TF_eDoc& tela) {
    if (const int empresa = tela.codigoEmpresa()) return empresa;
    return tela.vCodigoEmpresa ? tela.vCodigoEmpresa : static_cast<int>(Numero(EmpresaAtual()));
}

// The export runs only for a company on layout "R".
bool LayoutLegadoEdoc(int empresa) {
    return Numero(ValorConsulta("SELECT COUNT(*) FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"
                                "   AND UTILIZA_MONITORAMENTO_VIAGEM = 1 AND LAYOUT_INTEGRACAO = 'R'",
                                {{"EMPRESA", empresa}})) > 0;
}

}  // namespace

void TF_eDoc::enviarXmlViagensMonitoramento() {
    const int empresa = empresaExportacoes(*this);
    if (!LayoutLegadoEdoc(empresa)) return;
    auto romaneios = RomaneiosEnvioXMLMonitoramento();
    for (; !romaneios->Eof(); romaneios->Next()) {
        if (Numero(romaneios->FieldByName("UTILIZA_SISTEMA_MONITORAMENTO")) != 1 ||
            Numero(romaneios->FieldByName("POSSUI_NOTA_PENDENTES")) > 0 ||
            Texto(romaneios->FieldByName("STATUS_MONITORAMENTO")) != "P")
            continue;
        const double romaneio = Numero(romaneios->FieldByName("SEQUENCIAL_ROMANEIO"));
        try {
            exibirLog("Iniciando o envio do XML da Viagem... Romaneio: " + rtl::FloatToStr(romaneio), ui::clBlack);
            std::string envio, retorno, mensagem;
            int id = -1;
            EnviarViagemMonitoramento(empresa, romaneio, true, envio, retorno, id, mensagem);
            if (!mensagem.empty()) exibirLog(mensagem, id > 0 ? ui::clBlack : ui::clRed);
            AdicionaLogMonitoramento(RichProgresso, "Envio do XML Concluído!", id > 0 ? ui::clGreen : ui::clRed);
        } catch (const std::exception& e) {
            exibirLog("Falha ao enviar o XML da Viagem Monitoramento do Romaneio: " + rtl::FloatToStr(romaneio) +
                          ". Erro: " + e.what(),
                      ui::clRed);
        }
    }
}

void TF_eDoc::cancelarViagensMonitoramento() {
    const int empresa = empresaExportacoes(*this);
    if (!LayoutLegadoEdoc(empresa)) return;
    auto romaneios = RomaneiosEnvioXMLMonitoramento();
    for (; !romaneios->Eof(); romaneios->Next()) {
        const std::string status = Texto(romaneios->FieldByName("STATUS_MONITORAMENTO"));
        if (Numero(romaneios->FieldByName("UTILIZA_SISTEMA_MONITORAMENTO")) != 1 ||
            Numero(romaneios->FieldByName("POSSUI_NOTA_PENDENTES")) > 0 || (status != "A" && status != "M") ||
            Numero(romaneios->FieldByName("POSSUI_NOTA_APROVADAS")) > 0)
            continue;
        const double romaneio = Numero(romaneios->FieldByName("SEQUENCIAL_ROMANEIO"));
        try {
            std::string retorno, mensagem;
            int id = -1;
            CancelarViagemMonitoramento(static_cast<int>(Numero(romaneios->FieldByName("PROTOCOLO_ENVIO_MONI"))),
                                        rtl::FloatToStr(romaneio), "", empresa, true, retorno, id, mensagem);
            AdicionaLogMonitoramento(RichProgresso, "Cancelamento da Viagem Monitoramento do Romaneio: " +
                                                        rtl::FloatToStr(romaneio) + ". " + mensagem,
                                     id > 0 ? ui::clGreen : ui::clRed);
        } catch (const std::exception& e) {
            exibirLog("Falha ao cancelar a Viagem Monitoramento do Romaneio: " + rtl::FloatToStr(romaneio) +
                          ". Erro: " + e.what(),
                      ui::clRed);
        }
    }
}

void TF_eDoc::enviarXmlSafeTrace() {
    const int empresa = empresaExportacoes(*this);
    auto romaneios = std::make_unique<db::Query>("Data_Base");
    romaneios->SQL.Add(
        "SELECT DISTINCT NS.SEQUENCIAL_ROMANEIO FROM KORVA_MAT.NOTA_SAIDA NS"
        "  JOIN KORVA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
        "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE"
        " WHERE NS.ID_NOTA_FISCAL IN (SELECT K.NUMERO FROM KORVA.CLAUSULA_IN K WHERE K.CHAVE = 1)"
        "   AND NS.SITUACAO = 'I' AND C.ATIVO_SAFE_TRACE = 1 AND NS.SEQUENCIAL_ROMANEIO IS NOT NULL"
        " ORDER BY NS.SEQUENCIAL_ROMANEIO");
    romaneios->Open();
    for (; !romaneios->Eof(); romaneios->Next()) {
        const double romaneio = Numero(romaneios->FieldByName("SEQUENCIAL_ROMANEIO"));
        // A failed export is already logged, stored and notified; the send goes on.
        try {
            exibirLog("Iniciando o envio do XML da Safe Trace... Romaneio: " + rtl::FloatToStr(romaneio), ui::clBlack);
            std::string xml;
            EnviarSafeTrace(xml, true, empresa, romaneio);
            AdicionaLogSafeTrace(RichProgresso, "Envio do XML Concluído!", ui::clGreen);
        } catch (const std::exception& e) {
            AdicionaLogSafeTrace(RichProgresso, e.what(), ui::clRed);
        }
    }
}

}  // namespace korva
