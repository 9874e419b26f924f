// The demo's tax authority (see autoridade_demo.h).
#include "host/sandbox/autoridade_demo.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

#include "platform/db/driver.h"
#include "platform/rtl/format.h"
#include "platform/xml/signature.h"
#include "platform/xml/xml.h"

namespace sandbox {

namespace fs = std::filesystem;

namespace {

// The line that marks a settings file as this authority's: only such a file
// is replaced or removed.
const char* const kMarca = "; demo tax authority of the host stand-in (removed when the host ends)";

std::string LeTexto(const fs::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void EscreveTexto(const fs::path& arquivo, const std::string& texto) {
    std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
    out << texto;
    if (!out) throw std::runtime_error("cannot write " + arquivo.string());
}

// The bundle's password: made for each run, never a fixed one.
std::string SenhaNova() {
    std::random_device r;
    static const char* const kDigitos = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 24; ++i) s += kDigitos[r() % 16];
    return s;
}

// The processed document (nfeProc, cteProc) with its document signed again
// by the PKI's client certificate; any other text as it is.
std::string Assina(const std::string& texto, const peers::TestPki& pki) {
    xml::Document doc = xml::Document::Parse(texto);
    xml::Node raiz = doc.Root();
    const bool cte = raiz.Name() == "cteProc";
    if (!cte && raiz.Name() != "nfeProc") return texto;
    xml::Node documento = raiz.Child(cte ? "CTe" : "NFe");
    xml::Node inf = documento ? documento.Child(cte ? "infCte" : "infNFe") : xml::Node();
    if (!inf) return texto;
    if (xml::Node antiga = documento.Child("Signature")) antiga.Remove();
    xml::SignEnveloped(doc, inf, xml::SigningKey::FromPemFiles(pki.ClientKey, pki.ClientCert));
    return doc.ToString();
}

// The key of a processed document, from its Id ("NFe..."/"CTe...").
std::string ChaveDe(const std::string& texto, std::string& especie) {
    xml::Document doc = xml::Document::Parse(texto);
    xml::Node raiz = doc.Root();
    const bool cte = raiz.Name() == "cteProc";
    especie = cte ? "CTE" : "NFE";
    xml::Node documento = raiz.Child(cte ? "CTe" : "NFe");
    xml::Node inf = documento ? documento.Child(cte ? "infCte" : "infNFe") : xml::Node();
    const std::string id = inf ? inf.Attribute("Id") : std::string();
    return id.size() > 3 ? id.substr(3) : std::string();
}

std::string Texto(const db::Statement& st, int coluna) {
    const rtl::Variant v = st.Value(coluna);
    return v.IsNullOrEmpty() ? std::string() : v.AsString();
}

}  // namespace

std::string PastaEsquemasDoProjeto() { return KORVA_SCHEMAS_DIR; }

std::string PastaXmlDemo() { return KORVA_DEMO_XML_DIR; }

AutoridadeDemo::AutoridadeDemo(db::Connection& loja, fs::path pasta, fs::path pastaConfiguracao,
                               std::string pastaEsquemas)
    : loja_(loja),
      pasta_(std::move(pasta)),
      pastaConfiguracao_(std::move(pastaConfiguracao)),
      pastaEsquemas_(std::move(pastaEsquemas)) {}

AutoridadeDemo::~AutoridadeDemo() { Stop(); }

void AutoridadeDemo::Start() {
    pki_ = peers::MakePki(pasta_ / "pki", SenhaNova());
    sefaz_ = std::make_unique<peers::SefazTeste>(pastaEsquemas_, pki_);
    CarregaDocumentos();
    CarregaAmostras();
    sefaz_->Start();
    CertificadoDasEmpresas();
    EscreveConfiguracoes();
}

void AutoridadeDemo::Stop() {
    if (sefaz_) sefaz_->peer.Stop();
    std::error_code ec;
    for (const fs::path& p : escritos_) fs::remove(p, ec);
    escritos_.clear();
}

// Every document of the store's receipt queue, one per key: its stored XML
// signed again (and written back, so the store holds what the authority
// distributes), or its summary when the store has none.
void AutoridadeDemo::CarregaDocumentos() {
    auto st = loja_.Prepare(
        "SELECT R.CHAVE, R.TIPO_CONSULTA, R.NSU, R.SITUACAO_NFE, R.CNPJ_EMITENTE, R.NOME_EMITENTE, R.DHEMI,"
        "       R.VALOR_TOTAL,"
        "       (SELECT MIN(X.ID_XMLNFE) FROM KORVA_FIS.MDE_XMLNFE X WHERE X.CHAVE = R.CHAVE"
        "           AND X.ARQUIVO_XML IS NOT NULL)"
        "  FROM KORVA_FIS.MDE_CONSULTARETORNO R ORDER BY R.ID_MDECONSULTARETORNO");
    st->Execute();
    std::map<std::string, bool> vistos;
    std::vector<std::pair<std::string, size_t>> comXml;  // id_xmlnfe, document
    while (st->Fetch()) {
        peers::SefazTeste::Documento d;
        d.Chave = Texto(*st, 0);
        if (d.Chave.empty() || vistos[d.Chave]) continue;
        vistos[d.Chave] = true;
        d.Especie = Texto(*st, 1);
        d.Nsu = Texto(*st, 2);
        d.Situacao = Texto(*st, 3) == "CANCELADA" ? "101" : "100";
        d.CNPJ = Texto(*st, 4);
        d.Nome = Texto(*st, 5);
        const rtl::Variant emissao = st->Value(6), valor = st->Value(7);
        if (!emissao.IsNullOrEmpty())
            d.Emissao = rtl::FormatDateTime("yyyy-mm-dd", emissao.AsDateTime()) + "T" +
                        rtl::FormatDateTime("hh:nn:ss", emissao.AsDateTime()) + "-03:00";
        char total[32];
        std::snprintf(total, sizeof total, "%.2f", valor.IsNullOrEmpty() ? 0.0 : valor.AsFloat());
        d.Valor = total;
        const std::string id = Texto(*st, 8);
        sefaz_->Documentos.push_back(d);
        if (!id.empty()) comXml.emplace_back(id, sefaz_->Documentos.size() - 1);
    }
    for (const auto& [id, i] : comXml) {
        auto le = loja_.Prepare("SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = :id");
        le->Bind("id", rtl::Variant(std::stod(id)), db::FieldType::Float);
        le->Execute();
        if (!le->Fetch()) continue;
        std::string texto = Texto(*le, 0);
        try {
            texto = Assina(texto, pki_);
        } catch (const std::exception& e) {
            // A document the demo cannot read stays as stored; the import tells what is wrong with it.
            std::cerr << "korva_host: the demo document " << sefaz_->Documentos[i].Chave << " stays unsigned: " << e.what()
                      << "\n";
        }
        sefaz_->Documentos[i].Xml = texto;
        auto grava = loja_.Prepare("UPDATE KORVA_FIS.MDE_XMLNFE SET ARQUIVO_XML = :xml WHERE ID_XMLNFE = :id");
        grava->Bind("xml", rtl::Variant(texto), db::FieldType::Memo);
        grava->Bind("id", rtl::Variant(std::stod(id)), db::FieldType::Float);
        grava->Execute();
    }
}

// The sample files, signed, into the demo's folder for the manual import;
// the authority knows them by their keys only.
void AutoridadeDemo::CarregaAmostras() {
    const fs::path origem(PastaXmlDemo());
    const fs::path destino = pasta_ / "xml";
    std::error_code ec;
    if (!fs::is_directory(origem, ec)) return;
    fs::create_directories(destino);
    for (const fs::directory_entry& e : fs::directory_iterator(origem)) {
        if (e.path().extension() != ".xml") continue;
        const std::string texto = Assina(LeTexto(e.path()), pki_);
        peers::SefazTeste::Documento d;
        d.Chave = ChaveDe(texto, d.Especie);
        if (d.Chave.empty()) continue;
        d.Xml = texto;
        const fs::path copia = destino / e.path().filename();
        EscreveTexto(copia, texto);
        amostras_.push_back(copia);
        sefaz_->Documentos.push_back(d);
    }
}

// The companies' NF-e component signs and authenticates with the PKI's
// client certificate.
void AutoridadeDemo::CertificadoDasEmpresas() {
    auto st = loja_.Prepare("UPDATE KORVA_NFE.PARAMETROS SET CAMINHO_CERTIFICADO = :c, SENHA_CERTIFICADO = :s");
    st->Bind("c", rtl::Variant(pki_.ClientP12.string()), db::FieldType::String);
    st->Bind("s", rtl::Variant(pki_.P12Password), db::FieldType::String);
    st->Execute();
}

// nfeConfig.ini and cteConfig.ini where the library reads them; a file of
// the installation's own (without the mark) is left alone.
void AutoridadeDemo::EscreveConfiguracoes() {
    const std::pair<const char*, const char*> arquivos[] = {{"nfeConfig.ini", "NFe"}, {"cteConfig.ini", "CTe"}};
    for (const auto& [nome, secao] : arquivos) {
        const fs::path arquivo = pastaConfiguracao_ / nome;
        std::error_code ec;
        if (fs::exists(arquivo, ec) && LeTexto(arquivo).find(kMarca) == std::string::npos) {
            std::cerr << "korva_host: " << arquivo.string()
                      << " is the installation's own: the demo tax authority does not replace it\n";
            continue;
        }
        sefaz_->EscreveConfiguracao(arquivo.string(), secao, "SC");
        EscreveTexto(arquivo, std::string(kMarca) + "\n" + LeTexto(arquivo));
        escritos_.push_back(arquivo);
    }
}

}  // namespace sandbox
