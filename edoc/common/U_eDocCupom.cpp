// The coupon engine's settings, the coupon's log, the reading of the
// manager's consult answer, the coupon's situations and its small services
// (see U_eDocCupom.h).
//
// A coupon's situation changes at once, before and after it goes to the
// authority: alone each change commits; inside a transaction the embedding
// application holds on the point-of-sale connection it stays in that
// transaction (a savepoint undoes only the change that failed), so that
// this library never ends a transaction it did not start.
#include "edoc/common/U_eDocCupom.h"
#include "edoc/common/U_eDocCupomInterno.h"
#include "edoc/common/U_eDocConfiguracaoManager.h"

#include <string>
#include <vector>

#include "edoc/common/U_eDoc_api.h"
#include "frame/U_Consultas.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/connections.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/colorlog_rtf.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"

namespace korva {

namespace {

const char* const kSqlCupomNFCe =
    "SELECT SITUACAO, CHAVE_ACESSO, NUMERO_CUPOM, CRIACAO_USER, TIPO_EMISSAO_NFCE, SITUACAO_CUPOM_IGNORADO, ID_CUPOM"
    "  FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM";

// The settings of a company and register; the first register of the company
// when none is named.
const char* const kSqlCupomParametros =
    "SELECT PAR.EDOC_USUARIO, PAR.EDOC_HOST, PAR.EDOC_PORTA, PAR.EDOC_GRUPO, PAR.EDOC_SENHA, PAR.EDOC_SERIE_SCAN,"
    "       PAR.EDOC_MOTIVOS_CONTINGENCIA, PAR.EDOC_DELIMITADOR, PAR.VERSAO_XML_NFCE, PAR.VERSAO_XML,"
    "       KORVA_PDV.SO_NUMERO(E.CGC) CNPJ, PAR.IMPRESSORAS_EDOC, P.NFCE_IMPRESSORA, P.FORMA_IMPRESSAO, P.SERIE_NOTA,"
    "       P.CONTINGENCIA_FORMA, PV.SERIE SERIE_NFE,"
    "       DECODE(NVL(P.TIPO_EMISSAO_CONTINGENCIA, 0), 0, 9, P.TIPO_EMISSAO_CONTINGENCIA) TIPO_EMISSAO_CONTINGENCIA,"
    "       NVL(P.CONTINGENCIA_MOTIVO, 'Contingência OFFLINE configurada automaticamente pelo sistema')"
    "         CONTINGENCIA_MOTIVO,"
    "       P.SEQUENCIAL_PDV, PAR.CODIGO_EMPRESA"
    "  FROM KORVA_PDV.PARAMETROS PAR"
    "  JOIN KORVA_PDV.EMPRESA E ON E.CODIGO_EMPRESA = PAR.CODIGO_EMPRESA"
    "  JOIN KORVA_PDV.PDV P ON P.CODIGO_EMPRESA = PAR.CODIGO_EMPRESA"
    "  JOIN KORVA_PDV.PARAMETROS_VENDA PV ON PV.CODIGO_EMPRESA = PAR.CODIGO_EMPRESA"
    " WHERE PAR.CODIGO_EMPRESA = :CODIGO_EMPRESA"
    "   AND (P.SEQUENCIAL_PDV = :sequencial_pdv OR :sequencial_pdv = 0)"
    " ORDER BY P.SEQUENCIAL_PDV";

// The manager's words of a consult answer as the coupon's letters.
struct CupomPalavra {
    const char* palavra;
    const char* letra;
};
const CupomPalavra kCupomSituacoes[] = {
    {"AUTORIZADA", "A"}, {"CANCELADA", "C"}, {"DENEGADA", "G"}, {"REJEITADA", "D"}, {"INUTILIZADA", "D"},
};
// Motives that leave the document in processing, the first one found wins.
const char* const kCupomMotivosProcessamento[] = {
    "INDEVIDO",          "EXISTE NFE JA AUTORIZADO",
    "LOTE EM PROCESSAMENTO", "DUPLICIDADE",
    "INVALIDCONTENTTYPE", "OPERATION TIMED OUT",
    "NAO CONSTA NA BASE DE DADOS DA SEFAZ", "NÃO CONSTA NA BASE DE DADOS DA SEFAZ",
    "ENVIADA",           "ENVIADO",
};

// Upper case of the letters a to z only, as the motive is compared.
std::string CupomMaiusculasAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

std::unique_ptr<db::Query> CupomConsulta(const char* sql) {
    auto q = std::make_unique<db::Query>(std::string(kCupomConexao));
    q->SQL.SetText(sql);
    return q;
}

void CupomExecuta(const std::string& sql, const Binds& binds, const std::function<void(db::Query&)>& memos) {
    db::Database& pdv = conexaoPDV();
    db::Query q{std::string(kCupomConexao)};
    q.SetDatabase(&pdv);
    q.SQL.SetText(sql);
    LigaBinds(q.Params, binds);
    if (memos) memos(q);
    EmTransacao(pdv, [&q] { q.ExecSQL(); });
}

rtl::Variant CupomValor(const std::string& sql, const Binds& binds) {
    db::Query q{std::string(kCupomConexao)};
    q.SetDatabase(&conexaoPDV());
    q.SQL.SetText(sql);
    LigaBinds(q.Params, binds);
    q.Open();
    return q.IsEmpty() ? rtl::Variant() : q.Fields(0).Value();
}

db::Database& conexaoPDV() {
    db::Database* pdv = db::FindConnection(kCupomConexao);
    if (!pdv) throw rtl::Exception("A conexão Global_Library do PDV não está disponível nesta instalação.");
    return *pdv;
}

TeDocCupom::TeDocCupom(TelaCupom tela) : tela_(std::move(tela)) {
    IdHTTP1 = std::make_unique<net::HttpClient>();
    Q_NFCe = CupomConsulta(kSqlCupomNFCe);
    Q_Parametros_NFCe_DBE = CupomConsulta(kSqlCupomParametros);
    Q_existeCST900_NFCe = CupomConsulta(
        "SELECT MAX(ID_CUPOM) ID_CUPOM FROM KORVA_PDV.CUPOM_ITEM WHERE ID_CUPOM = :P_ID_CUPOM AND ICMS_CST = '900'");
    ConstroiConsultasTX2();
}

TeDocCupom::~TeDocCupom() {
    if (IdHTTP1)
        for (auto& [nome, valor] : IdHTTP1->CustomHeaders) rtl::WipeSecret(valor);
}

// ---- settings

void TeDocCupom::setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double Sequencial_PDV,
                                         TOrigemEnvio_Log Origem_Envio_log) {
    FtipoConexao = tipoConexao;
    db::Query* q = nullptr;
    if (tipoConexao == tcBDE) {
        q = tela_.parametros ? tela_.parametros() : nullptr;
        if (!q) throw rtl::Exception("Atenção! Parâmetros do eDoc não disponíveis nesta tela.");
        q->Close();
        q->ParamByName("CODIGO_EMPRESA").SetValue(rtl::Variant(empresa));
        q->Open();
    } else {
        q = Q_Parametros_NFCe_DBE.get();
        q->SetDatabase(&conexaoPDV());
        q->Close();
        q->ParamByName("CODIGO_EMPRESA").SetValue(rtl::Variant(empresa));
        q->ParamByName("sequencial_pdv").SetValue(rtl::Variant(Sequencial_PDV));
        q->Open();
    }
    // A company without settings leaves the connection as it was.
    if (q->IsEmpty()) return;
    ExigeConfiguracaoManager(*q);
    const std::string host = TextoAparado(q->FieldByName("EDOC_HOST"));
    bool semTls = false;
    ServerURL = gerenciador::enderecoBase(host, TextoAparado(q->FieldByName("EDOC_PORTA")), &semTls);
    std::string senha = TextoAparado(q->FieldByName("EDOC_SENHA"));
    for (auto& [nome, valor] : IdHTTP1->CustomHeaders) rtl::WipeSecret(valor);
    IdHTTP1->CustomHeaders = {{"Cookie", gerenciador::cookie(TextoAparado(q->FieldByName("CNPJ")),
                                                             TextoAparado(q->FieldByName("EDOC_GRUPO")),
                                                             TextoAparado(q->FieldByName("EDOC_USUARIO")), senha)}};
    rtl::WipeSecret(senha);
    IdHTTP1->Tls.CaBundleFile = CaBundleManagerEDoc();
    delimitador = TextoAparado(q->FieldByName("EDOC_DELIMITADOR"));
    fOrigemEnvioNota = Origem_Envio_log;
    if (semTls)
        log("Atenção! O Gerenciador e-Doc está configurado sem TLS (" + host +
                "): o usuário e a senha da API trafegam sem criptografia.",
            ui::clRed);
}

// ---- the coupon's log

void TeDocCupom::RegistrarLogNFCe(const std::string& Ocorrencia, ui::ColorLog* mmFita, double idCupom,
                                  ui::TColor cor, ui::FontStyles estilo) {
    const bool gravar = Ocorrencia == "Gravar";
    const bool armazena =
        fOrigemEnvioNota == oePDV || fOrigemEnvioNota == oeThreadEnvio || (fOrigemEnvioNota == oeGerenciadoreDOC && gravar);
    if (armazena && idCupom > 0) {
        // The database holds the log as it stood before the line that
        // follows.
        std::string buffer = mmFita ? ui::SalvaLogRtf(*mmFita) : std::string("   ");
        db::Database& pdv = conexaoPDV();
        try {
            if (fOrigemEnvioNota == oeGerenciadoreDOC && gravar) {
                db::Query lido{std::string(kCupomConexao)};
                lido.SetDatabase(&pdv);
                lido.SQL.SetText("SELECT LOG_OPERACAO_VENDA FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :ID_CUPOM");
                lido.ParamByName("ID_CUPOM").SetValue(rtl::Variant(idCupom));
                lido.Open();
                ui::ColorLog oculto(nullptr);
                ui::CarregaLogRtf(oculto, lido.IsEmpty() ? std::string() : Texto(lido.FieldByName("LOG_OPERACAO_VENDA")));
                if (mmFita)
                    for (const ui::ColorLog::Line& l : mmFita->AllLines()) oculto.Add(l.Text, l.Color, l.Style);
                else
                    oculto.Add(buffer);
                buffer = ui::SalvaLogRtf(oculto);
            }
            if (mmFita)
                CupomExecuta("BEGIN UPDATE KORVA_PDV.CUPOM SET LOG_OPERACAO_VENDA = :P_DESCRICAO_LOG"
                             " WHERE ID_CUPOM = :P_ID_CUPOM; END;",
                             {{"P_ID_CUPOM", rtl::Variant(idCupom)}},
                             [&buffer](db::Query& q) { q.ParamByName("P_DESCRICAO_LOG").SetAsMemo(buffer); });
            else
                CupomExecuta("BEGIN UPDATE KORVA_PDV.CUPOM SET LOG_OPERACAO_ENVIO = :P_DESCRICAO_LOG"
                             " WHERE ID_CUPOM = :P_ID_CUPOM; END;",
                             {{"P_ID_CUPOM", rtl::Variant(idCupom)}},
                             [&Ocorrencia](db::Query& q) { q.ParamByName("P_DESCRICAO_LOG").SetAsMemo(Ocorrencia); });
        } catch (const std::exception& e) {
            throw rtl::Exception(std::string("Ocorreu o seguinte erro ao tentar gerar o log no banco de dados: ") +
                                 e.what());
        }
    }
    if (mmFita && !gravar) mmFita->Add("   " + Ocorrencia, cor, estilo);
}

// ---- the manager's consult answer

void TeDocCupom::interpretarRetornoNFCe(const std::string& retorno, TRetornoManager& r, double idCupom) {
    r = TRetornoManager{};
    r.id_documento = idCupom;
    std::string resto = retorno;
    bool acabou = false;
    // Left to right; the field that no delimiter follows takes the rest.
    auto corta = [&]() -> std::string {
        if (acabou) return std::string();
        const size_t p = delimitador.empty() ? std::string::npos : resto.find(delimitador);
        if (p == std::string::npos) {
            acabou = true;
            std::string campo;
            campo.swap(resto);
            return campo;
        }
        std::string campo = resto.substr(0, p);
        resto.erase(0, p + delimitador.size());
        return campo;
    };
    r.protocolo = corta();
    r.chaveAcesso = corta();
    r.digitoChaveAcesso = r.chaveAcesso.empty() ? std::string() : r.chaveAcesso.substr(r.chaveAcesso.size() - 1);
    r.codigoRetorno = corta();
    r.descricaoRetorno = corta();
    r.situacao = corta();
    r.eMailEnviado = corta();
    r.destinatariosEmail = corta();
    r.dataCancelamento = corta();
    r.dataAutorizacao = corta();
    r.numero_documento = corta();
    r.serie_documento = corta();
    r.protocoloCancelamento = corta();
    if (!acabou && !rtl::Trim(resto).empty()) r.xmlDestinatario = resto;

    const std::string palavra = rtl::UpperCase(r.situacao);
    for (const CupomPalavra& p : kCupomSituacoes)
        if (palavra == p.palavra) {
            r.situacao = p.letra;
            break;
        }
    const std::string motivo = CupomMaiusculasAscii(r.descricaoRetorno);
    bool processamento = false;
    for (const char* m : kCupomMotivosProcessamento)
        if (motivo.find(m) != std::string::npos) {
            processamento = true;
            break;
        }
    if (processamento)
        r.situacao = "P";
    else if (motivo.find("NULL") != std::string::npos && !rtl::StartsStr("A", r.situacao) &&
             !rtl::StartsStr("C", r.situacao) && !rtl::StartsStr("G", r.situacao))
        r.situacao = "P";
    if (!r.situacao.empty()) r.descricaoSituacao = buscarDescricaoSituacaoCupom(r.situacao);
}

std::string TeDocCupom::buscarDescricaoSituacaoCupom(const std::string& situacao) {
    try {
        db::Query q{std::string(kCupomConexao)};
        q.SetDatabase(&conexaoPDV());
        q.SQL.SetText(
            "SELECT SUBSTR(KORVA_PDV.DESCRICAO_SITUACAO(:SITUACAO), 1, 100) DESCRICAO_SITUACAO FROM DUAL");
        q.ParamByName("SITUACAO").SetValue(rtl::Variant(situacao));
        q.Open();
        return q.IsEmpty() ? std::string() : Texto(q.FieldByName("DESCRICAO_SITUACAO"));
    } catch (const std::exception& e) {
        ui::MessageDlg(std::string("Ocorreu o seguinte erro ao buscar a situação da NFCe:") + e.what(),
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        return std::string();
    }
}

// ---- the coupon's situations

void TeDocCupom::aplicarRetornoNFCe(const TRetornoManager& retorno, ui::ColorLog* mmFita, TTipoEnvioNFCe tipo) {
    const std::string& s = retorno.situacao;
    const double id = retorno.id_documento;
    if (s == "A") {
        setarSituacaoAutorizadaCupom(retorno);
    } else if (s == "G") {
        // Protocol, date and key are kept on a denied coupon too.
        setarSituacaoAutorizadaCupom(retorno);
        setarSituacaoDenegadaCupom(id);
    } else if (s == "P") {
        setarSituacaoProcessamentoCupom(id);
    } else if (s == "D") {
        DescartarNFCe(id, retorno.chaveAcesso, mmFita, tipo);
        setarSituacaoDigitacaoCupom(id);
    } else if (s.empty() || s == "R" || s == "ENVIADA" || s == "RECEBIDA" || s == "REGISTRADA") {
        setarSituacaoDigitacaoCupom(id);
    }
}

void TeDocCupom::setarSituacaoAutorizadaCupom(const TRetornoManager& retorno) {
    try {
        const std::string data = rtl::Trim(retorno.dataAutorizacao);
        const rtl::TDateTime quando = data.empty() ? rtl::Now() : rtl::StrToDateTime(data);
        CupomExecuta("BEGIN UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'A', NUMERO_PROTOCOLO = :P_PROTOCOLO,"
                     " DATA_AUTORIZACAO = :P_DATA_AUTORIZACAO, CHAVE_ACESSO = :P_CHAVE_ACESSO"
                     " WHERE ID_CUPOM = :P_ID_CUPOM; END;",
                     {{"P_PROTOCOLO", rtl::Variant(retorno.protocolo)},
                      {"P_DATA_AUTORIZACAO", rtl::Variant::FromDateTime(quando)},
                      {"P_CHAVE_ACESSO", rtl::Variant(retorno.chaveAcesso)},
                      {"P_ID_CUPOM", rtl::Variant(retorno.id_documento)}});
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Ocorreu o seguinte erro ao atualizar a NFCe com autorizada: ") + e.what());
    }
}

void TeDocCupom::situacaoCupom(const char* situacao, double idCupom, const char* falha) {
    try {
        CupomExecuta("BEGIN UPDATE KORVA_PDV.CUPOM SET SITUACAO = :P_SITUACAO WHERE ID_CUPOM = :P_ID_CUPOM; END;",
                     {{"P_SITUACAO", rtl::Variant(std::string(situacao))}, {"P_ID_CUPOM", rtl::Variant(idCupom)}});
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string(falha) + "\r" + e.what());
    }
}

void TeDocCupom::setarSituacaoDenegadaCupom(double idCupom) {
    situacaoCupom("G", idCupom, "Problemas ao setar a situação da NFCe para Denegada!");
}
void TeDocCupom::setarSituacaoDigitacaoCupom(double idCupom) {
    situacaoCupom("D", idCupom, "Problemas ao setar a situação da NFCe para Digitação");
}
void TeDocCupom::setarSituacaoProcessamentoCupom(double idCupom) {
    situacaoCupom("P", idCupom, "Problemas ao setar a situação da NFCe para Em Processamento!");
}

void TeDocCupom::gravarTX2Cupom(const TNFCe& nfce) {
    try {
        const std::string texto = nfce.NFCe.Text();
        CupomExecuta("BEGIN UPDATE KORVA_PDV.CUPOM SET TXT2 = :PTXT2 WHERE ID_CUPOM = :PID_CUPOM; END;",
                     {{"PID_CUPOM", rtl::Variant(nfce.id_NFCe)}},
                     [&texto](db::Query& q) { q.ParamByName("PTXT2").SetAsMemo(texto); });
    } catch (const std::exception&) {
        // The text is kept for reference only; the send goes on without it.
    }
}

void TeDocCupom::GravarXMLRetornoSefaz(const std::string& XMLEnvio_RetornadoSEFAZ, const std::string& RetornoSEFAZ,
                                       double id_cupom) {
    try {
        const std::string xml = limparXMLRetorno(XMLEnvio_RetornadoSEFAZ);
        CupomExecuta("BEGIN UPDATE KORVA_PDV.CUPOM SET XML_SEFAZ = :XML_SEFAZ, RETORNO_SEFAZ = :RETORNO_SEFAZ"
                     " WHERE ID_CUPOM = :ID_CUPOM; END;",
                     {{"ID_CUPOM", rtl::Variant(id_cupom)}}, [&](db::Query& q) {
                         q.ParamByName("XML_SEFAZ").SetAsMemo(xml);
                         q.ParamByName("RETORNO_SEFAZ").SetAsMemo(RetornoSEFAZ);
                     });
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Ocorreu o seguinte erro ao gravar o XML de retorno: ") + e.what());
    }
}

std::string TeDocCupom::limparXMLRetorno(const std::string& xml) {
    std::string s = xml;
    // The manager's CDATA section, expected at the start.
    if (rtl::UpperCase(s).find("<![CDATA[<") != std::string::npos) s.erase(0, 9);
    const std::string fimLinha = "\\\\linedelimiter]]>";
    size_t p = s.find(fimLinha);
    if (p != std::string::npos) s.erase(p, fimLinha.size());
    p = s.find("]]>");
    if (p != std::string::npos) s.erase(p, 3);
    return s;
}

double TeDocCupom::fDataServidor() {
    try {
        db::Query q{std::string(kCupomConexao)};
        q.SetDatabase(&conexaoPDV());
        q.SQL.SetText("SELECT SYSDATE \"Data\" FROM DUAL");
        q.Open();
        return q.FieldByName("Data").AsFloat();
    } catch (const std::exception&) {
        throw rtl::Exception("Erro ao buscar a Data Servidor");
    }
}

rtl::TDateTime TeDocCupom::ServerDate() {
    db::Query q{std::string(kCupomConexao)};
    q.SetDatabase(&conexaoPDV());
    q.SQL.SetText("SELECT SYSDATE \"Data\" FROM DUAL");
    q.Open();
    return q.FieldByName("Data").AsDateTime();
}

std::string TeDocCupom::GetNomeDiretorioTemp() {
    try {
        std::string pasta = rtl::TempFolder();
        if (!pasta.empty() && pasta.back() != '/') pasta += '/';
        return pasta;
    } catch (const std::exception&) {
        return std::string();
    }
}

// ---- the manager

std::string TeDocCupom::executa(const gerenciador::Requisicao& r) {
    if (ServerURL.empty()) throw rtl::Exception("Atenção! Gerenciador e-Doc não configurado para a empresa.");
    const std::string url = ServerURL + r.Caminho;
    const net::HttpResponse resposta =
        r.Post ? IdHTTP1->Post(url, r.CorpoEnviado(), "application/x-www-form-urlencoded") : IdHTTP1->Get(url);
    return resposta.Body;
}

std::string TeDocCupom::executaCaminho(const std::string& caminho) {
    gerenciador::Requisicao r;
    r.Caminho = caminho;
    return executa(r);
}

void TeDocCupom::validaException(const std::string& retorno) {
    if (!gerenciador::respostaErro(retorno)) return;
    throw rtl::Exception(gerenciador::mensagemErro(retorno, delimitador));
}

bool TeDocCupom::validaExceptionSemRetornarExcecao(const std::string& retorno) {
    return gerenciador::respostaErro(retorno);
}

std::string TeDocCupom::modeloDocumentoCupom(double idCupom) {
    db::Query q{std::string(kCupomConexao)};
    q.SetDatabase(&conexaoPDV());
    q.SQL.SetText(
        "SELECT M.CODIGO FROM KORVA_PDV.CUPOM C"
        "  JOIN KORVA_PDV.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD"
        " WHERE C.ID_CUPOM = :ID_CUPOM");
    q.ParamByName("ID_CUPOM").SetValue(rtl::Variant(idCupom));
    q.Open();
    return q.IsEmpty() ? std::string() : Texto(q.FieldByName("CODIGO"));
}

void TeDocCupom::DescartarNFCe(double id_cupom, const std::string& chave_Acesso, ui::ColorLog* mmFita,
                               TTipoEnvioNFCe TipoEnvio) {
    const std::string tipo = TipoEnvio == teNFCE ? "NFCe" : "NFe";
    RegistrarLogNFCe("----------------------------------------", mmFita, id_cupom);
    RegistrarLogNFCe("   Descartando " + tipo + "...", mmFita, id_cupom);
    std::string resposta;
    try {
        resposta = executa(gerenciador::descarta(TipoEnvio == teNFCE ? gerenciador::Documento::NFCe
                                                                     : gerenciador::Documento::NFe,
                                                 chave_Acesso));
        validaException(resposta);
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao descartar no Manager e-Doc! ") + e.what());
    }
    RegistrarLogNFCe("   " + resposta, mmFita, id_cupom);
    validaException(resposta);
    RegistrarLogNFCe("----------------------------------------", mmFita, id_cupom);
}

}  // namespace korva
