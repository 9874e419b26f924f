// The cargo-insurance endorsement of a CT-e: reads the CT-e's insurer data,
// calls the insurer's endorsement service (averbaCTe20) with the CT-e's
// authorised XML, or its cancellation XML, and reads the insurer's answer.
// The e-document screens call ExecutaAverbacao for each pending CT-e and
// store and log the outcome themselves.
#pragma once

#include <cstdint>
#include <string>

namespace korva {

enum TTipoRetorno {
    trAverbado,              // endorsed
    trErroAverbacao,         // refused
    trTeste,                 // accepted by the service's test mode
    trNaoUtilizaWebService,  // the insurer is not served through the web service
    trNaoPossuiSeguradora,   // no insurer data for the CT-e
};

struct TEnvioAverbacao {
    bool utilizaWebService = false;
    std::string usuario;
    std::string senha;  // the insurer's, sent in the call and nowhere else
    std::string codAtm;
    std::string xmlCte;
    std::string xmlCteCancel;
    // -1 no insurance row, 0 row without the web service, 1 with it.
    int retorno = -1;
    TEnvioAverbacao() = default;
    TEnvioAverbacao(const TEnvioAverbacao&) = default;
    TEnvioAverbacao& operator=(const TEnvioAverbacao&) = default;
    ~TEnvioAverbacao();
};

struct TXMLAverbacao {
    std::string XML;  // the service's whole answer
    std::string NumDoc;
    std::string SerieDoc;
    std::string FilialDoc;
    std::string CNPJEmissor;
    std::string DataAverbacao;
    std::string HoraAverbacao;
    std::string ProtocoloAverbacao;
    std::string CodigoErro;
    std::string ValorEnviado;
    std::string ValorEsperado;
    std::string Limite;
    std::string DescCompletaErro;
    TTipoRetorno tipoRetorno = trAverbado;
};

// The insurance data of the CT-e (on "Data_Base"): only a normal CT-e
// (tipo_cte 0) whose insurance is the carrier's own (responsavel_seguro 4)
// and whose endorsement is not cancelled.
TEnvioAverbacao LerDadosAverbacao(double id_cte);
// The insurer's answer read into a result. An answer that is not XML, or
// whose document element lacks the element of its kind, raises.
TXMLAverbacao LerRetornoAverbacao(const std::string& retorno);
// modo 0 endorses the CT-e, 1 its cancellation. Errors of the call and of
// the answer reach the caller as exceptions.
void ExecutaAverbacao(uint8_t modo, TXMLAverbacao& resultado, double id_cte);

}  // namespace korva
