// The expense-contract instalment an invoice bills: the invoice takes no
// payables of its own but one open payable of a contract of its supplier,
// with its number, value and due date. An instalment is billed by one invoice
// only: a payable another invoice holds is neither offered nor found.
#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_campos.h"
#include "frame/U_Consultas.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_sql.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/scope.h"
#include "platform/ui/dialogs.h"

namespace korva {

using namespace campos_editor;

namespace {

// The open payables of the contract that no other incoming invoice holds.
constexpr const char* kParcelasLivres =
    "  FROM korva_fin.contrato c"
    " INNER JOIN korva_fin.titulo_pagar p ON p.id_contrato = c.id_contrato"
    " WHERE p.data_baixa IS NULL"
    "   AND NOT EXISTS (SELECT 1 FROM korva_mat.nota_entrada e"
    "                    WHERE e.sequencial_titulo_pagar = p.sequencial_titulo_pagar"
    "                      AND e.sequencial_nota_entrada <> :sequencial_nota_entrada)";

// The contracts with a pending value, as the search lists them.
const std::string kContratosPendentes =
    std::string("SELECT /*PRG #1754*/ c.id_contrato \"Contrato\", c.descricao \"Descrição\","
                "       c.id_tipo_contrato \"Tipo\", MAX(t.descricao) \"Descrição Tipo\","
                "       TO_CHAR(SUM(NVL(p.valor, 0)), 'FM999G999G990D90') \"Valor Pendente\"") +
    "  FROM korva_fin.contrato c"
    "  LEFT JOIN korva_fin.tipo_contrato t ON t.id_tipo_contrato = c.id_tipo_contrato"
    " INNER JOIN korva_fin.titulo_pagar p ON p.id_contrato = c.id_contrato"
    " WHERE p.data_baixa IS NULL"
    "   AND NOT EXISTS (SELECT 1 FROM korva_mat.nota_entrada e"
    "                    WHERE e.sequencial_titulo_pagar = p.sequencial_titulo_pagar"
    "                      AND e.sequencial_nota_entrada <> :sequencial_nota_entrada)";

const char* const kCamposContrato[] = {"ID_CONTRATO", "DESCRICAO_CONTRATO", "VALOR_TITULO", "NUMERO_TITULO",
                                       "VENCIMENTO_PARCELA"};

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::LigaContrato() {
    edtContrato->SearchButton = btnContrato;
    btnContrato->OnClick = [this](ui::Component* s) { btnContratoClick(s); };
    edtContrato->OnExit = [this](ui::Component* s) { edtContratoExit(s); };
    edtParcela->SearchButton = btnParcela;
    btnParcela->OnClick = [this](ui::Component* s) { btnParcelaClick(s); };
    edtParcela->OnExit = [this](ui::Component* s) { edtParcelaExit(s); };
    edtDataVencimento->OnExit = [this](ui::Component* s) { edtDataVencimentoExit(s); };
}

void TF_Nota_Entrada_Detalhe_Novo::LimpaCamposContrato() {
    for (const char* c : kCamposContrato) MainTable->FieldByName(c).Clear();
}

void TF_Nota_Entrada_Detalhe_Novo::btnContratoClick(ui::Component*) {
    if (edtContrato->CanFocus()) FocaControle(edtContrato);
    db::Dataset& n = *MainTable;
    if (Vazio(n.FieldByName("CODIGO_FORNECEDOR").Value())) {
        if (EditaCabecalho()) LimpaCamposContrato();
        Recusa(edtContrato, "É necessário informar o fornecedor!", ui::MsgDlgType::mtWarning);
    }
    F_PesquisaGlobal5->Parametros = {{"sequencial_nota_entrada", rtl::Variant(Chave())},
                                     {"codigo_fornecedor", n.FieldByName("CODIGO_FORNECEDOR").Value()}};
    const rtl::Variant contrato = F_PesquisaGlobal5->Open(
        kContratosPendentes +
            "   AND c.codigo_fornecedor = :codigo_fornecedor"
            " GROUP BY c.id_contrato, c.descricao, c.id_tipo_contrato"
            " HAVING SUM(NVL(p.valor, 0)) > 0"
            " ORDER BY c.id_contrato",
        1, 1, 1, pgWordSearch, "");
    if (contrato.IsNullOrEmpty() || !EditaCabecalho()) return;
    n.FieldByName("ID_CONTRATO").SetValue(contrato);
    edtContratoExit(edtContrato);
}

void TF_Nota_Entrada_Detalhe_Novo::edtContratoExit(ui::Component*) {
    const std::string situacao = Situacao();
    if ((situacao != "A" && situacao != "D") || !Editando()) return;
    db::Dataset& n = *MainTable;
    if (Vazio(n.FieldByName("ID_CONTRATO").Value())) {
        for (const char* c : {"DESCRICAO_CONTRATO", "VALOR_TITULO", "NUMERO_TITULO", "VENCIMENTO_PARCELA",
                              "SEQUENCIAL_TITULO_PAGAR"})
            n.FieldByName(c).Clear();
        return;
    }
    if (Vazio(n.FieldByName("CODIGO_FORNECEDOR").Value())) {
        LimpaCamposContrato();
        Recusa(edtContrato, "É necessário informar o fornecedor!", ui::MsgDlgType::mtWarning);
    }
    auto q = ConsultaAberta(kContratosPendentes +
                                  "   AND c.id_contrato = :id_contrato"
                                  " GROUP BY c.id_contrato, c.descricao, c.id_tipo_contrato"
                                  " HAVING SUM(NVL(p.valor, 0)) > 0",
                              {{"sequencial_nota_entrada", rtl::Variant(Chave())},
                               {"id_contrato", n.FieldByName("ID_CONTRATO").Value()}});
    if (q->IsEmpty())
        n.FieldByName("DESCRICAO_CONTRATO").Clear();
    else
        n.FieldByName("DESCRICAO_CONTRATO").SetValue(q->Fields(1).Value());
    // Moving on leaves the contract edit, whose exit is this one: once.
    static bool movendo = false;
    if (movendo || !edtParcela->CanFocus()) return;
    movendo = true;
    rtl::ScopeExit fim([] { movendo = false; });
    FocaControle(edtParcela);
}

void TF_Nota_Entrada_Detalhe_Novo::btnParcelaClick(ui::Component*) {
    if (edtParcela->CanFocus()) FocaControle(edtParcela);
    db::Dataset& n = *MainTable;
    if (Vazio(n.FieldByName("ID_CONTRATO").Value())) {
        if (EditaCabecalho()) n.FieldByName("NUMERO_TITULO").Clear();
        Recusa(edtParcela, "É necessário informar o contrato antes de pesquisar a parcela!",
               ui::MsgDlgType::mtWarning);
    }
    F_PesquisaGlobal5->Parametros = {{"sequencial_nota_entrada", rtl::Variant(Chave())},
                                     {"id_contrato", n.FieldByName("ID_CONTRATO").Value()}};
    const rtl::Variant titulo = F_PesquisaGlobal5->Open(
        std::string("SELECT /*PRG #1754*/ p.sequencial_titulo_pagar \"Sequencial\", p.numero_titulo \"Número Título\","
                    "       p.data_vencimento \"Data Vencimento\","
                    "       TO_CHAR(p.valor, 'FM999G999G990D90') \"Valor\"") +
            kParcelasLivres + "   AND c.id_contrato = :id_contrato ORDER BY p.data_vencimento DESC",
        1, 2, 1, pgWordSearch, "");
    if (titulo.IsNullOrEmpty() || !EditaCabecalho()) return;
    n.FieldByName("SEQUENCIAL_TITULO_PAGAR").SetValue(titulo);
    n.FieldByName("NUMERO_TITULO")
        .SetValue(BuscaValorCampo("korva_fin.titulo_pagar", "numero_titulo", "sequencial_titulo_pagar", "", titulo));
    edtParcelaExit(edtParcela);
}

void TF_Nota_Entrada_Detalhe_Novo::edtParcelaExit(ui::Component*) {
    const std::string situacao = Situacao();
    if ((situacao != "A" && situacao != "D") || !Editando()) return;
    db::Dataset& n = *MainTable;
    auto limpa = [&n] {
        for (const char* c : {"SEQUENCIAL_TITULO_PAGAR", "NUMERO_TITULO", "VALOR_TITULO"}) n.FieldByName(c).Clear();
    };
    if (Vazio(n.FieldByName("NUMERO_TITULO").Value())) {
        limpa();
        return;
    }
    if (Vazio(n.FieldByName("ID_CONTRATO").Value())) {
        limpa();
        Recusa(edtParcela, "É necessário informar o contrato!", ui::MsgDlgType::mtWarning);
    }
    // The payable the invoice holds decides; a typed number only finds one while none is held.
    const bool porChave = !Vazio(n.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
    const std::string sql = std::string("SELECT /*PRG #1754*/ p.sequencial_titulo_pagar \"Sequencial\","
                                        "       p.numero_titulo \"Número Título\","
                                        "       p.data_vencimento \"Data Vencimento\", p.valor") +
                            kParcelasLivres +
                            (porChave ? "   AND p.sequencial_titulo_pagar = :sequencial_titulo_pagar"
                                      : "   AND c.id_contrato = :id_contrato AND p.numero_titulo = :numero_titulo") +
                            " ORDER BY p.data_vencimento, p.numero_titulo DESC";
    auto q = porChave ? ConsultaAberta(sql, {{"sequencial_nota_entrada", rtl::Variant(Chave())},
                                               {"sequencial_titulo_pagar",
                                                n.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value()}})
                      : ConsultaAberta(sql, {{"sequencial_nota_entrada", rtl::Variant(Chave())},
                                               {"id_contrato", n.FieldByName("ID_CONTRATO").Value()},
                                               {"numero_titulo", n.FieldByName("NUMERO_TITULO").Value()}});
    // An instalment that does not exist is left as typed.
    if (q->IsEmpty()) return;
    if (!porChave) n.FieldByName("SEQUENCIAL_TITULO_PAGAR").SetValue(q->Fields(0).Value());
    n.FieldByName("VENCIMENTO_PARCELA").SetValue(q->Fields(2).Value());
    n.FieldByName("NUMERO_TITULO").SetValue(q->Fields(1).Value());
    n.FieldByName("VALOR_TITULO").SetValue(q->Fields(3).Value());
}

void TF_Nota_Entrada_Detalhe_Novo::edtDataVencimentoExit(ui::Component*) {
    if (contrato_despesa != 1) return;
    db::Dataset& n = *MainTable;
    const db::Field& vencimento = n.FieldByName("VENCIMENTO_PARCELA");
    const db::Field& entrada = n.FieldByName("DATA_ENTRADA");
    if (!vencimento.IsNull() &&
        (entrada.IsNull() || rtl::DateOf(vencimento.AsDateTime()) >= rtl::DateOf(entrada.AsDateTime())))
        return;
    Recusa(edtDataVencimento,
           "Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do "
           "contrato!");
}

void TF_Nota_Entrada_Detalhe_Novo::controlaBotoesTitulosPagar() {
    if (vObrigatorioTituloPagar != 2 && contrato_despesa != 1) return;
    if (vObrigatorioTituloPagar != 2 && Q_Titulo_Pagar->Active() && !Q_Titulo_Pagar->IsEmpty()) {
        b_add_vencimento->Enabled = false;
        b_exclui_vencimento->Enabled = false;
        b_modifica_vencimento->Enabled = v_credito_icms_ativo_permanente == 0;
        return;
    }
    b_add_vencimento->Enabled = false;
    b_exclui_vencimento->Enabled = false;
    b_modifica_vencimento->Enabled = false;
}

}  // namespace korva
