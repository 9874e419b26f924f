// TF_Inutilizacao_eDoc ("Inutilização"): voids a range of unused NF-e or
// NFS-e numbers at the tax authority and lists the voids already granted to
// the session company. An NFS-e void always goes to the e-document manager;
// an NF-e void goes to the manager when the company's MENSAGEIRO is "M" and
// to the in-process engine otherwise. A row is recorded only with the
// protocol the authority granted; a refusal leaves the entry as typed so the
// user can mend it and try again. TDialogoInutilizacao holds what it
// shares with the CT-e void dialog (U_Inutilizacao_CTe.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/C_DetailGrid5.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

// The in-process engine's void of an NF-e number range (the tax authority's
// answer in the result: code "102" is a granted void). The in-process
// screen sits above this module, so it registers its routine here; `dono`
// is the dialog's owner.
using InutilizacaoNFeNativa = std::function<TRetornoManager(
    ui::Component* dono, const std::string& aAno, const std::string& aCNPJCPF, const std::string& aModelo,
    const std::string& aSerie, const std::string& aNFIni, const std::string& aNFFin, const std::string& aJustificativa)>;
void registraInutilizacaoNFeNativa(InutilizacaoNFeNativa rotina);

// A void handler of the same shape for a CT-e (the in-process screen's
// prcInutilizarCTe).
using TEventoInutilizacao = std::function<void(
    ui::Component* Sender, const std::string& pAno, const std::string& pCnpj, const std::string& pModeloDoc,
    const std::string& pSerie, const std::string& pFaixa_inicial, const std::string& pFaixa_final,
    const std::string& pMotivo, TRetornoManager& retorno)>;

// The rules both void dialogs apply to the manager's answer.
namespace inutilizacao {
// Accepted: no "EXCEPTION", no "REJEICAO" (any case) and "|102|" present.
// Otherwise raises the answer after its first two commas.
void validaException(const std::string& retorno);
struct Concessao {
    std::string protocolo, mensagem;
};
// "protocol|102|message": the protocol and the message, "|" and ";" read as
// blanks and the status code skipped.
Concessao leConcessao(const std::string& retorno);
// The checks of the entry before a void, in the order they are refused;
// `emitente` only for the CT-e dialog.
void validaEntrada(const rtl::Variant& inicial, const rtl::Variant& final, const std::string& serie,
                   const std::string& motivo, const rtl::Variant* emitente = nullptr);
// The last two digits of the server's year, as a whole number.
int anoServidor();
}  // namespace inutilizacao

namespace gerenciador {
struct Requisicao;
}

// What the two void dialogs share: the range entry on the top panel (series,
// first and last number, reason), the list of the voids granted under it,
// the question before a void, the manager's session and the granted row's
// recording.
class TDialogoInutilizacao : public TF_DetailGrid5 {
public:
    ~TDialogoInutilizacao() override;

    ui::Panel* PanelEntrada;
    ui::DBEdit* SERIE;
    ui::DBEdit* NUMERO_INICIAL;
    ui::DBEdit* NUMERO_FINAL;
    ui::DBEdit* MOTIVO;
    ui::DBGrid* grdInutilizacoes;

    db::Query* Q_Inutilizacoes;
    std::unique_ptr<db::DataSource> DS_Inutilizacoes;
    std::string ServerURL;

    // Asks for the clerk's word, then voids the range typed.
    void B_GravaClick(ui::Component* Sender) override;
    virtual void inutiliza() = 0;
    void validaException(const std::string& retorno) { inutilizacao::validaException(retorno); }
    // Records a void the manager granted (its answer `retorno`).
    virtual void validaRetornoInutilizacao(const std::string& retorno) = 0;

protected:
    explicit TDialogoInutilizacao(ui::Component* owner);
    // The series and the range's numbers on PanelEntrada, bound to
    // `entrada`, at `topo`; the series is the first field.
    void CriaCamposFaixa(db::DataSource* entrada, int topo);
    // The reason, on its own row at `topo`.
    void CriaMotivo(db::DataSource* entrada, int topo);
    // The grid of granted voids filling the rest, the reason `larguraMotivo` wide.
    void CriaGradeInutilizacoes(int larguraMotivo);
    // Stamps `empresa` on the entry row and voids the range typed in it
    // through `executa`; a failure is raised under "Problemas ao Inutilizar
    // numeração!".
    using ExecucaoFaixa = std::function<void(const std::string& inicial, const std::string& final, double empresa,
                                             const std::string& serie, const std::string& motivo)>;
    static void InutilizaFaixa(db::Query& entrada, const rtl::Variant& empresa, const ExecucaoFaixa& executa);
    // A void's request and its answer: a failure is shown to the clerk and
    // the entry stays as typed.
    static void AvisaFalha(const std::function<void()>& pedido);
    // Sends the request with the login of the company's parameters row
    // `parametros` (EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO,
    // EDOC_SENHA) for the issuer `cnpj`, and records the void it grants.
    void EnviaAoGerenciador(db::Dataset& parametros, const std::string& cnpj, const gerenciador::Requisicao& r);
    // Writes the entry row with the granted protocol, in one transaction.
    static void GravaConcessao(db::Query& entrada, const std::string& protocolo);

private:
    std::unique_ptr<net::HttpClient> IdHTTP;
};

class TF_Inutilizacao_eDoc : public TDialogoInutilizacao {
public:
    explicit TF_Inutilizacao_eDoc(ui::Component* owner);
    ~TF_Inutilizacao_eDoc() override;
    const char* ClassName() const override { return "TF_Inutilizacao_eDoc"; }

    ui::ComboBox* cmbOperacao;

    db::Query* Q_inutilizacaoEdoc;
    db::UpdateSql upd_inutilizacaoEdoc;
    std::unique_ptr<db::DataSource> DS_inutilizacaoEdoc;

    // 1: an NFS-e void, 0: an NF-e void; set by the creator before showing.
    void setarTipoInutilizacao(double pnota_servico_eletronica);
    double tipoInutilizacao() const { return tipoInutilizacao_; }

    void inutiliza() override;
    void executarInutilizacao(const std::string& inicial, const std::string& final, double empresa,
                              const std::string& serie, const std::string& motivo);
    void validaRetornoInutilizacao(const std::string& retorno) override;
    void gravarXmlInutilizacao(int id, const std::string& xml);

    void FormShow(ui::Component* Sender) override;
    void Q_inutilizacaoEdocAfterInsert(db::Dataset& DataSet);
    void cmbOperacaoKeyPress(ui::Component* Sender, char32_t& Key);
    void cmbOperacaoKeyDown(ui::Component* Sender, ui::Word& Key, ui::ShiftState Shift);

    const std::string& protocolo() const { return protocolo_; }
    const std::string& retorno() const { return retorno_; }

private:
    void setarProtocolo(const std::string& p) { protocolo_ = p; }
    void setarRetorno(const std::string& r) { retorno_ = r; }
    // Records the entry row with the protocol and reloads both lists.
    void registra(const std::string& protocolo, const std::string& xml);
    void recarrega();
    double tipoInutilizacao_ = 0;
    std::string protocolo_, retorno_;
};

extern TF_Inutilizacao_eDoc* F_Inutilizacao_eDoc;

}  // namespace korva
