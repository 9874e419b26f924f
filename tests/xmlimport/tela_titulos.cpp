// The instalments of the import as a clerk sees them: a carrier's rules on a
// CT-e once the freight category is chosen, the insert and delete commands,
// the supplier's advances (blue, not typed over) and the picker of several
// advances with its refusals; and the panel a category asks for.
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "tests/xmlimport/tela_apoio.h"
#include "xmlimport/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"

namespace tela_teste {
namespace {

const char* const kCTe = "xmlimport/43120178408960000182570010000000041000000047-procCTe-v4.xml";

class Titulos : public TelaTeste {
protected:
    // The CT-e's carrier (of another state) with its instalment rules.
    void Transportadora(const std::vector<std::pair<int, double>>& regras) {
        Fornecedor(9802, "78408960000182", "KERBER E CIA. LTDA.", "PR");
        Executa("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE,"
                " ID_TRANSP_PARAMETROS_REGRAS) VALUES (9802, 'KERBER E CIA. LTDA.', 9802, 77)");
        for (const auto& [numero, percentual] : regras)
            Executa("INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_PARCELAS (ID_TRANSP_PARAMETROS_REGRAS, NUMERO, PERCENTUAL,"
                    " DIAS_VENCIMENTO) VALUES (77, :n, :p, :d)",
                    {{"n", rtl::Variant(numero)}, {"p", rtl::Variant(percentual)}, {"d", rtl::Variant(numero * 30)}});
        Executa("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_FECHAMENTO_FIN_FRETE = 1");
    }

    std::string CTeDe(const std::string& total) {
        std::string x = LeArquivo(kCTe);
        for (const char* t : {"<vTPrest>2300.00</vTPrest>", "<vRec>2300.00</vRec>"}) {
            std::string n = t;
            const size_t a = n.find('>') + 1, b = n.rfind('<');
            n.replace(a, b - a, total);
            x.replace(x.find(t), std::string(t).size(), n);
        }
        return x;
    }

    void Categoria(Tela& s, const std::string& c) {
        s.edt_Data->Date = rtl::EncodeDate(2012, 1, 10);
        s.edt_CategoriaEntrada->Text = c;
        s.edt_CategoriaEntradaExit(&s);
    }
};

TEST_F(Titulos, TheCarriersRulesSplitTheFreightOnceTheCategoryIsChosen) {
    struct Caso {
        std::vector<std::pair<int, double>> regras;
        const char* total;
        std::vector<std::string> parcelas;
    };
    const Caso casos[] = {
        {{{1, 30}, {2, 30}, {3, 0}}, "100.01",
         {"30,00|05/02/2012|1|4", "30,00|06/03/2012|0|4", "40,01|05/04/2012|0|4"}},
        {{{1, 50}, {2, 0}}, "10.25", {"5,13|05/02/2012|1|4", "5,12|06/03/2012|0|4"}},
        {{{1, 100}}, "0", {}},  // a zero total appends nothing
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.total);
        Executa("DELETE FROM KORVA_VEN.TRANSP_PARAMETROS_PARCELAS");
        Executa("DELETE FROM KORVA_VEN.TRANSPORTADORA WHERE SEQUENCIAL_TRANSPORTADORA = 9802");
        Executa("DELETE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 9802");
        Executa("DELETE FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = 9802");
        Transportadora(c.regras);
        Cria(CTeDe(c.total), "CTE");
        Mostra([&](Tela& s) {
            // Loaded without a category: the document's fat.
            EXPECT_EQ(s.RxMTitulos->RecordCount(), 1);
            Categoria(s, "31");
            EXPECT_EQ(Linhas(*s.RxMTitulos, {"Valor", "DataVencimento", "Aprovado", "NumeroDuplicata"}), c.parcelas);
            // The rules decide: the clerk adds and deletes none.
            EXPECT_FALSE(s.sbInserirTitulo->Enabled());
            EXPECT_FALSE(s.sbExcluirTitulo->Enabled());
        });
        tela->Free();
        tela = nullptr;
    }
}

TEST_F(Titulos, TheClerkAddsAndDeletesCteInstalmentsButNotNFeOnes) {
    Fornecedor(9802, "78408960000182", "KERBER E CIA. LTDA.", "PR");
    Cria(LeArquivo(kCTe), "CTE");
    Mostra([](Tela& s) {
        ui::Application->UserClick(s.sbInserirTitulo);
        EXPECT_EQ(Linhas(*s.RxMTitulos, {"Valor", "NumeroDuplicata", "DataVencimento", "Fornecedor", "RazaoSocial"}),
                  (std::vector<std::string>{"2.300,00|4|06/01/2012|9802|KERBER E CIA. LTDA.",
                                            "0,00|0|06/01/2012|9802|KERBER E CIA. LTDA."}));
        // A supplier code that is no supplier is refused.
        db::MemTable& t = *s.RxMTitulos;
        t.Edit();
        try {
            t.FieldByName("Fornecedor").SetAsFloat(424242);
            ADD_FAILURE() << "accepted";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Fornecedor não existe!");
        }
        t.FieldByName("Fornecedor").SetAsFloat(9810);
        EXPECT_EQ(t.FieldByName("RazaoSocial").AsString(), "FORJARIA TESTE LTDA");
        t.Post();
        ui::Application->UserClick(s.sbExcluirTitulo);
        EXPECT_EQ(s.RxMTitulos->RecordCount(), 1);
    });
    tela->Free();
    tela = nullptr;
    Cria(NFe("2024-01-15T10:20:30-03:00", "100", {}, {{"001", "2024-02-15", "100"}}), "NFE");
    Mostra([](Tela& s) {
        // Hidden for an NF-e, and the commands leave the instalments alone.
        s.sbInserirTituloClick(s.sbInserirTitulo);
        s.sbExcluirTituloClick(s.sbExcluirTitulo);
        EXPECT_EQ(Linhas(*s.RxMTitulos, {"NumeroDuplicata"}), (std::vector<std::string>{"001"}));
    });
}

class Adiantamentos : public TelaTeste {
protected:
    void SetUp() override {
        TelaTeste::SetUp();
        // Three paid advances and an unpaid one, in the list's order.
        Adiantamento(97011, 9810, 40, "AD-11");
        Adiantamento(97012, 9810, 50, "AD-12");
        Adiantamento(97013, 9810, 70, "AD-13");
        Adiantamento(97014, 9810, 10, "AD-14");
        Executa("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_BAIXA = TO_DATE('05/11/2026', 'DD/MM/YYYY')"
                " WHERE SEQUENCIAL_TITULO_PAGAR IN (97011, 97012, 97013)");
    }
    // The picker with the rows of these numbers marked, then "Adiciona no Vencimento".
    void Marca(korva::TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3& p, const std::vector<std::string>& numeros) {
        p.DBGrid1->ClearSelection();
        for (int i = 0; i < p.DBGrid1->RowCount(); ++i)
            for (const std::string& n : numeros)
                if (p.DBGrid1->RowValue(i, "NUMERO_TITULO").AsString() == n) p.DBGrid1->SelectRow(i, true);
        runner->ClearRecord();
        ui::Application->UserClick(p.btnAdicionaVencimento);
    }
};

TEST_F(Adiantamentos, SeveralAreChosenInThePickerWithItsRefusals) {
    Cria(NFe("2024-01-15T10:20:30-03:00", "100", {}, {{"001", "2024-02-15", "100"}}), "NFE");
    runner->Answer("Foram localizados adiantamentos", ui::mrYes);
    std::vector<std::string> depois;
    runner->OnForm("TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3", [&](ui::Form& f) {
        auto& p = static_cast<korva::TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3&>(f);
        EXPECT_DOUBLE_EQ(p.rVALOR_TOTAL, 100);
        EXPECT_EQ(p.DBGrid1->RowCount(), 4);
        Marca(p, {});
        EXPECT_EQ(runner->MessageTexts(), (std::vector<std::string>{"ATENÇÃO: É necessário selecionar o(s) Titulo(s) !"}));
        Marca(p, {"AD-12", "AD-13"});
        EXPECT_EQ(runner->MessageTexts(),
                  (std::vector<std::string>{"Atenção! Não é possível adicionar título, pois a somatória dos títulos é "
                                            "superior ao valor total da nota!"}));
        // The unpaid advance stops the pass; the one before it in the list stays added.
        Marca(p, {"AD-11", "AD-14"});
        EXPECT_EQ(runner->MessageTexts(),
                  (std::vector<std::string>{"O adiantamento não está liquidado! Efetue a liquidação deste título (AD-14) "
                                            "para poder inclui-lo nos Vencimentos desta Nota!"}));
        // The advance taken left the list.
        EXPECT_EQ(p.DBGrid1->RowCount(), 3);
        // Each use lists again what an earlier one took; marked again, it is not added twice.
        Marca(p, {"AD-12"});
        EXPECT_TRUE(runner->MessageTexts().empty());
        EXPECT_EQ(p.DBGrid1->RowCount(), 3);
        Marca(p, {"AD-11"});
        EXPECT_TRUE(runner->MessageTexts().empty());
        f.ModalResult.Set(ui::mrCancel);
    });
    Mostra([&](Tela& s) {
        EXPECT_EQ(Linhas(*s.RxMTitulos, {"NumeroDuplicata", "Valor", "Adiantamento", "SequencialTitulo",
                                         "AdiantamentoDescricao"}),
                  (std::vector<std::string>{"AD-11|40,00|1|97011|Adiantamento", "AD-12|50,00|1|97012|Adiantamento",
                                            "001|10,00|0||"}));
        // Advances are drawn blue and not typed over.
        ui::GridColumn* valor = s.view_Titulos->ColumnByFieldName("Valor");
        EXPECT_EQ(s.view_Titulos->PaintCell(0, valor).FontColor, ui::clBlue);
        EXPECT_NE(s.view_Titulos->PaintCell(2, valor).FontColor, ui::clBlue);
        EXPECT_TRUE(valor->PropertiesFor(0)->ReadOnly);
        EXPECT_FALSE(valor->PropertiesFor(2)->ReadOnly);
    });
}

TEST_F(Adiantamentos, ACategoryWithReportsAndAnimalOrdersShowsTheAnimalPanelOnly) {
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = 1, EXIGE_ORDEM_COMPRA_ANIMAIS = 1"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30");
    Executa("DELETE FROM KORVA_FIN.TITULO_PAGAR WHERE CODIGO_FORNECEDOR = 9810");
    std::string x = NFe("2024-01-15T10:20:30-03:00", "100");
    x.insert(x.find("      <total>"),
             "      <det nItem=\"1\"><prod><cProd>A</cProd><xProd>ITEM</xProd><CFOP>5102</CFOP><uCom>PC</uCom>"
             "<qCom>1</qCom><vUnCom>100</vUnCom><vProd>100</vProd></prod><imposto/></det>\n");
    Cria(x, "NFE");
    Mostra([](Tela& s) {
        s.edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
        s.edt_CategoriaEntrada->Text = "30";
        s.edt_CategoriaEntradaExit(&s);
        EXPECT_TRUE(s.gbOrdemCompraAnimais->Visible());
        for (ui::Control* g : std::initializer_list<ui::Control*>{s.gbOrdemCompra, s.gbContratoDespesas,
                                                                 s.gbBoletimOcorrencia, s.cxDB_RegraFinanceira})
            EXPECT_FALSE(g->Visible()) << g->Name();
        EXPECT_EQ(s.ordem_compra_animais, 1);
        EXPECT_EQ(s.solicita_boletim_ocorrencia, 0);
    });
}

}  // namespace
}  // namespace tela_teste
