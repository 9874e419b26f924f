// The supplier's trip expenses turned into distribution lines of an item, as
// a clerk picks them: the list of free expenses and its search, the ticks
// and their total, the save that writes the lines and links the expenses in
// one go (or nothing at all), the warning above the item's value; and the
// mapping screen's trip dialog on its in-memory distribution row.
#include <memory>
#include <set>
#include <string>

#include "invoice/register/U_Nota_Entrada_Novo_importacao.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3.h"
#include "platform/db/memtable.h"
#include "tests/invoice/item_apoio.h"

namespace comandos_teste {
namespace {

using Picker = korva::TF_Nota_Entrada_Detalhe_Item_Despesa_Novo;

class DespesaViagem : public ItemNovo {
protected:
    void SetUp() override {
        ItemNovo::SetUp();
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 1"
                " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
        Executa("DELETE FROM KORVA_FIS.CTE_VIAGEM_DESPESA");
        Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, DESCRICAO) VALUES (4201, 1, 'VIAGENS')");
        Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, DESCRICAO) VALUES (4202, 2, 'VIAGENS')");
        Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, CODIGO_CONTA_CONTABIL)"
                " VALUES (4201, 'DESPESAS DE VIAGEM', 4201)");
        for (int bem : {9, 10, 95, 100})
            Executa("INSERT INTO KORVA_FIS.BEM (CODIGO_BEM, ID_BEM, CODIGO_EMPRESA, DESCRICAO) VALUES (:c, :i, 1, :d)",
                    {{"c", rtl::Variant(88000 + bem)},
                     {"i", rtl::Variant(bem)},
                     {"d", rtl::Variant("CAMINHAO " + std::to_string(bem))}});
        // Four free expenses of the supplier; one of another company's
        // account and one already taken are not offered.
        Despesa(1, 9, 4201, 10);
        Despesa(2, 10, 4201, 20);
        Despesa(3, 95, 4201, 30);
        Despesa(4, 100, 4201, 40);
        Despesa(5, 9, 4202, 50);
        Despesa(6, 9, 4201, 60, 424242);
        NovaNota(Nota(9901, 9901));
        Item(990101, 9901);
    }
    void Despesa(int id, int bem, int conta, double valor, int linha = 0) {
        Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM_DESPESA (ID_CTE_VIAGEM_DESPESA, ID_CTE_VIAGEM, CODIGO_FORNECEDOR,"
                " QUANTIDADE, DESPESA_VALOR, ID_BEM, CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO,"
                " ID_OBJETO_CUSTO_ITEM_ENTRADA) VALUES (:id, 7701, 301, 2, :v, :b, :c, 9101, :l)",
                {{"id", rtl::Variant(id)},
                 {"v", rtl::Variant(valor)},
                 {"b", rtl::Variant(bem)},
                 {"c", rtl::Variant(conta)},
                 {"l", linha ? rtl::Variant(linha) : rtl::Null()}});
    }
    // "Despesa" on the item's distribution tab, `sessao` run on the picker.
    void NoPicker(const std::function<void(Picker&)>& sessao, const std::function<void(ItemEditor&)>& depois = {}) {
        bool visto = false;
        runner->OnForm("TF_Nota_Entrada_Detalhe_Item_Despesa_Novo", [&](ui::Form& f) {
            visto = true;
            sessao(static_cast<Picker&>(f));
            if (f.Visible()) {
                f.ModalResult.Set(ui::mrCancel);
                f.Hide();
            }
        });
        NoItem(9901, 9901, 990101, [&](Editor&, ItemEditor& i) {
            ui::Application->UserClick(i.btnDespesa);
            if (depois) depois(i);
            if (i.MainTable->State() != db::dsBrowse) i.MainTable->Cancel();
        });
        EXPECT_TRUE(visto);
    }
    static std::set<int> Veiculos(Picker& p) {
        std::set<int> r;
        db::Query& q = *p.Q_ViagemDespesa;
        for (q.First(); !q.Eof(); q.Next()) r.insert(static_cast<int>(q.FieldByName("ID_BEM").AsInteger()));
        return r;
    }
    static void Procura(Picker& p, const char* campo, const char* operador, const std::string& valor) {
        p.ComboCampo->SelectText(campo);
        p.ComboBox2->SelectText(operador);
        p.edPesquisa->Text = valor;
        ui::Application->UserClick(p.btnLocalizar);
    }
    static void Marca(Picker& p, int despesa, double valor = -1) {
        db::Query& q = *p.Q_ViagemDespesa;
        ASSERT_TRUE(q.Locate("ID_CTE_VIAGEM_DESPESA", rtl::Variant(despesa)));
        q.Edit();
        q.FieldByName("SELECIONADO").SetAsInteger(1);
        if (valor >= 0) q.FieldByName("DESPESA_VALOR").SetAsFloat(valor);
        q.Post();
    }
    // The first column of every row, joined by blanks.
    std::string Coluna(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        std::string r;
        while (st->Fetch()) r += (r.empty() ? "" : " ") + st->Value(0).AsString();
        return r;
    }
    std::string Links() {
        return Coluna("SELECT ID_CTE_VIAGEM_DESPESA || ':' || NVL2(ID_OBJETO_CUSTO_ITEM_ENTRADA, 'L', '-')"
                      " FROM KORVA_FIS.CTE_VIAGEM_DESPESA WHERE ID_CTE_VIAGEM_DESPESA <= 4 ORDER BY ID_CTE_VIAGEM_DESPESA");
    }
};

TEST_F(DespesaViagem, TheListOffersTheFreeExpensesAndItsSearchBindsWhatIsTyped) {
    std::set<int> inicio, menores, aspas, invalido, tudo;
    NoPicker([&](Picker& p) {
        inicio = Veiculos(p);
        EXPECT_EQ(p.ComboCampo->Text(), "Cód. Veiculo");
        EXPECT_EQ(p.ComboBox2->Text(), "Contendo");
        // Numbers compare as text: "10" and "100" come before "9", "95" does not.
        Procura(p, "Cód. Veiculo", "<", "9");
        menores = Veiculos(p);
        // A quote is a character of the value, not of the statement.
        Procura(p, "Descrição Veiculo", "Contendo", "X' OR '1'='1");
        aspas = Veiculos(p);
        runner->ClearRecord();
        Procura(p, "Valor Despesa", "=", "1.5");
        ASSERT_FALSE(runner->MessageTexts().empty());
        EXPECT_EQ(runner->MessageTexts().back(), "Valor Inválido!");
        invalido = Veiculos(p);
        Procura(p, "Cód. Veiculo", "Contendo", "  ");
        tudo = Veiculos(p);
    });
    EXPECT_EQ(inicio, (std::set<int>{9, 10, 95, 100}));
    EXPECT_EQ(menores, (std::set<int>{10, 100}));
    EXPECT_TRUE(aspas.empty());
    EXPECT_TRUE(invalido.empty()) << "the list stays as the last search left it";
    EXPECT_EQ(tudo, inicio);
    EXPECT_TRUE(falhas.empty()) << falhas.front();
}

TEST_F(DespesaViagem, GravaWritesALinePerTickedExpenseAndLinksItTheOthersStayFree) {
    std::string total;
    int linhasNaGrade = -1;
    NoPicker(
        [&](Picker& p) {
            ui::Application->UserClick(p.btnMarcarTodosImportar);
            EXPECT_NE(p.lblTotal->Caption().find("100,00"), std::string::npos) << p.lblTotal->Caption();
            ui::Application->UserClick(p.btnInverterTodosImportar);
            EXPECT_NE(p.lblTotal->Caption().find("0,00"), std::string::npos) << p.lblTotal->Caption();
            Marca(p, 1, 12.5);
            Marca(p, 3);
            total = p.lblTotal->Caption();
            ui::Application->UserClick(p.btnGravar);
            EXPECT_FALSE(p.Visible());
        },
        [&](ItemEditor& i) { linhasNaGrade = i.Q_Objeto_Custo_Empenho->RecordCount(); });
    EXPECT_NE(total.find("42,50"), std::string::npos) << total;
    EXPECT_EQ(Coluna("SELECT VALOR || '/' || CODIGO_EMPENHO || '/' || ID_BEM || '/' || QUANTIDADE_COMBUSTIVEL || '/' ||"
                     " CODIGO_OBJETO_CUSTO FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9901"
                     " ORDER BY VALOR"),
              "12,5/4201/9/2/9101 30/4201/95/2/9101");
    EXPECT_EQ(Links(), "1:L 2:- 3:L 4:-");
    // Each expense points at the line made of it.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_VIAGEM_DESPESA D JOIN KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O"
                    " ON O.ID_OBJETO_CUSTO_ITEM_ENTRADA = D.ID_OBJETO_CUSTO_ITEM_ENTRADA AND O.ID_BEM = D.ID_BEM"),
              "2");
    EXPECT_EQ(linhasNaGrade, 2);
}

TEST_F(DespesaViagem, AFailurePartWayWritesNeitherLinesNorLinks) {
    // The second line's key is taken already: its insert fails after the first one's.
    const double proxima = std::stod(Valor("SELECT KORVA_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA.NEXTVAL FROM DUAL"));
    Executa("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_ITEM_ENTRADA,"
            " SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_EMPENHO, VALOR)"
            " VALUES (:id, 1, 1, 1001, 1, 4201, 1)",
            {{"id", rtl::Variant(proxima + 2)}});
    NoPicker([&](Picker& p) {
        Marca(p, 1);
        Marca(p, 2);
        EXPECT_ANY_THROW(p.btnGravarClick(p.btnGravar));
        EXPECT_EQ(p.ModalResult(), ui::mrCancel) << "the picker closes after a failure too";
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9901"), "0");
    EXPECT_EQ(Links(), "1:- 2:- 3:- 4:-");
}

TEST_F(DespesaViagem, LinesAboveTheItemsValueAreWrittenOnlyWhenTheClerkConfirms) {
    // The item is worth 100 and already has 30 distributed.
    Executa("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_ITEM_ENTRADA,"
            " SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_EMPENHO, VALOR)"
            " VALUES (99011, 990101, 9901, 1001, 1, 4201, 30)");
    struct Caso {
        ui::ModalResult resposta;
        const char* linhas;
    };
    for (const Caso& c : {Caso{ui::mrNo, "1"}, Caso{ui::mrYes, "3"}}) {
        SCOPED_TRACE(c.linhas);
        runner->ClearRecord();
        runner->Answer("ultrapassa o saldo a ser distribuído", c.resposta);
        NoPicker([&](Picker& p) {
            Marca(p, 3);
            Marca(p, 4, 45);  // 75 of the 70 left
            ui::Application->UserClick(p.btnGravar);
        });
        std::string aviso;
        for (const std::string& t : runner->MessageTexts())
            if (t.find("ultrapassa") != std::string::npos) aviso = t;
        EXPECT_NE(aviso.find("(70,00)! Deseja gravar assim mesmo?"), std::string::npos) << aviso;
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9901"),
                  c.linhas);
        if (registro) registro->Free();
        registro = nullptr;
    }
}

// The mapping screen's distribution row, with the columns the dialog reads and writes.
class MapeamentoViagem : public DespesaViagem {
protected:
    void SetUp() override {
        DespesaViagem::SetUp();
        linhas.Name = "RxMDistribuicaoCusto";
        for (const char* c : {"VALOR_DESPESA", "CODIGO_EMPENHO", "CodigoCC", "CodigoContaContabil", "CODIGO_OBJETO_CUSTO",
                              "Valor", "CODIGO_BEM", "ID_BEM", "ID_VIAGEM", "QUANTIDADE_OS_MANUTENCAO",
                              "VIAGEM_DESCONTAR_ADIANTAMENTO", "VIAGEM_DESCONTAR_COMISSAO", "VALOR_DISTRIBUIDO",
                              "A_DISTRIBUIR", "id_item", "CodigoAlmoxarifado"})
            linhas.FieldDefs.Add(c, db::FieldType::Float);
        for (const char* c : {"DESCRICAO_EMPENHO", "ContaContabil", "DESCRICAO_OBJETO_CUSTO", "CodigoObjetoCusto",
                              "ObjetoCusto", "DESCRICAO_BEM", "ProdutoPara"})
            linhas.FieldDefs.Add(c, db::FieldType::String, 100);
        linhas.CreateDataSet();
        fonte = std::make_unique<db::DataSource>(&linhas);
        Executa("UPDATE KORVA_GER.EMPENHO SET ATIVO = 1, TIPO_EMPENHO_FINANCEIRO = 1, CODIGO_GRUPO_EMPENHO = 1"
                " WHERE CODIGO_EMPENHO = 4201");
    }
    void TearDown() override {
        fonte.reset();
        DespesaViagem::TearDown();
    }
    // A new row as the screen inserts it, shown in the dialog.
    void NoDialogo(const std::function<void(korva::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3&)>& sessao) {
        linhas.Append();
        linhas.FieldByName("Valor").SetAsFloat(0);
        linhas.FieldByName("A_DISTRIBUIR").SetAsFloat(80);
        runner->OnForm("TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3", [&](ui::Form& f) {
            sessao(static_cast<korva::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3&>(f));
            if (f.Visible()) {
                f.ModalResult.Set(ui::mrCancel);
                f.Hide();
            }
        });
        ASSERT_TRUE(korva::MostraDialogoDistribuicaoViagem(nullptr, fonte.get(), 1));
    }
    db::MemTable linhas;
    std::unique_ptr<db::DataSource> fonte;
};

TEST_F(MapeamentoViagem, GravaAsksForAValueAndCopiesTheLineIntoTheScreensColumns) {
    NoDialogo([&](korva::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3& d) {
        DigitaCampo(d.DBEdit2, "4201", d.DBEdit1);
        EXPECT_EQ(linhas.FieldByName("CodigoCC").AsInteger(), 4201);
        EXPECT_EQ(linhas.FieldByName("CodigoContaContabil").AsInteger(), 4201);
        EXPECT_EQ(linhas.FieldByName("ContaContabil").AsString(), "DESPESAS DE VIAGEM");
        DigitaCampo(d.DBEdit1, "9101", d.DBEdit4);
        runner->ClearRecord();
        ui::Application->UserClick(d.B_Grava);
        ASSERT_FALSE(runner->MessageTexts().empty());
        EXPECT_EQ(runner->MessageTexts().back(), "É necessário informar o Valor!");
        EXPECT_TRUE(d.Visible());
        DigitaCampo(d.DBEdit3, "25", d.dbeIdViagem);
        ui::Application->UserClick(d.B_Grava);
        EXPECT_FALSE(d.Visible());
    });
    // The row is left in insert for the screen to post.
    EXPECT_EQ(linhas.State(), db::dsInsert);
    EXPECT_DOUBLE_EQ(linhas.FieldByName("Valor").AsFloat(), 25);
    EXPECT_EQ(linhas.FieldByName("CodigoObjetoCusto").AsString(), "9101");
    EXPECT_EQ(linhas.FieldByName("ObjetoCusto").AsString(),
              Valor("SELECT DESCRICAO FROM KORVA_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = 9101"));
    EXPECT_FALSE(linhas.FieldByName("ObjetoCusto").AsString().empty());
}

TEST_F(MapeamentoViagem, AnUnknownAccountIsRefusedAndSairDropsTheRow) {
    NoDialogo([&](korva::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3& d) {
        runner->ClearRecord();
        DigitaCampo(d.DBEdit2, "4202", d.DBEdit1);  // another company's account
        ASSERT_FALSE(runner->MessageTexts().empty());
        EXPECT_EQ(runner->MessageTexts().back(), "ATENÇÃO: Conta Contábil informada inválida!");
        EXPECT_TRUE(linhas.FieldByName("CODIGO_EMPENHO").IsNull());
        ui::Application->UserClick(d.B_Sair);
    });
    EXPECT_EQ(linhas.State(), db::dsBrowse);
    EXPECT_TRUE(linhas.IsEmpty());
}

TEST_F(MapeamentoViagem, AListedAccountTicksTheCommissionDeductionOnceAndNeverUnticksIt) {
    Executa("UPDATE KORVA_VEN.PARAMETROS SET ATIVAR_DEDUCAO_COMISSAO = 1 WHERE CODIGO_EMPRESA = 1");
    ASSERT_EQ(Valor("SELECT COUNT(*) FROM KORVA_VEN.PARAMETROS WHERE ATIVAR_DEDUCAO_COMISSAO = 1"), "1");
    Executa("INSERT INTO KORVA_VEN.CONTAS_DEDUCAO_AUTOMATICA_COM (CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL) VALUES (1, 4201)");
    Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, DESCRICAO) VALUES (4203, 1, 'PEDAGIOS')");
    Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO,"
            " CODIGO_GRUPO_EMPENHO) VALUES (4203, 'PEDAGIOS', 1, 1, 1)");
    struct Passo {
        const char* conta;
        bool desmarcaAntes;  // the clerk unticks the box before typing
        int marcado;         // the box afterwards
    };
    const Passo passos[] = {
        {"4201", false, 1},  // listed: ticked
        {"4201", true, 0},   // the same account again: the step does not run
        {"4203", false, 0},  // not listed: nothing
        {"4201", false, 1},  // listed and new since the last one: ticked
        {"4203", false, 1},  // not listed: the tick stays
    };
    NoDialogo([&](korva::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3& d) {
        for (const Passo& p : passos) {
            SCOPED_TRACE(std::string(p.conta) + (p.desmarcaAntes ? " unticked" : ""));
            if (p.desmarcaAntes) linhas.FieldByName("VIAGEM_DESCONTAR_COMISSAO").SetAsInteger(0);
            runner->ClearRecord();
            DigitaCampo(d.DBEdit2, p.conta, d.DBEdit3);
            EXPECT_TRUE(runner->MessageTexts().empty()) << runner->MessageTexts().front();
            EXPECT_EQ(linhas.FieldByName("VIAGEM_DESCONTAR_COMISSAO").AsInteger(), p.marcado);
        }
        ui::Application->UserClick(d.B_Sair);
    });
}

}  // namespace
}  // namespace comandos_teste
