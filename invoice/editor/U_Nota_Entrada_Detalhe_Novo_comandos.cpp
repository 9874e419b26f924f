// The commands of the invoice editor's tool bar and tabs. Each command is a
// component of the form from the start; those whose work is not part of the
// editor yet refuse with a message that says so, so a clerk never takes a
// silent button for a done job. "&Novo" closes the current invoice first.
#include <string>

#include "frame/U_KORVA.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

std::string SemAcelerador(const std::string& caption) {
    return rtl::Trim(rtl::StringReplace(caption, "&", "", rtl::rfReplaceAll));
}

[[noreturn]] void Indisponivel(const std::string& comando) {
    throw rtl::Exception("A operação \"" + comando +
                         "\" da nota de entrada ainda não está disponível nesta versão da "
                         "biblioteca.");
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::LigaComandos() {
    // Command buttons named by what they do (the tabs' add, change and delete
    // buttons read "&Adiciona"...: their tab tells which list).
    struct Comando {
        ui::Control* botao;
        const char* nome;
    };
    const Comando comandos[] = {
        {b_conferir_nota, nullptr},
        {btnProtocolo, nullptr},
        {b_BaixarDivergencias, nullptr},
        {b_ReabrirDivergencias, nullptr},
        {b_EnviarAnalise, nullptr},
        {b_empresa, "Pesquisa Empresa"},
        {b_fornecedor, "Pesquisa Fornecedor/Cliente"},
        {b_moeda, "Pesquisa Moeda"},
        {b_PropriedadeRural, "Pesquisa Propriedade Rural"},
        {btnConsultarSefaz, nullptr},
        {btnSincronizarSefaz, nullptr},
        {b_add_ordem, "Adiciona Ordem de Compra"},
        {b_exclui_ordem, "Exclui Ordem de Compra"},
        {b_add_item, "Adiciona Item"},
        {b_modifica_item, "Modifica Item"},
        {b_add_frete, "Adiciona Rateio de Frete"},
        {b_exclui_frete, "Exclui Rateio de Frete"},
        {b_add_custo, "Adiciona Distribuição Financeira"},
        {b_modifica_custo, "Modifica Distribuição Financeira"},
        {b_exclui_custo, "Exclui Distribuição Financeira"},
        {b_add_vencimento, "Adiciona Título a Pagar"},
        {b_modifica_vencimento, "Modifica Título a Pagar"},
        {b_exclui_vencimento, "Exclui Título a Pagar"},
        {b_add_equipamento, "Adiciona Histórico do Bem"},
        {b_exclui_equipamento, "Exclui Histórico do Bem"},
        {b_add_invoice, "Adiciona Invoice"},
        {b_exclui_invoice, "Exclui Invoice"},
        {b_addDocumentosRelacionados, "Adiciona Documento Relacionado"},
        {B_modificaRef, "Modifica Documento Relacionado"},
        {b_excluiRef, "Exclui Documento Relacionado"},
        {B_AdicionaAnexos, "Adiciona Anexo"},
        {B_ModificaAnexos, "Modifica Anexo"},
        {B_ExcluiAnexos, "Exclui Anexo"},
        {b_UFGTa, "Pesquisa UF da GTA"},
    };
    for (const Comando& c : comandos) {
        const std::string nome = c.nome ? c.nome : SemAcelerador(c.botao->Caption());
        c.botao->OnClick = [nome](ui::Component*) { Indisponivel(nome); };
    }
    // The payables' and the distribution's menu items are their buttons.
    AdicionaVencimento1->OnClick = [this](ui::Component*) { b_add_vencimento->Click(); };
    ModificaVencimento1->OnClick = [this](ui::Component*) { b_modifica_vencimento->Click(); };
    ExcluiVencimento1->OnClick = [this](ui::Component*) { b_exclui_vencimento->Click(); };
    ExcluiCusto1->OnClick = [this](ui::Component*) { b_exclui_custo->Click(); };
    Edit1->OnExit = [this](ui::Component* s) { Edit1Exit(s); };
    LigaCategoria();
    // Close and reopen, the write-off and the analysis hand-over.
    CriaConsultasFechamento();
    b_conferir_nota->OnClick = [this](ui::Component* s) { b_conferir_notaClick(s); };
    b_BaixarDivergencias->OnClick = [this](ui::Component* s) { b_baixarClick(s); };
    b_EnviarAnalise->OnClick = [this](ui::Component* s) { b_EnviarAnaliseClick(s); };
    LigaCustos();
    LigaParcelas();
}

// A new invoice from the editor: an open invoice is closed first (the close
// asks and checks as its own command does); one that the close leaves with
// divergences stays on screen in edit, and no new one starts.
void TF_Nota_Entrada_Detalhe_Novo::B_NovoClick(ui::Component* Sender) {
    const std::string situacao = Situacao();
    if (situacao != "F" && situacao != "C" && situacao != "R") {
        DBEdit1->Enabled = true;
        DBEdtCNPJPessoa->Enabled = true;
        if (DBEdtCNPJPessoa->CanFocus()) FocaControle(DBEdtCNPJPessoa);
        Edit1->Items.Clear();
        Edit1->Text = std::string();
        if (MainTable->FieldByName("DATA_BAIXA_DIVERGENCIA").IsNull() && b_conferir_nota->Enabled()) {
            b_conferir_nota->Click();
            if (Situacao() == "D") {
                EditaCabecalho();
                return;
            }
        }
    }
    ativaDesativaTela(true);
    TF_DetailGrid2::B_NovoClick(Sender);
    DBEdit5->Color = ui::clWindow;
}

}  // namespace korva
