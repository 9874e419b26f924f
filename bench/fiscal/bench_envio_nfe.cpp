// The issue path of NF-e: 200 notes built from the reform sample's TX2 as the
// settings' issuer issues them now (numbers of their own, the moment in its
// state's zone, the key their fields make, its own e-CNPJ signing), sent as an
// issuer sends a day's batch, in lots of 25: each lot's TX2 converted to the
// enviNFe document and checked against its schema, its notes signed, the lot
// checked again and sent asynchronously to the loopback tax authority over
// HTTPS with the company's certificate, its receipt read from the answer.
// Against the same work done at its best with the bare libraries on the same
// lots (converted beforehand, under numbers of their own): libxml2 reads the
// lot, xmlsec signs each note (in a copy of its own, with the key lent to each
// signature), libxml2 checks it against the schema compiled once and writes
// it, and libcurl posts it in the same SOAP envelope over one kept HTTPS
// connection with the same certificate, the answer read by libxml2 for its
// receipt. Every lot of both ways is then queried, outside the timing, until
// each note is authorised.
//
// BM_Ratio times both in turn in one run and reports ours/bare: the median of
// the iterations' ratios, as the machine's speed moves from one second to the
// next and one slow stretch on either side should not decide the figure.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xmlschemas.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/fiscal/conversor_tx2.h"
#include "platform/fiscal/servicos_nfe.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/timezone.h"
#include "platform/xml/xml.h"
#include "server/packages/fuso_horario.h"

namespace fs = std::filesystem;

namespace {

constexpr int kNotas = 200;
constexpr int kNotasPorLote = 25;
const std::string kEsquemasEnvio = KORVA_SOURCE_DIR "/platform/fiscal/esquemas";
const std::string kChaveAmostra = "15231207933914000154550010006643501427015088";
// The issuer the authority's settings name, in Pará, and the code of its notes.
const std::string kEmitente = "11222333000181";
const std::string kUFEmitente = "PA";
const std::string kCodigoNota = "42701508";

int DigitoEnvio(const std::string& chave43) {
    int soma = 0, peso = 2;
    for (auto i = chave43.rbegin(); i != chave43.rend(); ++i) {
        soma += (*i - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return soma % 11 < 2 ? 0 : 11 - soma % 11;
}

void CampoTx2(std::string& t, const std::string& nome, const std::string& valor) {
    const auto i = t.find(nome + "=");
    t.replace(i, t.find('\n', i) - i, nome + "=" + valor);
}

// The clock's instant as the issuer's wall time with its offset, as its
// notes are stamped when issued.
std::string MomentoEmissao() {
    return rtl::NowISO8601InZone(server::packages::ZonaHorariaUF(kUFEmitente));
}

// The sample's TX2 as the issuer's note number `numero` issued at `dhEmi`
// in the homologation environment, under the key its fields make.
std::string Tx2Numero(const std::string& amostra, int numero, const std::string& dhEmi) {
    char n[10];
    std::snprintf(n, sizeof n, "%09d", numero);
    const std::string chave43 = kChaveAmostra.substr(0, 2) + dhEmi.substr(2, 2) + dhEmi.substr(5, 2) + kEmitente +
                                "55001" + n + "1" + kCodigoNota;
    const std::string chave = chave43 + std::to_string(DigitoEnvio(chave43));
    std::string t = amostra;
    t.replace(t.find(kChaveAmostra), kChaveAmostra.size(), chave);
    CampoTx2(t, "nNF_B08", std::to_string(numero));
    CampoTx2(t, "cNF_B03", kCodigoNota);
    CampoTx2(t, "cDV_B23", chave.substr(43));
    CampoTx2(t, "dhEmi_B09", dhEmi);
    CampoTx2(t, "dhSaiEnt_B10", dhEmi);
    CampoTx2(t, "tpAmb_B24", "2");
    CampoTx2(t, "CNPJ_C02", kEmitente);
    return t;
}

constexpr int kIteracoes = 7;
constexpr int kLotes = kNotas / kNotasPorLote;
const char* const kWsdlAutorizacao = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4";

size_t EscreveResposta(char* dados, size_t tamanho, size_t n, void* destino) {
    static_cast<std::string*>(destino)->append(dados, tamanho * n);
    return tamanho * n;
}

// The first element of that name under the node, depth first.
xmlNodePtr Procura(xmlNodePtr no, const char* nome) {
    for (xmlNodePtr c = no ? no->children : nullptr; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        if (xmlStrEqual(c->name, BAD_CAST nome)) return c;
        if (xmlNodePtr achado = Procura(c, nome)) return achado;
    }
    return nullptr;
}

std::string TextoDe(xmlNodePtr no) {
    xmlChar* t = no ? xmlNodeGetContent(no) : nullptr;
    std::string r = t ? reinterpret_cast<const char*>(t) : "";
    xmlFree(t);
    return r;
}

struct Bancada {
    fs::path pasta;
    peers::SefazTeste sefaz{kEsquemasEnvio};
    std::unique_ptr<fiscal::TspdNFe> nfe;
    peers::CertificadoEmpresaTeste empresa;
    std::string amostra;
    // The unsigned enviNFe of each lot of each iteration, for the bare way.
    std::vector<std::vector<std::string>> lotesBare;
    xmlSchemaPtr esquema = nullptr;
    xmlSecKeyPtr chave = nullptr;
    CURL* curl = nullptr;
    curl_slist* cabecalhos = nullptr;
    std::string url;
    std::vector<std::string> recibos;  // of every lot sent, both ways
    int proximo = 1;

    Bancada() {
        std::string modelo = (fs::temp_directory_path() / "korva-bench-envio-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        // As the real service: each lot checked and decided while the issuer goes on.
        sefaz.DecideLotesEmSegundoPlano = true;
        sefaz.Start();
        sefaz.EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "PA");
        nfe = std::make_unique<fiscal::TspdNFe>(nullptr);
        nfe->LoadConfig((pasta / "nfeConfig.ini").string());
        nfe->SenhaCertificado = peers::SharedPki().P12Password;
        amostra = rtl::ReadFileBytes(KORVA_SOURCE_DIR "/tests/data/fiscal/tx2/nfe_reforma.tx2");
        // Its notes signed with its own e-CNPJ certificate, which also
        // identifies it to the authority, both ways.
        empresa = peers::CertificadoEmpresa(peers::SharedPki(), kEmitente, "CONTRIBUINTE A");
        nfe->CaminhoCertificado = empresa.P12.string();
        const std::string dhEmi = MomentoEmissao();
        for (int it = 0; it <= kIteracoes; ++it) {
            lotesBare.emplace_back();
            for (int lote = 0; lote < kLotes; ++lote) {
                std::string tx2;
                for (int i = 0; i < kNotasPorLote; ++i)
                    tx2 += Tx2Numero(amostra, 500000 + (it * kLotes + lote) * kNotasPorLote + i, dhEmi);
                lotesBare.back().push_back(
                    fiscal::ConverterLoteParaXml(*nfe, tx2, fiscal::lkTXTDataSet, fiscal::pl_010b, false));
            }
        }
        // Our way once, which also starts xmlsec for the bare way.
        fiscal::AssinarNota(*nfe, lotesBare[0][0]);
        // The schema and its parts read with libxml2's own local loader (ours
        // refuses entities outside its schema loading), then put back.
        const xmlExternalEntityLoader nosso = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
        xmlSchemaParserCtxtPtr p = xmlSchemaNewParserCtxt((kEsquemasEnvio + "/nfe_v4_0/enviNFe_v4.00.xsd").c_str());
        esquema = p ? xmlSchemaParse(p) : nullptr;
        if (p) xmlSchemaFreeParserCtxt(p);
        xmlSetExternalEntityLoader(nosso);
        const peers::TestPki& pki = peers::SharedPki();
        chave = xmlSecCryptoAppKeyLoad(empresa.Key.c_str(), xmlSecKeyDataFormatPem, nullptr, nullptr, nullptr);
        if (!esquema || !chave ||
            xmlSecCryptoAppKeyCertLoad(chave, empresa.Cert.c_str(), xmlSecKeyDataFormatPem) < 0)
            throw std::runtime_error("bare way not ready");
        // One handle for every lot: its connection and TLS session are kept.
        url = nfe->UrlServico("NFeAutorizacao");
        curl = curl_easy_init();
        cabecalhos = curl_slist_append(
            nullptr, (std::string("Content-Type: application/soap+xml; charset=utf-8; action=\"") + kWsdlAutorizacao +
                      "/nfeAutorizacaoLote\"").c_str());
        // No "100 Continue" round before the body: the peer reads it at once.
        cabecalhos = curl_slist_append(cabecalhos, "Expect:");
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos);
        curl_easy_setopt(curl, CURLOPT_CAINFO, pki.CaCert.c_str());
        curl_easy_setopt(curl, CURLOPT_SSLCERT, empresa.Cert.c_str());
        curl_easy_setopt(curl, CURLOPT_SSLKEY, empresa.Key.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, EscreveResposta);
    }
    ~Bancada() {
        if (cabecalhos) curl_slist_free_all(cabecalhos);
        if (curl) curl_easy_cleanup(curl);
        if (chave) xmlSecKeyDestroy(chave);
        if (esquema) xmlSchemaFree(esquema);
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }

    // Ours: each lot's TX2 to the checked document, signed, sent for a receipt.
    void Nossa() {
        const xml::Namespaces ns{{"nfe", xml::kNFeNamespace}};
        for (int lote = 0; lote < kLotes; ++lote) {
            std::string tx2;
            const std::string dhEmi = MomentoEmissao();
            for (int i = 0; i < kNotasPorLote; ++i) tx2 += Tx2Numero(amostra, proximo++, dhEmi);
            const std::string xml = fiscal::ConverterLoteParaXml(*nfe, tx2, fiscal::lkTXTDataSet, fiscal::pl_010b, false);
            const xml::Document ret = xml::Document::Parse(
                fiscal::EnviarNF(*nfe, std::to_string(lote + 1), fiscal::AssinarNota(*nfe, xml), false));
            if (ret.Value("//nfe:cStat", ns) != "103")
                throw std::runtime_error("lot refused: " + ret.Value("//nfe:xMotivo", ns));
            recibos.push_back(ret.Value("//nfe:infRec/nfe:nRec", ns));
        }
    }

    // Bare: each lot read, its notes signed enveloped, the lot validated,
    // written and posted; the receipt read from the answer.
    void Bare(int iteracao) {
        for (const std::string& texto : lotesBare.at(iteracao)) {
            xmlDocPtr doc = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), "lote.xml", nullptr,
                                          XML_PARSE_NONET);
            for (xmlNodePtr nota = xmlDocGetRootElement(doc)->children; nota; nota = nota->next) {
                if (nota->type != XML_ELEMENT_NODE || !xmlStrEqual(nota->name, BAD_CAST "NFe")) continue;
                // Each note signed in a document of its own, as canonicalising
                // in the lot walks the whole lot for every note; the lot above
                // declares only the default namespace, so the bytes are the same.
                xmlDocPtr so = xmlNewDoc(BAD_CAST "1.0");
                xmlDocSetRootElement(so, xmlDocCopyNode(nota, so, 1));
                xmlNodePtr copia = xmlDocGetRootElement(so);
                xmlNodePtr inf = xmlSecFindNode(copia, BAD_CAST "infNFe", BAD_CAST "http://www.portalfiscal.inf.br/nfe");
                if (!inf) throw std::runtime_error("bare way: no infNFe");
                xmlChar* id = xmlGetProp(inf, BAD_CAST "Id");
                xmlAddID(nullptr, so, id, xmlHasProp(inf, BAD_CAST "Id"));
                std::string uri(1, '#');
                uri += reinterpret_cast<const char*>(id);
                xmlFree(id);
                xmlNodePtr sig =
                    xmlSecTmplSignatureCreate(so, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
                xmlAddChild(copia, sig);
                xmlNodePtr ref =
                    xmlSecTmplSignatureAddReference(sig, xmlSecTransformSha1Id, nullptr, BAD_CAST uri.c_str(), nullptr);
                xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId);
                xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId);
                xmlSecTmplX509DataAddCertificate(
                    xmlSecTmplKeyInfoAddX509Data(xmlSecTmplSignatureEnsureKeyInfo(sig, nullptr)));
                xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
                ctx->signKey = chave;  // lent, not duplicated: signing only reads it
                const int assinou = xmlSecDSigCtxSign(ctx, sig);
                ctx->signKey = nullptr;
                xmlSecDSigCtxDestroy(ctx);
                if (assinou < 0) throw std::runtime_error("bare way: signing failed");
                xmlAddChild(nota, xmlDocCopyNode(sig, doc, 1));
                xmlFreeDoc(so);
            }
            // The schema wants the signatures in place: the signed lot is checked.
            xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(esquema);
            const int invalido = xmlSchemaValidateDoc(v, doc);
            xmlSchemaFreeValidCtxt(v);
            if (invalido != 0) throw std::runtime_error("bare way: lot refused by the schema");
            xmlBufferPtr buffer = xmlBufferCreate();
            xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL);
            xmlSaveDoc(save, doc);
            xmlSaveClose(save);
            xmlFreeDoc(doc);
            std::string envelope =
                "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeDadosMsg xmlns=\"";
            envelope += kWsdlAutorizacao;
            envelope += "\">";
            envelope.append(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
            envelope += "</nfeDadosMsg></soap:Body></soap:Envelope>";
            xmlBufferFree(buffer);
            std::string resposta;
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, envelope.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(envelope.size()));
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &resposta);
            long status = 0;
            if (curl_easy_perform(curl) != CURLE_OK ||
                (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status), status != 200))
                throw std::runtime_error("bare way: the post failed (HTTP " + std::to_string(status) + ")");
            xmlDocPtr ret = xmlReadMemory(resposta.data(), static_cast<int>(resposta.size()), "ret.xml", nullptr,
                                          XML_PARSE_NONET);
            xmlNodePtr raiz = ret ? xmlDocGetRootElement(ret) : nullptr;
            const std::string cStat = TextoDe(Procura(raiz, "cStat"));
            const std::string recibo = TextoDe(Procura(raiz, "nRec"));
            if (ret) xmlFreeDoc(ret);
            if (cStat != "103") throw std::runtime_error("bare way: lot refused, cStat " + cStat);
            recibos.push_back(recibo);
        }
    }

    // Every receipt queried until its lot is decided: the notes authorised.
    // The first refusal's status and reason are kept in `recusa`.
    int Autorizadas(std::string& recusa) {
        const xml::Namespaces ns{{"nfe", xml::kNFeNamespace}};
        int autorizadas = 0;
        for (const std::string& recibo : recibos) {
            for (;;) {
                const xml::Document ret = xml::Document::Parse(fiscal::ConsultarRecibo(*nfe, recibo));
                const std::string cStat = ret.Value("/nfe:retConsReciNFe/nfe:cStat", ns);
                if (cStat == "105") {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                if (cStat != "104") throw std::runtime_error("receipt " + recibo + ": " + cStat);
                for (const xml::Node& prot : ret.Select("//nfe:protNFe/nfe:infProt", ns)) {
                    if (prot.Value("nfe:cStat", ns) == "100" && !prot.Value("nfe:nProt", ns).empty())
                        ++autorizadas;
                    else if (recusa.empty())
                        recusa = prot.Value("nfe:cStat", ns) + " " + prot.Value("nfe:xMotivo", ns);
                }
                break;
            }
        }
        return autorizadas;
    }
};

void BM_Ratio(benchmark::State& state) {
    Bancada b;
    using clock = std::chrono::steady_clock;
    clock::duration bare{}, nossa{};
    std::vector<double> razoes;
    int iteracao = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        b.Bare(iteracao++);
        const auto t1 = clock::now();
        b.Nossa();
        const auto t2 = clock::now();
        bare += t1 - t0;
        nossa += t2 - t1;
        razoes.push_back(std::chrono::duration<double>(t2 - t1).count() / std::chrono::duration<double>(t1 - t0).count());
    }
    // What both ways sent is what the authority authorises.
    std::string recusa;
    const int esperadas = 2 * iteracao * kNotas, autorizadas = b.Autorizadas(recusa);
    if (autorizadas != esperadas)
        state.SkipWithError((std::to_string(autorizadas) + " of " + std::to_string(esperadas) +
                             " authorised (first refusal: " + recusa + ")").c_str());
    const double notas = static_cast<double>(state.iterations()) * kNotas;
    state.counters["notes/s"] = notas / std::chrono::duration<double>(nossa).count();
    state.counters["bare_notes/s"] = notas / std::chrono::duration<double>(bare).count();
    state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(nossa).count() / state.iterations();
    state.counters["bare_ms"] = std::chrono::duration<double, std::milli>(bare).count() / state.iterations();
    std::sort(razoes.begin(), razoes.end());
    state.counters["ratio"] = razoes[razoes.size() / 2];
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(kIteracoes);

}  // namespace
