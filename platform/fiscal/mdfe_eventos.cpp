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

std::string MomentoEvento(const std::string& dataHora, const std::string& fuso) {
    const std::string dh = rtl::Trim(dataHora);
    return dh.size() == 19 ? dh + rtl::Trim(fuso) : dh;
}

namespace {

void ExigeChaveMDFe(const std::string& chave) {
    if (chave.size() != 44 || rtl::OnlyDigits(chave) != chave || chave.substr(20, 2) != "58")
        throw EFiscalError("Chave de acesso do MDF-e inválida: " + chave + ".");
}

std::string EnviaEventoMDFe(const TspdMDFe& mdfe, const std::string& chave, const std::string& dataHora,
                            const std::string& sequencia, const char* tpEvento, const char* elemento,
                            const char* esquemaDetalhe, const std::function<void(xml::Node)>& detalhe) {
    static const LeiauteEventoProprio leiaute{"eventoMDFe", kMDFeNamespace, "3.00", "chMDFe", 2,
                                              "eventoMDFe_v3.00.xsd", &kMDFeRecepcaoEvento};
    ExigeChaveMDFe(chave);
    return EnviaEventoProprio(mdfe, leiaute, chave, dataHora, sequencia, tpEvento, elemento, esquemaDetalhe, detalhe);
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
