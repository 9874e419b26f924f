// The taxes tab of the invoice editor: "Processar" regenerating only the
// automatic rows, the IBS/CBS lines of the tax reform, a manual row through
// the tax-row dialog, and the other taxes through theirs with the checks of
// their type and base.
#include <functional>

#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"
#include "tests/invoice/editor_apoio.h"

namespace comandos_teste {
namespace {

class ImpostosEditor : public EditorAberto {
protected:
    void Tributo(int seq, double nota, int tipo, int tributacao, double base, const char* origem) {
        Executa("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
                " CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ORIGEM)"
                " VALUES (:seq, :nota, :tipo, :trib, 1101, :base, :origem)",
                {{"seq", rtl::Variant(seq)},
                 {"nota", rtl::Variant(nota)},
                 {"tipo", rtl::Variant(tipo)},
                 {"trib", rtl::Variant(tributacao)},
                 {"base", rtl::Variant(base)},
                 {"origem", rtl::Variant(std::string(origem))}});
    }
    void Item(double seq, double nota, double ibsUf, double ibsMun, double cbs) {
        Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                " CODIGO_ALMOXARIFADO, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_MERCADORIA, VALOR_TOTAL,"
                " CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, BASE_CALCULO_ICMS, ICMS, VALOR_ICMS_NFE,"
                " BASE_CALCULO_IBS_CBS, ALIQUOTA_IBS_UF, ALIQUOTA_IBS_MUN, ALIQUOTA_CBS, VALOR_IBS_UF, VALOR_IBS_MUN,"
                " VALOR_IBS, VALOR_CBS) VALUES (:seq, :nota, 1001, 1, 10, 10, 100, 100, 1101, '000', 100, 12, 12, 100,"
                " :uf, :mun, :cbs, :uf, :mun, :uf + :mun, :cbs)",
                {{"seq", rtl::Variant(seq)},
                 {"nota", rtl::Variant(nota)},
                 {"uf", rtl::Variant(ibsUf)},
                 {"mun", rtl::Variant(ibsMun)},
                 {"cbs", rtl::Variant(cbs)}});
    }
    std::vector<std::string> Linhas(Editor& e) {
        std::vector<std::string> r;
        db::Query* q = e.Q_Grid_Tributacao;
        for (q->First(); !q->Eof(); q->Next())
            r.push_back(q->FieldByName("TIPO_IMPOSTO").AsString() + " " + q->FieldByName("ALIQUOTA").AsString() + " " +
                        q->FieldByName("IMPOSTO_CREDITADO").AsString());
        return r;
    }
};

TEST_F(ImpostosEditor, ProcessarReplacesOnlyTheAutomaticRows) {
    NovaNota(Nota(9401, 901));
    Item(940101, 9401, 0, 0, 0);
    Tributo(1, 9401, 1, 2, 40, "M");
    Tributo(2, 9401, 1, 1, 999, "A");
    Altera(9401, 901, [&](Editor& e) {
        e.PageControl1->ActivePage = e.TabSheetImpostos;
        e.Edit1->Text = "1101";
        e.Edit1Exit(e.Edit1);
        e.b_gera_tributacao->Enabled = true;
        ui::Application->UserClick(e.b_gera_tributacao);
        // The manual exempt row (no rate) and the rows generated from the item.
        EXPECT_EQ(Linhas(e), (std::vector<std::string>{"ICMS  ", "ICMS 12 12", "IPI 0 0"}));
        // In the editor's transaction, which the clerk's leaving without saving undoes.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA IN (1, 2)"),
                  "1");
        EXPECT_EQ(Valor("SELECT ORIGEM || ' ' || BASE_CALCULO FROM KORVA_MAT.TRIBUTACAO_ENTRADA"
                        " WHERE SEQUENCIAL_NOTA_ENTRADA = 9401 AND CODIGO_TIPO_IMPOSTO = 1 AND CODIGO_TIPO_TRIBUTACAO = 1"),
                  "A 100");
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(ImpostosEditor, IbsAndCbsLinesOnlyUnderTheTaxReformOnePerRate) {
    NovaNota(Nota(9402, 902));
    Item(940201, 9402, 0.1, 0.0, 0.9);
    Item(940202, 9402, 0.1, 0.0, 0.9);
    Item(940203, 9402, 0.05, 0.05, 0.9);  // another pair of IBS rates
    // No reform date set: no lines.
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = NULL");
    Altera(9402, 902, [&](Editor& e) { EXPECT_TRUE(Linhas(e).empty()); });
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE('01/11/2026', 'DD/MM/YYYY')");
    Altera(9402, 902, [&](Editor& e) {
        EXPECT_EQ(Linhas(e), (std::vector<std::string>{"IBS 0,1 0,1", "IBS 0,1 0,2", "CBS 0,9 2,7"}));
    });
    // Entered before the reform: no lines.
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE('11/11/2026', 'DD/MM/YYYY')");
    Altera(9402, 902, [&](Editor& e) { EXPECT_TRUE(Linhas(e).empty()); });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(ImpostosEditor, AManualTaxRowStartsExemptIcmsWithRateAndValueLocked) {
    NovaNota(Nota(9403, 903));
    NotaTeste frete = Nota(9404, 904);
    frete.categoria = 31;
    NovaNota(frete);
    Altera(9403, 903, [&](Editor& e) {
        e.Edit1->Text = "1101";
        e.Edit1Exit(e.Edit1);
        auto* d = korva::F_Nota_Entrada_Detalhe_Tributacao_Novo;
        ASSERT_NE(d, nullptr);
        runner->OnForm("TF_Nota_Entrada_Detalhe_Tributacao_Novo", [&](ui::Form&) {
            EXPECT_EQ(d->Caption(), "Nota Entrada Tributação Detalhe ");
            EXPECT_EQ(d->rtipoimposto->Value(), "1");
            EXPECT_EQ(d->cx->Value(), "2");
            EXPECT_TRUE(d->DBEdit1->Enabled());
            EXPECT_FALSE(d->DBEdit2->Enabled());
            EXPECT_FALSE(d->DBEdit3->Enabled());
            EXPECT_TRUE(d->DBEdit4->Enabled());
            for (int i = 0; i < 5; ++i) EXPECT_EQ(d->cx->ItemEnabled(i), i == 1 || i == 2) << i;
            // "Outras", then IPI: the lock comes back with "Isentas".
            d->MainTable->FieldByName("CODIGO_TIPO_TRIBUTACAO").SetAsFloat(3);
            d->MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").SetAsFloat(2);
            d->rtipoimpostoClick(d->rtipoimposto);
            EXPECT_EQ(d->cx->Value(), "2");
            d->MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").SetAsFloat(1);
            d->cxExit(d->cx);
            d->MainTable->FieldByName("BASE_CALCULO").SetAsFloat(40);
            ui::Application->UserClick(d->B_Grava);
        });
        d->NovoRegistro(e.Q_Grid_Tributacao);
        EXPECT_EQ(Valor("SELECT CODIGO_TIPO_IMPOSTO || '/' || CODIGO_TIPO_TRIBUTACAO || '/' || BASE_CALCULO || '/' ||"
                        " ALIQUOTA || '/' || ORIGEM || '/' || CODIGO_NATUREZA_OPERACAO || '/' || OBSERVACOES"
                        " FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9403"),
                  "1/2/40/0/M/1101/ISENTO CONFORME ART. 6º DO RICMS");
    });
    // A freight invoice's row: everything but the observations locked, ICMS "Tributado".
    registro->Free();
    registro = nullptr;
    Altera(9404, 904, [&](Editor& e) {
        auto* d = korva::F_Nota_Entrada_Detalhe_Tributacao_Novo;
        runner->OnForm("TF_Nota_Entrada_Detalhe_Tributacao_Novo", [&](ui::Form& f) {
            EXPECT_EQ(d->rtipoimposto->Value(), "1");
            EXPECT_EQ(d->cx->Value(), "1");
            for (ui::Control* c : std::initializer_list<ui::Control*>{d->DBEdit1, d->DBEdit2, d->DBEdit3, d->DBEdit4,
                                                                      d->rtipoimposto, d->cx})
                EXPECT_FALSE(c->Enabled()) << c->Name();
            EXPECT_TRUE(d->DBEdit5->Enabled());
            runner->Answer("Dados alterados", ui::mrNo);
            f.ModalResult.Set(ui::mrCancel);
        });
        d->NovoRegistro(e.Q_Grid_Tributacao);
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(ImpostosEditor, AnOtherTaxIsCheckedForItsTypeAndItsBase) {
    Pais(55);
    NovaNota(Nota(9405, 905));  // total 100
    NotaTeste frete = Nota(9406, 906);
    frete.categoria = 31;
    NovaNota(frete);
    struct Caso {
        double nota;
        int numero;
        int tipo;
        double base;
        const char* texto;  // empty: stored
    };
    const Caso casos[] = {
        {9405, 905, 11, 10, "Tipo imposto inválido !"},  // ISS belongs to the summary
        {9406, 906, 11, 10, ""},                         // but not on a freight invoice
        {9405, 905, 99, 10, "Tipo imposto inválido !"},  // not of the country
        {9405, 905, 20, 100.004, ""},
        {9405, 905, 20, 100.01, "ATENÇÃO: a base de cálculo informada (100,01) está maior que o total da nota (100,00)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.tipo) + " " + std::to_string(c.base));
        if (registro) registro->Free();
        registro = nullptr;
        const size_t antes = runner->Messages().size();
        Altera(c.nota, c.numero, [&](Editor& e) {
            auto* d = korva::F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo;
            ASSERT_NE(d, nullptr);
            runner->OnForm("TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo", [&](ui::Form& f) {
                d->MainTable->FieldByName("CODIGO_TIPO_IMPOSTO").SetAsFloat(c.tipo);
                d->MainTable->FieldByName("BASE_CALCULO").SetAsFloat(c.base);
                try {
                    d->Grava();
                    f.Close();
                } catch (const rtl::EAbort&) {
                    runner->Answer("Dados alterados", ui::mrNo);
                    f.ModalResult.Set(ui::mrCancel);
                }
            });
            d->NovoRegistro(e.Q_Outra_Tributacao);
        });
        std::string visto;
        for (size_t i = antes; i < runner->Messages().size(); ++i)
            if (runner->Messages()[i].Text.rfind("Dados alterados", 0) != 0) visto = runner->Messages()[i].Text;
        EXPECT_EQ(visto, c.texto);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                        std::to_string(static_cast<int>(c.nota)) + " AND CODIGO_TIPO_IMPOSTO = " + std::to_string(c.tipo)),
                  std::string(c.texto).empty() ? "1" : "0");
        Executa("DELETE FROM KORVA_MAT.TRIBUTACAO_ENTRADA");
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(ImpostosEditor, AFixedRateWithholdingAsksForItsRetentionCodeAndKeepsRateTimesBase) {
    Pais(55);
    NovaNota(Nota(9407, 907));
    Altera(9407, 907, [&](Editor& e) {
        auto* d = korva::F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo;
        runner->OnForm("TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo", [&](ui::Form& f) {
            db::Dataset& t = *d->MainTable;
            t.FieldByName("CODIGO_TIPO_IMPOSTO").SetAsFloat(15);
            d->DBEdit4Exit(d->DBEdit4);
            EXPECT_EQ(t.FieldByName("NOME_IMPOSTO").AsString(), "IRRF RETIDO NA FONTE");
            EXPECT_EQ(t.FieldByName("ALIQUOTA").AsString(), "1,5");
            EXPECT_FALSE(d->DBEdit2->Enabled());
            EXPECT_TRUE(d->PanelCodigoRetencao->Visible());
            // A code permitted for another tax type only is refused.
            t.FieldByName("CODIGO_RETENCAO").SetAsFloat(9999);
            EXPECT_THROW(d->DBEdit5Exit(d->DBEdit5), rtl::EAbort);
            t.FieldByName("CODIGO_RETENCAO").SetAsFloat(1708);
            d->DBEdit5Exit(d->DBEdit5);
            d->DBEdit1->Text = "80";
            t.FieldByName("BASE_CALCULO").SetAsFloat(80);
            d->DBEdit1Exit(d->DBEdit1);
            EXPECT_EQ(t.FieldByName("IMPOSTO_CREDITADO").AsString(), "1,2");
            d->Grava();
            f.Close();
        });
        d->NovoRegistro(e.Q_Outra_Tributacao);
    });
    EXPECT_EQ(Valor("SELECT ALIQUOTA || '/' || IMPOSTO_CREDITADO || '/' || DESTACADO || '/' || ID_TIPO_RETENCAO_IRRF"
                    " FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9407"),
              "1,5/1,2/0/1");
    EXPECT_EQ(runner->MessageTexts(),
              std::vector<std::string>{
                  "Atenção! Este tipo de retenção não é permitido para este imposto! Verifique o cadastro de Tipo Imposto!"});
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// The type search offers the country's entry types allowed for the category,
// without the summary's types: ISS only on a freight invoice.
TEST_F(ImpostosEditor, TheTaxTypeSearchOffersTheTypesTheInvoiceMayCarry) {
    Pais(55);
    NovaNota(Nota(9408, 908));
    NotaTeste frete = Nota(9409, 909);
    frete.categoria = 31;
    NovaNota(frete);
    Executa("INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA, PERMITIR_TODAS_CATEGORIAS)"
            " VALUES (30, 'INSS SÓ DE FRETES', 1, 0)");
    Executa("INSERT INTO KORVA_FIS.PAIS_TIPO_IMPOSTO (ID_PAIS, CODIGO_TIPO_IMPOSTO) VALUES (1, 30)");
    Executa("INSERT INTO KORVA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_TIPO_IMPOSTO)"
            " VALUES (31, 30)");
    struct Caso {
        double nota;
        int numero;
        std::vector<std::string> codigos;
    };
    for (const Caso& c : {Caso{9408, 908, {"15", "20", "21"}}, Caso{9409, 909, {"11", "15", "20", "21", "30"}}}) {
        SCOPED_TRACE(c.numero);
        if (registro) registro->Free();
        registro = nullptr;
        std::vector<std::string> oferecidos;
        Altera(c.nota, c.numero, [&](Editor& e) {
            auto* d = korva::F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo;
            runner->OnForm("TF_PesquisaGlobal", [&](ui::Form& f) {
                db::Query& q = *static_cast<korva::TF_PesquisaGlobal&>(f).Query;
                for (q.First(); !q.Eof(); q.Next()) oferecidos.push_back(q.Fields(0).AsString());
                q.Locate("Código", rtl::Variant(20));
                ui::Application->UserClick(static_cast<korva::TF_PesquisaGlobal&>(f).B_OK);
            });
            runner->OnForm("TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo", [&](ui::Form& f) {
                ui::Application->UserClick(d->b_imposto);
                EXPECT_EQ(d->MainTable->FieldByName("NOME_IMPOSTO").AsString(), "FUNRURAL");
                runner->Answer("Dados alterados", ui::mrNo);
                f.Close();
            });
            d->NovoRegistro(e.Q_Outra_Tributacao);
        });
        EXPECT_EQ(oferecidos, c.codigos);
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

TEST_F(ImpostosEditor, DeletingASummaryRowAsksAndAnEmptySummaryHasNothingToRemove) {
    NovaNota(Nota(9410, 910));
    Tributo(1, 9410, 1, 2, 40, "M");
    Altera(9410, 910, [&](Editor& e) {
        e.PageControl1->ActivePage = e.TabSheetImpostos;
        e.b_exclui_tributacao->Enabled = true;
        runner->Answer("Deseja excluir registro?", ui::mrYes);
        ui::Application->UserClick(e.b_exclui_tributacao);
        EXPECT_TRUE(e.Q_Grid_Tributacao->IsEmpty());
        // The refresh after the delete hides the grid's button panel: the grid's pop-up menu remains.
        ui::Application->UserMenu(e.ExcluiTributacao1);
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9410"), "0");
    ASSERT_EQ(runner->Messages().size(), 2u);
    EXPECT_EQ(runner->Messages()[1].Caption, ".:: Advertência ::.");
    EXPECT_EQ(runner->Messages()[1].Text, "Não existe Tributação gerada para ser removida!");
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste
