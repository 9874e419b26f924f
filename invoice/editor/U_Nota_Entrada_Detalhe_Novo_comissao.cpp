// The settlement an invoice bills: a sales representative's commission
// closed in the agent's current account, or a purchase commission or
// purchase freight closed in a business entity's current account. Each
// settlement is billed by one invoice only. The search and the check read
// the same rule, so that what the search offers the check accepts: the
// settlement created on or after the day the settlement process started.
#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_campos.h"
#include "frame/U_Consultas.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_sql.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"

namespace korva {

using namespace campos_editor;

namespace {

// The representatives' closed settlements no other invoice holds.
constexpr const char* kAgente =
    "  FROM korva_fin.conta_corrente_agente cca, korva_fin.representante r, korva_mat.fornecedor f,"
    "       korva.config_korva c"
    " WHERE cca.codigo_representante = r.codigo_representante"
    "   AND f.id_entidade = r.id_entidade"
    "   AND cca.data_criacao >= TRUNC(c.inicio_fechamento_comissao)"
    "   AND cca.id_historico_calculo_comissao IS NOT NULL"
    "   AND NOT EXISTS (SELECT 1 FROM korva_mat.nota_entrada n"
    "                    WHERE n.id_conta_corrente_agente = cca.id_conta_corrente_agente"
    "                      AND n.sequencial_nota_entrada <> :sequencial_nota_entrada)";

// The entities' settlements of the type, paid through an invoice (the
// species generates no payable and none was generated), no other invoice holds.
constexpr const char* kEntidade =
    "  FROM korva_ven.conta_corrente_entidade cce, korva_mat.fornecedor f, korva_ven.entidade e,"
    "       korva_fin.especie_comissao ec, korva.config_korva c"
    " WHERE cce.id_entidade = f.id_entidade"
    "   AND e.id_entidade = f.id_entidade"
    "   AND ec.sequencial_especie_comissao = cce.sequencial_especie_comissao"
    "   AND ec.gerar_titulo = 0"
    "   AND cce.sequencial_titulo_pagar IS NULL"
    "   AND cce.data_criacao >= TRUNC(c.ini_fechamento_comissao_compra)"
    "   AND cce.tipo = :tipo"
    "   AND (cce.id_historico_comissao_entidade IS NOT NULL OR cce.origem = 'E')"
    "   AND NOT EXISTS (SELECT 1 FROM korva_mat.nota_entrada n"
    "                    WHERE n.id_conta_corrente_entidade = cce.id_conta_corrente_entidade"
    "                      AND n.sequencial_nota_entrada <> :sequencial_nota_entrada)";

// The check failed: the warning, the field emptied, the focus back; no abort,
// the user may leave the field empty.
void RecusaFechamento(db::Field& campo, ui::DBEdit* edit, const std::string& mensagem) {
    ui::MessageDlg(mensagem, ui::MsgDlgType::mtWarning, ui::mbOK);
    campo.Clear();
    VoltaFoco(edit);
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::LigaComissao() {
    DBContaCorrente->SearchButton = SbtContaCorrente;
    SbtContaCorrente->OnClick = [this](ui::Component* s) { SbtContaCorrenteClick(s); };
    DBContaCorrente->OnExit = [this](ui::Component* s) { DBContaCorrenteExit(s); };
    DBE_ComissaoEntidade->SearchButton = b_comissaoentidade;
    b_comissaoentidade->OnClick = [this](ui::Component* s) { b_comissaoentidadeClick(s); };
    DBE_ComissaoEntidade->OnExit = [this](ui::Component* s) { DBE_ComissaoEntidadeExit(s); };
    for (ui::DBEdit* e : {DBEdit1, DBEdtCNPJPessoa}) {
        auto antes = e->OnChange;
        e->OnChange = [this, antes](ui::Component* s) {
            if (antes) antes(s);
            DBEdit1Change(s);
        };
    }
}

std::string TF_Nota_Entrada_Detalhe_Novo::TipoFechamentoEntidade() const {
    return valida_comissao_compra ? "CG" : "FG";
}

bool TF_Nota_Entrada_Detalhe_Novo::ExigeFornecedorFechamento() {
    if (!Vazio(MainTable->FieldByName("CODIGO_FORNECEDOR").Value())) return true;
    ui::MessageDlg("Informe o Fornecedor!", ui::MsgDlgType::mtWarning, ui::mbOK);
    if (DBEdit1->Enabled()) VoltaFoco(DBEdit1);
    return false;
}

void TF_Nota_Entrada_Detalhe_Novo::SbtContaCorrenteClick(ui::Component*) {
    if (!ExigeFornecedorFechamento() || !valida_comissao) return;
    db::Dataset& n = *MainTable;
    F_PesquisaGlobal5->Parametros = {{"codigo_fornecedor", n.FieldByName("CODIGO_FORNECEDOR").Value()},
                                     {"sequencial_nota_entrada", rtl::Variant(Chave())}};
    const rtl::Variant escolhido = F_PesquisaGlobal5->Open(
        std::string("SELECT /*PRG #1754*/ cca.codigo_representante \"Código Representante\","
                    "       r.nome_fantasia \"Nome Fantasia\", cca.valor \"Valor\","
                    "       cca.id_conta_corrente_agente \"Código Fechamento Comissão\"") +
            kAgente + "   AND f.codigo_fornecedor = :codigo_fornecedor",
        4, 1, 1, pgWordSearch, "");
    if (escolhido.IsNullOrEmpty() || !EditaCabecalho()) return;
    n.FieldByName("ID_CONTA_CORRENTE_AGENTE").SetValue(escolhido);
    DBContaCorrenteExit(DBContaCorrente);
}

void TF_Nota_Entrada_Detalhe_Novo::DBContaCorrenteExit(ui::Component*) {
    if (rtl::Trim(DBContaCorrente->Text()).empty() || !valida_comissao || !Editando()) return;
    db::Field& campo = MainTable->FieldByName("ID_CONTA_CORRENTE_AGENTE");
    auto q = ConsultaAberta(std::string("SELECT /*PRG #1754*/ cca.id_conta_corrente_agente, cca.codigo_representante,"
                                          "       r.nome_fantasia, f.codigo_fornecedor") +
                                  kAgente + "   AND cca.id_conta_corrente_agente = :id_conta_corrente_agente",
                              {{"sequencial_nota_entrada", rtl::Variant(Chave())},
                               {"id_conta_corrente_agente", campo.Value()}});
    if (q->IsEmpty()) {
        RecusaFechamento(campo, DBContaCorrente, "Comissão de Fechamento inválida ou não foi fechada a comissão!");
        return;
    }
    if (q->FieldByName("CODIGO_FORNECEDOR").AsFloat() != MainTable->FieldByName("CODIGO_FORNECEDOR").AsFloat())
        RecusaFechamento(campo, DBContaCorrente,
                         "Fornecedor informado na nota diferente do representante informado no fechamento da comissão!");
}

void TF_Nota_Entrada_Detalhe_Novo::b_comissaoentidadeClick(ui::Component*) {
    if (!ExigeFornecedorFechamento() || !(valida_comissao_compra || valida_fechamento_frete_compra)) return;
    db::Dataset& n = *MainTable;
    F_PesquisaGlobal5->Parametros = {{"codigo_fornecedor", n.FieldByName("CODIGO_FORNECEDOR").Value()},
                                     {"sequencial_nota_entrada", rtl::Variant(Chave())},
                                     {"tipo", rtl::Variant(TipoFechamentoEntidade())}};
    const rtl::Variant escolhido = F_PesquisaGlobal5->Open(
        std::string("SELECT /*PRG #1754*/ e.codigo_entidade \"Código Entidade\", e.fantasia \"Nome Fantasia\","
                    "       cce.valor \"Valor\", cce.id_conta_corrente_entidade \"Código Fechamento Comissão\"") +
            kEntidade + "   AND f.codigo_fornecedor = :codigo_fornecedor",
        4, 1, 1, pgWordSearch, "");
    if (escolhido.IsNullOrEmpty() || !EditaCabecalho()) return;
    n.FieldByName("ID_CONTA_CORRENTE_ENTIDADE").SetValue(escolhido);
    DBE_ComissaoEntidadeExit(DBE_ComissaoEntidade);
}

void TF_Nota_Entrada_Detalhe_Novo::DBE_ComissaoEntidadeExit(ui::Component*) {
    if (rtl::Trim(DBE_ComissaoEntidade->Text()).empty() || !(valida_comissao_compra || valida_fechamento_frete_compra) ||
        !Editando())
        return;
    db::Field& campo = MainTable->FieldByName("ID_CONTA_CORRENTE_ENTIDADE");
    auto q = ConsultaAberta(std::string("SELECT /*PRG #1754*/ cce.id_conta_corrente_entidade, e.codigo_entidade,"
                                          "       e.fantasia, f.codigo_fornecedor") +
                                  kEntidade + "   AND cce.id_conta_corrente_entidade = :id_conta_corrente_entidade",
                              {{"tipo", rtl::Variant(TipoFechamentoEntidade())},
                               {"sequencial_nota_entrada", rtl::Variant(Chave())},
                               {"id_conta_corrente_entidade", campo.Value()}});
    if (q->IsEmpty()) {
        const bool compra = valida_comissao_compra;
        RecusaFechamento(campo, DBE_ComissaoEntidade,
                         std::string("Código de Fechamento não Localizado!\rVerifique se ") +
                             (compra ? "a Comissão Compra foi fechada ou " : "o Frete Compra foi fechado ou ") + "\r" +
                             "Se este fechamento já foi relacionado a um outra Nota Entrada ou " + "\r" +
                             "Se está setado a Data de Início do Processo de Fechamento de " +
                             (compra ? "Comissão de Compra" : "Frete Compra") + " no Config do Sistema ou " + "\r" +
                             "Se a Espécie de Comissão de Fechamento está configurada para gerar título a pagar!");
        return;
    }
    if (q->FieldByName("CODIGO_FORNECEDOR").AsFloat() != MainTable->FieldByName("CODIGO_FORNECEDOR").AsFloat())
        RecusaFechamento(campo, DBE_ComissaoEntidade,
                         "Fornecedor informado na nota diferente da entidade informada no fechamento da comissão!");
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit1Change(ui::Component*) {
    // Only a supplier code the user types in the code edit takes the settlement back.
    if (!DBEdit1->Focused() || !Editando()) return;
    db::Dataset& n = *MainTable;
    if (valida_comissao && !n.FieldByName("ID_CONTA_CORRENTE_AGENTE").IsNull())
        n.FieldByName("ID_CONTA_CORRENTE_AGENTE").Clear();
    if ((valida_comissao_compra || valida_fechamento_frete_compra) &&
        !n.FieldByName("ID_CONTA_CORRENTE_ENTIDADE").IsNull())
        n.FieldByName("ID_CONTA_CORRENTE_ENTIDADE").Clear();
}

}  // namespace korva
