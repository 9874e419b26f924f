// The ApisulLog buttons of the console: a load registered as an SMP
// (monitored trip), its SMP queried and cancelled, through the SMP service's
// client. The load keeps its SMP as "number/year"; every call leaves one row
// in the integration log with the service's reply and the request as it
// travelled, the token masked.
#include <exception>
#include <memory>
#include <regex>

#include "banking/api/Integracao_API.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "logistics/U_IntegracaoMonitoramentoViagens.h"
#include "logistics/U_SMP_ApisulLog.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/net/soap.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/scope.h"
#include "platform/ui/stdctrls.h"

namespace korva {

TConfiguracaoApisulLog& ConfiguracaoApisulLog() {
    static TConfiguracaoApisulLog configuracao;
    return configuracao;
}

namespace {

// A name with Ç, Ã and Õ made plain.
std::string SemAcentoApisul(const std::string& coluna) {
    return "REPLACE(REPLACE(REPLACE(" + coluna + ", 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O')";
}

// The query's rows, for the load and its company.
void AbreApisul(db::Query* q, int empresa, double romaneio) {
    q->Close();
    q->ParamByName("CODIGO_EMPRESA").SetAsInteger(empresa);
    q->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio);
    q->Open();
}

std::string CampoApisul(const db::Dataset* q, const char* coluna) { return TextoAparado(q->FieldByName(coluna)); }

// Elements whose text is a secret: the call's token and anything named like
// a password ("Senha", "SenhaUsuario", "a:Password", "pwd").
const std::regex& SegredosXmlApisul() {
    static const std::regex r(
        R"(<((?:[A-Za-z_][\w.-]*:)?(?:[\w.-]*(?:token|senha|password|passwd|secret)[\w.-]*|pwd))(\s[^>]*)?>[^<]*</\1>)",
        std::regex::icase);
    return r;
}

// An offset "-03:00" as the state's time zone gives it; anything else none.
bool FusoValidoApisul(const std::string& f) {
    static const std::regex r(R"([+-](0\d|1[0-4]):[0-5]\d)");
    return std::regex_match(f, r);
}

// The text of a failed call: a fault's own reason, else the error's text.
std::string TextoErroApisul(const std::exception& e) {
    if (const auto* f = dynamic_cast<const net::ESoapFault*>(&e)) {
        if (!f->Reason.empty()) return f->Reason;
        if (!f->Code.empty()) return f->Code;
    }
    return e.what();
}

// Loads whose query found the SMP in one of these states may be sent again.
bool SMPEncerradoApisul(const std::string& status) {
    return status == "Cancelada" || status == "Não aprovada" || status == "Recusada";
}

}  // namespace

void TF_IntegracaoMonitoramentoViagens::ConstroiConsultasApisul() {
    const char* filtro = " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";

    Q_RomaneioApisul = CriaConsulta(this, "Q_RomaneioApisul");
    Q_RomaneioApisul->SQL.Add(std::string(
                                  "SELECT R.SEQUENCIAL_ROMANEIO, R.DATA_SAIDA, R.HORARIO_SAIDA, R.OBSERVACOES,"
                                  "       T.CGC TRANSPORTADORA_CNPJ, T.RAZAO_SOCIAL TRANSPORTADORA_NOME, E.UF,"
                                  "       R.ID_TIPO_OPERACAO_TRANSP,"
                                  "       NVL(TOP.CODIGO_INTEGRACAO_APISULLOG, 0) CODIGO_INTEGRACAO_APISULLOG"
                                  "  FROM KORVA_VEN.ROMANEIO R"
                                  "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
                                  "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T"
                                  "    ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA"
                                  "  LEFT JOIN KORVA_VEN.TIPO_OPERACAO_TRANSP TOP"
                                  "    ON TOP.ID_TIPO_OPERACAO_TRANSP = R.ID_TIPO_OPERACAO_TRANSP") +
                              filtro);

    // The load's plates unpivoted: the truck first, then its trailers.
    auto placa = [filtro](const char* coluna, int ordem) {
        return std::string("SELECT REPLACE(REPLACE(R.") + coluna + ", ' ', ''), '-', '') PLACA, '" + coluna +
               "' TIPO, " + std::to_string(ordem) +
               " ORDEM, R.CODIGO_VEICULO, R.SEQUENCIAL_TRANSPORTADORA FROM KORVA_VEN.ROMANEIO R" + filtro;
    };
    Q_VeiculoApisul = CriaConsulta(this, "Q_VeiculoApisul");
    Q_VeiculoApisul->SQL.Add(
        "SELECT V.PLACA, V.TIPO, E.RASTREADOR, E.ID_FABRICANTE, E.ID_TIPO_COMUNICACAO, E.UF_PLACA, E.CODIGO_TIPO,"
        "       TF.DESCRICAO TIPOFROTA, T.CGC TRANSPORTADORA_CNPJ"
        "  FROM (" +
        placa("PLACA_VEICULO", 1) + " UNION ALL " + placa("PLACA_CARRETA", 2) + " UNION ALL " +
        placa("PLACA_CARRETA2", 3) +
        ") V"
        "  LEFT JOIN KORVA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = V.CODIGO_VEICULO"
        "  LEFT JOIN KORVA_FRO.TIPO_FROTA TF ON TF.CODIGO_TIPO = E.CODIGO_TIPO"
        "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = V.SEQUENCIAL_TRANSPORTADORA"
        " WHERE LENGTH(V.PLACA) > 0"
        " ORDER BY V.ORDEM");

    Q_MotoristaApisul = CriaConsulta(this, "Q_MotoristaApisul");
    Q_MotoristaApisul->SQL.Add(std::string("SELECT F.NOME MOTORISTA_NOME, EN.CPF_CNPJ CPF_CNPJ_MOTO,"
                                           "       DECODE(EN.TIPO_ENTIDADE, 'J', 2, 1) TIPOMOTORISTA"
                                           "  FROM KORVA_VEN.ROMANEIO R"
                                           "  JOIN KORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA"
                                           "  LEFT JOIN KORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE") +
                               filtro);

    // The company where the trip starts, then one row per delivery client of
    // the load's orders that are not cancelled, at the order's delivery place
    // when it has one; the company's loading order is null, so it sorts first.
    auto col = [](const std::string& local, const std::string& cliente) {
        return "NVL2(P.ID_LOCAL_ENTREGA, " + local + ", " + cliente + ")";
    };
    const std::string rua = "TRIM(" + col("L.ENDERECO", "C.ENDERECO") + ")";
    const std::string numero = "TRIM(" + col("L.NUMERO", "C.NUMERO") + ")";
    const std::string endereco = "CASE WHEN NVL(LENGTH(" + rua + "), 0) + 1 + NVL(LENGTH(" + numero +
                                 "), 0) > 50 THEN SUBSTR(" + rua + ", 1, 49 - NVL(LENGTH(" + numero + "), 0)) ELSE " +
                                 rua + " END || ',' || " + numero;
    const std::string uf = col("L.UF", "C.UF");
    Q_LocalEntregaApisul = CriaConsulta(this, "Q_LocalEntregaApisul");
    Q_LocalEntregaApisul->SQL.Add(
        "SELECT DISTINCT * FROM ("
        "SELECT E.CODIGO_EMPRESA CODIGO_CLIENTE, E.RAZAO_SOCIAL NOME_FANTASIA, E.ENDERECO, E.NUMERO,"
        "       E.CIDADE MUNICIPIO, E.BAIRRO, E.UF ESTADO, E.CEP, NULL VALOR, NULL ORDEM_CARREGAMENTO,"
        "       'DEMAIS PERCURSOS' PROJETO, 'DIVERSOS' TIPO_CARGA"
        "  FROM KORVA_VEN.ROMANEIO R"
        "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA" +
        std::string(filtro) +
        " UNION ALL "
        "SELECT C.CODIGO_CLIENTE, SUBSTR(" +
        SemAcentoApisul("NVL(C.RAZAO_SOCIAL, C.NOME)") + ", 1, 60) NOME_FANTASIA, " + endereco + " ENDERECO, " +
        numero + " NUMERO, SUBSTR(" + col("L.CIDADE", "C.CIDADE") + ", 1, 30) MUNICIPIO, SUBSTR(" +
        col("L.BAIRRO", "C.BAIRRO") + ", 1, 30) BAIRRO, " + uf + " ESTADO, KORVA.SO_NUMERO(" + col("L.CEP", "C.CEP") +
        ") CEP,"
        "       (SELECT SUM(NS.VALOR_TOTAL) FROM KORVA_MAT.NOTA_SAIDA NS"
        "          JOIN KORVA_VEN.PEDIDO P2 ON P2.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
        "         WHERE NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND NVL(P2.SITUACAO, ' ') <> 'C'"
        "           AND NVL(P2.CODIGO_CLIENTE_REMESSA, P2.CODIGO_CLIENTE) = C.CODIGO_CLIENTE) VALOR,"
        "       P.ORDEM_CARREGAMENTO, 'DEMAIS PERCURSOS' PROJETO, 'DIVERSOS' TIPO_CARGA"
        "  FROM KORVA_VEN.ROMANEIO R"
        "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO"
        "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE)"
        "  LEFT JOIN KORVA_FIN.LOCAL_ENTREGA L ON L.ID_LOCAL_ENTREGA = P.ID_LOCAL_ENTREGA" +
        std::string(filtro) + "   AND NVL(P.SITUACAO, ' ') <> 'C' AND NVL(" + uf +
        ", ' ') <> 'EX'"
        ") ORDER BY ORDEM_CARREGAMENTO DESC NULLS FIRST");
}

std::string TF_IntegracaoMonitoramentoViagens::ObterFusoHorario(const std::string& uf) {
    const rtl::Variant v = ValorConsulta("SELECT FUSO_HORARIO FROM KORVA_MAT.ESTADO WHERE UF = :pUF", {{"pUF", uf}});
    return v.IsNullOrEmpty() ? std::string() : rtl::Trim(v.AsString());
}

void TF_IntegracaoMonitoramentoViagens::AbreStatusApisul() {
    AbreApisul(Q_ValidaStatusRomaneio, vCodigoEmpresa, vSequencialRomaneio);
}

int TF_IntegracaoMonitoramentoViagens::TokenApisul() {
    token = rtl::StrToIntDef(TextoAparado(Q_ParametrosIntegracao->FindField("TOKEN")), 0);
    return token;
}

void TF_IntegracaoMonitoramentoViagens::GravaSMPRomaneio(const rtl::Variant& smp, int status) {
    ExecutaComando("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = :STATUS, ID_INTEGRACAO_APISUL = :SMP"
                   " WHERE SEQUENCIAL_ROMANEIO = :R",
                   {{"STATUS", rtl::IntToStr(status)}, {"SMP", smp}, {"R", vSequencialRomaneio}});
}

void TF_IntegracaoMonitoramentoViagens::MensagensErroApisul(const std::vector<std::pair<int, std::string>>& erros) {
    for (const auto& [codigo, mensagem] : erros)
        exibirLog("Código: " + rtl::IntToStr(codigo) + " - Mensagem: " + mensagem, ui::clRed);
}

std::string TF_IntegracaoMonitoramentoViagens::RequisicaoApisul() const { return mmRequest->Lines.Text(); }

void TF_IntegracaoMonitoramentoViagens::HTTPRIOBeforeExecute(const std::string&, std::string& SOAPRequest) {
    // The memo is what the log rows record: the token and any password-like
    // element never reach it in clear.
    mmRequest->Lines.SetText(std::regex_replace(SOAPRequest, SegredosXmlApisul(), "<$1$2>***</$1>"));
}

namespace {

// The SMP service's client on a client of its own, bound to the service's
// address (the setting, else the address of the API's resource "SMP").
struct ClienteApisul {
    net::HttpClient http;
    std::unique_ptr<apisul::ISMP> smp;
    explicit ClienteApisul(const std::string& enderecoRecurso) {
        PreparaClienteIntegracao(http);
        http.TimeoutMs = 30000;
        const TConfiguracaoApisulLog& c = ConfiguracaoApisulLog();
        apisul::LigacaoSMP ligacao;
        ligacao.Endereco = c.Endereco.empty() ? enderecoRecurso : c.Endereco;
        if (!c.NamespaceServico.empty()) ligacao.NamespaceServico = c.NamespaceServico;
        if (!c.BaseContratos.empty()) ligacao.BaseContratos = c.BaseContratos;
        // The token goes out in the body: never over plain HTTP.
        ExigeHttps(ligacao.Endereco);
        smp = std::make_unique<apisul::ISMP>(http, ligacao);
    }
};

std::vector<std::pair<int, std::string>> ParesApisul(const std::vector<apisul::RetornoMensagem>& m) {
    std::vector<std::pair<int, std::string>> r;
    for (const auto& e : m) r.emplace_back(e.Codigo, e.Mensagem);
    return r;
}

}  // namespace

// ---- registration ----------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::btnApisulEnviaClick(ui::Component*) {
    const std::string romaneio = NumeroRomaneio();
    AbreStatusApisul();
    if (!CampoApisul(Q_ValidaStatusRomaneio, "ANOSMP").empty()) {
        exibirLog("Romaneio já possui SMP", ui::clGreen);
        return;
    }
    const std::string recurso = Texto(Q_ParametrosIntegracao->FindField("NOME_RECURSO"));
    const double idApi = Numero(Q_ParametrosIntegracao->FindField("ID_INTEGRACAO_API"));
    const std::string endereco = Texto(Q_ParametrosIntegracao->FindField("RECURSO"));
    mmRequest->Lines.Clear();
    apisul::RetornoInsereSMP retorno;
    std::string resposta;
    try {
        exibirLog("Enviando Romaneio: " + romaneio, ui::clBlack);
        const int32_t tokenChamada = TokenApisul();

        AbreApisul(Q_RomaneioApisul, vCodigoEmpresa, vSequencialRomaneio);
        AbreApisul(Q_VeiculoApisul, vCodigoEmpresa, vSequencialRomaneio);
        AbreApisul(Q_MotoristaApisul, vCodigoEmpresa, vSequencialRomaneio);
        AbreApisul(Q_LocalEntregaApisul, vCodigoEmpresa, vSequencialRomaneio);
        const db::Query* r = Q_RomaneioApisul;

        apisul::SMPModeloIntegracao smp;
        smp.CNPJEmbarcador = Texto(Q_Parametros->FieldByName("CNPJ_EMBARCADOR_APISULLOG"));
        smp.CNPJTransportadora = r->IsEmpty() ? std::string() : Texto(r->FieldByName("TRANSPORTADORA_CNPJ"));
        if (!r->IsEmpty()) {
            // The departure as local time of the company's state, with its offset
            // so that the service does not read it in its own zone.
            const std::string fuso = ObterFusoHorario(CampoApisul(r, "UF"));
            const rtl::TDateTime saida = Data(r->FieldByName("DATA_SAIDA"));
            if (saida != rtl::TDateTime{}) {
                const std::string horario = CampoApisul(r, "HORARIO_SAIDA");
                const rtl::TDateTime hora = horario.empty() ? rtl::TDateTime{} : rtl::StrToTime(horario);
                // The XML date-time wants "hh:mm:ss" whatever the workstation's
                // time format (the Brazilian one is the same).
                const rtl::FormatSettings& xmlfs = rtl::FormatSettings::Invariant();
                smp.DataInicioViagem = rtl::FormatDateTime("yyyy-mm-dd", saida, xmlfs) + "T" +
                                       rtl::FormatDateTime("hh:nn:ss", hora, xmlfs) +
                                       (FusoValidoApisul(fuso) ? fuso : std::string());
            }
            smp.IdTipoOperacao = static_cast<int16_t>(Numero(r->FieldByName("CODIGO_INTEGRACAO_APISULLOG")));
            smp.Observacao = Texto(r->FieldByName("OBSERVACOES"));
        }

        if (!Q_MotoristaApisul->IsEmpty()) {
            smp.Motoristas.emplace();
            for (Q_MotoristaApisul->First(); !Q_MotoristaApisul->Eof(); Q_MotoristaApisul->Next()) {
                apisul::MotoristaModeloIntegracao m;
                m.IdTipoDocumento = static_cast<int16_t>(Numero(Q_MotoristaApisul->FieldByName("TIPOMOTORISTA")));
                m.IdTipoMotorista = 1;
                m.Nome = Texto(Q_MotoristaApisul->FieldByName("MOTORISTA_NOME"));
                m.NumeroDocumento = Texto(Q_MotoristaApisul->FieldByName("CPF_CNPJ_MOTO"));
                smp.Motoristas->push_back(m);
            }
        }

        if (!Q_LocalEntregaApisul->IsEmpty()) {
            smp.Pontos.emplace();
            int n = 0;
            for (Q_LocalEntregaApisul->First(); !Q_LocalEntregaApisul->Eof(); Q_LocalEntregaApisul->Next(), ++n) {
                const db::Query* l = Q_LocalEntregaApisul;
                apisul::SMPPontoModeloIntegracao p;
                p.Apelido = Texto(l->FieldByName("NOME_FANTASIA"));
                p.CEP = Texto(l->FieldByName("CEP"));
                if (n > 0) {
                    apisul::SMPPontoCargaModeloIntegracao c;
                    c.Projeto = Texto(l->FieldByName("PROJETO"));
                    c.TipoCarga = Texto(l->FieldByName("TIPO_CARGA"));
                    // A client without an outgoing invoice on the load carries 0.
                    c.ValorCarga = Numero(l->FieldByName("VALOR"));
                    p.Cargas = std::vector<apisul::SMPPontoCargaModeloIntegracao>{c};
                }
                p.Cidade = Texto(l->FieldByName("MUNICIPIO"));
                p.Endereco = n == 0 ? Texto(l->FieldByName("ENDERECO")) + "," + Texto(l->FieldByName("NUMERO"))
                                    : Texto(l->FieldByName("ENDERECO"));
                p.Estado = Texto(l->FieldByName("ESTADO"));
                p.IdTipoPontoSMP = static_cast<uint8_t>(n == 0 ? 1 : 2);
                p.Identificador = Texto(l->FieldByName("CODIGO_CLIENTE")) + " - " + Texto(l->FieldByName("NOME_FANTASIA"));
                p.Pais = "BR";
                p.TempoPermanencia = 1;
                smp.Pontos->push_back(p);
            }
        }

        if (!Q_VeiculoApisul->IsEmpty()) {
            smp.Veiculos.emplace();
            for (Q_VeiculoApisul->First(); !Q_VeiculoApisul->Eof(); Q_VeiculoApisul->Next()) {
                const db::Query* v = Q_VeiculoApisul;
                const bool cavalo = CampoApisul(v, "TIPO") == "PLACA_VEICULO";
                apisul::VeiculoModeloIntegracao e;
                e.Autonomo = true;
                e.EmitenteCNPJ = Texto(v->FieldByName("TRANSPORTADORA_CNPJ"));
                e.IdPerfil = 1;
                e.IdTipoClassificacao = static_cast<int16_t>(cavalo ? 1 : 2);
                e.IdTipoFaturamento = 2;
                e.Placa = Texto(v->FieldByName("PLACA"));
                if (cavalo) {
                    apisul::RastreadorModeloIntegracao t;
                    t.EmitenteCNPJ = Texto(v->FieldByName("TRANSPORTADORA_CNPJ"));
                    t.IdFabricante = static_cast<int32_t>(Numero(v->FieldByName("ID_FABRICANTE")));
                    t.IdTipoComunicacao = static_cast<uint8_t>(Numero(v->FieldByName("ID_TIPO_COMUNICACAO")));
                    t.Numero = Texto(v->FieldByName("RASTREADOR"));
                    e.Rastreadores = std::vector<apisul::RastreadorModeloIntegracao>{t};
                }
                e.TipoVeiculo = Texto(v->FieldByName("TIPOFROTA"));
                smp.Veiculos->push_back(e);
            }
        }

        ClienteApisul cliente(endereco);
        cliente.smp->AntesDeEnviar = [this](const std::string& operacao, const std::string& requisicao) {
            std::string r = requisicao;
            HTTPRIOBeforeExecute(operacao, r);
        };
        {
            rtl::ScopeExit guardaResposta([&] { resposta = cliente.smp->UltimaResposta(); });
            retorno = cliente.smp->InsereSMP(tokenChamada, smp);
        }

        if (retorno.TransacaoOk) {
            for (const auto& m : retorno.MensagensSucesso)
                exibirLog("Código: " + rtl::IntToStr(m.Codigo) + " - " + m.Mensagem, ui::clGreen);
            // The SMP is the service's once it answers its number, with or
            // without success messages: kept, so the load is not sent twice.
            if (retorno.NumeroSMP != 0) {
                GravaSMPRomaneio(rtl::IntToStr(retorno.NumeroSMP) + "/" + rtl::IntToStr(retorno.AnoSMP), 7);
                vViagemFaturada = true;
            }
            for (const auto& m : retorno.MensagensAviso)
                exibirLog("Código: " + rtl::IntToStr(m.Codigo) + " - " + m.Mensagem, ui::clBlue);
            exibirLog("SMP Inserido", ui::clGreen);
            GravarLogIntegracao(recurso, 0, "InsereSMP", resposta, RequisicaoApisul(), romaneio, 200, idApi);
        } else {
            MensagensErroApisul(ParesApisul(retorno.MensagensErro));
            GravarLogIntegracao(recurso, 0, "InsereSMP", resposta, RequisicaoApisul(), romaneio, 400, idApi);
        }
    } catch (const std::exception& e) {
        // Whatever failed, the registration ends here with its line and row.
        const std::string linha = "Erro: " + TextoErroApisul(e);
        exibirLog(linha, ui::clRed);
        GravarLogIntegracao(recurso, 0, "InsereSMP", linha, RequisicaoApisul(), romaneio, 500, idApi);
    }
}

// ---- query ---------------------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::btnApisulBuscaClick(ui::Component*) {
    const std::string romaneio = NumeroRomaneio();
    AbreStatusApisul();
    const std::string numero = CampoApisul(Q_ValidaStatusRomaneio, "NUMEROSMP");
    const std::string ano = CampoApisul(Q_ValidaStatusRomaneio, "ANOSMP");
    if (numero.empty()) {
        exibirLog("Romaneio não possui SMP, necessita ser enviado", ui::clBlue);
        return;
    }
    exibirLog("Iniciando Busca Romaneio: " + romaneio, ui::clBlack);
    const int32_t tokenChamada = TokenApisul();
    const std::string recurso = Texto(Q_ParametrosIntegracao->FindField("NOME_RECURSO"));
    const double idApi = Numero(Q_ParametrosIntegracao->FindField("ID_INTEGRACAO_API"));

    apisul::RetornoBuscaSMP retorno;
    std::string resposta;
    try {
        ClienteApisul cliente(Texto(Q_ParametrosIntegracao->FindField("RECURSO")));
        apisul::BuscaSMPModeloIntegracao busca;
        busca.AnoSMP = static_cast<int16_t>(rtl::StrToIntDef(ano, 0));
        busca.NumeroSMP = rtl::StrToIntDef(numero, 0);
        retorno = cliente.smp->BuscaSMP(tokenChamada, busca);
        resposta = cliente.smp->UltimaResposta();
    } catch (const std::exception& e) {
        const std::string linha = "Erro: " + TextoErroApisul(e);
        exibirLog(linha, ui::clRed);
        GravarLogIntegracao(recurso, 0, "BuscaSMP", linha, "", romaneio, 500, idApi);
        rtl::Abort();
    }

    if (!retorno.TransacaoOk) {
        MensagensErroApisul(ParesApisul(retorno.MensagensErro));
        GravarLogIntegracao(recurso, 0, "BuscaSMP", resposta, "", romaneio, 400, idApi);
        return;
    }
    if (!retorno.SMP) {
        // An accepted query that brings no SMP tells nothing of its state: the
        // load stays as it is.
        exibirLog("Atenção! A ApisulLog não retornou o SMP " + numero + "/" + ano + " do romaneio " + romaneio +
                      "; nada foi alterado.",
                  ui::clRed);
        GravarLogIntegracao(recurso, 0, "BuscaSMP", resposta, "", romaneio, 400, idApi);
        return;
    }
    const std::string status = retorno.SMP->Status.value_or("");
    exibirLog(status, ui::clGreen);
    if (SMPEncerradoApisul(status)) {
        exibirLog("Executando update para reutilização do SMP", ui::clBlue);
        GravaSMPRomaneio(rtl::Variant(), 0);
        exibirLog("Update concluído", ui::clGreen);
    }
    GravarLogIntegracao(recurso, 0, "BuscaSMP", resposta, "", romaneio, 200, idApi);
}

// ---- cancellation ------------------------------------------------------------------------

void TF_IntegracaoMonitoramentoViagens::btnApisulCancelaClick(ui::Component*) {
    const std::string romaneio = NumeroRomaneio();
    const int32_t tokenChamada = TokenApisul();
    AbreStatusApisul();
    const std::string numero = CampoApisul(Q_ValidaStatusRomaneio, "NUMEROSMP");
    const std::string ano = CampoApisul(Q_ValidaStatusRomaneio, "ANOSMP");
    if (numero.empty()) {
        exibirLog("Romaneio não possui SMP, necessita ser enviado", ui::clBlue);
        return;
    }
    exibirLog("Cancelando Romaneio: " + romaneio, ui::clBlack);
    const std::string recurso = Texto(Q_ParametrosIntegracao->FindField("NOME_RECURSO"));
    const double idApi = Numero(Q_ParametrosIntegracao->FindField("ID_INTEGRACAO_API"));

    apisul::RetornoCancelaSMP retorno;
    std::string resposta;
    try {
        ClienteApisul cliente(Texto(Q_ParametrosIntegracao->FindField("RECURSO")));
        apisul::CancelaSMPModeloIntegracao cancela;
        cancela.NumeroSMP = rtl::StrToIntDef(numero, 0);
        cancela.AnoSMP = static_cast<int16_t>(rtl::StrToIntDef(ano, 0));
        retorno = cliente.smp->CancelaSMP(tokenChamada, cancela);
        resposta = cliente.smp->UltimaResposta();
    } catch (const std::exception& e) {
        const std::string linha = "Erro: " + TextoErroApisul(e);
        exibirLog(linha, ui::clRed);
        GravarLogIntegracao(recurso, 0, "CancelamentoSMP", linha, "", romaneio, 400, idApi);
        rtl::Abort();
    }

    if (!retorno.TransacaoOk) {
        MensagensErroApisul(ParesApisul(retorno.MensagensErro));
        GravarLogIntegracao(recurso, 0, "CancelamentoSMP", resposta, "", romaneio, 400, idApi);
        return;
    }
    if (!retorno.SMPCancelada) return;
    GravaSMPRomaneio(rtl::Variant(), 0);
    GravarLogIntegracao(recurso, 0, "CancelamentoSMP", resposta, "", romaneio, 200, idApi);
    exibirLog("Cancelamento SMP Concluído", ui::clGreen);
}

}  // namespace korva
