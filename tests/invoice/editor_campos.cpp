// The editor's header fields as a clerk meets them: the operation-nature
// rules of the taxes tab, the cost object and ledger account checks, the
// company check of a new invoice, and the searches behind the fields with
// their F3 shortcut.
#include <set>
#include <tuple>

#include "frame/forms/U_PesquisaGlobal.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

class EditorCampos : public EditorTeste {
protected:
    void SetUp() override {
        EditorTeste::SetUp();
        NaturezasEEstados();
        // Leaving the taxes tab's generation behind unsaved.
        runner->Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo, ui::HeadlessRunner::kAlways);
    }
};

// Company 1 is in SC; supplier 310 in SC, 311 in PR, 313 abroad ("EX").
TEST_F(EditorCampos, TheNatureOfTheTaxesMustMatchWhereThePartyIs) {
    struct Caso {
        int fornecedor;
        const char* cfop;
        int categoria;
        int pais;
        const char* erro;  // empty: accepted
    };
    const Caso casos[] = {
        {310, "2102", 1, 1058, "Não pode utilizar esta CFOP, pois não é de Dentro do Estado!"},
        {311, "1102", 1, 1058, "Não pode utilizar esta CFOP, pois não é Fora do Estado!"},
        {313, "1102", 1, 1058, "Não pode utilizar esta CFOP, pois não é Exportação/Importação !"},
        {310, "9999", 1, 1058, "CFOP inexistente !"},
        {310, "1102", 1, 1058, ""},
        {311, "2102", 1, 1058, ""},
        {313, "3102", 1, 1058, ""},
        // Freight invoices and companies of country 5860 take any nature.
        {311, "1102", 91, 1058, ""},
        {311, "1102", 1, 5860, ""},
    };
    int seq = 9301;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.cfop) + " / " + std::to_string(c.fornecedor));
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        Executa("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = :p", {{"p", rtl::Variant(c.pais)}});
        if (registro) registro->Free();
        registro = nullptr;
        runner->ClearRecord();
        NotaTeste n = Nota(seq, seq - 9000);
        ++seq;
        n.fornecedor = c.fornecedor;
        n.categoria = c.categoria;
        Lista(n);
        Altera([&](Editor& e) {
            Aba(e, e.TabSheetImpostos);
            runner->ClearRecord();
            Digita(e.Edit1, c.cfop, e.GrTributacao);
            if (*c.erro) {
                ASSERT_EQ(runner->MessageTexts(), std::vector<std::string>{c.erro});
                EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtError);
                EXPECT_TRUE(e.encontrouDivergencia);
                EXPECT_EQ(e.ActiveControl(), e.Edit1);
                EXPECT_EQ(e.PageControl1->ActivePage(), e.TabSheetImpostos);
            } else {
                EXPECT_TRUE(runner->Messages().empty()) << runner->Messages()[0].Text;
                EXPECT_FALSE(e.encontrouDivergencia);
                EXPECT_EQ(e.ActiveControl(), e.GrTributacao);
                EXPECT_FALSE(e.Label32->Caption().empty());
                EXPECT_TRUE(e.b_gera_tributacao->Enabled());
            }
            e.encontrouDivergencia = false;
        });
        EXPECT_TRUE(falhas.empty()) << falhas[0];
    }
}

TEST_F(EditorCampos, CostObjectMustExistAndBeActiveWhileAnUnknownAccountPasses) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_OBJETO_CUSTO_ENTRADA = 1");
    Executa("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (71, 'FABRICA', 1)");
    Executa("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (72, 'ANTIGO', 0)");
    Executa(
        "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO)"
        " VALUES (81, 'MANUTENCAO', 0, 1)");
    Executa(
        "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO)"
        " VALUES (82, 'INSUMOS', 1, 0)");
    Executa(
        "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO)"
        " VALUES (83, 'DESPESAS GERAIS', 1, 1)");
    Lista(Nota(9311, 311));
    Altera([&](Editor& e) {
        ui::Application->UserAct(e.PageControl2, [&] { e.PageControl2->SelectPage(e.tbsContabil); });
        db::Query& nota = *e.MainTable;
        struct Caso {
            ui::DBEdit* campo;
            const char* texto;
            const char* aviso;
            const char* descricaoColuna;
            const char* descricao;
        };
        const Caso casos[] = {
            {e.DBEdtObjetoCusto, "79", "Objeto de Custo não esta Ativo!!", "DESCRICAO_OBJETO_CUSTO", ""},
            {e.DBEdtObjetoCusto, "72", "Objeto de Custo não esta Ativo!!", "DESCRICAO_OBJETO_CUSTO", "ANTIGO"},
            {e.DBEdtObjetoCusto, "71", "", "DESCRICAO_OBJETO_CUSTO", "FABRICA"},
            {e.DBEdtEmpenho, "89", "", "DESCRICAO_EMPENHO", ""},
            {e.DBEdtEmpenho, "81", "Empenho Desativado!!", "DESCRICAO_EMPENHO", "MANUTENCAO"},
            {e.DBEdtEmpenho, "82", "Empenho não ativado para Financeiro!!", "DESCRICAO_EMPENHO", "INSUMOS"},
            {e.DBEdtEmpenho, "83", "", "DESCRICAO_EMPENHO", "DESPESAS GERAIS"},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.texto);
            runner->ClearRecord();
            Digita(c.campo, c.texto, e.DBEdit2);
            if (*c.aviso) {
                ASSERT_EQ(runner->MessageTexts(), std::vector<std::string>{c.aviso});
                EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtWarning);
                EXPECT_EQ(e.ActiveControl(), c.campo);
            } else {
                EXPECT_TRUE(runner->Messages().empty()) << runner->Messages()[0].Text;
                EXPECT_EQ(e.ActiveControl(), e.DBEdit2);
            }
            EXPECT_EQ(nota.FieldByName(c.descricaoColuna).AsString(), c.descricao);
        }
        // Leaving the edit unchanged checks nothing again.
        runner->ClearRecord();
        ui::Application->UserFocus(e.DBEdtObjetoCusto);
        ui::Application->UserFocus(e.DBEdit2);
        EXPECT_TRUE(runner->Messages().empty());
        e.MainTable->Cancel();
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// The header's account and cost-object searches: the rows they offer, and
// the chosen row fills the header with its description.
TEST_F(EditorCampos, TheAccountAndCostObjectSearchesOfferActiveRowsAndFillTheHeader) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_OBJETO_CUSTO_ENTRADA = 1");
    Executa("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (71, 'FABRICA', 1)");
    Executa("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (72, 'ANTIGO', 0)");
    Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO)"
            " VALUES (81, 'MANUTENCAO', 0, 1)");
    Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO)"
            " VALUES (82, 'INSUMOS', 1, 0)");
    Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO)"
            " VALUES (83, 'DESPESAS GERAIS', 1, 1)");
    std::set<std::string> oferecidos;
    auto escolhe = [&](int codigo) {
        runner->OnForm("TF_PesquisaGlobal", [&, codigo](ui::Form& f) {
            auto& d = static_cast<korva::TF_PesquisaGlobal&>(f);
            oferecidos.clear();
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next()) oferecidos.insert(d.Query->Fields(1).AsString());
            ASSERT_TRUE(d.Query->Locate("Código", {rtl::Variant(codigo)}));
            ui::Application->UserClick(d.B_OK);
        });
    };
    Lista(Nota(9312, 312));
    Altera([&](Editor& e) {
        ui::Application->UserAct(e.PageControl2, [&] { e.PageControl2->SelectPage(e.tbsContabil); });
        escolhe(83);
        ui::Application->UserClick(e.b_empenho);
        EXPECT_TRUE(oferecidos.count("83"));
        EXPECT_FALSE(oferecidos.count("81")) << "inactive";
        EXPECT_FALSE(oferecidos.count("82")) << "not financial";
        EXPECT_EQ(e.MainTable->FieldByName("CODIGO_EMPENHO").AsInteger(), 83);
        EXPECT_EQ(e.MainTable->FieldByName("DESCRICAO_EMPENHO").AsString(), "DESPESAS GERAIS");

        escolhe(71);
        ui::Application->UserClick(e.b_objeto_custo);
        EXPECT_TRUE(oferecidos.count("71"));
        EXPECT_FALSE(oferecidos.count("72")) << "inactive";
        EXPECT_EQ(e.MainTable->FieldByName("CODIGO_OBJETO_CUSTO").AsInteger(), 71);
        EXPECT_EQ(e.MainTable->FieldByName("DESCRICAO_OBJETO_CUSTO").AsString(), "FABRICA");
        EXPECT_TRUE(runner->MessageTexts().empty()) << runner->MessageTexts()[0];
        e.MainTable->Cancel();
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// Under the unified chart the accounts offered are the company's leaf
// accounts, and the chosen account's rule governs the header's cost object:
// its only tied object is taken and locked, several tied ones are all the
// search offers, an account without cost objects clears and locks it.
TEST_F(EditorCampos, UnderTheUnifiedChartTheAccountsRuleGovernsTheHeadersCostObject) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_OBJETO_CUSTO_ENTRADA = 1, PLANO_CONTAS_UNIFICADO = 1");
    for (const auto& [codigo, nome] : {std::pair<int, const char*>{71, "FABRICA"}, {73, "SILO"}, {74, "GALPAO"}})
        Executa("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (" +
                std::to_string(codigo) + ", '" + nome + "', 1)");
    // 86 has a child account: not a leaf, not offered.
    const std::tuple<int, const char*, int, int> contas[] = {
        {83, "DESPESAS GERAIS", 1, 0}, {84, "ENERGIA", 1, 0}, {85, "SEGUROS", 0, 0}, {86, "GRUPO", 1, 0}, {87, "FILHA", 1, 86}};
    for (const auto& [conta, nome, centro, pai] : contas) {
        Executa("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (" +
                std::to_string(conta) + ", '" + nome + "', 1, 1)");
        Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, DESCRICAO, POSSUI_CENTRO_CUSTO, CONTA_PAI)"
                " VALUES (" + std::to_string(conta) + ", 1, '" + nome + "', " + std::to_string(centro) + ", " +
                (pai ? std::to_string(pai) : std::string("NULL")) + ")");
    }
    for (const auto& [conta, objeto] : {std::pair{83, 71}, {84, 73}, {84, 74}})
        Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (" +
                std::to_string(conta) + ", " + std::to_string(objeto) + ")");
    std::set<std::string> oferecidos;
    auto escolhe = [&](int codigo) {
        runner->OnForm("TF_PesquisaGlobal", [&, codigo](ui::Form& f) {
            auto& d = static_cast<korva::TF_PesquisaGlobal&>(f);
            oferecidos.clear();
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next()) oferecidos.insert(d.Query->Fields(1).AsString());
            ASSERT_TRUE(d.Query->Locate("Código", {rtl::Variant(codigo)}));
            ui::Application->UserClick(d.B_OK);
        });
    };
    Lista(Nota(9313, 313));
    Altera([&](Editor& e) {
        ui::Application->UserAct(e.PageControl2, [&] { e.PageControl2->SelectPage(e.tbsContabil); });
        db::Query& nota = *e.MainTable;
        escolhe(83);
        ui::Application->UserClick(e.b_empenho);
        for (const char* c : {"83", "84", "85", "87"}) EXPECT_TRUE(oferecidos.count(c)) << c;
        EXPECT_FALSE(oferecidos.count("86")) << "an account with children";
        EXPECT_EQ(nota.FieldByName("CODIGO_OBJETO_CUSTO").AsInteger(), 71);
        EXPECT_EQ(nota.FieldByName("DESCRICAO_OBJETO_CUSTO").AsString(), "FABRICA");
        EXPECT_FALSE(e.b_objeto_custo->Enabled());
        EXPECT_TRUE(e.DBEdtObjetoCusto->ReadOnly());

        escolhe(84);
        ui::Application->UserClick(e.b_empenho);
        EXPECT_TRUE(e.b_objeto_custo->Enabled());
        EXPECT_FALSE(e.DBEdtObjetoCusto->ReadOnly());
        escolhe(74);
        ui::Application->UserClick(e.b_objeto_custo);
        EXPECT_EQ(oferecidos, (std::set<std::string>{"73", "74"}));
        EXPECT_EQ(nota.FieldByName("CODIGO_OBJETO_CUSTO").AsInteger(), 74);

        escolhe(85);
        ui::Application->UserClick(e.b_empenho);
        EXPECT_TRUE(nota.FieldByName("CODIGO_OBJETO_CUSTO").IsNull());
        EXPECT_FALSE(e.b_objeto_custo->Enabled());
        EXPECT_TRUE(runner->MessageTexts().empty()) << runner->MessageTexts()[0];
        e.MainTable->Cancel();
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorCampos, EverySearchFieldAnswersF3AndADisabledSearchDoesNothing) {
    Lista(Nota(9321, 321));
    Altera([&](Editor& e) {
        const std::pair<ui::Control*, ui::Control*> pares[] = {
            {e.DBEdit1, e.b_fornecedor},
            {e.DBEdtCNPJPessoa, e.b_fornecedor},
            {e.DBEdit5, e.b_empresa},
            {e.DBEdit28, e.b_categoria},
            {e.DBEdtMoeda, e.b_moeda},
            {e.DBEdtEmpenho, e.b_empenho},
            {e.DBEdtObjetoCusto, e.b_objeto_custo},
            {e.Edit1, e.SpeedButton1},
            {e.edtTabelaRateio, e.SpeedButton2},
            {e.DBEdtNotaComplemento, e.b_NF_Origem},
            {e.DBEdtSolicitante, e.b_solicitante},
            {e.DBEdtGTAUF, e.b_UFGTa},
            {e.DBEdtPropriedadeRural, e.b_PropriedadeRural},
        };
        for (auto [campo, botao] : pares) EXPECT_EQ(campo->SearchButton(), botao) << campo->Name();

        // A disabled search button: F3 opens nothing.
        e.b_fornecedor->Enabled = false;
        ui::Application->UserFocus(e.DBEdit1);
        ui::Application->UserKey(ui::VK_F3);
        EXPECT_EQ(runner->FormsShown().size(), 1u);
        e.b_fornecedor->Enabled = true;

        // F3 on the party: the supplier search, and the chosen supplier fills the header.
        std::vector<std::string> colunas;
        runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
            for (int i = 0; i < d.Query->FieldCount(); ++i) colunas.push_back(d.Query->Fields(i).FieldName());
            ASSERT_TRUE(d.Query->Locate("Código", {rtl::Variant(311)}));
            ui::Application->UserClick(d.B_OK);
        });
        ui::Application->UserFocus(e.DBEdit1);
        ui::Application->UserKey(ui::VK_F3);
        EXPECT_EQ(colunas, (std::vector<std::string>{"Razão Social", "Código", "CGC", "Fantasia"}));
        EXPECT_EQ(e.MainTable->FieldByName("CODIGO_FORNECEDOR").AsInteger(), 311);
        EXPECT_EQ(e.MainTable->FieldByName("RAZAO_SOCIAL_FORNECEDOR").AsString(), "TRANSPORTES RODOSUL LTDA");
        EXPECT_EQ(e.MainTable->FieldByName("UF_CLIENTE_FORNECEDOR").AsString(), "PR");
        EXPECT_EQ(e.MainTable->FieldByName("ID_ENTIDADE").AsInteger(), 511);
        e.MainTable->Cancel();
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorCampos, ANewInvoiceRefusesACompanyTheUserMayNotSee) {
    ASSERT_NE(Abre(), nullptr);
    runner->OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<Editor&>(f);
        ASSERT_EQ(e.MainTable->State(), db::dsInsert);
        Digita(e.DBEdit5, "7", e.DBDateEdit1);
        EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Empresa não permitida ou não cadastrada!"});
        EXPECT_TRUE(e.MainTable->FieldByName("CODIGO_EMPRESA").IsNull());
        EXPECT_EQ(e.ActiveControl(), e.DBEdit5);
        runner->ClearRecord();
        Digita(e.DBEdit5, "2", e.DBDateEdit1);
        EXPECT_TRUE(runner->Messages().empty());
        EXPECT_EQ(e.MainTable->FieldByName("RAZAO_SOCIAL_EMPRESA").AsString(), "Korva Filial Paraná");
        EXPECT_EQ(e.MainTable->FieldByName("UF_EMPRESA").AsString(), "PR");
        e.MainTable->Cancel();
        e.ModalResult.Set(ui::mrCancel);
    });
    ui::Application->UserClick(registro->B_Novo);
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(EditorCampos, TheItemSearchFindsByCodeOrByTheStartOfTheDescription) {
    Lista(Nota(9331, 331));
    Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) VALUES (8801, 'ADUBO NPK')");
    Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) VALUES (8802, 'CALCARIO')");
    for (int m : {8801, 8802})
        Executa(
            "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
            " CODIGO_ALMOXARIFADO) VALUES (:i, 9331, :m, 1)",
            {{"i", rtl::Variant(m + 90000)}, {"m", rtl::Variant(m)}});
    const std::string aviso =
        "O valor inserido não é válido. Por favor, insira um número ou escolha a opção \"DESCRIÇÃO\" no campo de "
        "Pesquisa";
    Altera([&](Editor& e) {
        db::Query& itens = *e.Q_Item_Entrada;
        EXPECT_EQ(e.cbCampoPesquisaItens->Text(), "Código");
        ui::Application->UserType(e.edtPesquisaItens, "8802");
        EXPECT_EQ(itens.FieldByName("CODIGO_MATERIAL").AsInteger(), 8802);
        // Letters under "Código": the message once per change of the text.
        e.edtPesquisaItens->Text = std::string();
        ui::Application->UserType(e.edtPesquisaItens, "ca");
        EXPECT_EQ(runner->MessageTexts(), (std::vector<std::string>{aviso, aviso}));
        // Choosing "Descrição" clears the text; a prefix in any case finds the item.
        ui::Application->UserAct(e.cbCampoPesquisaItens, [&] { e.cbCampoPesquisaItens->Select(1); });
        EXPECT_EQ(e.edtPesquisaItens->Text(), "");
        itens.First();
        ui::Application->UserType(e.edtPesquisaItens, "cal");
        EXPECT_EQ(itens.FieldByName("CODIGO_MATERIAL").AsInteger(), 8802);
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste
