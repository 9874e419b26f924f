// NF-e send throughput: 200 notes built from the reform sample's TX2 under
// numbers of their own, sent as an issuer sends a day's batch: lots of 25
// notes, each lot converted to the enviNFe document and checked against its
// schema, signed and sent asynchronously to the loopback tax authority,
// then every receipt queried until each note has its protocol, and all 200
// found authorised. Against the same notes, one document each, checked by
// bare libxml2 schema validation and signed by bare xmlsec calls. BM_Ratio
// times both in turn in one run and reports ours/bare: the median of the
// iterations' ratios, as the machine's speed moves from one second to the
// next and one slow stretch on either side should not decide the figure.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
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
#include "platform/xml/xml.h"

namespace fs = std::filesystem;

namespace {

constexpr int kNotas = 200;
constexpr int kNotasPorLote = 25;
const std::string kEsquemasEnvio = KORVA_SOURCE_DIR "/platform/fiscal/esquemas";
const std::string kChaveAmostra = "15231207933914000154550010006643501427015088";

int DigitoEnvio(const std::string& chave43) {
    int soma = 0, peso = 2;
    for (auto i = chave43.rbegin(); i != chave43.rend(); ++i) {
        soma += (*i - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return soma % 11 < 2 ? 0 : 11 - soma % 11;
}

// The sample's TX2 under number `numero` and the key that carries it.
std::string Tx2Numero(const std::string& amostra, int numero) {
    char n[10];
    std::snprintf(n, sizeof n, "%09d", numero);
    const std::string chave43 = kChaveAmostra.substr(0, 25) + n + "1" + kChaveAmostra.substr(35, 8);
    const std::string chave = chave43 + std::to_string(DigitoEnvio(chave43));
    std::string t = amostra;
    t.replace(t.find(kChaveAmostra), kChaveAmostra.size(), chave);
    const auto i = t.find("nNF_B08=");
    t.replace(i, t.find('\n', i) - i, "nNF_B08=" + std::to_string(numero));
    const auto d = t.find("cDV_B23=");
    t.replace(d, t.find('\n', d) - d, "cDV_B23=" + chave.substr(43));
    return t;
}

struct Bancada {
    fs::path pasta;
    peers::SefazTeste sefaz{kEsquemasEnvio};
    std::unique_ptr<fiscal::TspdNFe> nfe;
    std::string amostra;
    std::vector<std::string> documentos;  // the unsigned enviNFe of each note, for the bare way
    xmlSchemaPtr esquema = nullptr;
    xmlSecKeyPtr chave = nullptr;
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
        for (int i = 0; i < kNotas; ++i)
            documentos.push_back(fiscal::ConverterLoteParaXml(*nfe, Tx2Numero(amostra, 900000 + i),
                                                              fiscal::lkTXTDataSet, fiscal::pl_010b, false));
        // Our way once, which also starts xmlsec for the bare way.
        fiscal::AssinarNota(*nfe, documentos[0]);
        // The schema and its parts read with libxml2's own local loader (ours
        // refuses entities outside its schema loading), then put back.
        const xmlExternalEntityLoader nosso = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
        xmlSchemaParserCtxtPtr p = xmlSchemaNewParserCtxt((kEsquemasEnvio + "/nfe_v4_0/enviNFe_v4.00.xsd").c_str());
        esquema = p ? xmlSchemaParse(p) : nullptr;
        if (p) xmlSchemaFreeParserCtxt(p);
        xmlSetExternalEntityLoader(nosso);
        const peers::TestPki& pki = peers::SharedPki();
        chave = xmlSecCryptoAppKeyLoad(pki.ClientKey.c_str(), xmlSecKeyDataFormatPem, nullptr, nullptr, nullptr);
        if (!esquema || !chave ||
            xmlSecCryptoAppKeyCertLoad(chave, pki.ClientCert.c_str(), xmlSecKeyDataFormatPem) < 0)
            throw std::runtime_error("bare way not ready");
    }
    ~Bancada() {
        if (chave) xmlSecKeyDestroy(chave);
        if (esquema) xmlSchemaFree(esquema);
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }

    // Ours: each lot's TX2 to the checked document, signed, sent for a
    // receipt; then the receipts queried until every note has its protocol.
    void Nossa() {
        const xml::Namespaces ns{{"nfe", xml::kNFeNamespace}};
        std::vector<std::string> recibos;
        for (int lote = 0; lote < kNotas / kNotasPorLote; ++lote) {
            std::string tx2;
            for (int i = 0; i < kNotasPorLote; ++i) tx2 += Tx2Numero(amostra, proximo++);
            const std::string xml = fiscal::ConverterLoteParaXml(*nfe, tx2, fiscal::lkTXTDataSet, fiscal::pl_010b, false);
            const xml::Document ret = xml::Document::Parse(
                fiscal::EnviarNF(*nfe, std::to_string(lote + 1), fiscal::AssinarNota(*nfe, xml), false));
            if (ret.Value("//nfe:cStat", ns) != "103")
                throw std::runtime_error("lot refused: " + ret.Value("//nfe:xMotivo", ns));
            recibos.push_back(ret.Value("//nfe:infRec/nfe:nRec", ns));
        }
        int autorizadas = 0;
        for (const std::string& recibo : recibos) {
            for (;;) {
                const xml::Document ret = xml::Document::Parse(fiscal::ConsultarRecibo(*nfe, recibo));
                const std::string cStat = ret.Value("/nfe:retConsReciNFe/nfe:cStat", ns);
                if (cStat == "105") {
                    // What a client does while the lot is processed: waits a moment.
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                if (cStat != "104") throw std::runtime_error("receipt " + recibo + ": " + cStat);
                for (const xml::Node& prot : ret.Select("//nfe:protNFe/nfe:infProt", ns))
                    if (prot.Value("nfe:cStat", ns) == "100" && !prot.Value("nfe:nProt", ns).empty()) ++autorizadas;
                break;
            }
        }
        if (autorizadas != kNotas)
            throw std::runtime_error(std::to_string(autorizadas) + " of " + std::to_string(kNotas) + " authorised");
    }

    // Bare: each document read, its infNFe signed enveloped, validated, written.
    void Bare() {
        for (const std::string& texto : documentos) {
            xmlDocPtr doc = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), "lote.xml", nullptr,
                                          XML_PARSE_NONET);
            xmlNodePtr inf = xmlSecFindNode(xmlDocGetRootElement(doc), BAD_CAST "infNFe",
                                            BAD_CAST "http://www.portalfiscal.inf.br/nfe");
            if (!inf) throw std::runtime_error("bare way: no infNFe");
            xmlChar* id = xmlGetProp(inf, BAD_CAST "Id");
            xmlAddID(nullptr, doc, id, xmlHasProp(inf, BAD_CAST "Id"));
            std::string uri(1, '#');
            uri += reinterpret_cast<const char*>(id);
            xmlFree(id);
            xmlNodePtr sig = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
            xmlAddChild(inf->parent, sig);
            xmlNodePtr ref = xmlSecTmplSignatureAddReference(sig, xmlSecTransformSha1Id, nullptr, BAD_CAST uri.c_str(),
                                                             nullptr);
            xmlSecTmplReferenceAddTransform(ref, xmlSecTransformEnvelopedId);
            xmlSecTmplReferenceAddTransform(ref, xmlSecTransformInclC14NId);
            xmlSecTmplX509DataAddCertificate(xmlSecTmplKeyInfoAddX509Data(xmlSecTmplSignatureEnsureKeyInfo(sig, nullptr)));
            xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
            ctx->signKey = xmlSecKeyDuplicate(chave);
            if (xmlSecDSigCtxSign(ctx, sig) < 0) throw std::runtime_error("bare way: signing failed");
            xmlSecDSigCtxDestroy(ctx);
            // The schema wants the signature in place: the signed document is checked.
            xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(esquema);
            const int invalido = xmlSchemaValidateDoc(v, doc);
            xmlSchemaFreeValidCtxt(v);
            if (invalido != 0) throw std::runtime_error("bare way: document refused");
            xmlChar* saida = nullptr;
            int tamanho = 0;
            xmlDocDumpMemory(doc, &saida, &tamanho);
            benchmark::DoNotOptimize(saida);
            xmlFree(saida);
            xmlFreeDoc(doc);
        }
    }
};

void BM_Ratio(benchmark::State& state) {
    Bancada b;
    using clock = std::chrono::steady_clock;
    clock::duration bare{}, nossa{};
    std::vector<double> razoes;
    for (auto _ : state) {
        const auto t0 = clock::now();
        b.Bare();
        const auto t1 = clock::now();
        b.Nossa();
        const auto t2 = clock::now();
        bare += t1 - t0;
        nossa += t2 - t1;
        razoes.push_back(std::chrono::duration<double>(t2 - t1).count() / std::chrono::duration<double>(t1 - t0).count());
    }
    const double notas = static_cast<double>(state.iterations()) * kNotas;
    state.counters["notes/s"] = notas / std::chrono::duration<double>(nossa).count();
    state.counters["bare_notes/s"] = notas / std::chrono::duration<double>(bare).count();
    std::sort(razoes.begin(), razoes.end());
    state.counters["ratio"] = razoes[razoes.size() / 2];
}
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
