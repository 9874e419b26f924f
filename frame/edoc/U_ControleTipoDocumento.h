// U_ControleTipoDocumento: the e-document services of the frame. The
// interface every e-document engine implements (IImplementsEdoc) and its
// result TNFe; the factory that picks the engine of a company by its
// MENSAGEIRO parameter; the creation and configuration of the fiscal-document
// components for a company or a carrier; and the readers of the tax
// authority's replies with the status-code mapping and date-time texts.
#pragma once

#include <string>
#include <vector>

#include "platform/fiscal/fiscal.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/stringlist.h"

namespace db {
class Query;
}

namespace korva {

// ---- engine contract and factory

// The outcome of gerenciarNFe.
struct TNFe {
    int id_nota = 0;
    rtl::TStringList NFe;  // the document's TX2 lines
    std::string chave_acesso;
    std::string descricaoFormaEmissao;
    std::string situacao;
    std::string descricao_situacao;
};

// The e-document engine ({1851FACA-EBFC-4AA1-AF01-9E543CEF22BA}). The engines
// are forms owned by the application object: dropping the interface never
// frees them.
class IImplementsEdoc {
public:
    virtual void parametroControleDataFaturamento(int pParametroDataFaturamento, const std::string& pDataFaturamento,
                                                  int pCodigoEmpresa) = 0;
    virtual void gerenciarRomaneio() = 0;
    virtual void gerenciarCTe() = 0;
    virtual void gerenciarMDFe() = 0;
    virtual void gerenciarViagem() = 0;
    virtual void gerenciarNFSe(int id_nota_fiscal) = 0;
    virtual void gerenciarOrdemCompra(int id_ordem_compra) = 0;
    virtual TNFe gerenciarNFe(int id_nota_fiscal) = 0;
    virtual void fncSetIdentificador(const std::string& pIdentificador) = 0;
    virtual void fncSetEmitenteCTe(double pEmitente) = 0;
    // The query of the rows selected on the screen (owned by the screen).
    virtual db::Query* selecionarNFe() = 0;
    virtual db::Query* selecionarCTe() = 0;

protected:
    ~IImplementsEdoc() = default;
};

// Raised by an engine operation that this build does not offer yet.
class EEdocIndisponivel : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};
[[noreturn]] void edocIndisponivel(const std::string& tela, const std::string& operacao);

// The interface of an engine whose screen this build does not have yet:
// every operation raises EEdocIndisponivel naming the screen.
class TEdocIndisponivel : public IImplementsEdoc {
public:
    void parametroControleDataFaturamento(int pParametroDataFaturamento, const std::string& pDataFaturamento,
                                          int pCodigoEmpresa) override;
    void gerenciarRomaneio() override;
    void gerenciarCTe() override;
    void gerenciarMDFe() override;
    void gerenciarViagem() override;
    void gerenciarNFSe(int id_nota_fiscal) override;
    void gerenciarOrdemCompra(int id_ordem_compra) override;
    TNFe gerenciarNFe(int id_nota_fiscal) override;
    void fncSetIdentificador(const std::string& pIdentificador) override;
    void fncSetEmitenteCTe(double pEmitente) override;
    db::Query* selecionarNFe() override;
    db::Query* selecionarCTe() override;

protected:
    explicit TEdocIndisponivel(const char* tela) : tela_(tela) {}
    ~TEdocIndisponivel() = default;

private:
    const char* tela_;
};

// The company's e-document parameters kept by the last carregaParametrosEdoc.
struct ParametrosEdoc {
    std::string MENSAGEIRO;
    std::string CNPJ;
    std::string UF;
    std::string CaminhoCertificado;
    fiscal::Segredo SenhaCertificado;  // never logged nor shown
    std::string arquivo_logo;
};
const ParametrosEdoc& parametrosEdoc();
// Clears them (the library's unload).
void limpaParametrosEdoc();

// The engines sit above the frame, so each registers its maker here (from
// its own module, at load): the manager back-end and the in-process one.
// The maker gets the carrier (0: none) and returns a new engine form.
enum class MotorEdoc { Gerenciador, Nativo };
using FabricaMotorEdoc = IImplementsEdoc* (*)(int idTransportadora);
void registraMotorEdoc(MotorEdoc motor, FabricaMotorEdoc fabrica);

// A new engine for the company: the manager back-end (TF_eDoc in F_eDoc)
// when MENSAGEIRO is exactly "M", else the in-process back-end
// (TF_eDoc_Nativo in F_eDoc_Nativo) with its components configured for
// the company, or its CT-e and MDF-e components for the carrier when one is
// given (idTransportadora 0: none). Every call creates a new form. An engine
// that did not register raises EEdocIndisponivel.
IImplementsEdoc* obterImplementacaoEdoc(int idTransportadora, double codigoEmpresa);
// The engine of one kind for the company, whatever its MENSAGEIRO (a point
// of sale that reaches the e-document manager works on the manager screen's
// coupon engine).
IImplementsEdoc* obterMotorEdoc(MotorEdoc motor, int idTransportadora, double codigoEmpresa);
void carregaParametrosEdoc(double codigoEmpresa);
std::string buscarMensageiro(int codigoEmpresa);

// New components without owner, configured for the company (the CT-e one
// for the carrier when one is given); the caller frees them (Free()).
fiscal::TspdNFe* criarComponenteNFe(int codigoEmpresa);
fiscal::TspdCTe* criarComponenteCTe(int codigoEmpresa, int idTransportadora);
fiscal::TspdNFCe* criarComponenteNFCe(int codigoEmpresa);

// The configuration steps on components that already exist (the in-process
// engine's own ones), from the parameters last loaded. A component of the
// company signs a document of another company of the group (by the CNPJ it
// names) with that company's certificate, when its parameters have one.
void configuraComponenteNFe(fiscal::TspdNFe& nfe);
void configuraComponenteNFCe(fiscal::TspdNFCe& nfce);
void configuraComponenteCTe(fiscal::TspdCTe& cte, int idTransportadora);
void configuraComponenteMDFe(fiscal::TspdMDFe& mdfe, int idTransportadora);

// The folder where the settings files (nfeConfig.ini, cteConfig.ini,
// mdfeConfig.ini, nfceConfig.ini) are looked for: the host executable's
// folder unless one was set (a batch run or a test keeps its own).
__attribute__((visibility("default"))) std::string pastaConfiguracaoEdoc();
__attribute__((visibility("default"))) void definePastaConfiguracaoEdoc(const std::string& pasta);  // "" puts the default back

// The PEM file of the CAs that verify the e-document manager's HTTPS
// certificate (the deployment's KORVA_EDOC_CA_FILE); empty: the system's
// trusted CAs. Every screen that talks to the manager reads it.
__attribute__((visibility("default"))) std::string& CaBundleManagerEDoc();

// The state's offset from UTC now ("-03:00", "-04:00" in Amazonas), from
// the zone the state keeps its legal time in.
std::string fusoHorarioUF(const std::string& pUF);
// The server's current moment in the zone of the state, as a document
// writes it: the wall time "AAAA-MM-DDThh:mm:ss" and its offset "-03:00".
struct MomentoUF {
    std::string dataHora, fuso;
    std::string Completo() const { return dataHora + fuso; }
};
MomentoUF momentoServidorUF(const std::string& pUF);
// The temporary folder, with its trailing delimiter; empty when it cannot be had.
std::string pastaTemporaria();

// ---- tax-authority replies

// The result of one e-document operation.
struct TRetornoManager {
    double id_documento = 0;
    std::string recibo, protocolo, chaveAcesso, digitoChaveAcesso, formaEmissao, modeloDocumento, codigoRetorno,
        descricaoRetorno, situacao, descricaoSituacao, eMailEnviado, destinatariosEmail, descricaoFormaEmissao,
        dataCancelamento, dataAutorizacao, numero_documento, serie_documento, protocoloCancelamento,
        xmlDestinatario, dataEncerramento, protocoloEncerramento, retorno_completo;
    bool EPEC = false;
    rtl::TStringList XML;  // the reply's lines
};
using TArrayRetornoSefaz = std::vector<TRetornoManager>;

// The reply to a batch receipt query.
struct TRetornoRecibo {
    std::string nRec, cStat, xMotivo, cUF, dhRecbto;
    TArrayRetornoSefaz protNFe;
};

// Each reader parses the reply (a malformed one raises the parser's error
// and writes nothing), starts from an empty record, fills the fields it
// names and the reply's lines in XML. A reply without root writes nothing.
void lerRetornoStatus(const std::string& xml, TRetornoManager& retorno);
void lerRetornoAutorizacao(const std::string& xml, TRetornoManager& retorno);
void lerRetornoEvento(const std::string& xml, TRetornoManager& retorno);
void lerRetornoConsultaSituacao(const std::string& xml, TRetornoManager& retorno);
void lerRetornoRecibo(const std::string& xml, int quantidadeDocumentos, TRetornoRecibo& retorno);
void lerRetornoEnvioEvento(const std::string& xml, TRetornoManager& retorno);
void lerRetornoInutilizacao(const std::string& xml, TRetornoManager& retorno);
void lerRetornoResumoNFe(const std::string& xml, TRetornoManager& retorno);
// The last docZip of the distribution reply's loteDistDFeInt, as sent.
std::string lerDocZipDistribuicao(const std::string& xml);

// Whether the reply's text says the note went out in the contingency of
// the emission mode ("FS-DA", "CONTINGENCIA", "DPEC" or "EPEC"); any other
// mode is never a contingency.
bool retornoEmContingencia(const std::string& formaEmissao, const std::string& textoRetorno);
// Copies what a reading of the reply fills in: protocol, key and digit,
// code and text, situation, e-mail, mode, dates, cancellation protocol,
// series, number and the recipient's XML. The id, the EPEC mark and the rest stay.
void copiarRetornoLido(const TRetornoManager& lido, TRetornoManager& retorno);
// A note that went out in contingency waits in "P" with its mode's code
// ("999" for FS-DA and the MDF-e, "124" otherwise) and text.
void marcarRetornoContingencia(const std::string& formaEmissao, TRetornoManager& retorno);

// "A", "C", "P", "G", "E", "X" or "D" for the authority's status code.
std::string situacaoPorCodigoSefaz(int codigo);
// "2024-03-05T14:07:09-03:00" -> "05/03/2024 14:07:09" (any zone dropped).
std::string formatarDataHoraSefaz(const std::string& dataHora);
// "2024-03-05T14:07:09" followed by the suffix when there is one.
std::string formatarDataHoraUTC(rtl::TDateTime dataHora, const std::string& sufixo);
// The text after "<tag" + one character up to the closing marker.
std::string extrairValorTag(const std::string& texto, const std::string& abertura, const std::string& fechamento);
// The key a 539 names as holding the number, from its reason's
// "[chNFe:...]" ("[chCTe:...]", "[chMDFe:...]"); "" when it names none.
std::string chaveDuplicidadeSefaz(const std::string& motivo);
// The log line after a 539: "NFe 901 : a SEFAZ já autorizou este número na
// chave ...; esta nota não foi autorizada." (without the key when the
// reason names none).
std::string avisoNumeroEmOutraChave(const std::string& documento, const std::string& numero,
                                    const std::string& motivo);

}  // namespace korva
