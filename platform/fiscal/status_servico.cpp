// The service-status queries of the NF-e, NFC-e and CT-e components (see
// status_servico.h).
#include "platform/fiscal/status_servico.h"

#include <utility>

#include "platform/rtl/strings.h"
#include "platform/xml/xml.h"

namespace fiscal {

const ServicoSefaz kNFeStatusServico{"NFeStatusServico", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4",
                                     "nfeStatusServicoNF", "nfeDadosMsg"};
const ServicoSefaz kCTeStatusServico{"CTeStatusServico", "http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4",
                                     "cteStatusServicoCT", "cteDadosMsg"};

namespace {

const std::pair<const char*, const char*> kCodigosUF[] = {
    {"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"}, {"TO", "17"},
    {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"}, {"PE", "26"}, {"AL", "27"},
    {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"}, {"RJ", "33"}, {"SP", "35"}, {"PR", "41"},
    {"SC", "42"}, {"RS", "43"}, {"MS", "50"}, {"MT", "51"}, {"GO", "52"}, {"DF", "53"}};

// The state goes in the message: a component without one cannot ask.
std::string CodigoUFDoComponente(const TspdComponenteFiscal& componente) {
    const std::string codigo = CodigoUFIBGE(componente.UF());
    if (codigo.empty())
        throw EFiscalError("UF \"" + componente.UF() + "\" do componente inválida: o status do serviço não pode ser consultado.");
    return codigo;
}

std::string StatusNFeOuNFCe(const TspdComponenteFiscal& componente) {
    xml::Document doc = xml::Document::Create("consStatServ", xml::kNFeNamespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", "4.00");
    raiz.AddChild("tpAmb", std::to_string(componente.Ambiente()));
    raiz.AddChild("cUF", CodigoUFDoComponente(componente));
    raiz.AddChild("xServ", "STATUS");
    ValidaEsquema(componente, doc, "consStatServ_v4.00.xsd");
    return EnviaSefaz(componente, kNFeStatusServico, doc);
}

}  // namespace

std::string CodigoUFIBGE(const std::string& uf) {
    const std::string sigla = rtl::UpperCase(rtl::Trim(uf));
    for (const auto& [s, codigo] : kCodigosUF)
        if (sigla == s) return codigo;
    return {};
}

std::string StatusDoServicoNFe(const TspdNFe& nfe) { return StatusNFeOuNFCe(nfe); }

std::string StatusDoServicoNFCe(const TspdNFCe& nfce) { return StatusNFeOuNFCe(nfce); }

std::string StatusDoServicoCTe(const TspdCTe& cte) {
    xml::Document doc = xml::Document::Create("consStatServCTe", xml::kCTeNamespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", "4.00");
    raiz.AddChild("tpAmb", std::to_string(cte.Ambiente()));
    raiz.AddChild("cUF", CodigoUFDoComponente(cte));
    raiz.AddChild("xServ", "STATUS");
    ValidaEsquema(cte, doc, "consStatServCTe_v4.00.xsd");
    return EnviaSefaz(cte, kCTeStatusServico, doc);
}

}  // namespace fiscal
