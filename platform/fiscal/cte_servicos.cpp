// The CT-e component's exchanges as issuer (see cte.h): the signature of
// infCte and the synchronous reception (CTeRecepcaoSincV4: the signed CT-e
// compressed with gzip and in Base64 as the data, retCTe back).
#include <filesystem>
#include <string>

#include "platform/fiscal/cte.h"
#include "platform/fiscal/proc.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/strings.h"
#include "platform/xml/xml.h"
#include "platform/zip/zip.h"

namespace fiscal {

const ServicoSefaz kCTeRecepcaoSinc{"CTeRecepcaoSinc", "http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoSincV4",
                                    "cteRecepcao", "cteDadosMsg"};

namespace {

const xml::Namespaces kNsCTeServicos{{"c", xml::kCTeNamespace}};

xml::Document LeCTe(const std::string& texto) {
    xml::Document doc;
    try {
        doc = xml::Document::Parse(texto);
    } catch (const xml::EXmlError& e) {
        throw EFiscalError("O CT-e não é um XML válido: " + e.Message);
    }
    if (!doc.Root() || doc.Root().Name() != "CTe" || doc.Root().NamespaceUri() != xml::kCTeNamespace ||
        !doc.Root().Child("infCte"))
        throw EFiscalError("O documento não é um CT-e (elemento CTe com infCte).");
    return doc;
}

std::string ChaveDoCTe(const xml::Document& doc) {
    const std::string id = doc.Root().Child("infCte").Attribute("Id");
    return rtl::StartsText("CTe", id) ? id.substr(3) : id;
}

void ExigeEsquemaCTe(const TspdCTe& cte, const xml::Document& doc) {
    const std::vector<xml::SchemaError> erros = ErrosEsquemaCTe(cte, doc);
    if (erros.empty()) return;
    RecusaEsquema(cte, "CT-e " + ChaveDoCTe(doc) + " inválido pelo esquema:", erros);
}

}  // namespace

// The key must be the layout's 44 digits, so that nothing lands outside
// the folder.
std::string ArquivoCTeAutorizado(const TspdCTe& cte, const std::string& aChave) {
    if (aChave.size() != 44 || rtl::OnlyDigits(aChave) != aChave)
        throw EFiscalError("Chave de acesso do CT-e inválida: " + aChave + ".");
    if (rtl::Trim(cte.DiretorioXmlTomadorServico()).empty())
        throw EFiscalError("Diretório dos XML do CT-e não configurado: o CT-e " + aChave + " não pode ser guardado.");
    return (std::filesystem::path(cte.DiretorioXmlTomadorServico()) / (aChave + "-cte.xml")).string();
}

std::string AssinarCT(const TspdCTe& cte, const std::string& aXmlCTe) {
    xml::Document doc = LeCTe(aXmlCTe);
    if (doc.Root().Child("Signature")) throw EFiscalError("O CT-e " + ChaveDoCTe(doc) + " já está assinado.");
    Assina(cte, doc, doc.Root().Child("infCte"));
    return doc.ToString(xml::Encoding::Utf8, false, true);
}

std::string EnviarCTSincrono(const TspdCTe& cte, const std::string& aXmlAssinado) {
    const xml::Document doc = LeCTe(aXmlAssinado);
    if (!doc.Root().Child("Signature"))
        throw EFiscalError("O CT-e " + ChaveDoCTe(doc) + " não está assinado: assine-o antes do envio.");
    ExigeEsquemaCTe(cte, doc);
    const std::string chave = ChaveDoCTe(doc);
    // Named before the send: a folder the component cannot keep the CT-e in
    // is found before the authority holds a document nobody kept.
    const std::string arquivo = ArquivoCTeAutorizado(cte, chave);
    const std::string corpo = doc.ToString(xml::Encoding::Utf8, false, false);

    const std::string resposta = EnviaSefazTexto(cte, kCTeRecepcaoSinc, zipx::EncodeDocZip(corpo));
    const xml::Document ret = xml::Document::Parse(resposta);
    const xml::Node prot = ret.SelectFirst("//c:protCTe", kNsCTeServicos);
    if (prot && prot.Value("c:infProt/c:cStat", kNsCTeServicos) == "100" &&
        prot.Value("c:infProt/c:chCTe", kNsCTeServicos) == chave) {
        const std::string proc = MontaProc({"cteProc", "4.00", xml::kCTeNamespace}, corpo, prot);
        const xml::Document conferido = xml::Document::Parse(proc);
        ValidaEsquema(cte, conferido, "procCTe_v4.00.xsd");
        std::filesystem::create_directories(cte.DiretorioXmlTomadorServico());
        rtl::WriteFileBytes(arquivo, proc);
    }
    return resposta;
}

}  // namespace fiscal
