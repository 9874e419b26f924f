// The taker's CT-e events and the CT-e distribution (servicos_cte.h). The
// CT-e 4.00 events go one by one, without the NF-e's lot envelope, and
// carry a three-digit sequence in their Id.
#include "platform/fiscal/servicos_cte.h"

#include <functional>

#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/xml/xml.h"

namespace fiscal {

const ServicoSefaz kCTeRecepcaoEvento{"CTeRecepcaoEvento", "http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoEventoV4",
                                      "cteRecepcaoEvento", "cteDadosMsg"};
const ServicoSefaz kCTeDistribuicaoDFe{"CTeDistribuicaoDFe",
                                       "http://www.portalfiscal.inf.br/cte/wsdl/CTeDistribuicaoDFe",
                                       "cteDistDFeInteresse", "cteDadosMsg", "cteDistDFeInteresse"};

namespace {

std::string AmbienteCte(const TspdComponenteFiscal& c) { return std::to_string(c.Ambiente()); }

void ExigeChaveCTe(const std::string& chave) {
    if (chave.size() != 44 || rtl::OnlyDigits(chave) != chave || chave.substr(20, 2) != "57")
        throw EFiscalError("Chave de acesso de CT-e inválida: " + chave + ".");
}

// Builds, checks, signs and sends one taker's event, whose author is the
// taker the component is configured for. `detalhe` fills the event's own
// element (elemento), which is checked against its schema on its own: the
// event's layout leaves detEvento open.
std::string EnviaEventoCTe(const TspdCTe& cte, const std::string& chave, const std::string& dataHora,
                           const std::string& sequencia, const char* tpEvento, const char* elemento,
                           const char* esquemaDetalhe, const std::function<void(xml::Node)>& detalhe) {
    static const LeiauteEventoProprio leiaute{"eventoCTe", xml::kCTeNamespace, "4.00", "chCTe", 3,
                                              "eventoCTe_v4.00.xsd", &kCTeRecepcaoEvento};
    ExigeChaveCTe(chave);
    if (rtl::OnlyDigits(cte.CNPJ()).empty())
        throw EFiscalError("CNPJ do tomador não configurado: o evento do CT-e " + chave + " não pode ser enviado.");
    return EnviaEventoProprio(cte, leiaute, chave, dataHora, sequencia, tpEvento, elemento, esquemaDetalhe, detalhe,
                              cte.CNPJ());
}

}  // namespace

std::string EnviarDesacordo(const TspdCTe& cte, const std::string& aChaveCTe, const std::string& aDataHoraEvento,
                            const std::string& aObservacao, const std::string& aSequenciaEvento) {
    return EnviaEventoCTe(cte, aChaveCTe, aDataHoraEvento, aSequenciaEvento, "610110", "evPrestDesacordo",
                          "evPrestDesacordo_v4.00.xsd", [&](xml::Node ev) {
                              ev.AddChild("descEvento", "Prestação do Serviço em Desacordo");
                              ev.AddChild("indDesacordoOper", "1");
                              ev.AddChild("xObs", rtl::Trim(aObservacao));
                          });
}

std::string CancelarDesacordo(const TspdCTe& cte, const std::string& aChaveCTe, const std::string& aProtocolo,
                              const std::string& aDataHoraEvento, const std::string& aSequenciaEvento) {
    return EnviaEventoCTe(cte, aChaveCTe, aDataHoraEvento, aSequenciaEvento, "610111", "evCancPrestDesacordo",
                          "evCancPrestDesacordo_v4.00.xsd", [&](xml::Node ev) {
                              ev.AddChild("descEvento", "Cancelamento Prestação do Serviço em Desacordo");
                              ev.AddChild("nProtEvPrestDes", rtl::Trim(aProtocolo));
                          });
}

std::string ConsultarDistribuicaoDFe(const TspdCTe& cte, const std::string& aCodigoUF, const std::string& aCNPJCPF,
                                     const std::string& aNSU, TipoNSU aTipoNSU) {
    const std::string nsu = rtl::Trim(aNSU);
    if (nsu.size() > 15 || rtl::OnlyDigits(nsu) != nsu || (aTipoNSU == nkEspecifico && nsu.empty()))
        throw EFiscalError("NSU do documento não informado ou inválido (\"" + nsu +
                           "\"): o CT-e não pode ser consultado na distribuição.");
    const std::string nsu15 = std::string(15 - nsu.size(), '0') + nsu;
    xml::Document doc = xml::Document::Create("distDFeInt", xml::kCTeNamespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", "1.00");
    raiz.AddChild("tpAmb", AmbienteCte(cte));
    raiz.AddChild("cUFAutor", rtl::Trim(aCodigoUF));
    const std::string autor = rtl::OnlyDigits(aCNPJCPF);
    raiz.AddChild(autor.size() == 11 ? "CPF" : "CNPJ", autor);
    if (aTipoNSU == nkEspecifico)
        raiz.AddChild("consNSU").AddChild("NSU", nsu15);
    else
        raiz.AddChild("distNSU").AddChild("ultNSU", nsu15);
    // The CT-e distribution's request schema is not among the published
    // schemas the deployment carries; its few fields are built above from
    // checked values only.
    return EnviaSefaz(cte, kCTeDistribuicaoDFe, doc);
}

}  // namespace fiscal
