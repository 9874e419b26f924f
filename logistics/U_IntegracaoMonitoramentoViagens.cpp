// The trip-monitoring console: its design, the load it shows, the checks
// before each action and the actions' flows for every service letter.
#include "logistics/U_IntegracaoMonitoramentoViagens.h"

#include <exception>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

TF_IntegracaoMonitoramentoViagens* F_IntegracaoMonitoramentoViagens = nullptr;

namespace {

// The service of each layout letter: the parameter column of its API row
// and the caption's suffix.
struct ServicoMonitoramento {
    const char* letra;
    const char* colunaApi;
    const char* nome;
};
const ServicoMonitoramento kServicosMonitoramento[] = {
    {"P", "ID_API_CARGA_PATHFIND", "PathFind"},
    {"T", "ID_API_CARGA_TRAFEGUS", "Trafegus"},
    {"X", "ID_API_RAVEX", "Ravex"},
    {"A", "ID_API_APISUL", "ApisulLog"},
};
const ServicoMonitoramento* ServicoDaLetra(const std::string& letra) {
    for (const ServicoMonitoramento& s : kServicosMonitoramento)
        if (letra == s.letra) return &s;
    return nullptr;
}

const char* const kCaptionConsole = "Integração Monioramento de Viagem";
const char* const kApiNaoParametrizada =
    "Atenção, API para comunicação com sistema de monitoramento não parametrizada. Verifique nos Parâmetros "
    "Comerciais, aba Sistema Monitoramento";
const char* const kPgrNaoParametrizado =
    "Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. Verifique nos "
    "Parâmetros Comerciais, aba Sistema Monitoramento";

// The Envia handlers' text for the status of the last reply (404 only for Envia).
std::string TextoFalhaEnvio(int status, bool envia, const std::string& mensagem) {
    if ((status == 404 && envia) || status == 400) return "Falha de Comunicação, verifique a URL no Cadastro de API";
    if (status == 403) return "Falha de Comunicação, verifique as regras de Acesso a Internet";
    if (status == 401) return "Acesso não Autorizado, verifique as Credenciais no Cadastro de API";
    // The failing step has already written its own line for a silent abort.
    if (rtl::SameText(mensagem, rtl::EAbort().what())) return "";
    return mensagem;
}

}  // namespace

TF_IntegracaoMonitoramentoViagens::TF_IntegracaoMonitoramentoViagens(ui::Component* owner) : TF_Single_Form5(owner) {
    Name = "F_IntegracaoMonitoramentoViagens";
    Caption = kCaptionConsole;
    SetBounds(0, 0, 809, 468);
    Color = ui::clWhite;
    Position = ui::FormPosition::poDesktopCenter;
    restClient_ = std::make_unique<net::HttpClient>();
    ConstroiConsultas();
    ConstroiDesenho();
}

TF_IntegracaoMonitoramentoViagens::~TF_IntegracaoMonitoramentoViagens() {
    // The global never outlives the console it names.
    if (F_IntegracaoMonitoramentoViagens == this) F_IntegracaoMonitoramentoViagens = nullptr;
}

void TF_IntegracaoMonitoramentoViagens::ConstroiDesenho() {
    using namespace desenho;
    pnlCabecalho = Painel(this, this, "pnlCabecalho", ui::Align::alTop, 72);
    pnlCabecalho->Color = ui::clWhite;
    lblRomaneio = Rotulo(this, pnlCabecalho, "lblRomaneio", "Romaneio:", 12, 10);
    txtRomaneio = Texto(this, pnlCabecalho, "txtRomaneio", DS_Romaneio.get(), "SEQUENCIAL_ROMANEIO", 110, 10, 160);
    lblTransportador = Rotulo(this, pnlCabecalho, "lblTransportador", "Transportador:", 12, 30);
    txtCodigoMotorista =
        Texto(this, pnlCabecalho, "txtCodigoMotorista", DS_Romaneio.get(), "ID_ENTIDADE_MOTORISTA", 110, 30, 80);
    txtNomeMotorista = Texto(this, pnlCabecalho, "txtNomeMotorista", DS_Romaneio.get(), "NOME", 196, 30, 420);
    lblPlaca = Rotulo(this, pnlCabecalho, "lblPlaca", "Placa:", 12, 50);
    txtPlaca = Texto(this, pnlCabecalho, "txtPlaca", DS_Romaneio.get(), "PLACA_VEICULO", 110, 50, 120);
    for (ui::Label* r : {lblRomaneio, lblTransportador, lblPlaca}) r->Font.Style = ui::fsBold;

    pnlOperacoes = Painel(this, this, "pnlOperacoes", ui::Align::alRight, 130);
    pnlOperacoes->Color = ui::clWhite;
    auto* lblOperacoes = Rotulo(this, pnlOperacoes, "lblOperacoes", "Operações", 10, 4);
    lblOperacoes->Font.Style = ui::fsBold;
    btn_Envia = Botao(this, pnlOperacoes, "btn_Envia", "Envia", "Envia a viagem ao sistema de monitoramento", 10, 24,
                      110, 30);
    btnCorrige = Botao(this, pnlOperacoes, "btnCorrige", "Resolve", "Acompanha a viagem enviada", 10, 58, 110, 30);
    btnCancela = Botao(this, pnlOperacoes, "btnCancela", "Cancela", "Cancela a viagem", 10, 92, 110, 30);
    struct Oculto {
        ui::SpeedButton** botao;
        const char* nome;
        const char* texto;
    };
    const Oculto ocultos[] = {
        {&btnEnviaCarga, "btnEnviaCarga", "Envia Carga"},
        {&btnProcessaRetorno, "btnProcessaRetorno", "Processa Retorno"},
        {&btnCancelaRota, "btnCancelaRota", "Cancelar Rotas"},
        {&btnEnviaPedidos, "btnEnviaPedidos", "Envia Pedidos"},
        {&btnApisulEnvia, "btnApisulEnvia", "Envia Apisul"},
        {&btnApisulCancela, "btnApisulCancela", "Cancela Apisul"},
        {&btnApisulBusca, "btnApisulBusca", "Busca Apisul"},
    };
    int topo = 130;
    for (const Oculto& o : ocultos) {
        *o.botao = Botao(this, pnlOperacoes, o.nome, o.texto, "", 10, topo, 110, 30);
        (*o.botao)->Visible = false;
        topo += 34;
    }

    GroupProgresso = Cria<ui::GroupBox>(this, this, "GroupProgresso");
    GroupProgresso->Caption = "Progresso";
    GroupProgresso->Align = ui::Align::alClient;
    memoRetorno = Cria<ui::ColorLog>(this, GroupProgresso, "memoRetorno");
    memoRetorno->Align = ui::Align::alClient;
    mmRequest = Cria<ui::Memo>(this, GroupProgresso, "mmRequest");
    mmRequest->Align = ui::Align::alBottom;
    mmRequest->Height = 60;
    mmRequest->Visible = false;

    btn_Envia->OnClick = [this](ui::Component* s) { btn_EnviaClick(s); };
    btnCorrige->OnClick = [this](ui::Component* s) { btnCorrigeClick(s); };
    btnCancela->OnClick = [this](ui::Component* s) { btnCancelaClick(s); };
    btnEnviaCarga->OnClick = [this](ui::Component* s) { btnEnviaCargaClick(s); };
    btnApisulEnvia->OnClick = [this](ui::Component* s) { btnApisulEnviaClick(s); };
    btnApisulBusca->OnClick = [this](ui::Component* s) { btnApisulBuscaClick(s); };
    btnApisulCancela->OnClick = [this](ui::Component* s) { btnApisulCancelaClick(s); };
    btnEnviaPedidos->OnClick = [this](ui::Component* s) { btnEnviaPedidosClick(s); };
    btnProcessaRetorno->OnClick = [this](ui::Component* s) { btnProcessaRetornoClick(s); };
    btnCancelaRota->OnClick = [this](ui::Component* s) { btnCancelaRotaClick(s); };
    OnShow = [this](ui::Component* s) { FormShow(s); };
}

void TF_IntegracaoMonitoramentoViagens::ConstroiConsultas() {
    Q_Parametros = CriaConsulta(this, "Q_Parametros");
    Q_Parametros->SQL.Add(
        "SELECT LAYOUT_INTEGRACAO, ID_API_CARGA_PATHFIND, ID_API_CARGA_TRAFEGUS, CODIGO_PGR_PADRAO, ID_API_RAVEX,"
        "       ID_EMPRESA_RAVEX, ID_EMBARCADOR_RAVEX, ID_API_APISUL, CNPJ_EMBARCADOR_APISULLOG"
        "  FROM KORVA_VEN.PARAMETROS"
        " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");

    Q_Romaneio = CriaConsulta(this, "Q_Romaneio");
    Q_Romaneio->CachedUpdates = true;
    Q_Romaneio->SQL.Add(
        "SELECT NVL(R.ID_VIAGEM_TRAFEGUS, 0) ID_VIAGEM_TRAFEGUS, NVL(P.ROTA_MONITORAMENTO_ID, 0) ROTA_MONITORAMENTO_ID,"
        "       LPAD(P.SEQUENCIAL_PEDIDO, 15, '0') SEQUENCIAL_PEDIDO,"
        "       NVL(R.STATUS_MONITORAMENTO, '0') STATUS_MONITORAMENTO, R.SEQUENCIAL_ROMANEIO,"
        "       DECODE(P.ROTA_MONITORAMENTO_ID, NULL, 1, 0) ROTA_MONITORAMENTO_PENDENTE,"
        "       R.CODIGO_VEICULO, R.CODIGO_MOTORISTA, REPLACE(R.PLACA_VEICULO, ' ', '') PLACA_VEICULO,"
        "       DECODE(E.TIPO_RODADO, '00', '1', '03', '2', '01', '3', '04', '5', '05', '6', '02', '7', NULL)"
        "         TIPO_RODADO,"
        "       EN.CPF_CNPJ CPF_CNPJ_MOTORISTA, F.NOME, F.ID_ENTIDADE ID_ENTIDADE_MOTORISTA, F.ID_MOTORISTA_TRAFEGUS,"
        "       R.POLYLINE_ROTEIRIZADOR"
        "  FROM KORVA_VEN.ROMANEIO R"
        "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
        "  JOIN KORVA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO"
        "  LEFT JOIN KORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA"
        "  LEFT JOIN KORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE"
        " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
        " ORDER BY P.SEQUENCIAL_PEDIDO");
    DS_Romaneio = std::make_unique<db::DataSource>(Q_Romaneio);
    DS_Romaneio->Name = "DS_Romaneio";

    Q_ValidaStatusRomaneio = CriaConsulta(this, "Q_ValidaStatusRomaneio");
    Q_ValidaStatusRomaneio->SQL.Add(
        "SELECT NVL(STATUS_MONITORAMENTO, '0') STATUS_MONITORAMENTO,"
        "       SUBSTR(ID_INTEGRACAO_APISUL, 1, INSTR(ID_INTEGRACAO_APISUL, '/') - 1) NUMEROSMP,"
        "       SUBSTR(ID_INTEGRACAO_APISUL, INSTR(ID_INTEGRACAO_APISUL, '/') + 1) ANOSMP"
        "  FROM KORVA_VEN.ROMANEIO"
        " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");

    Q_ValidaRotaIdRomaneio = CriaConsulta(this, "Q_ValidaRotaIdRomaneio");
    Q_ValidaRotaIdRomaneio->SQL.Add(
        "SELECT P.ROTA_MONITORAMENTO_ID, P.SEQUENCIAL_PEDIDO"
        "  FROM KORVA_VEN.PEDIDO P"
        "  JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
        " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
        "   AND P.ROTA_MONITORAMENTO_ID IS NULL"
        " ORDER BY P.SEQUENCIAL_PEDIDO");

    Q_ValidaRotaMonitoramentoPOI = CriaConsulta(this, "Q_ValidaRotaMonitoramentoPOI");
    Q_ValidaRotaMonitoramentoPOI->SQL.Add(
        "SELECT DISTINCT P.ROTA_MONITORAMENTO_POI, P.ROTA_MONITORAMENTO_ID"
        "  FROM KORVA_VEN.PEDIDO P"
        "  JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
        " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"
        "   AND P.ROTA_MONITORAMENTO_POI IS NOT NULL");

    Q_BuscaAjudanteRomaneio = CriaConsulta(this, "Q_BuscaAjudanteRomaneio");
    Q_BuscaAjudanteRomaneio->SQL.Add(
        "SELECT T.RAZAO_SOCIAL, M.NOME MOTORISTA_NOME,"
        "       A1.ID_ENTIDADE ID_ENTIDADE_ENTREGADOR, E1.CPF_CNPJ CPF_CNPJ_ENTREGADOR, A1.NOME ENTREGADOR_NOME,"
        "       A2.ID_ENTIDADE ID_ENTIDADE_ENTREGADOR2, E2.CPF_CNPJ CPF_CNPJ_ENTREGADOR2, A2.NOME ENTREGADOR_NOME2,"
        "       SUBSTR(D.DESCRICAO, 1, 100) VEICULO_DESCRICAO,"
        "       DECODE(NVL(R.CODIGO_ENTREGADOR, R.CODIGO_ENTREGADOR2), NULL, 0, 1) POSSUI_ENTREGADOR"
        "  FROM KORVA_VEN.ROMANEIO R"
        "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA"
        "  LEFT JOIN KORVA_RH.FUNCIONARIO M ON M.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA"
        "  LEFT JOIN KORVA_RH.FUNCIONARIO A1 ON A1.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR"
        "  LEFT JOIN KORVA_VEN.ENTIDADE E1 ON E1.ID_ENTIDADE = A1.ID_ENTIDADE"
        "  LEFT JOIN KORVA_RH.FUNCIONARIO A2 ON A2.CODIGO_FUNCIONARIO = R.CODIGO_ENTREGADOR2"
        "  LEFT JOIN KORVA_VEN.ENTIDADE E2 ON E2.ID_ENTIDADE = A2.ID_ENTIDADE"
        "  LEFT JOIN KORVA_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO"
        "  LEFT JOIN KORVA_FRO.DESCRICAO_EQUIPAMENTO D"
        "    ON D.CODIGO_DESCRICAO_EQUIPAMENTO = EQ.CODIGO_DESCRICAO_EQUIPAMENTO"
        " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO");

    // The resource row of an API with its API's settings.
    const char* juncaoRecurso =
        "  FROM KORVA_MAT.INTEGRACAO_RECURSO IR"
        "  JOIN KORVA_MAT.INTEGRACAO_API IA ON IA.ID_INTEGRACAO_API = IR.ID_INTEGRACAO_API"
        " WHERE UPPER(IR.NOME_RECURSO) = UPPER(:NOME_RECURSO) AND IR.ID_INTEGRACAO_API = :ID_INTEGRACAO_API";
    Q_ParametrosIntegracao = CriaConsulta(this, "Q_ParametrosIntegracao");
    Q_ParametrosIntegracao->SQL.Add(
        std::string("SELECT IA.ID_INTEGRACAO_API, IA.NOME INTEGRACAO, TRIM(IA.DOMINIO) OPERADOR,"
                    "       TRIM(IA.USUARIO) USUARIO, TRIM(IA.SENHA) SENHA, TRIM(IA.TOKEN) TOKEN,"
                    "       UPPER(IR.NOME_RECURSO) NOME_RECURSO, IA.URL || IR.STORED_PROCEDURE RECURSO,"
                    "       IR.ID_INTEGRACAO_RECURSO,"
                    "       TO_CHAR(TO_DATE(IR.PONTEIRO_INTEGRACAO, 'dd/mm/yyyy hh24:mi:ss'),"
                    "               'dd/mm/yyyy hh24:mi:ss') DATAINICIAL,"
                    "       TO_CHAR(SYSDATE + 1, 'dd/mm/yyyy hh24:mi:ss') DATAFINAL") +
        juncaoRecurso);
    Q_ValidaToken = CriaConsulta(this, "Q_ValidaToken");
    Q_ValidaToken->SQL.Add(std::string("SELECT IA.NOME INTEGRACAO, IR.NOME_RECURSO, TRIM(IA.TOKEN) TOKEN,"
                                       "       IR.PONTEIRO_INTEGRACAO PONTEIRO,"
                                       "       TO_CHAR(TO_DATE(IR.PONTEIRO_INTEGRACAO, 'dd/mm/yyyy hh24:mi:ss')"
                                       "               + 120 / 1440, 'dd/mm/yyyy hh24:mi:ss') VALIDADE_TOKEN,"
                                       "       IR.FREQUENCIA") +
                           juncaoRecurso);

    ConstroiConsultasTrafegus();
    ConstroiConsultasApisul();
    ConstroiConsultasRavex();
    ConstroiConsultasRoteirizador();
}

std::string TF_IntegracaoMonitoramentoViagens::LayoutIntegracao() const {
    return Q_Parametros->Active() && !Q_Parametros->IsEmpty() ? TextoAparado(Q_Parametros->FieldByName("LAYOUT_INTEGRACAO"))
                                                              : std::string();
}

std::string TF_IntegracaoMonitoramentoViagens::NumeroRomaneio() const { return rtl::FloatToStr(vSequencialRomaneio); }

int TF_IntegracaoMonitoramentoViagens::StatusMonitoramento(const db::Dataset& dataset) {
    if (!dataset.Active() || dataset.IsEmpty()) return 0;
    return rtl::StrToIntDef(TextoAparado(dataset.FindField("STATUS_MONITORAMENTO")), 0);
}

// ---- FormShow and the load --------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::FormShow(ui::Component*) {
    Q_Parametros->Close();
    Q_Parametros->ParamByName("CODIGO_EMPRESA").SetAsInteger(vCodigoEmpresa);
    Q_Parametros->Open();
    if (const ServicoMonitoramento* s = ServicoDaLetra(LayoutIntegracao())) {
        vIdApi = static_cast<int>(Numero(Q_Parametros->FieldByName(s->colunaApi)));
        // The caption goes on the instance the caller pointed the global at.
        TF_IntegracaoMonitoramentoViagens* alvo = F_IntegracaoMonitoramentoViagens ? F_IntegracaoMonitoramentoViagens : this;
        alvo->Caption = std::string(kCaptionConsole) + " - " + s->nome;
    }
    CarregaDadosRomaneio(vCodigoEmpresa, vSequencialRomaneio);
}

void TF_IntegracaoMonitoramentoViagens::CarregaDadosRomaneio(double, double) {
    // The members are the console's; the arguments are kept for the callers.
    Q_Romaneio->Close();
    Q_Romaneio->ParamByName("CODIGO_EMPRESA").SetAsInteger(vCodigoEmpresa);
    Q_Romaneio->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(vSequencialRomaneio);
    Q_Romaneio->Open();
    const std::string letra = LayoutIntegracao();
    // A Ravex company registers the load's vehicle and works with the route
    // planner from the console itself.
    for (ui::SpeedButton* b : {btnEnviaCarga, btnEnviaPedidos, btnProcessaRetorno, btnCancelaRota})
        b->Visible = letra == "X";
    if (letra == "P") {
        txtCodigoMotorista->DataField = "CODIGO_MOTORISTA";
        txtNomeMotorista->DataField = "NOME";
    } else if (letra == "T") {
        Q_BuscaAjudanteRomaneio->Close();
        Q_BuscaAjudanteRomaneio->ParamByName("CODIGO_EMPRESA").SetAsInteger(vCodigoEmpresa);
        Q_BuscaAjudanteRomaneio->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(vSequencialRomaneio);
        Q_BuscaAjudanteRomaneio->Open();
        AbreViagemTrafegus();
    }
}

void TF_IntegracaoMonitoramentoViagens::openQuerys(const std::string& vProcesso) {
    if (LayoutIntegracao() == "X") AbreConsultasRavex(vProcesso);
}

// ---- validation -------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::FalhaValidacao(const std::string& recurso, const std::string& identificador,
                                                       const std::string& linha) {
    vStatusCode = 999;
    vRecurso = recurso;
    vIdentificador = identificador;
    vJsonEnvio.clear();
    exibirLog(linha, ui::clRed);
    vErro = true;
}

bool TF_IntegracaoMonitoramentoViagens::ValidaParametrizacao(const std::string& AIntegracao, double) {
    Q_ValidaStatusRomaneio->Close();
    Q_ValidaStatusRomaneio->ParamByName("CODIGO_EMPRESA").SetAsInteger(vCodigoEmpresa);
    Q_ValidaStatusRomaneio->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(vSequencialRomaneio);
    Q_ValidaStatusRomaneio->Open();
    const int status = StatusMonitoramento(*Q_ValidaStatusRomaneio);
    const std::string& L = AIntegracao;
    const std::string romaneio = NumeroRomaneio();
    bool resultado = true;
    auto falha = [&](const std::string& recurso, const std::string& identificador, const std::string& linha) {
        FalhaValidacao(recurso, identificador, linha);
        resultado = false;
    };
    auto vazio = [this](const char* coluna) {
        return !Q_Parametros->Active() || Q_Parametros->IsEmpty() || TextoAparado(Q_Parametros->FieldByName(coluna)).empty();
    };

    if (L == "P") {
        if (vazio("ID_API_CARGA_PATHFIND"))
            falha("Parametrização", "API não encontrada", kApiNaoParametrizada);
        else if (status != 3 && actionButton == "Cancela")
            falha("Validação Romaneio ", "Viagem não liberada", "Atenção viagem não liberada!");
    }
    if (L == "T") {
        if (vazio("ID_API_CARGA_TRAFEGUS"))
            falha("Parametrização", "API não encontrada", kApiNaoParametrizada);
        else if (vazio("CODIGO_PGR_PADRAO"))
            falha("Parametrização", "Código PGR Padrão não encontrada", kPgrNaoParametrizado);
        if (status == 1 && actionButton == "Envia")
            falha("Validação Romaneio Trafegus", romaneio, "Atenção Viagem Agendada, utilize a opção resolve!");
        if (status == 3 && actionButton == "Cancela")
            falha("Validação Romaneio Trafegus", romaneio, "Atenção, Viagem Cancelada");
    }
    if (L == "X" && vazio("ID_API_RAVEX")) falha("Parametrização", "API não encontrada", kApiNaoParametrizada);

    const std::string recursoValidacao =
        L == "P" ? "Validação Romaneio Pathfind" : L == "T" ? "Validação Romaneio Trafegus" : vRecurso;
    if (L != "X" && status == 0 && actionButton == "Resolve")
        falha(recursoValidacao, romaneio, "Atenção, viagem não enviada, utilize o botão Envia");
    if (L == "P" || L == "T") {
        if (status == 3 && (actionButton == "Envia" || actionButton == "Resolve"))
            falha(recursoValidacao, romaneio, L == "P" ? "Viagem Liberada" : "Atenção Viagem Cancelada");
        if (status == 2 && actionButton == "Envia")
            falha(recursoValidacao, romaneio,
                  L == "P" ? "Viagem em Liberação, utilize a opção Resolve" : "Atenção Viagem Enviada!");
    }
    if (L == "P") {
        Q_ValidaRotaIdRomaneio->Close();
        Q_ValidaRotaIdRomaneio->ParamByName("CODIGO_EMPRESA").SetAsInteger(vCodigoEmpresa);
        Q_ValidaRotaIdRomaneio->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(vSequencialRomaneio);
        Q_ValidaRotaIdRomaneio->Open();
        if (!Q_ValidaRotaIdRomaneio->IsEmpty())
            falha("Validação Romaneio", "Pedido sem id de monitoramento",
                  "Atenção, pedido " + Texto(Q_ValidaRotaIdRomaneio->FieldByName("SEQUENCIAL_PEDIDO")) +
                      " não possui id de monitoramento informado ");
        if (!resultado) return false;
        Q_ValidaRotaMonitoramentoPOI->Close();
        Q_ValidaRotaMonitoramentoPOI->ParamByName("CODIGO_EMPRESA").SetAsInteger(vCodigoEmpresa);
        Q_ValidaRotaMonitoramentoPOI->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(vSequencialRomaneio);
        Q_ValidaRotaMonitoramentoPOI->Open();
        // No order of the load has a point of interest: the line names the
        // load's first order.
        if (Q_ValidaRotaMonitoramentoPOI->IsEmpty()) {
            const std::string pedido =
                Q_Romaneio->Active() && !Q_Romaneio->IsEmpty()
                    ? rtl::IntToStr(rtl::StrToInt64Def(Texto(Q_Romaneio->FieldByName("SEQUENCIAL_PEDIDO")), 0))
                    : std::string();
            falha("Validação Romaneio", "Pedido sem poi de monitoramento",
                  "Atenção, pedido " + pedido + " não possui poi de monitoramento informado ");
        }
    }
    return resultado;
}

// ---- the actions --------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::OperacaoEnvia(const std::string& AIntegracao, double AIdAPI) {
    vViagemFaturada = false;
    vErro = false;
    const std::string& L = AIntegracao;
    if (L != "A" && !ValidaParametrizacao(L, AIdAPI)) return;
    if (!Autenticacao(L == "A" ? "SMP" : "Authenticate", AIdAPI)) return;
    if (vErro) return;
    if (L == "P") {
        exibirLog("Integração Monitoramento de Viagens..", ui::clBlack);
        if (ConfirmarCarregamento("confirmarCarregamento", AIdAPI)) LiberarViagem("consultarliberacaoViagem", AIdAPI);
    } else if (L == "T") {
        if (!BuscarVeiculoTrafegus("BuscarVeiculo", AIdAPI)) return;
        if (vErro || !BuscarMotorista("BuscarMotorista", AIdAPI)) return;
        if (vErro) return;
        if (Numero(Q_BuscaAjudanteRomaneio->FindField("POSSUI_ENTREGADOR")) == 1 &&
            !BuscarAjudante("BuscarAjudante", AIdAPI))
            return;
        if (vErro || !BuscarTransportador("BuscarTransportador", AIdAPI)) return;
        if (vErro || !InserirViagem("InserirViagem", AIdAPI)) return;
        if (vErro) return;
        AtualizarViagem("AtualizarViagem", AIdAPI);
    } else if (L == "X") {
        EnviaViagemRavex(AIdAPI);
    } else if (L == "A") {
        btnApisulEnviaClick(btnApisulEnvia);
    }
}

void TF_IntegracaoMonitoramentoViagens::OperacaoResolve(const std::string& AIntegracao, double AIdAPI) {
    const std::string& L = AIntegracao;
    if (L != "A" && !ValidaParametrizacao(L, AIdAPI)) return;
    if (!Autenticacao(L == "A" ? "SMP" : "Authenticate", AIdAPI)) return;
    const int status = StatusMonitoramento(*Q_ValidaStatusRomaneio);
    if (L == "P") {
        if (status == 1) LiberarViagem("liberarViagem", AIdAPI);
        if (status == 2) ConsultarLiberacaoViagem("consultaliberacaoViagem", AIdAPI);
    } else if (L == "T") {
        if (status == 1) AtualizarViagem("AtualizarViagem", AIdAPI);
    } else if (L == "A") {
        btnApisulBuscaClick(btnApisulBusca);
    }
}

void TF_IntegracaoMonitoramentoViagens::OperacaoCancela(const std::string& AIntegracao, double AIdAPI) {
    const std::string& L = AIntegracao;
    if (L != "A" && !ValidaParametrizacao(L, AIdAPI)) return;
    if (vErro || !Autenticacao(L == "A" ? "SMP" : "Authenticate", AIdAPI)) return;
    const int status = StatusMonitoramento(*Q_ValidaStatusRomaneio);
    if (L == "P") {
        ReverterLiberacaoViagem("reverterliberacaoViagem", AIdAPI);
    } else if (L == "T") {
        if (status == 1 || status == 2) CancelarViagem("cancelarViagem", AIdAPI);
    } else if (L == "X") {
        cancelarViagemFaturada("cancelarViagemFaturada", AIdAPI);
    } else if (L == "A") {
        btnApisulCancelaClick(btnApisulCancela);
    }
}

void TF_IntegracaoMonitoramentoViagens::OperacaoEnviaCarga(const std::string& AIntegracao, double AIdAPI) {
    if (!ValidaParametrizacao(AIntegracao, AIdAPI)) return;
    if (!Autenticacao("Authenticate", AIdAPI)) return;
    // The Ravex vehicle registration: vehicle type, carrier lookup, vehicle.
    if (AIntegracao == "X") EnviaCargaRavex(AIdAPI);
}

void TF_IntegracaoMonitoramentoViagens::btn_EnviaClick(ui::Component*) {
    actionButton = "Envia";
    vRecurso.clear();
    vJsonEnvio.clear();
    vJsonRetorno.clear();
    vIdentificador.clear();
    restResponse_ = net::HttpResponse();
    try {
        OperacaoEnvia(LayoutIntegracao(), vIdApi);
    } catch (const std::exception& e) {
        const std::string texto = TextoFalhaEnvio(restResponse_.Status, true, e.what());
        vJsonRetorno = texto;
        exibirLog(texto, ui::clRed);
        GravarLogIntegracao(vRecurso, 0, vIdentificador, texto, vJsonEnvio, NumeroRomaneio(), vStatusCode, vIdApi);
    }
}

void TF_IntegracaoMonitoramentoViagens::btnEnviaCargaClick(ui::Component*) {
    actionButton = "Envia Carga";
    vRecurso.clear();
    vJsonEnvio.clear();
    vJsonRetorno.clear();
    vIdentificador.clear();
    restResponse_ = net::HttpResponse();
    try {
        OperacaoEnviaCarga(LayoutIntegracao(), vIdApi);
    } catch (const std::exception& e) {
        const std::string texto = TextoFalhaEnvio(restResponse_.Status, false, e.what());
        vJsonRetorno = texto;
        exibirLog(texto, ui::clRed);
        GravarLogIntegracao(Texto(Q_ParametrosIntegracao->FindField("NOME_RECURSO")), 0, vIdentificador, texto,
                            vJsonEnvio, NumeroRomaneio(), vStatusCode, vIdApi);
    }
}

void TF_IntegracaoMonitoramentoViagens::btnCorrigeClick(ui::Component*) {
    actionButton = "Resolve";
    vRecurso.clear();
    vJsonEnvio.clear();
    vJsonRetorno.clear();
    vIdentificador.clear();
    restResponse_ = net::HttpResponse();
    try {
        OperacaoResolve(LayoutIntegracao(), vIdApi);
    } catch (const std::exception& e) {
        vJsonRetorno = e.what();
        exibirLog(vJsonRetorno, ui::clBlack);
        GravarLogIntegracao(Texto(Q_ParametrosIntegracao->FindField("NOME_RECURSO")), 0, vIdentificador,
                            vJsonRetorno, vJsonEnvio, NumeroRomaneio(), vStatusCode, vIdApi);
    }
}

void TF_IntegracaoMonitoramentoViagens::btnCancelaClick(ui::Component*) {
    if (ui::MessageDlg("Atenção! Confirma o cancelamento?!", ui::MsgDlgType::mtConfirmation,
                       ui::mbYes | ui::mbNo) != ui::mrYes)
        return;
    actionButton = "Cancela";
    vRecurso.clear();
    vJsonEnvio.clear();
    vJsonRetorno.clear();
    vIdentificador.clear();
    restResponse_ = net::HttpResponse();
    try {
        OperacaoCancela(LayoutIntegracao(), vIdApi);
    } catch (const std::exception& e) {
        vJsonRetorno = e.what();
        exibirLog(vJsonRetorno, ui::clBlack);
        GravarLogIntegracao(Texto(Q_ParametrosIntegracao->FindField("NOME_RECURSO")), 0, vIdentificador,
                            vJsonRetorno, vJsonEnvio, NumeroRomaneio(), vStatusCode, vIdApi);
    }
}

void TF_IntegracaoMonitoramentoViagens::memoRetornoPropertiesChange(ui::Component*) {}

}  // namespace korva
