// The cancellation events of the issuer's documents (see cancelamento.h).
#include "platform/fiscal/cancelamento.h"

#include <filesystem>
#include <fstream>

#include "platform/fiscal/proc.h"
#include "platform/fiscal/servicos_cte.h"
#include "platform/rtl/strings.h"
#include "platform/xml/xml.h"

namespace fiscal {

namespace {

const xml::Namespaces kNsCancelamento{{"nfe", xml::kNFeNamespace}};

void ExigeChaveCancelamento(const std::string& chave, const char* modelo, const char* especie) {
    if (chave.size() != 44 || rtl::OnlyDigits(chave) != chave || chave.substr(20, 2) != modelo)
        throw EFiscalError(std::string("Chave de acesso ") + especie + " inválida: " + chave + ".");
}

void ExigeJustificativa(const std::string& justificativa) {
    if (!JustificativaNoLeiaute(justificativa))
        throw EFiscalError("A justificativa do cancelamento deve ter de 15 a 255 caracteres (tem " +
                           std::to_string(TamanhoJustificativa(justificativa)) + ").");
}

bool CancelamentoRegistrado(const std::string& cStat) { return cStat == "135" || cStat == "155"; }

// The procEventoNFe of a registered cancellation: the event as it was signed
// and the authority's retEvento, kept where the component keeps its XML.
void GuardaCancelamento(const TspdComponenteFiscal& componente, const std::string& chave, xml::Node evento,
                        const std::string& resposta) {
    if (rtl::Trim(componente.DiretorioXmlDestinatario()).empty()) return;
    xml::Document ret;
    try {
        ret = xml::Document::Parse(resposta);
    } catch (const xml::EXmlError&) {
        return;  // the caller reads the answer and reports it
    }
    const xml::Node retEvento = ret.SelectFirst("//nfe:retEvento", kNsCancelamento);
    if (!retEvento || !CancelamentoRegistrado(retEvento.Value("nfe:infEvento/nfe:cStat", kNsCancelamento))) return;
    const std::string proc = MontaProc({"procEventoNFe", "1.00", xml::kNFeNamespace}, evento.ToString(), retEvento);
    const std::string arquivo = ArquivoCancelamento(componente, chave);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(arquivo).parent_path(), ec);
    std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
    f << proc;
    if (!f) throw EFiscalError("Não foi possível gravar o XML do cancelamento em " + arquivo + ".");
}

std::string CancelaNotaPorEvento(const TspdComponenteFiscal& componente, const char* modelo, const std::string& aChave,
                                 const std::string& aProtocolo, const std::string& aJustificativa,
                                 const std::string& aDataHoraEvento, int aSequencia, const std::string& aFusoHorario) {
    const std::string chave = rtl::Trim(aChave);
    ExigeChaveCancelamento(chave, modelo, modelo == std::string("65") ? "da NFC-e" : "da NF-e");
    ExigeJustificativa(rtl::Trim(aJustificativa));
    EventoSefaz e;
    e.TipoEvento = "110111";
    e.Orgao = chave.substr(0, 2);
    e.CNPJ = EmitenteDaChave(chave);
    e.Chave = chave;
    e.DataHora = MomentoEvento(aDataHoraEvento, aFusoHorario);
    e.Sequencia = aSequencia;
    e.Detalhe = [&](xml::Node det) {
        det.AddChild("descEvento", "Cancelamento");
        det.AddChild("nProt", rtl::Trim(aProtocolo));
        det.AddChild("xJust", rtl::Trim(aJustificativa));
    };
    xml::Document envio = MontaEvento(componente, e);
    ValidaEsquema(componente, envio, "envEventoCancNFe_v1.00.xsd");
    const std::string resposta = EnviaSefaz(componente, kNFeRecepcaoEvento, envio);
    GuardaCancelamento(componente, chave, envio.SelectFirst("//nfe:evento", kNsCancelamento), resposta);
    return resposta;
}

}  // namespace

std::string ArquivoCancelamento(const TspdComponenteFiscal& componente, const std::string& aChave) {
    return (std::filesystem::path(componente.DiretorioXmlDestinatario()) / (rtl::Trim(aChave) + "-caneve.xml")).string();
}

std::string CancelarNFeEvento(const TspdNFe& nfe, const std::string& aChaveNFe, const std::string& aProtocolo,
                              const std::string& aJustificativa, const std::string& aDataHoraEvento, int aSequencia,
                              const std::string& aFusoHorario, const std::string&) {
    // The event layout's lot carries one event: its number is the layout's own.
    return CancelaNotaPorEvento(nfe, "55", aChaveNFe, aProtocolo, aJustificativa, aDataHoraEvento, aSequencia,
                                aFusoHorario);
}

std::string CancelarNF(const TspdNFCe& nfce, const std::string& aChaveNFe, const std::string& aProtocolo,
                       const std::string& aJustificativa, const std::string& aDataHoraEvento, int aSequencia,
                       const std::string& aFusoHorario, const std::string&) {
    return CancelaNotaPorEvento(nfce, "65", aChaveNFe, aProtocolo, aJustificativa, aDataHoraEvento, aSequencia,
                                aFusoHorario);
}

std::string ConsultarNF(const TspdNFCe& nfce, const std::string& aChave) {
    xml::Document doc = xml::Document::Create("consSitNFe", xml::kNFeNamespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", "4.00");
    raiz.AddChild("tpAmb", std::to_string(nfce.Ambiente()));
    raiz.AddChild("xServ", "CONSULTAR");
    raiz.AddChild("chNFe", rtl::Trim(aChave));
    ValidaEsquema(nfce, doc, "consSitNFe_v4.00.xsd");
    return EnviaSefaz(nfce, kNFeConsultaProtocolo, doc);
}

std::string CancelarCTEvento(const TspdCTe& cte, const std::string& aChaveCTe, const std::string& aProtocolo,
                             const std::string& aJustificativa, const std::string& aDataHoraEvento,
                             const std::string& aSequencia) {
    static const LeiauteEventoProprio leiaute{"eventoCTe", xml::kCTeNamespace, "4.00", "chCTe", 3,
                                              "eventoCTe_v4.00.xsd", &kCTeRecepcaoEvento};
    const std::string chave = rtl::Trim(aChaveCTe);
    ExigeChaveCancelamento(chave, "57", "do CT-e");
    ExigeJustificativa(rtl::Trim(aJustificativa));
    return EnviaEventoProprio(cte, leiaute, chave, rtl::Trim(aDataHoraEvento), aSequencia, "110111", "evCancCTe",
                              "evCancCTe_v4.00.xsd", [&](xml::Node ev) {
                                  ev.AddChild("descEvento", "Cancelamento");
                                  ev.AddChild("nProt", rtl::Trim(aProtocolo));
                                  ev.AddChild("xJust", rtl::Trim(aJustificativa));
                              });
}

}  // namespace fiscal
