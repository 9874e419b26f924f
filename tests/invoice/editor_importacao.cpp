// The item editor's warehouse, unit and quantity, direct application, import
// declaration with its additions, remittance note and book observations, as
// a clerk types them; and the invoice editor's checks of the import data and
// of its sales invoices.
#include <vector>

#include "frame/forms/U_PesquisaGlobal2.h"
#include "invoice/items/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "platform/ui/stdctrls.h"
#include "tests/invoice/item_apoio.h"

namespace comandos_teste {
namespace {

class ItemImportacao : public ItemNovo {
protected:
    static void Digita(ui::Control* campo, const std::string& texto, ui::Control* proximo) {
        DigitaCampo(campo, texto, proximo);
    }
    static void AbreAba(ItemEditor& i, ui::TabSheet* aba) {
        ui::Application->UserAct(i.PageControl1, [&] { i.PageControl1->SelectPage(aba); });
    }
    // Category 92: imports; its items carry the declaration's data.
    void CategoriaImportacao() {
        Executa("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, FRETE,"
                " ID_MODELO_DOCUMENTO_EFD, LIVRO_FISCAL, IMPORTACAO, ESTOQUE, UTILIZA_INVOICE)"
                " VALUES (92, 'IMPORTAÇÃO DE INSUMOS', 0, 1, 1, 1, 1, 1)");
    }
    // The declaration's data of an item, complete.
    void DadosImportacao(double item) {
        Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET TIPO_DI = 0, NUMERO_DI = '26/1234567-8',"
                " DATA_REGISTRO_DI = TRUNC(SYSDATE) - 5, ID_ENTIDADE_EXPORTADOR = 510, UF_DESEMBARACO = 'SC',"
                " LOCAL_DESEMBARACO = 'PORTO DE ITAJAI', DATA_DESEMBARACO = TRUNC(SYSDATE) - 3,"
                " BASE_CALCULO_IMPORTACAO = 100, DESPESAS_ADUANEIRAS = 0, IOF = 0"
                " WHERE SEQUENCIAL_ITEM_ENTRADA = :k",
                {{"k", rtl::Variant(item)}});
    }
    // A value unlock switch of the editor (made here when the editor has none of that name yet).
    static ui::CheckBox* Switch(ItemEditor& i, const char* nome, std::vector<std::string>& cliques) {
        auto* c = dynamic_cast<ui::CheckBox*>(i.FindComponent(nome));
        if (!c) {
            c = new ui::CheckBox(&i);
            c->Name = nome;
            c->Parent = i.pnlValores;
        }
        c->OnClick = [&cliques, nome](ui::Component*) { cliques.push_back(nome); };
        c->Checked = true;
        cliques.clear();
        return c;
    }
};

TEST_F(ItemImportacao, ThePurchaseQuantityIsConvertedByTheUnitsFactorAndAChangedQuantityReleasesTheSwitches) {
    // The demo's bale "FD" holds 12 sacks of material 1001.
    NovaNota(Nota(9701, 9701));
    Item(970101, 9701);
    std::vector<std::string> cliques;
    NoItem(9701, 9701, 970101, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        item.FieldByName("CODIGO_UNIDADE_MEDIDA").SetAsString("FD");
        Digita(i.DBEdit13, "2", i.DBEdit3);
        EXPECT_DOUBLE_EQ(Num(item, "QUANTIDADE_UND"), 24);
        // In the auxiliary-quantity mode the stock quantity is typed, not converted.
        i.vCalculaQtdeEstoque = false;
        Digita(i.DBEdit13, "3", i.DBEdit3);
        EXPECT_DOUBLE_EQ(Num(item, "QUANTIDADE_UND"), 24);
        i.vCalculaQtdeEstoque = true;
        Digita(i.DBEdit13, "5", i.DBEdit3);
        // 5 -> 6 releases every ticked switch, in the order of the list.
        ui::CheckBox* ipi = Switch(i, "chkLiberadoIPI", cliques);
        ui::CheckBox* base = Switch(i, "chkLiberadaBaseICMS", cliques);
        cliques.clear();
        Digita(i.DBEdit13, "6", i.DBEdit3);
        EXPECT_EQ(cliques, (std::vector<std::string>{"chkLiberadaBaseICMS", "chkLiberadoIPI"}));
        EXPECT_FALSE(base->Checked() || ipi->Checked());
        EXPECT_TRUE(i.ultimaRecomputacaoBases_);
        EXPECT_DOUBLE_EQ(Num(item, "QUANTIDADE_UND"), 72);
        // A change of unit alone recomputes the stock and keeps the switches.
        ipi->Checked = true;
        cliques.clear();
        item.FieldByName("CODIGO_UNIDADE_MEDIDA").SetAsString("SC");
        i.DBLookupComboBox1->OnCloseUp(i.DBLookupComboBox1);
        EXPECT_DOUBLE_EQ(Num(item, "QUANTIDADE_UND"), 6);
        EXPECT_TRUE(ipi->Checked());
        EXPECT_TRUE(cliques.empty());
        EXPECT_FALSE(i.ultimaRecomputacaoBases_);
        // A unit changed from the keyboard recomputes the stock as the key is released.
        ui::Application->UserFocus(i.DBLookupComboBox1);
        item.FieldByName("CODIGO_UNIDADE_MEDIDA").SetAsString("FD");
        ASSERT_DOUBLE_EQ(Num(item, "QUANTIDADE_UND"), 6);
        ui::Application->UserKey(ui::VK_DOWN);
        EXPECT_DOUBLE_EQ(Num(item, "QUANTIDADE_UND"), 72);
        item.Cancel();
    });
}

TEST_F(ItemImportacao, AnUnknownSupplierCodeAndUntickingDirectApplicationWithLinesAreRefused) {
    NovaNota(Nota(9702, 9702));
    Item(970201, 9702, ", APLICACAO_DIRETA", ", 1");
    Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR)"
            " VALUES (1002, 301, 'CAL-77')");
    Executa("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_ITEM_ENTRADA,"
            " SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, VALOR) VALUES (97021, 970201, 9702, 1001, 1, 100)");
    NoItem(9702, 9702, 970201, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        // Another supplier's code is not this supplier's.
        Digita(i.Edit1, "XYZ-1", i.DBEdit13);
        EXPECT_EQ(item.FieldByName("CODIGO_MATERIAL").AsInteger(), 1001);
        ASSERT_TRUE(i.cbTipoAplicacao->Checked());
        ui::Application->UserClick(i.cbTipoAplicacao);
        EXPECT_TRUE(i.cbTipoAplicacao->Checked());
        // Within a new-item command the box goes; the lines go only with the item's save.
        i.Novo_ = true;
        ui::Application->UserClick(i.cbTipoAplicacao);
        i.Novo_ = false;
        EXPECT_FALSE(i.cbTipoAplicacao->Checked());
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9702"),
                  "1");
        i.Grava();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9702"),
                  "0");
        if (item.State() != db::dsBrowse) item.Cancel();
    });
    const auto textos = runner->MessageTexts();
    ASSERT_GE(textos.size(), 2u);
    EXPECT_EQ(textos[0], "Código Material Fornecedor não Cadastrado !");
    EXPECT_EQ(textos[1], "Não é possível desabilitar esta opção, pois existe uma ou mais distribuições financeiras "
                         "relacionadas !");
}

TEST_F(ItemImportacao, TheDeclarationChecksStopAtTheFirstGapOnItsSubTabAndControl) {
    CategoriaImportacao();
    NotaTeste n = Nota(9703, 9703);
    n.categoria = 92;
    NovaNota(n);
    Item(970301, 9703);
    DadosImportacao(970301);
    struct Caso {
        const char* coluna;
        const char* texto;
        const char* controle;  // empty: the item passes
    };
    const Caso casos[] = {
        {"TIPO_DI", "Para nota de importação é necessário informar o Tipo DI!", "cxDBRadioGroup2"},
        {"LOCAL_DESEMBARACO", "Para nota de importação é necessário informar o Local Desembaraço!", "DBEdit67"},
        {"DESPESAS_ADUANEIRAS", "Para nota de importação é necessário informar o valor de despesas aduaneiras!",
         "DBEdit36"},
    };
    NoItem(9703, 9703, 970301, [&](Editor& e, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        ASSERT_TRUE(i.TS_Importacao->TabVisible());
        // Customs expenses and IOF of 0 pass.
        EXPECT_NO_THROW(e.validaDadosImportacao());
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.coluna);
            const rtl::Variant antes = item.FieldByName(c.coluna).Value();
            item.FieldByName(c.coluna).Clear();
            runner->ClearRecord();
            EXPECT_THROW(e.validaDadosImportacao(), rtl::EAbort);
            ASSERT_FALSE(runner->MessageTexts().empty());
            EXPECT_EQ(runner->MessageTexts()[0], c.texto);
            EXPECT_EQ(i.PageControl1->ActivePage(), i.TS_Importacao);
            EXPECT_EQ(i.ActiveControl() ? i.ActiveControl()->Name() : std::string(), c.controle);
            item.FieldByName(c.coluna).SetValue(antes);
        }
        item.Cancel();
    });
}

TEST_F(ItemImportacao, AnAdditionStoresItsManufacturerByEntityAndNeedsItsNumber) {
    CategoriaImportacao();
    NotaTeste n = Nota(9704, 9704);
    n.categoria = 92;
    NovaNota(n);
    Item(970401, 9704);
    DadosImportacao(970401);
    int vezes = 0;
    auto dialogo = [&] {
        runner->OnForm("TF_NotaEntradaDetalheItemAdicao_Novo", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_NotaEntradaDetalheItemAdicao_Novo&>(f);
            if (vezes++ == 0) {
                // Every field lies inside the dialog's client area ("Desconto" was cut off).
                const int cliente = d.Height - ui::Form::kFrameHeight;
                for (int k = 0; k < d.ControlCount(); ++k)
                    EXPECT_LE(d.Controls(k)->BoundsRect().Bottom, cliente) << d.Controls(k)->Name();
                Digita(d.DBEdit1, "1", d.DBEdtCodFabricante);
                Digita(d.DBEdtCodFabricante, "310", d.DBEdit3);
                Digita(d.DBEdit3, "15", d.DBEdit1);
                ui::Application->UserClick(d.B_Grava);
            } else {
                // Without a number the addition is refused and the dialog stays.
                Digita(d.DBEdtCodFabricante, "310", d.DBEdit3);
                ui::Application->UserClick(d.B_Grava);
                EXPECT_TRUE(d.Visible());
                d.MainTable->Cancel();
                f.ModalResult.Set(ui::mrCancel);
            }
        });
    };
    NoItem(9704, 9704, 970401, [&](Editor&, ItemEditor& i) {
        AbreAba(i, i.TS_Importacao);
        ui::Application->UserAct(i.PageControl2, [&] { i.PageControl2->SelectPage(i.TS_Adicao); });
        dialogo();
        ui::Application->UserClick(i.SpeedButton12);
        i.ReabreAdicoes();
        // Entity 510 has two supplier rows (head office and branch): the addition is listed once.
        ASSERT_EQ(i.Q_Adicao->RecordCount(), 1);
        EXPECT_EQ(i.Q_Adicao->FieldByName("CODIGO_FABRICANTE").AsInteger(), 510);
        EXPECT_EQ(i.Q_Adicao->FieldByName("CODIGO_FORNECEDOR").AsInteger(), 310);
        dialogo();
        ui::Application->UserClick(i.SpeedButton12);
        if (i.MainTable->State() != db::dsBrowse) i.MainTable->Cancel();
    });
    EXPECT_EQ(Valor("SELECT NUMERO_ADICAO || ' ' || CODIGO_FABRICANTE || ' ' || DESCONTO FROM KORVA_MAT.ITEM_ENTRADA_ADICAO"
                    " WHERE SEQUENCIAL_ITEM_ENTRADA = 970401"),
              "1 510 15");
    const auto textos = runner->MessageTexts();
    EXPECT_NE(std::find(textos.begin(), textos.end(), "O campo número adição deve ser informado!"), textos.end());
}

TEST_F(ItemImportacao, UntickingTheBookObservationsClearsThemAndAnUnknownRemittanceIsRefused) {
    Pais(55);
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET REALIZAR_APONTAMENTO_RET_REM = 1"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    NovaNota(Nota(9705, 9705));
    Item(970501, 9705,
         ", IMPRIME_OBS_LIVROS, IMPRIME_OBS_CST_ICMS_NOTA, IMPRIME_OBS_ALIQUOTA_ICMS, IMPRIME_OBS_ALIQUOTA_REDUCAO,"
         " IMPRIME_OBS_BASE_CALCULO_ICMS, IMPRIME_OBS_VALOR_ICMS",
         ", 1, '000', 12, 0, 100, 12");
    NoItem(9705, 9705, 970501, [&](Editor&, ItemEditor& i) {
        db::Dataset& item = *i.MainTable;
        ASSERT_TRUE(i.pnlNotaSaida->Visible());
        EXPECT_EQ(i.pnlFabricante->Left(), i.pnlNotaSaida->Left() + i.pnlNotaSaida->Width());
        ASSERT_TRUE(i.DBEditObsAliq->Enabled());
        ui::Application->UserAct(i.PageControl4, [&] { i.PageControl4->SelectPage(i.TabSheet10); });
        ui::Application->UserClick(i.dbCheckImprimeObsLivros);
        for (const char* c : {"IMPRIME_OBS_ALIQUOTA_ICMS", "IMPRIME_OBS_VALOR_ICMS", "IMPRIME_OBS_BASE_CALCULO_ICMS",
                              "IMPRIME_OBS_ALIQUOTA_REDUCAO", "IMPRIME_OBS_LIVROS"})
            EXPECT_DOUBLE_EQ(Num(item, c), 0) << c;
        EXPECT_TRUE(item.FieldByName("IMPRIME_OBS_CST_ICMS_NOTA").IsNull());
        EXPECT_FALSE(i.DBEditObsAliq->Enabled());
        Digita(i.edtNotaRemessa, "999", i.DBEdit13);
        EXPECT_TRUE(item.FieldByName("SEQUENCIAL_NOTA_SAIDA").IsNull());
        item.Cancel();
    });
    const auto textos = runner->MessageTexts();
    EXPECT_NE(std::find(textos.begin(), textos.end(), "Atenção! Nota Remessa não localizada. Por favor verifique."),
              textos.end());
}

TEST_F(ItemImportacao, TheSameSalesInvoiceTwiceOnOneIncomingInvoiceIsRefusedAndItsRowRemoved) {
    CategoriaImportacao();
    NotaTeste n = Nota(9706, 9706);
    n.categoria = 92;
    NovaNota(n);
    Altera(9706, 9706, [&](Editor& e) {
        ASSERT_TRUE(e.TabInvoice->TabVisible());
        db::Query& q = *e.Q_NotaEntradaInvoice;
        if (!q.Active()) q.Open();
        for (int vez = 0; vez < 2; ++vez) {
            q.Append();
            q.FieldByName("ID_INVOICE").SetAsInteger(8201);
            q.FieldByName("VALOR_DESPESA").SetAsFloat(10);
            if (vez == 0)
                q.Post();
            else
                EXPECT_THROW(q.Post(), rtl::EAbort);
        }
        EXPECT_EQ(q.State(), db::dsBrowse);
    });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_INVOICE WHERE SEQUENCIAL_NOTA_ENTRADA = 9706"), "1");
    ASSERT_FALSE(runner->MessageTexts().empty());
    EXPECT_EQ(runner->MessageTexts()[0],
              "Operação não permitida ! Selecione uma invoice que não esteja relacionada para esta Nota de Entrada !");
}

}  // namespace
}  // namespace comandos_teste
