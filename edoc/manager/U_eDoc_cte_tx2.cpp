// The manager's side of the CT-e TX2: its tag queries are the shared ones
// (edoc/common/U_eDocTX2CTe.h), the hash setting comes from its company
// parameters; and the header of a batch of the layouts before 4.00.
#include <memory>
#include <string>

#include "edoc/common/U_eDocTX2CTe.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"

namespace korva {

void TF_eDoc::ConstroiConsultasCTe() {
    tx2CTe_ = std::make_unique<TX2CTe>(this, [this](const std::string& l, ui::TColor c) { exibirLog(l, c); });
    Q_TagsCTe = tx2CTe_->Q_TagsCTe;
    Q_TagsCTeVeiculos = tx2CTe_->Q_TagsCTeVeiculos;
    Q_EnvEmail = tx2CTe_->Q_EnvEmail;
    sqlViagem = Q_Viagem->SQL.Text();
}

void TF_eDoc::montarTX2CTe(TCTe& cte) {
    abreParametrosEmpresa();
    tx2CTe_->montarTX2CTe(cte, Numero(Q_Parametros->FieldByName("ENVIA_HASH_RESP_TECNICO")) == 1);
}

void TF_eDoc::adicionarEmailDestinatarioCTe(TCTe& cte) { tx2CTe_->adicionarEmailDestinatarioCTe(cte); }

double TF_eDoc::montarCabecalhoLoteCTe(rtl::TStringList& linhas) {
    const double lote = ProximoSequencial("KORVA_FIS.SQ_CTE_NUMERO_LOTE");
    abreParametrosEmpresa();
    const std::string versao = TextoAparado(Q_Parametros->FieldByName("VERSAO_CTE_MODAL"));
    if (versao != "4.00") {
        linhas.Add("incluirenviCTe");
        linhas.Add("idLote=" + std::to_string(static_cast<long long>(lote)));
        linhas.Add("versao=" + versao);
        linhas.Add("salvarenviCTe");
    }
    return lote;
}

}  // namespace korva
