// TF_Inutilizacao_CTe ("Inutilização CTe"): voids a range of unused CT-e
// numbers of one of the company's carrier entities at the tax authority,
// through the e-document manager, and lists that emitter's granted voids.
// The back-end letter is the chosen company's MENSAGEIRO: only "M" voids; the
// others get the notice that the authority no longer offers the CT-e void
// outside the manager.
#pragma once

#include <memory>
#include <string>

#include "edoc/common/U_Inutilizacao_eDoc.h"
#include "frame/forms/C_DetailGrid5.h"
#include "platform/db/query.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_Inutilizacao_CTe : public TDialogoInutilizacao {
public:
    explicit TF_Inutilizacao_CTe(ui::Component* owner);
    ~TF_Inutilizacao_CTe() override;
    const char* ClassName() const override { return "TF_Inutilizacao_CTe"; }

    ui::DBLookupComboBox* DBLookupComboBox1;
    ui::NumericEdit* edtEmitente;
    ui::SpeedButton* sbEmitente;
    ui::Label* lblEmitente;

    db::Query* Q_inutilizacaoCTe;
    db::UpdateSql upd_inutilizacaoCTe;
    db::Query* Q_Empresa;
    db::Query* Q_BuscaEntidade;
    std::unique_ptr<db::DataSource> DS_inutilizacaoCTe, DS_Empresa;

    // An emitter code the creator presets (0: none).
    void fncSetEmitente(double pEmitente) { vEmitente = pEmitente; }
    // Not called by the void command; kept for the creator that sets it.
    TEventoInutilizacao vInutilizarCTe;

    void inutiliza() override;
    void executarInutilizacaoCTe(const std::string& inicial, const std::string& final, double empresa,
                                 const std::string& serie, const std::string& motivo);
    void validaRetornoInutilizacao(const std::string& retorno) override;
    void atualizaGrid();
    void setarEmitenteDefault();

    void FormShow(ui::Component* Sender) override;
    void Q_inutilizacaoCTeAfterInsert(db::Dataset& DataSet);
    void Q_inutilizacaoCTeBeforePost(db::Dataset& DataSet);
    void sbEmitenteClick(ui::Component* Sender);
    void edtEmitenteExit(ui::Component* Sender);
    void DBLookupComboBox1CloseUp(ui::Component* Sender);

    double idEmitentePadrao = 0;
    double vEmitente = 0;

private:
    double empresaEscolhida();
    void novaEntrada();
};

extern TF_Inutilizacao_CTe* F_Inutilizacao_CTe;

}  // namespace korva
