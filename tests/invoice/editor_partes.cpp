// The invoice's party as a clerk types it (code or CNPJ, return invoices on
// the customer), the recomputation of the items after a header total
// changes, the document model with its series and tabs, and the carrier and
// modality of the transport tab.
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/db/faults.h"
#include "tests/invoice/editor_apoio.h"
#include "tests/support/conteudo.h"

namespace comandos_teste {
namespace {

class EditorPartes : public EditorTeste {
protected:
    void SetUp() override {
        EditorTeste::SetUp();
        runner->Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo, ui::HeadlessRunner::kAlways);
    }
    std::string Campo(Editor& e, const char* c) { return e.MainTable->FieldByName(c).AsString(); }
};

TEST_F(EditorPartes, AReturnInvoiceTakesItsCustomerByCodeAndAnInactiveOneIsRefused) {
    NotaTeste n = Nota(9401, 401);
    n.categoria = 32;  // "DEVOLUÇÃO DE VENDA"
    Lista(n);
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, ATIVA, NOME) VALUES (590, 0, 'CLIENTE INATIVO')");
    Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC) VALUES (490, 590,"
            " 'CLIENTE INATIVO', '11111111000111')");
    Altera([&](Editor& e) {
        EXPECT_EQ(e.Label1->Caption(), "Cliente");
        EXPECT_EQ(e.DBEdit1->DataField(), "CODIGO_CLIENTE");
        EXPECT_EQ(e.DBEdtCNPJPessoa->DataField(), "CGC_CLIENTE");
        Digita(e.DBEdit1, "401", e.DBEdit2);
        EXPECT_TRUE(runner->Messages().empty());
        EXPECT_EQ(Campo(e, "RAZAO_SOCIAL_CLIENTE"), "COOPERATIVA VALE DO RIO");
        EXPECT_EQ(Campo(e, "NOME_CLIENTE_FORNECEDOR"), "COOPERATIVA VALE DO RIO");
        EXPECT_EQ(Campo(e, "CGC_CLIENTE"), "98765432000110");
        EXPECT_TRUE(e.MainTable->FieldByName("CODIGO_FORNECEDOR").IsNull());
        // The CNPJ edit finds the customer by its CNPJ.
        Digita(e.DBEdit1, "", e.DBEdit2);
        Digita(e.DBEdtCNPJPessoa, "12345678909", e.DBEdit2);
        EXPECT_EQ(e.MainTable->FieldByName("CODIGO_CLIENTE").AsInteger(), 402);
        Digita(e.DBEdit1, "490", e.DBEdit2);
        EXPECT_EQ(runner->MessageTexts(),
                  std::vector<std::string>{
                      "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "});
        EXPECT_TRUE(e.MainTable->FieldByName("CODIGO_CLIENTE").IsNull());
        EXPECT_EQ(e.ActiveControl(), e.DBEdit1);
        e.HabilitaFornecedorOuCliente(0);
        EXPECT_EQ(e.Label1->Caption(), "Fornecedor");
        EXPECT_EQ(e.DBText1->DataField(), "RAZAO_SOCIAL_FORNECEDOR");
        e.MainTable->Cancel();
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorPartes, ASharedCnpjOpensTheChooserAndTheChosenSupplierMustBeActive) {
    Lista(Nota(9402, 402));
    // Two more suppliers under the CNPJ of 310: one of an inactive entity.
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, ATIVA, NOME) VALUES (591, 0, 'FILIAL INATIVA')");
    Executa("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, CGC, RAZAO_SOCIAL, UF) VALUES (391, 591,"
            " '45.987.321/0001-06', 'METALURGICA SANTA CLARA - FILIAL', 'RS')");
    Executa("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, CGC, RAZAO_SOCIAL, UF) VALUES (392, 510,"
            " '45.987.321/0001-06', 'METALURGICA SANTA CLARA - DEPOSITO', 'PR')");
    const std::string inativo =
        "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
    Altera([&](Editor& e) {
        struct Caso {
            int escolhido;  // 0: the user cancels
            const char* mensagem;
            int codigo;  // 0: empty
            const char* uf;
        };
        const Caso casos[] = {
            {392, "", 392, "PR"},
            {391, inativo.c_str(), 0, ""},
            {0, "", 0, ""},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.escolhido);
            runner->ClearRecord();
            std::vector<int> oferecidos;
            runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
                auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
                for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                    oferecidos.push_back(static_cast<int>(d.Query->FieldByName("Código").AsInteger()));
                if (c.escolhido == 0) {
                    ui::Application->UserClick(d.B_Cancela);
                    return;
                }
                ASSERT_TRUE(d.Query->Locate("Código", {rtl::Variant(c.escolhido)}));
                ui::Application->UserClick(d.B_OK);
            });
            Digita(e.DBEdtCNPJPessoa, "", e.DBEdit2);
            Digita(e.DBEdtCNPJPessoa, "45.987.321/0001-06", e.DBEdit2);
            std::sort(oferecidos.begin(), oferecidos.end());
            EXPECT_EQ(oferecidos, (std::vector<int>{310, 391, 392}));
            if (*c.mensagem)
                EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{c.mensagem});
            else
                EXPECT_TRUE(runner->Messages().empty()) << runner->Messages()[0].Text;
            EXPECT_EQ(e.MainTable->FieldByName("CODIGO_FORNECEDOR").AsInteger(), c.codigo);
            EXPECT_EQ(Campo(e, "UF_CLIENTE_FORNECEDOR"), c.uf);
        }
        EXPECT_EQ(Campo(e, "RAZAO_SOCIAL_FORNECEDOR"), "");
        e.MainTable->Cancel();
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// On a new invoice ("&Novo" of the editor), a supplier code or CNPJ that
// names no supplier is emptied with a word to the clerk, not silently.
TEST_F(EditorPartes, ACodeOrCnpjOfNoSupplierIsEmptiedAndSaidSo) {
    Lista(Nota(9403, 403));
    runner->Answer("Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?", ui::mrYes);
    Altera([&](Editor& e) {
        ui::Application->UserClick(e.B_Novo);
        struct Caso {
            const char* como;
            ui::Control* campo;
            std::string digitado;
            std::vector<std::string> mensagens;
        } casos[] = {
            {"unknown code", e.DBEdit1, "99999", {"Fornecedor não existe!"}},
            {"unknown CNPJ", e.DBEdtCNPJPessoa, "99999999000199", {"Fornecedor não existe!"}},
            {"known code", e.DBEdit1, "310", {}},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.como);
            runner->ClearRecord();
            Digita(c.campo, c.digitado, e.DBEdit2);
            EXPECT_EQ(runner->MessageTexts(), c.mensagens);
            if (!c.mensagens.empty()) {
                EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtWarning);
                EXPECT_TRUE(e.MainTable->FieldByName("CODIGO_FORNECEDOR").IsNull());
                EXPECT_EQ(Campo(e, "RAZAO_SOCIAL_FORNECEDOR"), "");
            } else {
                EXPECT_EQ(Campo(e, "RAZAO_SOCIAL_FORNECEDOR"), "METALURGICA SANTA CLARA S.A.");
            }
        }
        e.MainTable->Cancel();
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorPartes, TheSuppliersCountryMasksThePlateAndAnInactiveSupplierIsRefused) {
    Lista(Nota(9403, 403));
    Executa("INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, NOME) VALUES (55, 55, 'BRASIL (DDI)')");
    Executa("UPDATE KORVA_VEN.ENTIDADE SET ID_PAIS = 55 WHERE ID_ENTIDADE = 510");
    Executa("UPDATE KORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 512");
    Altera([&](Editor& e) {
        db::Field& placa = e.MainTable->FieldByName("PLACA_VEICULO");
        Digita(e.DBEdit1, "310", e.DBEdit2);
        EXPECT_EQ(Campo(e, "RAZAO_SOCIAL_FORNECEDOR"), "METALURGICA SANTA CLARA S.A.");
        EXPECT_EQ(placa.EditMask, "LLL 0A00");
        Digita(e.DBEdit1, "311", e.DBEdit2);
        EXPECT_EQ(placa.EditMask, "");
        EXPECT_TRUE(runner->Messages().empty());
        Digita(e.DBEdit1, "312", e.DBEdit2);
        EXPECT_EQ(runner->MessageTexts(),
                  std::vector<std::string>{
                      "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "});
        EXPECT_TRUE(e.MainTable->FieldByName("CODIGO_FORNECEDOR").IsNull());
        EXPECT_EQ(Campo(e, "RAZAO_SOCIAL_FORNECEDOR"), "");
        // A producer with a rural property opens the property fields; another party closes them.
        Digita(e.DBEdit1, "302", e.DBEdit2);
        EXPECT_TRUE(e.pnPropriedadeRural->Visible());
        e.MainTable->FieldByName("ID_PROPRIEDADE_RURAL").SetAsFloat(601);
        Digita(e.DBEdit1, "311", e.DBEdit2);
        EXPECT_FALSE(e.pnPropriedadeRural->Visible());
        EXPECT_TRUE(e.MainTable->FieldByName("ID_PROPRIEDADE_RURAL").IsNull());
        e.MainTable->Cancel();
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// Three items of 100.00 on an invoice of 300.00 goods, each with one cost line of its value.
class EditorRecalculo : public EditorPartes {
protected:
    void SetUp() override {
        EditorPartes::SetUp();
        Lista(Nota(9410, 410));
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 300, VALOR_TOTAL = 300, DESCONTOS = 0,"
                " DESPESAS_ACESSORIAS = 0 WHERE SEQUENCIAL_NOTA_ENTRADA = 9410");
        Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) VALUES (8841, 'ADUBO')");
        Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) VALUES (8842, 'SEMENTE')");
        Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) VALUES (8843, 'CALCARIO')");
        for (int i = 1; i <= 3; ++i) {
            Executa(
                "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                " CODIGO_ALMOXARIFADO, QUANTIDADE, QUANTIDADE_UND, VALOR_MERCADORIA, VALOR_TOTAL, VALOR_UNITARIO,"
                " ICMS, CODIGO_TIPO_TRIBUTACAO, TRIBUTACAO_ALTERADA_MANUAL)"
                " VALUES (:i, 9410, :m, 1, 4, 4, 100, 100, 25, 12, 1, :manual)",
                {{"i", rtl::Variant(94100 + i)}, {"m", rtl::Variant(8840 + i)}, {"manual", rtl::Variant(manual(i))}});
            Executa(
                "INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_ITEM_ENTRADA,"
                " SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, VALOR) VALUES (:i, :item, 9410, :m, 1,"
                " 100)",
                {{"i", rtl::Variant(9500 + i)}, {"item", rtl::Variant(94100 + i)}, {"m", rtl::Variant(8840 + i)}});
        }
    }
    virtual rtl::Variant manual(int) const { return rtl::Null(); }
    std::vector<std::string> Coluna(const std::string& sql) {
        std::vector<std::string> r;
        for (int i = 1; i <= 3; ++i)
            r.push_back(Valor(rtl::StringReplace(sql, ":i", std::to_string(i), rtl::rfReplaceAll)));
        return r;
    }
    std::vector<std::string> Descontos() {
        return Coluna("SELECT TO_CHAR(DESCONTO_NOTA, 'FM990.00') FROM KORVA_MAT.ITEM_ENTRADA"
                      " WHERE SEQUENCIAL_ITEM_ENTRADA = 9410:i");
    }
    std::vector<std::string> Custos() {
        return Coluna("SELECT TO_CHAR(VALOR, 'FM990.00') FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"
                      " WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = 950:i");
    }
};

TEST_F(EditorRecalculo, ADiscountIsSharedOverTheItemsWithTheRemainderAndTheCostLineOnTheFirst) {
    Altera([&](Editor& e) {
        // Goods alone, without discount or expenses: nothing to share, nothing asked.
        Digita(e.DBEdtTotalProdutos, "300,00", e.DBEdit2);
        EXPECT_TRUE(runner->Messages().empty());
        EXPECT_EQ(Descontos(), (std::vector<std::string>{"", "", ""}));
        Digita(e.DBEdtDescontos, "100,00", e.DBEdit2);
        EXPECT_TRUE(runner->Messages().empty()) << runner->Messages()[0].Text;
        EXPECT_EQ(Descontos(), (std::vector<std::string>{"33.34", "33.33", "33.33"}));
        EXPECT_EQ(Custos(), (std::vector<std::string>{"66.66", "66.67", "66.67"}));
        // ICMS on the net value, the unit value net of the discount, the tax rows generated again.
        EXPECT_EQ(Valor("SELECT TO_CHAR(BASE_CALCULO_ICMS, 'FM990.00') FROM KORVA_MAT.ITEM_ENTRADA"
                        " WHERE SEQUENCIAL_ITEM_ENTRADA = 94102"),
                  "66.67");
        EXPECT_EQ(Valor("SELECT TO_CHAR(VALOR_UNITARIO, 'FM990.0000') FROM KORVA_MAT.ITEM_ENTRADA"
                        " WHERE SEQUENCIAL_ITEM_ENTRADA = 94102"),
                  "16.6667");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9410"
                        " AND ORIGEM = 'A' AND CODIGO_TIPO_IMPOSTO = 1"),
                  Valor("SELECT COUNT(DISTINCT CODIGO_NATUREZA_OPERACAO) FROM KORVA_MAT.ITEM_ENTRADA"
                        " WHERE SEQUENCIAL_NOTA_ENTRADA = 9410"));
        EXPECT_EQ(e.old_descontos, 100.0);
        // Taking the discount off shares nothing any more; expenses need a goods value.
        Digita(e.DBEdtDescontos, "0", e.DBEdit2);
        EXPECT_EQ(Descontos(), (std::vector<std::string>{"0.00", "0.00", "0.00"}));
        EXPECT_EQ(Custos(), (std::vector<std::string>{"100.00", "100.00", "100.00"}));
        Digita(e.DBEdtTotalProdutos, "0", e.DBEdit2);
        runner->ClearRecord();
        Digita(e.DBEdtDespesasAcessorias, "10,00", e.DBEdit2);
        EXPECT_EQ(runner->MessageTexts(),
                  std::vector<std::string>{
                      "Para informar despesas acessórias o campo Valor Produtos deve ser maior que zero!"});
        EXPECT_EQ(e.ActiveControl(), e.DBEdtTotalProdutos);
        e.MainTable->Cancel();
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// The recomputation works over the rows the items list shows, each with the
// taxation type the list gives it, and the list shows the new shares after it.
TEST_F(EditorRecalculo, TheSharesFollowTheItemsTheListShowsWithTheirSituationsTaxation) {
    // The second item exempt by its situation though marked taxed itself; a
    // fourth whose material is unknown (the list leaves it out) adds no value.
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '040' WHERE SEQUENCIAL_ITEM_ENTRADA = 94102");
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
            " CODIGO_ALMOXARIFADO, QUANTIDADE, QUANTIDADE_UND, VALOR_MERCADORIA, VALOR_TOTAL, VALOR_UNITARIO, ICMS,"
            " CODIGO_TIPO_TRIBUTACAO) VALUES (94104, 9410, 8849, 1, 4, 4, 100, 0, 25, 12, 1)");
    Altera([&](Editor& e) {
        Digita(e.DBEdtDescontos, "100,00", e.DBEdit2);
        EXPECT_TRUE(runner->Messages().empty()) << runner->Messages()[0].Text;
        EXPECT_EQ(Descontos(), (std::vector<std::string>{"33.34", "33.33", "33.33"}));
        const std::string sql = "SELECT NVL(TO_CHAR(DESCONTO_NOTA, 'FM990.00'), '-') || ' ' || TO_CHAR(ICMS, 'FM990.00')"
                                " || ' ' || TO_CHAR(VALOR_ICMS_NFE, 'FM990.00') FROM KORVA_MAT.ITEM_ENTRADA"
                                " WHERE SEQUENCIAL_ITEM_ENTRADA = ";
        struct Caso {
            int item;
            const char* gravado;  // discount share, rate, ICMS value
        };
        for (const Caso& c : {Caso{94101, "33.34 12.00 8.00"}, Caso{94102, "33.33 0.00 0.00"},
                              Caso{94103, "33.33 12.00 8.00"}, Caso{94104, "- 12.00 "}})
            EXPECT_EQ(Valor(sql + std::to_string(c.item)), c.gravado) << c.item;
        // The list read again: its rows carry the shares just stored.
        db::Dataset& itens = *e.Q_Item_Entrada;
        ASSERT_EQ(itens.RecordCount(), 3);
        double soma = 0;
        for (itens.First(); !itens.Eof(); itens.Next()) soma += itens.FieldByName("DESCONTO_NOTA").AsFloat();
        EXPECT_NEAR(soma, 100.0, 1e-9);
        e.MainTable->Cancel();
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

class EditorRecalculoManual : public EditorRecalculo {
protected:
    rtl::Variant manual(int i) const override { return i == 2 ? rtl::Variant(1) : rtl::Null(); }
};

TEST_F(EditorRecalculoManual, DecliningTheQuestionRestoresTheTotalsAndAcceptingResetsTheHandMadeTaxes) {
    const std::string pergunta =
        "Existem tributações que foram alteradas manualmente, devido a essa alteração as tributações serão "
        "reprocessadas e as alterações manuais serão perdidas, deseja continuar?";
    Altera([&](Editor& e) {
        runner->Answer(pergunta, ui::mrNo);
        Digita(e.DBEdtDescontos, "100,00", e.DBEdit2);
        EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{pergunta});
        EXPECT_EQ(e.MainTable->FieldByName("DESCONTOS").AsFloat(), 0.0);
        EXPECT_EQ(e.new_descontos, 0.0);
        EXPECT_EQ(Descontos(), (std::vector<std::string>{"", "", ""}));
        // Typing it again asks again.
        runner->ClearRecord();
        runner->Answer(pergunta, ui::mrYes);
        Digita(e.DBEdtDescontos, "100,00", e.DBEdit2);
        EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{pergunta});
        EXPECT_EQ(Descontos(), (std::vector<std::string>{"33.34", "33.33", "33.33"}));
        EXPECT_EQ(Valor("SELECT MAX(TRIBUTACAO_ALTERADA_MANUAL) FROM KORVA_MAT.ITEM_ENTRADA"
                        " WHERE SEQUENCIAL_NOTA_ENTRADA = 9410"),
                  "0");
        e.MainTable->Cancel();
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorRecalculo, AnErrorAtTheSecondItemLeavesEveryItemAsItWas) {
    Altera([&](Editor& e) {
        db::Database& base = *e.Q_Item_Entrada->GetDatabase();
        db::FaultInjector falha(base);
        // The first item's update and cost block pass; the second item's update fails.
        falha.FailWrite(3);
        Digita(e.DBEdtDescontos, "100,00", e.DBEdit2);
        EXPECT_EQ(falha.Raised(), 1);
        EXPECT_EQ(Descontos(), (std::vector<std::string>{"", "", ""}));
        EXPECT_EQ(Custos(), (std::vector<std::string>{"100.00", "100.00", "100.00"}));
        EXPECT_FALSE(base.InTransaction());
        e.MainTable->Cancel();
    });
    ASSERT_EQ(falhas.size(), 1u);
}

// The same fault inside a transaction that stays open: the editor's own (a
// visit to the financial tab stored the header in it) or the host's. The
// recomputation takes back its own work only; the transaction and what it
// held before stay, for its owner to end.
TEST_F(EditorRecalculo, AnErrorAtTheSecondItemInsideAnOpenTransactionTakesBackOnlyTheRecomputation) {
    const std::string linhas = "SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9410";
    for (bool hospede : {false, true}) {
        SCOPED_TRACE(hospede ? "host" : "editor");
        falhas.clear();
        db::Database& base = db::Database::Get("Data_Base");
        if (hospede) {
            base.StartTransaction();
            Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET OBSERVACOES = 'DO HOST' WHERE SEQUENCIAL_NOTA_ENTRADA = 9410");
        }
        std::string geradas;
        Altera([&](Editor& e) {
            if (!hospede) {
                Aba(e, e.TabSheetCusto);
                ASSERT_TRUE(e.GeracaoPendente());
            }
            geradas = Valor(linhas);
            {
                db::FaultInjector falha(base);
                falha.FailWrite(3);
                Digita(e.DBEdtDescontos, "100,00", e.DBEdit2);
                EXPECT_EQ(falha.Raised(), 1);
                EXPECT_EQ(falha.Commits(), 0);
            }
            EXPECT_TRUE(base.InTransaction());
            EXPECT_EQ(Descontos(), (std::vector<std::string>{"", "", ""}));
            EXPECT_EQ(Custos(), (std::vector<std::string>{"100.00", "100.00", "100.00"}));
            EXPECT_EQ(Valor(linhas), geradas);
            e.MainTable->Cancel();
            if (!hospede) runner->Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo);
        });
        ASSERT_EQ(falhas.size(), 1u);
        EXPECT_EQ(Descontos(), (std::vector<std::string>{"", "", ""}));
        if (!hospede) {
            // Leaving without saving took the stored header back with the editor's transaction.
            EXPECT_FALSE(base.InTransaction());
            continue;
        }
        ASSERT_TRUE(base.InTransaction());
        EXPECT_EQ(Valor("SELECT OBSERVACOES FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9410"),
                  "DO HOST");
        base.Rollback();
        EXPECT_EQ(Valor("SELECT NVL(OBSERVACOES, '-') FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9410"),
                  "-");
    }
}

// Every write of the recomputation fails in turn, the tax rows' regeneration
// included, alone (and at its commit) and inside the host's open
// transaction: the items, their cost lines and the invoice's tax rows stay as
// they were, and a host keeps its transaction and its own pending work. The
// first run that meets no fault shares the discount and makes the rows anew.
TEST_F(EditorRecalculo, AFailureAtAnyWriteOfTheRecomputationLeavesItsTablesAsTheyWere) {
    // Tax rows of the invoice before the discount: the automatic one is
    // replaced by the regeneration, the hand-made one stays.
    for (const char* linha : {"94190, 'A'", "94191, 'M'"})
        Executa(std::string("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, ORIGEM,"
                            " SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO)"
                            " SELECT ") +
                linha + ", 9410, 1, 300, 12, 36 FROM DUAL");
    const std::vector<std::string> tabelas = {
        "SELECT * FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9410",
        "SELECT * FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9410",
        "SELECT * FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9410",
        "SELECT * FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9410"};
    const std::string inicial = teste::Conteudo(*conn, tabelas);
    db::Database& base = db::Database::Get("Data_Base");
    for (bool hospede : {true, false}) {
        SCOPED_TRACE(hospede ? "inside the host's transaction" : "alone");
        if (hospede) {
            base.StartTransaction();
            Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET OBSERVACOES = 'DO HOST' WHERE SEQUENCIAL_NOTA_ENTRADA = 9410");
        }
        const std::string antes = teste::Conteudo(*conn, tabelas);
        // 0: the commit, for the run that owns it; then the nth write until none is left to fail.
        int escritas = 0;
        for (int n = hospede ? 1 : 0;; ++n) {
            SCOPED_TRACE(n);
            ASSERT_LT(n, 40);
            falhas.clear();
            int levantadas = 0;
            Altera([&](Editor& e) {
                db::FaultInjector falha(base);
                if (n == 0)
                    falha.FailCommit();
                else
                    falha.FailWrite(n);
                Digita(e.DBEdtDescontos, "100,00", e.DBEdit2);
                levantadas = falha.Raised();
                escritas = falha.Writes();
                if (hospede) {
                    EXPECT_EQ(falha.Commits(), 0);
                }
                e.MainTable->Cancel();
            });
            EXPECT_EQ(base.InTransaction(), hospede);
            if (levantadas == 0) break;
            ASSERT_EQ(falhas.size(), 1u);
            EXPECT_EQ(teste::Conteudo(*conn, tabelas), antes);
        }
        // Shares, remainder, cost lines and unit values, and the tax rows, in one run.
        EXPECT_GE(escritas, 11);
        EXPECT_TRUE(falhas.empty()) << falhas[0];
        EXPECT_EQ(Descontos(), (std::vector<std::string>{"33.34", "33.33", "33.33"}));
        EXPECT_EQ(Custos(), (std::vector<std::string>{"66.66", "66.67", "66.67"}));
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = 94190"),
                  "0");
        EXPECT_EQ(Valor("SELECT ORIGEM FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = 94191"), "M");
        if (hospede) {
            // The host's rollback takes the recomputation back with its own work.
            EXPECT_EQ(Valor("SELECT OBSERVACOES FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9410"),
                      "DO HOST");
            base.Rollback();
            EXPECT_EQ(teste::Conteudo(*conn, tabelas), inicial);
        }
    }
}

TEST_F(EditorPartes, TheModelDecidesTheTabsTheSeriesFormatAndTheFreightFields) {
    Lista(Nota(9420, 420));
    Altera([&](Editor& e) {
        db::Dataset& n = *e.MainTable;
        Digita(e.DBEdtModelo, "06", e.DBEdit2);
        EXPECT_TRUE(runner->Messages().empty());
        EXPECT_EQ(Campo(e, "DESCRICAO_MODELO_DOCUMENTO"), "NOTA FISCAL/CONTA DE ENERGIA ELÉTRICA");
        EXPECT_TRUE(e.tbsEnergia->TabVisible());
        EXPECT_EQ(e.tbsEnergia->Caption(), "Energia");
        EXPECT_FALSE(e.tbsTransporte->TabVisible());

        // Series: digits take the model's format, anything else stays as typed.
        Digita(e.DBEdtModelo, "55", e.DBEdit2);
        EXPECT_FALSE(e.tbsEnergia->TabVisible());
        for (auto [typed, stored] : {std::pair{"1", "001"}, std::pair{"A1", "A1"}, std::pair{"12", "012"}}) {
            Digita(e.DBEdtSerie, typed, e.DBEdit2);
            EXPECT_EQ(Campo(e, "SERIE"), stored) << typed;
        }

        // A CT-e shows the transport tab; back to an NF-e hides it and clears the freight fields.
        Digita(e.DBEdtModelo, "57", e.DBEdit2);
        EXPECT_TRUE(e.tbsTransporte->TabVisible());
        EXPECT_TRUE(e.pnlPageControl2->Visible());
        n.FieldByName("TIPO_FRETE").SetAsString("1");
        n.FieldByName("CODIGO_MODALIDADE_TRANSPORTE").SetAsFloat(1);
        n.FieldByName("DESCRICAO_MODALIDADE_TRANSP").SetAsString("RODOVIÁRIO");
        Digita(e.DBEdtModelo, "55", e.DBEdit2);
        EXPECT_FALSE(e.tbsTransporte->TabVisible());
        for (const char* c : {"TIPO_FRETE", "CODIGO_MODALIDADE_TRANSPORTE", "DESCRICAO_MODALIDADE_TRANSP"})
            EXPECT_TRUE(n.FieldByName(c).IsNull()) << c;

        // An unknown model: the warning, the description emptied, the focus kept.
        Digita(e.DBEdtModelo, "99", e.DBEdit2);
        EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Modelo do Documento inválido ou não cadastrado!"});
        EXPECT_EQ(Campo(e, "DESCRICAO_MODELO_DOCUMENTO"), "");
        EXPECT_TRUE(n.FieldByName("ID_MODELO_DOCUMENTO_EFD").IsNull());
        EXPECT_EQ(e.ActiveControl(), e.DBEdtModelo);
        n.Cancel();
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorPartes, TheCarrierBringsItsPlateAndTheModalityDecidesWhetherAPlateApplies) {
    Lista(Nota(9430, 430));
    Altera([&](Editor& e) {
        db::Dataset& n = *e.MainTable;
        Digita(e.DBEdtModelo, "57", e.DBEdit2);
        ui::Application->UserAct(e.PageControl2, [&] { e.PageControl2->SelectPage(e.tbsTransporte); });
        Digita(e.DBEdit14, "ABC1234", e.DBEdit17);
        Digita(e.DBEdit13, "71", e.DBEdit17);
        EXPECT_TRUE(runner->Messages().empty()) << runner->Messages()[0].Text;
        EXPECT_EQ(Campo(e, "PLACA_VEICULO"), "MKZ4C21");
        EXPECT_EQ(Campo(e, "UF_PLACA"), "SC");
        EXPECT_EQ(Campo(e, "RAZAO_SOCIAL"), "TRANSPORTES RAPIDO SUL LTDA");
        Digita(e.DBEdit13, "99", e.DBEdit17);
        EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Tranportadora não encontrada ou não cadastrada!"});
        EXPECT_EQ(e.ActiveControl(), e.DBEdit13);
        Digita(e.DBEdit13, "0", e.DBEdit17);
        EXPECT_EQ(Campo(e, "RAZAO_SOCIAL"), "");
        // An inactive carrier.
        Executa("UPDATE KORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 571");
        runner->ClearRecord();
        Digita(e.DBEdit13, "71", e.DBEdit17);
        EXPECT_EQ(runner->MessageTexts(),
                  std::vector<std::string>{"Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o "
                                           "Cadastro de Entidades! "});
        EXPECT_EQ(e.ActiveControl(), e.DBEdit13);
        Digita(e.DBEdit13, "0", e.DBEdit17);

        // Modalities: the air one hides the plate, emptying the code keeps the fields as they are.
        runner->ClearRecord();
        Digita(e.DBEdit17, "2", e.DBEdit19);
        EXPECT_EQ(Campo(e, "DESCRICAO_MODALIDADE_TRANSP"), "AÉREO");
        EXPECT_FALSE(e.DBEdit14->Visible());
        Digita(e.DBEdit17, "", e.DBEdit19);
        EXPECT_FALSE(e.DBEdit14->Visible());
        EXPECT_EQ(n.FieldByName("UTILIZA_PLACA").AsInteger(), 0);
        Digita(e.DBEdit17, "1", e.DBEdit19);
        EXPECT_TRUE(e.DBEdit14->Visible());
        Digita(e.DBEdit17, "9", e.DBEdit19);
        EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Modalidade de Transporte não encontrada!"});
        EXPECT_EQ(e.ActiveControl(), e.DBEdit17);
        Digita(e.DBEdit17, "1", e.DBEdit19);

        // The route's cities by their codes.
        Digita(e.DBEdit19, "4204202", e.DBEdit22);
        Digita(e.DBEdit22, "4206652", e.DBEdit2);
        EXPECT_EQ(Campo(e, "CID_ORIG_DESC"), "CHAPECO");
        EXPECT_EQ(Campo(e, "CID_DEST_DESC"), "GUATAMBU");
        n.Cancel();
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste
