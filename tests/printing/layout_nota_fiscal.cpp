// The invoice layout register as a person uses it: New and Change on the
// list, the record dialog's name and "Abrir Arquivo", the designer's text,
// preview, save and close question; and the custom paper the e-document
// screens put on their printer.
#include "tests/printing/documentos_cte_apoio.h"

#include "printing/U_LayoutNotaFiscal.h"

namespace documentos_cte {
namespace {

class Layouts : public DocumentosCte {
protected:
    void TearDown() override {
        if (lista) lista->Free();
        lista = nullptr;
        DocumentosCte::TearDown();
    }
    korva::TF_LayoutNotaFiscal* Abre() {
        lista = ui::Create<korva::TF_LayoutNotaFiscal>(ui::Application);
        korva::F_LayoutNotaFiscal = lista;
        lista->Show();
        return lista;
    }
    std::string Layout(const std::string& nome) {
        return Valor("SELECT LAYOUT FROM KORVA_FIS.LAYOUT_NOTA_FISCAL WHERE DESCRICAO = '" + nome + "'");
    }
    // Opens the designer from the record dialog of the list's current row.
    void NoDesigner(const std::function<void(korva::TF_DesignerRelatorio&)>& passos) {
        runner.OnForm("TF_LayoutNotaFiscalDetalhe", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_LayoutNotaFiscalDetalhe&>(f);
            runner.OnForm("TF_DesignerRelatorio",
                          [&](ui::Form& g) { passos(static_cast<korva::TF_DesignerRelatorio&>(g)); });
            ui::Application->UserClick(d.B_AbrirArquivo);
            EXPECT_EQ(d.RB_Designer, nullptr);
            f.ModalResult = ui::mrCancel;
        });
        runner.Answer("Dados alterados", ui::mrNo, ui::HeadlessRunner::kAlways);
        ui::Application->UserClick(lista->B_Altera);
    }
    korva::TF_LayoutNotaFiscal* lista = nullptr;
};

TEST_F(Layouts, ANewRowTakesTheNextSequenceValueAndNeedsAName) {
    Abre();
    EXPECT_FALSE(lista->B_Print->Visible());
    EXPECT_EQ(lista->DBGrid1->ColumnCount(), 2);
    const std::string proximo =
        std::to_string(std::stoi(Valor("SELECT MAX(ID_LAYOUT_NOTA_FISCAL) FROM KORVA_FIS.LAYOUT_NOTA_FISCAL")) + 1);
    runner.OnForm("TF_LayoutNotaFiscalDetalhe", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_LayoutNotaFiscalDetalhe&>(f);
        EXPECT_EQ(f.Caption(), "Detalhes Layout Nota Fiscal");
        EXPECT_EQ(lista->MainTable->FieldByName("ID_LAYOUT_NOTA_FISCAL").AsString(), proximo);
        ui::Application->UserClick(d.B_AbrirArquivo);
        EXPECT_EQ(runner.MessageTexts(),
                  std::vector<std::string>{"É necessário preencher o campo Descrição! Por favor, verifique!"});
        EXPECT_EQ(d.RB_Designer, nullptr);
        ui::Application->UserFocus(d.edtDescricao);
        ui::Application->UserType(d.edtDescricao, "danfe frigorifico");
        ui::Application->UserClick(d.B_Grava);
    });
    ui::Application->UserClick(lista->B_Novo);
    EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORVA_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = " + proximo),
              "DANFE FRIGORIFICO");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.LAYOUT_NOTA_FISCAL WHERE DESCRICAO IS NULL"), "0");

    // Its designer starts on an empty report.
    bool visto = false;
    NoDesigner([&](korva::TF_DesignerRelatorio& g) {
        visto = true;
        EXPECT_EQ(g.TextoModelo(), "");
        EXPECT_EQ(g.lvEstrutura->ItemCount(), 0);
        ui::Application->UserClick(g.btnFechar);
    });
    EXPECT_TRUE(visto);
}

TEST_F(Layouts, TheDesignerShowsTheTemplateAndAsksBeforeLosingAChange) {
    Abre();
    ASSERT_EQ(lista->MainTable->FieldByName("DESCRICAO").AsString(), "DANFE PROPRIO");
    const std::string original = Layout("DANFE PROPRIO");
    const std::string linhaNova = "label name=\"lblRodape\" box=\"0 20 190 4\" caption=\"Documento interno\"";
    NoDesigner([&](korva::TF_DesignerRelatorio& g) {
        EXPECT_EQ(g.Caption(), "Gerador de Relatórios");
        EXPECT_EQ(g.WindowState(), ui::WindowState::wsMaximized);
        EXPECT_EQ(g.TextoModelo(), original);
        // The bands with their elements, and the pipelines' fields.
        ASSERT_GE(g.lvEstrutura->ItemCount(), 4);
        EXPECT_EQ(g.lvEstrutura->Item(0).Caption, "ppTitleBand1");
        EXPECT_EQ(g.lvEstrutura->Item(1).Caption, "    lblTitulo");
        EXPECT_NE(g.lvEstrutura->Item(1).SubItems.at(1).find("caption=\"NOTA FISCAL\""), std::string::npos);
        bool campo = false;
        for (int i = 0; i < g.lvCampos->ItemCount(); ++i)
            campo = campo || (g.lvCampos->Item(i).Caption == "RBpp_NotaFiscal" &&
                              g.lvCampos->Item(i).SubItems.at(0) == "NUMERO_DOCUMENTO");
        EXPECT_TRUE(campo);

        // A change: Cancel keeps the designer, Yes saves under the row's name.
        g.mmModelo->Lines.SetText(original + linhaNova + "\n");
        runner.Answer("Deseja salvar as alterações?", ui::mrCancel);
        ui::Application->UserClick(g.btnFechar);
        EXPECT_TRUE(g.Visible());
        EXPECT_EQ(Layout("DANFE PROPRIO"), original);
        runner.Answer("Deseja salvar as alterações?", ui::mrYes);
        ui::Application->UserClick(g.btnFechar);
    });
    EXPECT_NE(Layout("DANFE PROPRIO").find(linhaNova), std::string::npos);
    EXPECT_FALSE(database->InTransaction());

    // Reopening loads what was saved; No leaves the row as it is.
    NoDesigner([&](korva::TF_DesignerRelatorio& g) {
        EXPECT_NE(g.TextoModelo().find(linhaNova), std::string::npos);
        bool rodape = false;
        for (int i = 0; i < g.lvEstrutura->ItemCount(); ++i) rodape = rodape || g.lvEstrutura->Item(i).Caption == "    lblRodape";
        EXPECT_TRUE(rodape);
        g.mmModelo->Lines.SetText(original);
        runner.Answer("Deseja salvar as alterações?", ui::mrNo);
        ui::Application->UserClick(g.btnFechar);
    });
    EXPECT_NE(Layout("DANFE PROPRIO").find(linhaNova), std::string::npos);
}

TEST_F(Layouts, TheDesignerNeverEndsATransactionItDidNotStart) {
    Abre();
    database->StartTransaction();
    Executa("INSERT INTO KORVA_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO) VALUES (90, 'DO CHAMADOR')");
    NoDesigner([&](korva::TF_DesignerRelatorio& g) {
        g.mmModelo->Lines.SetText(g.TextoModelo() + "label name=\"lblNovo\" box=\"0 20 50 4\" caption=\"x\"\n");
        ui::Application->UserClick(g.btnSalvar);
        ui::Application->UserClick(g.btnFechar);
    });
    EXPECT_TRUE(database->InTransaction());
    EXPECT_NE(Layout("DANFE PROPRIO").find("lblNovo"), std::string::npos);
    // The caller's rollback takes its own row and the save made inside it.
    database->Rollback();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = 90"), "0");
    EXPECT_EQ(Layout("DANFE PROPRIO").find("lblNovo"), std::string::npos);
}

TEST_F(Layouts, ThePreviewRunsOnTheInvoiceOfTheManagerScreensStatements) {
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, TIPO_DOCUMENTO,"
            " NUMERO_DOCUMENTO, SERIE, NOME_DEST) VALUES (84001, 1, 'A', 1, 7788, '1', 'ATACADO CARNES DO SUL LTDA')");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, ID_NOTA_FISCAL)"
            " VALUES (884001, 7788, 1, 84001)");
    Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) VALUES (884001, 'CORTE TRASEIRO BOVINO')");
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
            " QUANTIDADE_UND) VALUES (884001, 884001, 884001, 1250.5)");
    Abre();
    std::string texto;
    NoDesigner([&](korva::TF_DesignerRelatorio& g) {
        g.edtNotaFiscal->Text = "84001";
        runner.OnForm("TF_Preview", [&](ui::Form& f) {
            for (const report::Page& p : static_cast<korva::TF_Preview&>(f).GetDocument().Pages())
                for (const auto& item : p.Items())
                    if (auto* t = std::get_if<report::TextItem>(&item)) texto += t->text + "|";
            f.ModalResult = ui::mrCancel;
        });
        ui::Application->UserClick(g.btnVisualizar);
        ui::Application->UserClick(g.btnFechar);
    });
    EXPECT_NE(texto.find("7788|"), std::string::npos) << texto;
    EXPECT_NE(texto.find("ATACADO CARNES DO SUL LTDA|"), std::string::npos) << texto;
    EXPECT_NE(texto.find("CORTE TRASEIRO BOVINO|1.250,500|"), std::string::npos) << texto;
}

TEST_F(Layouts, TheVoucherStatementGivesTheTitlesAndTheTotalInSpanishWords) {
    Executa("INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (84, 'guaraníes', 'Gs')");
    Executa("INSERT INTO KORVA_FIS.PARAMETRO_RETENCAO_IVA (CODIGO_EMPRESA, ID_LAYOUT_COMPROVANTE_RETENCAO,"
            " RETENCAO_ALIQUOTA_5, RETENCAO_ALIQUOTA_10) VALUES (1, 1, 30, 30)");
    const std::string fornecedor = Valor("SELECT MIN(CODIGO_FORNECEDOR) FROM KORVA_MAT.FORNECEDOR");
    Executa("INSERT INTO KORVA_FIS.COMPROVANTE_RETENCAO_IVA (ID_RELACIONAMENTO_RETENCAO_IVA, CODIGO_EMPRESA,"
            " CODIGO_FORNECEDOR, CODIGO_INDICE, NUMERO_COMPROVANTE_RETENCAO, DATA_CRIACAO, VALOR_TOTAL_RETENCAO)"
            " VALUES (1, 1, " + fornecedor + ", 84, '001-001-0000123', SYSDATE, 1250721.5)");
    Executa("INSERT INTO KORVA_FIS.COMPROVANTE_RETENCAO_IVA_TITULO VALUES (1, '0002')");
    Executa("INSERT INTO KORVA_FIS.COMPROVANTE_RETENCAO_IVA_TITULO VALUES (1, '0001')");
    korva::TF_LayoutNotaFiscalDetalhe d(nullptr, nullptr);
    d.Q_Imprime_Comprovante_Retencao->ParamByName("ID_RELACIONAMENTO_RETENCAO_IVA").Value = rtl::Variant(1);
    d.Q_Imprime_Comprovante_Retencao->Open();
    ASSERT_FALSE(d.Q_Imprime_Comprovante_Retencao->Eof());
    EXPECT_EQ(d.Q_Imprime_Comprovante_Retencao->FieldByName("NUMERO_TITULOS").AsString(), "0001, 0002");
    EXPECT_EQ(d.Q_Imprime_Comprovante_Retencao->FieldByName("VALOR_TOTAL_EXTENSO").AsString(),
              "un millón doscientos cincuenta mil setecientos veintiún guaraníes con 50/100");
    EXPECT_EQ(d.Q_Imprime_Comprovante_Retencao->FieldByName("CIFRA").AsString(), "Gs");
    // The voucher is dated the day it was created.
    EXPECT_EQ(d.Q_Imprime_Comprovante_Retencao->FieldByName("DATA_COMPROVANTE").AsString(),
              Valor("SELECT TRUNC(SYSDATE) FROM DUAL"));
}

// The e-document screens set up their printer this way: the list made,
// never shown, SetCustomForm("Custom", 18, 18), the list freed.
TEST_F(Layouts, TheCustomPaperGoesWithThisProcesssLaterJobs) {
    auto* l = ui::Create<korva::TF_LayoutNotaFiscal>(ui::Application);
    l->SetCustomForm("Custom", 18, 18);
    l->Free();
    EXPECT_EQ(report::CustomPaperMedia(), "Custom.180x180mm");
    const fs::path arquivo = pasta / "tmp" / "job.pdf";
    std::ofstream(arquivo) << "%PDF-1.4";
    report::PrintFile(arquivo.string());
    EXPECT_NE(fila->Args().find("media=Custom.180x180mm"), std::string::npos) << fila->Args();

    auto* m = ui::Create<korva::TF_LayoutNotaFiscal>(ui::Application);
    m->SetFormToPrinter("A4");
    EXPECT_EQ(report::CustomPaperMedia(), "A4");
    m->SetFormToPrinter("Custom");
    EXPECT_EQ(report::CustomPaperMedia(), "Custom.180x180mm");
    EXPECT_THROW(m->SetCustomForm("Formulario de nota fiscal continua 1", 21, 30), rtl::Exception);
    EXPECT_EQ(report::CustomPaperMedia(), "Custom.180x180mm");

    // Without a printer nothing changes.
    report::ClearCustomPaper();
    fila->SemImpressora();
    m->SetCustomForm("Custom", 18, 18);
    EXPECT_EQ(report::CustomPaperMedia(), "");
    try {
        m->SetFormToPrinter("Custom");
        ADD_FAILURE() << "no printer, no form";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message, "OpenPrinter() failed.");
    }
    m->Free();
}

}  // namespace
}  // namespace documentos_cte
