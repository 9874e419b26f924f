// The Ravex route planner from the console: the company's orders that wait
// for a route are sent with everything the planner needs first; the routes
// it planned come back as new loads, already shipped and released, with the
// vehicle found by its plate and the orders linked in loading order; the
// route of the console's load is cancelled there.
//
// Each route is imported in a unit of its own (return header, load, links):
// an order that cannot be linked undoes that route only and stops the
// import, so no accepted order ever points to a load that was undone, and a
// route whose Ravex id already names a load of the company is not imported
// again.
#include <exception>
#include <memory>
#include <vector>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "logistics/U_IntegracaoMonitoramentoViagens.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/net/url.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

std::string IsoRoteirizador(rtl::TDateTime dt) {
    return rtl::FormatDateTime("yyyy-mm-dd'T'hh:nn:ss.zzz", dt) + "Z";
}

std::string PontoRoteirizador(std::string texto) {
    const size_t p = texto.find(',');
    if (p != std::string::npos) texto[p] = '.';
    return texto;
}

bool SemIdRoteirizador(const std::string& id) {
    const std::string t = rtl::Trim(id);
    return t.empty() || t == "0";
}

db::Database& BaseRoteirizador() { return *db::Database::Find("Data_Base"); }

// The text of a member of a JSON value: strings as such, numbers as written.
std::string MembroRoteirizador(const net::Json& j, const char* membro) {
    const net::Json* v = j.is_object() ? net::JsonFind(j, membro) : nullptr;
    if (!v || v->is_null()) return "";
    return v->is_string() ? v->get<std::string>() : v->dump();
}

// A number Ravex sent, read in the workstation's format (a point as well).
double NumeroRoteirizador(const std::string& texto) {
    std::string t = rtl::Trim(texto);
    for (char& c : t)
        if (c == '.') c = ',';
    return rtl::StrToFloatDef(t, 0);
}

// Weights of the order's items; shipped items by what the dock read.
const char* const kCaixaRoteirizador =
    "CASE WHEN NVL(I.EXPEDIDO, 0) = 1 AND NVL(I.MODO_EMBARQUE, ' ') <> 'B'"
    "       THEN NVL(NULLIF(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE)"
    "     WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(I.QUANTIDADE, 1)"
    "     ELSE NVL(GREATEST(I.QUANTIDADE / NVL(I.PESO_MEDIO, PR.PESO_LIQUIDO), 1), 1) END";
const char* const kPesoRoteirizador =
    "CASE WHEN NVL(I.EXPEDIDO, 0) = 1 AND NVL(I.MODO_EMBARQUE, ' ') <> 'B'"
    "       THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE)"
    "     WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * NVL(I.PESO_MEDIO, PR.PESO_LIQUIDO)"
    "     ELSE I.QUANTIDADE END";
const char* const kItensRoteirizador =
    "  FROM KORVA_VEN.ITEM_PEDIDO I"
    "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"
    "  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
    "   AND (P.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)"
    "   AND (:CODIGO_PRODUTO = 0 OR PR.CODIGO_PRODUTO = :CODIGO_PRODUTO)";

}  // namespace

void TF_IntegracaoMonitoramentoViagens::ConstroiConsultasRoteirizador() {
    const std::string caixa = kCaixaRoteirizador, peso = kPesoRoteirizador, itens = kItensRoteirizador;
    Q_Peso = CriaConsulta(this, "Q_Peso");
    Q_Peso->SQL.Add("SELECT CODIGO_PRODUTO, TO_CHAR(QUANTIDADE_CAIXA, 'FM9999999990.00') QUANTIDADE_CAIXA,"
                    "       TO_CHAR(PESO_BRUTO, 'FM9999999990.00') PESO_BRUTO, 0 VOLUME FROM ("
                    " SELECT TO_CHAR(PR.CODIGO_PRODUTO) CODIGO_PRODUTO, 0 ULTIMA, ROUND(SUM(" + caixa +
                    ")) QUANTIDADE_CAIXA, SUM(" + peso + ") PESO_BRUTO" + itens +
                    " GROUP BY PR.CODIGO_PRODUTO"
                    " UNION ALL"
                    " SELECT 'TOTAL', 1, ROUND(SUM(" + caixa + ")), SUM(" + peso + ")" + itens +
                    ") ORDER BY ULTIMA, CODIGO_PRODUTO");
    Q_Peso_Alt = CriaConsulta(this, "Q_Peso_Alt");
    Q_Peso_Alt->SQL.Add("SELECT TO_CHAR(PR.CODIGO_PRODUTO) CODIGO_PRODUTO,"
                        "       TO_CHAR(ROUND(SUM(" + caixa + ")), 'FM9999999990.00') QUANTIDADE_CAIXA,"
                        "       TO_CHAR(SUM(" + peso + "), 'FM9999999990.00') PESO_BRUTO, 0 VOLUME,"
                        "       TO_CHAR(I.PRECO_UNITARIO, 'FM9999999990.00') VALOR_UNITARIO,"
                        "       TO_CHAR(SUM(" + peso + ") * I.PRECO_UNITARIO, 'FM9999999990.00') VALOR_TOTAL_ITEM,"
                        "       (SELECT TO_CHAR(SUM(" + peso + " * I.PRECO_UNITARIO), 'FM9999999990.00')" + itens +
                        ") VALOR_TOTAL_GERAL" + itens +
                        " GROUP BY PR.CODIGO_PRODUTO, I.PRECO_UNITARIO ORDER BY 1");
    Q_PedidoIntegracao = CriaConsulta(this, "Q_PedidoIntegracao");
    Q_PedidoIntegracao->SQL.Add("SELECT ID_PEDIDO_INTEGRACAO, SITUACAO_INTEGRACAO FROM KORVA_VEN.PEDIDO_INTEGRACAO"
                                " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
}

// ---- the buttons -------------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::AcaoRoteirizador(
    const std::string& acao, void (TF_IntegracaoMonitoramentoViagens::*operacao)(const std::string&, double)) {
    actionButton = acao;
    vRecurso.clear();
    vJsonEnvio.clear();
    vJsonRetorno.clear();
    vIdentificador.clear();
    try {
        (this->*operacao)(LayoutIntegracao(), vIdApi);
    } catch (const std::exception& e) {
        vJsonRetorno = e.what();
        exibirLog(vJsonRetorno, ui::clBlack);
        // The row goes under the resource last looked up; the route import's
        // under its own name, so that a failed import leaves its window for
        // the next one.
        std::string recurso = Texto(Q_ParametrosIntegracao->FindField("NOME_RECURSO"));
        if (rtl::SameText(recurso, "obterRotas")) recurso = "obterRotas";
        GravarLogIntegracao(recurso, 0, vIdentificador, vJsonRetorno, vJsonEnvio, NumeroRomaneio(), vStatusCode, vIdApi);
    }
}

void TF_IntegracaoMonitoramentoViagens::btnEnviaPedidosClick(ui::Component*) {
    AcaoRoteirizador("Envia Pedido", &TF_IntegracaoMonitoramentoViagens::OperacaoEnviaPedido);
}
void TF_IntegracaoMonitoramentoViagens::btnProcessaRetornoClick(ui::Component*) {
    AcaoRoteirizador("Processa Retorno", &TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorRetorno);
}
void TF_IntegracaoMonitoramentoViagens::btnCancelaRotaClick(ui::Component*) {
    AcaoRoteirizador("Cancela Rota", &TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorCancelaRotas);
}

// ---- order send ----------------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::OperacaoEnviaPedido(const std::string& AIntegracao, double AIdAPI) {
    vErro = false;
    if (!ValidaParametrizacao(AIntegracao, AIdAPI)) return;
    if (!Autenticacao("Authenticate", AIdAPI) || vErro) return;
    // The console lists under key 1 the company's orders that wait for a
    // route: on no load, not cancelled, not yet sent whole to the planner.
    LimpaClausulaIn(1);
    ExecutaComando("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO)"
                   " SELECT 1, P.SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO P"
                   "  WHERE P.CODIGO_EMPRESA = :EMPRESA AND P.SEQUENCIAL_ROMANEIO IS NULL"
                   "    AND NVL(P.SITUACAO, ' ') NOT IN ('C', 'R')"
                   "    AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.PEDIDO_INTEGRACAO PI"
                   "                     WHERE PI.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                   "                       AND PI.SITUACAO_INTEGRACAO = 'E')",
                   {{"EMPRESA", vCodigoEmpresa}});
    std::unique_ptr<db::Query> lista = std::make_unique<db::Query>();
    lista->SetDatabase(&BaseRoteirizador());
    lista->SQL.Add("SELECT P.SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO P"
                   " WHERE P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1)"
                   " ORDER BY P.SEQUENCIAL_PEDIDO");
    lista->Open();
    std::vector<double> pedidos;
    for (lista->First(); !lista->Eof(); lista->Next()) pedidos.push_back(Numero(lista->FieldByName("SEQUENCIAL_PEDIDO")));
    if (pedidos.empty()) {
        exibirLog("Nenhum pedido aguardando roteirização.", ui::clHighlight);
        return;
    }
    const rtl::Variant empresa(static_cast<long long>(vCodigoEmpresa));
    auto abreItens = [&] {
        Q_ItemPedido->Close();
        Q_ItemPedido->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(vSequencialPedido);
        Q_ItemPedido->ParamByName("CODIGO_EMPRESA").SetValue(empresa);
        Q_ItemPedido->Open();
    };
    for (double pedido : pedidos) {
        vSequencialPedido = pedido;
        const std::string numero = rtl::FloatToStr(pedido);
        exibirLog("Integrando Pedido " + numero + "...", ui::clBlack);
        openQuerys("EnviaPedidoRavex");
        if (TextoAparado(Q_ValidaClienteRavex->FindField("TIPO_CLIENTE_INTEGRACAO_RAVEX")).empty() &&
            !enviarGrupoReferencia("enviarGrupoReferencia", AIdAPI))
            return;
        openQuerys("EnviaPedidoRavex");
        if (TextoAparado(Q_Pedido->FindField("ID_CIDADE_RAVEX")).empty()) {
            if (TextoAparado(Q_Pedido->FindField("ID_UF_RAVEX")).empty()) {
                if (!ObterEstado("obterEstado", AIdAPI)) return;
                openQuerys("EnviaPedidoRavex");
            }
            if (TextoAparado(Q_Pedido->FindField("ID_CIDADE_RAVEX")).empty() && !ObterCidade("obterCidade", AIdAPI))
                return;
        } else {
            exibirLog("Cidade e Estado já parametrizados...", ui::clBlack);
        }
        if (TextoAparado(Q_ValidaClienteRavex->FindField("CLIENTE_INTEGRACAO_RAVEX")).empty()) {
            openQuerys("EnviaPedidoRavex");
            if (!validarPontoReferencia("validarPontoReferencia", AIdAPI)) return;
            if (!vExistePontoReferencia) {
                openQuerys("EnviaPedidoRavex");
                if (!enviarPontoReferencia("enviarPontoReferencia", AIdAPI)) return;
            }
        }
        abreItens();
        for (int i = 1; i <= Q_ItemPedido->RecordCount(); ++i) {
            Q_ItemPedido->SetRecNo(i);
            vSequencialProduto = Numero(Q_ItemPedido->FieldByName("SEQUENCIAL_PRODUTO"));
            if (TextoAparado(Q_ItemPedido->FindField("PROD_INTEGRACAO_RAVEX")).empty()) {
                if (!enviarProdutos("enviarProdutos", AIdAPI)) return;
                abreItens();
            }
        }
        openQuerys("EnviaPedidoRavex");
        if (TextoAparado(Q_Pedido->FindField("PED_INTEGRACAO_RAVEX")).empty() && !enviarPedido("enviarPedido", AIdAPI))
            return;
        abreItens();
        int contados = 0;
        const int total = static_cast<int>(Numero(Q_ItemPedido->FindField("TOTAL_REGISTRO")));
        for (int i = 1; i <= Q_ItemPedido->RecordCount(); ++i) {
            Q_ItemPedido->SetRecNo(i);
            vSequencialItemPedido = Numero(Q_ItemPedido->FieldByName("SEQUENCIAL_ITEM_PEDIDO"));
            if (TextoAparado(Q_ItemPedido->FindField("ITEM_INTEGRACAO_RAVEX")).empty() &&
                !enviarItensPedido("enviarItensPedido", AIdAPI))
                return;
            ++contados;
        }
        if (contados == total) {
            Q_PedidoIntegracao->Close();
            Q_PedidoIntegracao->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(pedido);
            Q_PedidoIntegracao->Open();
            if (!Q_PedidoIntegracao->IsEmpty()) {
                if (TextoAparado(Q_PedidoIntegracao->FieldByName("SITUACAO_INTEGRACAO")) != "E")
                    ExecutaComando("UPDATE KORVA_VEN.PEDIDO_INTEGRACAO SET SITUACAO_INTEGRACAO = 'E'"
                                   " WHERE ID_PEDIDO_INTEGRACAO = :ID",
                                   {{"ID", Numero(Q_PedidoIntegracao->FieldByName("ID_PEDIDO_INTEGRACAO"))}});
            } else {
                InsereLinha("KORVA_VEN.PEDIDO_INTEGRACAO",
                            {{"ID_PEDIDO_INTEGRACAO", Sequence("korva_ven.sq_pedido_integracao")},
                             {"SEQUENCIAL_PEDIDO", pedido},
                             {"SITUACAO_PEDIDO", std::string("F")},
                             {"SITUACAO_INTEGRACAO", std::string("E")},
                             {"NOME_ARQUIVO", std::string("API")}});
            }
            exibirLog("Pedido " + numero + " integrado com sucesso...", ui::clGreen);
        }
        exibirLog("....................................", ui::clBlack);
    }
}

bool TF_IntegracaoMonitoramentoViagens::enviarPedido(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"POST", "Enviando Pedido", true, "Envio de Pedido Pendente",
                                  "Atenção! Falha no Envio do Pedido - ", ", verique no console de integração", false};
    const rtl::Variant empresa(static_cast<long long>(vCodigoEmpresa));
    auto abrePeso = [&](db::Query* q, double produto) {
        q->Close();
        q->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(vSequencialPedido);
        q->ParamByName("CODIGO_EMPRESA").SetValue(empresa);
        q->ParamByName("CODIGO_PRODUTO").SetAsFloat(produto);
        q->Open();
    };
    abrePeso(Q_Peso, 0);
    Q_Peso->Last();
    const std::string pesoTotal = Texto(Q_Peso->FindField("PESO_BRUTO"));
    abrePeso(Q_Peso_Alt, 0);
    const std::string valorTotal = Texto(Q_Peso_Alt->FindField("VALOR_TOTAL_GERAL"));
    auto data = [&](const char* coluna) {
        const db::Field* f = Q_Pedido->FindField(coluna);
        return f && !f->IsNull() ? IsoRoteirizador(f->AsDateTime()) : std::string();
    };
    net::Json j = net::Json::object();
    j["numero"] = Texto(Q_Pedido->FindField("SEQUENCIAL_PEDIDO"));
    j["estimativaEntrega"] = data("DATA_ENTREGA");
    j["dataPedido"] = data("DATA_EMISSAO");
    j["pesoBruto"] = PontoRoteirizador(pesoTotal);
    j["pesoLiquido"] = PontoRoteirizador(pesoTotal);
    j["valorPedido"] = PontoRoteirizador(valorTotal);
    j["observacoes"] = Texto(Q_Pedido->FindField("OBSERVACAO_RAVEX"));
    j["unidadeId"] = Texto(Q_Parametros->FindField("ID_EMPRESA_RAVEX"));
    j["pontoReferenciaId"] = Texto(Q_Pedido->FindField("PONTOREFERENCIAID"));
    const std::string corpo = j.dump();
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI, [](const std::string& r) { return r; }, corpo,
        [&](const std::string& resposta) {
            const std::string id = getCamposJsonString(resposta, "data");
            if (SemIdRoteirizador(id)) throw rtl::Exception("A resposta da Ravex não traz o id registrado.");
            ExecutaComando("UPDATE KORVA_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = :ID WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                           {{"ID", id}, {"PEDIDO", vSequencialPedido}});
            GravarLogIntegracao(ARecurso, 0, "Confirmação de Envio do Pedido Concluído", resposta, corpo, id,
                                restResponse_.Status, AIdAPI);
            return true;
        },
        [](const std::string&) -> bool { rtl::Abort(); });
}

bool TF_IntegracaoMonitoramentoViagens::enviarItensPedido(const std::string& ARecurso, double AIdAPI) {
    const std::string item = rtl::FloatToStr(vSequencialItemPedido);
    const std::string progresso = "Enviando Item: " + item;
    const PassoRavex passo{"POST", progresso.c_str(), true, "Envio de Itens do Pedido Pendente",
                           "Atenção! Falha no Envio de Itens do Pedido - ", ", verifique no console de integração",
                           false};
    Q_Peso->Close();
    Q_Peso->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(vSequencialPedido);
    Q_Peso->ParamByName("CODIGO_EMPRESA").SetAsInteger(vCodigoEmpresa);
    Q_Peso->ParamByName("CODIGO_PRODUTO").SetAsFloat(Numero(Q_ItemPedido->FindField("CODIGO_PRODUTO")));
    Q_Peso->Open();
    const std::string peso = Texto(Q_Peso->FindField("PESO_BRUTO"));
    net::Json j = net::Json::object();
    j["quantidade"] = PontoRoteirizador(Texto(Q_ItemPedido->FindField("QUANTIDADE")));
    j["valorUnitario"] = PontoRoteirizador(Texto(Q_ItemPedido->FindField("VALOR_UNITARIO")));
    j["produtoId"] = Texto(Q_ItemPedido->FindField("PROD_INTEGRACAO_RAVEX"));
    j["pesoBruto"] = PontoRoteirizador(peso);
    j["pesoLiquido"] = PontoRoteirizador(peso);
    const std::string corpo = j.dump();
    const std::string pedidoRavex = Texto(Q_ItemPedido->FindField("PED_INTEGRACAO_RAVEX"));
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI,
        [&](const std::string& r) {
            return rtl::StringReplace(r, ":id_pedido", net::PercentEncode(pedidoRavex), rtl::rfReplaceAll);
        },
        corpo,
        [&](const std::string& resposta) {
            const std::string id = getCamposJsonString(resposta, "data");
            if (SemIdRoteirizador(id)) throw rtl::Exception("A resposta da Ravex não traz o id registrado.");
            ExecutaComando("UPDATE KORVA_VEN.ITEM_PEDIDO SET ID_INTEGRACAO_RAVEX = :ID"
                           " WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM",
                           {{"ID", id}, {"ITEM", vSequencialItemPedido}});
            exibirLog("Itens do Pedido: " + item + " enviado com sucesso...", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, "Confirmação de Envio de Itens do Pedido Concluído", resposta, corpo, item,
                                restResponse_.Status, AIdAPI);
            return true;
        },
        [](const std::string&) { return false; });
}

// ---- route import ------------------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorRetorno(const std::string& AIntegracao, double AIdAPI) {
    vErro = false;
    if (!ValidaParametrizacao(AIntegracao, AIdAPI)) return;
    if (!Autenticacao("Authenticate", AIdAPI) || vErro) return;
    obterRotas("obterRotas", AIdAPI);
}

int TF_IntegracaoMonitoramentoViagens::RegistrarInconsistenciaRoteirizacao(const std::string& APlaca,
                                                                          double ASequencialRomaneio, int AEmpresa) {
    const rtl::Variant codigo = ValorConsulta(
        "SELECT MIN(CODIGO_EQUIPAMENTO) FROM KORVA_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A'"
        "   AND REPLACE(REPLACE(NUMERO_PLACA, '-', ' '), ' ', '') = REPLACE(REPLACE(:PLACA, '-', ' '), ' ', '')",
        {{"PLACA", APlaca}});
    if (!codigo.IsNullOrEmpty()) return static_cast<int>(codigo.AsInteger());
    InsereLinha("KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS",
                {{"ID_INCONSISTENCIA", Sequence("KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON")},
                 {"SEQUENCIAL_ROMANEIO", ASequencialRomaneio},
                 {"DESCRICAO_INCONSISTENCIA", std::string("Veículo não cadastrado.")},
                 {"CODIGO_EMPRESA", AEmpresa},
                 {"DATA_IMPORTACAO", rtl::Variant::FromDateTime(DataHoraServidor())},
                 {"SEQUENCIAL_PEDIDO", 0},
                 {"PLACA", APlaca}});
    exibirLog("Atenção! Veículo não cadastrado, verifique no console de integração", ui::clRed);
    rtl::Abort();
}

bool TF_IntegracaoMonitoramentoViagens::obterRotas(const std::string& ARecurso, double AIdAPI) {
    recusasRota_.clear();
    exibirLog("Localizando Rotas", ui::clBlack);
    if (!ConfiguracaoRavex(ARecurso, AIdAPI, true)) return false;
    const double idRecurso = Numero(Q_ParametrosIntegracao->FieldByName("ID_INTEGRACAO_RECURSO"));
    // An empty pointer holds no window: the conversion error stops here,
    // before any request.
    const rtl::TDateTime inicio = rtl::StrToDateTime(Texto(Q_ParametrosIntegracao->FieldByName("DATAINICIAL")));
    const rtl::TDateTime fim = rtl::StrToDateTime(Texto(Q_ParametrosIntegracao->FieldByName("DATAFINAL")));
    const std::string url = Texto(Q_ParametrosIntegracao->FieldByName("RECURSO")) + "pDataInicial=" +
                            net::PercentEncode(IsoRoteirizador(inicio)) + "&pDataFinal=" +
                            net::PercentEncode(IsoRoteirizador(fim));
    const std::string corpo = "{}";
    ReiniciaRest();
    try {
        ExecutaRest("GET", url, corpo, false);
        const std::string resposta = restResponse_.Body;
        const std::string chave = getCamposJsonString(resposta, "id");
        if (!(restResponse_.Status == 200 && getCamposJsonString(resposta, "success") == "true")) {
            GravarLogIntegracao(ARecurso, 0, "Rotas Pendente", resposta, corpo, chave, restResponse_.Status, AIdAPI);
            rtl::Abort();
        }
        vStatusCode = restResponse_.Status;
        const net::Json j = net::ParseJson(resposta);
        const net::Json* rotas = net::JsonFind(j, "data");
        std::string fechamento;
        if (!rotas || !rotas->is_array() || rotas->empty()) {
            exibirLog("Nenhuma Roteirização Disponível...", ui::clHighlight);
            fechamento = "Roteirização id: " + vIdRota + " concluída...";
        } else {
            exibirLog("Rotas Localizadas", ui::clBlack);
            for (const net::Json& rota : *rotas) {
                exibirLog("Iniciando Roteirização", ui::clBlack);
                vIdRota = MembroRoteirizador(rota, "id");
                const rtl::Variant existente = ValorConsulta(
                    "SELECT MIN(SEQUENCIAL_ROMANEIO) FROM KORVA_VEN.ROMANEIO"
                    " WHERE ID_INTEGRACAO_RAVEX = :ROTA AND CODIGO_EMPRESA = :EMPRESA",
                    {{"ROTA", vIdRota}, {"EMPRESA", vCodigoEmpresa}});
                if (!existente.IsNullOrEmpty()) {
                    // A route received again keeps the load it already became.
                    exibirLog("Rota " + vIdRota + " já importada no romaneio " + Texto(existente), ui::clHighlight);
                    continue;
                }
                std::string modalidade =
                    Texto(ValorConsulta("SELECT FRETE_PADRAO FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA",
                                        {{"EMPRESA", vCodigoEmpresa}}));
                if (modalidade.empty()) modalidade = "0";
                vSequencialRomaneio = Sequence("KORVA_VEN.SQ_ROMANEIO");
                const net::Json* veiculo = net::JsonFind(rota, "veiculo");
                const std::string placa = veiculo ? MembroRoteirizador(*veiculo, "Placa") : std::string();
                const double km = NumeroRoteirizador(MembroRoteirizador(rota, "distanciaAjustadaemMetros")) / 1000;
                // An unknown plate leaves its inconsistency row, outside the
                // route's unit of work, and stops the import.
                const int codigoVeiculo =
                    RegistrarInconsistenciaRoteirizacao(placa, vSequencialRomaneio, vCodigoEmpresa);
                TransacaoPontoSalvo transacao(BaseRoteirizador(), "ROTA_RAVEX");
                exibirLog("Rota " + vIdRota, ui::clBlue);
                const double idRetorno = Sequence("KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR");
                const rtl::Variant agora = rtl::Variant::FromDateTime(DataHoraServidor());
                InsereLinha("KORVA_VEN.RETORNO_ROTEIRIZADOR", {{"ID_RETORNO_ROTEIRIZADOR", idRetorno},
                                                               {"CODIGO_EMPRESA", vCodigoEmpresa},
                                                               {"DATA_IMPORTACAO", agora},
                                                               {"NOME_ARQUIVO", std::string("Retorno Integração RAVEX")},
                                                               {"SITUACAO", std::string("F")}});
                std::vector<ColunaValor> carga = {
                    {"ID_INTEGRACAO_RAVEX", vIdRota},
                    {"ID_RETORNO_ROTEIRIZADOR", idRetorno},
                    {"SEQUENCIAL_ROMANEIO", vSequencialRomaneio},
                    {"CODIGO_EMPRESA", vCodigoEmpresa},
                    {"EXPORTACAO", 0},
                    {"TIPO_TRANSPORTE", std::string("PR")},
                    {"EXPEDIDO", 1},
                    {"LIBERADO", 1},
                    {"VALOR_FRETE", 0},
                    {"LOCAL_EXPEDICAO", std::string("L")},
                    {"POSSUI_ROMANEIO_TRANSBORDO", 0},
                    {"CODIGO_MODALIDADE_FRETE", modalidade},
                    {"FRETE", std::string("E")},
                    {"DATA", agora},
                    {"DATA_SAIDA", agora},
                    {"KM_FINAL", km},
                    {"USUARIO_VISTO", UsuarioBanco()},
                    {"CODIGO_VEICULO", codigoVeiculo},
                    {"VALOR_PEDAGIO", 0},
                    {"KM_TOTAL_VIAGEM_ROTEIRIZACAO", km},
                };
                for (const char* zero : {"KM_INICIAL", "VALE", "SOBRA", "EM_EXPEDICAO", "IMPRESSO_FATURAMENTO",
                                         "IMPRESSO_ESTOQUE", "NAO_POSSUI_BO", "NAO_POSSUI_CHEQUE", "PAGAR_DESCARGA",
                                         "PAGAR_ENTREGA", "DESPESA_ADICIONAL_FRETE", "EXPEDICAO_PALM"})
                    carga.push_back({zero, 0});
                InsereLinha("KORVA_VEN.ROMANEIO", carga);
                if (!obterItensRota("obterItensRota", placa, idRetorno, AIdAPI)) {
                    // An order that cannot be linked undoes its route; the
                    // log rows of the refusal are written after the undo.
                    transacao.Desfaz();
                    for (const auto& linha : recusasRota_)
                        GravarLogIntegracao("obterItensRota", 0, linha.first, linha.second, "{}", vIdRota,
                                            vStatusCode, AIdAPI);
                    recusasRota_.clear();
                    return false;
                }
                transacao.Confirma();
                for (const auto& linha : recusasRota_)
                    GravarLogIntegracao("obterItensRota", 0, linha.first, linha.second, "{}", vIdRota, vStatusCode,
                                        AIdAPI);
                recusasRota_.clear();
                exibirLog("Roteirização id: " + vIdRota + " concluída...", ui::clGreen);
                fechamento = "Roteirização id: " + vIdRota + " concluída...";
            }
            ExecutaComando("UPDATE KORVA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :PONTEIRO"
                           " WHERE ID_INTEGRACAO_RECURSO = :ID",
                           {{"PONTEIRO", rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", rtl::GetClock().Now())},
                            {"ID", idRecurso}});
        }
        GravarLogIntegracao(ARecurso, 0, fechamento, resposta, corpo, chave, vStatusCode, AIdAPI);
        return true;
    } catch (const std::exception&) {
        vStatusCode = restResponse_.Status;
        vRecurso = ARecurso;
        vJsonEnvio = corpo;
        vIdentificador = "Atualização de Rotas Pendente";
        exibirLog("Atenção! Falha na Atualização de Rotas", ui::clRed);
        rtl::Abort();
    }
}

bool TF_IntegracaoMonitoramentoViagens::obterItensRota(const std::string& ARecurso, const std::string& APlaca,
                                                      double AIdRetorno, double AIdAPI) {
    exibirLog("Localizando Ítens Rotas...", ui::clBlack);
    if (!ConfiguracaoRavex(ARecurso, AIdAPI, true)) return false;
    const std::string url = rtl::StringReplace(Texto(Q_ParametrosIntegracao->FieldByName("RECURSO")), ":id_rota",
                                               net::PercentEncode(vIdRota), rtl::rfReplaceAll);
    const std::string corpo = "{}";
    ReiniciaRest();
    try {
        ExecutaRest("GET", url, corpo, false);
        const std::string resposta = restResponse_.Body;
        if (!(restResponse_.Status == 200 && getCamposJsonString(resposta, "success") == "true")) rtl::Abort();
        vStatusCode = restResponse_.Status;
        const net::Json j = net::ParseJson(resposta);
        const net::Json* itens = net::JsonFind(j, "data");
        if (!itens || !itens->is_array()) throw rtl::Exception("A resposta da Ravex não traz os itens da rota.");
        int contagem = static_cast<int>(itens->size());
        bool resultado = true;
        for (const net::Json& item : *itens) {
            const net::Json* pedidoJson = net::JsonFind(item, "pedido");
            const double pedido = NumeroRoteirizador(pedidoJson ? MembroRoteirizador(*pedidoJson, "numero") : "");
            const double posicao = NumeroRoteirizador(MembroRoteirizador(item, "sequencia"));
            const std::string numero = rtl::FloatToStr(pedido);
            if (!PedidoPertenceEmpresa(pedido, vCodigoEmpresa, vSequencialRomaneio) ||
                !PedidoSemRomaneio(pedido, vCodigoEmpresa, vSequencialRomaneio)) {
                resultado = false;
                recusasRota_.push_back({"Atualização de Ítens Rotas Pendente", resposta});
                // The route is undone by the caller: nothing more is linked.
                break;
            }
            if (!PedidoNaoCancelado(pedido, vCodigoEmpresa, vSequencialRomaneio)) {
                recusasRota_.push_back({"O Pedido " + numero + " está cancelado e não será vinculado ao Romaneio " +
                                            NumeroRomaneio(),
                                        resposta});
                --contagem;
                continue;
            }
            InsereLinha("KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO",
                        {{"ID_RETORNO_ROTEIRIZADOR_PEDIDO", Sequence("KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO")},
                         {"ID_RETORNO_ROTEIRIZADOR", AIdRetorno},
                         {"CODIGO_EMPRESA", vCodigoEmpresa},
                         {"PLACA", APlaca},
                         {"ORDEM_CARREGAMENTO", posicao},
                         {"SEQUENCIAL_PEDIDO", pedido}});
            ExecutaComando("UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :ROMANEIO, USUARIO_INCLUSAO_ROMANEIO = :USUARIO,"
                           " DATA_INCLUSAO_ROMANEIO = :DATA, ORDEM_CARREGAMENTO = :ORDEM"
                           " WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                           {{"ROMANEIO", vSequencialRomaneio},
                            {"USUARIO", UsuarioBanco()},
                            {"DATA", rtl::Variant::FromDateTime(DataHoraServidor())},
                            {"ORDEM", contagem},
                            {"PEDIDO", pedido}});
            GravarLogIntegracao(ARecurso, 0, "Atualização de Ítens Rotas Concluído", resposta, corpo,
                                getCamposJsonString(resposta, "id"), vStatusCode, AIdAPI);
            --contagem;
        }
        return resultado;
    } catch (const std::exception&) {
        vStatusCode = restResponse_.Status;
        vRecurso = ARecurso;
        vJsonEnvio = corpo;
        vIdentificador = "Atualização de Ítens Rotas Pendente";
        exibirLog("Atenção! Falha na Atualização de Ítens Rotas - " + Mascara(restResponse_.Body) +
                      ", verifique no console de integração",
                  ui::clRed);
        rtl::Abort();
    }
}

bool TF_IntegracaoMonitoramentoViagens::PedidoPertenceEmpresa(double APedido, int AEmpresa, double) {
    if (Numero(ValorConsulta("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO"
                             "   AND CODIGO_EMPRESA = :EMPRESA",
                             {{"PEDIDO", APedido}, {"EMPRESA", AEmpresa}})) > 0)
        return true;
    exibirLog("Pedido não é da empresa corrente", ui::clRed);
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::PedidoSemRomaneio(double APedido, int AEmpresa, double) {
    if (Numero(ValorConsulta("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P"
                             "  JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
                             " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO AND P.CODIGO_EMPRESA = :EMPRESA",
                             {{"PEDIDO", APedido}, {"EMPRESA", AEmpresa}})) == 0)
        return true;
    exibirLog("Pedido já está vinculado a um romaneio", ui::clRed);
    return false;
}

bool TF_IntegracaoMonitoramentoViagens::PedidoNaoCancelado(double APedido, int AEmpresa, double ARomaneio) {
    if (Numero(ValorConsulta("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO"
                             "   AND CODIGO_EMPRESA = :EMPRESA AND SITUACAO IN ('C', 'R')",
                             {{"PEDIDO", APedido}, {"EMPRESA", AEmpresa}})) == 0)
        return true;
    exibirLog("O Pedido " + rtl::FloatToStr(APedido) + " está cancelado e não será vinculado ao Romaneio " +
                  rtl::FloatToStr(ARomaneio),
              ui::clRed);
    return false;
}

// ---- route cancellation ---------------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorCancelaRotas(const std::string& AIntegracao,
                                                                        double AIdAPI) {
    vErro = false;
    if (!ValidaParametrizacao(AIntegracao, AIdAPI)) return;
    if (!Autenticacao("Authenticate", AIdAPI) || vErro) return;
    // The route addressed is the one the console's load came from.
    vidRetornoRoteirizador = rtl::Trim(Texto(ValorConsulta(
        "SELECT ID_INTEGRACAO_RAVEX FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"
        "   AND CODIGO_EMPRESA = :EMPRESA",
        {{"ROMANEIO", vSequencialRomaneio}, {"EMPRESA", vCodigoEmpresa}})));
    if (SemIdRoteirizador(vidRetornoRoteirizador)) {
        exibirLog("Atenção, o romaneio " + NumeroRomaneio() + " não veio de uma rota da Ravex: nada a cancelar.",
                  ui::clRed);
        return;
    }
    cancelarRota("cancelarRota", AIdAPI);
}

void TF_IntegracaoMonitoramentoViagens::OperacaoRoteirizadorCancelaPedidos(const std::string&, double) {}

bool TF_IntegracaoMonitoramentoViagens::cancelarRota(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"PUT", "Cancelando Rota...", true, "Cancelamento da Roteirização Pendente",
                                  "Atenção! Falha no Cancelamento da Roteirização - ",
                                  ", verifique no console de integração", true};
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI,
        [&](const std::string& r) {
            return rtl::StringReplace(r, ":roteiro_integracao_ravex", net::PercentEncode(vidRetornoRoteirizador), rtl::rfReplaceAll);
        },
        "{}",
        [&](const std::string& resposta) {
            const std::string descricao = getCamposJsonString(resposta, "data");
            if (cancelarPedido("cancelarPedido", AIdAPI))
                GravarLogIntegracao(ARecurso, 0, descricao, resposta, "{}", NumeroRomaneio(), vStatusCode, AIdAPI);
            return true;
        },
        [](const std::string&) -> bool { rtl::Abort(); });
}

bool TF_IntegracaoMonitoramentoViagens::cancelarPedido(const std::string& ARecurso, double AIdAPI) {
    static const PassoRavex passo{"PUT", "Cancelando Pedidos...", true, "Cancelamento da Roteirização Pendente",
                                  "Atenção! Falha no Cancelamento da Roteirização - ",
                                  ", verifique no console de integração", true};
    return ExecutaPassoRavex(
        passo, ARecurso, AIdAPI,
        [&](const std::string& r) {
            return rtl::StringReplace(r, ":roteiro_integracao_ravex", net::PercentEncode(vidRetornoRoteirizador), rtl::rfReplaceAll);
        },
        "{}",
        [&](const std::string& resposta) {
            exibirLog("Roteirização Cancelada com sucesso...", ui::clGreen);
            GravarLogIntegracao(ARecurso, 0, getCamposJsonString(resposta, "data"), resposta, "{}", NumeroRomaneio(),
                                restResponse_.Status, AIdAPI);
            return true;
        },
        [](const std::string&) -> bool { rtl::Abort(); });
}

}  // namespace korva
