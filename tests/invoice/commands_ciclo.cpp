// The header life cycle in the register: "&Novo", "&Altera" and "&Exclui"
// up to the opening of the invoice editor, the defaults of a new header and
// the checks around a save and a delete.
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "tests/invoice/commands_apoio.h"

namespace comandos_teste {
namespace {

class Ciclo : public RegistroTeste {
protected:
    void SetUp() override {
        RegistroTeste::SetUp();
        NovaNota(Nota(9101, 601));
        ASSERT_NE(Abre(), nullptr);
        ASSERT_EQ(NumerosListados(), std::vector<int>{601});
    }
    korva::TF_Nota_Entrada_Detalhe_Novo* Editor() {
        return static_cast<korva::TF_Nota_Entrada_Detalhe_Novo*>(registro->FindComponent("F_Nota_Entrada_Detalhe_Novo"));
    }
    int Notas() { return std::stoi(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA")); }
    // The editor comes up modally; `olha` sees it on screen, then the user leaves with "&Sair".
    void AoAbrirEditor(std::function<void(korva::TF_Nota_Entrada_Detalhe_Novo&)> olha = {}) {
        runner->OnForm("TF_Nota_Entrada_Detalhe_Novo", [olha](ui::Form& f) {
            auto& editor = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
            if (olha) olha(editor);
            ui::Application->UserClick(editor.B_Sair);
        });
    }
};

TEST_F(Ciclo, NovoRefusesAllCompaniesAndGoesBackToTheSessionCompany) {
    ui::Application->UserAct(registro->Combo_Empresa, [&] { registro->Combo_Empresa->SelectKey(rtl::Variant(0)); });
    ASSERT_EQ(registro->Combo_Empresa->KeyValue().AsInteger(), 0);
    runner->ClearRecord();
    ui::Application->UserClick(registro->B_Novo);
    ASSERT_EQ(runner->MessageTexts(), std::vector<std::string>{"Empresa não foi selecionada."});
    EXPECT_EQ(runner->Messages()[0].Caption, "Informação");
    EXPECT_EQ(registro->Combo_Empresa->KeyValue().AsInteger(), 1);
    EXPECT_EQ(registro->Q_Nota_Entrada->State(), db::dsBrowse);
    EXPECT_TRUE(falhas.empty());
    EXPECT_EQ(Notas(), 1);
}

TEST_F(Ciclo, NovoOpensTheEditorOnANewHeaderInSupplierModeAndLeavesNothingBehind) {
    korva::TF_Nota_Entrada_Detalhe_Novo* editor = Editor();
    ASSERT_NE(editor, nullptr);
    editor->ModoParte = 1;  // as after a client return
    editor->DBEdit5->Enabled = false;
    bool visto = false;
    AoAbrirEditor([&](korva::TF_Nota_Entrada_Detalhe_Novo& e) {
        visto = true;
        EXPECT_EQ(e.MainTable->State(), db::dsInsert);
        EXPECT_EQ(e.ModoParte, 0);
        EXPECT_TRUE(e.DBEdit5->Enabled());
        EXPECT_TRUE(e.DBDateEdit1->Enabled());
        // A new invoice chooses its category and currency.
        EXPECT_TRUE(e.DBEdit28->Enabled());
        EXPECT_TRUE(e.b_categoria->Enabled());
    });
    runner->Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo);
    ui::Application->UserClick(registro->B_Novo);
    EXPECT_TRUE(visto);
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    // The header left unsaved goes with the editor.
    EXPECT_EQ(registro->Q_Nota_Entrada->State(), db::dsBrowse);
    EXPECT_EQ(NumerosListados(), std::vector<int>{601});
    EXPECT_EQ(Notas(), 1);
}

TEST_F(Ciclo, ANewHeaderGetsItsKeysAndDefaults) {
    db::Query* q = registro->Q_Nota_Entrada;
    q->Insert();
    EXPECT_EQ(q->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat(), std::stod(Valor("SELECT KORVA_MAT.SQ_NOTA_ENTRADA.CURRVAL FROM DUAL")));
    EXPECT_EQ(q->FieldByName("SENHA").AsFloat(), std::stod(Valor("SELECT KORVA_MAT.SQ_SENHA_NOTA.CURRVAL FROM DUAL")));
    EXPECT_EQ(q->FieldByName("CODIGO_EMPRESA").AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("DATA_ENTRADA").AsDateTime(), Hoje());
    struct Esperado {
        const char* campo;
        const char* valor;
    };
    const Esperado textos[] = {{"TIPO_FRETE", "C"},   {"CONFERIDA", "N"},    {"SITUACAO", "A"},
                               {"DESCRICAO_SITUACAO", "ABERTA"}, {"ORIGEM", "M"}, {"TIPO_DOCUMENTOS_RELACIONADOS", "NE"}};
    for (const Esperado& e : textos) EXPECT_EQ(q->FieldByName(e.campo).AsString(), e.valor) << e.campo;
    for (const char* campo : {"TOTAL_PRODUTOS", "VALOR_SERVICO", "VALOR_TOTAL", "FRETE", "DESCONTOS",
                              "DESPESAS_ACESSORIAS", "VALOR_IPI", "SUBSTITUICAO_ICMS", "IMPORTADA", "RATEIO_MANUAL",
                              "VOUCHER", "VOUCHER_UTILIZADO", "VALOR_RESSARCIMENTO", "VALOR_FCP_ST"}) {
        EXPECT_FALSE(q->FieldByName(campo).IsNull()) << campo;
        EXPECT_EQ(q->FieldByName(campo).AsFloat(), 0) << campo;
    }
    EXPECT_EQ(q->FieldByName("CODIGO_INDICE").AsInteger(), 1);
    // A company whose country is not 598 starts without a series.
    EXPECT_TRUE(q->FieldByName("SERIE").IsNull());
    q->Cancel();
}

TEST_F(Ciclo, ANewHeaderOfACompanyOfCountry598StartsWithSeriesA) {
    Executa("INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, NOME) SELECT 98, 598, 'URUGUAI' FROM DUAL"
            " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIS.PAIS WHERE CODIGO_PAIS = 598)");
    Executa("UPDATE KORVA_FIS.EMPRESA SET ID_PAIS = (SELECT MIN(ID_PAIS) FROM KORVA_FIS.PAIS WHERE CODIGO_PAIS = 598)"
            " WHERE CODIGO_EMPRESA = 1");
    db::Query* q = registro->Q_Nota_Entrada;
    q->Insert();
    EXPECT_EQ(q->FieldByName("SERIE").AsString(), "A");
    EXPECT_EQ(q->FieldByName("CODIGO_PAIS").AsInteger(), 598);
    q->Cancel();
}

TEST_F(Ciclo, AlteraSetsTheEditorForTheCurrentInvoiceBeforeOpeningIt) {
    korva::TF_Nota_Entrada_Detalhe_Novo* editor = Editor();
    ASSERT_NE(editor, nullptr);
    // The library's silent-import switch, as a mapping screen would have left it.
    auto* silenciosa = static_cast<bool*>(dlsym(Biblioteca(), "_ZN5korva21vImportacaoSilenciosaE"));
    ASSERT_NE(silenciosa, nullptr);
    *silenciosa = true;
    AoAbrirEditor([&](korva::TF_Nota_Entrada_Detalhe_Novo& e) {
        EXPECT_FALSE(*silenciosa);
        // Company and entry date of an existing invoice are fixed; the items page comes first.
        EXPECT_FALSE(e.DBEdit5->Enabled());
        EXPECT_FALSE(e.b_empresa->Enabled());
        EXPECT_FALSE(e.DBDateEdit1->Enabled());
        EXPECT_EQ(e.PageControl1->ActivePage(), e.TabSheetItens);
        EXPECT_EQ(e.ModoParte, 0);
        // The register's own row, in edit, is what the editor shows.
        EXPECT_EQ(e.MainTable, registro->Q_Nota_Entrada);
        EXPECT_EQ(e.MainTable->State(), db::dsEdit);
        EXPECT_EQ(e.DBEdit2->Text(), "601");
    });
    ui::Application->UserClick(registro->B_Altera);
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    EXPECT_EQ(registro->Q_Nota_Entrada->State(), db::dsBrowse);
    EXPECT_EQ(runner->FormsShown(), std::vector<std::string>{"TF_Nota_Entrada_Detalhe_Novo"});
    // The grid's double-click is the same command.
    AoAbrirEditor();
    ui::Application->UserAct(registro->grd_NotasEntrada, [&] {
        registro->view_NotasEntrada->DblClickCell(0, registro->view_NotasEntradaNOTA_ENTRADA);
    });
    EXPECT_TRUE(falhas.empty());
    EXPECT_EQ(runner->FormsShown().size(), 2u);
    EXPECT_EQ(runner->PendingScripts(), 0);
}

TEST_F(Ciclo, AlteraOnAReturnInvoicePutsTheEditorInClientMode) {
    NotaTeste devolucao = Nota(9102, 602);
    devolucao.categoria = 32;  // a return category
    NovaNota(devolucao);
    Localiza(0, "602");
    ASSERT_EQ(NumerosListados(), std::vector<int>{602});
    korva::TF_Nota_Entrada_Detalhe_Novo* editor = Editor();
    ASSERT_NE(editor, nullptr);
    AoAbrirEditor();
    ui::Application->UserClick(registro->B_Altera);
    EXPECT_TRUE(falhas.empty());
    EXPECT_EQ(editor->ModoParte, 1);
    EXPECT_EQ(editor->Label1->Caption(), "Cliente");
    EXPECT_EQ(editor->DBEdit1->DataField(), "CODIGO_CLIENTE");
    EXPECT_EQ(editor->DBText1->DataField(), "RAZAO_SOCIAL_CLIENTE");
    EXPECT_EQ(editor->vIDEntidade, registro->Q_Nota_Entrada->FieldByName("ID_ENTIDADE").Value());
}

TEST_F(Ciclo, DeleteIsRefusedWhileAPurchaseOrderIsLinked) {
    Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA,"
            " NUMERO_ORDEM_COMPRA, NUMERO_ORDEM) VALUES (9101, 2026, 15, '15/2026')");
    runner->Answer("Deseja excluir registro?", ui::mrYes);
    ui::Application->UserClick(registro->B_Exclui);
    EXPECT_EQ(runner->MessageTexts(),
              (std::vector<std::string>{"Deseja excluir registro?",
                                        "NÃO FOI POSSÍVEL EXCLUIR A NOTA PORQUE POSSUI ORDEM DE COMPRA. EXCLUA A "
                                        "ORDEM DE COMPRA ANTES DE EXCLUIR A NOTA"}));
    EXPECT_TRUE(falhas.empty());
    EXPECT_EQ(Notas(), 1);
    EXPECT_EQ(NumerosListados(), std::vector<int>{601});
    EXPECT_FALSE(registro->Q_Nota_Entrada->UpdatesPending());
}

TEST_F(Ciclo, DeleteRemovesTheInvoiceOnlyWhenConfirmed) {
    runner->Answer("Deseja excluir registro?", ui::mrNo);
    ui::Application->UserClick(registro->B_Exclui);
    EXPECT_EQ(Notas(), 1);
    runner->Answer("Deseja excluir registro?", ui::mrYes);
    ui::Application->UserClick(registro->B_Exclui);
    EXPECT_TRUE(falhas.empty()) << falhas.front();
    EXPECT_EQ(Notas(), 0);
    EXPECT_TRUE(NumerosListados().empty());
}

TEST_F(Ciclo, SavingAClosedInvoiceOfAReturnBulletinClosesTheBulletin) {
    Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, OPERACAO, SEQUENCIAL_PEDIDO,"
            " SITUACAO) VALUES (77, 'I', 1234, 'A')");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_BOLETIM_OCORRENCIA_DEV = 77 WHERE SEQUENCIAL_NOTA_ENTRADA = 9101");
    Localiza(0, "");
    db::Query* q = registro->Q_Nota_Entrada;
    q->Edit();
    q->FieldByName("OBSERVACOES").SetAsString("aberta ainda");
    q->Post();
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV WHERE ID_BOLETIM_OCORRENCIA_DEV = 77"), "A");
    q->Edit();
    q->FieldByName("DESCRICAO_SITUACAO").SetAsString("FECHADA");
    q->Post();
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV WHERE ID_BOLETIM_OCORRENCIA_DEV = 77"), "I");
    q->CancelUpdates();
}

TEST_F(Ciclo, SavingReleasesTheConsoleOccurrencesUnlessTheInvoiceIsAComplement) {
    // Company 1 uses the divergence console: a pending and a resolved occurrence.
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, SEQUENCIAL_NOTA_ENTRADA, SITUACAO)"
            " VALUES (1, 9101, 'P')");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, SEQUENCIAL_NOTA_ENTRADA, SITUACAO)"
            " VALUES (2, 9101, 'R')");
    db::Query* q = registro->Q_Nota_Entrada;
    // A complement (number and series of the origin) keeps them.
    q->Edit();
    q->FieldByName("NOTA_COMPLEMENTO").SetAsInteger(500);
    q->FieldByName("SERIE_COMPLEMENTO").SetAsString("1");
    q->Post();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM"), "2");
    q->Edit();
    q->FieldByName("SERIE_COMPLEMENTO").Clear();
    q->Post();
    EXPECT_EQ(Valor("SELECT ID_NOTA_ENTRADA_OCORR_ITEM FROM KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM"), "2");
    q->CancelUpdates();
}

}  // namespace
}  // namespace comandos_teste
