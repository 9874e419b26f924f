// The traceability export of SafeTrace: for each sales order of an invoiced
// load, a document with its shipped boxes and the origin of their meat (the
// slaughter, the carcass, the deboning and the rural property), rendered as
// XML, stored on the load's rows KORVA_VEN.SAFETRACE / SAFETRACE_PEDIDO and
// handed to the service's client library; a failure marks the load pending
// and queues an e-mail notification.
//
// The client library (DLLSafeTrace.dll on the original platform) is the
// shared object DLLSafeTrace.so in the program's folder, loaded for each
// order sent; an installation may instead register a client under the
// library's name. Without either the call fails as a missing library does,
// and the export logs and notifies it like any failed send.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls.h"

namespace ui {
class ColorLog;
}

namespace korva {

// The document classes; each renders as an element named after its class
// holding one element per field in this order.
namespace safetrace {

struct loteDesossa {
    std::string inter;
};

struct caixa {
    int32_t codigoArquivo = 2;
    std::string numeroPedido;
    int64_t codigoProduto = 0;
    std::string nomeProduto, pesoLiquidoProduto, idCaixa, dataDesossa;
    safetrace::loteDesossa loteDesossa;
    std::string sifFrigorifico, numeroNota, palete;
    int64_t cnpjDestino = 0;
};

struct entrada {
    int32_t codigoArquivo = 1;
    std::string numeroPedido, dataAbate, loteAbate, sequencialAbateLote, sexo, idBanda;
    int32_t qtdeDentes = 0;
    std::string acabamento, pesoCarcacaQuente, dataDesossa, loteDesossa, nomeQuarto, sifFrigorifico,
        razaosocialFrigorifico;
    int64_t cnpjFrigorifico = 0;
    std::string ufFrigorifico, municipioFrigorifico, nomePropriedade, razaoSocialPropriedade;
    int64_t cnpjPropriedade = 0;
    std::string ufPropriedade, nirfPropriedade, municipioPropriedade, latitudePropriedade, longitudePropriedade, CAR,
        codPropriedade, nfPropriedade, GTA, sifDesossa;
};

struct pedido {
    std::string tipoProteina, numeroPedido, emailRetorno, sifFrigorifico, siglaWebService;
    std::vector<entrada> entradas;
    std::vector<caixa> caixas;
};

struct romaneio {
    std::vector<pedido> pedidos;
};

}  // namespace safetrace

// ---- the client library's registry ------------------------------------------------

inline constexpr const char* kBibliotecaSafeTrace = "DLLSafeTrace.dll";
// Its file in the program's folder (PastaExecutavel) on this platform.
inline constexpr const char* kArquivoBibliotecaSafeTrace = "DLLSafeTrace.so";

// One call of the library: service URL, document, user, password; the reply.
using ClienteSafeTrace = std::function<std::string(const std::string& url, const std::string& xml,
                                                   const std::string& usuario, const std::string& senha)>;
// Registers the client of a library by its name; an empty client removes it.
__attribute__((visibility("default"))) void RegistraClienteSafeTrace(const std::string& biblioteca,
                                                                     ClienteSafeTrace cliente);

// ---- building and rendering -----------------------------------------------------------

// The document of the load holding that one order (order 0: none is
// selected, every order of the load). Raises "Erro na geração dos dados de
// Integração Safe Trace: " and the cause.
std::unique_ptr<safetrace::romaneio> GeraRomaneioSafeTrace(double pedido, double romaneio);

// The XML text: for a load document its `pedidos` element, for an order its
// `pedido` element, after the declaration.
std::string MontaXMLSafeTrace(const safetrace::romaneio& documento);
std::string MontaXMLSafeTrace(const safetrace::pedido& documento);

// ---- export -------------------------------------------------------------------------------

// Exports every order of the load. Returns when the export is off or every
// order went; raises the failure's message otherwise.
void EnviarSafeTrace(std::string& xml, bool grava, double codigoEmpresa, double romaneio);

// The same log line as the legacy trip export's.
void AdicionaLogSafeTrace(ui::ColorLog* log, const std::string& texto, ui::TColor cor);

// The library call: the registered client's reply, else the library's in
// the program's folder.
std::string ChamarDLLSafeTrace(const std::string& url, const std::string& xml, const std::string& usuario,
                               const std::string& senha);

// Whether a link name may follow "@" in a statement.
bool NomeLinkValidoSafeTrace(const std::string& link);

}  // namespace korva
