// The in-process screen's registration run at the slip registration service
// (see U_eDocPosEnvio.h): the shown NF-e's or loads' receivables numbered
// where the first has no bank number, registered, asked for their situation
// with the progress log, and every registered slip that has its file
// printed together.
#include <string>
#include <vector>

#include "banking/U_EdocImpressaoBoleto.h"
#include "banking/U_PlugBoleto.h"
#include "edoc/common/U_eDocPosEnvio.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"

namespace korva {

void TInclusaoPlugBoleto::reabrirNotasPlugBoleto() { abrirNotasPlugBoleto(); }

void TInclusaoPlugBoleto::gerenciarBoletosPlugBoleto() {
    rtl::ScopeExit fecha([this] {
        for (int chave : {9, 10, 12, 13}) LimpaClausulaIn(chave);
        fecharConsultasPlugBoleto();
    });
    reabrirNotasPlugBoleto();
    db::Query& q = *tela_.parametros;
    numerarBoletosPlugBoleto();
    if (!q.IsEmpty()) {
        if (tela_.log) tela_.log("Integração PlugBoleto. Incluindo boletos, Aguarde...", ui::clBlack);
        ui::HourGlass ampulheta;
        q.First();
        Q_Obs_Bancos->Close();
        Q_Obs_Bancos->Open();
        RegistraBoletosPlugBoleto(nullptr, q, Q_Obs_Bancos, tela_.progresso);
        rtl::Sleep(150);
    }
    // The service produces the slips' files a moment after registering them.
    if (!tela_.progresso || tela_.progresso->Count() != 1) {
        if (tela_.log) tela_.log("Integração PlugBoleto. Processando boletos...", ui::clBlack);
        ui::Application->ProcessMessages();
        rtl::Sleep(3500);
    }
    imprimirBoletosPlugBoleto(tela_.tela);
}

void TInclusaoPlugBoleto::imprimirBoletosPlugBoleto(ui::Component* form) {
    TelaBoletoEdoc boleto;
    // The slips' own company (the shown list's), read before the rows go.
    db::Query& q = *tela_.parametros;
    if (q.Active() && !q.IsEmpty()) {
        q.First();
        boleto.f->Empresa = Numero(q.FieldByName("CODIGO_EMPRESA"));
    }
    boleto.f->SetEnviaBoletoApenasSeNaoExistir(0);
    Q_SolicitaPlugBoleto->Close();
    Q_SolicitaPlugBoleto->Open();
    if (Q_SolicitaPlugBoleto->IsEmpty()) return;
    ConsultaSituacaoBoletos(form, *Q_SolicitaPlugBoleto, "GESTAO_VENDAS", "E-DOC", "", tela_.progresso);
    std::vector<std::string> arquivos;
    for (Q_SolicitaPlugBoleto->First(); !Q_SolicitaPlugBoleto->Eof(); Q_SolicitaPlugBoleto->Next()) {
        const std::string arquivo =
            rtl::Trim(boleto.f->carregarBoleto(Numero(Q_SolicitaPlugBoleto->FieldByName("SEQUENCIAL_TITULO_RECEBER"))));
        if (!arquivo.empty()) arquivos.push_back(arquivo);
    }
    if (!arquivos.empty()) boleto.f->ImprimeBoletosGerados(arquivos);
}

}  // namespace korva
