// The client of the slip registration service (PlugBoleto). The
// e-document screens run it after an invoice is authorised, with their
// titles dataset: the registration pass sends each title not yet
// registered and keeps the service's id on the title; the situation pass
// asks for each registered title's situation, discards a failed
// registration so that the next pass sends the title again, and stores the
// service's slip document with the title. Every call leaves a history row
// (KORVA_FIN.PKG_HISTORICO_PLUGBOLETO.INSERIR_LOG).
//
// The titles dataset belongs to the caller and is only read: the ids and
// remittance kinds are written to KORVA_FIN.TITULO_RECEBER, so the caller
// reopens its dataset before it reads them again.
#pragma once

#include <string>

namespace db {
class Dataset;
}
namespace net {
class HttpClient;
}
namespace ui {
class ColorLog;
class Component;
}  // namespace ui

namespace korva {

// Deployment settings of the service, read from the environment the first
// time they are needed (a test may set them directly):
//   KORVA_PLUGBOLETO_URL_PRODUCAO, KORVA_PLUGBOLETO_URL_HOMOLOGACAO   the service's base addresses
//   KORVA_PLUGBOLETO_URL_IMPRESSAO_PRODUCAO, ..._HOMOLOGACAO           the document host's
//   KORVA_PLUGBOLETO_CNPJ_SH                                          the software house's CNPJ (14 digits)
//   KORVA_PLUGBOLETO_TOKEN_SH or KORVA_PLUGBOLETO_TOKEN_SH_ARQUIVO     its token (32 hexadecimal characters), or a file holding it
//   KORVA_PLUGBOLETO_CNPJ_CEDENTE                                     the issuer's CNPJ when the titles carry none
//   KORVA_PLUGBOLETO_CA                                               a CA bundle (empty: the system's CAs)
// The token is a secret: it is sent in the "token-sh" header and nowhere
// else, never in a message or a history row.
struct TConfiguracaoPlugBoleto {
    std::string UrlProducao, UrlHomologacao;
    std::string UrlImpressaoProducao, UrlImpressaoHomologacao;
    std::string CnpjSoftwareHouse;
    std::string TokenSoftwareHouse;
    std::string CnpjCedentePadrao;
    std::string CaBundleFile;
    long TimeoutMs = 60000;
};
TConfiguracaoPlugBoleto& ConfiguracaoPlugBoleto();
// Reads the settings from the environment again (after a change of it).
void RecarregaConfiguracaoPlugBoleto();

// The service's addresses. FProducao "1" selects production for the
// switchable endpoints; the others always use homologation.
class TServicosPlugBoleto {
public:
    static void SetProducao(const std::string& valor) { FProducao = valor; }
    static const std::string& Producao() { return FProducao; }

    static std::string IncluiServicoBoleto();
    static std::string ConsultaBoleto();
    static std::string SolicitandoPDF();
    static std::string ProtocoloPDF();
    static std::string DescartaServicoBoleto();
    static std::string ConsultaRemessaAlteracao();
    static std::string ConsultaRemessaBaixa();
    static std::string GeraArquivoRemessa();
    static std::string GeraArquivoRemessaAlteracao();
    static std::string GeraArquivoRemessaBaixa();
    static std::string IncluiContaCorrente();
    static std::string AlteraContaCorrente();
    static std::string IncluiConvenioConta();
    static std::string AlteraConvenioConta();
    static std::string UploadArquivoRetornoRemessa();
    static std::string ConsultaArquivoRetornoRemessa();

private:
    static inline std::string FProducao;
};

// What the service knows of a registered title.
struct tplugBoleto {
    std::string id_integracao;
    std::string situacao;
};

// One history row.
struct tLogBoleto {
    double sequencial_ttulo_receber = 0;
    std::string json_envio;
    std::string json_retorno;
    std::string resultado;
    std::string mensagem;
};

// One slip document to store.
struct TDadosBoleto {
    double sequencialTitulo = 0;
    double valorBoleto = 0;
    std::string nomeArquivo;
    std::string origem;
    std::string justificativa;
    std::string arquivoBoleto;  // the document's bytes
};

// The registration pass over every row of `titulos`. `observacao` holds
// OBSERVACAO_BOLETO (reopened for each title). With `log`, the outcome
// goes there; without it, the errors are raised together at the end.
void RegistraBoletosPlugBoleto(ui::Component* form, db::Dataset& titulos, db::Dataset* observacao, ui::ColorLog* log);

// The situation pass over the registered rows of `titulos`. `modulo`
// "FINANCEIRO" or "GESTAO_VENDAS" (the stored slip's origin "M" or "A"),
// `origem` "E-DOC" (the new document replaces the title's older ones) or
// "TITULOS_RECEBER" (kept beside them). Errors of a title are reported
// (in `log`, or in a box) and the pass goes on.
void ConsultaSituacaoBoletos(ui::Component* form, db::Dataset& titulos, const std::string& modulo,
                             const std::string& origem, const std::string& justificativa, ui::ColorLog* log);

// An id or protocol of the service that may go into an address or a file
// name: letters, digits and "-" only.
bool IdentificadorPlugBoletoValido(const std::string& id);

}  // namespace korva
