// The settlements and the contract instalment an invoice bills, as the clerk
// picks them: a representative's or an entity's closed settlement of the
// supplier that no other invoice holds, and an open instalment of one of the
// supplier's expense contracts with its number, value and due date.
#include <algorithm>

#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

class EditorFechamentos : public EditorTeste {
protected:
    void SetUp() override {
        EditorTeste::SetUp();
        runner->Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo, ui::HeadlessRunner::kAlways);
    }
    void Categoria(const std::string& coluna) {
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET " + coluna + " = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    }
    // The search shows its rows; the user picks the one whose `coluna` is `escolhe`.
    void Pesquisa(const std::string& coluna, const std::string& escolhe) {
        oferecidos.clear();
        runner->OnForm("TF_PesquisaGlobal5", [this, coluna, escolhe](ui::Form& f) {
            auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next())
                oferecidos.push_back(d.Query->FieldByName(coluna).AsString());
            std::sort(oferecidos.begin(), oferecidos.end());
            ASSERT_TRUE(d.Query->Locate(coluna, {rtl::Variant(escolhe)}));
            ui::Application->UserClick(d.B_OK);
        });
    }
    // The user types into the field and leaves it; the boxes shown come back.
    std::vector<std::string> DigitaESai(ui::Control* campo, const std::string& texto, ui::Control* proximo) {
        runner->ClearRecord();
        Digita(campo, texto, proximo);
        return runner->MessageTexts();
    }
    std::vector<std::string> oferecidos;
};

// Representatives 41 (entity 501, supplier 301) and 42 (entity 510, supplier 310); the
// settlement process started on 01/11/2026 at 08:00.
TEST_F(EditorFechamentos, ARepresentativeSettlementOfTheSupplierNotHeldElsewhereIsOfferedAndAccepted) {
    Categoria("VALIDA_COMISSAO");
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_FECHAMENTO_COMISSAO = TO_DATE('01/11/2026 08:00', 'DD/MM/YYYY HH24:MI')");
    Executa("INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA, ID_ENTIDADE) VALUES (41, 'REP SUL', 501)");
    Executa("INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA, ID_ENTIDADE) VALUES (42, 'REP OESTE', 510)");
    struct Fechamento {
        int id, representante;
        const char* criacao;
        rtl::Variant historico;
    };
    // 9001 closed; 9002 created on the start day before the start time; 9003 not closed;
    // 9004 held by invoice 9642; 9005 of the other representative; 9006 before the start day.
    for (const Fechamento& f :
         {Fechamento{9001, 41, "05/11/2026 10:00", rtl::Variant(1)}, Fechamento{9002, 41, "01/11/2026 07:00", rtl::Variant(2)},
          Fechamento{9003, 41, "05/11/2026 10:00", rtl::Null()}, Fechamento{9004, 41, "05/11/2026 10:00", rtl::Variant(4)},
          Fechamento{9005, 42, "05/11/2026 10:00", rtl::Variant(5)}, Fechamento{9006, 41, "31/10/2026 23:00", rtl::Variant(6)}})
        Executa("INSERT INTO KORVA_FIN.CONTA_CORRENTE_AGENTE (ID_CONTA_CORRENTE_AGENTE, CODIGO_REPRESENTANTE, VALOR,"
                " DATA_CRIACAO, ID_HISTORICO_CALCULO_COMISSAO)"
                " VALUES (:id, :rep, 150, TO_DATE(:criacao, 'DD/MM/YYYY HH24:MI'), :historico)",
                {{"id", rtl::Variant(f.id)},
                 {"rep", rtl::Variant(f.representante)},
                 {"criacao", rtl::Variant(std::string(f.criacao))},
                 {"historico", f.historico}});
    NovaNota(Nota(9642, 642));
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_CONTA_CORRENTE_AGENTE = 9004 WHERE SEQUENCIAL_NOTA_ENTRADA = 9642");
    Lista(Nota(9641, 641));
    Altera([&](Editor& e) {
        ASSERT_TRUE(e.PnlContaCorrente->Visible());
        EXPECT_FALSE(e.Pnl_FechamentoComissaEntidade->Visible());
        db::Field& campo = e.MainTable->FieldByName("ID_CONTA_CORRENTE_AGENTE");
        // What the search offers, the check accepts: the start day counts whole in both.
        Pesquisa("Código Fechamento Comissão", "9002");
        ui::Application->UserClick(e.SbtContaCorrente);
        EXPECT_EQ(oferecidos, (std::vector<std::string>{"9001", "9002"}));
        EXPECT_EQ(campo.AsInteger(), 9002);
        EXPECT_TRUE(runner->MessageTexts().empty());
        EXPECT_TRUE(DigitaESai(e.DBContaCorrente, "9001", e.DBEdit2).empty());
        EXPECT_EQ(campo.AsInteger(), 9001);
        const std::string invalida = "Comissão de Fechamento inválida ou não foi fechada a comissão!";
        const std::pair<const char*, std::string> recusadas[] = {
            {"9003", invalida},
            {"9004", invalida},
            {"9006", invalida},
            {"9005", "Fornecedor informado na nota diferente do representante informado no fechamento da comissão!"}};
        for (const auto& [digitado, mensagem] : recusadas) {
            EXPECT_EQ(DigitaESai(e.DBContaCorrente, digitado, e.DBEdit2), std::vector<std::string>{mensagem}) << digitado;
            EXPECT_TRUE(campo.IsNull()) << digitado;
        }
        // A supplier code typed again takes the settlement back; the CNPJ edit does not.
        DigitaESai(e.DBContaCorrente, "9001", e.DBEdit2);
        e.MainTable->FieldByName("CGC_FORNECEDOR").SetAsString(e.MainTable->FieldByName("CGC_FORNECEDOR").AsString());
        ui::Application->UserFocus(e.DBEdtCNPJPessoa);
        ui::Application->UserType(e.DBEdtCNPJPessoa, "");
        EXPECT_EQ(campo.AsInteger(), 9001);
        ui::Application->UserFocus(e.DBEdit1);
        ui::Application->UserType(e.DBEdit1, "1");
        EXPECT_TRUE(campo.IsNull());
    });
}

TEST_F(EditorFechamentos, AFreightCategorySearchesAndChecksFreightSettlementsOnly) {
    Categoria("VALIDA_FECHAMENTO_FRETE_COMPRA");
    Executa("UPDATE KORVA.CONFIG_KORVA SET INI_FECHAMENTO_COMISSAO_COMPRA = TO_DATE('01/11/2026', 'DD/MM/YYYY')");
    Executa("UPDATE KORVA_VEN.ENTIDADE SET CODIGO_ENTIDADE = 501, FANTASIA = 'CAMPO VERDE' WHERE ID_ENTIDADE = 501");
    Executa("INSERT INTO KORVA_FIN.ESPECIE_COMISSAO (SEQUENCIAL_ESPECIE_COMISSAO, DESCRICAO, GERAR_TITULO)"
            " VALUES (1, 'PELA NOTA', 0)");
    Executa("INSERT INTO KORVA_FIN.ESPECIE_COMISSAO (SEQUENCIAL_ESPECIE_COMISSAO, DESCRICAO, GERAR_TITULO)"
            " VALUES (2, 'POR TITULO', 1)");
    struct Fechamento {
        int id;
        const char* tipo;
        int especie;
        const char* origem;
    };
    // 9101 freight, from the entry screen; 9102 purchase commission; 9103 a species with payables.
    for (const Fechamento& f : {Fechamento{9101, "FG", 1, "E"}, Fechamento{9102, "CG", 1, "E"},
                                Fechamento{9103, "FG", 2, "E"}})
        Executa("INSERT INTO KORVA_VEN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, VALOR, TIPO,"
                " ORIGEM, DATA_CRIACAO, SEQUENCIAL_ESPECIE_COMISSAO)"
                " VALUES (:id, 501, 80, :tipo, :origem, TO_DATE('03/11/2026', 'DD/MM/YYYY'), :especie)",
                {{"id", rtl::Variant(f.id)},
                 {"tipo", rtl::Variant(std::string(f.tipo))},
                 {"origem", rtl::Variant(std::string(f.origem))},
                 {"especie", rtl::Variant(f.especie)}});
    Lista(Nota(9651, 651));
    Altera([&](Editor& e) {
        ASSERT_TRUE(e.Pnl_FechamentoComissaEntidade->Visible());
        EXPECT_EQ(static_cast<ui::Label*>(e.FindComponent("lblPnl_FechamentoComissaEntidade"))->Caption(),
                  "Fechamento Frete Compra");
        Pesquisa("Código Fechamento Comissão", "9101");
        ui::Application->UserClick(e.b_comissaoentidade);
        EXPECT_EQ(oferecidos, std::vector<std::string>{"9101"});
        EXPECT_EQ(e.MainTable->FieldByName("ID_CONTA_CORRENTE_ENTIDADE").AsInteger(), 9101);
        const std::vector<std::string> mensagens = DigitaESai(e.DBE_ComissaoEntidade, "9102", e.DBEdit2);
        ASSERT_EQ(mensagens.size(), 1u);
        EXPECT_EQ(mensagens[0],
                  "Código de Fechamento não Localizado!\rVerifique se o Frete Compra foi fechado ou \r"
                  "Se este fechamento já foi relacionado a um outra Nota Entrada ou \r"
                  "Se está setado a Data de Início do Processo de Fechamento de Frete Compra no Config do Sistema ou \r"
                  "Se a Espécie de Comissão de Fechamento está configurada para gerar título a pagar!");
        EXPECT_TRUE(e.MainTable->FieldByName("ID_CONTA_CORRENTE_ENTIDADE").IsNull());
    });
}

// Contract 61 of supplier 301: instalments T-1 (due 20/11), T-2 (due 20/12) and T-3 that
// invoice 9662 bills; contract 62 only has an instalment another invoice bills.
TEST_F(EditorFechamentos, AContractInstalmentFillsNumberValueAndDueDate) {
    Categoria("CONTRATO_DESPESA");
    Executa("INSERT INTO KORVA_FIN.CONTRATO (ID_CONTRATO, DESCRICAO, CODIGO_FORNECEDOR) VALUES (61, 'LOCACAO GALPAO', 301)");
    Executa("INSERT INTO KORVA_FIN.CONTRATO (ID_CONTRATO, DESCRICAO, CODIGO_FORNECEDOR) VALUES (62, 'VIGILANCIA', 301)");
    struct Parcela {
        int sequencial, contrato;
        const char* numero;
        const char* vencimento;
        double valor;
    };
    for (const Parcela& p : {Parcela{6101, 61, "T-1", "20/11/2026", 300}, Parcela{6102, 61, "T-2", "20/12/2026", 310},
                             Parcela{6103, 61, "T-3", "20/01/2027", 320}, Parcela{6201, 62, "V-1", "20/11/2026", 90}})
        Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ORIGEM, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
                " VALOR, NUMERO_TITULO, DATA_VENCIMENTO, ID_CONTRATO)"
                " VALUES (:seq, 'C', 1, 301, :valor, :numero, TO_DATE(:vencimento, 'DD/MM/YYYY'), :contrato)",
                {{"seq", rtl::Variant(p.sequencial)},
                 {"valor", rtl::Variant(p.valor)},
                 {"numero", rtl::Variant(std::string(p.numero))},
                 {"vencimento", rtl::Variant(std::string(p.vencimento))},
                 {"contrato", rtl::Variant(p.contrato)}});
    for (auto [seq, num, titulo] : {std::tuple{9662, 662, 6103}, std::tuple{9663, 663, 6201}}) {
        NovaNota(Nota(seq, num));
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET SEQUENCIAL_TITULO_PAGAR = :t WHERE SEQUENCIAL_NOTA_ENTRADA = :s",
                {{"t", rtl::Variant(titulo)}, {"s", rtl::Variant(seq)}});
    }
    Lista(Nota(9661, 661));
    Altera([&](Editor& e) {
        ASSERT_TRUE(e.grbContratoDespesas->Visible());
        db::Dataset& n = *e.MainTable;
        Pesquisa("Contrato", "61");
        ui::Application->UserClick(e.btnContrato);
        EXPECT_EQ(oferecidos, std::vector<std::string>{"61"});
        EXPECT_EQ(n.FieldByName("DESCRICAO_CONTRATO").AsString(), "LOCACAO GALPAO");
        Pesquisa("Sequencial", "6102");
        ui::Application->UserClick(e.btnParcela);
        EXPECT_EQ(oferecidos, (std::vector<std::string>{"6101", "6102"}));
        EXPECT_EQ(n.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsInteger(), 6102);
        EXPECT_EQ(n.FieldByName("NUMERO_TITULO").AsString(), "T-2");
        EXPECT_DOUBLE_EQ(n.FieldByName("VALOR_TITULO").AsFloat(), 310);
        EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy", n.FieldByName("VENCIMENTO_PARCELA").AsDateTime()), "20/12/2026");
        // Another number typed while the payable is held still reads the held payable.
        DigitaESai(e.edtParcela, "T-1", e.DBEdit2);
        EXPECT_EQ(n.FieldByName("NUMERO_TITULO").AsString(), "T-2");
        // A due date before the entry date (10/11/2026) is refused.
        n.FieldByName("VENCIMENTO_PARCELA").SetAsDateTime(rtl::EncodeDate(2026, 11, 9));
        runner->ClearRecord();
        ui::Application->UserFocus(e.edtDataVencimento);
        ui::Application->UserFocus(e.DBEdit2);
        EXPECT_EQ(runner->MessageTexts(),
                  std::vector<std::string>{"Atenção! A data de entrada da nota não pode ser maior que a data de "
                                           "vencimento da parcela do título do contrato!"});
        n.FieldByName("VENCIMENTO_PARCELA").SetAsDateTime(rtl::EncodeDate(2026, 12, 20));
        // Contract 62 has nothing left to bill: its description goes.
        EXPECT_EQ(DigitaESai(e.edtContrato, "62", e.DBEdit2), std::vector<std::string>{});
        EXPECT_TRUE(n.FieldByName("DESCRICAO_CONTRATO").IsNull());
    });
}

TEST_F(EditorFechamentos, TheInstalmentSearchRefusesToOpenWithoutAContract) {
    Categoria("CONTRATO_DESPESA");
    Lista(Nota(9671, 671));
    Altera([&](Editor& e) {
        runner->ClearRecord();
        ui::Application->UserClick(e.btnParcela);
        EXPECT_EQ(runner->MessageTexts(),
                  std::vector<std::string>{"É necessário informar o contrato antes de pesquisar a parcela!"});
        EXPECT_TRUE(std::find(runner->FormsShown().begin(), runner->FormsShown().end(), "TF_PesquisaGlobal5") ==
                    runner->FormsShown().end());
    });
}

}  // namespace
}  // namespace comandos_teste
