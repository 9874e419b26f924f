// The issuer's NF-e services of the component (see servicos_nfe.h).
#include "platform/fiscal/servicos_nfe.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/fiscal/proc.h"
#include "platform/rtl/strings.h"
#include "platform/xml/xml.h"

namespace fiscal {

const ServicoSefaz kNFeAutorizacao{"NFeAutorizacao", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4",
                                   "nfeAutorizacaoLote", "nfeDadosMsg"};
const ServicoSefaz kNFeRetAutorizacao{"NFeRetAutorizacao", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRetAutorizacao4",
                                      "nfeRetAutorizacaoLote", "nfeDadosMsg"};
const ServicoSefaz kNFeRecepcaoEPEC{"RecepcaoEPEC", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4",
                                    "nfeRecepcaoEvento", "nfeDadosMsg"};

namespace {

const xml::Namespaces kNs{{"nfe", xml::kNFeNamespace}, {"ds", "http://www.w3.org/2000/09/xmldsig#"}};

xml::Document Le(const std::string& texto, const char* oQue) {
    try {
        return xml::Document::Parse(texto);
    } catch (const xml::EXmlError& e) {
        throw EFiscalError(std::string(oQue) + " não é um XML válido: " + e.Message);
    }
}

std::string Texto(const xml::Document& d) { return d.ToString(xml::Encoding::Utf8, false, false); }

std::filesystem::path ArquivoNotaEnviada(const TspdNFe& nfe, const std::string& chave) {
    return std::filesystem::path(nfe.DiretorioXmlDestinatario()) / (chave + "-assinada.xml");
}

std::string ChaveDe(xml::Node infNFe) {
    const std::string id = infNFe.Attribute("Id");
    return id.rfind("NFe", 0) == 0 ? id.substr(3) : id;
}

// An authorising status: the document has an nfeProc of its own.
bool Autoriza(const std::string& cStat) { return cStat == "100" || cStat == "150"; }

}  // namespace

std::string ArquivoNotaAssinada(const TspdNFe& nfe, const std::string& aChave) {
    if (rtl::Trim(nfe.DiretorioXmlDestinatario()).empty()) return {};
    return ArquivoNotaEnviada(nfe, aChave).string();
}

// A note sent by someone else (no signed NFe kept) is left to whoever holds it.
void GuardarXmlAutorizado(const TspdNFe& nfe, const std::string& aResposta) {
    const xml::Document resposta = xml::Document::Parse(aResposta);
    if (rtl::Trim(nfe.DiretorioXmlDestinatario()).empty()) return;
    for (xml::Node prot : resposta.Select("//nfe:protNFe", kNs)) {
        const std::string chave = prot.Value("nfe:infProt/nfe:chNFe", kNs);
        if (!Autoriza(prot.Value("nfe:infProt/nfe:cStat", kNs))) continue;
        const std::filesystem::path enviada = ArquivoNotaEnviada(nfe, chave);
        std::error_code ec;
        if (!std::filesystem::exists(enviada, ec)) continue;
        // The signed note as it was sent, byte for byte.
        std::string nota;
        {
            std::ifstream in(enviada, std::ios::binary);
            std::ostringstream t;
            t << in.rdbuf();
            nota = t.str();
        }
        const std::string proc = MontaProc({"nfeProc", "4.00", xml::kNFeNamespace}, nota, prot);
        const std::string arquivo = ArquivoXmlDestinatario(nfe, chave);
        std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
        f << proc;
        if (!f) throw EFiscalError("Não foi possível gravar o XML autorizado em " + arquivo + ".");
    }
}

namespace {

std::string Envia(const TspdNFe& nfe, const std::string& aNumeroLote, const std::string& aLote, bool aCompactar,
                  bool sincrono) {
    if (aCompactar) throw EFiscalError("O envio compactado do lote não é oferecido por este componente.");
    const std::string numero = rtl::Trim(aNumeroLote);
    // The lot with its number and kind of answer, its notes each signed.
    auto prepara = [&](xml::Document& lote) {
        xml::Node raiz = lote.Root();
        if (raiz.Name() != "enviNFe") throw EFiscalError("O lote de NF-e não é um enviNFe.");
        if (xml::Node id = raiz.Child("idLote")) id.SetText(numero);
        if (xml::Node ind = raiz.Child("indSinc")) ind.SetText(sincrono ? "1" : "0");
        const auto notas = raiz.Children("NFe");
        if (notas.empty()) throw EFiscalError("O lote de NF-e não tem notas.");
        if (sincrono && notas.size() > 1)
            throw EFiscalError("O envio síncrono é de uma nota só; o lote tem " + std::to_string(notas.size()) + ".");
        for (xml::Node n : notas)
            if (!n.Child("Signature"))
                throw EFiscalError("A NF-e " + ChaveDe(n.Child("infNFe")) + " não está assinada.");
    };
    std::optional<xml::Document> guardada = TomaArvore(aLote);
    const bool lido = !guardada;
    xml::Document lote = guardada ? std::move(*guardada) : Le(aLote, "O lote de NF-e");
    prepara(lote);
    if (lido || !ErrosEsquema(nfe, lote, "enviNFe_v4.00.xsd").empty()) {
        if (!lido) {
            lote = Le(aLote, "O lote de NF-e");
            prepara(lote);
        }
        ValidaEsquema(nfe, lote, "enviNFe_v4.00.xsd");
    }
    const auto notas = lote.Root().Children("NFe");
    // Each signed note is kept until its protocol comes, in this send's
    // answer or in a receipt query of a later session.
    if (!rtl::Trim(nfe.DiretorioXmlDestinatario()).empty()) {
        std::error_code ec;
        std::filesystem::create_directories(nfe.DiretorioXmlDestinatario(), ec);
        for (xml::Node n : notas) {
            const std::string arquivo = ArquivoNotaEnviada(nfe, ChaveDe(n.Child("infNFe")));
            std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
            // The note's own text, with the namespace it inherits from the batch.
            std::string texto = n.ToString();
            if (texto.rfind("<NFe>", 0) == 0 || texto.rfind("<NFe ", 0) == 0)
                if (texto.substr(0, texto.find('>')).find("xmlns=") == std::string::npos)
                    texto.insert(4, std::string(" xmlns=\"") + xml::kNFeNamespace + "\"");
            f << texto;
            if (!f) throw EFiscalError("Não foi possível guardar a NF-e assinada em " + arquivo + ".");
        }
    }
    const std::string resposta = EnviaSefaz(nfe, kNFeAutorizacao, lote);
    if (sincrono) GuardarXmlAutorizado(nfe, resposta);
    return resposta;
}

void AssinaTodos(const TspdNFe& nfe, xml::Document& doc, const std::string& caminho, const char* oQue) {
    const auto alvos = doc.Select(caminho, kNs);
    if (alvos.empty()) throw EFiscalError(std::string("Nada a assinar: o texto não tem ") + oQue + ".");
    std::vector<xml::Node> semAssinatura;
    for (xml::Node alvo : alvos)
        if (!alvo.Parent().Child("Signature")) semAssinatura.push_back(alvo);
    if (!semAssinatura.empty()) Assina(nfe, doc, semAssinatura);
}

}  // namespace

std::string ArquivoXmlDestinatario(const TspdNFe& nfe, const std::string& aChave) {
    return (std::filesystem::path(nfe.DiretorioXmlDestinatario()) / (aChave + "-nfe.xml")).string();
}

std::string AssinarNota(const TspdNFe& nfe, const std::string& aNota) {
    std::optional<xml::Document> guardada = TomaArvore(aNota);
    xml::Document doc = guardada ? std::move(*guardada) : Le(aNota, "A NF-e");
    AssinaTodos(nfe, doc, "//nfe:infNFe", "infNFe");
    std::string texto = Texto(doc);
    GuardaArvore(texto, std::move(doc));
    return texto;
}

std::string EnviarNF(const TspdNFe& nfe, const std::string& aNumeroLote, const std::string& aLote, bool aCompactar) {
    return Envia(nfe, aNumeroLote, aLote, aCompactar, false);
}

std::string EnviarNFSincrono(const TspdNFe& nfe, const std::string& aNumeroLote, const std::string& aLote,
                             bool aCompactar) {
    return Envia(nfe, aNumeroLote, aLote, aCompactar, true);
}

std::string ConsultarRecibo(const TspdNFe& nfe, const std::string& aRecibo) {
    xml::Document doc = xml::Document::Create("consReciNFe", xml::kNFeNamespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", "4.00");
    raiz.AddChild("tpAmb", std::to_string(nfe.Ambiente()));
    raiz.AddChild("nRec", rtl::Trim(aRecibo));
    ValidaEsquema(nfe, doc, "consReciNFe_v4.00.xsd");
    const std::string resposta = EnviaSefaz(nfe, kNFeRetAutorizacao, doc);
    GuardarXmlAutorizado(nfe, resposta);
    return resposta;
}

std::string MontarEPEC(const TspdNFe& nfe, const std::string& aIdLote, const std::string& aLote,
                       const std::string& aDataHora, const std::string& aFusoHorario) {
    const xml::Document lote = Le(aLote, "O lote de NF-e");
    const auto notas = lote.Select("//nfe:infNFe", kNs);
    if (notas.empty()) throw EFiscalError("O lote de NF-e não tem notas para o EPEC.");
    // The national service takes at most 20 events in one lot.
    if (notas.size() > 20) throw EFiscalError("O EPEC leva no máximo 20 notas por lote.");
    xml::Document doc = xml::Document::Create("envEvento", xml::kNFeNamespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", "1.00");
    raiz.AddChild("idLote", rtl::Trim(aIdLote));
    for (xml::Node inf : notas) {
        const std::string chave = ChaveDe(inf);
        auto v = [&](const std::string& caminho) { return inf.Value(caminho, kNs); };
        xml::Node evento = raiz.AddChild("evento");
        evento.SetAttribute("versao", "1.00");
        xml::Node ie = evento.AddChild("infEvento");
        ie.SetAttribute("Id", "ID110140" + chave + "01");
        ie.AddChild("cOrgao", "91");
        ie.AddChild("tpAmb", std::to_string(nfe.Ambiente()));
        const std::string cnpj = v("nfe:emit/nfe:CNPJ");
        if (!cnpj.empty()) ie.AddChild("CNPJ", cnpj);
        else ie.AddChild("CPF", v("nfe:emit/nfe:CPF"));
        ie.AddChild("chNFe", chave);
        ie.AddChild("dhEvento", MomentoEvento(aDataHora, aFusoHorario));
        ie.AddChild("tpEvento", "110140");
        ie.AddChild("nSeqEvento", "1");
        ie.AddChild("verEvento", "1.00");
        xml::Node det = ie.AddChild("detEvento");
        det.SetAttribute("versao", "1.00");
        det.AddChild("descEvento", "EPEC");
        det.AddChild("cOrgaoAutor", v("nfe:ide/nfe:cUF"));
        det.AddChild("tpAutor", "1");
        det.AddChild("verAplic", v("nfe:ide/nfe:verProc"));
        det.AddChild("dhEmi", v("nfe:ide/nfe:dhEmi"));
        det.AddChild("tpNF", v("nfe:ide/nfe:tpNF"));
        det.AddChild("IE", v("nfe:emit/nfe:IE"));
        xml::Node dest = det.AddChild("dest");
        const std::string uf = v("nfe:dest/nfe:enderDest/nfe:UF");
        dest.AddChild("UF", uf.empty() ? "EX" : uf);
        for (const char* doc : {"CNPJ", "CPF", "idEstrangeiro"}) {
            if (inf.SelectFirst(std::string("nfe:dest/nfe:") + doc, kNs)) {
                dest.AddChild(doc, v(std::string("nfe:dest/nfe:") + doc));
                break;
            }
        }
        const std::string ieDest = v("nfe:dest/nfe:IE");
        if (!ieDest.empty()) dest.AddChild("IE", ieDest);
        dest.AddChild("vNF", v("nfe:total/nfe:ICMSTot/nfe:vNF"));
        dest.AddChild("vICMS", v("nfe:total/nfe:ICMSTot/nfe:vICMS"));
        dest.AddChild("vST", v("nfe:total/nfe:ICMSTot/nfe:vST"));
    }
    return Texto(doc);
}

std::string AssinarEPEC(const TspdNFe& nfe, const std::string& aEvento) {
    xml::Document doc = Le(aEvento, "O evento EPEC");
    AssinaTodos(nfe, doc, "//nfe:evento/nfe:infEvento", "infEvento");
    return Texto(doc);
}

std::string EnviarEPEC(const TspdNFe& nfe, const std::string& aEventoAssinado) {
    const xml::Document doc = Le(aEventoAssinado, "O evento EPEC");
    const auto eventos = doc.Select("//nfe:evento", kNs);
    if (doc.Root().Name() != "envEvento" || eventos.empty())
        throw EFiscalError("O evento EPEC não é um envEvento com eventos.");
    // Nothing unsigned leaves, and the lot follows the EPEC layout's schema.
    for (xml::Node e : eventos)
        if (!e.Child("Signature") || e.Value("nfe:infEvento/nfe:tpEvento", kNs) != "110140")
            throw EFiscalError("O evento EPEC " + e.Value("nfe:infEvento/nfe:chNFe", kNs) +
                               " não está assinado ou não é um EPEC.");
    ValidaEsquema(nfe, doc, "envEPEC_v1.00.xsd");
    return EnviaSefaz(nfe, kNFeRecepcaoEPEC, doc);
}

}  // namespace fiscal
