// The client of ApisulLog's SMP service (contract ISMP, a WCF service on a
// basic HTTP binding): SOAP 1.1, document/literal wrapped, UTF-8. Each
// request's wrapper, its parameters and the reply's result element are in
// the service namespace; the members of a data class are written in the
// data-contract namespace of the class that declares them, in contract
// order, and only when assigned; a list is a sequence of elements named
// after its item class. Offered are the operations the trip console calls
// (InsereSMP, BuscaSMP and CancelaSMP) and the pre-SMP's InserePreSMP.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace net {
class HttpClient;
struct SoapResponse;
}

namespace korva::apisul {

template <class T>
using Opcional = std::optional<T>;

// A date-time member goes as its XML text ("2026-12-17T08:30:00").
using DataHora = std::string;

// The SMP classes and their pre-SMP counterparts (data-contract namespace
// "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP") share their members;
// each list holds items of its own family, written under the item's class
// name.

struct RastreadorCampos {
    Opcional<std::string> EmitenteCNPJ;
    Opcional<bool> EquipamentoMovel;
    Opcional<int32_t> IdFabricante;
    Opcional<int32_t> IdRastreador;
    Opcional<uint8_t> IdTipoComunicacao;
    Opcional<std::string> Numero;
};
struct RastreadorModeloIntegracao : RastreadorCampos {};
struct PreSMPRastreadorModeloIntegracao : RastreadorCampos {};

template <class Rastreador>
struct VeiculoCampos {
    Opcional<std::string> ANTT;
    Opcional<int32_t> Altura;
    Opcional<int16_t> AnoFabricacao;
    Opcional<int16_t> AnoModelo;
    Opcional<bool> Autonomo;
    Opcional<int32_t> Capacidade;
    Opcional<std::string> Chassi;
    Opcional<bool> Emblemado;
    Opcional<std::string> EmitenteCNPJ;
    Opcional<std::string> Frota;
    Opcional<int16_t> IdCor;
    Opcional<int16_t> IdPerfil;
    Opcional<int16_t> IdTipoClassificacao;
    Opcional<int16_t> IdTipoCombustivel;
    Opcional<uint8_t> IdTipoFaturamento;
    Opcional<int32_t> IdVeiculo;
    Opcional<int32_t> Largura;
    Opcional<std::string> Marca;
    Opcional<std::string> Modelo;
    Opcional<std::string> Observacao;
    Opcional<std::string> Placa;
    Opcional<int32_t> Profundidade;
    Opcional<std::vector<Rastreador>> Rastreadores;
    Opcional<std::string> Renavam;
    Opcional<std::string> TipoVeiculo;
    Opcional<int16_t> VelocidadeMedia;
};
struct VeiculoModeloIntegracao : VeiculoCampos<RastreadorModeloIntegracao> {};
struct PreSMPVeiculoModeloIntegracao : VeiculoCampos<PreSMPRastreadorModeloIntegracao> {};

struct MotoristaCampos {
    Opcional<bool> Ativo;
    Opcional<DataHora> DataInclusao;
    Opcional<int32_t> IdMotorista;
    Opcional<int32_t> IdPais;
    Opcional<int16_t> IdTipoDocumento;
    Opcional<int16_t> IdTipoMotorista;
    Opcional<std::string> Nome;
    Opcional<std::string> NumeroDocumento;
    Opcional<std::string> Sobrenome;
};
struct MotoristaModeloIntegracao : MotoristaCampos {};
struct PreSMPMotoristaModeloIntegracao : MotoristaCampos {};

struct PontoCargaCampos {
    Opcional<std::string> CNPJRemetente;
    Opcional<int32_t> IdEmitente;
    Opcional<int32_t> IdProjeto;
    Opcional<int64_t> IdSMPPonto;
    Opcional<int32_t> IdTipoCarga;
    Opcional<std::string> Projeto;
    Opcional<std::string> TipoCarga;
    Opcional<double> ValorCarga;  // decimal, written with "." as separator
};
struct SMPPontoCargaModeloIntegracao : PontoCargaCampos {};
struct PreSMPPontoCargaModeloIntegracao : PontoCargaCampos {};

struct Coordenada {
    Opcional<double> Latitude;
    Opcional<double> Longitude;
};

struct SMPPontoDocumentoSMPModeloIntegracao {
    Opcional<std::string> Documento;
    Opcional<uint8_t> IdTipoDocumentoSMP;
    Opcional<std::vector<SMPPontoDocumentoSMPModeloIntegracao>> ListDocumentoSMP;
    Opcional<double> Valor;
};

template <class Carga>
struct PontoCampos {
    Opcional<std::string> Apelido;
    Opcional<std::string> ApelidoRota;
    Opcional<std::string> CEP;
    Opcional<std::string> CNPJ;
    Opcional<std::vector<Carga>> Cargas;
    Opcional<std::string> Cidade;
    Opcional<int32_t> CodigoIBGECidade;
    Opcional<std::string> Endereco;
    Opcional<std::string> Estado;
    Opcional<int32_t> IdPontoGeografico;
    Opcional<int64_t> IdSMPPonto;
    Opcional<uint8_t> IdTipoPontoSMP;
    Opcional<std::string> Identificador;
    Opcional<DataHora> JanelaFinal;
    Opcional<DataHora> JanelaInicial;
    Opcional<std::string> NomeRota;
    Opcional<std::string> Pais;
    Opcional<DataHora> PrevisaoChegada;
    Opcional<int32_t> Raio;
    Opcional<std::string> Telefone;
    Opcional<int32_t> TempoPermanencia;
};
// An SMP's point also carries its coordinates and documents (written
// between CodigoIBGECidade and Endereco); the pre-SMP family has no such
// classes.
struct SMPPontoModeloIntegracao : PontoCampos<SMPPontoCargaModeloIntegracao> {
    Opcional<std::vector<Coordenada>> Coordenadas;
    Opcional<std::vector<SMPPontoDocumentoSMPModeloIntegracao>> Documentos;
};
struct PreSMPPontoModeloIntegracao : PontoCampos<PreSMPPontoCargaModeloIntegracao> {};

template <class Motorista, class Ponto, class Rastreador, class Veiculo>
struct SMPCampos {
    Opcional<int16_t> AnoSMP;
    Opcional<std::string> CNPJEmbarcador;
    Opcional<std::string> CNPJTransportadora;
    Opcional<DataHora> DataInicioViagem;
    Opcional<std::string> DocumentoControle;
    Opcional<int32_t> IdEmitenteEmbarcador;
    Opcional<int32_t> IdEmitenteTransportadora;
    Opcional<int32_t> IdRota;
    Opcional<int64_t> IdSMP;
    Opcional<int16_t> IdTipoOperacao;
    Opcional<std::string> Manifesto;
    Opcional<std::vector<Motorista>> Motoristas;
    Opcional<std::string> NomeRota;
    Opcional<std::string> NomeSolicitante;
    Opcional<int32_t> NumeroSMP;
    Opcional<std::string> Observacao;
    Opcional<std::vector<Ponto>> Pontos;
    Opcional<std::vector<Rastreador>> Rastreadores;
    Opcional<std::string> Status;
    Opcional<std::vector<Veiculo>> Veiculos;
};
struct SMPModeloIntegracao : SMPCampos<MotoristaModeloIntegracao, SMPPontoModeloIntegracao,
                                       RastreadorModeloIntegracao, VeiculoModeloIntegracao> {};
// The trip announced before its SMP exists (operation InserePreSMP).
struct PreSMPModeloIntegracao : SMPCampos<PreSMPMotoristaModeloIntegracao, PreSMPPontoModeloIntegracao,
                                          PreSMPRastreadorModeloIntegracao, PreSMPVeiculoModeloIntegracao> {};

struct BuscaSMPModeloIntegracao {
    Opcional<int16_t> AnoSMP;
    Opcional<int64_t> IdSMP;
    Opcional<int32_t> NumeroSMP;
};

struct CancelaSMPModeloIntegracao {
    Opcional<int16_t> AnoSMP;
    Opcional<int32_t> NumeroSMP;
};

// ---- replies

struct RetornoMensagem {
    int32_t Codigo = 0;
    std::string Mensagem;
};

struct RetornoModelo {
    std::vector<RetornoMensagem> MensagensErro;
    bool TransacaoOk = false;
};

struct RetornoMensagemModelo : RetornoModelo {
    std::vector<RetornoMensagem> MensagensAviso;
    std::vector<RetornoMensagem> MensagensSucesso;
};

struct RetornoInsereSMP : RetornoMensagemModelo {
    int16_t AnoSMP = 0;
    int64_t IdSMP = 0;
    int32_t NumeroSMP = 0;
};

struct RetornoBuscaSMP : RetornoModelo {
    Opcional<SMPModeloIntegracao> SMP;  // absent when the reply has none (or it is nil)
};

struct RetornoCancelaSMP : RetornoModelo {
    bool SMPCancelada = false;
};

// In "ApisulLog.Negocio.Integracao.Modelo.Retorno": the service's verdict and
// messages.
struct RetornoInserePreSMP : RetornoMensagemModelo {};

// The binding of a client: the endpoint (the service's basic HTTP address,
// ending in "ApisulLog.Integracao.SMP.svc"), the service namespace and the
// base of the data-contract namespaces (each CLR namespace is appended).
struct LigacaoSMP {
    std::string Endereco;
    std::string NamespaceServico = "http://tempuri.org/";
    std::string BaseContratos = "http://schemas.datacontract.org/2004/07/";
};

// A transport failure or a SOAP fault raises net::ENetError (ESoapFault for
// a fault) with its text; a reply that is no envelope of the operation raises
// an error as well.
class ISMP {
public:
    ISMP(net::HttpClient& http, LigacaoSMP ligacao) : http_(http), ligacao_(std::move(ligacao)) {}

    // Called with the operation's name and the whole request before it is sent.
    std::function<void(const std::string& operacao, const std::string& requisicao)> AntesDeEnviar;

    RetornoInsereSMP InsereSMP(int32_t token, const SMPModeloIntegracao& smp);
    RetornoBuscaSMP BuscaSMP(int32_t token, const BuscaSMPModeloIntegracao& buscaSMPModeloIntegracao);
    RetornoCancelaSMP CancelaSMP(int32_t token, const CancelaSMPModeloIntegracao& cancelaSMPModeloIntegracao);
    RetornoInserePreSMP InserePreSMP(int32_t token, const PreSMPModeloIntegracao& preSMP);

    // The request and the reply text of the last call ("" when none came).
    const std::string& UltimaRequisicao() const { return requisicao_; }
    const std::string& UltimaResposta() const { return resposta_; }

    // The envelopes as they travel (for the calls above and for a reader).
    std::string EnvelopeInsereSMP(int32_t token, const SMPModeloIntegracao& smp) const;
    std::string EnvelopeBuscaSMP(int32_t token, const BuscaSMPModeloIntegracao& busca) const;
    std::string EnvelopeCancelaSMP(int32_t token, const CancelaSMPModeloIntegracao& cancela) const;
    std::string EnvelopeInserePreSMP(int32_t token, const PreSMPModeloIntegracao& preSMP) const;
    std::string SoapAction(const std::string& operacao) const;

private:
    // Sends the envelope; returns the read envelope of a successful answer.
    net::SoapResponse Chama(const std::string& operacao, const std::string& envelope);

    net::HttpClient& http_;
    LigacaoSMP ligacao_;
    std::string requisicao_, resposta_;
};

}  // namespace korva::apisul
