// The demo's tax authority (see autoridade_demo.h).
#include "host/sandbox/autoridade_demo.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

#include "platform/db/driver.h"
#include "platform/fiscal/fiscal.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/format.h"
#include "platform/rtl/timezone.h"
#include "platform/xml/signature.h"
#include "platform/xml/xml.h"

namespace sandbox {

namespace fs = std::filesystem;

namespace {

// The line that marks a settings file as this authority's: only such a file
// is replaced or removed.
const char* const kMarca = "; demo tax authority of the host stand-in (removed when the host ends)";
// The application version this authority writes into the protocols it makes.
const char* const kVersaoAutoridade = "KORVA-DEMO-SEFAZ";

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

std::string Digitos(const std::string& texto) {
    std::string d;
    for (char c : texto)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

// A date of the store (the machine's wall time) as the authority writes it.
std::string DataHora(const rtl::Variant& v) { return peers::MomentoAutoridade(v.AsDateTime()); }

std::string Valor2(double v) {
    char t[32];
    std::snprintf(t, sizeof t, "%.2f", v);
    return t;
}

// What the authority holds of an NF-e of the store, from its row and its
// signed XML: authorised with the row's protocol (one it gives now for a
// note whose answer was lost), the digest of its signature and the
// moments of its emission and authorisation; cancelled with the row's
// cancellation.
void ConheceNota(peers::SefazTeste& sefaz, const db::Statement& st, const std::string& chave, const std::string& xml) {
    peers::SefazTeste::NotaRegistrada nota;
    nota.Chave = chave;
    nota.Ambiente = "2";
    nota.Protocolo = Texto(st, 7);
    nota.Emissao = DataHora(st.Value(5));
    nota.DataHora = st.Value(6).IsNullOrEmpty() ? nota.Emissao : DataHora(st.Value(6));
    nota.Recibo = Texto(st, 19);
    try {
        nota.Digest = xml::Document::Parse(xml).Value(
            "//ds:Signature/ds:SignedInfo/ds:Reference/ds:DigestValue",
            xml::Namespaces{{"ds", "http://www.w3.org/2000/09/xmldsig#"}});
    } catch (const std::exception&) {
        // Known by its key and protocol only.
    }
    sefaz.ConheceAutorizada("NFE", nota);
    if (Texto(st, 16) == "C" && !Texto(st, 17).empty())
        sefaz.ConheceCancelamento(chave, Texto(st, 17),
                                  st.Value(18).IsNullOrEmpty() ? nota.DataHora : DataHora(st.Value(18)));
}


// The text between <tag> and </tag> at each place it stands, changed by `muda`.
void MudaElementos(std::string& texto, const std::string& tag, const std::function<std::string(const std::string&)>& muda) {
    const std::string abre = "<" + tag + ">", fecha = "</" + tag + ">";
    for (size_t i = texto.find(abre); i != std::string::npos; i = texto.find(abre, i)) {
        i += abre.size();
        const size_t f = texto.find(fecha, i);
        if (f == std::string::npos) return;
        const std::string novo = muda(texto.substr(i, f - i));
        texto.replace(i, f - i, novo);
        i += novo.size();
    }
}

std::chrono::sys_days Dia(const std::string& aaaammdd) {
    using namespace std::chrono;
    return sys_days(year(std::stoi(aaaammdd.substr(0, 4))) / month(std::stoul(aaaammdd.substr(5, 2))) /
                    day(std::stoul(aaaammdd.substr(8, 2))));
}

std::string Texto(std::chrono::sys_days d) {
    const std::chrono::year_month_day ymd(d);
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return b;
}

// A published sample keeps the day it was issued, which the queue's period
// leaves behind within weeks: it is issued again yesterday, at this moment
// of the day in Brasília's zone, its exit, due dates and key moving with it
// (year and month of the key, its check digit and cDV), so that it always
// stands in the queue as a recent document. Returns the key.
std::string EmiteOntem(std::string& texto) {
    const size_t id = texto.find("Id=\"NFe");
    const size_t emissao = texto.find("<dhEmi>");
    if (id == std::string::npos || emissao == std::string::npos) return std::string();
    const std::string antiga = texto.substr(id + 7, 44);
    const std::string agora = rtl::ISO8601InZone(rtl::NowUTC() - 1.0, "America/Sao_Paulo");
    const auto desvio = Dia(agora) - Dia(texto.substr(emissao + 7, 10));
    MudaElementos(texto, "dhEmi", [&](const std::string&) { return agora; });
    MudaElementos(texto, "dhSaiEnt", [&](const std::string&) { return agora; });
    MudaElementos(texto, "dVenc", [&](const std::string& v) { return Texto(Dia(v) + desvio); });
    std::string nova = antiga.substr(0, 2) + agora.substr(2, 2) + agora.substr(5, 2) + antiga.substr(6, 37);
    nova += std::to_string(peers::DigitoDaChave(nova));
    MudaElementos(texto, "cDV", [&](const std::string&) { return nova.substr(43); });
    for (size_t i = texto.find(antiga); i != std::string::npos; i = texto.find(antiga, i + nova.size()))
        texto.replace(i, antiga.size(), nova);
    return nova;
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
    // The settings name no issuer: each company's parameters name its own.
    sefaz_->EmitenteNaConfiguracao = false;
    CertificadoDasEmpresas();
    // Where the NF-e component keeps the notes it sends and their nfeProc.
    sefaz_->PastaXmlDestinatario = (pasta_ / "xml_destinatario").string();
    // The user's switch of the authority's service: "SC 108" in this file
    // stops Santa Catarina's until the line goes.
    sefaz_->ArquivoServico = (pasta_ / "servico.txt").string();
    NotasProprias();
    CarregaDocumentos();
    CarregaAmostras();
    sefaz_->Start();
    IniciaCorreio();
    EscreveConfiguracoes();
}

void AutoridadeDemo::Stop() {
    if (sefaz_) sefaz_->peer.Stop();
    if (correio_) correio_->Stop();
    std::error_code ec;
    for (const fs::path& p : escritos_) fs::remove(p, ec);
    escritos_.clear();
}

// Every document of the store's receipt queue, one per key: its stored XML
// as its issuer signed it, or signed by the PKI where it carries no valid
// signature (and written back, so the store holds what the authority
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
            d.Emissao = DataHora(emissao);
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
            // A document its issuer signed (the store's supplier documents)
            // stays as signed; another gets the PKI's signature.
            if (!xml::VerifySignatures(xml::Document::Parse(texto)).Valid) texto = Assina(texto, pki_);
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

// The authorised NF-e the in-process companies issued themselves (their
// own entry notes) as the authority handed them back: each built from its
// row, signed by the NF-e component with the PKI's certificate, checked
// against the official schema and wrapped with the row's protocol, then
// stored where the screens read it. The key is the one the store's rule
// gives the row (KORVA.PKG_CHAVE_ACESSO.CHAVE_DOCUMENTO: state, month of
// issue, CNPJ, model, series, number, form of issue and the row's own
// code): a row whose key does not match gets it, with its invoice, so the
// document and the register agree.
// The store may outlive the run while the PKI is made anew at each start:
// a protocol of this authority's own is made again with the new PKI.
void AutoridadeDemo::NotasProprias() {
    auto st = loja_.Prepare(
        "SELECT N.ID_NOTA_FISCAL, N.CHAVE_ACESSO, N.NUMERO_DOCUMENTO, N.SERIE, N.FORMA_EMISSAO, N.DATA_EMISSAO,"
        "       N.DATA_AUTORIZACAO, N.PROTOCOLO_AUTORIZACAO, N.VALOR_TOTAL, N.NOME_DEST, E.RAZAO_SOCIAL, E.CGC, E.UF,"
        "       D.CPF_CNPJ, D.UF, N.ARQUIVO_NFE, N.SITUACAO, N.PROTOCOLO_CANCELAMENTO, N.DATA_CANCELAMENTO_NFE,"
        "       N.NUMERO_RECIBO, KORVA.PKG_CHAVE_ACESSO.CHAVE_DOCUMENTO('NFE', N.ID_NOTA_FISCAL)"
        "  FROM KORVA_NFE.NOTA_FISCAL N"
        "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
        "  JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
        "  JOIN KORVA_VEN.ENTIDADE D ON D.ID_ENTIDADE = N.ID_ENTIDADE_DEST"
        " WHERE (N.SITUACAO IN ('A', 'C') AND N.PROTOCOLO_AUTORIZACAO IS NOT NULL"
        // A note sent whose answer never came back: its receipt, no protocol.
        "        OR N.SITUACAO = 'P' AND N.PROTOCOLO_AUTORIZACAO IS NULL AND N.NUMERO_RECIBO IS NOT NULL)"
        "   AND NVL(P.MENSAGEIRO, ' ') <> 'M'"
        // Service invoices are the city hall's, not this authority's.
        "   AND NVL(N.ESPECIE, ' ') <> 'NFSE'"
        " ORDER BY N.ID_NOTA_FISCAL");
    st->Execute();
    struct Nota {
        std::string Id, ChaveAntiga, Chave, Xml;
    };
    std::vector<Nota> notas;
    fiscal::TspdNFe nfe(nullptr);
    nfe.SenhaCertificado = pki_.P12Password;
    nfe.DiretorioEsquemas = pastaEsquemas_;
    while (st->Fetch()) {
        const std::string situacao = Texto(*st, 16);
        // A kept store holds the XML of an earlier run, signed by that run's
        // PKI: made again; an XML of any other origin, and a cancelled
        // note, stay as they are, and the authority knows them as they are.
        const std::string guardado = Texto(*st, 15);
        if (situacao == "C" || (!guardado.empty() && guardado.find(kVersaoAutoridade) == std::string::npos)) {
            ConheceNota(*sefaz_, *st, Texto(*st, 1), guardado);
            continue;
        }
        Nota n;
        n.Id = Texto(*st, 0);
        n.ChaveAntiga = Texto(*st, 1);
        const std::string cnpj = Digitos(Texto(*st, 11)), uf = Texto(*st, 12);
        const std::string cnpjDest = Digitos(Texto(*st, 13)), ufDest = Texto(*st, 14);
        const std::string numero = Texto(*st, 2), serie = Texto(*st, 3).empty() ? "1" : Texto(*st, 3);
        const rtl::Variant emissao = st->Value(5), autorizacao = st->Value(6);
        // The key of the row's fields, as the store's rule builds it.
        n.Chave = Texto(*st, 20);
        if (cnpj.size() != 14 || cnpjDest.size() != 14 || emissao.IsNullOrEmpty() || n.Chave.size() != 44) {
            std::cerr << "korva_host: the demo NF-e " << n.Id << " lacks what its XML needs: it stays without one\n";
            continue;
        }
        // The ide's state, form, code and digit are the key's.
        const std::string cUF = n.Chave.substr(0, 2), tpEmis = n.Chave.substr(34, 1), cNF = n.Chave.substr(35, 8),
                          cDV = n.Chave.substr(43);
        const std::string total = Valor2(st->Value(8).IsNullOrEmpty() ? 0.0 : st->Value(8).AsFloat());
        const bool interna = uf == ufDest;
        const std::string dhEmi = DataHora(emissao);
        const std::string dhRecbto = autorizacao.IsNullOrEmpty() ? dhEmi : DataHora(autorizacao);
        const std::string protocolo = Texto(*st, 7);
        const std::string ns = xml::kNFeNamespace;
        std::string texto =
            "<NFe xmlns=\"" + ns + "\"><infNFe versao=\"4.00\" Id=\"NFe" + n.Chave + "\">"
            "<ide><cUF>" + cUF + "</cUF><cNF>" + cNF + "</cNF><natOp>Compra para industrializacao</natOp>"
            "<mod>55</mod><serie>" + std::to_string(std::stoi(serie)) + "</serie><nNF>" + std::to_string(std::stol(numero)) +
            "</nNF><dhEmi>" + dhEmi + "</dhEmi><tpNF>0</tpNF><idDest>" + (interna ? "1" : "2") +
            "</idDest><cMunFG>4202404</cMunFG><tpImp>1</tpImp><tpEmis>" + tpEmis + "</tpEmis><cDV>" + cDV +
            "</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>9</indPres><procEmi>0</procEmi>"
            "<verProc>Korva</verProc></ide>"
            "<emit><CNPJ>" + cnpj + "</CNPJ><xNome>" + xml::Escape(Texto(*st, 10)) + "</xNome>"
            "<enderEmit><xLgr>Rua XV de Novembro</xLgr><nro>1000</nro><xBairro>Centro</xBairro><cMun>4202404</cMun>"
            "<xMun>Blumenau</xMun><UF>" + uf + "</UF><CEP>89010001</CEP><cPais>1058</cPais><xPais>Brasil</xPais>"
            "</enderEmit><IE>250000017</IE><CRT>3</CRT></emit>"
            "<dest><CNPJ>" + cnpjDest + "</CNPJ><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"
            "<enderDest><xLgr>Avenida Industrial</xLgr><nro>500</nro><xBairro>Distrito Industrial</xBairro>"
            "<cMun>4314902</cMun><xMun>Porto Alegre</xMun><UF>" + ufDest + "</UF><CEP>90200000</CEP><cPais>1058</cPais>"
            "<xPais>Brasil</xPais></enderDest><indIEDest>9</indIEDest></dest>"
            "<det nItem=\"1\"><prod><cProd>MP-0301</cProd><cEAN>SEM GTIN</cEAN><xProd>" +
            xml::Escape(Texto(*st, 9).empty() ? "MATERIA-PRIMA" : "MATERIA-PRIMA DE " + Texto(*st, 9)) +
            "</xProd><NCM>38249999</NCM><CFOP>" + (interna ? "1101" : "2101") + "</CFOP><uCom>UN</uCom>"
            "<qCom>1.0000</qCom><vUnCom>" + total + "</vUnCom><vProd>" + total + "</vProd><cEANTrib>SEM GTIN</cEANTrib>"
            "<uTrib>UN</uTrib><qTrib>1.0000</qTrib><vUnTrib>" + total + "</vUnTrib><indTot>1</indTot></prod>"
            "<imposto><ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>"
            "<PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS></imposto></det>"
            "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
            "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>" + total +
            "</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
            "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>" + total +
            "</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp>"
            "<pag><detPag><tPag>90</tPag><vPag>0.00</vPag></detPag></pag>"
            "<infAdic><infCpl>Nota fiscal de entrada emitida pelo destinatario.</infCpl></infAdic>"
            "</infNFe></NFe>";
        try {
            xml::Document documento = xml::Document::Parse(texto);
            // Signed by its issuer, the company.
            nfe.CaminhoCertificado = CertificadoDe(cnpj).string();
            fiscal::Assina(nfe, documento, documento.Root().Child("infNFe"));
            std::string assinada = documento.ToString(xml::Encoding::Utf8, false, false);
            const xml::Document lido = xml::Document::Parse(assinada);
            std::string digest;
            if (xml::Node sig = lido.Root().Child("Signature"))
                if (xml::Node si = sig.Child("SignedInfo"))
                    if (xml::Node ref = si.Child("Reference"))
                        if (xml::Node dv = ref.Child("DigestValue")) digest = dv.Text();
            if (situacao == "P") {
                // The note whose answer was lost keeps the note as sent; the
                // authority holds it authorised under a protocol of its own.
                fiscal::ValidaEsquema(nfe, lido, "nfe_v4.00.xsd");
                n.Xml = assinada;
            } else {
                xml::Document proc = xml::Document::Parse(
                    "<nfeProc versao=\"4.00\" xmlns=\"" + ns + "\">" + assinada +
                    "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>" + std::string(kVersaoAutoridade) +
                    "</verAplic><chNFe>" + n.Chave +
                    "</chNFe><dhRecbto>" + dhRecbto + "</dhRecbto><nProt>" + protocolo + "</nProt><digVal>" + digest +
                    "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>");
                fiscal::ValidaEsquema(nfe, proc, "procNFe_v4.00.xsd");
                n.Xml = proc.ToString();
            }
            ConheceNota(*sefaz_, *st, n.Chave, assinada);
        } catch (const std::exception& e) {
            std::cerr << "korva_host: the demo NF-e " << n.Id << " stays without its XML: " << e.what() << "\n";
            continue;
        }
        notas.push_back(std::move(n));
    }
    for (const Nota& n : notas) {
        auto grava = loja_.Prepare(
            "UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = :xml, CHAVE_ACESSO = :chave WHERE ID_NOTA_FISCAL = :id");
        grava->Bind("xml", rtl::Variant(n.Xml), db::FieldType::Memo);
        grava->Bind("chave", rtl::Variant(n.Chave), db::FieldType::String);
        grava->Bind("id", rtl::Variant(std::stod(n.Id)), db::FieldType::Float);
        grava->Execute();
        if (n.Chave == n.ChaveAntiga) continue;
        auto nota = loja_.Prepare(
            "UPDATE KORVA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = :chave WHERE ID_NOTA_FISCAL = :id");
        nota->Bind("chave", rtl::Variant(n.Chave), db::FieldType::String);
        nota->Bind("id", rtl::Variant(std::stod(n.Id)), db::FieldType::Float);
        nota->Execute();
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
        std::string original = LeTexto(e.path());
        const std::string chave = EmiteOntem(original);
        const std::string texto = Assina(original, pki_);
        peers::SefazTeste::Documento d;
        d.Chave = ChaveDe(texto, d.Especie);
        if (d.Chave.empty()) continue;
        d.Xml = texto;
        const fs::path copia = destino / (chave.empty() ? e.path().filename().string() : "NFe" + chave + ".xml");
        EscreveTexto(copia, texto);
        amostras_.push_back(copia);
        sefaz_->Documentos.push_back(d);
    }
}

// Each company of e-document parameters signs and authenticates with a
// certificate of its own, issued by the PKI's CA for its CNPJ as an e-CNPJ
// is; a company without a CNPJ of 14 digits (one abroad) keeps the PKI's
// client certificate.
void AutoridadeDemo::CertificadoDasEmpresas() {
    auto todas = loja_.Prepare("UPDATE KORVA_NFE.PARAMETROS SET CAMINHO_CERTIFICADO = :c, SENHA_CERTIFICADO = :s");
    todas->Bind("c", rtl::Variant(pki_.ClientP12.string()), db::FieldType::String);
    todas->Bind("s", rtl::Variant(pki_.P12Password), db::FieldType::String);
    todas->Execute();
    auto st = loja_.Prepare(
        "SELECT P.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.CGC FROM KORVA_NFE.PARAMETROS P"
        "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA ORDER BY P.CODIGO_EMPRESA");
    st->Execute();
    std::vector<std::pair<std::string, std::string>> empresas;  // code, its bundle
    while (st->Fetch()) {
        const std::string cnpj = Digitos(Texto(*st, 2));
        if (cnpj.size() != 14) continue;
        if (!certificados_.count(cnpj)) certificados_[cnpj] = peers::CertificadoEmpresa(pki_, cnpj, Texto(*st, 1)).P12;
        empresas.emplace_back(Texto(*st, 0), certificados_[cnpj].string());
    }
    for (const auto& [empresa, certificado] : empresas) {
        auto grava = loja_.Prepare("UPDATE KORVA_NFE.PARAMETROS SET CAMINHO_CERTIFICADO = :c WHERE CODIGO_EMPRESA = :e");
        grava->Bind("c", rtl::Variant(certificado), db::FieldType::String);
        grava->Bind("e", rtl::Variant(std::stod(empresa)), db::FieldType::Float);
        grava->Execute();
    }
    // The issuing application's version that the NF-e sent to this
    // authority names (verProc), for a company that has none of its own.
    loja_.Prepare("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_PROCESSO_EMISSAO_NFE = 'Korva 4.00'"
                  " WHERE VERSAO_PROCESSO_EMISSAO_NFE IS NULL")
        ->Execute();
    PreparaMunicipios(loja_);
}

fs::path AutoridadeDemo::CertificadoDe(const std::string& cnpj) const {
    const auto it = certificados_.find(cnpj);
    return it == certificados_.end() ? pki_.ClientP12 : it->second;
}

// The municipality codes the NF-e of the demo's companies name (cMun): the
// towns of the issuer's and the suppliers' postcodes.
void PreparaMunicipios(db::Connection& loja) {
    for (const char* sql : {
             "UPDATE KORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = CODIGO_CIDADE"
             " WHERE CODIGO_CIDADE IN (4204202, 4206652) AND CODIGO_MUNICIPIO_IBGE IS NULL",
             "INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) SELECT '89802-140', 4204202 FROM DUAL"
             " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.CEP WHERE CEP = '89802-140')",
             "INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)"
             " SELECT 4209102, 'JOINVILLE', 'SC', 4209102 FROM DUAL"
             " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.CIDADE WHERE CODIGO_CIDADE = 4209102)",
             "INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) SELECT '89219-600', 4209102 FROM DUAL"
             " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.CEP WHERE CEP = '89219-600')"})
        loja.Prepare(sql)->Execute();
}

// nfeConfig.ini, cteConfig.ini and mdfeConfig.ini where the library reads them; a file of
// the installation's own (without the mark) is left alone.
void AutoridadeDemo::EscreveConfiguracoes() {
    const std::pair<const char*, const char*> arquivos[] = {
        {"nfeConfig.ini", "NFe"}, {"cteConfig.ini", "CTe"}, {"mdfeConfig.ini", "MDFe"}};
    // The components' detail log (what the schema refused, in libxml2's
    // words) beside the settings, in the demo's own folder.
    sefaz_->PastaLog = (pastaConfiguracao_ / "log").string();
    for (const auto& [nome, secao] : arquivos) {
        const fs::path arquivo = pastaConfiguracao_ / nome;
        std::error_code ec;
        if (fs::exists(arquivo, ec) && LeTexto(arquivo).find(kMarca) == std::string::npos) {
            std::cerr << "korva_host: " << arquivo.string()
                      << " is the installation's own: the demo tax authority does not replace it\n";
            continue;
        }
        sefaz_->EscreveConfiguracao(arquivo.string(), secao, "SC");
        // The demo's mail server is verified against the demo CA.
        EscreveTexto(arquivo, LeTexto(arquivo) + "[Email]\nCadeiaCertificados=" + pki_.CaCert.string() + "\n");
        EscreveTexto(arquivo, std::string(kMarca) + "\n" + LeTexto(arquivo));
        escritos_.push_back(arquivo);
    }
}

// The mail server takes the login that company 1's settings name (the demo
// data's), and every company's settings get its port.
void AutoridadeDemo::IniciaCorreio() {
    correio_ = std::make_unique<peers::SmtpTeste>(peers::SmtpTeste::Modo::StartTls, pki_.ServerCert.string(),
                                                  pki_.ServerKey.string());
    correio_->PastaEml = PastaEmails();
    auto st = loja_.Prepare("SELECT USUARIO_AUT_SMTP, SENHA_EMAIL FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1");
    st->Execute();
    if (st->Fetch() && !Texto(*st, 0).empty()) {
        correio_->Usuario = Texto(*st, 0);
        correio_->Senha = Texto(*st, 1);
    }
    correio_->Start();
    auto porta = loja_.Prepare("UPDATE KORVA_NFE.PARAMETROS SET PORTA_SMTP = :p WHERE SERVIDOR_SMTP = '127.0.0.1'");
    porta->Bind("p", rtl::Variant(correio_->Port()), db::FieldType::Integer);
    porta->Execute();
}

}  // namespace sandbox
