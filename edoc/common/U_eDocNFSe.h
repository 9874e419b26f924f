// The NFS-e tab that both e-document screens carry: municipal service
// invoices always go through the e-document manager server, on the manager
// screen and on the in-process one alike. Here live the tab's list and
// selection, the RPS TX2 of a note (standard and Birigui layouts), the batch
// send with the key dialog, the resolve with its two attempts, the discard,
// and the e-mail of the authorised notes. What differs between the screens
// (their log, their status setters, their selection checks, the printer
// line, whether the status refresh runs first) comes through ITelaNFSe, which
// each screen implements in a file of its own.
#pragma once

#include <memory>
#include <string>

#include "edoc/common/U_eDoc_api.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "platform/db/fwd.h"
#include "platform/net/fwd.h"
#include "platform/rtl/variant.h"
#include "platform/ui/component.h"
#include "platform/ui/fwd.h"

namespace korva {

// The list statement of the NFS-e tab (parameter ID_NOTA_FISCAL: the key of
// KORVA.CLAUSULA_IN under which the caller listed the notes), one row per
// receivable of a note.
extern const char* const kSqlListaNFSe;
// The tab's grid columns: the tick, the hidden id and the visible ones.
void ColunasGradeNFSe(ui::DBGrid& grade);
// "Selecionar Todos" (1), "Desmarcar Todos" (0) and "Inverter Seleção" (-1)
// on the tab's list, every row (a note listed once per receivable has each
// of its rows ticked); the list ends on its first row.
void MarcaListaNFSe(db::Dataset& lista, int valor);

// The manager connection of a screen that has none of its own (the
// in-process screen): the base address, the cookie line with the API login
// and the answers' delimiter, from the screen's e-document parameters.
class ConexaoGerenciadorNFSe {
public:
    ConexaoGerenciadorNFSe();
    ~ConexaoGerenciadorNFSe();
    // From the current row of the parameters (EDOC_HOST, EDOC_PORTA,
    // EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR, CNPJ). A
    // missing setting raises its message and leaves no login behind.
    void configurar(db::Dataset& parametros);
    bool configurada() const { return !base_.empty(); }
    std::string executa(const gerenciador::Requisicao& r);
    const std::string& delimitador() const { return delimitador_; }
    const std::string& base() const { return base_; }
    // Whether the host setting asked for plain HTTP.
    bool semTls() const { return semTls_; }
    // BaixaArquivoGerenciador through this connection.
    void baixarArquivo(const std::string& endereco, const std::string& caminho, bool pdf);

private:
    std::unique_ptr<net::HttpClient> http_;
    std::string base_, delimitador_;
    bool semTls_ = false;
};

// The file at the address the manager answered (relative to `base`, or
// absolute on the manager's own host only: the login's cookie goes with the
// request) written to `caminho`; with `pdf` the answer must be a PDF, else
// it is the XML of an export. Raises on any other address or a bad answer.
void BaixaArquivoGerenciador(net::HttpClient& http, const std::string& base, const std::string& resposta,
                             const std::string& caminho, bool pdf);

// What a screen lends to its NFS-e work.
class ITelaNFSe {
public:
    virtual ~ITelaNFSe() = default;
    // The owner of the dialogs the NFS-e work opens.
    virtual ui::Component* donoDialogos() = 0;
    // A request through the screen's manager connection; its answer text.
    virtual std::string executa(const gerenciador::Requisicao& r) = 0;
    // A file the manager answered the address of, through the same connection
    // (BaixaArquivoGerenciador).
    virtual void baixarArquivo(const std::string& resposta, const std::string& caminho, bool pdf) = 0;
    virtual std::string delimitador() = 0;
    // The screen's e-document parameters, open on the company's row.
    virtual db::Dataset& parametros() = 0;
    virtual void exibirLog(const std::string& texto, ui::TColor cor) = 0;
    virtual void limparLog() = 0;
    // The log line of one result (the document name "NFS-e").
    virtual void exibirRetorno(const TRetornoManager& r, const std::string& nome) = 0;
    // The selection check of the send ("E") and of the resolve ("R").
    virtual bool validarSelecaoOperacao(const std::string& operacao) = 0;
    // The tab's status refresh before a send or a resolve (the manager screen
    // runs it; the in-process screen does not).
    virtual void antesDeOperarNFSe() = 0;
    virtual void setarSituacaoProcessamento(double id) = 0;
    virtual void setarSituacaoDigitacao(double id) = 0;
    virtual void setarSituacaoAutorizada(const TRetornoManager& r) = 0;
    virtual void setarSituacaoDenegada(double id) = 0;
    virtual void setarSituacaoCancelada(const TRetornoManager& r) = 0;
    virtual void atualizarNumeroDocumento(db::Dataset& selecao) = 0;
    virtual void remarcarSelecionados(db::Dataset& selecao) = 0;
    virtual void processarPosEnvio(db::Dataset& selecao) = 0;
    virtual void habilitarBotoes(bool habilitar, bool extras) = 0;
    virtual void adicionarImpressoraTX2(TNFe& nfe) = 0;
    // The company whose mail settings the e-mail's address query reads
    // (null: the query is not filtered by company).
    virtual rtl::Variant empresaEmail(double idNota) = 0;
};

// The NFS-e operations of one screen.
class TNFSe {
public:
    explicit TNFSe(ITelaNFSe& tela);
    ~TNFSe();

    // ---- list and selection
    // The ticked rows' notes under key 1 of KORVA.CLAUSULA_IN (the list in
    // its order; a note ticked on two rows goes in twice), then the
    // selection reopened and returned.
    db::Query* selecionarNFSe(db::Dataset& lista, db::Query& selecao);

    // ---- RPS TX2
    void gerarNFSe(TNFe& rNFe);
    void adicionarEmailNFSeTX2(TNFe& rNFe);

    // ---- send
    void processarEnvioNFSe(db::Query& selecao);
    void enviarLoteNFSe(db::Query& selecao);
    std::string consultarNFSePorHandle(const std::string& handle);
    std::string consultarNFSeExistente(const std::string& linha);

    // ---- resolve, answers, discard
    void processarResolucaoNFSe(db::Query& selecao);
    void resolverLoteNFSe(db::Query& selecao);
    std::string consultarNFSePorIntegracao(const std::string& id);
    std::string consultarNFSePorRps(const std::string& cnpj, const std::string& numero, const std::string& serie);
    static bool nfseEncontrada(const std::string& resposta);
    void interpretarRetornoNFSe(const std::string& linha, TRetornoManager& retorno);
    void aplicarRetornoNFSe(const TRetornoManager& retorno);
    std::string buscarHandleNFSe(double id);
    void descartarNFSe(double id);
    // The manager's line read by position into a result (the NFS-e tab's
    // reading: the situation letter is its own description).
    TRetornoManager interpretarRetornoManager(const std::string& linha, double id);
    void validaException(const std::string& resposta);

    // ---- XML export
    // The note's XML asked of the manager by its own number and day under the
    // company's city, written as folder + "/" + number + ".xml".
    void exportarXmlNFSe(double idNota, const std::string& pasta);

    // ---- e-mail
    void gerenciaReenvioemailsNFSe(db::Query& selecao);
    // The e-mail of each row's note (ID_NOTA_FISCAL, NOME_DEST,
    // NUMERO_DOCUMENTO, ID_ENTIDADE_DEST) with the commands disabled; they
    // come back at the end, after an error too.
    void gerenciaEnvioemailsNFSe(db::Dataset& notas);
    void verificaSelecaoReenviarEmailNFSe(db::Dataset& selecao);
    void enviarEmailNFSe(int id_nota_fiscal, const std::string& nome, const std::string& numero,
                         double id_entidade_dest);

    // Company settings read from the screen's parameters.
    std::string cnpj();
    std::string cidade();

private:
    ITelaNFSe& tela_;
    std::unique_ptr<db::Query> Q_TagsNFSe, Q_TagsNFSeBirigui, Q_DadosImpressaoNFSe, Q_FaturaNFSe, Q_ItensNFSeBirigui,
        Q_email;
};

// The certificate banner's text for the days left before expiry and the
// warning horizon (empty: no banner); both screens show the same texts.
std::string avisoVencimentoCertificado(int dias, int horizonte);

}  // namespace korva
