// The number-range void of the NF-e component, and the CT-e's refusal.
#include "platform/fiscal/inutilizacao.h"

#include "platform/rtl/strings.h"

namespace fiscal {

const ServicoSefaz kNFeInutilizacao{"NFeInutilizacao", "http://www.portalfiscal.inf.br/nfe/wsdl/NFeInutilizacao4",
                                    "nfeInutilizacaoNF", "nfeDadosMsg"};

const char* const kMensagemInutilizacaoCTe =
    "A partir de 24/04/2023 para ambientes de homologação e 26/06/2023 para ambientes de produção o serviço de "
    "Inutilização de CT-e foi desativado pela SEFAZ conforme Norma Técnica 2023.001: nenhuma inutilização de CT-e "
    "foi enviada.";

namespace {

const struct {
    const char* uf;
    const char* codigo;
} kCodigosUFInut[] = {{"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"}, {"TO", "17"},
                      {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"}, {"PE", "26"}, {"AL", "27"},
                      {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"}, {"RJ", "33"}, {"SP", "35"}, {"PR", "41"},
                      {"SC", "42"}, {"RS", "43"}, {"MS", "50"}, {"MT", "51"}, {"GO", "52"}, {"DF", "53"}};

// A number as the layout writes it: digits without leading zeros ("0" stays).
std::string InutNumero(const std::string& texto, const char* campo, size_t maxDigitos) {
    const std::string t = rtl::Trim(texto);
    if (t.empty() || !rtl::IsDigits(t))
        throw EFiscalError(std::string("Inutilização: ") + campo + " inválido (" + t + ").");
    size_t p = t.find_first_not_of('0');
    const std::string n = p == std::string::npos ? "0" : t.substr(p);
    if (n.size() > maxDigitos) throw EFiscalError(std::string("Inutilização: ") + campo + " inválido (" + t + ").");
    return n;
}

std::string InutZeros(const std::string& n, size_t largura) {
    return n.size() >= largura ? n : std::string(largura - n.size(), '0') + n;
}

}  // namespace

std::string CodigoUF(const std::string& uf) {
    const std::string u = rtl::UpperCase(rtl::Trim(uf));
    for (const auto& c : kCodigosUFInut)
        if (u == c.uf) return c.codigo;
    return "";
}

namespace {

xml::Document InutDocumento(const TspdNFe& nfe, const std::string& aId, const std::string& aAno,
                            const std::string& aCNPJCPF, const std::string& aModelo, const std::string& aSerie,
                            const std::string& aNFIni, const std::string& aNFFin, const std::string& aJustificativa) {
    const std::string cUF = CodigoUF(nfe.UF());
    if (cUF.empty()) throw EFiscalError("Inutilização: UF do emitente inválida (" + nfe.UF() + ").");
    const std::string ano = rtl::Trim(aAno);
    if (ano.size() != 2 || !rtl::IsDigits(ano)) throw EFiscalError("Inutilização: ano inválido (" + ano + ").");
    const std::string cnpj = rtl::OnlyDigits(aCNPJCPF);
    if (cnpj.size() != 14) throw EFiscalError("Inutilização: CNPJ do emitente inválido (" + aCNPJCPF + ").");
    const std::string modelo = rtl::Trim(aModelo);
    if (modelo != "55" && modelo != "65") throw EFiscalError("Inutilização: modelo inválido (" + modelo + ").");
    const std::string serie = InutNumero(aSerie, "série", 3);
    const std::string inicial = InutNumero(aNFIni, "número inicial", 9);
    const std::string final = InutNumero(aNFFin, "número final", 9);
    if (inicial == "0" || final == "0" || std::stoll(inicial) > std::stoll(final))
        throw EFiscalError("Inutilização: faixa de números inválida (" + inicial + " a " + final + ").");
    const std::string justificativa = rtl::Trim(aJustificativa);
    if (!JustificativaNoLeiaute(justificativa))
        throw EFiscalError("Inutilização: a justificativa deve ter de 15 a 255 caracteres.");
    const std::string id = rtl::Trim(aId).empty() ? "ID" + cUF + ano + cnpj + modelo + InutZeros(serie, 3) +
                                                       InutZeros(inicial, 9) + InutZeros(final, 9)
                                                 : rtl::Trim(aId);

    xml::Document doc = xml::Document::Create("inutNFe", xml::kNFeNamespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", "4.00");
    xml::Node inf = raiz.AddChild("infInut");
    inf.SetAttribute("Id", id);
    inf.AddChild("tpAmb", std::to_string(nfe.Ambiente()));
    inf.AddChild("xServ", "INUTILIZAR");
    inf.AddChild("cUF", cUF);
    inf.AddChild("ano", ano);
    inf.AddChild("CNPJ", cnpj);
    inf.AddChild("mod", modelo);
    inf.AddChild("serie", serie);
    inf.AddChild("nNFIni", inicial);
    inf.AddChild("nNFFin", final);
    inf.AddChild("xJust", justificativa);
    Assina(nfe, doc, inf);
    return doc;
}

}  // namespace

std::string MontarInutilizacaoNF(const TspdNFe& nfe, const std::string& aId, const std::string& aAno,
                                 const std::string& aCNPJCPF, const std::string& aModelo, const std::string& aSerie,
                                 const std::string& aNFIni, const std::string& aNFFin,
                                 const std::string& aJustificativa) {
    return InutDocumento(nfe, aId, aAno, aCNPJCPF, aModelo, aSerie, aNFIni, aNFFin, aJustificativa).ToString();
}

std::string InutilizarNF(const TspdNFe& nfe, const std::string& aId, const std::string& aAno,
                         const std::string& aCNPJCPF, const std::string& aModelo, const std::string& aSerie,
                         const std::string& aNFIni, const std::string& aNFFin, const std::string& aJustificativa) {
    const xml::Document doc = InutDocumento(nfe, aId, aAno, aCNPJCPF, aModelo, aSerie, aNFIni, aNFFin, aJustificativa);
    ValidaEsquema(nfe, doc, "inutNFe_v4.00.xsd");
    return EnviaSefaz(nfe, kNFeInutilizacao, doc);
}

std::string InutilizarCT(const TspdCTe&, const std::string&, const std::string&, const std::string&,
                         const std::string&, const std::string&, const std::string&, const std::string&) {
    throw EFiscalError(kMensagemInutilizacaoCTe);
}

}  // namespace fiscal
