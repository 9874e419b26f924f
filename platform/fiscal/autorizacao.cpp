// The check of an outside document's signature and protocol (autorizacao.h).
#include "platform/fiscal/autorizacao.h"

#include "platform/rtl/strings.h"
#include "platform/xml/signature.h"

namespace fiscal {

bool AutorizacaoDocumento::ProtocoloAutoriza() const {
    return TemProtocolo && !Chave.empty() && ChaveProtocolo == Chave && (cStat == "100" || cStat == "150");
}

std::string AutorizacaoDocumento::Situacao() const {
    if (Autorizada()) return "AUTORIZADA";
    if (!AssinaturaValida) return "ASSINATURA INVÁLIDA";
    return "NÃO AUTORIZADA";
}

std::string AutorizacaoDocumento::Motivo() const {
    if (Autorizada()) return "";
    if (!AssinaturaValida) return "a assinatura digital do XML não confere (" + ErroAssinatura + ")";
    if (!TemProtocolo) return "o XML não traz o protocolo de autorização";
    if (ChaveProtocolo != Chave) return "o protocolo é de outra chave (" + ChaveProtocolo + ")";
    return "o protocolo não autoriza o uso (" + cStat + " - " + xMotivo + ")";
}

AutorizacaoDocumento VerificaAutorizacao(const xml::Document& doc, const std::string& especie) {
    AutorizacaoDocumento a;
    const bool cte = especie == "CTe";
    const char* nomeDoc = cte ? "CTe" : "NFe";
    xml::Node raiz = doc.Root();
    xml::Node documento = raiz && raiz.Name() == nomeDoc ? raiz : raiz.Child(nomeDoc);
    xml::Node inf = documento.Child(cte ? "infCte" : "infNFe");
    const std::string id = inf.Attribute("Id");
    a.Chave = id.size() > 3 ? id.substr(3) : std::string();

    // The issuer's signature: the Signature beside infNFe / infCte, over it.
    xml::Node assinatura = documento.Child("Signature");
    if (!inf || id.empty()) {
        a.ErroAssinatura = "o documento não tem identificação";
    } else if (!assinatura || assinatura.NamespaceUri() != xml::kDSigNamespace) {
        a.ErroAssinatura = "o documento não está assinado";
    } else if (assinatura.Value("string(ds:SignedInfo/ds:Reference/@URI)", {{"ds", xml::kDSigNamespace}}) !=
               "#" + id) {
        a.ErroAssinatura = "a assinatura não é a do documento";
    } else {
        xml::VerifyResult r = xml::VerifySignature(doc, assinatura);
        a.AssinaturaValida = r.Valid;
        a.ErroAssinatura = r.Error;
    }

    xml::Node prot = raiz.Child(cte ? "protCTe" : "protNFe").Child("infProt");
    if (prot) {
        a.TemProtocolo = true;
        a.ChaveProtocolo = rtl::Trim(prot.ChildText(cte ? "chCTe" : "chNFe"));
        a.cStat = rtl::Trim(prot.ChildText("cStat"));
        a.xMotivo = rtl::Trim(prot.ChildText("xMotivo"));
        a.nProt = rtl::Trim(prot.ChildText("nProt"));
    }
    return a;
}

}  // namespace fiscal
