// The PIX location client: a client (TPixCDLoc) with its receiver and log,
// the PSP base with the token state and the HTTP request pipeline, the PSP
// with client credentials and TLS client certificate, the /loc endpoint and
// the Itaú PSP. Hosts, credentials and certificate files are deployment
// settings; nothing here holds one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "banking/pix/pixBrCode.h"
#include "platform/net/http.h"
#include "platform/net/json.h"
#include "platform/rtl/datetime.h"

namespace pix {

class EACBrPixHttpException : public EACBrPixException {
public:
    using EACBrPixException::EACBrPixException;
};
class EACBrPSPException : public EACBrPixException {
public:
    using EACBrPixException::EACBrPixException;
};

enum TACBrPixCDAmbienteLoc { ambTeste, ambProducao, ambPreProducao };

class TACBrPixRecebedor {
public:
    const std::string& Nome() const { return nome_; }
    const std::string& Cidade() const { return cidade_; }
    const std::string& UF() const { return uf_; }
    const std::string& CEP() const { return cep_; }
    int CodCategoriaComerciante() const { return mcc_; }
    void SetNome(const std::string& v) { nome_ = LimparTextoRecebedor(v, 25); }
    void SetCidade(const std::string& v) { cidade_ = LimparTextoRecebedor(v, 15); }
    void SetCEP(const std::string& v);
    void SetUF(const std::string& v);  // raises for no Brazilian state
    void SetCodCategoriaComerciante(int v);  // 0 or 100..9999
private:
    std::string nome_, cidade_, uf_, cep_;
    int mcc_ = 0;
};

struct TACBrPixDadosAutomacao {
    std::string NomeSoftwareHouse, CNPJSoftwareHouse, NomeAplicacao, VersaoAplicacao;
};

struct TACBrHttpProxy {
    std::string Host, Port, User, Pass;
};

// The PIX API problem document.
struct TACBrPixProblema {
    std::string type, title, detail, correlationId;
    int status = 0;
    net::Json violacoes = net::Json::array();
    void Clear() { *this = TACBrPixProblema(); }
    void LoadFromJson(const net::Json& j);
};

struct TACBrPixLocCompleta {
    int64_t id = 0;
    std::string txid, location, tipoCob, criacao;
    void Clear() { *this = TACBrPixLocCompleta(); }
    void LoadFromJson(const net::Json& j);
};

// PSP hosts (scheme and host, e.g. "https://host:port") and the CA bundle
// that verifies them: deployment settings read by the PSPs.
struct TConfiguracaoHostsPix {
    std::string ItauTokenHost, ItauApiHost, ItauPortalHost;
    std::string CaBundleFile;  // empty: the system's trusted CAs
};
TConfiguracaoHostsPix& HostsPix();

class TPixCDPSP;

class TPixCDLoc {
public:
    TPixCDLoc() = default;
    ~TPixCDLoc();
    TPixCDLoc(const TPixCDLoc&) = delete;
    TPixCDLoc& operator=(const TPixCDLoc&) = delete;

    TACBrPixRecebedor Recebedor;
    TACBrPixDadosAutomacao DadosAutomacao;
    TACBrHttpProxy Proxy;
    int TimeOut = 90000;
    TACBrPixCDAmbienteLoc Ambiente = ambTeste;
    std::string ArqLOG;
    int NivelLog = 1;
    std::function<void(const std::string& linha, bool& tratado)> QuandoGravarLog;

    TPixCDPSP* PSP() const { return psp_; }
    void SetPSP(TPixCDPSP* psp);

    // Secrets of the attached PSP are masked on every line.
    void RegistrarLog(const std::string& linha, int nivel = 1);
    std::string GerarQRCodeDinamico(const std::string& location, const std::string& txid = "", double valor = 0);
    std::string GerarQRCodeEstatico(const std::string& chave, const std::string& infoAdicional,
                                    const std::string& txid, double valor);
    std::string GerarQRCodeEstatico(const std::string& infoAdicional, const std::string& txid, double valor);

private:
    friend class TPixCDPSP;
    TPixCDPSP* psp_ = nullptr;
};

class TACBrPixEndPointLoc {
public:
    explicit TACBrPixEndPointLoc(TPixCDPSP& psp) : psp_(psp) {}
    TACBrPixProblema Problema;
    net::Json LocSolicitada = net::Json::object();
    TACBrPixLocCompleta LocCompleta;
    std::string CopiaECola;
    std::string EndPoint = "/loc";

    bool CriarLocation(const std::string& txid = "");
    bool ConsultarLocation(const std::string& id);
    void Clear();

private:
    TPixCDPSP& psp_;
};

class TPixCDPSP {
public:
    TPixCDPSP();
    virtual ~TPixCDPSP();
    TPixCDPSP(const TPixCDPSP&) = delete;
    TPixCDPSP& operator=(const TPixCDPSP&) = delete;
    virtual const char* ClassName() const { return "TPixCDPSP"; }
    std::string Name;

    TPixCDLoc* ACBrPixCD() const { return client_; }
    void SetACBrPixCD(TPixCDLoc* client);

    const std::string& ChavePIX() const { return chave_; }
    void SetChavePIX(const std::string& chave);  // "Chave Inválida: %s"
    TACBrPIXTipoChave TipoChave() const { return tipoChave_; }

    bool Autenticado() const { return autenticado_; }
    rtl::TDateTime ValidadeToken() const { return validade_; }
    TACBrPixEndPointLoc& epLoc() { return *epLoc_; }

    std::vector<std::string> URLPathParams;
    net::FormFields URLQueryParams;

    // Manual authentication: may fill token and validity.
    std::function<void(std::string& token, rtl::TDateTime& validade)> OnAntesAutenticar;
    std::function<void(const std::string& token, rtl::TDateTime validade)> OnDepoisAutenticar;

    virtual std::string ObterURLAmbiente(TACBrPixCDAmbienteLoc ambiente);
    virtual void Autenticar();
    void VerificarAutenticacao();
    void VerificarValidadeToken();
    void RenovarToken();
    void Clear();

    bool AcessarEndPoint(const std::string& metodo, const std::string& endPoint, std::string& resposta,
                         int& status);

    // One charge operation (/cob, /cobv) through the same pipeline: true when
    // the PSP answered the expected status; otherwise Problema is filled.
    bool Requisitar(const std::string& metodo, const std::string& endPoint, const std::string& parametro,
                    const std::string& body, int esperado, std::string& resposta, TACBrPixProblema& problema);

    // The values the log must never show.
    virtual std::vector<std::string> Segredos() const;

protected:
    friend class TACBrPixEndPointLoc;
    friend class TPixCDLoc;
    void LimparHTTP();
    void PrepararHTTP();
    void ConfigurarAutenticacao();
    virtual void ConfigurarHeaders(const std::string& metodo, const std::string& url);
    virtual void ConfigurarQueryParameters(const std::string& metodo, const std::string& endPoint);
    std::string CalcularURLEndPoint(const std::string& metodo, const std::string& endPoint);
    bool TransmitirHttp(const std::string& metodo, const std::string& url, std::string& resposta, int& status);
    void TratarRetornoComErro(int status, const std::string& body, TACBrPixProblema& problema);
    void RegistrarLog(const std::string& linha, int nivel);
    [[noreturn]] void Falhar(const EACBrPixException& e);
    TPixCDLoc& Cliente();

    // The request being built.
    net::Headers headers_;
    std::string body_, contentType_;
    net::TlsSettings tls_;
    net::Headers respHeaders_;
    std::string statusText_;

    std::string token_, refreshToken_;
    rtl::TDateTime validade_ = 0;
    bool autenticado_ = false;
    bool sigilo_ = false;  // the exchange carries secrets: bodies stay out of the log

private:
    bool Enviar(const std::string& metodo, const std::string& url, std::string& resposta, int& status);
    TPixCDLoc* client_ = nullptr;
    std::string chave_;
    TACBrPIXTipoChave tipoChave_ = tchNenhuma;
    std::unique_ptr<TACBrPixEndPointLoc> epLoc_;
};

// A PSP with client credentials and a TLS client certificate.
class TACBrPSPCertificate : public TPixCDPSP {
public:
    const char* ClassName() const override { return "TACBrPSPCertificate"; }
    const std::string& ClientID() const { return clientId_; }
    const std::string& ClientSecret() const { return clientSecret_; }
    void SetClientID(const std::string& v);
    void SetClientSecret(const std::string& v);

    const std::string& ArquivoCertificado() const { return arqCert_; }
    const std::string& ArquivoChavePrivada() const { return arqKey_; }
    const std::string& ArquivoPFX() const { return arqPfx_; }
    void SetArquivoCertificado(const std::string& v);
    void SetArquivoChavePrivada(const std::string& v);
    void SetArquivoPFX(const std::string& v);
    void SetCertificado(const std::string& pem);
    void SetChavePrivada(const std::string& pem);
    void SetPFX(const std::string& der);
    std::string SenhaPFX;

    std::vector<std::string> Segredos() const override;

protected:
    void ConfigurarHeaders(const std::string& metodo, const std::string& url) override;
    virtual bool UsaPFX(const std::string& metodo, const std::string& url);
    virtual bool UsaCertificado(const std::string& metodo, const std::string& url);
    virtual bool UsaChavePrivada(const std::string& metodo, const std::string& url);
    std::string clientId_, clientSecret_;
    std::string arqCert_, arqKey_, arqPfx_, cert_, key_, pfx_;
};

// The PSP of bank 341.
class TPixCDPSPItau : public TACBrPSPCertificate {
public:
    const char* ClassName() const override { return "TPixCDPSPItau"; }
    std::string xCorrelationID;
    std::string SandboxStatusCode;

    std::string ObterURLAmbiente(TACBrPixCDAmbienteLoc ambiente) override;
    void Autenticar() override;
    std::string URLToken() const;
    std::string URLCertificado(bool renovacao) const;

    // CSR (PEM) for the client certificate: CN ClientID, O receiver name, OU
    // application name, L city, ST state, C BR; SHA-512.
    std::string GerarCertificadoCSR();
    // The certificate the bank answers (PEM text); raises on any status but 200.
    std::string SolicitarCertificado(const std::string& tokenTemporario);
    std::string RenovarCertificado();

protected:
    void ConfigurarHeaders(const std::string& metodo, const std::string& url) override;
    void ConfigurarQueryParameters(const std::string& metodo, const std::string& endPoint) override;
    bool UsaCertificado(const std::string& metodo, const std::string& url) override;
    bool UsaChavePrivada(const std::string& metodo, const std::string& url) override;
    bool Producao() const;

private:
    std::string EnviarCSR(const std::string& url, const std::string& bearer);
};

// A new GUID: braced and hyphenated ("{...}") or as 32 upper-case hex digits.
std::string NovoGuid(bool chaves);

}  // namespace pix
