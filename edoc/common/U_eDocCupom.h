// The coupon engine both e-document screens carry: what a point-of-sale
// application calls before and around a coupon's NFC-e (model 65) or NF-e
// (model 55) at the e-document manager. No screen of this library opens
// it; the embedding application creates a screen, calls
// setarParametrosEDocNFCe on the screen's engine (TF_eDoc::Cupom,
// TF_eDoc_Nativo::Cupom) and then the operations with a coupon id and, as a
// rule, the rich-text log of the operation.
//
// Built in files by concern:
//   U_eDocCupom.cpp         settings, the coupon's log, the manager's consult
//                           answer, the coupon's situations, small services
//   U_eDocCupomChave.cpp    consultation and e-mail of a document by its key
//   U_eDocCupomModos.cpp    the manager's status and modes, the registers'
//                           emission type and its log
//   U_eDocCupomTX2.cpp      the coupon's TX2 text
//   U_eDocCupomEnvio.cpp    the send of a coupon as a one-document batch
//   U_eDocCupomResolve.cpp  consult, resolve and resend of a pending coupon
//   U_eDocCupomCancelamento.cpp  cancellation and number voiding
//   U_eDocCupomImpressao.cpp     DANFCE/DANFE print and preview, e-mail, XML
//   U_eDocCupomSAT.cpp      the CF-e at the point of sale's SAT
//
// The coupon datasets run on the point-of-sale connection, the named
// connection "Global_Library" (platform/db/connections.h) the embedding
// application registers; this library never opens it. The settings form
// tcBDE, the intermediary part and the order-category lookups run on the
// host's connection ("Data_Base"). The manager is spoken to over https with
// its certificate verified unless the host setting names "http://" itself,
// since every request carries the manager's login in its cookie.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "edoc/common/U_SAT.h"
#include "edoc/common/U_eDocConsultas.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "platform/db/fwd.h"
#include "platform/net/fwd.h"
#include "platform/ui/component.h"
#include "platform/ui/fwd.h"

namespace korva {

namespace gerenciador {
struct Requisicao;
}

// Who runs the coupon operations; it decides how RegistrarLogNFCe stores
// the log.
enum TOrigemEnvio_Log { oePDV, oeGerenciadoreDOC, oeThreadEnvio };

// The manager's service status of a document kind (ConsultarStatusNFCe,
// ConsultarStatusNFe). Modo: 0 normal, 1 FS-DA, 2 DPEC, 3 SCAN, and for the
// NF-e also 4 SVC-AN or EPEC and 5 SVC-RS.
struct TStatusNFCe {
    std::string Ambiente;
    std::string SitScan;
    std::string SitSefaz;
    int Modo = 0;
};

// What the engine needs of the screen that carries it.
struct TelaCupom {
    // The environment the screen shows (lblAmbiente), empty when none.
    std::function<std::string()> rotuloAmbiente;
    // One line of the screen's progress log.
    std::function<void(const std::string&, ui::TColor)> exibirLog;
    // The screen's settings dataset of the host's connection (Q_Parametros,
    // parameter CODIGO_EMPRESA), for the tcBDE form of the settings.
    std::function<db::Query*()> parametros;
    // The screen's test of an expired certificate in a status answer
    // (shows its panel); none: the answer is only read.
    std::function<bool(const std::string&)> verificarCertificadoVencido;
    // The in-process screen: its TX2 also carries the consumption-tax
    // reform's fields.
    bool emProcesso = false;
    // The printer the manager screen's print choice names (empty: the
    // manager's default); none on the in-process screen.
    std::function<std::string()> impressoraSelecionada;
    // Clears the screen's progress log (RichProgresso) before a coupon goes
    // out as an NF-e.
    std::function<void()> limparProgresso;
};

// The point-of-sale connection; raises "A conexão Global_Library do PDV não
// está disponível nesta instalação." when the embedding application has
// registered none.
db::Database& conexaoPDV();

class TeDocCupom {
public:
    explicit TeDocCupom(TelaCupom tela);
    ~TeDocCupom();
    TeDocCupom(const TeDocCupom&) = delete;
    TeDocCupom& operator=(const TeDocCupom&) = delete;

    // ---- state
    // The manager's base address, "https://host:port" (see above).
    std::string ServerURL;
    // The manager's field delimiter.
    std::string delimitador;
    TOrigemEnvio_Log fOrigemEnvioNota = oePDV;
    TTipoConexao FtipoConexao = tcDBE;
    // Set by the send and resolve when their failure names the manager's
    // stand-by.
    bool exceptionStandBy = false;
    std::unique_ptr<net::HttpClient> IdHTTP1;

    // ---- datasets (point-of-sale connection unless said otherwise)
    // The coupon by P_ID_CUPOM.
    std::unique_ptr<db::Query> Q_NFCe;
    // The coupon settings of a company and register (CODIGO_EMPRESA,
    // sequencial_pdv; 0: any register of the company).
    std::unique_ptr<db::Query> Q_Parametros_NFCe_DBE;
    std::unique_ptr<db::Query> Q_existeCST900_NFCe;
    std::unique_ptr<db::Query> Q_TagsNFCe;
    std::unique_ptr<db::Query> Q_TagsNFCe_Soma_Totais;
    std::unique_ptr<db::Query> Q_TagsNFCeItem;
    std::unique_ptr<db::Query> Q_ParteNFCe;
    std::unique_ptr<db::Query> Q_TagsNFCeExtra;
    std::unique_ptr<db::Query> Qr_ReformaTributariaAtiva_NFCe;
    // On the host's connection.
    std::unique_ptr<db::Query> Q_Parte_YB;

    // ---- settings, log, answers and situations (U_eDocCupom.cpp)
    void setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double Sequencial_PDV,
                                 TOrigemEnvio_Log Origem_Envio_log);
    // One step of a coupon's log. `cor` is the colour the memo's line takes
    // (the caller's selection colour), `estilo` its style (bold).
    void RegistrarLogNFCe(const std::string& Ocorrencia, ui::ColorLog* mmFita, double idCupom,
                          ui::TColor cor = ui::clBlack, ui::FontStyles estilo = 0);
    void interpretarRetornoNFCe(const std::string& retorno, TRetornoManager& retornoManager, double idCupom);
    std::string buscarDescricaoSituacaoCupom(const std::string& situacao);
    void aplicarRetornoNFCe(const TRetornoManager& retorno, ui::ColorLog* mmFita, TTipoEnvioNFCe tipo);
    void setarSituacaoAutorizadaCupom(const TRetornoManager& retorno);
    void setarSituacaoDenegadaCupom(double idCupom);
    void setarSituacaoDigitacaoCupom(double idCupom);
    void setarSituacaoProcessamentoCupom(double idCupom);
    void gravarTX2Cupom(const TNFCe& nfce);
    void GravarXMLRetornoSefaz(const std::string& XMLEnvio_RetornadoSEFAZ, const std::string& RetornoSEFAZ,
                               double id_cupom);
    static std::string limparXMLRetorno(const std::string& xml);
    double fDataServidor();
    rtl::TDateTime ServerDate();
    std::string GetNomeDiretorioTemp();
    // The document's discard at the manager, logged on the coupon's log.
    void DescartarNFCe(double id_cupom, const std::string& chave_Acesso, ui::ColorLog* mmFita,
                       TTipoEnvioNFCe TipoEnvio);
    void validaException(const std::string& retorno);
    bool validaExceptionSemRetornarExcecao(const std::string& retorno);
    // The model code of the coupon's fiscal model; empty when it has none.
    std::string modeloDocumentoCupom(double idCupom);

    // ---- by key (U_eDocCupomChave.cpp)
    void consultarDocumentoPorChave(const std::string& chave, bool nfe, TRetornoManager& retorno, double id);
    void enviarEmailDocumentoPorChave(const std::string& email, const std::string& chave, std::string& retorno,
                                      bool nfe);

    // ---- status, modes and the registers' emission type (U_eDocCupomModos.cpp)
    TStatusNFCe ConsultarStatusNFCe(ui::ColorLog* mmFita);
    TStatusNFCe ConsultarStatusNFe(ui::ColorLog* mmFita);
    TStatusNFCe ValidarStatusNFCe(const std::string& retorno);
    TStatusNFCe ValidarStatusNFeParametros(const std::string& retorno);
    std::string ConsultarStatusNFeParametros();
    bool verificarManagerAtivoNFCe();
    std::string ConsultaFormaEmissaoNFCE();
    std::string ConsultaFormaEmissaoNFE();
    void SetarModoManagerNFCe(const std::string& modo);
    void AlterarModoNFeParametros(const std::string& modo);
    void CarregarMotivosContingenciaNFCe(ui::ComboBox& Combo);
    void AtualizarTipoEmissaoPDVs(const std::string& TipoEmissao, TTipoConexao TipoConexao, double Codigo_Empresa,
                                  const std::string& Motivo_Contingencia, rtl::TDateTime Data_Contingencia);
    void InserirLogTipoEmissao(double SequencialPDV, double TipoEmissao, double IdUsuario, double CodigoEmpresa,
                               const std::string& Motivo, const std::string& Usuario,
                               const std::string& ContingenciaForma, TTipoConexao TipoConexao);

    // ---- the coupon's TX2 (U_eDocCupomTX2.cpp)
    void montarTX2NFCe(TNFCe& nfce, ui::ColorLog* mmFita);
    void adicionarItensTX2NFCe(TNFCe& nfce, int empresa, const std::string& modelo, int reforma);
    void adicionarPagamentosTX2NFCe(TNFCe& nfce, int empresa, const std::string& modelo, const std::string& ambiente);
    void adicionarEmailTX2NFCe(TNFCe& nfce);
    static void adicionarCamposTX2FD(rtl::TStringList& tx2, db::Dataset& dados);

    // ---- send (U_eDocCupomEnvio.cpp)
    bool EnviarNFCe(double idCupom, ui::ColorLog* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                    TTipoEnvioNFCe TipoEnvio);
    double GerarNFCeNumeroLote(TTipoEnvioNFCe TipoEnvio);
    bool validarOperacaoCupom(db::Dataset& cupom, const std::string& operacao, const TFormaEmissao& forma);
    void atualizarDataEmissaoCupom(double idCupom);
    // Both kinds of model-55/65 coupon; the record is the consult's.
    void enviarLoteNFCe(ui::ColorLog* mmFita, const TFormaEmissao& forma, TRetornoManager& retorno,
                        TTipoEnvioNFCe TipoEnvio, double idCupom);
    void enviarLoteNFeCupom(ui::ColorLog* mmFita, const TFormaEmissao& forma, TRetornoManager& retorno,
                            TTipoEnvioNFCe TipoEnvio, double idCupom);
    void interpretarRetornoContingenciaNFCe(const std::string& retorno, TRetornoManager& retornoManager,
                                            const std::string& descricaoForma, TTipoEnvioNFCe TipoEnvio,
                                            double idCupom);
    // "NFCE", "NFE", "MDFE" or "CTE".
    std::string buscarNumeroAutomatico(const std::string& tipo);

    // ---- consult, resolve, resend (U_eDocCupomResolve.cpp)
    TRetornoManager ConsultarNFCe(double id_Cupom, const std::string& chave_Acesso, ui::ColorLog* mmFita,
                                  TTipoEnvioNFCe TipoEnvio);
    std::string ResolverNFCe(double id_cupom, const std::string& chave_Acesso, ui::ColorLog* mmFita,
                             TTipoEnvioNFCe TipoEnvio);
    bool ReenviarNFCe(double idCupom, ui::ColorLog* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                      const std::string& UserName, TTipoEnvioNFCe TipoEnvio, int docPendente);
    void TratarRejeicaoManagerNFCe(const std::string& retorno, double idCupom);
    std::string resolverDocumentoManager(const std::string& chave, TTipoEnvioNFCe TipoEnvio);
    std::string descartarDocumentoManager(const std::string& chave, TTipoEnvioNFCe TipoEnvio);
    void setarCupomNaoTransmitido(double idCupom);

    // ---- cancellation and voiding (U_eDocCupomCancelamento.cpp)
    std::unique_ptr<db::Query> Q_Cancelamento_NFCe;
    void CancelarNFCe(double id_Cupom, const std::string& chave_Acesso, const std::string& Justificativa,
                      ui::ColorLog* mmFita, const std::string& UserName, TTipoEnvioNFCe TipoEnvio);
    TRetornoManager InutilizarNFCe(const std::string& Serie, const std::string& NotaIni, const std::string& NotaFin,
                                   const std::string& motivo, bool MostrarExcecao, TTipoEnvioNFCe TipoEnvio);
    bool caixaFechadoCupom(double idCupom);
    void gravarCancelamentoCupom(const std::string& data, const std::string& motivo, const std::string& usuario,
                                 double idCupom);
    void gravarProtocoloCancelamentoNFCe(const std::string& protocolo, double idCupom);
    // The server's date and time as the cancellation stores it.
    std::string dataHoraServidorTexto();

    // ---- print, preview, e-mail, XML (U_eDocCupomImpressao.cpp)
    std::string ImprimirNFe_NFCeManagerEdoc(const std::string& ID_CUPOM, const std::string& chave_acesso,
                                            TTipoEnvioNFCe TipoEnvio, const std::string& TipoImpressao);
    void ImprimirNFCe(const std::string& chave_acesso, ui::ColorLog* mmFita);
    void PreviewNFCe(const std::string& chave_acesso, ui::ColorLog* mmFita);
    void EnviarEmailNFCe(double idCupom, const std::string& Emails, const std::string& Chave_Acesso,
                         ui::ColorLog* mmFita, TTipoEnvioNFCe TipoEnvio);
    void RecuperarXMLNFCe(const std::string& chave_acesso, ui::ColorLog* mmFita, double id_Cupom,
                          TTipoEnvioNFCe TipoEnvio);
    std::string buscarXMLDocumentoManager(const std::string& chave, TTipoEnvioNFCe TipoEnvio);
    std::string impressoraSelecionadaEdoc();

    // ---- CF-e SAT (U_eDocCupomSAT.cpp)
    void EnviarCFeSAT(ui::ColorLog* mmFita, const TFormaEmissao& FormaEmissaoSelecionada, TRetornoManager& retorno,
                      TTipoEnvioNFCe TipoEnvio, double id_Cupom);
    bool ReenviarCFe(ui::ColorLog* mmFita, const TFormaEmissao& FormaEmissaoSelecionada, TTipoEnvioNFCe TipoEnvio,
                     const std::string& UserName, double idCupom);
    void CancelarCFe(const std::string& chave_Acesso, const std::string& Justificativa, TTipoEnvioNFCe TipoEnvio,
                     const std::string& UserName, ui::ColorLog* mmFita, double id_Cupom);

    const TelaCupom& tela() const { return tela_; }
    // One request to the manager the engine is bound to; the answer's body.
    // The screens' own questions to the manager go this way.
    std::string executaGerenciador(const gerenciador::Requisicao& r) { return executa(r); }

private:
    void ConstroiConsultasTX2();
    // The PDF the manager names, fetched from the manager's own host only
    // and kept when it is a PDF; its path in the temporary folder.
    std::string baixarPdfCupom(const std::string& endereco, const std::string& chave);
    // The coupon's settings row (Q_Parametros_NFCe_DBE or the screen's).
    db::Dataset& parametrosCupom();
    // Q_Cancelamento_NFCe reopened on the coupon.
    void abrirCancelamentoCupom(double idCupom);
    // What the authority said of a coupon's cancellation: cancelled, or
    // the reason it was not.
    struct CancelamentoCupom {
        bool cancelado = false;
        std::string mensagem;
    };
    // The cancellation of an authorised coupon as every kind runs it, logged
    // on its tape: refused unless the coupon is authorised (`avisoSituacao`)
    // or its till is closed; the cancellation stamped on the coupon, then
    // `pede` asks the authority, and both stand only when it cancelled
    // (`especie` names the kind in the log).
    void cancelaCupom(double idCupom, const std::string& especie, const std::string& avisoSituacao,
                      const std::string& Justificativa, const std::string& UserName, ui::ColorLog* mmFita,
                      const std::function<CancelamentoCupom()>& pede);
    // The print settings of the coupon's register for the SAT's text: the
    // settings row when loaded, else the register's own.
    db::Dataset& parametrosImpressaoSAT(double idCupom);
    std::unique_ptr<db::Query> Q_ImpressaoSAT;
    void enviarLoteCupom(ui::ColorLog* mmFita, const TFormaEmissao& forma, TRetornoManager& retorno,
                         TTipoEnvioNFCe TipoEnvio, double idCupom, bool nfe);
    // Of the last send: the consult registered the coupon in the chosen
    // contingency; the send ended in an error.
    bool registradoContingencia_ = false;
    bool falhaEnvio_ = false;
    std::string executa(const gerenciador::Requisicao& r);
    std::string executaCaminho(const std::string& caminho);
    // The environment text of the TX2: the screen's label, else the NFC-e
    // status's.
    std::string ambienteCupom();
    void situacaoCupom(const char* situacao, double idCupom, const char* falha);
    std::string rotuloAmbiente() const { return tela_.rotuloAmbiente ? tela_.rotuloAmbiente() : std::string(); }
    void log(const std::string& texto, ui::TColor cor) const {
        if (tela_.exibirLog) tela_.exibirLog(texto, cor);
    }
    TelaCupom tela_;
};

}  // namespace korva
