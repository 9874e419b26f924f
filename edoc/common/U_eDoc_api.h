// The requests of the outside e-document manager: one builder per operation
// the system calls, for every document kind, each giving the method, the
// path and query after the screen's base URL, and the form fields in the
// order they are written. A form value is form-encoded (UTF-8, blank "+",
// every reserved character and line break as %XX); the texts of several
// lines (the `arquivo` of a send) are CR LF lines encoded as one value; the
// e-mail and XML-export forms are encoded whole, "name=value" lines and
// line breaks together, as the manager reads them.
#pragma once

#include <string>
#include <vector>

#include "platform/net/url.h"

namespace korva::gerenciador {

struct Requisicao {
    bool Post = false;
    std::string Caminho;     // "/ManagerAPIWeb/nfe/consulta?..."
    net::FormFields Campos;  // a form post: each value form-encoded, joined by "&"
    bool CorpoInteiro = false;
    std::string Corpo;       // CorpoInteiro: the body as sent
    // The body a post sends.
    std::string CorpoEnviado() const { return CorpoInteiro ? Corpo : net::FormBody(Campos); }
};

// The lines joined by CR LF.
std::string Linhas(const std::vector<std::string>& linhas);

enum class Documento { NFe, CTe, MDFe, NFSe, NFCe };
// "/ManagerAPIWeb/nfe/" and its kin.
std::string Prefixo(Documento d);

// ---- shapes common to several kinds
Requisicao status(Documento d);
Requisicao modoConfiguracao(Documento d, bool getConfig1 = false);  // ?getconfig or ?GetConfig=1
Requisicao modoAltera(Documento d, const std::string& modo);         // ?Modo= (NFC-e: ?modo=)
Requisicao modoConsulta(Documento d);                                // NFC-e reachability: no query
Requisicao modoCertificado(Documento d, const std::string& grupo, const std::string& cnpj,
                           const std::string& cidade = "");          // NFS-e with the city first
Requisicao modoUnidadeTributada(const std::string& valor);           // NF-e
Requisicao resolve(Documento d, const std::string& chave);           // NF-e, CT-e, MDF-e, NFC-e
Requisicao descarta(Documento d, const std::string& chave);
Requisicao xml(Documento d, const std::string& chave);

// ---- NF-e (NFC-e shares the send, the queries by key and the cancel, void and e-mail forms)
Requisicao enviaNFe(const std::string& lote, const std::vector<std::string>& tx2, bool sozinho);
Requisicao enviaNFCe(const std::string& lote, const std::vector<std::string>& tx2);
Requisicao enviaDFe(const std::vector<std::string>& linhas);  // the invoice editor's DF-e synchronisation
Requisicao consultaLoteNFe(const std::string& lote);
Requisicao consultaChaveNFe(const std::string& chave);
Requisicao consultaChaveCompletaNFe(const std::string& chave, Documento d = Documento::NFe);
Requisicao consultaAposEpecNFe(const std::string& chave);
Requisicao consultaXmlAutorizadoNFe(const std::string& chave, Documento d = Documento::NFe);
Requisicao consultaXmlCancelamentoNFe(const std::string& chave);
Requisicao cancelaNFe(const std::string& chave, const std::string& justificativa, const std::string& cnpj,
                      const std::string& grupo, Documento d = Documento::NFe);
Requisicao inutilizaNFe(const std::string& grupo, const std::string& cnpj, int ano, const std::string& serie,
                        const std::string& inicial, const std::string& final, const std::string& justificativa,
                        Documento d = Documento::NFe);
struct Email {
    std::string destinatario, chave, cco, cc, assunto, texto, anexaPdf;
};
Requisicao email(Documento d, const Email& e);  // NF-e, CT-e, MDF-e, NFC-e
Requisicao imprimePdfNFe(const std::string& chave, bool urlMaiusculo = false);
Requisicao imprimeImpressoraNFe(const std::string& chave, const std::string& impressora);
Requisicao xmlComGrupoNFe(const std::string& chave, const std::string& grupo, const std::string& cnpj);
Requisicao printManager(const std::string& chave, const std::string& visao, const std::string& cnpj,
                        const std::string& grupo);  // visao "NFe" or "NFCe"

// ---- CT-e
Requisicao enviaCTe(const std::string& layout, const std::string& lote, const std::string& versaoModal,
                    const std::vector<std::string>& tx2);  // one CT-e's TX2 for layout "4.00"
// A batch or lone CT-e whose lines (header, "Formato=tx2", texts) the screen built.
Requisicao enviaArquivoCTe(const std::vector<std::string>& linhas);
Requisicao consultaLoteCTe(const std::string& lote);
Requisicao consultaChaveCTe(const std::string& chave);
Requisicao consultaXmlCancelamentoCTe(const std::string& chave);
Requisicao cancelaCTe(const std::string& chave, const std::string& justificativa, const std::string& fuso,
                      const std::string& cnpj, const std::string& grupo);
Requisicao inutilizaCTe(int ano, const std::string& cnpj, const std::string& serie, const std::string& inicial,
                        const std::string& final, const std::string& justificativa, const std::string& arquivo);
Requisicao imprimePdfCTe(const std::string& chave);
Requisicao imprimeImpressoraCTe(const std::string& chave);
Requisicao xmlComGrupoCTe(const std::string& chave, const std::string& grupo, const std::string& cnpj);

// ---- MDF-e
Requisicao enviaMDFe(const std::vector<std::string>& tx2);
Requisicao consultaAposEnvioMDFe(const std::string& chave);
Requisicao consultaChaveMDFe(const std::string& chave);
Requisicao consultaXmlMDFe(const std::string& chave);
Requisicao consultaXmlCancelamentoMDFe(const std::string& chave);
Requisicao cancelaMDFe(const std::string& chave, const std::string& justificativa, const std::string& dhEvento);
Requisicao encerraMDFe(const std::string& chave, const std::string& dhEvento, const std::string& protocolo,
                       const std::string& dataEncerramento, const std::string& uf, const std::string& municipio);
Requisicao incluiCondutorMDFe(const std::string& chave, const std::string& dhEvento, const std::string& protocolo,
                              const std::string& nome, const std::string& cpf);
Requisicao imprimePdfMDFe(const std::string& chave);
Requisicao imprimeImpressoraMDFe(const std::string& chave, const std::string& impressora);

// ---- NFS-e
// The URL encoding of the NFS-e requests: letters, digits and "*@._-$!'()"
// kept, a blank as "+", every other byte of the UTF-8 text as "%" and two
// upper-case hexadecimal digits (a line end is %0D%0A, "=" is %3D).
std::string CodificaUrlNFSe(const std::string& texto);
// The batch: "formato=tx2", "padrao=TecnoNFSe" unless the city is Birigui,
// "nomecidade=" and the city, then the RPS texts; posted as the one field
// `arquivo`, URL-encoded.
Requisicao enviaNFSe(const std::string& cidade, const std::vector<std::string>& tx2);
Requisicao resolveNFSe(const std::string& cidade, const std::string& handle);
Requisicao consultaHandleNFSe(const std::string& handle);
Requisicao consultaRpsNFSe(const std::string& cnpj, const std::string& numero, const std::string& serie);
Requisicao consultaIntegracaoNFSe(const std::string& idIntegracao);
Requisicao consultaHandlePorIntegracaoNFSe(const std::string& cnpj, const std::string& idIntegracao);
Requisicao descartaNFSe(const std::string& cidade, const std::string& handle);
Requisicao cancelaNFSe(const std::string& cidade, const std::string& serieRps, const std::string& numRps,
                       const std::string& idIntegracao, const std::string& cnpj, const std::string& grupo);
// The e-mail's "name=value" lines (those with an empty value left out),
// each ended by CR LF and URL-encoded as one text: the whole body.
struct EmailNFSe {
    std::string tomador, handle, cnpj, cidade, cco, cc, assunto, texto;
};
Requisicao emailNFSe(const EmailNFSe& e);
Requisicao imprimeNFSe(const std::string& cidade, const std::string& numRps, const std::string& serieRps,
                       const std::string& chave, const std::string& impressora, bool pdf);
struct ExportaXmlNFSe {
    std::string dtInicial, dtFinal, nInicial, nFinal, tipo, cidade, url, cnpj;
};
Requisicao exportaXmlNFSe(const ExportaXmlNFSe& e);

// ---- NFC-e and CF-e
// The consult of a coupon by key, NFC-e or (d NFe) a point-of-sale NF-e.
Requisicao consultaNFCe(const std::string& chave, Documento d = Documento::NFCe);
// The void of a range of coupon numbers (no group: the manager takes the CNPJ's).
Requisicao inutilizaCupom(int ano, const std::string& serie, const std::string& inicial, const std::string& final,
                          const std::string& cnpj, const std::string& justificativa, Documento d = Documento::NFCe);
Requisicao imprimeImpressoraNFCe(const std::string& chave, const std::string& impressora);
Requisicao imprimePdfNFCe(const std::string& chave, bool segundaVia);
Requisicao imprimeCFe(const std::string& chave, const std::string& impressora, bool pdf);
Requisicao consultaOfflineSat(const std::string& idIntegracao);

// ---- answers
// True when the upper-cased answer holds "EXCEPTION".
bool respostaErro(const std::string& retorno);
// The error text of an error answer ("EXCEPTION", delimiter, class,
// delimiter, message): the class, one blank and the message. A delimiter
// that does not occur leaves the text as it is at that step.
std::string mensagemErro(const std::string& retorno, const std::string& delimitador);
// The first line of an answer, without its line end: a query that may list
// a document more than once (a key or RPS sent again) answers one record a
// line, the one to read first.
std::string primeiraLinha(const std::string& retorno);
// The field before the next delimiter of an answer's line, cut from the
// line with its delimiter; the whole rest when none follows (or the
// delimiter is empty).
std::string cortaCampo(std::string& linha, const std::string& delimitador);
// The manager's base address ("https://host:port"): HTTPS, since the cookie
// carries the API login, unless the host setting names "http://" itself,
// which sets `semTls`; a scheme written in the host is not repeated.
std::string enderecoBase(const std::string& host, const std::string& porta, bool* semTls = nullptr);
// The cookie line's value: "ManagerAPIWeb=cnpj=...&grupo=...&usuario=...&senha=...;".
std::string cookie(const std::string& cnpj, const std::string& grupo, const std::string& usuario,
                   const std::string& senha);

}  // namespace korva::gerenciador
