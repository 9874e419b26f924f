// The in-process screen's run of the loading report (see U_eDoc_Nativo.h).
#include "edoc/native/U_eDoc_Nativo.h"
#include "platform/rtl/scope.h"
#include "platform/ui/stdctrls.h"
#include "printing/U_Rel_Expedicao.h"

namespace korva {

void TF_eDoc_Nativo::imprimirRomaneioExpedicao(ui::Component*, int codigo_empresa, const std::string& dt_ini,
                                               const std::string& dt_fim) {
    F_Rel_Expedicao = ui::Create<TF_Rel_Expedicao>(ui::Application);
    TF_Rel_Expedicao* relatorio = F_Rel_Expedicao;
    rtl::ScopeExit libera([relatorio] { relatorio->Release(); });
    relatorio->carregaFShow(nullptr);
    relatorio->executaPesquisa(nullptr, codigo_empresa, dt_ini, dt_fim);
    relatorio->b_selecionaClick(nullptr);
    relatorio->B_Visualiza->Click();
}

}  // namespace korva
