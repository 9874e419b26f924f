// The legacy trip export of companies on layout "R": each invoiced load goes
// as one trip to the trip-monitoring SOAP service SiviraFullWebServiceSoap
// (SOAP 1.1, document/literal, UTF-8) and is withdrawn when the load has no
// approved invoice left. The module keeps a copy of the request and of the
// reply and the outcome on the load, and writes coloured progress lines to
// the calling screen's log. No screen of its own: the e-document screens
// call it after a send and after a cancellation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/ui/controls.h"

namespace ui {
class ColorLog;
}

namespace korva {

// Installation setting: the service's own namespace (an http URL on the
// provider's host ending in "/sivirafull/Service.asmx"); the SOAPAction of
// an operation is this namespace, "/" and the operation's name.
struct TConfiguracaoMonitoramentoLegado {
    std::string Namespace = "http://www.ravex.com.br/sivirafull/Service.asmx";
};
__attribute__((visibility("default"))) TConfiguracaoMonitoramentoLegado& ConfiguracaoMonitoramentoLegado();

// The two operations used; the name of each names the stored copies' element.
enum class TServico { ImportarViagem, CancelarViagem };
const char* NomeServico(TServico s);

// The service's message classes. An optional text goes on the wire only once
// assigned; a nillable value may go empty. Fields keep the contract's order
// through each class's Campos, which both renderings walk.
namespace sivira {

using Texto = std::optional<std::string>;
using Inteiro = std::optional<int64_t>;
using Decimal = std::optional<double>;
// A date-time value of the message (a type of its own: TDateTime is a double).
struct Momento {
    rtl::TDateTime valor = 0;
};
using DataHora = std::optional<Momento>;

struct Item {
    uint8_t Sequencia = 0;
    Texto Codigo, Descricao, Unidade;
    double Quantidade = 0, ValorUnitario = 0, PesoUnitario = 0, PesoTotalBruto = 0, PesoTotalLiquido = 0,
           PesoLiquidoUnitario = 0, CubagemUnitaria = 0;
    Texto Lote;
    DataHora ValidoAte, FabricadoEm;
    int32_t DiasValidade = 0;
    template <class V>
    void Campos(V& v) const;
};

struct NotaFiscal {
    int16_t Sequencia = 0;
    Texto Numero;
    Inteiro Serie;
    Texto TipoOperacao, Referencia;
    DataHora EstimativaInicio, EstimativaFim;
    Decimal Peso, PesoLiquido, Cubagem, Valor;
    Texto Observacoes, CodigoVendedor, CodigoPromotor, CodigoSupervisor, CodigoGerente, IdVendedor, NomeVendedor,
        FoneVendedor, EmailVendedor, NomeSupervisor, FoneSupervisor, EmailSupervisor, IdPromotor, NomePromotor,
        FonePromotor, EmailPromotor, IdGerente, NomeGerente, FoneGerente, EmailGerente;
    std::optional<std::vector<Item>> Itens;
    Inteiro DivisaoEmpresarial;
    Texto NumeroOrdem;
    int32_t QtdCaixas = 0;
    bool OrdemEspecial = false;
    Inteiro NumeroPedido;
    template <class V>
    void Campos(V& v) const;
};

struct Entrega {
    int16_t Sequencia = 0;
    Texto Codigo, Referencia;
    Decimal Latitude, Longitude;
    DataHora EstimativaInicio, EstimativaFim;
    Decimal Peso, Cubagem, Valor;
    Texto Endereco, Bairro, Cidade, TipoCliente;
    std::optional<std::vector<NotaFiscal>> NotasFiscais;
    int32_t QtdCaixas = 0;
    Inteiro TempoEntrega;
    Texto IniRecebManha, FimRecebManha, IniRecebTarde, FimRecebTarde;
    template <class V>
    void Campos(V& v) const;
};

struct Viagem {
    Texto Identificador;
    DataHora EstimativaInicio, EstimativaFim;
    Inteiro IdCliente, IdEmbarcador, IdUnidade;
    Texto CNPJUnidade;
    Inteiro IdCooperativa, IdTransportadora;
    Texto CodigoOrigem, Origem, CodigoDestino, Destino;
    Inteiro TemperaturaMinima, TemperaturaMaxima;
    Texto Produto, Observacoes, Motorista, Placa, FoneMotorista, Tipo;
    Decimal Peso, Valor, Cubagem;
    int32_t ViagemPrioritaria = 0;
    std::optional<std::vector<Entrega>> Entregas;
    Texto NumeroOrdemCarregamento;
    int32_t QtdCaixas = 0;
    bool PossuiOrdemEspecial = false;
    DataHora InicioCarregamento, FimCarregamento, InicioPreFrio;
    template <class V>
    void Campos(V& v) const;
};

struct Retorno {
    int32_t Id = 0;
    Texto Mensagem, Identificador;
    template <class V>
    void Campos(V& v) const;
};

}  // namespace sivira

// Sends the load as a trip. idViagem is -1 when no reply was obtained; the
// message is empty when the company is not configured for this export.
void EnviarViagemMonitoramento(double codigoEmpresa, double romaneio, bool grava, std::string& xmlEnvio,
                               std::string& xmlRetorno, int& idViagem, std::string& mensagem);

// Withdraws the trip idViagem of the load named by identificador.
void CancelarViagemMonitoramento(int idViagem, const std::string& identificador, const std::string& cnpj,
                                 double codigoEmpresa, bool grava, std::string& xmlRetorno, int& id,
                                 std::string& mensagem);

// Appends the line to the screen's log (bold unless black) and shows it at once.
void AdicionaLogMonitoramento(ui::ColorLog* log, const std::string& texto, ui::TColor cor);

// The trip of the load as the send assembles it (for the stored copies and
// for callers that look at it before sending).
sivira::Viagem CarregaViagemRomaneio(double romaneio);

// The stored copy of a request (trip given) or of a reply (retorno given),
// rendered by the module itself: every field, assigned or not.
std::string MontaXMLMonitoramento(TServico servico, const std::string& url, const std::string& usuario,
                                  const sivira::Viagem* viagem, const sivira::Retorno* retorno);

}  // namespace korva
