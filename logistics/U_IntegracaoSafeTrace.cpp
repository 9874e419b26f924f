// The traceability document of one order (boxes, raw-material entries),
// its rendering, and the export that stores, sends and notifies.
#include "logistics/U_IntegracaoSafeTrace.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cctype>
#include <exception>
#include <map>
#include <mutex>

#include "frame/U_Consultas.h"
#include "frame/U_DataModule_Library.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "logistics/U_IntegracaoMonitoramento.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/xml/xml.h"

namespace korva {

// ---- registry of the client library -------------------------------------------------

namespace {

std::mutex& MutexClientesSafeTrace() {
    static std::mutex m;
    return m;
}
std::map<std::string, ClienteSafeTrace>& ClientesSafeTrace() {
    static std::map<std::string, ClienteSafeTrace> c;
    return c;
}

// The service's own client library in the program's folder, loaded for
// the call and released after it, as its vendor asks; its export
// "envioXML" takes the four texts and answers the reply.
std::string EnviaPelaBibliotecaSafeTrace(const std::string& url, const std::string& xml, const std::string& usuario,
                                         const std::string& senha) {
    const std::string caminho = PastaExecutavel() + kArquivoBibliotecaSafeTrace;
    struct stat info {};
    if (::stat(caminho.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw rtl::Exception("DLLSafeTrace não localizada na raiz da aplicação! Por favor verifique.");
    void* biblioteca = ::dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca)
        throw rtl::Exception("A DLLSafeTrace da raiz da aplicação não pôde ser carregada! Por favor verifique.");
    rtl::ScopeExit libera([biblioteca] { ::dlclose(biblioteca); });
    using EnvioXML = const char* (*)(const char*, const char*, const char*, const char*);
    auto envio = reinterpret_cast<EnvioXML>(::dlsym(biblioteca, "envioXML"));
    if (!envio)
        throw rtl::Exception("A DLLSafeTrace da raiz da aplicação não possui a rotina envioXML! Por favor verifique.");
    // The reply belongs to the library: copied before it is released.
    const char* resposta = envio(url.c_str(), xml.c_str(), usuario.c_str(), senha.c_str());
    return std::string(resposta ? resposta : "");
}

}  // namespace

void RegistraClienteSafeTrace(const std::string& biblioteca, ClienteSafeTrace cliente) {
    std::lock_guard<std::mutex> l(MutexClientesSafeTrace());
    if (cliente) ClientesSafeTrace()[biblioteca] = std::move(cliente);
    else ClientesSafeTrace().erase(biblioteca);
}

std::string ChamarDLLSafeTrace(const std::string& url, const std::string& xml, const std::string& usuario,
                               const std::string& senha) {
    ClienteSafeTrace cliente;
    {
        std::lock_guard<std::mutex> l(MutexClientesSafeTrace());
        auto it = ClientesSafeTrace().find(kBibliotecaSafeTrace);
        if (it != ClientesSafeTrace().end()) cliente = it->second;
    }
    if (!cliente) return EnviaPelaBibliotecaSafeTrace(url, xml, usuario, senha);
    try {
        return cliente(url, xml, usuario, senha);
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Falha na comunicação com o WebService Safe Trace ") + e.what());
    }
}

bool NomeLinkValidoSafeTrace(const std::string& link) {
    if (link.empty()) return false;
    for (unsigned char c : link)
        if (!std::isalnum(c) && c != '_' && c != '.' && c != '$' && c != '#') return false;
    return true;
}

void AdicionaLogSafeTrace(ui::ColorLog* log, const std::string& texto, ui::TColor cor) {
    AdicionaLogMonitoramento(log, texto, cor);
}

// ---- building ---------------------------------------------------------------------------

namespace {

// A client belongs to the group of its head office's CNPJ, or of its own;
// a group takes part when any of its clients does.
const char* const kGrupoAtivoSafeTrace =
    " EXISTS (SELECT 1 FROM KORVA_FIN.CLIENTE G"
    "          WHERE NVL(G.CGC_MATRIZ, G.CGC) = NVL(C.CGC_MATRIZ, C.CGC) AND G.ATIVO_SAFE_TRACE = 1)";

std::unique_ptr<db::Query> ConsultaPedidosSafeTrace(double romaneio, double pedido) {
    return ConsultaAberta(
        "SELECT PE.SEQUENCIAL_PEDIDO, PA.DESTINATARIO_SAFE_TRACE, E.SIF"
        "  FROM KORVA_VEN.PEDIDO PE"
        "  JOIN KORVA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = PE.CODIGO_EMPRESA"
        "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = PE.CODIGO_EMPRESA"
        "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE"
        " WHERE PE.SEQUENCIAL_ROMANEIO = :ROMANEIO AND (:PEDIDO = 0 OR PE.SEQUENCIAL_PEDIDO = :PEDIDO)"
        "   AND PA.INTEGRA_SAFE_TRACE = 1 AND" +
            std::string(kGrupoAtivoSafeTrace) + " ORDER BY PE.SEQUENCIAL_PEDIDO",
        {{"ROMANEIO", romaneio}, {"PEDIDO", pedido}});
}

// Weights as "1,234.500": three decimals, "." and "," whatever the workstation.
std::string PesoSafeTrace(const db::Field& f) {
    if (f.IsNull()) return "";
    rtl::FormatSettings fs = rtl::FormatSettings::Invariant();
    fs.ThousandSeparator = ',';
    return rtl::FormatFloat("#,##0.000", f.AsFloat(), fs);
}
std::string DataHoraUtcSafeTrace(const db::Field& f) {
    if (f.IsNull()) return "";
    return rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss", f.AsDateTime(), rtl::FormatSettings::Invariant()) + " UTC";
}
std::string DataUtcSafeTrace(const db::Field& f) {
    if (f.IsNull()) return "";
    return rtl::FormatDateTime("yyyy-mm-dd", f.AsDateTime(), rtl::FormatSettings::Invariant()) + " UTC";
}
// A code or a CNPJ as a 64-bit number: empty or not a number is an error.
int64_t Inteiro64SafeTrace(const std::string& texto, const char* oque) {
    int64_t v = 0;
    if (!rtl::TryStrToInt64(rtl::Trim(texto), v))
        throw rtl::Exception(std::string("'") + texto + "' não é um valor inteiro válido para " + oque + ".");
    return v;
}
std::string NumeroTextoSafeTrace(double v) { return rtl::FloatToStr(v, rtl::FormatSettings::Invariant()); }

// One part of the raw-material entries of the production tables `lista`.
// `link` ("" or "@NAME") is where the slaughter side is read; the production
// side is always local. The second-level part starts from TP's weighings
// without a slaughter record whose batch came from another production table.
std::string ParteEntradasSafeTrace(const std::string& lista, const std::string& link, bool segundoNivel) {
    const std::string& l = link;
    std::string origem =
        "  FROM KORVA_PCP.TABELA_PCP TP"
        "  JOIN KORVA_PCP.ORDEM_PRODUCAO OP ON OP.ID_TABELA_PCP = TP.ID_TABELA_PCP";
    std::string numeroPedido = "TP.ID_TABELA_PCP", sifDesossa = "LEP.CODIGO_SIF", entidade = "PR.ID_ENTIDADE",
                cidade = "LEFT JOIN";
    if (segundoNivel) {
        origem +=
            "  JOIN KORVA_PEC.PESAGEM_DESOSSA PD1 ON PD1.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO"
            "       AND PD1.ID_REGISTRO_ABATE IS NULL"
            "  JOIN KORVA_PCP.LOTE_ENTRADA LE1 ON LE1.ID_LOTE_ENTRADA = PD1.ID_LOTE_ENTRADA"
            "       AND LE1.ID_TABELA_PCP <> TP.ID_TABELA_PCP"
            "  JOIN KORVA_PCP.ORDEM_PRODUCAO OP2 ON OP2.ID_TABELA_PCP = LE1.ID_TABELA_PCP"
            "  JOIN KORVA_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = OP2.ID_ORDEM_PRODUCAO";
        numeroPedido = "LE1.ID_TABELA_PCP";
        sifDesossa = "LE1.CODIGO_SIF";
        entidade = "OC.ID_ENTIDADE_PROPRIETARIO";
        cidade = "JOIN";
    } else {
        origem += "  JOIN KORVA_PEC.PESAGEM_DESOSSA PD ON PD.ID_ORDEM_PRODUCAO = OP.ID_ORDEM_PRODUCAO";
    }
    return "SELECT " + numeroPedido +
           " NUMERO_PEDIDO, LA.DATA DATA_ABATE, LA.SEQUENCIA LOTE_ABATE, RA.SEQUENCIA_ABATE, RA.SEXO, Q.BANDA,"
           "       RA.NUMERO_DENTES, QC.DESCRICAO ACABAMENTO,"
           "       CASE WHEN Q.BANDA = 1 THEN CP.PESO1 ELSE CP.PESO2 END PESO_CARCACA,"
           "       PD.DATA_MOVIMENTO DATA_DESOSSA, PD.ID_PESAGEM_DESOSSA LOTE_DESOSSA, FA.DESCRICAO NOME_QUARTO,"
           "       EM.SIF SIF_FRIGORIFICO, EM.RAZAO_SOCIAL RAZAO_FRIGORIFICO, EM.UF UF_FRIGORIFICO,"
           "       EM.CIDADE MUNICIPIO_FRIGORIFICO, EM.CGC CNPJ_FRIGORIFICO, PR.DESCRICAO NOME_PROPRIEDADE,"
           "       CASE WHEN PR.CNPJ_PROPRIEDADE IS NULL THEN EN.NOME ELSE PR.DESCRICAO END RAZAO_PROPRIEDADE,"
           "       NVL(PR.CNPJ_PROPRIEDADE, EN.CPF_CNPJ) CNPJ_PROPRIEDADE, CI.UF UF_PROPRIEDADE, PR.NIRF,"
           "       CI.DESCRICAO MUNICIPIO_PROPRIEDADE, CI.LATITUDE, CI.LONGITUDE, PR.NUMERO_CAR,"
           "       PR.ID_PROPRIEDADE_RURAL,"
           "       (SELECT MAX(NF.NUMERO_NOTA_FISCAL_PRODUTOR) FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR" + l + " NF"
           "         WHERE NF.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO"
           "           AND EXISTS (SELECT 1 FROM KORVA_PEC.RECEBIMENTO_GADO" + l + " RN"
           "                        WHERE RN.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO)) NF_PROPRIEDADE,"
           "       (SELECT MAX(GT.NUMERO_GTA) FROM KORVA_PEC.GTA" + l + " GT"
           "          JOIN KORVA_PEC.RECEBIMENTO_GADO" + l + " RG ON RG.ID_RECEBIMENTO_GADO = GT.ID_RECEBIMENTO_GADO"
           "         WHERE RG.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO) GTA,"
           "       " + sifDesossa + " SIF_DESOSSA,"
           "       (SELECT MAX(GE.DESCRICAO) FROM KORVA_PEC.ITEM_RECEBIMENTO_GADO" + l + " IRG"
           "          JOIN KORVA_PEC.RECEBIMENTO_GADO" + l + " RE ON RE.ID_RECEBIMENTO_GADO = IRG.ID_RECEBIMENTO_GADO"
           "          JOIN KORVA_PEC.ESPECIE_GADO" + l + " EG ON EG.ID_ESPECIE_GADO = IRG.ID_ESPECIE_GADO"
           "          JOIN KORVA_PEC.GRUPO_ESPECIE" + l + " GE ON GE.ID_GRUPO_ESPECIE = EG.ID_GRUPO_ESPECIE"
           "         WHERE RE.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO) TIPO_PROTEINA" +
           origem +
           "  JOIN KORVA_PCP.LOTE_ENTRADA LEP ON LEP.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA"
           "  JOIN KORVA_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = LEP.ID_LOTE_ENTRADA"
           "  JOIN KORVA_PEC.REGISTRO_ABATE" + l + " RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE"
           "  JOIN KORVA_PEC.CARCACA_PESAGEM" + l + " CP ON CP.ID_REGISTRO_ABATE = RA.ID_REGISTRO_ABATE"
           "  JOIN KORVA_PEC.QUALIDADE_CARCACA" + l + " QC ON QC.ID_QUALIDADE_CARCACA = RA.ID_QUALIDADE_CARCACA"
           "  JOIN KORVA_PEC.LOTE_ABATE" + l + " LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE"
           "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO" + l + " OC ON OC.ID_ORDEM_COMPRA_GADO = LA.ID_ORDEM_COMPRA_GADO"
           "  JOIN KORVA_PEC.PROPRIEDADE_RURAL" + l + " PR ON PR.ID_PROPRIEDADE_RURAL = OC.ID_PROPRIEDADE_RURAL"
           "  JOIN KORVA_VEN.ENTIDADE" + l + " EN ON EN.ID_ENTIDADE = " + entidade +
           "  " + cidade + " KORVA_FIN.CEP" + l + " CE ON CE.CEP = PR.CEP"
           "  " + cidade + " KORVA_FIN.CIDADE" + l + " CI ON CI.CODIGO_CIDADE = CE.CODIGO_CIDADE"
           "  JOIN KORVA_FIS.EMPRESA" + l + " EM ON EM.CODIGO_EMPRESA = RA.CODIGO_EMPRESA"
           "  LEFT JOIN KORVA_PCP.FAMILIA FA ON FA.ID_FAMILIA = TP.ID_FAMILIA"
           " WHERE TP.ID_TABELA_PCP IN (" + lista + ")";
}

// The database link of the unit the order's received boxes came from: the
// first unit with a link among the origin companies of the entry batches
// weighed in a deboning of the production tables.
std::string LinkAbateSafeTrace(const std::string& lista) {
    const std::string link = Texto(ValorConsulta(
        "SELECT U.DBLINK FROM KORVA.UNIDADE U"
        " WHERE U.DBLINK IS NOT NULL AND U.CODIGO_EMPRESA IN"
        "       (SELECT CIR.CODIGO_EMPRESA_ORIGEM FROM KORVA_VEN.CONSISTENCIA_ITEM_RECEPCAO CIR"
        "          JOIN KORVA_PCP.LOTE_ENTRADA LEP ON LEP.NUMERO_CAIXA = CIR.NUMERO_CAIXA"
        "          JOIN KORVA_PEC.PESAGEM_DESOSSA PD ON PD.ID_LOTE_ENTRADA = LEP.ID_LOTE_ENTRADA"
        "          JOIN KORVA_PCP.ORDEM_PRODUCAO OP ON OP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO"
        "         WHERE OP.ID_TABELA_PCP IN (" + lista + "))"
        " ORDER BY U.ID_UNIDADE"));
    const std::string nome = rtl::Trim(link);
    // The name goes into the statement's text: only a plain link name may.
    if (!nome.empty() && !NomeLinkValidoSafeTrace(nome))
        throw rtl::Exception("Nome de database link inválido em KORVA.UNIDADE: " + nome);
    return nome;
}

void CarregaEntradasSafeTrace(safetrace::pedido& p, const std::vector<double>& tabelas) {
    std::string lista;
    for (double t : tabelas) {
        const std::string id = rtl::FloatToStr(t, rtl::FormatSettings::Invariant());
        if (lista.find("," + id + ",") != std::string::npos || lista.rfind(id + ",", 0) == 0 || lista == id) continue;
        lista += (lista.empty() ? "" : ",") + id;
    }
    std::string sql = ParteEntradasSafeTrace(lista, "", false);
    const std::string link = LinkAbateSafeTrace(lista);
    if (!link.empty()) sql += " UNION " + ParteEntradasSafeTrace(lista, "@" + link, false);
    sql += " UNION " + ParteEntradasSafeTrace(lista, "", true);
    sql += " ORDER BY 1, 11, 4, 6";
    auto q = ConsultaAberta(sql);
    for (; !q->Eof(); q->Next()) {
        safetrace::entrada e;
        e.numeroPedido = Texto(q->FieldByName("NUMERO_PEDIDO"));
        e.dataAbate = DataHoraUtcSafeTrace(q->FieldByName("DATA_ABATE"));
        e.loteAbate = Texto(q->FieldByName("LOTE_ABATE"));
        e.sequencialAbateLote = Texto(q->FieldByName("SEQUENCIA_ABATE"));
        e.sexo = Texto(q->FieldByName("SEXO"));
        e.idBanda = Texto(q->FieldByName("BANDA"));
        e.qtdeDentes = static_cast<int32_t>(Numero(q->FieldByName("NUMERO_DENTES")));
        e.acabamento = Texto(q->FieldByName("ACABAMENTO"));
        e.pesoCarcacaQuente = PesoSafeTrace(q->FieldByName("PESO_CARCACA"));
        e.dataDesossa = DataHoraUtcSafeTrace(q->FieldByName("DATA_DESOSSA"));
        e.loteDesossa = Texto(q->FieldByName("LOTE_DESOSSA"));
        e.nomeQuarto = Texto(q->FieldByName("NOME_QUARTO"));
        e.sifFrigorifico = Texto(q->FieldByName("SIF_FRIGORIFICO"));
        e.razaosocialFrigorifico = Texto(q->FieldByName("RAZAO_FRIGORIFICO"));
        e.cnpjFrigorifico = Inteiro64SafeTrace(rtl::OnlyDigits(Texto(q->FieldByName("CNPJ_FRIGORIFICO"))),
                                               "o CNPJ do frigorífico");
        e.ufFrigorifico = Texto(q->FieldByName("UF_FRIGORIFICO"));
        e.municipioFrigorifico = Texto(q->FieldByName("MUNICIPIO_FRIGORIFICO"));
        e.nomePropriedade = Texto(q->FieldByName("NOME_PROPRIEDADE"));
        e.razaoSocialPropriedade = Texto(q->FieldByName("RAZAO_PROPRIEDADE"));
        e.cnpjPropriedade = Inteiro64SafeTrace(rtl::OnlyDigits(Texto(q->FieldByName("CNPJ_PROPRIEDADE"))),
                                               "o CNPJ da propriedade");
        e.ufPropriedade = Texto(q->FieldByName("UF_PROPRIEDADE"));
        e.nirfPropriedade = Texto(q->FieldByName("NIRF"));
        e.municipioPropriedade = Texto(q->FieldByName("MUNICIPIO_PROPRIEDADE"));
        e.latitudePropriedade = Texto(q->FieldByName("LATITUDE"));
        e.longitudePropriedade = Texto(q->FieldByName("LONGITUDE"));
        e.CAR = Texto(q->FieldByName("NUMERO_CAR"));
        e.codPropriedade = Texto(q->FieldByName("ID_PROPRIEDADE_RURAL"));
        e.nfPropriedade = Texto(q->FieldByName("NF_PROPRIEDADE"));
        e.GTA = Texto(q->FieldByName("GTA"));
        e.sifDesossa = Texto(q->FieldByName("SIF_DESOSSA"));
        p.tipoProteina = Texto(q->FieldByName("TIPO_PROTEINA"));
        p.entradas.push_back(std::move(e));
    }
}

// The raw material of a box without own slaughter: its SIF and slaughter date.
void MateriaPrimaSafeTrace(db::Dataset& caixa, std::string& sif, std::string& data) {
    sif.clear();
    data.clear();
    std::unique_ptr<db::Query> q;
    if (caixa.FieldByName("ID_ITEM_RECEPCAO_PRODUTO").IsNull())
        q = ConsultaAberta(
            "SELECT OP.SIF, NVL(:DATA_ABATE, OP.DATA_ABATE) DATA_ABATE FROM KORVA_PCP.ORDEM_PRODUCAO OP"
            " WHERE OP.ID_TABELA_PCP = :TABELA ORDER BY OP.ID_ORDEM_PRODUCAO",
            {{"DATA_ABATE", caixa.FieldByName("DATA_ABATE").Value()}, {"TABELA", caixa.FieldByName("ID_TABELA_PCP").Value()}});
    else
        q = ConsultaAberta(
            "SELECT IRP.SIF, NVL(:DATA_ABATE, IRP.DATA_ABATE) DATA_ABATE FROM KORVA_VEN.ITEM_RECEPCAO_PRODUTO IRP"
            " WHERE IRP.ID_ITEM_RECEPCAO_PRODUTO = :ITEM",
            {{"DATA_ABATE", caixa.FieldByName("DATA_ABATE").Value()},
             {"ITEM", caixa.FieldByName("ID_ITEM_RECEPCAO_PRODUTO").Value()}});
    if (q->IsEmpty()) return;
    sif = Texto(q->FieldByName("SIF"));
    data = DataUtcSafeTrace(q->FieldByName("DATA_ABATE"));
}

void CarregaPedidoSafeTrace(safetrace::romaneio& doc, double pedido, double romaneio) {
    const bool abatePropio = Numero(ValorConsulta("SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE WHERE ROWNUM = 1")) > 0;
    auto pedidos = ConsultaPedidosSafeTrace(romaneio, pedido);
    if (pedidos->IsEmpty()) return;
    safetrace::pedido p;
    p.numeroPedido = NumeroTextoSafeTrace(Numero(pedidos->FieldByName("SEQUENCIAL_PEDIDO")));
    p.sifFrigorifico = Texto(pedidos->FieldByName("SIF"));
    p.emailRetorno = Texto(pedidos->FieldByName("DESTINATARIO_SAFE_TRACE"));
    p.siglaWebService = "SAFETRACE";

    auto caixas = ConsultaAberta(
        "SELECT LE.ID_LOTE_ENTRADA, LE.NUMERO_CAIXA, LE.DATA_PRODUCAO, LE.DATA_ABATE, LE.CODIGO_SIF,"
        "       LE.ID_PALLET_EXPEDICAO, LE.ID_TABELA_PCP, LE.ID_ITEM_RECEPCAO_PRODUTO, IPL.PESO, P.DESCRICAO,"
        "       NVL((SELECT MAX(EA.EAN) FROM KORVA_VEN.PRODUTO_EAN EA WHERE EA.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"
        "               AND EA.CODIGO_EMPRESA = PE.CODIGO_EMPRESA AND EA.PADRAO = '13'), P.CODIGO_BARRA) EAN,"
        "       NS.NOTA_SAIDA, C.CGC"
        "  FROM KORVA_VEN.PEDIDO PE"
        "  JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO"
        "  JOIN KORVA_VEN.ITEM_PEDIDO_LOTE IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO"
        "  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = IPL.ID_LOTE_ENTRADA"
        "  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO"
        "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE"
        "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO"
        " WHERE PE.SEQUENCIAL_PEDIDO = :PEDIDO AND" +
            std::string(kGrupoAtivoSafeTrace) + " ORDER BY NS.SEQUENCIAL_NOTA_SAIDA, IPL.ID_ITEM_PEDIDO_LOTE",
        {{"PEDIDO", Numero(pedidos->FieldByName("SEQUENCIAL_PEDIDO"))}});
    std::vector<double> tabelas;
    for (; !caixas->Eof(); caixas->Next()) {
        safetrace::caixa c;
        c.numeroPedido = rtl::Copy(p.numeroPedido, 1, 10);
        c.codigoProduto = Inteiro64SafeTrace(rtl::Copy(Texto(caixas->FieldByName("EAN")), 1, 13), "o código do produto");
        c.nomeProduto = rtl::Copy(Texto(caixas->FieldByName("DESCRICAO")), 1, 25);
        c.pesoLiquidoProduto = PesoSafeTrace(caixas->FieldByName("PESO"));
        c.idCaixa = rtl::Copy(Texto(caixas->FieldByName("NUMERO_CAIXA")), 1, 15);
        c.dataDesossa = DataHoraUtcSafeTrace(caixas->FieldByName("DATA_PRODUCAO"));
        if (abatePropio) {
            c.loteDesossa.inter = DataUtcSafeTrace(caixas->FieldByName("DATA_ABATE"));
            c.sifFrigorifico = Texto(caixas->FieldByName("CODIGO_SIF"));
        } else {
            MateriaPrimaSafeTrace(*caixas, c.sifFrigorifico, c.loteDesossa.inter);
        }
        c.numeroNota = Texto(caixas->FieldByName("NOTA_SAIDA"));
        c.palete = Texto(caixas->FieldByName("ID_PALLET_EXPEDICAO"));
        c.cnpjDestino = Inteiro64SafeTrace(rtl::OnlyDigits(Texto(caixas->FieldByName("CGC"))), "o CNPJ do cliente");
        if (!caixas->FieldByName("ID_TABELA_PCP").IsNull()) tabelas.push_back(Numero(caixas->FieldByName("ID_TABELA_PCP")));
        p.caixas.push_back(std::move(c));
    }
    if (!tabelas.empty()) CarregaEntradasSafeTrace(p, tabelas);
    doc.pedidos.push_back(std::move(p));
}

// ---- rendering ----------------------------------------------------------------------------

class EscritorSafeTrace {
public:
    std::string xml;
    void Texto(const char* n, const std::string& v) {
        xml += v.empty() ? std::string("<") + n + "/>" : std::string("<") + n + ">" + xml::Escape(v) + "</" + n + ">";
    }
    void Numero(const char* n, int64_t v) { xml += std::string("<") + n + ">" + std::to_string(v) + "</" + n + ">"; }

    void Caixa(const safetrace::caixa& c) {
        xml += "<caixa>";
        Numero("codigoArquivo", c.codigoArquivo);
        Texto("numeroPedido", c.numeroPedido);
        Numero("codigoProduto", c.codigoProduto);
        Texto("nomeProduto", c.nomeProduto);
        Texto("pesoLiquidoProduto", c.pesoLiquidoProduto);
        Texto("idCaixa", c.idCaixa);
        Texto("dataDesossa", c.dataDesossa);
        xml += "<loteDesossa>";
        Texto("inter", c.loteDesossa.inter);
        xml += "</loteDesossa>";
        Texto("sifFrigorifico", c.sifFrigorifico);
        Texto("numeroNota", c.numeroNota);
        Texto("palete", c.palete);
        Numero("cnpjDestino", c.cnpjDestino);
        xml += "</caixa>";
    }
    void Entrada(const safetrace::entrada& e) {
        xml += "<entrada>";
        Numero("codigoArquivo", e.codigoArquivo);
        Texto("numeroPedido", e.numeroPedido);
        Texto("dataAbate", e.dataAbate);
        Texto("loteAbate", e.loteAbate);
        Texto("sequencialAbateLote", e.sequencialAbateLote);
        Texto("sexo", e.sexo);
        Texto("idBanda", e.idBanda);
        Numero("qtdeDentes", e.qtdeDentes);
        Texto("acabamento", e.acabamento);
        Texto("pesoCarcacaQuente", e.pesoCarcacaQuente);
        Texto("dataDesossa", e.dataDesossa);
        Texto("loteDesossa", e.loteDesossa);
        Texto("nomeQuarto", e.nomeQuarto);
        Texto("sifFrigorifico", e.sifFrigorifico);
        Texto("razaosocialFrigorifico", e.razaosocialFrigorifico);
        Numero("cnpjFrigorifico", e.cnpjFrigorifico);
        Texto("ufFrigorifico", e.ufFrigorifico);
        Texto("municipioFrigorifico", e.municipioFrigorifico);
        Texto("nomePropriedade", e.nomePropriedade);
        Texto("razaoSocialPropriedade", e.razaoSocialPropriedade);
        Numero("cnpjPropriedade", e.cnpjPropriedade);
        Texto("ufPropriedade", e.ufPropriedade);
        Texto("nirfPropriedade", e.nirfPropriedade);
        Texto("municipioPropriedade", e.municipioPropriedade);
        Texto("latitudePropriedade", e.latitudePropriedade);
        Texto("longitudePropriedade", e.longitudePropriedade);
        Texto("CAR", e.CAR);
        Texto("codPropriedade", e.codPropriedade);
        Texto("nfPropriedade", e.nfPropriedade);
        Texto("GTA", e.GTA);
        Texto("sifDesossa", e.sifDesossa);
        xml += "</entrada>";
    }
    template <class T, class F>
    void Lista(const char* n, const std::vector<T>& v, F membro) {
        if (v.empty()) {
            xml += std::string("<") + n + "/>";
            return;
        }
        xml += std::string("<") + n + ">";
        for (const T& e : v) (this->*membro)(e);
        xml += std::string("</") + n + ">";
    }
    void Pedido(const safetrace::pedido& p) {
        xml += "<pedido>";
        Texto("tipoProteina", p.tipoProteina);
        Texto("numeroPedido", p.numeroPedido);
        Texto("emailRetorno", p.emailRetorno);
        Texto("sifFrigorifico", p.sifFrigorifico);
        Texto("siglaWebService", p.siglaWebService);
        Lista("entradas", p.entradas, &EscritorSafeTrace::Entrada);
        Lista("caixas", p.caixas, &EscritorSafeTrace::Caixa);
        xml += "</pedido>";
    }
    void Romaneio(const safetrace::romaneio& r) {
        xml += "<romaneio>";
        Lista("pedidos", r.pedidos, &EscritorSafeTrace::Pedido);
        xml += "</romaneio>";
    }
};

// The envelope around the object is taken off again, as the service reads it.
std::string TextoDocumentoSafeTrace(const std::string& objeto) {
    std::string texto = "<?xml version=\"1.0\"?>\n<Envelope><Body>" + objeto + "</Body></Envelope>";
    for (const char* tira :
         {"<Envelope><Body><romaneio>", "</romaneio></Body></Envelope>", "<Envelope><Body>", "</Body></Envelope>"})
        texto = rtl::StringReplace(texto, tira, "", rtl::rfReplaceAll);
    return texto;
}

}  // namespace

std::unique_ptr<safetrace::romaneio> GeraRomaneioSafeTrace(double pedido, double romaneio) {
    auto doc = std::make_unique<safetrace::romaneio>();
    try {
        CarregaPedidoSafeTrace(*doc, pedido, romaneio);
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Erro na geração dos dados de Integração Safe Trace: ") + e.what());
    }
    return doc;
}

std::string MontaXMLSafeTrace(const safetrace::romaneio& documento) {
    EscritorSafeTrace w;
    w.Romaneio(documento);
    return TextoDocumentoSafeTrace(w.xml);
}

std::string MontaXMLSafeTrace(const safetrace::pedido& documento) {
    EscritorSafeTrace w;
    w.Pedido(documento);
    return TextoDocumentoSafeTrace(w.xml);
}

// ---- export -------------------------------------------------------------------------------

namespace {

struct ParametrosSafeTrace {
    bool integra = false;
    std::string url, usuario, senha, destinatario;
    rtl::Variant idAutoTexto;
};

void GravaXMLSafeTrace(const safetrace::romaneio& doc, double romaneio) {
    std::string texto;
    try {
        texto = MontaXMLSafeTrace(doc);
    } catch (const std::exception& e) {
        throw rtl::Exception(
            std::string("Erro na gravação do XML de Integração Safe Trace - Serialização dos dados - ") + e.what());
    }
    try {
        const rtl::Variant agora = rtl::Variant::FromDateTime(DataHoraServidor());
        const std::string usuario = UsuarioBanco();
        if (ExecutaComando("UPDATE KORVA_VEN.SAFETRACE SET XML_REMESSA = :XML, DATA_GERACAO = :DATA,"
                           " USUARIO_GERACAO = :USUARIO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                           {{"XML", texto}, {"DATA", agora}, {"USUARIO", usuario}, {"ROMANEIO", romaneio}}) == 0)
            // Pending until a send succeeds.
            InsereLinha("KORVA_VEN.SAFETRACE",
                        {{"ID_SAFETRACE", ProximoSequencial("KORVA_VEN.SQ_SAFETRACE")},
                         {"SEQUENCIAL_ROMANEIO", romaneio},
                         {"XML_REMESSA", texto},
                         {"DATA_GERACAO", agora},
                         {"USUARIO_GERACAO", usuario},
                         {"SITUACAO", "P"},
                         {"ENVIADO_MANUAL", 0}});
        for (const safetrace::pedido& p : doc.pedidos) {
            const std::string textoPedido = MontaXMLSafeTrace(p);
            const double pedido = rtl::StrToFloat(p.numeroPedido, rtl::FormatSettings::Invariant());
            if (ExecutaComando("UPDATE KORVA_VEN.SAFETRACE_PEDIDO SET XML_REMESSA = :XML, DATA_GERACAO = :DATA,"
                               " USUARIO_GERACAO = :USUARIO WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                               {{"XML", textoPedido}, {"DATA", agora}, {"USUARIO", usuario}, {"PEDIDO", pedido}}) == 0)
                InsereLinha("KORVA_VEN.SAFETRACE_PEDIDO",
                            {{"ID_SAFETRACE_PEDIDO", ProximoSequencial("KORVA_VEN.SQ_SAFETRACE_PEDIDO")},
                             {"SEQUENCIAL_PEDIDO", pedido},
                             {"XML_REMESSA", textoPedido},
                             {"DATA_GERACAO", agora},
                             {"USUARIO_GERACAO", usuario},
                             {"SITUACAO", "E"},
                             {"ENVIADO_MANUAL", 0}});
        }
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Erro na gravação do XML de Integração Safe Trace ") + e.what());
    }
}

// The stored documents of the order, read in full on a connection of its
// own, each handed to the library; replies of several rows joined by ", ".
std::string EnviaXMLPedidoSafeTrace(const std::string& url, const std::string& usuario, const std::string& senha,
                                    double pedido, double romaneio) {
    auto sessao = std::make_unique<db::Database>("SafeTrace", "ORACLE");
    sessao->LoginPrompt = false;
    CopiaParametrosSessao(*sessao);
    sessao->Params.SetValues("BLOB SIZE", "32768");
    sessao->Params.SetValues("BLOBS TO CACHE", "32768");
    sessao->AfterConnect = [](db::Database& d) { PreparaSessaoAplicacao(d); };
    rtl::ScopeExit fecha([&] {
        if (sessao->Connected()) sessao->Close();
    });
    sessao->Open();
    db::Query q;
    q.SetDatabase(sessao.get());
    q.SQL.Add(
        "SELECT SP.XML_REMESSA FROM KORVA_VEN.SAFETRACE_PEDIDO SP"
        "  JOIN KORVA_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = SP.SEQUENCIAL_PEDIDO"
        "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE"
        " WHERE SP.SEQUENCIAL_PEDIDO = :PEDIDO AND PE.SEQUENCIAL_ROMANEIO = :ROMANEIO"
        "   AND C.ATIVO_SAFE_TRACE = 1 AND SP.XML_REMESSA IS NOT NULL"
        " ORDER BY SP.ID_SAFETRACE_PEDIDO");
    q.ParamByName("PEDIDO").SetAsFloat(pedido);
    q.ParamByName("ROMANEIO").SetAsFloat(romaneio);
    q.Open();
    std::string respostas;
    for (bool primeiro = true; !q.Eof(); q.Next(), primeiro = false) {
        db::StringList linhas;
        linhas.SetText(Texto(q.FieldByName("XML_REMESSA")));
        // The document travels as the UTF-8 its declaration implies.
        const std::string resposta = ChamarDLLSafeTrace(url, linhas.Text(), usuario, senha);
        respostas += (primeiro ? "" : ", ") + resposta;
    }
    q.Close();
    return respostas;
}

void AtualizaEnvioSafeTrace(double romaneio) {
    ExecutaComando("UPDATE KORVA_VEN.SAFETRACE SET SITUACAO = 'E', DATA_ENVIO = :DATA, USUARIO_ENVIO = :USUARIO"
                   " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                   {{"DATA", rtl::Variant::FromDateTime(DataHoraServidor())}, {"USUARIO", UsuarioBanco()},
                    {"ROMANEIO", romaneio}});
}

void AtualizaSituacaoSafeTrace(double romaneio, const std::string& situacao) {
    ExecutaComando("UPDATE KORVA_VEN.SAFETRACE SET SITUACAO = :SITUACAO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                   {{"SITUACAO", situacao}, {"ROMANEIO", romaneio}});
}

void NotificaFalhaSafeTrace(const std::string& destinatario, const std::string& resposta, double empresa,
                            const rtl::Variant& idAutoTexto, double romaneio) {
    try {
        auto modelo = ConsultaAberta(
            "SELECT PN.REMETENTE_DEFAULT, AT.ID_PROCESSO_NOTIFICACAO, AT.ASSUNTO, AT.MENSAGEM"
            "  FROM KORVA.AUTO_TEXTO AT"
            "  LEFT JOIN KORVA.PROCESSO_NOTIFICACAO PN ON PN.ID_PROCESSO_NOTIFICACAO = AT.ID_PROCESSO_NOTIFICACAO"
            " WHERE AT.ID_AUTO_TEXTO = :ID",
            {{"ID", idAutoTexto}});
        const std::string remetente = Texto(modelo->FieldByName("REMETENTE_DEFAULT"));
        const double processo = Numero(modelo->FieldByName("ID_PROCESSO_NOTIFICACAO"));
        std::string assunto = Texto(modelo->FieldByName("ASSUNTO"));
        std::string mensagem = Texto(modelo->FieldByName("MENSAGEM"));
        const double idSafeTrace = Numero(ValorConsulta(
            "SELECT ID_SAFETRACE FROM KORVA_VEN.SAFETRACE WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO", {{"ROMANEIO", romaneio}}));
        if (mensagem.empty())
            mensagem = "Falha ao enviar o XML de Integração Safe Trace para o romanenio <SEQUENCIAL_ROMANEIO>.";
        mensagem = rtl::StringReplace(mensagem + resposta, "<SEQUENCIAL_ROMANEIO>", rtl::FloatToStr(romaneio),
                                      rtl::rfReplaceAll | rtl::rfIgnoreCase);
        if (assunto.empty()) assunto = "Falha envio/estrutura Integração Safe Trace";
        // Within a transaction of the caller the row waits for its commit.
        InsereLinha("KORVA.NOTIFICACAO",
                    {{"ID_NOTIFICACAO", ProximoSequencial("KORVA.SQ_NOTIFICACAO")},
                     {"ID_PROCESSO_NOTIFICACAO", processo},
                     {"USUARIO_CRIACAO", rtl::Trim(UsuarioBanco())},
                     {"TIPO", "E"},
                     {"REMETENTE", remetente},
                     {"DESTINATARIO", destinatario},
                     {"ASSUNTO", assunto},
                     {"MENSAGEM", mensagem},
                     {"ENVIADO", 0},
                     {"TABELA", "KORVA_VEN.SAFETRACE"},
                     {"CHAVE", rtl::FloatToStr(idSafeTrace)},
                     {"CODIGO_EMPRESA", empresa}},
                    {{"DATA_CRIACAO", "TRUNC(SYSDATE)"}});
    } catch (const std::exception& e) {
        ui::MessageDlg(std::string("Erro ao gerar Notificação. Erro: ") + e.what(), ui::MsgDlgType::mtError, ui::mbOK);
    }
}

}  // namespace

void EnviarSafeTrace(std::string& xml, bool grava, double codigoEmpresa, double romaneio) {
    auto q = ConsultaAberta(
        "SELECT NVL(INTEGRA_SAFE_TRACE, 0) INTEGRA_SAFE_TRACE, URL_SAFE_TRACE, USUARIO_SAFE_TRACE, SENHA_SAFE_TRACE,"
        "       DESTINATARIO_SAFE_TRACE, ID_AUTO_TEXTO_SAFE_TRACE"
        "  FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
        {{"CODIGO_EMPRESA", codigoEmpresa}});
    if (q->IsEmpty() || Numero(q->FieldByName("INTEGRA_SAFE_TRACE")) != 1) return;
    ParametrosSafeTrace p;
    p.url = Texto(q->FieldByName("URL_SAFE_TRACE"));
    p.usuario = Texto(q->FieldByName("USUARIO_SAFE_TRACE"));
    p.senha = Texto(q->FieldByName("SENHA_SAFE_TRACE"));
    p.destinatario = Texto(q->FieldByName("DESTINATARIO_SAFE_TRACE"));
    p.idAutoTexto = q->FieldByName("ID_AUTO_TEXTO_SAFE_TRACE").Value();
    q.reset();
    if (p.url.empty()) throw rtl::Exception("URL do webservice não está parametrizado!");
    if (p.usuario.empty()) throw rtl::Exception("O Usuário do webservice não está parametrizado!");
    if (p.senha.empty()) throw rtl::Exception("A Senha do webservice não está parametrizado!");
    if (p.destinatario.empty())
        throw rtl::Exception(
            "O email do destinatário de Notificação em caso de falha de envio/estrutura não está parametrizado!");
    p.usuario = rtl::Trim(p.usuario);
    p.senha = rtl::Trim(p.senha);
    rtl::ScopeExit apagaSenha([&] { rtl::WipeSecret(p.senha); });

    auto pedidos = ConsultaPedidosSafeTrace(romaneio, 0);
    std::string resposta;
    try {
        for (; !pedidos->Eof(); pedidos->Next()) {
            const double pedido = Numero(pedidos->FieldByName("SEQUENCIAL_PEDIDO"));
            const bool semDocumento =
                Numero(ValorConsulta(
                    "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO PE"
                    "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = PE.CODIGO_CLIENTE"
                    " WHERE PE.SEQUENCIAL_PEDIDO = :PEDIDO AND C.ATIVO_SAFE_TRACE = 1"
                    "   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.SAFETRACE_PEDIDO SP"
                    "                    WHERE SP.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO AND SP.XML_REMESSA IS NOT NULL)",
                    {{"PEDIDO", pedido}})) > 0;
            if (semDocumento) xml.clear();
            if (xml.empty()) {
                const std::unique_ptr<safetrace::romaneio> doc = GeraRomaneioSafeTrace(pedido, romaneio);
                if (grava) GravaXMLSafeTrace(*doc, romaneio);
            }
            resposta = EnviaXMLPedidoSafeTrace(p.url, p.usuario, p.senha, pedido, romaneio);
            if (rtl::UpperCase(resposta).find("FALHA") != std::string::npos)
                throw rtl::Exception(resposta + " Pedido: " + rtl::FloatToStr(pedido));
            AtualizaEnvioSafeTrace(romaneio);
        }
    } catch (const std::exception& e) {
        // Neither the message nor the notification ever shows the password.
        const std::vector<std::string> segredo{p.senha};
        const std::string texto = net::MaskSecrets(e.what(), segredo);
        AtualizaSituacaoSafeTrace(romaneio, "P");
        NotificaFalhaSafeTrace(p.destinatario, net::MaskSecrets(resposta, segredo), codigoEmpresa, p.idAutoTexto,
                               romaneio);
        throw rtl::Exception("Falha no envio do XML. Erro: " + texto);
    }
}

}  // namespace korva
