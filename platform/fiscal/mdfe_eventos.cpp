// The MDF-e events of the emitter (see mdfe.h): cancellation (110111,
// evCancMDFe) and closing (110112, evEncMDFe), each built, checked against
// its own schema and against eventoMDFe_v3.00.xsd, signed and sent to the
// authority's MDFeRecepcaoEvento; the reply is the retEventoMDFe.
#include <functional>
#include <string>

#include "platform/fiscal/mdfe.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/xml/xml.h"

namespace fiscal {

const ServicoSefaz kMDFeRecepcaoEvento{"MDFeRecepcaoEvento",
                                       "http://www.portalfiscal.inf.br/mdfe/wsdl/MDFeRecepcaoEvento",
                                       "mdfeRecepcaoEvento", "mdfeDadosMsg"};

namespace {

void ExigeChaveMDFe(const std::string& chave) {
    if (chave.size() != 44 || rtl::OnlyDigits(chave) != chave || chave.substr(20, 2) != "58")
        throw EFiscalError("Chave de acesso do MDF-e inválida: " + chave + ".");
}

int SequenciaMDFe(const std::string& texto) {
    const int n = rtl::StrToIntDef(rtl::Trim(texto), 0);
    if (n < 1 || n > 99) throw EFiscalError("Sequência do evento inválida: " + texto + ".");
    return n;
}

// The event's moment with its offset: a date-time given without one takes
// the time zone passed beside it.
std::string MomentoEvento(const std::string& dataHora, const std::string& fuso) {
    const std::string dh = rtl::Trim(dataHora);
    return dh.size() == 19 ? dh + rtl::Trim(fuso) : dh;
}

std::string EnviaEventoMDFe(const TspdMDFe& mdfe, const std::string& chave, const std::string& dataHora,
                            const std::string& sequencia, const char* tpEvento, const char* elemento,
                            const char* esquemaDetalhe, const std::function<void(xml::Node)>& detalhe) {
    ExigeChaveMDFe(chave);
    const int seq = SequenciaMDFe(sequencia);
    xml::Document proprio = xml::Document::Create(elemento, kMDFeNamespace);
    detalhe(proprio.Root());
    ValidaEsquema(mdfe, proprio, esquemaDetalhe);
    xml::Document doc = xml::Document::Create("eventoMDFe", kMDFeNamespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", "3.00");
    xml::Node inf = raiz.AddChild("infEvento");
    inf.SetAttribute("Id", std::string("ID") + tpEvento + chave + rtl::Format("%.2d", {seq}));
    // The authority of the manifest: the state code its key starts with.
    inf.AddChild("cOrgao", chave.substr(0, 2));
    inf.AddChild("tpAmb", std::to_string(mdfe.Ambiente()));
    const std::string autor = rtl::OnlyDigits(mdfe.CNPJ());
    inf.AddChild(autor.size() == 11 ? "CPF" : "CNPJ", autor);
    inf.AddChild("chMDFe", chave);
    inf.AddChild("dhEvento", dataHora);
    inf.AddChild("tpEvento", tpEvento);
    inf.AddChild("nSeqEvento", std::to_string(seq));
    xml::Node det = inf.AddChild("detEvento");
    det.SetAttribute("versaoEvento", "3.00");
    det.AppendCopy(proprio.Root());
    Assina(mdfe, doc, inf);
    ValidaEsquema(mdfe, doc, "eventoMDFe_v3.00.xsd");
    return EnviaSefaz(mdfe, kMDFeRecepcaoEvento, doc);
}

}  // namespace

std::string CancelarMDFe(const TspdMDFe& mdfe, const std::string& aChaveMDFe, const std::string& aNumProtocolo,
                         const std::string& aJustificativa, const std::string& aDHEvento,
                         const std::string& aSequenciaEvento, const std::string& aFusoHorario) {
    return EnviaEventoMDFe(mdfe, rtl::Trim(aChaveMDFe), MomentoEvento(aDHEvento, aFusoHorario), aSequenciaEvento,
                           "110111", "evCancMDFe", "evCancMDFe_v3.00.xsd", [&](xml::Node ev) {
                               ev.AddChild("descEvento", "Cancelamento");
                               ev.AddChild("nProt", rtl::Trim(aNumProtocolo));
                               ev.AddChild("xJust", rtl::Trim(aJustificativa));
                           });
}

std::string EncerrarMDFe(const TspdMDFe& mdfe, const std::string& aChaveMDFe, const std::string& aNumProtocolo,
                         const std::string& aDHEvento, const std::string& aSequenciaEvento,
                         const std::string& aDataEncerramento, const std::string& aCodUFEncerramento,
                         const std::string& aCodMunicipioEncerramento, const std::string& aFusoHorario,
                         const std::string& aEncPorTerceiro) {
    return EnviaEventoMDFe(mdfe, rtl::Trim(aChaveMDFe), MomentoEvento(aDHEvento, aFusoHorario), aSequenciaEvento,
                           "110112", "evEncMDFe", "evEncMDFe_v3.00.xsd", [&](xml::Node ev) {
                               ev.AddChild("descEvento", "Encerramento");
                               ev.AddChild("nProt", rtl::Trim(aNumProtocolo));
                               ev.AddChild("dtEnc", rtl::Trim(aDataEncerramento));
                               ev.AddChild("cUF", rtl::Trim(aCodUFEncerramento));
                               ev.AddChild("cMun", rtl::Trim(aCodMunicipioEncerramento));
                               if (rtl::Trim(aEncPorTerceiro) == "1") ev.AddChild("indEncPorTerceiro", "1");
                           });
}

}  // namespace fiscal
