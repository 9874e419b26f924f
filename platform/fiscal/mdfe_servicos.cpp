// The MDF-e component's exchanges with the authority (see mdfe.h): the
// signature of infMDFe, the synchronous reception (MDFeRecepcaoSinc: the
// signed manifest compressed with gzip and in Base64 as the data, retMDFe
// back) and the situation query (MDFeConsulta, consSitMDFe 3.00).
#include <filesystem>
#include <string>

#include "platform/fiscal/mdfe.h"
#include "platform/fiscal/proc.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/strings.h"
#include "platform/xml/xml.h"
#include "platform/zip/zip.h"

namespace fiscal {

const ServicoSefaz kMDFeRecepcaoSinc{"MDFeRecepcaoSinc", "http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeRecepcaoSinc",
                                     "mdfeRecepcao", "mdfeDadosMsg"};
const ServicoSefaz kMDFeStatusServico{"MDFeStatusServico", "http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeStatusServico",
                                      "mdfeStatusServicoMDF", "mdfeDadosMsg"};
const ServicoSefaz kMDFeConsulta{"MDFeConsulta", "http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeConsulta",
                                 "mdfeConsultaMDF", "mdfeDadosMsg"};

namespace {

const xml::Namespaces kNsMDFeServicos{{"m", kMDFeNamespace}};

xml::Document LeMDFe(const std::string& texto) {
    xml::Document doc = xml::Document::Parse(texto);
    if (!doc.Root() || doc.Root().Name() != "MDFe" || doc.Root().NamespaceUri() != kMDFeNamespace ||
        !doc.Root().Child("infMDFe"))
        throw EFiscalError("O documento não é um MDF-e (elemento MDFe com infMDFe).");
    return doc;
}

std::string ChaveDoMDFe(const xml::Document& doc) {
    const std::string id = doc.Root().Child("infMDFe").Attribute("Id");
    return rtl::StartsText("MDFe", id) ? id.substr(4) : id;
}

// Where the component leaves a manifest's XML: the folder + key +
// "-mdfe.xml"; the key must be the layout's 44 digits, so that nothing
// lands outside the folder.
std::filesystem::path ArquivoDoMDFe(const TspdMDFe& mdfe, const std::string& chave) {
    if (chave.size() != 44 || rtl::OnlyDigits(chave) != chave)
        throw EFiscalError("Chave de acesso do MDF-e inválida: " + chave + ".");
    if (rtl::Trim(mdfe.DiretorioXmlDestinatario()).empty())
        throw EFiscalError("Diretório dos XML do MDF-e não configurado: o MDF-e " + chave + " não pode ser guardado.");
    std::filesystem::create_directories(mdfe.DiretorioXmlDestinatario());
    return std::filesystem::path(mdfe.DiretorioXmlDestinatario()) / (chave + "-mdfe.xml");
}

void ExigeEsquemaMDFe(const TspdMDFe& mdfe, const xml::Document& doc) {
    const std::vector<xml::SchemaError> erros = ErrosEsquemaMDFe(mdfe, doc);
    if (erros.empty()) return;
    RecusaEsquema(mdfe, "MDF-e " + ChaveDoMDFe(doc) + " inválido pelo esquema:", erros);
}

}  // namespace

std::string AssinarMDFe(const TspdMDFe& mdfe, const std::string& aXmlMDFe) {
    xml::Document doc = LeMDFe(aXmlMDFe);
    if (doc.Root().Child("Signature")) throw EFiscalError("O MDF-e " + ChaveDoMDFe(doc) + " já está assinado.");
    Assina(mdfe, doc, doc.Root().Child("infMDFe"));
    return doc.ToString(xml::Encoding::Utf8, false, true);
}

std::string EnviarMDFeSincrono(const TspdMDFe& mdfe, const std::string& aXmlMDFe) {
    const xml::Document doc = LeMDFe(aXmlMDFe);
    if (!doc.Root().Child("Signature"))
        throw EFiscalError("O MDF-e " + ChaveDoMDFe(doc) + " não está assinado: assine-o antes do envio.");
    ExigeEsquemaMDFe(mdfe, doc);
    const std::string chave = ChaveDoMDFe(doc);
    const std::string corpo = doc.ToString(xml::Encoding::Utf8, false, false);

    if (mdfe.ModoOperacao() == ModoOperacaoMDFe::moContingencia) {
        // Offline issue: the authority is told later; the signed manifest is
        // what travels with the cargo until then.
        rtl::WriteFileBytes(ArquivoDoMDFe(mdfe, chave).string(), corpo);
        xml::Document ret = xml::Document::Create("retMDFe", kMDFeNamespace);
        xml::Node r = ret.Root();
        r.SetAttribute("versao", "3.00");
        r.AddChild("tpAmb", std::to_string(mdfe.Ambiente()));
        r.AddChild("cUF", chave.substr(0, 2));
        r.AddChild("verAplic", "KORVA-MDFe");
        r.AddChild("cStat", "999");
        r.AddChild("xMotivo", "MDF-e registrada em contingência");
        return ret.ToString(xml::Encoding::Utf8, false, false);
    }

    const std::string resposta = EnviaSefazTexto(mdfe, kMDFeRecepcaoSinc, zipx::EncodeDocZip(corpo));
    const xml::Document ret = xml::Document::Parse(resposta);
    const xml::Node prot = ret.SelectFirst("//m:protMDFe", kNsMDFeServicos);
    if (prot && prot.Value("m:infProt/m:cStat", kNsMDFeServicos) == "100") {
        // The manifest as it was sent, byte for byte: its signature must
        // verify in the kept file.
        const std::string proc = MontaProc({"mdfeProc", "3.00", kMDFeNamespace}, corpo, prot);
        ValidaEsquema(mdfe, xml::Document::Parse(proc), "procMDFe_v3.00.xsd");
        rtl::WriteFileBytes(ArquivoDoMDFe(mdfe, chave).string(), proc);
    }
    return resposta;
}

std::string ConsultarMDFe(const TspdMDFe& mdfe, const std::string& aChaveMDFe) {
    const std::string chave = rtl::Trim(aChaveMDFe);
    if (chave.size() != 44 || rtl::OnlyDigits(chave) != chave)
        throw EFiscalError("Chave de acesso do MDF-e inválida: " + chave + ".");
    xml::Document doc = xml::Document::Create("consSitMDFe", kMDFeNamespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", "3.00");
    raiz.AddChild("tpAmb", std::to_string(mdfe.Ambiente()));
    raiz.AddChild("xServ", "CONSULTAR");
    raiz.AddChild("chMDFe", chave);
    ValidaEsquema(mdfe, doc, "consSitMDFe_v3.00.xsd");
    return EnviaSefaz(mdfe, kMDFeConsulta, doc);
}

std::string StatusDoServicoMDFe(const TspdMDFe& mdfe) {
    xml::Document doc = xml::Document::Create("consStatServMDFe", kMDFeNamespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", "3.00");
    raiz.AddChild("tpAmb", std::to_string(mdfe.Ambiente()));
    raiz.AddChild("xServ", "STATUS");
    ValidaEsquema(mdfe, doc, "consStatServMDFe_v3.00.xsd");
    return EnviaSefaz(mdfe, kMDFeStatusServico, doc);
}

}  // namespace fiscal
