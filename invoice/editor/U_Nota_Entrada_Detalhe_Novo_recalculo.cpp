// The header totals "Valor Produtos", "Descontos" and "Despesas Acessórias"
// and what hangs on them: each item's share of the note discount and
// expenses with its ICMS computed again, the rounding remainder put on one
// item and its cost lines, the unit values net of the discount, the tax rows
// generated again. The whole recomputation, tax rows included, is one unit
// of work (a savepoint inside a transaction someone else holds): a step that
// fails leaves every item, cost line and tax row as it was. Also the
// invoice weight from its items and the enabling rules of the tax grids.
#include <string>

#include "frame/U_DataModule_Library.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_campos.h"
#include "frame/U_Consultas.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_sql.h"
#include "invoice/U_Transacao.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/forms.h"

namespace korva {

using namespace campos_editor;

namespace {

// What the shares of an item are worked from; the taxation type as the items
// list gives it (its situation's, else the item's own).
constexpr const char* kColunasRecalculo =
    "SELECT /*PRG #1754*/ NVL(ST.CODIGO_TIPO_TRIBUTACAO, I.CODIGO_TIPO_TRIBUTACAO) CODIGO_TIPO_TRIBUTACAO,\n"
    "       I.SEQUENCIAL_ITEM_ENTRADA, I.ICMS, I.REDUCAO_ICMS, I.BASE_CALCULO_ICMS, I.VALOR_ICMS_NFE,\n"
    "       I.DESTACA_IPI_BASE_CALCULO_ICMS, I.VALOR_IPI, I.VALOR_MERCADORIA, I.VALOR_FRETE,\n"
    "       I.NAO_CONSIDERA_DESCONTO, I.DESCONTO_NOTA, I.DESPESAS_ACESSORIAS\n";

// A command run once per item: its text parsed and prepared once, only its
// values bound again.
class ComandoPreparado {
public:
    // Prepares the statement at construction, so an error in its text can surface here, before the
    // first item is touched.
    explicit ComandoPreparado(const std::string& sql) : q_("Data_Base") {
        q_.SQL.SetText(sql);
        q_.Prepare();
    }
    // Binds the values and executes. The caller passes the full set of names each time, so no
    // value of the previous item is carried over.
    void Executa(const Binds& binds) {
        LigaBinds(q_.Params, binds);
        q_.ExecSQL();
    }

private:
    // Owned by the object, so the prepared statement lives as long as the command, here for the
    // length of the item loop.
    db::Query q_;
};

}  // namespace

// Hooks the recalculation onto handlers that are already in place. It has to run after those were
// assigned, since it keeps them as the first step, and just once, since a second call would wrap
// its own wrappers and run the work twice.
void TF_Nota_Entrada_Detalhe_Novo::LigaRecalculo() {
    DBEdtTotalProdutos->OnEnter = [this](ui::Component* s) { DBEdit7Enter(s); };
    DBEdtDespesasAcessorias->OnEnter = [this](ui::Component* s) { DBEdit9Enter(s); };
    // Each exit first stores its typed value (the field handlers), then the items follow.
    for (ui::DBEdit* e : {DBEdtTotalProdutos, DBEdtDescontos, DBEdtDespesasAcessorias}) {
        // The previous handler is copied into the lambda before OnExit is replaced; capturing it
        // by reference would leave it dangling or calling itself.
        auto anterior = e->OnExit;
        e->OnExit = [this, anterior](ui::Component* s) {
            if (anterior) anterior(s);
            // Outside edit state leaving the field changes nothing, so tabbing through a header
            // that is just being viewed starts no recalculation.
            if (Editando()) RecalculaImpostoItens();
        };
    }
    // The dataset and the two sources below may be absent, hence the tests; their earlier handlers
    // run first here as well.
    if (Q_Outra_Tributacao) {
        auto anterior = Q_Outra_Tributacao->AfterScroll;
        Q_Outra_Tributacao->AfterScroll = [this, anterior](db::Dataset& d) {
            if (anterior) anterior(d);
            Q_Outra_TributacaoAfterScroll(d);
        };
    }
    if (ds_grid_tributacao) {
        auto anterior = ds_grid_tributacao->OnDataChange;
        ds_grid_tributacao->OnDataChange = [this, anterior](db::DataSource& s, db::Field* f) {
            if (anterior) anterior(s, f);
            ds_grid_tributacaoDataChange();
        };
    }
    if (DS_Item_Entrada) {
        auto anterior = DS_Item_Entrada->OnStateChange;
        DS_Item_Entrada->OnStateChange = [this, anterior](db::DataSource& s) {
            if (anterior) anterior(s);
            DS_Item_EntradaStateChange();
        };
    }
}

// Notes the products total as it was on entering the field, for comparison on exit and for
// restoring it if the user declines. This comes before the checks because the value may be set to
// zero below.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit7Enter(ui::Component*) {
    old_total_produtos = Numero(MainTable->FieldByName("TOTAL_PRODUTOS"));
    // A return's goods value is its bulletins' value.
    if (FsolicitarBoletimOcorrencia != 1) return;
    // With a bulletin linked the value comes from there, so the field cannot be entered: Abort
    // stops the event after the warning.
    if (Q_BO->Active() && !Q_BO->IsEmpty()) {
        ui::MessageDlg(
            "Não é possível alterar o \"Valor Produtos\", pois existe Boletim de Ocorrencia vinculado na Nota de "
            "Entrada ",
            ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    // Without a linked bulletin a typed value is not taken over from before: the total restarts at
    // 0. The state test is needed because a field can be assigned only in edit or insert.
    if (Editando() || Inserindo()) MainTable->FieldByName("TOTAL_PRODUTOS").SetAsFloat(0);
}

// Keeps the expenses as they were on entry, the second half of the before and after comparison.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit9Enter(ui::Component*) {
    old_despesas_acessorias = Numero(MainTable->FieldByName("DESPESAS_ACESSORIAS"));
}

// Decides whether the changed totals affect the items, asks before discarding manual taxation, and
// then rewrites each item's share, the remainder and the tax rows in one transaction. The old_ and
// new_ fields hold the totals before and after the user's change; the header fields supply the
// amounts that are shared out.
void TF_Nota_Entrada_Detalhe_Novo::RecalculaImpostoItens() {
    // Message boxes and focus changes inside can fire the exit handlers again; the flag makes such
    // a nested call return at once.
    if (recalculando) return;
    recalculando = true;
    // Clears the flag on every way out, including the early returns and the exception of Abort. It
    // is set up after the test above, so a nested call that returns there does not clear the outer
    // call's flag.
    rtl::ScopeExit fim([this] { recalculando = false; });
    db::Dataset& n = *MainTable;
    // Expenses are shared in proportion to a value, so there must be one. Expenses of 50.00 with
    // goods 0 and services 0 are refused; with services of 200.00 the work goes on.
    if (new_despesas_acessorias > 0 && new_total_produtos == 0 && Numero(n.FieldByName("VALOR_SERVICO")) == 0) {
        ui::MessageDlg("Para informar despesas acessórias o campo Valor Produtos deve ser maior que zero!",
                       ui::MsgDlgType::mtError, ui::mbOK);
        VoltaFoco(DBEdtTotalProdutos);
        rtl::Abort();
    }
    // Leaving a field without changing any of the three totals costs no query.
    if (new_total_produtos == old_total_produtos && new_despesas_acessorias == old_despesas_acessorias &&
        new_descontos == old_descontos)
        return;
    // Without a note discount or note expenses, before or after, no item share changes.
    if (new_despesas_acessorias <= 0 && old_despesas_acessorias <= 0 && new_descontos <= 0 && old_descontos <= 0)
        return;
    const double chave = Chave();
    // Items whose flag was never set count as untouched by hand (0), not as missing.
    auto manual = ConsultaAberta(
        "SELECT /*PRG #1754*/ MAX(NVL(TRIBUTACAO_ALTERADA_MANUAL, 0)) ALTERADA, COUNT(NVL(TRIBUTACAO_ALTERADA_MANUAL, 0))"
        " QTD_ITENS FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
        {{"sequencial_nota_entrada", rtl::Variant(chave)}});
    // An invoice without items has nothing to share.
    if (Inteiro(manual->FieldByName("QTD_ITENS").Value()) <= 0) return;
    // The question comes before any write. A single item with the flag set makes MAX return 1 and
    // is enough to ask.
    if (Inteiro(manual->FieldByName("ALTERADA").Value()) == 1 &&
        ui::MessageDlg("Existem tributações que foram alteradas manualmente, devido a essa alteração as tributações "
                       "serão reprocessadas e as alterações manuais serão perdidas, deseja continuar?",
                       ui::MsgDlgType::mtWarning, ui::mbYesNo) != ui::mrYes) {
        // A refusal puts the three totals back in the header and in the new_ fields alike;
        // restoring just one side would make the next exit see a change that is not there.
        n.FieldByName("TOTAL_PRODUTOS").SetAsFloat(old_total_produtos);
        n.FieldByName("DESCONTOS").SetAsFloat(old_descontos);
        n.FieldByName("DESPESAS_ACESSORIAS").SetAsFloat(old_despesas_acessorias);
        new_total_produtos = old_total_produtos;
        new_descontos = old_descontos;
        new_despesas_acessorias = old_despesas_acessorias;
        return;
    }
    // Created after the question, so the wait cursor does not show while the user is answering,
    // and it goes away with its scope.
    ui::HourGlass espera;
    {
        // The inner block bounds the unit of work: leaving it by an exception before Confirma
        // undoes the writes made since this point.
        TransacaoComando transacao(*DataModule_Library->Database1);
        // Tells whether the discount was already given item by item. If so, the shares are worked
        // out with a note discount of 0, so that it is not taken a second time.
        const bool itensComDesconto =
            ConsultaAberta("select nvl(sum(valor_desconto_item),0) desc_item from korva_mat.item_entrada where "
                             "sequencial_nota_entrada = :sequencial_nota_entrada",
                             {{"sequencial_nota_entrada", rtl::Variant(chave)}})
                ->FieldByName("DESC_ITEM")
                .AsFloat() != 0;
        const double descontoNota = itensComDesconto ? 0.0 : Numero(n.FieldByName("DESCONTOS"));
        // Shares are worked out on goods plus services. With goods of 800.00 and services of
        // 200.00 the base is 1000.00.
        const double totalNota = Numero(n.FieldByName("TOTAL_PRODUTOS")) + Numero(n.FieldByName("VALOR_SERVICO"));
        const double despesasNota = Numero(n.FieldByName("DESPESAS_ACESSORIAS"));
        // The rows the items list shows, read with only what the shares need:
        // the list itself is opened again once, after the last write.
        auto itens = ConsultaAberta(std::string(kColunasRecalculo) + sql_editor::kOrigemItens,
                                    {{"sequencial_nota_entrada", rtl::Variant(chave)}});
        db::Dataset& i = *itens;
        // Sets the new shares and ICMS figures and also clears the manual flag and the
        // released-value flags, which is the loss the user agreed to. The expenses go into two
        // columns, DESPESAS_ACESSORIAS and ACRESCIMO_NOTA, which have to stay equal because the
        // remainder is later measured on one and added to both.
        ComandoPreparado grava(
            "UPDATE /*PRG #1754*/ KORVA_MAT.ITEM_ENTRADA SET DESPESAS_ACESSORIAS = :despesas, ACRESCIMO_NOTA ="
            " :despesas, ICMS = :icms, REDUCAO_ICMS = :reducao, BASE_CALCULO_ICMS = :base, VALOR_ICMS_NFE ="
            " :valor_icms, TRIBUTACAO_ALTERADA_MANUAL = 0, DESCONTO_NOTA = :desconto, LIBERADO_VALOR_ICMS_NFE = 0,"
            " LIBERADO_VALOR_IPI_NFE = 0, LIBERADO_VALOR_PIS_NFE = 0, LIBERADO_VALOR_COFINS_NFE = 0,"
            " LIBERADO_VALOR_ISS = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = :sequencial_item_entrada");
        // Passes the old and the new shares to the package, so it needs the values from before the
        // update as well as the computed ones.
        ComandoPreparado distribui(
            "BEGIN\n KORVA_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC(:SEQUENCIAL_ITEM_ENTRADA,"
            " :OLD_DESCONTO_NOTA, :OLD_DESPESAS_ACESSORIAS, :NEW_DESCONTO_NOTA, :NEW_DESPESAS_ACESSORIAS);\nEND;");
        // Read once before the loop and handed to each calculation by address, so that the setting
        // is not looked up for every item.
        const rtl::Variant paisEmpresa = BuscaConfiguracao("codigo_pais_empresa");
        for (i.First(); !i.Eof(); i.Next()) {
            // These start from the stored values and are handed to the calculation as variables,
            // and what they hold after the call is what gets written.
            double aliquota = Numero(i.FieldByName("ICMS"));
            double reducao = Numero(i.FieldByName("REDUCAO_ICMS"));
            double base = Numero(i.FieldByName("BASE_CALCULO_ICMS"));
            double descontoItem = 0, despesasItem = 0, valorIcms = Numero(i.FieldByName("VALOR_ICMS_NFE"));
            // IPI enters the ICMS base just for items flagged that way: with IPI of 12.00 the
            // calculation gets 12.00 when the flag is 1 and 0 otherwise.
            const double ipiBase =
                Inteiro(i.FieldByName("DESTACA_IPI_BASE_CALCULO_ICMS").Value()) == 1
                    ? Numero(i.FieldByName("VALOR_IPI"))
                    : 0.0;
            const double item = Numero(i.FieldByName("SEQUENCIAL_ITEM_ENTRADA"));
            CalculaICMSItem(aliquota, reducao, base, descontoNota, Numero(i.FieldByName("VALOR_MERCADORIA")), totalNota,
                            despesasNota, Numero(i.FieldByName("VALOR_FRETE")), ipiBase,
                            Numero(i.FieldByName("CODIGO_TIPO_TRIBUTACAO")), 0, descontoItem, despesasItem, valorIcms, 1,
                            1, chave, item, Numero(i.FieldByName("NAO_CONSIDERA_DESCONTO")), 0, 0, 0, 0, 0,
                            &paisEmpresa);
            grava.Executa({{"despesas", rtl::Variant(despesasItem)},
                           {"icms", rtl::Variant(aliquota)},
                           {"reducao", rtl::Variant(reducao)},
                           {"base", rtl::Variant(base)},
                           {"valor_icms", rtl::Variant(valorIcms)},
                           {"desconto", rtl::Variant(descontoItem)},
                           {"sequencial_item_entrada", rtl::Variant(item)}});
            // The old shares come from the rows read before the loop, which still hold the earlier
            // values although the item has just been updated.
            distribui.Executa({{"SEQUENCIAL_ITEM_ENTRADA", rtl::Variant(item)},
                               {"OLD_DESCONTO_NOTA", rtl::Variant(Numero(i.FieldByName("DESCONTO_NOTA")))},
                               {"OLD_DESPESAS_ACESSORIAS", rtl::Variant(Numero(i.FieldByName("DESPESAS_ACESSORIAS")))},
                               {"NEW_DESCONTO_NOTA", rtl::Variant(descontoItem)},
                               {"NEW_DESPESAS_ACESSORIAS", rtl::Variant(despesasItem)}});
        }
        // Must follow the loop, because the remainder is measured on the shares now stored in all
        // the items.
        AjustaDiferencaRateioNota(chave, despesasNota, Numero(n.FieldByName("DESCONTOS")));
        // The tax rows follow the new shares in the same unit: a failure
        // there takes the shares and cost lines back with it.
        RegeneraTributacaoAutomatica(vImportacaoSilenciosa ? SequenceNotaEntradaImportacao : chave);
        // Makes the whole work permanent; it has to stay the last statement of the block.
        transacao.Confirma();
    }
    // The list and tax grids are refreshed after the transaction has been confirmed, so they show
    // the final rows.
    ReabreComChave(Q_Item_Entrada);
    AtualizaGradesTributacao(b_gera_tributacao);
    // The totals just applied become the new comparison base. A failure does not get this far, so
    // the next exit from a field still sees the change and tries again.
    old_total_produtos = new_total_produtos;
    old_descontos = new_descontos;
    old_despesas_acessorias = new_despesas_acessorias;
}

// Shares rounded to cents may not add up to the header's amount. A discount of 10.00 over three
// equal items gives 3.33 each, 9.99 together, and the missing 0.01 is added to one item. It then
// brings that item's cost lines into line and recomputes the unit values. It runs inside the
// caller's transaction and opens none itself.
void TF_Nota_Entrada_Detalhe_Novo::AjustaDiferencaRateioNota(double sequencialNota, double despesas,
                                                             double desconto) {
    const rtl::Variant k(sequencialNota);
    // The remainder goes to the largest item, only while the items add up to the stored invoice.
    auto escolhido = ConsultaAberta(
        "SELECT /*PRG #1754*/ I.SEQUENCIAL_ITEM_ENTRADA,"
        " :desconto - (SELECT NVL(SUM(NVL(X.DESCONTO_NOTA, 0)), 0) FROM KORVA_MAT.ITEM_ENTRADA X"
        "               WHERE X.SEQUENCIAL_NOTA_ENTRADA = :k) DIFERENCA_DESCONTO,"
        " :despesas - (SELECT NVL(SUM(NVL(X.ACRESCIMO_NOTA, 0)), 0) FROM KORVA_MAT.ITEM_ENTRADA X"
        "               WHERE X.SEQUENCIAL_NOTA_ENTRADA = :k) DIFERENCA_DESPESAS_ACESSORIAS"
        "  FROM KORVA_MAT.ITEM_ENTRADA I"
        " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :k AND (:desconto > 0 OR :despesas > 0)"
        "   AND (SELECT NVL(SUM(NVL(X.VALOR_TOTAL, 0)), 0) FROM KORVA_MAT.ITEM_ENTRADA X"
        "         WHERE X.SEQUENCIAL_NOTA_ENTRADA = :k) ="
        "       (SELECT NVL(N.TOTAL_PRODUTOS, 0) + NVL(N.VALOR_SERVICO, 0) FROM KORVA_MAT.NOTA_ENTRADA N"
        "         WHERE N.SEQUENCIAL_NOTA_ENTRADA = :k)"
        " ORDER BY I.VALOR_TOTAL DESC, I.SEQUENCIAL_ITEM_ENTRADA",
        {{"k", k}, {"desconto", rtl::Variant(desconto)}, {"despesas", rtl::Variant(despesas)}});
    // No row comes back when there is neither discount nor expense, or when the item total differs
    // from the stored header. In the second case a remainder would hide a real difference, so
    // nothing is adjusted. Of the rows returned just the first is used.
    if (!escolhido->IsEmpty()) {
        const rtl::Variant item = escolhido->FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value();
        // Rounding to two places removes floating-point residue, so a difference like 0.0000001
        // becomes 0 and causes no update. The result may also be negative, when the shares exceed
        // the amount.
        const double dDesconto = rtl::RoundTo(escolhido->FieldByName("DIFERENCA_DESCONTO").AsFloat(), -2);
        const double dDespesas = rtl::RoundTo(escolhido->FieldByName("DIFERENCA_DESPESAS_ACESSORIAS").AsFloat(), -2);
        if (dDesconto != 0 || dDespesas != 0) {
            // The same expense difference goes to both expense columns, which keeps them equal as
            // the item update left them.
            korva::ExecutaComando(
                "UPDATE /*PRG #1754*/ KORVA_MAT.ITEM_ENTRADA SET DESCONTO_NOTA = NVL(DESCONTO_NOTA, 0) + :dd,"
                " ACRESCIMO_NOTA = NVL(ACRESCIMO_NOTA, 0) + :da, DESPESAS_ACESSORIAS = NVL(DESPESAS_ACESSORIAS, 0) +"
                " :da WHERE SEQUENCIAL_NOTA_ENTRADA = :k AND SEQUENCIAL_ITEM_ENTRADA = :item",
                {{"dd", rtl::Variant(dDesconto)}, {"da", rtl::Variant(dDespesas)}, {"k", k}, {"item", item}});
            // The adjusted item's cost lines brought to its new value.
            auto custo = ConsultaAberta(
                "SELECT /*PRG #1754*/ (NVL(I.VALOR_TOTAL, 0) + NVL(I.DESPESAS_ACESSORIAS, 0) - NVL(I.DESCONTO_NOTA, 0)"
                " + NVL(I.VALOR_ICMS_ST_RETIDO, 0)) - SUM(O.VALOR) DIFERENCA, MAX(O.ID_OBJETO_CUSTO_ITEM_ENTRADA) ID"
                "  FROM KORVA_MAT.ITEM_ENTRADA I"
                " INNER JOIN KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O ON O.SEQUENCIAL_NOTA_ENTRADA ="
                " I.SEQUENCIAL_NOTA_ENTRADA AND O.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND O.CODIGO_ALMOXARIFADO ="
                " I.CODIGO_ALMOXARIFADO"
                " WHERE I.SEQUENCIAL_ITEM_ENTRADA = :item"
                " GROUP BY I.VALOR_TOTAL, I.DESPESAS_ACESSORIAS, I.DESCONTO_NOTA, I.VALOR_ICMS_ST_RETIDO"
                " HAVING NVL(I.VALOR_TOTAL, 0) + NVL(I.DESPESAS_ACESSORIAS, 0) - NVL(I.DESCONTO_NOTA, 0) <> SUM(O.VALOR)",
                {{"item", item}});
            // The difference is added to the cost line with the highest id. An item of 100.00 with
            // 5.00 expenses and 3.33 discount should cost 101.67; lines adding up to 101.66 give
            // 0.01. No row means nothing to correct and counts as 0.
            const double diferenca = custo->IsEmpty() ? 0.0 : rtl::RoundTo(custo->FieldByName("DIFERENCA").AsFloat(), -2);
            // Skips the update when the difference disappears in rounding or no cost line was
            // found, in which case there is no id to bind either.
            if (diferenca != 0)
                korva::ExecutaComando("UPDATE /*PRG #1754*/ KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = VALOR +"
                                    " :diferenca WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :id",
                                    {{"diferenca", rtl::Variant(diferenca)}, {"id", custo->FieldByName("ID").Value()}});
        }
    }
    // This part runs whether or not a remainder was found, and for all the items of the invoice.
    // The value from the package function is divided by QUANTIDADE_UND, with 1 in place of null or
    // zero: 120.00 over 12 gives 10.00, while a quantity of 0 leaves 120.00.
    const double descontos = Numero(MainTable->FieldByName("DESCONTOS"));
    if (descontos > 0)
        korva::ExecutaComando(
            "UPDATE /*PRG #1754*/ KORVA_MAT.ITEM_ENTRADA I SET VALOR_UNITARIO ="
            " KORVA_MAT.CALCULA_VALOR_UNITARIO(:k, I.CODIGO_MATERIAL, :descontos, :total) /"
            " DECODE(NVL(I.QUANTIDADE_UND, 0), 0, 1, I.QUANTIDADE_UND) WHERE I.SEQUENCIAL_NOTA_ENTRADA = :k",
            {{"k", k},
             {"descontos", rtl::Variant(descontos)},
             {"total", rtl::Variant(Numero(MainTable->FieldByName("TOTAL_PRODUTOS")))}});
}

// Works out net and gross weight in the database. An item in KG weighs its quantity; otherwise the
// product's setting picks either boxes times unit net weight, so 10 boxes of 2.5 give 25, or the
// plain quantity. Items without a product record are left out by the inner join, and without any
// item both sums are 0.
void TF_Nota_Entrada_Detalhe_Novo::PesoNota() {
    auto peso = ConsultaAberta(
        "SELECT /*PRG #1754*/ NVL(SUM(LIQUIDO), 0) PESO_LIQUIDO, NVL(SUM(LIQUIDO + TARA), 0) PESO_BRUTO FROM ("
        " SELECT CASE WHEN I.CODIGO_UNIDADE_MEDIDA = 'KG' THEN NVL(I.QUANTIDADE, 0)"
        "             WHEN NVL(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 0 THEN NVL(I.QUANTIDADE_CAIXA, NVL(I.QUANTIDADE, 0))"
        "                  * NVL(P.PESO_LIQUIDO, 0)"
        "             ELSE NVL(I.QUANTIDADE, 0) END LIQUIDO,"
        "        NVL(P.QUANTIDADE_EMBALAGEM, 1) * NVL(P.EMBALAGEM_INDIVIDUAL, 0) + NVL(E.PESO, 0) +"
        "        NVL(P.EMBALAGEM_COLETIVA, 0) TARA"
        "   FROM KORVA_MAT.ITEM_ENTRADA I"
        "  INNER JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = I.CODIGO_MATERIAL"
        "   LEFT JOIN KORVA_VEN.EMBALAGEM E ON E.ID_EMBALAGEM = P.ID_EMBALAGEM"
        "  WHERE I.SEQUENCIAL_NOTA_ENTRADA = :k)",
        {{"k", rtl::Variant(Chave())}});
    // If the header cannot be edited the weights are discarded. Otherwise they are just set in the
    // fields, and storing them is left to the header's next save.
    if (!EditaCabecalho()) return;
    MainTable->FieldByName("PESO_LIQUIDO").SetAsFloat(peso->FieldByName("PESO_LIQUIDO").AsFloat());
    MainTable->FieldByName("PESO_BRUTO").SetAsFloat(peso->FieldByName("PESO_BRUTO").AsFloat());
}

// Runs on each data change of the tax grid, so the buttons follow the current row.
void TF_Nota_Entrada_Detalhe_Novo::ds_grid_tributacaoDataChange() {
    if (!Q_Grid_Tributacao->Active()) return;
    if (TabSheetItens->TabVisible()) {
        // With the items tab showing, rows of origin A cannot be deleted; a row of another or
        // empty origin can.
        b_exclui_tributacao->Enabled = Q_Grid_Tributacao->FieldByName("ORIGEM").AsString() != "A";
    } else {
        b_exclui_tributacao->Enabled = true;
        // Without the items tab an empty grid opens the add button, so a first tax row can be
        // entered. The button is not disabled again here.
        if (Q_Grid_Tributacao->IsEmpty()) b_adiciona_tributacao->Enabled = true;
    }
}

// Rows of origin A can be neither modified nor deleted. Deleting also depends on the invoice's
// situation, which must not be C or F, while modifying looks at the origin alone.
void TF_Nota_Entrada_Detalhe_Novo::Q_Outra_TributacaoAfterScroll(db::Dataset& d) {
    const bool manual = d.FieldByName("ORIGEM").AsString() != "A";
    b_modifica_tributacao->Enabled = manual;
    b_del_tributacao->Enabled = manual && Situacao() != "C" && Situacao() != "F";
}

// Locks the selection column while an item is being edited or inserted, so that ticking a box does
// not interfere with the pending record. It opens again when the dataset returns to another state.
void TF_Nota_Entrada_Detalhe_Novo::DS_Item_EntradaStateChange() {
    const db::DataSetState estado = Q_Item_Entrada->State();
    view_ItensEntradaSELECIONADO->Properties.ReadOnly = estado == db::dsEdit || estado == db::dsInsert;
}

}  // namespace korva
