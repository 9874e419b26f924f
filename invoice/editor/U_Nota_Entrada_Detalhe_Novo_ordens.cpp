// The invoice editor's other links to the company's operation: the product
// reception registered at the gate before the invoice arrived, the cattle
// purchase orders and the trip supply orders the invoice bills, and the
// history of a purchase-order item. Cattle and supply links are written when
// they are chosen, each in a transaction of its own, not with the invoice's
// save; the header is saved first so that the invoice exists for the link.
#include <string>

#include "frame/U_DataModule_Library.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_campos.h"
#include "frame/U_Consultas.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_sql.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_OC_Novo.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

using namespace campos_editor;

namespace {

// Receptions of the company and the supplier's entity whose number and
// series no incoming invoice carries yet.
constexpr const char* kRecepcaoLivre =
    "r.codigo_empresa = :codigo_empresa and r.id_entidade = :id_entidade"
    " and not exists (select 1 from korva_mat.nota_entrada n"
    "                  where n.nota_entrada = r.numero_nota_entrada and n.serie = r.serie)";
// ... and that no incoming invoice links.
constexpr const char* kRecepcaoNaoVinculada =
    " and not exists (select 1 from korva_mat.nota_entrada ne where ne.id_recepcao_produto = r.id_recepcao_produto)";

// The cattle orders with a value that this invoice does not link yet.
constexpr const char* kOrdensGado =
    "SELECT /*PRG #1754*/ o.id_ordem_compra_gado \"Número\", TO_CHAR(o.valor_total, 'FM999G999G999D90') \"Valor\","
    "       e.id_pecuarista \"Código\", ent.nome \"Pecuarista\", p.descricao \"Propriedade\""
    "  FROM korva_pec.ordem_compra_gado o"
    " INNER JOIN korva_pec.propriedade_rural p ON p.id_propriedade_rural = o.id_propriedade_rural"
    " INNER JOIN korva_pec.pecuarista e ON e.id_entidade = o.id_entidade"
    " INNER JOIN korva_ven.entidade ent ON ent.id_entidade = e.id_entidade"
    " WHERE NVL(o.valor_total, 0) > 0"
    "   AND NOT EXISTS (SELECT 1 FROM korva_mat.nota_entrada_ordem_compra_gado g"
    "                    WHERE g.id_ordem_compra_gado = o.id_ordem_compra_gado"
    "                      AND g.sequencial_nota_entrada = :sequencial_nota_entrada)"
    " ORDER BY o.data_emissao DESC";

// The supplier's free supply orders; the row's key is the result, so the
// link takes that one row.
constexpr const char* kOrdensAbastecimento =
    "SELECT /*PRG #1754*/ VA.CODIGO_ORDEM_ABASTECIMENTO \"Abastecimento\", V.ID_CTE_VIAGEM \"Viagem\","
    "       V.DATA_EMISSAO \"Data Emissão\", VA.ID_CTE_VIAGEM_ABASTECIMENTO \"Sequencial\""
    "  FROM KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO VA"
    " INNER JOIN KORVA_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VA.ID_CTE_VIAGEM"
    " WHERE VA.DATA_CANCELAMENTO IS NULL"
    "   AND VA.SEQUENCIAL_NOTA_ENTRADA IS NULL"
    "   AND VA.CODIGO_FORNECEDOR = :codigo_fornecedor";

// The link of one supply row, only while it is still free, not cancelled
// and of the invoice's supplier.
constexpr const char* kVinculaAbastecimento =
    "UPDATE KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"
    " WHERE ID_CTE_VIAGEM_ABASTECIMENTO = :ID_CTE_VIAGEM_ABASTECIMENTO"
    "   AND SEQUENCIAL_NOTA_ENTRADA IS NULL AND DATA_CANCELAMENTO IS NULL"
    "   AND CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR";

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::LigaOrdens() {
    using namespace desenho;
    // Reception.
    DBEdit16->SearchButton = SpeedButton7;
    SpeedButton7->OnClick = [this](ui::Component* s) { SpeedButton7Click(s); };
    DBEdit16->OnExit = [this](ui::Component* s) { DBEdit16Exit(s); };
    // Purchase-order item history.
    Q_ItensOrdemCompra = CriaConsulta(this, "Q_ItensOrdemCompra");
    Q_ItensOrdemCompra->SQL.SetText(
        "SELECT /*PRG #1754*/ ic.ano_ordem_compra, ic.numero_ordem_compra, ic.id_item_compra, ic.codigo_material,"
        "       m.nome descr_material, ic.quantidade, ic.quantidade_recebida, ic.unidade codigo_unidade_medida,"
        "       ic.valor_unitario, ic.frete, NVL(ic.valor_icms_st, 0) + NVL(ic.valor_ipi, 0) valor_impostos,"
        "       ic.desconto_valor, ic.acrescimo_valor, ic.valor_total,"
        "       ic.ano_ordem_compra || '/' || ic.numero_ordem_compra ano_numero_ordem_compra,"
        "       NVL(ic.quantidade, 0) - NVL(ic.quantidade_recebida, 0) quantidade_saldo,"
        "       ic.codigo_material || ' - ' || m.nome codigo_descricao_material"
        "  FROM korva_mat.ordem_compra_entregue oc"
        " INNER JOIN korva_mat.item_compra ic ON ic.ano_ordem_compra = oc.ano_ordem_compra"
        "       AND ic.numero_ordem_compra = oc.numero_ordem_compra"
        " INNER JOIN korva_mat.material m ON m.codigo_material = ic.codigo_material"
        " WHERE oc.sequencial_nota_entrada = :sequencial_nota_entrada"
        "   AND ic.codigo_material = :codigo_material"
        " ORDER BY ic.ano_ordem_compra, ic.numero_ordem_compra, ic.item");
    DS_ItensOrdemCompra = FonteDe(Q_ItensOrdemCompra);
    btnHistoricoOC->OnClick = [this](ui::Component* s) { b_Historico_OCClick(s); };

    // A linked list under its group's buttons, with its menu's add and remove.
    using Clique = void (TF_Nota_Entrada_Detalhe_Novo::*)(ui::Component*);
    auto lista = [this](ui::GroupBox* grupo, const char* nome, db::Query* q, std::initializer_list<Coluna> colunas,
                        const char* menu, const char* adiciona, const char* exclui, Clique aoAdicionar,
                        Clique aoExcluir, ui::MenuItem*& itemAdiciona, ui::MenuItem*& itemExclui) {
        grupo->Height = 110;
        ui::DBGrid* grade = Grade(this, grupo, nome, FonteDe(q), colunas);
        grade->Align = ui::Align::alBottom;
        grade->Height = 64;
        auto* popup = new ui::PopupMenu(this);
        popup->Name = menu;
        itemAdiciona = popup->AddItem(adiciona, "Adiciona");
        itemExclui = popup->AddItem(exclui, "Exclui");
        itemAdiciona->OnClick = [this, aoAdicionar](ui::Component* s) { (this->*aoAdicionar)(s); };
        itemExclui->OnClick = [this, aoExcluir](ui::Component* s) { (this->*aoExcluir)(s); };
        grade->PopupMenu = popup;
        return grade;
    };
    // Cattle purchase orders.
    view_OrdCompAnimais = lista(grpOrdemCompraAnimais, "view_OrdCompAnimais", qryOrdCompAnimais,
                                {{"ID_ORDEM_COMPRA_GADO", "Núumero", 60},
                                 {"PECUARISTA", "Pecuarista", 120},
                                 {"PROPRIEDADE", "Propriedade", 110},
                                 {"VALOR_TOTAL", "Valor Total", 80}},
                                "PopupMenuOrdCompAnimais", "MenuItem21", "MenuItem23",
                                &TF_Nota_Entrada_Detalhe_Novo::btnAdicionaOcClick,
                                &TF_Nota_Entrada_Detalhe_Novo::btnExcluiOcClick, MenuItem21, MenuItem23);
    PopupMenuOrdCompAnimais = view_OrdCompAnimais->PopupMenu();
    btnAdicionaOc->OnClick = [this](ui::Component* s) { btnAdicionaOcClick(s); };
    btnExcluiOc->OnClick = [this](ui::Component* s) { btnExcluiOcClick(s); };
    qryOrdCompAnimais->AfterInsert = [this](db::Dataset& d) { qryOrdCompAnimaisAfterInsert(d); };
    qryOrdCompAnimais->AfterOpen = [this](db::Dataset& d) { qryOrdCompAnimaisAfterOpen(d); };

    // Supply orders.
    btnExcluiOrdemAbastecimento = Botao(this, grpOrdemAbastecimento, "btnExcluiOrdemAbastecimento", "-",
                                        "Exclui registro ", 32, 16);
    btnAdicionaOrdemAbastecimento->Hint = "Adiciona registro ";
    view_OrdemAbastecimento = lista(grpOrdemAbastecimento, "view_OrdemAbastecimento", Q_OrdemAbastecimento,
                                    {{"CODIGO_ORDEM_ABASTECIMENTO", "Abastecimento", 90},
                                     {"VIAGEM", "Viagem", 70},
                                     {"DATA_EMISSAO", "Data Emissão", 90}},
                                    "PopupMenuOrdemAbastecimento", "MenuItem13", "MenuItem15",
                                    &TF_Nota_Entrada_Detalhe_Novo::btnAdicionaOrdemAbastecimentoClick,
                                    &TF_Nota_Entrada_Detalhe_Novo::MenuItem15Click, MenuItem13, MenuItem15);
    PopupMenuOrdemAbastecimento = view_OrdemAbastecimento->PopupMenu();
    btnAdicionaOrdemAbastecimento->OnClick = [this](ui::Component* s) { btnAdicionaOrdemAbastecimentoClick(s); };
    btnExcluiOrdemAbastecimento->OnClick = [this](ui::Component* s) { btnExcluiOrdemAbastecimentoClick(s); };
    Q_OrdemAbastecimento->AfterOpen = [this](db::Dataset& d) { Q_OrdemAbastecimentoAfterOpen(d); };
}

// ---------------------------------------------------------------- product reception

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton7Click(ui::Component*) {
    db::Dataset& n = *MainTable;
    F_PesquisaGlobal5->Parametros = {{"codigo_empresa", n.FieldByName("CODIGO_EMPRESA").Value()},
                                     {"id_entidade", vIDEntidade}};
    const rtl::Variant escolhida = F_PesquisaGlobal5->Open(
        std::string("select /*PRG #1754*/ r.id_recepcao_produto \"Código Recepção\", r.data_recepcao \"Data\","
                    " r.numero_romaneio \"Nº Romaneio\""
                    "  from korva_ven.recepcao_produto r"
                    " where ") +
            kRecepcaoLivre + kRecepcaoNaoVinculada,
        1, 1, 1, pgWordSearch, "");
    if (escolhida.IsNullOrEmpty() || !EditaCabecalho()) return;
    n.FieldByName("ID_RECEPCAO_PRODUTO").SetValue(escolhida);
    DBEdit16Exit(DBEdit16);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit16Exit(ui::Component*) {
    db::Dataset& n = *MainTable;
    db::Field& recepcao = n.FieldByName("ID_RECEPCAO_PRODUTO");
    if (!Editando() || recepcao.IsNull()) return;
    // A new invoice, or a changed reception, may not take one another invoice links.
    const bool mudou = Inserindo() || (n.State() == db::dsEdit && !(recepcao.Value() == recepcao.OldValue()));
    db::Query q("Data_Base");
    q.SQL.SetText(std::string("SELECT /*PRG #1754*/ r.id_recepcao_produto FROM korva_ven.recepcao_produto r"
                              " WHERE r.id_recepcao_produto = :id_recepcao_produto AND ") +
                  kRecepcaoLivre + (mudou ? kRecepcaoNaoVinculada : ""));
    q.ParamByName("id_recepcao_produto").SetValue(recepcao.Value());
    q.ParamByName("codigo_empresa").SetValue(n.FieldByName("CODIGO_EMPRESA").Value());
    q.ParamByName("id_entidade").SetValue(vIDEntidade);
    q.Open();
    if (!q.IsEmpty()) return;
    ui::MessageDlg("Recepção do Produto não informada no Sistema!", ui::MsgDlgType::mtWarning, ui::mbOK);
    recepcao.Clear();
    VoltaFoco(DBEdit16);
    rtl::Abort();
}

// ---------------------------------------------------------------- purchase-order item history

void TF_Nota_Entrada_Detalhe_Novo::b_Historico_OCClick(ui::Component*) {
    Q_ItensOrdemCompra->Close();
    Q_ItensOrdemCompra->ParamByName("sequencial_nota_entrada").SetAsFloat(Chave());
    Q_ItensOrdemCompra->ParamByName("codigo_material")
        .SetValue(Q_Item_Entrada->Active() && !Q_Item_Entrada->IsEmpty()
                      ? Q_Item_Entrada->FieldByName("CODIGO_MATERIAL").Value()
                      : rtl::Null());
    Q_ItensOrdemCompra->Open();
    db::Query& itens = *Q_ItensOrdemCompra;
    // The formats before the dialog's panel binds to the order item.
    for (const char* c : {"VALOR_UNITARIO", "FRETE", "VALOR_IMPOSTOS", "ACRESCIMO_VALOR", "DESCONTO_VALOR",
                          "VALOR_TOTAL"})
        itens.FieldByName(c).DisplayFormat = "#,###,###,##0.00";
    for (const char* c : {"QUANTIDADE", "QUANTIDADE_RECEBIDA", "QUANTIDADE_SALDO"})
        itens.FieldByName(c).DisplayFormat = "#,###,###,##0.0000 UN";
    auto* dialogo = new TF_Nota_Entrada_Detalhe_OC_Novo(nullptr, DS_ItensOrdemCompra);
    rtl::ScopeExit libera([dialogo] { dialogo->Free(); });
    dialogo->AbreNotas(itens.IsEmpty() ? rtl::Null() : itens.FieldByName("ANO_ORDEM_COMPRA").Value(),
                       itens.IsEmpty() ? rtl::Null() : itens.FieldByName("NUMERO_ORDEM_COMPRA").Value(),
                       itens.IsEmpty() ? rtl::Null() : itens.FieldByName("CODIGO_MATERIAL").Value());
    dialogo->DBText3->Caption = itens.IsEmpty() ? std::string()
                                                : itens.FieldByName("CODIGO_DESCRICAO_MATERIAL").AsString();
    dialogo->ShowModal();
}

// ---------------------------------------------------------------- cattle purchase orders

void TF_Nota_Entrada_Detalhe_Novo::qryOrdCompAnimaisAfterInsert(db::Dataset& d) {
    d.FieldByName("ID_NOTA_ENTRADA_ORD_COMP_GADO").SetAsFloat(ProximoSequencial("KORVA_MAT.SQ_NOTA_ENTRADA_ORD_COMP_GADO"));
    d.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Chave());
}

void TF_Nota_Entrada_Detalhe_Novo::qryOrdCompAnimaisAfterOpen(db::Dataset& d) {
    d.FieldByName("VALOR_TOTAL").DisplayFormat = "###,###,##0.00";
}

void TF_Nota_Entrada_Detalhe_Novo::btnAdicionaOcClick(ui::Component*) {
    if (!btnAdicionaOc->Enabled()) return;
    GravaCabecalhoLista();
    if (view_OrdCompAnimais->CanFocus()) FocaControle(view_OrdCompAnimais);
    F_PesquisaGlobal5->Parametros = {{"sequencial_nota_entrada", rtl::Variant(Chave())}};
    const rtl::Variant ordem = F_PesquisaGlobal5->Open(kOrdensGado, 1, 4, 1, pgWordSearch, "");
    rtl::ScopeExit relista([this] { ReabreComChave(qryOrdCompAnimais); });
    if (ordem.IsNullOrEmpty()) return;
    // The link is its own command: stored now, whatever becomes of the editor's save.
    TransacaoComando transacao(*DataModule_Library->Database1);
    db::Query& g = *qryOrdCompAnimais;
    {
        rtl::ScopeFail desfaz([&g] {
            if (g.State() != db::dsBrowse) g.Cancel();
            g.CancelUpdates();
        });
        g.Append();
        g.FieldByName("ID_ORDEM_COMPRA_GADO").SetValue(ordem);
        g.Post();
        g.ApplyUpdates();
        g.CommitUpdates();
    }
    transacao.Confirma();
}

void TF_Nota_Entrada_Detalhe_Novo::btnExcluiOcClick(ui::Component*) {
    db::Query& g = *qryOrdCompAnimais;
    if (!btnExcluiOc->Enabled() || !g.Active() || g.IsEmpty()) return;
    if (ui::MessageDlg("Deseja excluir registro?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    TransacaoComando transacao(*DataModule_Library->Database1);
    {
        rtl::ScopeFail desfaz([this, &g] {
            g.CancelUpdates();
            ReabreComChave(qryOrdCompAnimais);
        });
        g.Delete();
        g.ApplyUpdates();
        g.CommitUpdates();
    }
    transacao.Confirma();
    ReabreComChave(qryOrdCompAnimais);
}

// ---------------------------------------------------------------- supply orders

void TF_Nota_Entrada_Detalhe_Novo::btnAdicionaOrdemAbastecimentoClick(ui::Component*) {
    if (!btnAdicionaOrdemAbastecimento->Enabled()) return;
    if (view_OrdemAbastecimento->CanFocus()) FocaControle(view_OrdemAbastecimento);
    GravaCabecalhoLista();
    const rtl::Variant fornecedor = MainTable->FieldByName("CODIGO_FORNECEDOR").Value();
    F_PesquisaGlobal5->Parametros = {{"codigo_fornecedor", fornecedor}};
    const rtl::Variant escolhida = F_PesquisaGlobal5->Open(kOrdensAbastecimento, 4, 1, 1, pgWordSearch, "");
    if (escolhida.IsNullOrEmpty()) return;
    rtl::ScopeExit relista([this] { ReabreComChave(Q_OrdemAbastecimento); });
    db::Query q("Data_Base");
    q.SQL.SetText(kVinculaAbastecimento);
    q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Chave());
    q.ParamByName("ID_CTE_VIAGEM_ABASTECIMENTO").SetValue(escolhida);
    q.ParamByName("CODIGO_FORNECEDOR").SetValue(fornecedor);
    TransacaoComando transacao(*DataModule_Library->Database1);
    q.ExecSQL();
    if (q.RowsAffected() != 1) {
        ui::MessageDlg("A Ordem de Abastecimento selecionada não está mais disponível!", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        return;
    }
    transacao.Confirma();
}

void TF_Nota_Entrada_Detalhe_Novo::btnExcluiOrdemAbastecimentoClick(ui::Component*) {
    db::Query& a = *Q_OrdemAbastecimento;
    if (!a.Active() || a.IsEmpty()) return;
    if (ui::MessageDlg("Deseja remover a Ordem de Abastecimento selecionada?", ui::MsgDlgType::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    TransacaoComando transacao(*DataModule_Library->Database1);
    korva::ExecutaComando(
        "UPDATE KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO SET SEQUENCIAL_NOTA_ENTRADA = NULL"
        " WHERE ID_CTE_VIAGEM_ABASTECIMENTO = :ID_CTE_VIAGEM_ABASTECIMENTO",
        {{"ID_CTE_VIAGEM_ABASTECIMENTO", a.FieldByName("ID_CTE_VIAGEM_ABASTECIMENTO").Value()}});
    transacao.Confirma();
    ReabreComChave(Q_OrdemAbastecimento);
}

void TF_Nota_Entrada_Detalhe_Novo::MenuItem15Click(ui::Component*) { btnExcluiOrdemAbastecimento->Click(); }

void TF_Nota_Entrada_Detalhe_Novo::Q_OrdemAbastecimentoAfterOpen(db::Dataset& d) {
    d.FieldByName("CODIGO_ORDEM_ABASTECIMENTO").DisplayFormat = "#00000";
}

}  // namespace korva
