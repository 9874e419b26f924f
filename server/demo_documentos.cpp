// The demo's supplier documents, made when the demo data is loaded (see
// demo_documentos.h).
#include "server/demo_documentos.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/driver.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/xml/signature.h"
#include "platform/xml/xml.h"

namespace server {

namespace {

const char* const kNFeNs = "http://www.portalfiscal.inf.br/nfe";
const char* const kCTeNs = "http://www.portalfiscal.inf.br/cte";

[[noreturn]] void FalhaDocumento(const std::string& oque) {
    throw std::runtime_error("demo supplier documents: " + oque);
}

std::string TextoDe(const db::Statement& st, int coluna) {
    const rtl::Variant v = st.Value(coluna);
    return v.IsNullOrEmpty() ? std::string() : v.AsString();
}
double NumeroDe(const db::Statement& st, int coluna) {
    const rtl::Variant v = st.Value(coluna);
    return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
}

std::string Casas(double v, int casas) {
    char t[48];
    std::snprintf(t, sizeof t, "%.*f", casas, v);
    return t;
}
std::string Esc(const std::string& t) { return xml::Escape(t); }
std::string Tag(const std::string& nome, const std::string& valor) {
    return "<" + nome + ">" + Esc(valor) + "</" + nome + ">";
}

// The zone of the issuer's state: Brasília time but for the western states.
int OffsetDaUF(const std::string& uf) {
    static const std::map<std::string, int> kOeste = {{"AM", -240}, {"RO", -240}, {"RR", -240},
                                                      {"MT", -240}, {"MS", -240}, {"AC", -300}};
    const auto i = kOeste.find(uf);
    return i == kOeste.end() ? -180 : i->second;
}

// ---- the issuers' certificates: a self-signed RSA certificate per CNPJ,
// named as an e-CNPJ names its holder ("NAME:CNPJ"). The store is made
// below the host, whose demo PKI is made when it starts, so the store's
// documents carry certificates of their own.
struct Certificado {
    std::string ChavePem, CertificadoPem;
};

std::string PemDe(int (*escreve)(BIO*, void*), void* objeto) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio || escreve(bio, objeto) != 1) {
        BIO_free(bio);
        FalhaDocumento("PEM");
    }
    char* dados = nullptr;
    const long n = BIO_get_mem_data(bio, &dados);
    std::string pem(dados, static_cast<size_t>(n));
    BIO_free(bio);
    return pem;
}

// The certificate of an issuer, valid from `desde` to `ate`; its serial is
// the issuer's CNPJ.
Certificado EmiteCertificado(const std::string& nome, const std::string& cnpj, rtl::TDateTime desde,
                             rtl::TDateTime ate) {
    EVP_PKEY* chave = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    if (!chave || !cert) FalhaDocumento("key");
    X509_set_version(cert, 2);
    BIGNUM* bn = nullptr;
    BN_dec2bn(&bn, cnpj.c_str());
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
    BN_free(bn);
    const auto unix = [](rtl::TDateTime d) { return static_cast<std::time_t>(std::llround((d - 25569.0) * 86400.0)); };
    std::time_t inicio = unix(desde), fim = unix(ate);
    X509_time_adj_ex(X509_getm_notBefore(cert), 0, 0, &inicio);
    X509_time_adj_ex(X509_getm_notAfter(cert), 0, 0, &fim);
    X509_set_pubkey(cert, chave);
    X509_NAME* sujeito = X509_get_subject_name(cert);
    const std::string cn = nome.substr(0, 64 - std::min<size_t>(64, cnpj.size() + 1)) + ":" + cnpj;
    X509_NAME_add_entry_by_txt(sujeito, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("BR"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(sujeito, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Korva Demonstracao"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(sujeito, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(cn.c_str()), -1,
                               -1, 0);
    X509_set_issuer_name(cert, sujeito);
    // As ICP-Brasil issues an e-CNPJ: the CNPJ also in the subjectAltName's otherName 2.16.76.1.3.3.
    const std::string outroNome = "otherName:2.16.76.1.3.3;OCTETSTRING:" + cnpj;
    for (const auto& [nid, valor] : {std::pair<int, std::string>{NID_basic_constraints, "critical,CA:FALSE"},
                                     {NID_key_usage, "critical,digitalSignature,nonRepudiation,keyEncipherment"},
                                     {NID_ext_key_usage, "clientAuth"},
                                     {NID_subject_alt_name, outroNome},
                                     {NID_subject_key_identifier, "hash"}}) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor.c_str());
        if (!ext) FalhaDocumento("certificate extension");
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    if (X509_sign(cert, chave, EVP_sha256()) <= 0) FalhaDocumento("certificate signature");
    Certificado c;
    c.ChavePem = PemDe(
        [](BIO* b, void* k) {
            return PEM_write_bio_PrivateKey(b, static_cast<EVP_PKEY*>(k), nullptr, nullptr, 0, nullptr, nullptr);
        },
        chave);
    c.CertificadoPem = PemDe([](BIO* b, void* x) { return PEM_write_bio_X509(b, static_cast<X509*>(x)); }, cert);
    X509_free(cert);
    EVP_PKEY_free(chave);
    return c;
}

// The issuers' certificates of a store: valid from a month before the first
// document each signs to a year after the store's day. A process makes one
// key per certificate, so that the same day's store made again holds the
// same documents.
class Certificados {
public:
    explicit Certificados(rtl::TDateTime dia) : dia_(dia) {}
    void Assinara(const std::string& cnpj, rtl::TDateTime emissao) {
        auto i = desde_.find(cnpj);
        if (i == desde_.end() || emissao < i->second) desde_[cnpj] = emissao;
    }
    const Certificado& Do(const std::string& cnpj, const std::string& nome) {
        static std::map<std::string, Certificado> feitos;
        const rtl::TDateTime desde = rtl::DateOf(desde_.count(cnpj) ? desde_[cnpj] : dia_) - 30;
        const std::string chave = cnpj + "|" + nome + "|" + rtl::FormatDateTime("yyyymmdd", desde) + "|" +
                                  rtl::FormatDateTime("yyyymmdd", dia_);
        auto i = feitos.find(chave);
        if (i == feitos.end()) i = feitos.emplace(chave, EmiteCertificado(nome, cnpj, desde, dia_ + 365)).first;
        return i->second;
    }

private:
    rtl::TDateTime dia_;
    std::map<std::string, rtl::TDateTime> desde_;
};

// Signs the document's inf element with its issuer's certificate (any
// signature it carried goes) and writes the digest into the protocol's
// digVal, as the authority answers it.
void AssinaDocumento(xml::Document& doc, bool cte, const Certificado& c) {
    xml::Node documento = doc.Root().Child(cte ? "CTe" : "NFe");
    xml::Node inf = documento.Child(cte ? "infCte" : "infNFe");
    if (xml::Node antiga = documento.Child("Signature")) antiga.Remove();
    const xml::Node assinatura =
        xml::SignEnveloped(doc, inf, xml::SigningKey::FromPem(c.ChavePem, c.CertificadoPem));
    const std::string digest =
        assinatura.Value("string(ds:SignedInfo/ds:Reference/ds:DigestValue)", {{"ds", xml::kDSigNamespace}});
    if (xml::Node prot = doc.Root().Child(cte ? "protCTe" : "protNFe").Child("infProt"))
        if (xml::Node dig = prot.Child("digVal")) dig.SetText(digest);
}

// A document made, to be signed by its issuer and kept.
struct Feito {
    std::string Id, Cnpj, Nome;
    bool CTe = false;
    xml::Document Doc;
};

void GravaDocumento(db::Connection& conn, const std::string& id, const std::string& texto) {
    auto grava = conn.Prepare("UPDATE KORVA_FIS.MDE_XMLNFE SET ARQUIVO_XML = :xml WHERE ID_XMLNFE = :id");
    grava->Bind("xml", rtl::Variant(texto), db::FieldType::Memo);
    grava->Bind("id", rtl::Variant(std::stod(id)), db::FieldType::Float);
    grava->Execute();
}

// The authorisation's protocol of a document: received two minutes after
// its issue; its number of the state, the year and the document's number.
std::string Protocolo(bool cte, const std::string& chave, const std::string& ambiente, rtl::TDateTime emissao,
                      int offset) {
    const std::string numero = chave.substr(25, 9);
    return std::string(cte ? "<protCTe versao=\"4.00\">" : "<protNFe versao=\"4.00\">") +
           "<infProt>" + Tag("tpAmb", ambiente) + "<verAplic>SVRS202612</verAplic>" + Tag(cte ? "chCTe" : "chNFe", chave) +
           Tag("dhRecbto", rtl::DateToISO8601(emissao + 2.0 / (24 * 60), offset)) +
           Tag("nProt", "1" + chave.substr(0, 2) + chave.substr(2, 2) + "0" + numero) + "<digVal></digVal>" +
           "<cStat>100</cStat>" + Tag("xMotivo", cte ? "Autorizado o uso do CT-e" : "Autorizado o uso da NF-e") +
           "</infProt>" + (cte ? "</protCTe>" : "</protNFe>");
}

struct Endereco {
    std::string Logradouro, Numero, Bairro, CodigoMunicipio, Municipio, UF, CEP;
};

std::string CodigoMunicipio(db::Connection& conn, const std::string& cidade, const std::string& uf) {
    auto st = conn.Prepare(
        "SELECT MIN(NVL(CODIGO_MUNICIPIO_IBGE, CODIGO_CIDADE)) FROM KORVA_FIN.CIDADE"
        " WHERE UPPER(DESCRICAO) = UPPER(:cidade) AND UF = :uf");
    st->Bind("cidade", rtl::Variant(cidade), db::FieldType::String);
    st->Bind("uf", rtl::Variant(uf), db::FieldType::String);
    st->Execute();
    const std::string codigo = st->Fetch() ? rtl::OnlyDigits(TextoDe(*st, 0)) : std::string();
    if (codigo.size() != 7) FalhaDocumento("no municipality code of " + cidade + "/" + uf);
    return codigo;
}

std::string EnderecoXml(const std::string& grupo, const Endereco& e) {
    return "<" + grupo + ">" + Tag("xLgr", e.Logradouro) + Tag("nro", e.Numero.empty() ? "S/N" : e.Numero) +
           Tag("xBairro", e.Bairro) + Tag("cMun", e.CodigoMunicipio) + Tag("xMun", e.Municipio) + Tag("UF", e.UF) +
           Tag("CEP", rtl::OnlyDigits(e.CEP)) + "<cPais>1058</cPais><xPais>BRASIL</xPais></" + grupo + ">";
}

// ---- an imported entry note's NF-e, from its rows.
struct NotaImportada {
    std::string IdXml, Sequencial, Numero, Serie, Chave, Fornecedor;
    rtl::TDateTime Emissao = 0;
    int Empresa = 0;
    std::string Nome, Cnpj, IE;
    Endereco Endereco_;
};

double AliquotaDaNota(db::Connection& conn, const std::string& nota, int tipo) {
    auto st = conn.Prepare(
        "SELECT MAX(ALIQUOTA) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :nota"
        " AND CODIGO_TIPO_IMPOSTO = :tipo");
    st->Bind("nota", rtl::Variant(std::stod(nota)), db::FieldType::Float);
    st->Bind("tipo", rtl::Variant(tipo), db::FieldType::Integer);
    st->Execute();
    return st->Fetch() ? NumeroDe(*st, 0) : 0.0;
}

std::string NFeDaNota(db::Connection& conn, const NotaImportada& n) {
    auto emp = conn.Prepare(
        "SELECT RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP"
        "  FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :e");
    emp->Bind("e", rtl::Variant(n.Empresa), db::FieldType::Integer);
    emp->Execute();
    if (!emp->Fetch()) FalhaDocumento("no company " + std::to_string(n.Empresa));
    Endereco dest{TextoDe(*emp, 3), TextoDe(*emp, 4), TextoDe(*emp, 5), "", TextoDe(*emp, 6), TextoDe(*emp, 7),
                  TextoDe(*emp, 8)};
    dest.CodigoMunicipio = CodigoMunicipio(conn, dest.Municipio, dest.UF);
    const std::string cnpjDest = rtl::OnlyDigits(TextoDe(*emp, 1)), ieDest = rtl::OnlyDigits(TextoDe(*emp, 2));

    const int offset = OffsetDaUF(n.Endereco_.UF);
    const bool mesmaUF = n.Endereco_.UF == dest.UF;
    const std::string& k = n.Chave;
    std::string x = std::string("<nfeProc xmlns=\"") + kNFeNs + "\" versao=\"4.00\"><NFe><infNFe Id=\"NFe" + k +
                    "\" versao=\"4.00\"><ide>" + Tag("cUF", k.substr(0, 2)) + Tag("cNF", k.substr(35, 8)) +
                    Tag("natOp", "VENDA DE PRODUCAO DO ESTABELECIMENTO") + Tag("mod", k.substr(20, 2)) +
                    Tag("serie", n.Serie) + Tag("nNF", n.Numero) +
                    Tag("dhEmi", rtl::DateToISO8601(n.Emissao, offset)) + "<tpNF>1</tpNF>" +
                    Tag("idDest", mesmaUF ? "1" : "2") + Tag("cMunFG", n.Endereco_.CodigoMunicipio) +
                    "<tpImp>1</tpImp>" + Tag("tpEmis", k.substr(34, 1)) + Tag("cDV", k.substr(43, 1)) +
                    "<tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>9</indPres>"
                    "<indIntermed>0</indIntermed><procEmi>0</procEmi><verProc>ERP FORNECEDOR 1.0</verProc></ide>"
                    "<emit>" +
                    Tag("CNPJ", n.Cnpj) + Tag("xNome", n.Nome) + EnderecoXml("enderEmit", n.Endereco_) +
                    Tag("IE", n.IE) + "<CRT>3</CRT></emit><dest>" + Tag("CNPJ", cnpjDest) +
                    Tag("xNome", "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL") +
                    EnderecoXml("enderDest", dest) + (ieDest.empty() ? "<indIEDest>9</indIEDest>"
                                                                     : "<indIEDest>1</indIEDest>" + Tag("IE", ieDest)) +
                    "</dest>";

    const double pPIS = AliquotaDaNota(conn, n.Sequencial, 3), pCOFINS = AliquotaDaNota(conn, n.Sequencial, 4);
    auto itens = conn.Prepare(
        "SELECT I.CODIGO_MATERIAL, M.DESCRICAO, C.CODIGO_NCM, I.CODIGO_NATUREZA_OPERACAO, I.QUANTIDADE_UND,"
        "       I.UNIDADE_ENTRADA, I.VALOR_UNITARIO, I.VALOR_MERCADORIA, I.BASE_CALCULO_ICMS, I.ICMS, I.VALOR_ICMS_NFE,"
        "       I.VALOR_TOTAL, I.VALOR_PIS_NFE, I.VALOR_COFINS_NFE,"
        "       (SELECT MIN(F.CODIGO_MATERIAL_FORNECEDOR) FROM KORVA_MAT.MATERIAL_FORNECEDOR F"
        "         WHERE F.CODIGO_FORNECEDOR = :fornecedor AND F.CODIGO_MATERIAL = I.CODIGO_MATERIAL)"
        "  FROM KORVA_MAT.ITEM_ENTRADA I"
        "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL"
        "  LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL C ON C.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL"
        " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :nota ORDER BY I.SEQUENCIAL_ITEM_ENTRADA");
    itens->Bind("fornecedor", rtl::Variant(std::stod(n.Fornecedor)), db::FieldType::Float);
    itens->Bind("nota", rtl::Variant(std::stod(n.Sequencial)), db::FieldType::Float);
    itens->Execute();
    double vBC = 0, vICMS = 0, vProd = 0, vPIS = 0, vCOFINS = 0;
    int item = 0;
    while (itens->Fetch()) {
        const std::string codigo = TextoDe(*itens, 14).empty() ? TextoDe(*itens, 0) : TextoDe(*itens, 14);
        std::string cfop = TextoDe(*itens, 3);
        // The supplier's exit nature of the buyer's entry one (1101 -> 5101).
        if (!cfop.empty()) cfop[0] = static_cast<char>(cfop[0] + 4);
        const std::string ncm = rtl::OnlyDigits(TextoDe(*itens, 2));
        const double prod = NumeroDe(*itens, 7), base = NumeroDe(*itens, 8), icms = NumeroDe(*itens, 10),
                     total = NumeroDe(*itens, 11), pis = NumeroDe(*itens, 12), cofins = NumeroDe(*itens, 13);
        const std::string quantidade = Casas(NumeroDe(*itens, 4), 4), unitario = Casas(NumeroDe(*itens, 6), 10),
                          unidade = TextoDe(*itens, 5);
        x += "<det nItem=\"" + std::to_string(++item) + "\"><prod>" + Tag("cProd", codigo) +
             "<cEAN>SEM GTIN</cEAN>" + Tag("xProd", TextoDe(*itens, 1)) + Tag("NCM", ncm.empty() ? "00" : ncm) +
             Tag("CFOP", cfop) + Tag("uCom", unidade) + Tag("qCom", quantidade) + Tag("vUnCom", unitario) +
             Tag("vProd", Casas(prod, 2)) + "<cEANTrib>SEM GTIN</cEANTrib>" + Tag("uTrib", unidade) +
             Tag("qTrib", quantidade) + Tag("vUnTrib", unitario) + "<indTot>1</indTot></prod><imposto><ICMS>" +
             (icms > 0 ? "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC>" + Tag("vBC", Casas(base, 2)) +
                             Tag("pICMS", Casas(NumeroDe(*itens, 9), 4)) + Tag("vICMS", Casas(icms, 2)) + "</ICMS00>"
                       : std::string("<ICMS40><orig>0</orig><CST>41</CST></ICMS40>")) +
             "</ICMS><PIS><PISAliq><CST>01</CST>" + Tag("vBC", Casas(total, 2)) + Tag("pPIS", Casas(pPIS, 4)) +
             Tag("vPIS", Casas(pis, 2)) + "</PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST>" +
             Tag("vBC", Casas(total, 2)) + Tag("pCOFINS", Casas(pCOFINS, 4)) + Tag("vCOFINS", Casas(cofins, 2)) +
             "</COFINSAliq></COFINS></imposto></det>";
        if (icms > 0) vBC += base, vICMS += icms;
        vProd += prod, vPIS += pis, vCOFINS += cofins;
    }
    if (item == 0) FalhaDocumento("note " + n.Numero + " has no items");
    const std::string vNF = Casas(vProd, 2);
    x += "<total><ICMSTot>" + Tag("vBC", Casas(vBC, 2)) + Tag("vICMS", Casas(vICMS, 2)) +
         "<vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST>"
         "<vFCPSTRet>0.00</vFCPSTRet>" +
         Tag("vProd", vNF) +
         "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
         "<vIPIDevol>0.00</vIPIDevol>" +
         Tag("vPIS", Casas(vPIS, 2)) + Tag("vCOFINS", Casas(vCOFINS, 2)) + "<vOutro>0.00</vOutro>" + Tag("vNF", vNF) +
         "</ICMSTot></total><transp><modFrete>0</modFrete></transp>";

    // The instalments the note's payables keep.
    auto dups = conn.Prepare(
        "SELECT DATA_VENCIMENTO, VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :nota"
        " ORDER BY DATA_VENCIMENTO, SEQUENCIAL_TITULO_PAGAR");
    dups->Bind("nota", rtl::Variant(std::stod(n.Sequencial)), db::FieldType::Float);
    dups->Execute();
    std::string parcelas;
    int dup = 0;
    while (dups->Fetch()) {
        char numero[16];
        std::snprintf(numero, sizeof numero, "%03d", ++dup);
        parcelas += std::string("<dup>") + Tag("nDup", numero) +
                    Tag("dVenc", rtl::FormatDateTime("yyyy-mm-dd", dups->Value(0).AsDateTime())) +
                    Tag("vDup", Casas(NumeroDe(*dups, 1), 2)) + "</dup>";
    }
    if (!parcelas.empty())
        x += "<cobr><fat>" + Tag("nFat", n.Numero) + Tag("vOrig", vNF) + "<vDesc>0.00</vDesc>" + Tag("vLiq", vNF) +
             "</fat>" + parcelas + "</cobr>";
    x += "<pag><detPag>" + Tag("tPag", parcelas.empty() ? "90" : "15") + Tag("vPag", parcelas.empty() ? "0.00" : vNF) +
         "</detPag></pag></infNFe></NFe>" + Protocolo(false, k, "2", n.Emissao, offset) + "</nfeProc>";
    return x;
}

void NotasImportadas(db::Connection& conn, Certificados& certificados, std::vector<Feito>& feitos) {
    auto st = conn.Prepare(
        "SELECT X.ID_XMLNFE, N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.SERIE, N.CHAVE_ACESSO_NFE, N.DATA_EMISSAO,"
        "       N.CODIGO_EMPRESA, N.CODIGO_FORNECEDOR, E.NOME, E.CPF_CNPJ, E.RG_INSCRICAO, E.ENDERECO, E.NUMERO,"
        "       E.BAIRRO, E.CIDADE, E.UF, E.CEP"
        "  FROM KORVA_MAT.NOTA_ENTRADA N"
        "  JOIN KORVA_FIS.MDE_XMLNFE X ON X.CHAVE = N.CHAVE_ACESSO_NFE AND X.TIPO_CONSULTA = 'NFE'"
        "  JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"
        "  JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE"
        " WHERE N.ESPECIE = 'NFe' AND N.IMPORTADA = 1"
        " ORDER BY X.ID_XMLNFE");
    st->Execute();
    std::vector<NotaImportada> notas;
    while (st->Fetch()) {
        NotaImportada n;
        n.IdXml = TextoDe(*st, 0);
        n.Sequencial = TextoDe(*st, 1);
        n.Numero = TextoDe(*st, 2);
        n.Serie = TextoDe(*st, 3);
        n.Chave = TextoDe(*st, 4);
        n.Emissao = st->Value(5).AsDateTime();
        n.Empresa = static_cast<int>(NumeroDe(*st, 6));
        n.Fornecedor = TextoDe(*st, 7);
        n.Nome = TextoDe(*st, 8);
        n.Cnpj = rtl::OnlyDigits(TextoDe(*st, 9));
        n.IE = rtl::OnlyDigits(TextoDe(*st, 10));
        n.Endereco_ = {TextoDe(*st, 11), TextoDe(*st, 12), TextoDe(*st, 13), "", TextoDe(*st, 14), TextoDe(*st, 15),
                       TextoDe(*st, 16)};
        notas.push_back(std::move(n));
    }
    for (NotaImportada& n : notas) {
        if (n.Chave.size() != 44 || n.Chave.substr(6, 14) != n.Cnpj)
            FalhaDocumento("note " + n.Numero + ": its key " + n.Chave + " is not of its supplier " + n.Cnpj);
        n.Endereco_.CodigoMunicipio = CodigoMunicipio(conn, n.Endereco_.Municipio, n.Endereco_.UF);
        certificados.Assinara(n.Cnpj, n.Emissao);
        feitos.push_back({n.IdXml, n.Cnpj, n.Nome, false, xml::Document::Parse(NFeDaNota(conn, n))});
    }
}

// The calendar day an XML date or moment ("AAAA-MM-DD...") names, as it is written.
bool DataXml(const std::string& texto, rtl::TDateTime& dia) {
    if (texto.size() < 10 || texto[4] != '-' || texto[7] != '-') return false;
    const std::string a = texto.substr(0, 4), m = texto.substr(5, 2), d = texto.substr(8, 2);
    if (!rtl::IsDigits(a) || !rtl::IsDigits(m) || !rtl::IsDigits(d)) return false;
    return rtl::TryEncodeDate(std::stoi(a), std::stoi(m), std::stoi(d), dia);
}

// ---- a queued document, brought to its queue row: key, issue moment and
// issuer as the queue knows them.
void DocumentosDaFila(db::Connection& conn, Certificados& certificados, std::vector<Feito>& feitos) {
    auto st = conn.Prepare(
        "SELECT X.ID_XMLNFE, R.CHAVE, R.DHEMI, R.CNPJ_EMITENTE, R.NOME_EMITENTE, X.ARQUIVO_XML"
        "  FROM KORVA_FIS.MDE_XMLNFE X"
        "  JOIN KORVA_FIS.MDE_CONSULTARETORNO R ON R.ID_MDECONSULTARETORNO = X.ID_MDECONSULTARETORNO"
        " WHERE X.ARQUIVO_XML IS NOT NULL AND R.DHEMI IS NOT NULL"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA N WHERE N.CHAVE_ACESSO_NFE = X.CHAVE)"
        " ORDER BY X.ID_XMLNFE");
    st->Execute();
    struct Fila {
        std::string Id, Chave, Cnpj, Nome, Xml;
        rtl::TDateTime Emissao;
    };
    std::vector<Fila> fila;
    while (st->Fetch())
        fila.push_back({TextoDe(*st, 0), TextoDe(*st, 1), rtl::OnlyDigits(TextoDe(*st, 3)), TextoDe(*st, 4),
                        TextoDe(*st, 5), st->Value(2).AsDateTime()});
    for (const Fila& f : fila) {
        xml::Document doc = xml::Document::Parse(f.Xml);
        xml::Node raiz = doc.Root();
        const bool cte = raiz.Name() == "cteProc";
        if (!cte && raiz.Name() != "nfeProc") continue;
        xml::Node inf = raiz.Child(cte ? "CTe" : "NFe").Child(cte ? "infCte" : "infNFe");
        xml::Node emit = inf.Child("emit");
        // A document whose issuer is not the one its key and row name stays as it is.
        if (!inf || f.Chave.size() != 44 || inf.Attribute("versao") != "4.00" || emit.ChildText("CNPJ") != f.Cnpj ||
            f.Chave.substr(6, 14) != f.Cnpj)
            continue;
        xml::Node ide = inf.Child("ide");
        const int offset = OffsetDaUF(emit.Child("enderEmit").ChildText("UF"));
        inf.SetAttribute("Id", (cte ? "CTe" : "NFe") + f.Chave);
        ide.Child("cUF").SetText(f.Chave.substr(0, 2));
        ide.Child(cte ? "cCT" : "cNF").SetText(f.Chave.substr(35, 8));
        ide.Child("cDV").SetText(f.Chave.substr(43, 1));
        // The issue moment is the row's where the key's month agrees with
        // it; otherwise the document keeps the moment its key was made for.
        rtl::TDateTime emissao = f.Emissao;
        if (rtl::FormatDateTime("yymm", f.Emissao) == f.Chave.substr(2, 4)) {
            const std::string dhEmi = rtl::DateToISO8601(f.Emissao, offset);
            // The instalments keep their distance from the issue day.
            rtl::TDateTime dia, antes;
            if (DataXml(dhEmi, dia) && DataXml(ide.ChildText("dhEmi"), antes)) {
                const int dias = static_cast<int>(std::lround(dia - antes));
                xml::Node cobr = cte ? inf.Child("infCTeNorm").Child("cobr") : inf.Child("cobr");
                for (xml::Node dup : cobr ? cobr.Children("dup") : std::vector<xml::Node>{}) {
                    rtl::TDateTime vencimento;
                    if (xml::Node v = dup.Child("dVenc"); v && DataXml(v.Text(), vencimento))
                        v.SetText(rtl::FormatDateTime("yyyy-mm-dd", rtl::IncDay(vencimento, dias)));
                }
            }
            ide.Child("dhEmi").SetText(dhEmi);
            if (xml::Node saida = ide.Child("dhSaiEnt")) saida.SetText(dhEmi);
        } else if (!rtl::TryISO8601ToDate(ide.ChildText("dhEmi"), emissao)) {
            continue;
        }
        // The document with the protocol of its row, in the namespace of the processed document.
        const std::string nome(raiz.Name());
        xml::Document montado = xml::Document::Parse("<" + nome + " xmlns=\"" + (cte ? kCTeNs : kNFeNs) +
                                                     "\" versao=\"4.00\">" + raiz.Child(cte ? "CTe" : "NFe").ToString() +
                                                     Protocolo(cte, f.Chave, ide.ChildText("tpAmb"), emissao, offset) + "</" + nome + ">");
        certificados.Assinara(f.Cnpj, emissao);
        feitos.push_back({f.Id, f.Cnpj, emit.ChildText("xNome"), cte, std::move(montado)});
    }
}

}  // namespace

void MakeDemoSupplierDocuments(db::Connection& conn) {
    auto dia = conn.Prepare("SELECT TRUNC(SYSDATE) FROM DUAL");
    dia->Execute();
    dia->Fetch();
    Certificados certificados(dia->Value(0).AsDateTime());
    std::vector<Feito> feitos;
    NotasImportadas(conn, certificados, feitos);
    DocumentosDaFila(conn, certificados, feitos);
    for (Feito& f : feitos) {
        AssinaDocumento(f.Doc, f.CTe, certificados.Do(f.Cnpj, f.Nome));
        GravaDocumento(conn, f.Id, f.Doc.ToString());
    }
}

}  // namespace server
