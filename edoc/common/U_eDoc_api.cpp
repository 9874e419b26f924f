// The e-document manager's requests (see U_eDoc_api.h). Values written
// into a query are percent-encoded, so a printer or group name with a blank
// or an "&" stays one value; access keys and numbers pass as they are.
#include "edoc/common/U_eDoc_api.h"

#include "edoc/common/U_eDocConsultas.h"

#include <cctype>
#include <string>

#include "platform/rtl/strings.h"

namespace korva::gerenciador {

namespace {

std::string Q(const std::string& valor) { return net::PercentEncode(valor); }

Requisicao Get(Documento d, const std::string& resto) {
    Requisicao r;
    r.Caminho = Prefixo(d) + resto;
    return r;
}

Requisicao Formulario(Documento d, const std::string& operacao, net::FormFields campos) {
    Requisicao r;
    r.Post = true;
    r.Caminho = Prefixo(d) + operacao;
    r.Campos = std::move(campos);
    return r;
}

// The form written as "name=value" lines and encoded as one text.
Requisicao FormularioInteiro(Documento d, const std::string& operacao, const net::FormFields& campos) {
    Requisicao r;
    r.Post = true;
    r.Caminho = Prefixo(d) + operacao;
    r.Campos = campos;
    std::vector<std::string> linhas;
    for (const auto& [nome, valor] : campos) linhas.push_back(nome + "=" + valor);
    r.CorpoInteiro = true;
    r.Corpo = net::FormEncode(Linhas(linhas));
    return r;
}

Requisicao Arquivo(Documento d, const std::vector<std::string>& linhas) {
    return Formulario(d, "envia", {{"arquivo", Linhas(linhas)}});
}

std::vector<std::string> Junta(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

std::string Linhas(const std::vector<std::string>& linhas) {
    std::string texto;
    for (size_t i = 0; i < linhas.size(); ++i) {
        if (i) texto += "\r\n";
        texto += linhas[i];
    }
    return texto;
}

std::string Prefixo(Documento d) {
    switch (d) {
        case Documento::NFe: return "/ManagerAPIWeb/nfe/";
        case Documento::CTe: return "/ManagerAPIWeb/cte/";
        case Documento::MDFe: return "/ManagerAPIWeb/mdfe/";
        case Documento::NFSe: return "/ManagerAPIWeb/nfse/";
        case Documento::NFCe: return "/ManagerAPIWeb/nfce/";
    }
    return "/ManagerAPIWeb/nfe/";
}

// ---- common shapes

Requisicao status(Documento d) { return Get(d, "status"); }
Requisicao modoConfiguracao(Documento d, bool getConfig1) { return Get(d, getConfig1 ? "modo?GetConfig=1" : "modo?getconfig"); }
Requisicao modoAltera(Documento d, const std::string& modo) {
    return Get(d, std::string(d == Documento::NFCe ? "modo?modo=" : "modo?Modo=") + Q(modo));
}
Requisicao modoConsulta(Documento d) { return Get(d, "modo"); }
Requisicao modoCertificado(Documento d, const std::string& grupo, const std::string& cnpj, const std::string& cidade) {
    std::string q = "modo?GETVENCIMENTOCERTIFICADO";
    if (d == Documento::NFSe) q += "&nomecidade=" + Q(cidade);
    return Get(d, q + "&Grupo=" + Q(grupo) + "&CNPJ=" + Q(cnpj));
}
Requisicao modoUnidadeTributada(const std::string& valor) {
    return Get(Documento::NFe, "modo?ImprimirUnidadeTributada=" + Q(valor));
}
Requisicao resolve(Documento d, const std::string& chave) { return Formulario(d, "resolve", {{"chaveNota", chave}}); }
Requisicao descarta(Documento d, const std::string& chave) { return Formulario(d, "descarta", {{"chaveNota", chave}}); }
Requisicao xml(Documento d, const std::string& chave) { return Get(d, "xml?ChaveNota=" + Q(chave)); }

// ---- NF-e

Requisicao enviaNFe(const std::string& lote, const std::vector<std::string>& tx2, bool sozinho) {
    std::vector<std::string> linhas = Junta({"NumLote=" + lote, "Formato=tx2"}, tx2);
    if (sozinho) linhas.push_back("ignorarmodo=true");
    return Arquivo(Documento::NFe, linhas);
}
Requisicao enviaNFCe(const std::string& lote, const std::vector<std::string>& tx2) {
    std::vector<std::string> linhas = Junta({"NumLote=" + lote, "Formato=tx2"}, tx2);
    linhas.push_back("ignorarmodo=true");
    return Arquivo(Documento::NFCe, linhas);
}
Requisicao enviaDFe(const std::vector<std::string>& linhas) {
    return Arquivo(Documento::NFe, Junta({"Documento=dfe"}, linhas));
}
Requisicao consultaLoteNFe(const std::string& lote) {
    return Get(Documento::NFe,
               "consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,"
               "nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFe&Filtro=lote=" + Q(lote));
}
Requisicao consultaChaveNFe(const std::string& chave) {
    return Get(Documento::NFe,
               "consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,email,dtCancelamento,"
               "dtAutorizacao,numero,serie,nprotcanc&Filtro=chave=" + Q(chave));
}
Requisicao consultaChaveCompletaNFe(const std::string& chave, Documento d) {
    return Get(d, std::string("consulta?limite=1&Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,"
                              "dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=") +
                      (d == Documento::NFCe ? "TspdNFCe" : "TspdNFe") + "&Filtro=chave=" + Q(chave));
}
Requisicao consultaAposEpecNFe(const std::string& chave) {
    return Get(Documento::NFe,
               "consulta?&Campos=nprotenvio,chave,xmotivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,nnf,"
               "serie,nprotcanc,xmldestinatario&Visao=TspdNFe&Filtro=chave=" + Q(chave) + "&Ordem=handle%20desc");
}
Requisicao consultaXmlAutorizadoNFe(const std::string& chave, Documento d) {
    return Get(d, std::string("consulta?&Campos=xmldestinatario&Visao=") +
                      (d == Documento::NFCe ? "TspdNFCe" : "TspdNFe") + "&Filtro=chave=" + Q(chave) +
                      "+and+situacao=AUTORIZADA&Limite=100&Inicio=0&Ordem=handle%20desc");
}
Requisicao consultaXmlCancelamentoNFe(const std::string& chave) {
    return Get(Documento::NFe, "consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdNFe&Filtro=chave=" + Q(chave));
}
Requisicao cancelaNFe(const std::string& chave, const std::string& justificativa, const std::string& cnpj,
                      const std::string& grupo, Documento d) {
    return Formulario(d, "cancela",
                      {{"ChaveNota", chave}, {"Justificativa", justificativa}, {"CNPJ", cnpj}, {"Grupo", grupo}});
}
Requisicao inutilizaNFe(const std::string& grupo, const std::string& cnpj, int ano, const std::string& serie,
                        const std::string& inicial, const std::string& final, const std::string& justificativa,
                        Documento d) {
    return Formulario(d, "inutiliza",
                      {{"Grupo", grupo}, {"CNPJ", cnpj}, {"Ano", std::to_string(ano % 100)}, {"Serie", serie},
                       {"NFIni", inicial}, {"NFFin", final}, {"Justificativa", justificativa}});
}
Requisicao email(Documento d, const Email& e) {
    return FormularioInteiro(d, "email",
                             {{"EmailDestinatario", e.destinatario}, {"ChaveNota", e.chave}, {"EmailCCo", e.cco},
                              {"EmailCC", e.cc}, {"Assunto", e.assunto}, {"Texto", e.texto}, {"AnexaPDF", e.anexaPdf}});
}
Requisicao imprimePdfNFe(const std::string& chave, bool urlMaiusculo) {
    return Get(Documento::NFe, "imprime?ChaveNota=" + Q(chave) + (urlMaiusculo ? "&Url=1" : "&url=1&ModoImpressao=PDF"));
}
Requisicao imprimeImpressoraNFe(const std::string& chave, const std::string& impressora) {
    return Get(Documento::NFe, "imprime?ChaveNota=" + Q(chave) + "&Impressora=" + Q(impressora) +
                                   "&ModoImpressao=Impressora&quantidade=1&Url=0");
}
Requisicao xmlComGrupoNFe(const std::string& chave, const std::string& grupo, const std::string& cnpj) {
    return Get(Documento::NFe, "xml?ChaveNota=" + Q(chave) + "&encode=true&grupo=" + Q(grupo) + "&cnpj=" + Q(cnpj));
}
Requisicao printManager(const std::string& chave, const std::string& visao, const std::string& cnpj,
                        const std::string& grupo) {
    Requisicao r;
    r.Post = true;
    r.Caminho = "/ManagerAPIWeb/printmanager";
    r.Campos = {{"chave", chave}, {"Visao", "Tspd" + visao}, {"sincronizadopm", "0"}, {"cnpj", cnpj}, {"grupo", grupo}};
    return r;
}

// ---- CT-e

Requisicao enviaCTe(const std::string& layout, const std::string& lote, const std::string& versaoModal,
                    const std::vector<std::string>& tx2) {
    if (layout == "4.00") return Arquivo(Documento::CTe, Junta({"Formato=tx2"}, tx2));
    return Arquivo(Documento::CTe,
                   Junta({"incluirenviCTe", "idLote=" + lote, "versao=" + versaoModal, "salvarenviCTe", "Formato=tx2"},
                         tx2));
}
Requisicao enviaArquivoCTe(const std::vector<std::string>& linhas) { return Arquivo(Documento::CTe, linhas); }
Requisicao consultaLoteCTe(const std::string& lote) {
    return Get(Documento::CTe,
               "consulta?Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,emailtomador,dtCancelamento,"
               "dtAutorizacao,nct,serie,nprotcanc,xmlcteautorizado&Visao=TspdCTe&Filtro=lote=" + Q(lote));
}
Requisicao consultaChaveCTe(const std::string& chave) {
    return Get(Documento::CTe,
               "consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,emailtomador,dtCancelamento,"
               "dtAutorizacao,numero,serie&Filtro=chave=" + Q(chave));
}
Requisicao consultaXmlCancelamentoCTe(const std::string& chave) {
    return Get(Documento::CTe, "consulta?limite=1&Campos=xmlctecancelamento&Visao=TspdCTe&Filtro=chave=" + Q(chave));
}
Requisicao cancelaCTe(const std::string& chave, const std::string& justificativa, const std::string& fuso,
                      const std::string& cnpj, const std::string& grupo) {
    return Formulario(Documento::CTe, "cancela",
                      {{"ChaveNota", chave}, {"Justificativa", justificativa}, {"fuso", fuso}, {"CNPJ", cnpj},
                       {"Grupo", grupo}});
}
Requisicao inutilizaCTe(int ano, const std::string& cnpj, const std::string& serie, const std::string& inicial,
                        const std::string& final, const std::string& justificativa, const std::string& arquivo) {
    return Formulario(Documento::CTe, "inutiliza",
                      {{"Ano", std::to_string(ano % 100)}, {"cnpj", cnpj}, {"Serie", serie}, {"CTIni", inicial},
                       {"CTFin", final}, {"Justificativa", justificativa}, {"arquivo", arquivo}});
}
Requisicao imprimePdfCTe(const std::string& chave) { return Get(Documento::CTe, "imprime?ChaveNota=" + Q(chave) + "&url=1"); }
Requisicao imprimeImpressoraCTe(const std::string& chave) {
    return Get(Documento::CTe, "imprime?ChaveNota=" + Q(chave) + "&Url=2&Impressora=&ModoImpressao=impressora&quantidade=1");
}
Requisicao xmlComGrupoCTe(const std::string& chave, const std::string& grupo, const std::string& cnpj) {
    return Get(Documento::CTe, "xml?Grupo=" + Q(grupo) + "&CNPJ=" + Q(cnpj) + "&chavenota=" + Q(chave));
}

// ---- MDF-e

Requisicao enviaMDFe(const std::vector<std::string>& tx2) {
    // The batch's number travels in each manifest's "idLote=" line.
    return Arquivo(Documento::MDFe, Junta({"Formato=tx2"}, tx2));
}
Requisicao consultaAposEnvioMDFe(const std::string& chave) {
    return Get(Documento::MDFe,
               "consulta?Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,nmdf,"
               "serie,nprotcanc,dtEncerramento,nprotenc,nlote&Filtro=chave=" + Q(chave));
}
Requisicao consultaChaveMDFe(const std::string& chave) {
    return Get(Documento::MDFe,
               "consulta?limite=1&Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,email,dtCancelamento,"
               "dtAutorizacao,nmdf,serie,nprotcanc,dtencerramento,nprotenc&Filtro=chave=" + Q(chave));
}
Requisicao consultaXmlMDFe(const std::string& chave) {
    return Get(Documento::MDFe, "consulta?limite=1&Campos=xml&Visao=TspdMDFe&Filtro=chave=" + Q(chave));
}
Requisicao consultaXmlCancelamentoMDFe(const std::string& chave) {
    return Get(Documento::MDFe, "consulta?limite=1&Campos=xmlcancdestinatario&Visao=TspdMDFe&Filtro=chave=" + Q(chave));
}
Requisicao cancelaMDFe(const std::string& chave, const std::string& justificativa, const std::string& dhEvento) {
    return Formulario(Documento::MDFe, "cancela",
                      {{"ChaveNota", chave}, {"Justificativa", justificativa}, {"DHEvento", dhEvento}});
}
Requisicao encerraMDFe(const std::string& chave, const std::string& dhEvento, const std::string& protocolo,
                       const std::string& dataEncerramento, const std::string& uf, const std::string& municipio) {
    return Formulario(Documento::MDFe, "encerra",
                      {{"ChaveNota", chave}, {"DHEvento", dhEvento}, {"NumProtocolo", protocolo},
                       {"SequenciaEvento", "1"}, {"DataEncerramento", dataEncerramento}, {"CodUfEncerramento", uf},
                       {"CodMunicipioEncerramento", municipio}});
}
Requisicao incluiCondutorMDFe(const std::string& chave, const std::string& dhEvento, const std::string& protocolo,
                              const std::string& nome, const std::string& cpf) {
    return Formulario(Documento::MDFe, "inccond",
                      {{"ChaveNota", chave}, {"DHEvento", dhEvento}, {"NumProtocolo", protocolo},
                       {"SequenciaEvento", "1"}, {"Documento", "ICO"}, {"NomeCondutor", nome}, {"CPFCondutor", cpf}});
}
Requisicao imprimePdfMDFe(const std::string& chave) { return Get(Documento::MDFe, "imprime?ChaveNota=" + Q(chave) + "&Url=1"); }
Requisicao imprimeImpressoraMDFe(const std::string& chave, const std::string& impressora) {
    return Get(Documento::MDFe, "imprime?ChaveNota=" + Q(chave) + "&Impressora=" + Q(impressora) +
                                    "&ModoImpressao=Impressora&quantidade=1&Url=0");
}

// ---- NFS-e

std::string CodificaUrlNFSe(const std::string& texto) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : texto) {
        if (std::isalnum(c) && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c == '*' || c == '@' || c == '.' || c == '_' || c == '-' || c == '$' || c == '!' || c == '\'' ||
                   c == '(' || c == ')') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
Requisicao enviaNFSe(const std::string& cidade, const std::vector<std::string>& tx2) {
    std::vector<std::string> cabecalho = {"formato=tx2"};
    if (rtl::UpperCase(rtl::Trim(cidade)) != "BIRIGUI") cabecalho.push_back("padrao=TecnoNFSe");
    cabecalho.push_back("nomecidade=" + cidade);
    std::vector<std::string> linhas = Junta(cabecalho, tx2);
    Requisicao r;
    r.Post = true;
    r.Caminho = Prefixo(Documento::NFSe) + "envia";
    const std::string texto = Linhas(linhas);
    r.Campos = {{"arquivo", texto}};
    r.CorpoInteiro = true;
    r.Corpo = "arquivo=" + CodificaUrlNFSe(texto);
    return r;
}
Requisicao resolveNFSe(const std::string& cidade, const std::string& handle) {
    return Formulario(Documento::NFSe, "resolve", {{"NomeCidade", cidade}, {"Handle", handle}});
}
namespace {
const char* kCamposNFSe =
    "consulta?Campos=nprotocolo,idintegracao,motivo,situacao,envemail,email,dtCancelamento,dtAutorizacao,nrps,serie,"
    "nprotcanc";
}
Requisicao consultaHandleNFSe(const std::string& handle) {
    return Get(Documento::NFSe, std::string(kCamposNFSe) + "&visao=TspdNFSe&Filtro=handle=" + Q(handle));
}
Requisicao consultaRpsNFSe(const std::string& cnpj, const std::string& numero, const std::string& serie) {
    return Get(Documento::NFSe, std::string(kCamposNFSe) + "&Visao=TspdNFSe&Filtro=cnpj=" + Q(cnpj) + "+and+nrps=" +
                                    Q(numero) + "+and+serie=" + Q(serie));
}
Requisicao consultaIntegracaoNFSe(const std::string& idIntegracao) {
    return Get(Documento::NFSe, std::string(kCamposNFSe) + "&visao=TspdNFSe&Filtro=idintegracao=" + Q(idIntegracao));
}
Requisicao consultaHandlePorIntegracaoNFSe(const std::string& cnpj, const std::string& idIntegracao) {
    return Get(Documento::NFSe, "consulta?limite=1&Campos=handle&Visao=TspdNFSe&Filtro=cnpj=" + Q(cnpj) +
                                    "+and+idintegracao=" + Q(idIntegracao));
}
Requisicao descartaNFSe(const std::string& cidade, const std::string& handle) {
    return Formulario(Documento::NFSe, "descarta", {{"NomeCidade", cidade}, {"handle", handle}});
}
Requisicao cancelaNFSe(const std::string& cidade, const std::string& serieRps, const std::string& numRps,
                       const std::string& idIntegracao, const std::string& cnpj, const std::string& grupo) {
    return Formulario(Documento::NFSe, "cancela",
                      {{"NomeCidade", cidade}, {"SerieRPS", serieRps}, {"NumRPS", numRps},
                       {"IDIntegracao", idIntegracao}, {"CNPJ", cnpj}, {"Grupo", grupo}});
}
Requisicao emailNFSe(const EmailNFSe& e) {
    Requisicao r;
    r.Post = true;
    r.Caminho = Prefixo(Documento::NFSe) + "email";
    const net::FormFields campos = {{"EmailTomador", e.tomador}, {"Handle", e.handle}, {"CNPJ", e.cnpj},
                                    {"NomeCidade", e.cidade},    {"EmailCCo", e.cco},  {"EmailCC", e.cc},
                                    {"Assunto", e.assunto},      {"Texto", e.texto}};
    std::string texto;
    for (const auto& [nome, valor] : campos) {
        if (valor.empty()) continue;
        r.Campos.push_back({nome, valor});
        texto += nome + "=" + valor + "\r\n";
    }
    r.CorpoInteiro = true;
    r.Corpo = CodificaUrlNFSe(texto);
    return r;
}
Requisicao imprimeNFSe(const std::string& cidade, const std::string& numRps, const std::string& serieRps,
                       const std::string& chave, const std::string& impressora, bool pdf) {
    std::string q = "imprime?NomeCidade=" + Q(cidade) + "&NumRPS=" + Q(numRps) + "&SerieRPS=" + Q(serieRps) +
                    "&ChaveNota=" + Q(chave);
    q += pdf ? "&url=1" : "&Impressora=" + Q(impressora) + "&ModoImpressao=Impressora&quantidade=1&Url=0";
    return Get(Documento::NFSe, q);
}
Requisicao exportaXmlNFSe(const ExportaXmlNFSe& e) {
    return FormularioInteiro(Documento::NFSe, "exportaxml",
                             {{"DtInicial", e.dtInicial}, {"DtFinal", e.dtFinal}, {"NInicial", e.nInicial},
                              {"NFinal", e.nFinal}, {"Tipo", e.tipo}, {"NomeCidade", e.cidade}, {"URL", e.url},
                              {"CNPJ", e.cnpj}});
}

// ---- NFC-e and CF-e

Requisicao consultaNFCe(const std::string& chave, Documento d) {
    return Get(d, std::string("consulta?&Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,dtCancelamento,"
                              "dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=") +
                      (d == Documento::NFCe ? "TspdNFCe" : "TspdNFe") + "&Filtro=chave=" + Q(chave) +
                      "&Ordem=handle%20desc");
}
Requisicao inutilizaCupom(int ano, const std::string& serie, const std::string& inicial, const std::string& final,
                          const std::string& cnpj, const std::string& justificativa, Documento d) {
    return Formulario(d, "inutiliza",
                      {{"Ano", std::to_string(ano % 100)}, {"Serie", serie}, {"NFIni", inicial}, {"NFFin", final},
                       {"CNPJ", cnpj}, {"Justificativa", justificativa}});
}
Requisicao imprimeImpressoraNFCe(const std::string& chave, const std::string& impressora) {
    return Get(Documento::NFCe, "imprime?ChaveNota=" + Q(chave) + "&Url=0&ModoImpressao=impressora" +
                                    (impressora.empty() ? std::string() : "&Impressora=" + Q(impressora)) +
                                    "&quantidade=1&TextoLivre=SEGUNDA%20VIA");
}
Requisicao imprimePdfNFCe(const std::string& chave, bool segundaVia) {
    return Get(Documento::NFCe, "imprime?chavenota=" + Q(chave) + "&url=1" + (segundaVia ? "&TextoLivre=SEGUNDA%20VIA" : ""));
}
Requisicao imprimeCFe(const std::string& chave, const std::string& impressora, bool pdf) {
    std::string q = "imprime?ChaveNota=" + Q(chave);
    q += pdf ? "&Url=1&ModoImpressao=PDF"
             : "&Url=0&ModoImpressao=impressora" + (impressora.empty() ? std::string() : "&Impressora=" + Q(impressora)) +
                   "&quantidade=1";
    return Get(Documento::NFCe, q);
}
Requisicao consultaOfflineSat(const std::string& idIntegracao) {
    return Get(Documento::NFCe, "consultaoffline?consulta=sat&filtro=idintegracao=" + Q(idIntegracao));
}

// ---- answers

// Both screens read the manager's answers with the same routines.
bool respostaErro(const std::string& retorno) { return respostaErroManager(retorno); }

std::string mensagemErro(const std::string& retorno, const std::string& delimitador) {
    return mensagemErroManager(retorno, delimitador);
}

std::string primeiraLinha(const std::string& retorno) {
    std::string linha = retorno.substr(0, retorno.find('\n'));
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    return linha;
}

std::string cortaCampo(std::string& linha, const std::string& delimitador) {
    const size_t p = delimitador.empty() ? std::string::npos : linha.find(delimitador);
    std::string campo;
    if (p == std::string::npos) {
        campo = linha;
        linha.clear();
    } else {
        campo = linha.substr(0, p);
        linha.erase(0, p + delimitador.size());
    }
    return campo;
}

std::string enderecoBase(const std::string& host, const std::string& porta, bool* semTls) {
    std::string nome = host;
    std::string esquema = "https://";
    if (rtl::StartsText("http://", nome)) {
        esquema = "http://";
        nome = nome.substr(7);
    } else if (rtl::StartsText("https://", nome)) {
        nome = nome.substr(8);
    }
    if (semTls) *semTls = esquema == "http://";
    return esquema + nome + ":" + porta;
}

std::string cookie(const std::string& cnpj, const std::string& grupo, const std::string& usuario,
                   const std::string& senha) {
    return "ManagerAPIWeb=cnpj=" + cnpj + "&grupo=" + grupo + "&usuario=" + usuario + "&senha=" + senha + ";";
}

}  // namespace korva::gerenciador
