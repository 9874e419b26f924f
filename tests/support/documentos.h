// Processed documents for the tests that import or print supplier XML: a
// published CT-e sample (which carries neither signature nor protocol) put
// into a cteProc, signed with the tests' own certificate and given the
// authority's protocol with the status asked for; and the published NF-e
// samples changed by one byte or given another protocol.
#pragma once

#include <string>

#include "platform/rtl/encoding.h"
#include "platform/xml/signature.h"
#include "platform/xml/xml.h"
#include "host/sandbox/pki.h"

namespace teste {

inline std::string Dado(const std::string& nome) { return rtl::ReadFileBytes(std::string(KORVA_TEST_DATA) + "/" + nome); }

struct ProtocoloTeste {
    std::string cStat = "100";
    std::string xMotivo = "Autorizado o uso do CT-e";
    std::string chave;  // empty: the document's own
    bool assina = true;
};

// The CT-e text (root CTe) as a cteProc.
inline std::string CteProcessado(const std::string& cte, const ProtocoloTeste& p = {}) {
    xml::Document origem = xml::Document::Parse(cte);
    xml::Document doc = xml::Document::Create("cteProc", xml::kCTeNamespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", "3.00");
    xml::Node documento = raiz.AppendCopy(origem.Root());
    xml::Node inf = documento.Child("infCte");
    if (p.assina) {
        const peers::TestPki& pki = peers::SharedPki();
        xml::SignEnveloped(doc, inf, xml::SigningKey::FromPemFiles(pki.ClientKey, pki.ClientCert));
    }
    const std::string chave = p.chave.empty() ? inf.Attribute("Id").substr(3) : p.chave;
    xml::Node prot = raiz.AddChild("protCTe");
    prot.SetAttribute("versao", "3.00");
    xml::Node info = prot.AddChild("infProt");
    info.AddChild("tpAmb", "2");
    info.AddChild("verAplic", "RS20121212");
    info.AddChild("chCTe", chave);
    info.AddChild("dhRecbto", "2012-01-06T17:30:12");
    info.AddChild("nProt", "143120000001234");
    info.AddChild("cStat", p.cStat);
    info.AddChild("xMotivo", p.xMotivo);
    return doc.ToString();
}

// A published NF-e (nfeProc) with its signature made again by the tests'
// certificate over infNFe as the text stands.
inline std::string NFeReassinada(const std::string& nfe) {
    xml::Document doc = xml::Document::Parse(nfe);
    xml::Node documento = doc.Root().Child("NFe");
    if (xml::Node antiga = documento.Child("Signature")) antiga.Remove();
    const peers::TestPki& pki = peers::SharedPki();
    xml::SignEnveloped(doc, documento.Child("infNFe"), xml::SigningKey::FromPemFiles(pki.ClientKey, pki.ClientCert));
    return doc.ToString();
}

// The text with its first occurrence of `de` replaced by `para`.
inline std::string Troca(std::string texto, const std::string& de, const std::string& para) {
    const size_t i = texto.find(de);
    if (i != std::string::npos) texto.replace(i, de.size(), para);
    return texto;
}

}  // namespace teste
