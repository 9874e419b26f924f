// The slip registration client: its settings, its addresses, the
// registration pass, the situation pass with the discard of a failed
// registration and the storing of the slip document, and the history row of
// each call. Requests go out through the platform's HTTP client with TLS
// verified; bodies are the UTF-8 JSON of the maps' converters, as written.
#include "banking/U_PlugBoleto.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "banking/U_MapaCamposPlugBoleto.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/net/http.h"
#include "platform/net/json.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"

namespace korva {

// ---------------------------------------------------------------- settings

namespace {

std::string Variavel(const char* nome) {
    const char* v = std::getenv(nome);
    return v ? rtl::Trim(v) : std::string();
}

std::string LeArquivo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TConfiguracaoPlugBoleto LeAmbiente() {
    TConfiguracaoPlugBoleto c;
    c.UrlProducao = Variavel("KORVA_PLUGBOLETO_URL_PRODUCAO");
    c.UrlHomologacao = Variavel("KORVA_PLUGBOLETO_URL_HOMOLOGACAO");
    c.UrlImpressaoProducao = Variavel("KORVA_PLUGBOLETO_URL_IMPRESSAO_PRODUCAO");
    c.UrlImpressaoHomologacao = Variavel("KORVA_PLUGBOLETO_URL_IMPRESSAO_HOMOLOGACAO");
    c.CnpjSoftwareHouse = Variavel("KORVA_PLUGBOLETO_CNPJ_SH");
    c.TokenSoftwareHouse = Variavel("KORVA_PLUGBOLETO_TOKEN_SH");
    if (c.TokenSoftwareHouse.empty()) {
        const std::string arquivo = Variavel("KORVA_PLUGBOLETO_TOKEN_SH_ARQUIVO");
        if (!arquivo.empty()) c.TokenSoftwareHouse = rtl::Trim(LeArquivo(arquivo));
    }
    c.CnpjCedentePadrao = Variavel("KORVA_PLUGBOLETO_CNPJ_CEDENTE");
    c.CaBundleFile = Variavel("KORVA_PLUGBOLETO_CA");
    return c;
}

bool Cnpj14(const std::string& v) { return v.size() == 14 && rtl::IsDigits(v); }

bool Token32(const std::string& v) {
    return v.size() == 32 && std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Refuses, before anything is sent, settings a request could not go out with.
void ExigeEndereco(const std::string& url, const char* variavel) {
    if (url.empty())
        throw rtl::Exception(std::string("O endereço do serviço PlugBoleto não está configurado (") + variavel + ").");
    if (rtl::LowerCase(url).rfind("https://", 0) != 0)
        throw rtl::Exception(std::string("O endereço do serviço PlugBoleto deve usar HTTPS (") + variavel +
                             "); nada foi enviado.");
}

void ExigeCredenciais() {
    const TConfiguracaoPlugBoleto& c = ConfiguracaoPlugBoleto();
    if (!Cnpj14(c.CnpjSoftwareHouse))
        throw rtl::Exception("O CNPJ da software house do PlugBoleto não está configurado com 14 dígitos "
                             "(KORVA_PLUGBOLETO_CNPJ_SH).");
    if (!Token32(c.TokenSoftwareHouse))
        throw rtl::Exception("O token da software house do PlugBoleto não está configurado com 32 caracteres "
                             "hexadecimais (KORVA_PLUGBOLETO_TOKEN_SH ou KORVA_PLUGBOLETO_TOKEN_SH_ARQUIVO).");
}

std::string SemBarraFinal(std::string url) {
    if (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

bool EmProducao() { return TServicosPlugBoleto::Producao() == "1"; }

std::string Servico(bool producao) {
    const TConfiguracaoPlugBoleto& c = ConfiguracaoPlugBoleto();
    return producao ? c.UrlProducao : c.UrlHomologacao;
}

std::string Impressao(bool producao) {
    const TConfiguracaoPlugBoleto& c = ConfiguracaoPlugBoleto();
    return producao ? c.UrlImpressaoProducao : c.UrlImpressaoHomologacao;
}

// The endpoints: the base each one uses and its path.
enum class Base { Servico, Impressao };
enum class Ambiente { Alternavel, Fixo };

std::string Endereco(Base base, Ambiente ambiente, const char* caminho) {
    const bool producao = ambiente == Ambiente::Alternavel && EmProducao();
    const std::string raiz = base == Base::Servico ? Servico(producao) : Impressao(producao);
    const char* variavel = base == Base::Servico
                               ? (producao ? "KORVA_PLUGBOLETO_URL_PRODUCAO" : "KORVA_PLUGBOLETO_URL_HOMOLOGACAO")
                               : (producao ? "KORVA_PLUGBOLETO_URL_IMPRESSAO_PRODUCAO"
                                           : "KORVA_PLUGBOLETO_URL_IMPRESSAO_HOMOLOGACAO");
    ExigeEndereco(raiz, variavel);
    return SemBarraFinal(raiz) + caminho;
}

}  // namespace

TConfiguracaoPlugBoleto& ConfiguracaoPlugBoleto() {
    static TConfiguracaoPlugBoleto configuracao = LeAmbiente();
    return configuracao;
}

void RecarregaConfiguracaoPlugBoleto() { ConfiguracaoPlugBoleto() = LeAmbiente(); }

// ---------------------------------------------------------------- addresses

std::string TServicosPlugBoleto::IncluiServicoBoleto() {
    return Endereco(Base::Servico, Ambiente::Alternavel, "/api/v1/boletos/lote");
}
std::string TServicosPlugBoleto::ConsultaBoleto() { return Endereco(Base::Servico, Ambiente::Alternavel, "/api/v1/boletos"); }
std::string TServicosPlugBoleto::SolicitandoPDF() {
    return Endereco(Base::Servico, Ambiente::Alternavel, "/api/v1/boletos/impressao/lote");
}
std::string TServicosPlugBoleto::ProtocoloPDF() {
    return Endereco(Base::Impressao, Ambiente::Alternavel, "/api/v1/boletos/impressao/lote/");
}
std::string TServicosPlugBoleto::DescartaServicoBoleto() {
    return Endereco(Base::Servico, Ambiente::Alternavel, "/api/v1/boletos/descarta/lote");
}
std::string TServicosPlugBoleto::ConsultaRemessaAlteracao() {
    return Endereco(Base::Servico, Ambiente::Fixo, "/api/v1/boletos/altera/lote/");
}
std::string TServicosPlugBoleto::ConsultaRemessaBaixa() {
    return Endereco(Base::Servico, Ambiente::Fixo, "/api/v1/boletos/baixa/lote/");
}
std::string TServicosPlugBoleto::GeraArquivoRemessa() { return Endereco(Base::Servico, Ambiente::Fixo, "/api/v1/remessas/lote"); }
std::string TServicosPlugBoleto::GeraArquivoRemessaAlteracao() {
    return Endereco(Base::Servico, Ambiente::Fixo, "/api/v1/boletos/altera/lote");
}
std::string TServicosPlugBoleto::GeraArquivoRemessaBaixa() {
    return Endereco(Base::Servico, Ambiente::Fixo, "/api/v1/boletos/baixa/lote");
}
std::string TServicosPlugBoleto::IncluiContaCorrente() {
    return Endereco(Base::Servico, Ambiente::Fixo, "/api/v1/cedentes/contas");
}
std::string TServicosPlugBoleto::AlteraContaCorrente() {
    return Endereco(Base::Servico, Ambiente::Fixo, "/api/v1/cedentes/contas/");
}
std::string TServicosPlugBoleto::IncluiConvenioConta() {
    return Endereco(Base::Servico, Ambiente::Fixo, "/api/v1/cedentes/contas/convenios");
}
std::string TServicosPlugBoleto::AlteraConvenioConta() {
    return Endereco(Base::Impressao, Ambiente::Fixo, "/api/v1/cedentes/contas/convenios/");
}
std::string TServicosPlugBoleto::UploadArquivoRetornoRemessa() {
    return Endereco(Base::Servico, Ambiente::Fixo, "/api/v1/retornos");
}
std::string TServicosPlugBoleto::ConsultaArquivoRetornoRemessa() {
    return Endereco(Base::Servico, Ambiente::Fixo, "/api/v1/retornos/");
}

bool IdentificadorPlugBoletoValido(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
}

// ---------------------------------------------------------------- shared steps

namespace {

const char* kJson = "application/json";

void ExigeIdentificador(const std::string& id, const std::string& oQue) {
    if (!IdentificadorPlugBoletoValido(id))
        throw rtl::Exception("Atenção! " + oQue + " do PlugBoleto inválido: \"" + rtl::Copy(id, 1, 60) +
                             "\". Apenas letras, dígitos e \"-\" são aceitos.");
}

std::string Escreve(const net::Json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The issuer's CNPJ: the titles' own column (its digits: the company's
// register keeps it punctuated), else the configured default.
std::string CnpjCedente(const db::Dataset& titulos) {
    if (const db::Field* f = titulos.FindField("CNPJ")) return rtl::OnlyDigits(Texto(*f));
    const std::string padrao = ConfiguracaoPlugBoleto().CnpjCedentePadrao;
    if (!Cnpj14(padrao))
        throw rtl::Exception("O CNPJ do cedente padrão do PlugBoleto não está configurado com 14 dígitos "
                             "(KORVA_PLUGBOLETO_CNPJ_CEDENTE).");
    return padrao;
}

// The headers of every request, for the title of the current row.
void PreparaCliente(net::HttpClient& http, const db::Dataset& titulos) {
    ExigeCredenciais();
    const TConfiguracaoPlugBoleto& c = ConfiguracaoPlugBoleto();
    http.Tls.CaBundleFile = c.CaBundleFile;
    http.ServiceName = "PlugBoleto";
    http.TimeoutMs = c.TimeoutMs;
    http.ConnectTimeoutMs = std::min<long>(30000, c.TimeoutMs);
    http.CustomHeaders = {{"cnpj-sh", c.CnpjSoftwareHouse},
                          {"token-sh", c.TokenSoftwareHouse},
                          {"cnpj-cedente", CnpjCedente(titulos)}};
}

// The environment of the row's account: "1" production, else homologation.
void AmbienteDaLinha(const db::Dataset& titulos) {
    const db::Field* f = titulos.FindField("conta_homologada");
    TServicosPlugBoleto::SetProducao(f ? rtl::Trim(Texto(*f)) : std::string("0"));
}

net::HttpResponse Envia(net::HttpClient& http, const std::string& url, const std::string* corpo) {
    try {
        return corpo ? http.Post(url, *corpo, kJson) : http.Get(url);
    } catch (const net::ETransportError& e) {
        throw rtl::Exception("Não foi possível comunicar com o PlugBoleto: " + std::string(e.what()));
    }
}

net::Json ObjetoJson(const std::string& texto, const std::string& oQue) {
    net::Json j;
    try {
        j = net::ParseJson(texto);
    } catch (const std::exception&) {
        throw rtl::Exception("Atenção! A resposta do PlugBoleto " + oQue + " não é um JSON válido.");
    }
    if (!j.is_object()) throw rtl::Exception("Atenção! A resposta do PlugBoleto " + oQue + " não é um objeto JSON.");
    return j;
}

bool ArrayCheio(const net::Json* j) { return j && j->is_array() && !j->empty(); }

void GravaHistorico(const tLogBoleto& h) {
    try {
        ExecutaComando(
            "BEGIN korva_fin.pkg_historico_plugboleto.inserir_log(:p_sequencial_titulo_receber, :p_json,"
            " :p_json_retorno, :p_resultado, :p_mensagem); END;",
            {{"p_sequencial_titulo_receber", rtl::Variant(h.sequencial_ttulo_receber)},
             {"p_json", rtl::Variant(h.json_envio)},
             {"p_json_retorno", rtl::Variant(h.json_retorno)},
             {"p_resultado", rtl::Variant(h.resultado)},
             {"p_mensagem", rtl::Variant(h.mensagem)}});
    } catch (const std::exception&) {
        // The history is best-effort: it never stops a pass.
    }
}

rtl::Variant Chave(const db::Dataset& titulos) {
    const db::Field* f = titulos.FindField("SEQUENCIAL_TITULO_RECEBER");
    return f && !f->IsNull() ? f->Value() : rtl::Null();
}

// The registration kept on the title, with its account's remittance kind.
void GravaRegistro(const db::Dataset& titulos, const std::string& id) {
    const db::Field* conta = titulos.FindField("SEQ_CONTA_CORRENTE_DEFAULT");
    const rtl::Variant tipo =
        ValorConsulta("SELECT TIPO_REMESSA FROM KORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :conta",
                      {{"conta", conta && !conta->IsNull() ? conta->Value() : rtl::Null()}});
    ExecutaComando("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = :id, TIPO_REMESSA = :tipo"
                   " WHERE SEQUENCIAL_TITULO_RECEBER = :titulo",
                   {{"id", rtl::Variant(id)}, {"tipo", tipo}, {"titulo", Chave(titulos)}});
}

void LimpaRegistroTitulo(const db::Dataset& titulos) {
    ExecutaComando("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = NULL"
                   " WHERE SEQUENCIAL_TITULO_RECEBER = :titulo",
                   {{"titulo", Chave(titulos)}});
}

// ---------------------------------------------------------------- certificate

void VerificaCertificado(const db::Dataset& titulos) {
    const db::Field* dias = titulos.FindField("certificado_boleto_dias_aviso");
    if (!dias)
        throw rtl::Exception(
            "Atenção! Campo [certificado_boleto_dias_aviso] não informado no processo de Inclusão do PlugBoleto");
    const db::Field* vencimento = titulos.FindField("certificado_boleto_vencimento");
    if (!vencimento)
        throw rtl::Exception(
            "Atenção! Campo [certificado_boleto_vencimento] não informado no processo de Inclusão do PlugBoleto");
    const rtl::TDateTime vence = Data(*vencimento);
    if (vence <= 0) return;  // no expiry known: nothing to count down to
    const rtl::TDateTime hoje = rtl::GetClock().Today();
    const rtl::TDateTime dia = rtl::DateOf(vence);
    if (hoje >= dia)
        throw rtl::Exception("O Certificado está Vencido desde " + rtl::DateToStr(vence) +
                             "! É necessário atualizá-lo na Plataforma PlugBoleto e também nos Parâmetros de Cobrança! ");
    const double aviso = Numero(*dias);
    if (aviso > 0 && dia - hoje <= aviso)
        ui::MessageDlg("Faltam " + rtl::IntToStr(rtl::Trunc(dia - hoje)) +
                           " dias para o vencimento do Certificado! É necessário atualizá-lo na Plataforma PlugBoleto e"
                           " também nos Parâmetros de Cobrança antes do vencimento que é " +
                           rtl::DateToStr(vence) + " !",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
}

// ---------------------------------------------------------------- registration

struct Relatorio {
    std::vector<std::string> erros;
    std::vector<std::string> sucessos;

    void Mostra(ui::ColorLog* log) const {
        if (!log) return;
        for (const std::string& e : erros) log->Add(e, ui::clRed, ui::fsBold);
        for (const std::string& s : sucessos) log->Add(s, ui::clGreen, ui::fsBold);
        if (log->CanFocus()) log->SetFocus();
    }
};

// The error text of a refused slip: the service's "erros" object without braces.
std::string TextoErro(const net::Json& resposta) {
    const net::Json* erros = net::JsonFind(resposta, "_dados._falha[0]._erro.erros");
    if (!erros) throw rtl::Exception("Atenção! A resposta do PlugBoleto não trouxe o objeto de erro do boleto.");
    std::string texto;
    for (char c : Escreve(*erros))
        if (c != '{' && c != '}') texto += c;
    return texto;
}

// One title of the registration pass; false when it is skipped (known to
// the service: no request and no history row).
bool RegistraTitulo(db::Dataset& titulos, const net::Json& boleto, ui::ColorLog* log, Relatorio& relatorio,
                    tLogBoleto& historico) {
    const std::string numero = Texto(titulos.FindField("NUMERO_TITULO_BANCO"));
    AmbienteDaLinha(titulos);
    net::HttpClient http;
    PreparaCliente(http, titulos);
    try {
        const std::string id = rtl::Trim(Texto(titulos.FindField("ID_INTEGRACAO_PLUGBOLETO")));
        if (!id.empty()) {
            ExigeIdentificador(id, "Identificador de integração");
            net::HttpClient consulta;
            PreparaCliente(consulta, titulos);
            net::HttpResponse r = Envia(consulta, TServicosPlugBoleto::ConsultaBoleto() + "?IdIntegracao=" + id, nullptr);
            historico.json_envio = r.Url;
            historico.json_retorno = r.Body;
            r.EnsureSuccess();
            if (ArrayCheio(net::JsonFind(ObjetoJson(r.Body, "da consulta do boleto"), "_dados"))) return false;
            // The service has forgotten the slip: it is sent again.
            LimpaRegistroTitulo(titulos);
        }

        const std::string corpo = "[" + Escreve(boleto) + "]";
        historico.json_envio = corpo;
        historico.json_retorno.clear();
        net::HttpResponse r = Envia(http, TServicosPlugBoleto::IncluiServicoBoleto(), &corpo);
        historico.json_retorno = r.Body;
        r.EnsureSuccess();
        const net::Json resposta = ObjetoJson(r.Body, "da inclusão do boleto");
        if (r.Status != 200) return true;

        if (ArrayCheio(net::JsonFind(resposta, "_dados._sucesso"))) {
            const std::string novo = net::JsonString(resposta, "_dados._sucesso[0].idintegracao");
            ExigeIdentificador(novo, "Identificador de integração");
            const std::string texto = "Boleto com título nosso número " + numero + " foi incluído.";
            relatorio.sucessos.push_back(texto);
            GravaRegistro(titulos, novo);
            historico.resultado = "Sucesso";
            historico.mensagem = texto;
            return true;
        }
        historico.resultado = "Erro";
        // A refusal that still names the slip's id: the slip is there.
        const std::string existente = net::JsonString(resposta, "_dados._falha[0]._dados.idintegracao");
        if (!existente.empty()) {
            ExigeIdentificador(existente, "Identificador de integração");
            GravaRegistro(titulos, existente);
        }
        const std::string texto = TextoErro(resposta);
        historico.mensagem = texto;
        if (existente.empty()) relatorio.erros.push_back("Ocorreu um erro:" + texto);
    } catch (const net::EHttpStatusError& e) {
        if (e.Status == 400) {
            if (log) {
                relatorio.erros.push_back("Boleto com o título nosso número " + numero + " não foi incluído. ");
                relatorio.erros.push_back(
                    "Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente Convenio Número. "
                    "Campos Obrigatórios. ");
            } else {
                ui::MessageDlg(" Boleto " + numero + " não Gerado, Verifique os campos Cedente Conta Número, " +
                                   "Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios.",
                               ui::MsgDlgType::mtWarning, ui::mbOK);
            }
        } else if (e.Status == 403) {
            if (log) {
                relatorio.erros.push_back("Boleto com título nosso número " + numero + " não foi incluído. ");
                relatorio.erros.push_back("Número do Banco, Conta e/ou Dígito Verificador Inválidos. ");
            } else {
                ui::MessageDlg(" Boleto " + numero + " não Gerado, Número do Banco, Conta e/ou Dígito Verificador Inválidos. ",
                               ui::MsgDlgType::mtWarning, ui::mbOK);
            }
        } else {
            relatorio.erros.push_back("Boleto com título nosso número " + numero + " não foi incluído. " +
                                      std::string(e.what()));
        }
        historico.resultado = "Erro";
        historico.mensagem = e.Body;
    }
    return true;
}

// ---------------------------------------------------------------- situation

// The document through a private temporary file of its name (a folder only
// this user reads, removed afterwards), as it is kept with the title.
std::string PassaPorArquivoPrivado(const std::string& nome, const std::string& conteudo) {
    std::string modelo = rtl::IncludeTrailingPathDelimiter(rtl::TempFolder()) + "korva-plugboleto-XXXXXX";
    if (!::mkdtemp(modelo.data())) throw rtl::Exception("Não foi possível criar a pasta temporária do boleto.");
    const std::string pasta = modelo;
    const std::string arquivo = rtl::SafeJoin(pasta, nome);
    rtl::ScopeExit limpa([&] {
        ::unlink(arquivo.c_str());
        ::rmdir(pasta.c_str());
    });
    const int fd = ::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw rtl::Exception("Não foi possível gravar o arquivo temporário do boleto " + nome + ".");
    size_t escrito = 0;
    while (escrito < conteudo.size()) {
        const ssize_t n = ::write(fd, conteudo.data() + escrito, conteudo.size() - escrito);
        if (n <= 0) {
            ::close(fd);
            throw rtl::Exception("Não foi possível gravar o arquivo temporário do boleto " + nome + ".");
        }
        escrito += static_cast<size_t>(n);
    }
    ::close(fd);
    return LeArquivo(arquivo);
}

// Keeps the document with the title; with "E-DOC" it takes the place of the
// title's older documents, in one unit: a failure leaves them as they were.
void GuardaDocumento(const db::Dataset& titulos, const std::string& id, const std::string& documento,
                     const std::string& modulo, const std::string& origem, const std::string& justificativa) {
    const bool substitui = origem == "E-DOC";
    if (!substitui && origem != "TITULOS_RECEBER") return;
    TDadosBoleto dados;
    dados.sequencialTitulo = Numero(Chave(titulos));
    dados.valorBoleto = Numero(titulos.FindField("VALOR"));
    dados.nomeArquivo = "pb_" + rtl::FormatDateTime("dd-mm-yyyy", rtl::GetClock().Today()) + "_" + id + ".pdf";
    if (modulo == "FINANCEIRO" || modulo == "GESTAO_VENDAS") {
        dados.origem = modulo == "FINANCEIRO" ? "M" : "A";
        dados.justificativa = justificativa;
    }
    dados.arquivoBoleto = PassaPorArquivoPrivado(dados.nomeArquivo, documento);

    TransacaoPontoSalvo transacao(db::Database::Get("Data_Base"), "BOLETO_PLUGBOLETO");
    const double novo = ProximoSequencial("KORVA_FIN.SQ_TITULO_RECEBER_BOLETO");
    InsereLinha("KORVA_FIN.TITULO_RECEBER_BOLETO",
                {{"ID_TITULO_RECEBER_BOLETO", rtl::Variant(novo)},
                 {"SEQUENCIAL_TITULO_RECEBER", rtl::Variant(dados.sequencialTitulo)},
                 {"NOME_ARQUIVO", rtl::Variant(dados.nomeArquivo)},
                 {"BOLETO_IMPRESSO", rtl::Variant(rtl::Bytes(dados.arquivoBoleto.begin(), dados.arquivoBoleto.end()))},
                 {"ORIGEM", rtl::Variant(dados.origem)},
                 {"VALOR_BOLETO", rtl::Variant(dados.valorBoleto)},
                 {"JUSTIFICATIVA", rtl::Variant(dados.justificativa)}},
                {{"USUARIO_CRIACAO", "USER"}, {"DATA_CRIACAO", "SYSDATE"}});
    if (substitui)
        ExecutaComando("DELETE FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :titulo"
                       " AND ID_TITULO_RECEBER_BOLETO <> :novo",
                       {{"titulo", rtl::Variant(dados.sequencialTitulo)}, {"novo", rtl::Variant(novo)}});
    transacao.Confirma();
}

// Discards a failed registration at the service and clears its id on every
// title that holds it, so that the next registration pass sends them again.
void Descarta(net::HttpClient& http, const std::string& id) {
    const std::string corpo = Escreve(net::Json::array({id}));
    net::HttpResponse r = Envia(http, TServicosPlugBoleto::DescartaServicoBoleto(), &corpo);
    r.EnsureSuccess();
    ObjetoJson(r.Body, "do descarte do boleto");
    ExecutaComando("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = NULL"
                   " WHERE ID_INTEGRACAO_PLUGBOLETO = :id",
                   {{"id", rtl::Variant(id)}});
}

void ConsultaTitulo(db::Dataset& titulos, const std::string& id, const std::string& modulo, const std::string& origem,
                    const std::string& justificativa, ui::ColorLog* log, tLogBoleto& historico) {
    ExigeIdentificador(id, "Identificador de integração");
    AmbienteDaLinha(titulos);
    net::HttpClient http;
    PreparaCliente(http, titulos);
    const std::string endereco = TServicosPlugBoleto::ConsultaBoleto() + "?IdIntegracao=" + id;
    historico.json_envio = endereco;
    net::HttpResponse r = Envia(http, endereco, nullptr);
    historico.json_retorno = r.Body;
    r.EnsureSuccess();
    const net::Json consulta = ObjetoJson(r.Body, "da consulta do boleto");
    const net::Json* dados = net::JsonFind(consulta, "_dados");
    if (ArrayCheio(dados)) {
        tplugBoleto boleto{id, net::JsonString((*dados)[0], "situacao")};
        // A failed registration is told by the situation the service
        // reports, never by a word somewhere in its reply.
        if (rtl::UpperCase(rtl::Trim(boleto.situacao)) == "FALHA") {
            Descarta(http, id);
            if (!log)
                ui::MessageDlg("Atenção! Boleto em situação de Falha, por favor, verifique os dados do título.",
                               ui::MsgDlgType::mtWarning, ui::mbOK);
            historico.resultado = "erro";
            historico.mensagem = "Boleto em situação de Falha";
            historico.json_retorno.clear();
            return;
        }

        const std::string corpo = MontaJsonImpressao(&titulos, MapaCamposImpressao, {id});
        net::HttpResponse p = Envia(http, TServicosPlugBoleto::SolicitandoPDF(), &corpo);
        historico.json_retorno = p.Body;
        p.EnsureSuccess();
        if (p.Body.find("PROCESSANDO") != std::string::npos) historico.mensagem = "Impressão em processamento";
        const net::Json impressao = ObjetoJson(p.Body, "da impressão do boleto");
        if (!net::JsonFind(impressao, "_dados"))
            throw rtl::Exception("Atenção boleto não processado! Objeto _dados não encontrado");
        const std::string protocolo = rtl::Trim(net::JsonString(impressao, "_dados.protocolo"));
        ExigeIdentificador(protocolo, "Protocolo de impressão");

        rtl::Sleep(100);
        net::HttpResponse documento = Envia(http, TServicosPlugBoleto::ProtocoloPDF() + protocolo, nullptr);
        documento.EnsureSuccess();
        GuardaDocumento(titulos, id, documento.Body, modulo, origem, justificativa);
    }
    historico.resultado = "Sucesso";
}

}  // namespace

void RegistraBoletosPlugBoleto(ui::Component*, db::Dataset& titulos, db::Dataset* observacao, ui::ColorLog* log) {
    VerificaCertificado(titulos);
    ExigeCredenciais();
    const net::Json boletos = net::ParseJson(MontaJsonBoletos(&titulos, MapaCamposTitulo, observacao));

    Relatorio relatorio;
    titulos.First();
    for (size_t i = 0; i < boletos.size() && !titulos.Eof(); ++i) {
        tLogBoleto historico;
        historico.sequencial_ttulo_receber = Numero(Chave(titulos));
        try {
            if (!RegistraTitulo(titulos, boletos[i], log, relatorio, historico)) {
                ui::Application->ProcessMessages();
                titulos.Next();
                continue;
            }
        } catch (const std::exception& e) {
            // Anything but a refusal by status ends the pass, with the
            // title's row written and what was done so far shown.
            historico.resultado = "Erro";
            historico.mensagem = e.what();
            GravaHistorico(historico);
            relatorio.Mostra(log);
            throw;
        }
        GravaHistorico(historico);
        ui::Application->ProcessMessages();
        titulos.Next();
    }

    if (log) {
        relatorio.Mostra(log);
    } else if (!relatorio.erros.empty()) {
        std::string texto;
        for (const std::string& e : relatorio.erros) texto += (texto.empty() ? "" : "\r\n") + e;
        throw rtl::Exception(texto);
    }
}

void ConsultaSituacaoBoletos(ui::Component*, db::Dataset& titulos, const std::string& modulo, const std::string& origem,
                             const std::string& justificativa, ui::ColorLog* log) {
    titulos.First();
    while (!titulos.Eof()) {
        const db::Field* campo = titulos.FindField("ID_INTEGRACAO_PLUGBOLETO");
        if (!campo || campo->IsNull() || rtl::Trim(Texto(*campo)).empty()) {
            titulos.Next();
            continue;
        }
        tLogBoleto historico;
        historico.sequencial_ttulo_receber = Numero(Chave(titulos));
        try {
            ConsultaTitulo(titulos, rtl::Trim(Texto(*campo)), modulo, origem, justificativa, log, historico);
        } catch (const std::exception& e) {
            historico.resultado = "Erro";
            historico.mensagem = e.what();
            if (log) log->Add(e.what(), ui::clRed, ui::fsBold);
            else ui::MessageDlg(e.what(), ui::MsgDlgType::mtError, ui::mbOK);
        }
        GravaHistorico(historico);
        ui::Application->ProcessMessages();
        titulos.Next();
    }
}

}  // namespace korva
