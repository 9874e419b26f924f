// TF_Inutilizacao_eDoc ("Inutilização"): voids a range of unused NF-e or
// NFS-e numbers at the tax authority and lists the voids already granted to
// the session company. An NFS-e void always goes to the e-document manager;
// an NF-e void goes to the manager when the company's MENSAGEIRO is "M" and
// to the in-process engine otherwise. A row is recorded only with the
// protocol the authority granted; a refusal leaves the entry as typed so the
// user can mend it and try again.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/C_DetailGrid5.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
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

class TF_Inutilizacao_eDoc : public TF_DetailGrid5 {
public:
    explicit TF_Inutilizacao_eDoc(ui::Component* owner);
    ~TF_Inutilizacao_eDoc() override;
    const char* ClassName() const override { return "TF_Inutilizacao_eDoc"; }

    ui::Panel* PanelEntrada;
    ui::DBEdit* SERIE;
    ui::DBEdit* NUMERO_INICIAL;
    ui::DBEdit* NUMERO_FINAL;
    ui::DBEdit* MOTIVO;
    ui::ComboBox* cmbOperacao;
    ui::DBGrid* grdInutilizacoes;

    db::Query* Q_inutilizacaoEdoc;
    db::UpdateSql upd_inutilizacaoEdoc;
    db::Query* Q_Inutilizacoes;
    std::unique_ptr<db::DataSource> DS_inutilizacaoEdoc, DS_Inutilizacoes;

    // 1: an NFS-e void, 0: an NF-e void; set by the creator before showing.
    void setarTipoInutilizacao(double pnota_servico_eletronica);
    double tipoInutilizacao() const { return tipoInutilizacao_; }

    void inutiliza();
    void executarInutilizacao(const std::string& inicial, const std::string& final, double empresa,
                              const std::string& serie, const std::string& motivo);
    void validaException(const std::string& retorno) { inutilizacao::validaException(retorno); }
    void validaRetornoInutilizacao(const std::string& retorno);
    void gravarXmlInutilizacao(int id, const std::string& xml);

    void FormShow(ui::Component* Sender) override;
    void B_GravaClick(ui::Component* Sender) override;
    void Q_inutilizacaoEdocAfterInsert(db::Dataset& DataSet);
    void cmbOperacaoKeyPress(ui::Component* Sender, char32_t& Key);
    void cmbOperacaoKeyDown(ui::Component* Sender, ui::Word& Key, ui::ShiftState Shift);

    std::string ServerURL;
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
    std::unique_ptr<net::HttpClient> IdHTTP;
};

extern TF_Inutilizacao_eDoc* F_Inutilizacao_eDoc;

}  // namespace korva
