// The exchange with the tax authority's web services and the operations of
// the fiscal components built on it (see servicos.h).
#include "platform/fiscal/servicos.h"

#include "platform/fiscal/certificado.h"
#include "platform/fiscal/servicos_nfe.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>


#include "platform/fiscal/mdfe.h"
#include "platform/net/http.h"
#include "platform/net/soap.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/strings.h"
#include "platform/xml/schema.h"
#include "platform/xml/signature.h"
#include "platform/zip/zip.h"

namespace fiscal {

const ServicoSefaz kNFeDistribuicaoDFe{"NFeDistribuicaoDFe",
                                       "http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe",
                                       "nfeDistDFeInteresse", "nfeDadosMsg", "nfeDistDFeInteresse"};
const ServicoSefaz kNFeRecepcaoEvento{"NFeRecepcaoEvento", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4",
                                      "nfeRecepcaoEvento", "nfeDadosMsg"};
const ServicoSefaz kNFeConsultaProtocolo{"NFeConsultaProtocolo",
                                         "http://www.portalfiscal.inf.br/nfe/wsdl/NFeConsultaProtocolo4", "nfeConsultaNF",
                                         "nfeDadosMsg"};
const ServicoSefaz kCTeConsulta{"CTeConsulta", "http://www.portalfiscal.inf.br/cte/wsdl/CTeConsultaV4", "cteConsultaCT",
                                "cteDadosMsg"};

namespace {

namespace fs = std::filesystem;

// The authority's message inside the SOAP body: the first element of one of
// its layout namespaces (the WSDL's own elements are wrappers).
xml::Node MensagemDaResposta(xml::Node corpo) {
    xml::Node achado;
    corpo.Walk([&](xml::Node n) {
        if (achado || !n.IsElement()) return;
        const std::string ns = n.NamespaceUri();
        if (ns == xml::kNFeNamespace || ns == xml::kCTeNamespace || ns == kMDFeNamespace) achado = n;
    });
    return achado;
}

// Compiled schemas, by file: a schema is read once per process.
std::shared_ptr<const xml::Schema> Esquema(const fs::path& arquivo) { return xml::Schema::Load(arquivo); }

fs::path ProcuraEsquema(const std::string& pasta, const std::string& nome) {
    if (rtl::Trim(pasta).empty())
        throw EFiscalError("Diretório de esquemas não configurado: a mensagem " + nome +
                           " não pode ser validada antes do envio.");
    const fs::path raiz(pasta);
    std::error_code ec;
    if (fs::is_regular_file(raiz / nome, ec)) return raiz / nome;
    // Where a name was found in a folder's tree, so the tree is walked once
    // per name and not at every message.
    static std::mutex m;
    static std::map<std::string, fs::path> achados;
    const std::string chave = pasta + '|' + nome;
    {
        std::lock_guard<std::mutex> trava(m);
        const auto it = achados.find(chave);
        if (it != achados.end() && fs::is_regular_file(it->second, ec)) return it->second;
    }
    for (fs::recursive_directory_iterator it(raiz, fs::directory_options::skip_permission_denied, ec), fim;
         !ec && it != fim; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().filename() == nome) {
            std::lock_guard<std::mutex> trava(m);
            return achados[chave] = it->path();
        }
    throw EFiscalError("Esquema " + nome + " não encontrado em " + pasta + ".");
}

std::string Ambiente(const TspdComponenteFiscal& c) { return std::to_string(c.Ambiente()); }

// The XML text of an element as a document of its own.
std::string ComoDocumento(xml::Node n) {
    xml::Document d = xml::Document::Parse(n.ToString());
    return d.ToString(xml::Encoding::Utf8, false, false);
}

}  // namespace

namespace {

// One exchange: `conteudo` (XML text, or text already escaped) inside the
// service's data element.
std::string TrocaSefaz(const TspdComponenteFiscal& componente, const ServicoSefaz& servico,
                       const std::string& conteudo) {
    const std::string url = componente.UrlServico(servico.Nome);
    net::HttpClient& http = componente.ConexaoSefaz();
    http.ConnectTimeoutMs = componente.TimeOutConexao();
    http.TimeoutMs = componente.TimeOut();
    http.Tls.CaBundleFile = componente.CadeiaCertificados();
    http.Tls.Client = {};
    if (!rtl::Trim(componente.CaminhoCertificado()).empty())
        http.Tls.Client = AbreCertificado(componente.CaminhoCertificado(), componente.SenhaCertificado.Texto())->Tls;

    std::string dados = "<" + std::string(servico.ElementoDados) + ">" + conteudo + "</" + servico.ElementoDados + ">";
    if (servico.Envoltorio)
        dados = "<" + std::string(servico.Envoltorio) + " xmlns=\"" + servico.Wsdl + "\">" + dados + "</" +
                servico.Envoltorio + ">";
    else
        dados.insert(1 + std::string(servico.ElementoDados).size(), std::string(" xmlns=\"") + servico.Wsdl + "\"");

    net::SoapClient soap(http);
    soap.Version = net::SoapVersion::V12;
    std::optional<net::SoapResponse> resposta;
    try {
        resposta.emplace(soap.Call(url, std::string(servico.Wsdl) + "/" + servico.Operacao,
                                   net::BuildSoapEnvelope(net::SoapVersion::V12, dados)));
    } catch (const xml::EXmlError& e) {
        throw ERespostaSefazError("Resposta ilegível do serviço " + std::string(servico.Nome) + ": " + e.Message);
    }
    const xml::Node msg = MensagemDaResposta(resposta->Body());
    if (!msg)
        throw ERespostaSefazError("Resposta do serviço " + std::string(servico.Nome) +
                                  " sem a mensagem da Sefaz (HTTP " + std::to_string(resposta->Status) + ").");
    return ComoDocumento(msg);
}

}  // namespace

std::string EnviaSefaz(const TspdComponenteFiscal& componente, const ServicoSefaz& servico,
                       const xml::Document& mensagem) {
    return TrocaSefaz(componente, servico, mensagem.ToString(xml::Encoding::Utf8, false, false));
}

std::string EnviaSefazTexto(const TspdComponenteFiscal& componente, const ServicoSefaz& servico,
                            const std::string& texto) {
    return TrocaSefaz(componente, servico, xml::Escape(texto));
}

int TamanhoJustificativa(const std::string& aJustificativa) { return rtl::Length(rtl::Trim(aJustificativa)); }

bool JustificativaNoLeiaute(const std::string& aJustificativa) {
    const int n = TamanhoJustificativa(aJustificativa);
    return n >= 15 && n <= 255;
}

bool PodeTerChegadoASefaz(const std::exception& falha) {
    return net::MayHaveReachedPeer(falha) || dynamic_cast<const ERespostaSefazError*>(&falha);
}

void ValidaEsquema(const TspdComponenteFiscal& componente, const xml::Document& mensagem,
                   const std::string& arquivoEsquema) {
    const auto esquema = Esquema(ProcuraEsquema(componente.DiretorioEsquemas(), arquivoEsquema));
    const std::vector<xml::SchemaError> erros = esquema->Errors(mensagem);
    if (erros.empty()) return;
    RecusaEsquema(componente, "Mensagem inválida pelo esquema " + arquivoEsquema + ":", erros);
}

fs::path LocalizaEsquema(const TspdComponenteFiscal& componente, const std::string& arquivoEsquema) {
    return ProcuraEsquema(componente.DiretorioEsquemas(), arquivoEsquema);
}

std::vector<xml::SchemaError> ErrosEsquema(const TspdComponenteFiscal& componente, const xml::Document& mensagem,
                                           const std::string& arquivoEsquema) {
    return Esquema(LocalizaEsquema(componente, arquivoEsquema))->Errors(mensagem);
}

bool SoFaltaAssinatura(const xml::SchemaError& erro) {
    // The signature may follow an optional part (infNFeSupl): it is then one of those expected.
    return erro.Missing && std::find(erro.Expected.begin(), erro.Expected.end(), "Signature") != erro.Expected.end();
}

void RecusaEsquema(const TspdComponenteFiscal& componente, const std::string& cabecalho,
                   const std::vector<xml::SchemaError>& erros, const std::map<std::string, std::string>* camposTX2) {
    std::string mensagem = cabecalho, detalhe = cabecalho;
    for (const xml::SchemaError& e : erros) {
        std::string origem;
        if (camposTX2) {
            auto c = camposTX2->find(e.Element + "=" + e.Value);
            if (c == camposTX2->end()) c = camposTX2->find(e.Element);
            if (c != camposTX2->end()) origem = "campo " + c->second;
        }
        if (e.Line > 0) origem = "linha " + std::to_string(e.Line) + (origem.empty() ? "" : ", ") + origem;
        mensagem += "\n" + (origem.empty() ? std::string() : origem + ": ") + e.Message;
        detalhe += "\n  " + e.Raw;
    }
    AnotaLog(componente, detalhe);
    throw EFiscalError(mensagem);
}

void AnotaLog(const TspdComponenteFiscal& componente, const std::string& texto) {
    if (rtl::Trim(componente.DiretorioLog()).empty()) return;
    std::error_code ec;
    fs::create_directories(componente.DiretorioLog(), ec);
    const rtl::TDateTime agora = rtl::GetClock().Now();
    std::ofstream log(fs::path(componente.DiretorioLog()) / "fiscal.log", std::ios::binary | std::ios::app);
    log << rtl::DateToISO8601(agora, rtl::LocalUtcOffsetMinutes(agora)) << ' ' << texto << '\n';
}

namespace {

struct ArvoreGuardada {
    std::string texto;
    std::optional<xml::Document> arvore;
};
thread_local ArvoreGuardada t_arvoreGuardada;

}  // namespace

void GuardaArvore(const std::string& texto, xml::Document arvore) {
    t_arvoreGuardada.texto = texto;
    t_arvoreGuardada.arvore = std::move(arvore);
}

std::optional<xml::Document> TomaArvore(const std::string& texto) {
    ArvoreGuardada& g = t_arvoreGuardada;
    if (!g.arvore || g.texto != texto) return std::nullopt;
    std::optional<xml::Document> arvore = std::move(g.arvore);
    g.arvore.reset();
    std::string().swap(g.texto);
    return arvore;
}

void Assina(const TspdComponenteFiscal& componente, xml::Document& documento, xml::Node elemento) {
    Assina(componente, documento, std::vector<xml::Node>{elemento});
}

std::string AutorDoElemento(xml::Node elemento) {
    for (xml::Node dono : {elemento, elemento.Child("emit")}) {
        if (!dono) continue;
        for (const char* campo : {"CNPJ", "CPF"})
            if (xml::Node n = dono.Child(campo)) return rtl::OnlyDigits(n.Text());
    }
    return {};
}

namespace {

bool DigitosConferem(const std::string& numero, int pesoInicial) {
    // The check digits of a CNPJ (weights 2 to 9 from the right, again and
    // again) or of a CPF (weights 2 up to the number's length).
    const size_t n = numero.size();
    for (size_t dv = n - 2; dv < n; ++dv) {
        int soma = 0, peso = 2;
        for (size_t i = dv; i-- > 0;) {
            soma += (numero[i] - '0') * peso;
            peso = peso == pesoInicial ? 2 : peso + 1;
        }
        const int resto = soma % 11;
        if ((resto < 2 ? 0 : 11 - resto) != numero[dv] - '0') return false;
    }
    return true;
}

// The certificate that signs for `autor`: the issuer's own when the
// component knows one for that CNPJ, else the component's.
std::shared_ptr<const CertificadoAberto> CertificadoDoAutor(const TspdComponenteFiscal& componente,
                                                            const std::string& autor) {
    if (!autor.empty() && autor != rtl::OnlyDigits(componente.CNPJ()) && componente.CertificadoDoEmitente) {
        std::string caminho;
        Segredo senha;
        if (componente.CertificadoDoEmitente(autor, caminho, senha) && !rtl::Trim(caminho).empty()) {
            try {
                return AbreCertificadoValido(caminho, senha.Texto());
            } catch (const ECertificadoError& e) {
                throw ECertificadoError("Certificado digital do emitente " + autor + ": " + e.Message);
            }
        }
    }
    if (rtl::Trim(componente.CaminhoCertificado()).empty())
        throw ECertificadoError("Certificado digital não configurado: o evento não pode ser assinado.");
    componente.CarregarCertificado();  // validity, key and password, with its own messages
    return AbreCertificado(componente.CaminhoCertificado(), componente.SenhaCertificado.Texto());
}

}  // namespace

std::string EmitenteDaChave(const std::string& chave) {
    const std::string emitente = chave.size() == 44 ? chave.substr(6, 14) : std::string();
    if (emitente.size() != 14 || !rtl::IsDigits(emitente)) return emitente;
    if (!DigitosConferem(emitente, 9) && emitente.compare(0, 3, "000") == 0 &&
        DigitosConferem(emitente.substr(3), 11))
        return emitente.substr(3);
    return emitente;
}

void Assina(const TspdComponenteFiscal& componente, xml::Document& documento, const std::vector<xml::Node>& elementos) {
    // The elements of each author in one signing run, in the order they come.
    std::vector<std::pair<std::string, std::vector<xml::Node>>> porAutor;
    for (xml::Node e : elementos) {
        const std::string autor = AutorDoElemento(e);
        auto grupo = std::find_if(porAutor.begin(), porAutor.end(), [&](const auto& g) { return g.first == autor; });
        if (grupo == porAutor.end()) grupo = porAutor.insert(porAutor.end(), {autor, {}});
        grupo->second.push_back(e);
    }
    for (const auto& [autor, seus] : porAutor)
        xml::SignEnveloped(documento, seus, *CertificadoDoAutor(componente, autor)->Assinatura,
                           xml::SignatureAlgorithm::RsaSha1, "Id");
}

xml::Document MontaEvento(const TspdComponenteFiscal& componente, const EventoSefaz& e) {
    if (e.Sequencia < 1 || e.Sequencia > 99) throw EFiscalError("Sequência do evento inválida.");
    xml::Document doc = xml::Document::Create("envEvento", e.Namespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", e.VersaoEvento);
    raiz.AddChild("idLote", "1");
    xml::Node evento = raiz.AddChild("evento");
    evento.SetAttribute("versao", e.VersaoEvento);
    xml::Node inf = evento.AddChild("infEvento");
    const std::string seq = (e.Sequencia < 10 ? "0" : "") + std::to_string(e.Sequencia);
    inf.SetAttribute("Id", "ID" + e.TipoEvento + e.Chave + seq);
    inf.AddChild("cOrgao", e.Orgao);
    inf.AddChild("tpAmb", Ambiente(componente));
    const std::string autor = rtl::OnlyDigits(e.CNPJ);
    inf.AddChild(autor.size() == 11 ? "CPF" : "CNPJ", autor);
    inf.AddChild(e.ElementoChave, e.Chave);
    inf.AddChild("dhEvento", e.DataHora);
    inf.AddChild("tpEvento", e.TipoEvento);
    inf.AddChild("nSeqEvento", std::to_string(e.Sequencia));
    inf.AddChild("verEvento", e.VersaoEvento);
    xml::Node det = inf.AddChild("detEvento");
    det.SetAttribute("versao", e.VersaoEvento);
    if (e.Detalhe) e.Detalhe(det);
    Assina(componente, doc, inf);
    return doc;
}

int SequenciaEvento(const std::string& texto) {
    const int n = rtl::StrToIntDef(rtl::Trim(texto), 0);
    if (n < 1 || n > 99) throw EFiscalError("Sequência do evento inválida: " + texto + ".");
    return n;
}

std::string EnviaEventoProprio(const TspdComponenteFiscal& componente, const LeiauteEventoProprio& leiaute,
                               const std::string& chave, const std::string& dataHora, const std::string& sequencia,
                               const char* tpEvento, const char* elemento, const char* esquemaDetalhe,
                               const std::function<void(xml::Node)>& detalhe, const std::string& autorDado) {
    const int seq = SequenciaEvento(sequencia);
    xml::Document proprio = xml::Document::Create(elemento, leiaute.Namespace);
    detalhe(proprio.Root());
    ValidaEsquema(componente, proprio, esquemaDetalhe);

    xml::Document doc = xml::Document::Create(leiaute.Raiz, leiaute.Namespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", leiaute.Versao);
    xml::Node inf = raiz.AddChild("infEvento");
    std::string numero = std::to_string(seq);
    if (static_cast<int>(numero.size()) < leiaute.DigitosSequencia)
        numero.insert(0, leiaute.DigitosSequencia - numero.size(), '0');
    inf.SetAttribute("Id", std::string("ID") + tpEvento + chave + numero);
    inf.AddChild("cOrgao", chave.substr(0, 2));
    inf.AddChild("tpAmb", Ambiente(componente));
    const std::string autor = rtl::OnlyDigits(autorDado.empty() ? EmitenteDaChave(chave) : autorDado);
    inf.AddChild(autor.size() == 11 ? "CPF" : "CNPJ", autor);
    inf.AddChild(leiaute.ElementoChave, chave);
    inf.AddChild("dhEvento", dataHora);
    inf.AddChild("tpEvento", tpEvento);
    inf.AddChild("nSeqEvento", std::to_string(seq));
    xml::Node det = inf.AddChild("detEvento");
    det.SetAttribute("versaoEvento", leiaute.Versao);
    det.AppendCopy(proprio.Root());
    Assina(componente, doc, inf);
    ValidaEsquema(componente, doc, leiaute.Esquema);
    return EnviaSefaz(componente, *leiaute.Servico, doc);
}

// ---- NF-e

std::string ConsultarDistribuicaoDFeChave(const TspdNFe& nfe, const std::string& aCodigoUF,
                                          const std::string& aCNPJCPF, const std::string& aChave) {
    xml::Document doc = xml::Document::Create("distDFeInt", xml::kNFeNamespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", "1.01");
    raiz.AddChild("tpAmb", Ambiente(nfe));
    raiz.AddChild("cUFAutor", aCodigoUF);
    const std::string autor = rtl::OnlyDigits(aCNPJCPF);
    raiz.AddChild(autor.size() == 11 ? "CPF" : "CNPJ", autor);
    raiz.AddChild("consChNFe").AddChild("chNFe", aChave);
    ValidaEsquema(nfe, doc, "distDFeInt_v1.01.xsd");
    return EnviaSefaz(nfe, kNFeDistribuicaoDFe, doc);
}

std::string DescompactarXMLZip(const std::string& aXML, const std::string& aChave) {
    std::string documento;
    try {
        documento = zipx::DecodeDocZip(aXML, zipx::kMaxInflatedSize);
    } catch (const zipx::EZipTooLarge&) {
        throw EFiscalError("O documento da distribuição" + (aChave.empty() ? "" : " da chave " + aChave) +
                           " foi recusado: descompactado, passa de " +
                           std::to_string(zipx::kMaxInflatedSize >> 20) +
                           " MB, muito acima do tamanho de qualquer NF-e, CT-e ou evento.");
    }
    // What is stored as the document must be one.
    try {
        xml::Document::Parse(documento);
    } catch (const xml::EXmlError& e) {
        throw EFiscalError("O documento da distribuição não é um XML válido: " + e.Message);
    }
    return documento;
}

std::string CodigoManifestacao(int aTpEvento) {
    switch (aTpEvento) {
        case 1: return "210200";
        case 2: return "210210";
        case 3: return "210220";
        case 4: return "210240";
        default: return "";
    }
}

namespace {

const char* DescricaoManifestacao(int tipo) {
    switch (tipo) {
        case 1: return "Confirmacao da Operacao";
        case 2: return "Ciencia da Operacao";
        case 3: return "Desconhecimento da Operacao";
        default: return "Operacao nao Realizada";
    }
}

}  // namespace

std::string EnviarManifestacaoDestinatario(const TspdNFe& nfe, int aTpEvento, const std::string& aNotaID,
                                           const std::string& aCNPJCPF, const std::string& aJustificativa,
                                           const std::string& aDataHoraEvento, int aSequenciaEvento,
                                           const std::string& aFusoHorario, const std::string& aCOrgao) {
    EventoSefaz e;
    e.TipoEvento = CodigoManifestacao(aTpEvento);
    if (e.TipoEvento.empty()) throw EFiscalError("Tipo de manifestação inválido: " + std::to_string(aTpEvento) + ".");
    e.Orgao = aCOrgao;
    e.CNPJ = aCNPJCPF;
    e.Chave = aNotaID;
    e.DataHora = MomentoEvento(aDataHoraEvento, aFusoHorario);
    e.Sequencia = aSequenciaEvento;
    e.Detalhe = [&](xml::Node det) {
        det.AddChild("descEvento", DescricaoManifestacao(aTpEvento));
        // "Operation not realised" must say why; "unknown operation" may
        // (its layout, e210220, takes an optional xJust); the other two have
        // no place for it.
        if (aTpEvento == 4 || (aTpEvento == 3 && !rtl::Trim(aJustificativa).empty()))
            det.AddChild("xJust", aJustificativa);
    };
    xml::Document envio = MontaEvento(nfe, e);
    ValidaEsquema(nfe, envio, "envConfRecebto_v1.00.xsd");
    const std::string resposta = EnviaSefaz(nfe, kNFeRecepcaoEvento, envio);
    const xml::Document lote = xml::Document::Parse(resposta);
    if (lote.Root().ChildText("cStat") == "128")
        if (xml::Node ret = lote.Root().Child("retEvento"))
            if (xml::Node inf = ret.Child("infEvento")) return ComoDocumento(inf);
    return resposta;
}

// ---- CT-e

std::string ConsultarNF(const TspdNFe& nfe, const std::string& aChave) {
    xml::Document doc = xml::Document::Create("consSitNFe", xml::kNFeNamespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", "4.00");
    raiz.AddChild("tpAmb", Ambiente(nfe));
    raiz.AddChild("xServ", "CONSULTAR");
    raiz.AddChild("chNFe", aChave);
    ValidaEsquema(nfe, doc, "consSitNFe_v4.00.xsd");
    const std::string resposta = EnviaSefaz(nfe, kNFeConsultaProtocolo, doc);
    GuardarXmlAutorizado(nfe, resposta);
    return resposta;
}

std::string ConsultarCT(const TspdCTe& cte, const std::string& aChave) {
    xml::Document doc = xml::Document::Create("consSitCTe", xml::kCTeNamespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", "4.00");
    raiz.AddChild("tpAmb", Ambiente(cte));
    raiz.AddChild("xServ", "CONSULTAR");
    raiz.AddChild("chCTe", aChave);
    ValidaEsquema(cte, doc, "consSitCTe_v4.00.xsd");
    return EnviaSefaz(cte, kCTeConsulta, doc);
}

}  // namespace fiscal
