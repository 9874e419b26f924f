// The PathFind steps of the console: the load's route and points of interest
// confirmed, the trip's liberation asked for, followed up and reverted. Every
// call carries the bearer token that Autenticacao installed.
#include <exception>

#include "frame/forms/U_Campos.h"
#include "logistics/U_IntegracaoMonitoramentoViagens.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// The reply for a red line: the answer's text, or the error's when none came.
std::string RespostaOuErroPathFind(const std::string& corpo, const std::exception* e) {
    if (!corpo.empty() || !e) return corpo;
    return e->what();
}

}  // namespace

std::string TF_IntegracaoMonitoramentoViagens::EnderecoPathFind() const {
    std::string rota = "0";
    if (Q_Romaneio->Active() && !Q_Romaneio->IsEmpty()) {
        rota = TextoAparado(Q_Romaneio->FieldByName("ROTA_MONITORAMENTO_ID"));
        if (rota.empty()) rota = "0";
    }
    return rtl::StringReplace(Texto(Q_ParametrosIntegracao->FieldByName("RECURSO")), ":idRoute", rota, rtl::rfReplaceAll);
}

net::Json TF_IntegracaoMonitoramentoViagens::RespostaPathFind() const {
    // A 202 commonly comes without a body: nothing to read, not an error.
    if (rtl::Trim(restResponse_.Body).empty()) return net::Json::object();
    net::Json j = net::ParseJson(restResponse_.Body);
    if (!j.is_object()) throw rtl::Exception("A resposta do PathFind não é um objeto JSON.");
    return j;
}

std::string TF_IntegracaoMonitoramentoViagens::StatusPathFind() const {
    const net::Json resposta = RespostaPathFind();
    const net::Json* status = net::JsonFind(resposta, "status");
    if (!status || status->is_null()) throw rtl::Exception("A resposta não traz o membro status.");
    return status->is_string() ? status->get<std::string>() : status->dump();
}

void TF_IntegracaoMonitoramentoViagens::FalhaPathFind(const char* recurso, const std::string& url,
                                                      const char* identificador, const std::string& mensagem) {
    vStatusCode = restResponse_.Status;
    if (recurso) vRecurso = recurso;
    vJsonEnvio = "Apenas url: " + url;
    vIdentificador = identificador;
    exibirLog(Mascara(mensagem), ui::clRed);
}

bool TF_IntegracaoMonitoramentoViagens::ConfirmarCarregamento(const std::string& ARecurso, double AIdAPI) {
    exibirLog("Enviando Carregamento dos Pedidos", ui::clBlack);
    ExigeRecurso(ARecurso, AIdAPI, ARecurso);
    // The route of the current POI row, and every POI from there on.
    net::Json carga = net::Json::object();
    net::Json pois = net::Json::array();
    db::Query* q = Q_ValidaRotaMonitoramentoPOI;
    if (q->Active() && !q->IsEmpty()) {
        carga["idRoute"] = TextoAparado(q->FieldByName("ROTA_MONITORAMENTO_ID"));
        for (; !q->Eof(); q->Next()) pois.push_back(TextoAparado(q->FieldByName("ROTA_MONITORAMENTO_POI")));
    } else {
        carga["idRoute"] = "";
    }
    carga["pois"] = pois;
    const std::string corpo = net::Json::array({carga}).dump();
    const std::string url = Texto(Q_ParametrosIntegracao->FieldByName("RECURSO"));
    std::string falha;
    try {
        ReiniciaRest();
        ExecutaRest("POST", url, corpo, false);
        RespostaPathFind();
        if (restResponse_.Status == 200) {
            vStatusCode = 200;
            AtualizaStatusRomaneio(1, rtl::Variant());
            GravarLogIntegracao(ARecurso, 0, "Confirmação de Careregamento Concluído", restResponse_.Body, corpo,
                                NumeroRomaneio(), 200, AIdAPI);
            exibirLog("Carregamento de Pedidos confirmado", ui::clGreen);
            return true;
        }
        falha = restResponse_.Body;
    } catch (const std::exception& e) {
        falha = RespostaOuErroPathFind(restResponse_.Body, &e);
    }
    vStatusCode = restResponse_.Status;
    vRecurso = "confirmarCarregamento";
    vJsonEnvio = corpo;
    vIdentificador = "Confirmação de Careregamento Pendente";
    exibirLog("Atenção! Falha na Confirmação do Carregamento de Pedidos - " + Mascara(falha) +
                  ", verique no console de integração",
              ui::clRed);
    rtl::Abort();
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::LiberarViagem(const std::string& ARecurso, double AIdAPI) {
    exibirLog("Enviando Liberação de Viagem", ui::clBlack);
    ExigeRecurso(ARecurso, AIdAPI, ARecurso);
    const std::string url = EnderecoPathFind();
    std::string falha;
    try {
        ReiniciaRest();
        ExecutaRest("POST", url, "{}", false);
        RespostaPathFind();
        if (restResponse_.Status == 202) {
            vStatusCode = 202;
            AtualizaStatusRomaneio(2, rtl::Variant());
            exibirLog("Liberação de Viagem enviada, utilize o botão Resolve para verificar se a Viagem foi Liberada pelo "
                      "sistema de monitoramento",
                      ui::clHighlight);
            GravarLogIntegracao(ARecurso, 0, "Liberação de Viagem Concluído", restResponse_.Body, url, NumeroRomaneio(),
                                202, AIdAPI);
            return true;
        }
        falha = restResponse_.Body;
    } catch (const std::exception& e) {
        falha = RespostaOuErroPathFind(restResponse_.Body, &e);
    }
    FalhaPathFind("liberarViagem", url, "Liberação de Viagem Pendente", "Atenção! Falha na Liberação da Viagem - " + falha);
    rtl::Abort();
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::ConsultarLiberacaoViagem(const std::string& ARecurso, double AIdAPI) {
    exibirLog("Consultando Liberação de Viagem", ui::clBlack);
    ExigeRecurso(ARecurso, AIdAPI, ARecurso);
    const std::string url = EnderecoPathFind();
    std::string falha;
    try {
        ReiniciaRest();
        ExecutaRest("GET", url, "{}", false);
        const std::string valor = StatusPathFind();
        if (valor == "DONE") {
            vStatusCode = restResponse_.Status;
            AtualizaStatusRomaneio(3, rtl::Variant());
            exibirLog("Processo de Liberação de Viagem Concluído", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, "Processo de Liberação de Viagem Concluído", restResponse_.Body, url,
                                NumeroRomaneio(), restResponse_.Status, AIdAPI);
        } else {
            exibirLog("Processo de Liberação Viagem pendente no Pathfind", ui::clHighlight);
        }
        return true;
    } catch (const std::exception& e) {
        falha = RespostaOuErroPathFind(restResponse_.Body, &e);
    }
    FalhaPathFind("ConsultarLiberacaoViagem", url, "Processo de Liberação de Viagem Pendente",
                  "Atenção! Falha na Liberação da Viagem - " + falha);
    rtl::Abort();
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::ReverterLiberacaoViagem(const std::string& ARecurso, double AIdAPI) {
    exibirLog("Cancelando Liberação de Viagem", ui::clBlack);
    ExigeRecurso(ARecurso, AIdAPI, ARecurso);
    const std::string url = EnderecoPathFind();
    std::string falha;
    try {
        ReiniciaRest();
        ExecutaRest("POST", url, "{}", false);
        const std::string valor = StatusPathFind();
        if (valor == "REVERTED") {
            vStatusCode = restResponse_.Status;
            AtualizaStatusRomaneio(0, rtl::Variant());
            exibirLog("Liberação de Viagem Cancelada", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, "Processo de Cancelamento da Liberação de Viagem Concluído",
                                restResponse_.Body, url, NumeroRomaneio(), restResponse_.Status, AIdAPI);
        } else {
            exibirLog("statuscode: " + rtl::IntToStr(restResponse_.Status) + " error: " + Mascara(restResponse_.Body),
                      ui::clRed);
        }
        return true;
    } catch (const std::exception& e) {
        falha = RespostaOuErroPathFind(restResponse_.Body, &e);
    }
    FalhaPathFind(nullptr, url, "Processo de Cancelamento da Liberação de Viagem Pendente",
                  "Atenção! Falha no Cancelamento da Liberação da Viagem - " + falha);
    // The Cancela flow goes on whatever this step answers.
    return false;
}

}  // namespace korva
