// The mapping screen on screen, opened on the demo's queued NF-e and CT-e as
// the receipt queue's hand-over opens it, saved as PNGs for a person to look at,
// and the queue's manifestation dialog refusing a short justification.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "server/store.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "xmlimport/U_Notas_Destinadas_Mde.h"

#include <QtWidgets/QWidget>

namespace {

class TelaImportacaoXml : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_xmlimport_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }

    // The host's register opened on a fresh demo store of company 1.
    void SetUp() override {
        // The demo suppliers' open advances are not taken here.
        runner.Answer("adiantamento", ui::mrNo, ui::HeadlessRunner::kAlways);
        conn = teste::AbreRegistroDemo();
        ASSERT_NE(conn, nullptr) << dlerror();
        registro = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
        ASSERT_NE(registro, nullptr);
    }
    void TearDown() override {
        if (registro) registro->Free();
    }

    // The queued document `id` handed to a new mapping screen as the queue's
    // hand-over does it, for the supplier the register found.
    korva::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* Tela(int id, const std::string& especie, double fornecedor) {
        const std::string chave =
            teste::PrimeiroValor(*conn, "SELECT CHAVE FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = " + std::to_string(id));
        const std::string xml = teste::PrimeiroValor(
            *conn, "SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = " + std::to_string(id));
        EXPECT_EQ(chave.size(), 44u);
        korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(registro);
        auto* tela = dynamic_cast<korva::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo*>(&t->Formulario());
        EXPECT_NE(tela, nullptr);
        t->CodigoEmpresa = 1;
        t->UfEmpresa = "SC";
        t->nChaveAcesso = chave;
        t->nEspecie = especie;
        t->CarregaXML(xml);
        t->ExecutaWS(especie);
        if (fornecedor > 0) t->codigo_fornecedor = fornecedor;
        return tela;
    }

    ui::HeadlessRunner runner;
    std::unique_ptr<ora::OracleConnection> conn;
    korva::TF_Nota_Entrada_Novo* registro = nullptr;
};

TEST_F(TelaImportacaoXml, TheDemosQueuedNFeAndCTe) {
    for (const auto& [id, especie] : {std::pair{4401, std::string("NFE")}, std::pair{4402, std::string("CTE")}}) {
        auto* tela = Tela(id, especie, especie == "NFE" ? 310 : 0);
        ASSERT_NE(tela, nullptr);
        teste::SalvaTela(*tela, especie == "NFE" ? "importacao_xml_nfe.png" : "importacao_xml_cte.png");
        EXPECT_EQ(tela->L_Remetente->Caption(),
                  especie == "NFE" ? "METALURGICA SANTA CLARA S.A." : "TRANSPORTES RODOSUL LTDA");
        EXPECT_EQ(tela->RxMTitulos->RecordCount(), especie == "NFE" ? 2 : 1);
        // The clerk's entry date and category: the rows mapped from the memory.
        tela->edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
        tela->edt_CategoriaEntrada->Text = especie == "NFE" ? "30" : "31";
        tela->edt_CategoriaEntradaExit(tela);
        EXPECT_EQ(tela->RxMemoryData->RecordCount(), especie == "NFE" ? 3 : 1);
        teste::SalvaTela(*tela, especie == "NFE" ? "importacao_xml_nfe_mapeada.png" : "importacao_xml_cte_mapeada.png");
        tela->Free();
    }
}

// The purchase-order demo: the NF-e of supplier 315 mapped, its open direct
// order linked, the two instalments of the document and the heating
// element's distribution over the order's cost rows on screen.
TEST_F(TelaImportacaoXml, TheDemosNFeWithItsPurchaseOrder) {
    auto* tela = Tela(4403, "NFE", 315);
    ASSERT_NE(tela, nullptr);
    // Its show reads the document into the header and instalments.
    tela->Show();
    ui::qt::ProcessEvents();
    EXPECT_EQ(tela->L_Remetente->Caption(), "DISTRIBUIDORA ELETROTERMICA VALE LTDA");
    tela->edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
    tela->edt_CategoriaEntrada->Text = "30";
    tela->edt_CategoriaEntradaExit(tela);
    tela->AdicionaOrdem("2026/504");
    ASSERT_TRUE(tela->RxMemoryData->Locate("ProdutoPara", {rtl::Variant("1101")}));
    EXPECT_EQ(tela->RxMemoryOrdemCompra->RecordCount(), 1);
    EXPECT_EQ(tela->RxMTitulos->RecordCount(), 2);
    EXPECT_EQ(tela->RxMDistribuicaoCusto->RecordCount(), 2);
    EXPECT_TRUE(tela->GBDistribuicao->Visible());
    teste::SalvaTela(*tela, "importacao_xml_nfe_ordem.png");
    tela->Free();
}

// The header on the screens the clerks have, the purchase-order group the
// category shows among them: the order group, the DANFE button and the
// document's own fields each keep a place of their own.
TEST_F(TelaImportacaoXml, TheHeaderKeepsItsControlsApartOnANarrowScreen) {
    for (const int largura : {1024, 1366}) {
        SCOPED_TRACE(largura);
        auto* tela = Tela(4401, "NFE", 310);
        ASSERT_NE(tela, nullptr);
        // The window as a screen of that width leaves it.
        tela->Width = std::min(largura, tela->Width());
        tela->Show();
        ui::qt::ProcessEvents();
        teste::Clica(tela->edt_Data);
        teste::Tecla(tela->edt_Data, Qt::Key_Home);
        teste::Digita(tela->edt_Data, rtl::FormatDateTime("ddmmyyyy", rtl::Date()));
        teste::Preenche(tela->edt_CategoriaEntrada, "30");
        teste::Tecla(tela->edt_CategoriaEntrada, Qt::Key_Tab);
        ASSERT_TRUE(tela->gbOrdemCompra->Visible());
        EXPECT_TRUE(teste::WidgetDe(tela->btnPreview)->isVisible());
        teste::SalvaTela(*tela, "importacao_xml_nfe_cabecalho_" + std::to_string(largura) + ".png");
        for (const std::string& c : teste::ControlesQueSeCobrem(tela->Panel_Dados)) ADD_FAILURE() << c;
        for (const std::string& r : teste::RotulosQueSeTocam(teste::WidgetDe(tela->Panel_Dados))) ADD_FAILURE() << r;
        // The whole group is on the window.
        QWidget* grupo = teste::WidgetDe(tela->gbOrdemCompra);
        const QRect naJanela(grupo->mapTo(grupo->window(), QPoint(0, 0)), grupo->size());
        EXPECT_TRUE(grupo->window()->rect().contains(naJanela));
        tela->Free();
        ui::qt::ProcessEvents();
    }
}

// "&Importar" on the demo NF-e: after the save the editor opens on the new
// invoice with its three items.
TEST_F(TelaImportacaoXml, TheEditorOnTheImportedDemoNFe) {
    runner.Answer("Deseja realmente sair", ui::mrYes, ui::HeadlessRunner::kAlways);
    // The demo's queued key has its confirmation on record: nothing goes to an authority.
    conn->Prepare("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, DATA_EVENTO)"
                  " SELECT 9902, CHAVE, '1', SYSDATE FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 4401")
        ->Execute();
    auto* tela = Tela(4401, "NFE", 310);
    ASSERT_NE(tela, nullptr);
    tela->HabilitaDesabilitaImpostoEntradaAutomatico();
    tela->CarregaDadosNotaFiscal();
    tela->edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
    tela->edt_CategoriaEntrada->Text = "30";
    tela->edt_CategoriaEntradaExit(tela);
    bool editor = false;
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        editor = true;
        teste::SalvaTela(f, "importacao_xml_editor.png");
        f.ModalResult.Set(ui::mrCancel);
    });
    tela->B_GravaClick(tela->B_Grava);
    EXPECT_TRUE(editor);
    EXPECT_EQ(teste::PrimeiroValor(*conn, "SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA ="
                                          " (SELECT MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA)"),
              "3");
    tela->Free();
}

// The clerk types the entry date and then the category 30 into its empty
// field, coming by Tab or clicking anywhere in it: the category is 30 (not
// 300), its name shows and the rows are mapped; nothing is stored.
TEST_F(TelaImportacaoXml, TheCategoryTypedAfterTheEntryDateIsTheOneTyped) {
    enum class Entrada { Tab, CliqueEsquerda, CliqueDireita };
    const std::string notas = teste::PrimeiroValor(*conn, "SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA");
    for (const auto& [nome, entrada] : {std::pair{"Tab", Entrada::Tab}, std::pair{"clique à esquerda", Entrada::CliqueEsquerda},
                                        std::pair{"clique à direita", Entrada::CliqueDireita}}) {
        SCOPED_TRACE(nome);
        auto* tela = Tela(4401, "NFE", 310);
        ASSERT_NE(tela, nullptr);
        tela->Show();
        ui::qt::ProcessEvents();
        teste::Clica(tela->edt_Data);
        teste::Tecla(tela->edt_Data, Qt::Key_Home);
        teste::Digita(tela->edt_Data, "19112026");
        QWidget* w = teste::WidgetDe(tela->edt_CategoriaEntrada);
        switch (entrada) {
            case Entrada::Tab: teste::Tecla(tela->edt_Data, Qt::Key_Tab); break;
            case Entrada::CliqueEsquerda: teste::Clica(w, 3, w->height() / 2); break;
            case Entrada::CliqueDireita: teste::Clica(w, w->width() - 3, w->height() / 2); break;
        }
        EXPECT_TRUE(tela->edt_CategoriaEntrada->Focused());
        teste::Digita(tela->edt_CategoriaEntrada, "30");
        EXPECT_EQ(teste::TextoMostrado(tela->edt_CategoriaEntrada), "30");
        teste::Tecla(tela->edt_CategoriaEntrada, Qt::Key_Tab);
        for (const std::string& t : runner.MessageTexts())
            EXPECT_EQ(t.find("Categoria de entrada"), std::string::npos) << t;
        EXPECT_EQ(tela->lblCategoria->Caption(), "COMPRA PARA INDUSTRIALIZAÇÃO");
        EXPECT_EQ(tela->RxMemoryData->RecordCount(), 3);
        tela->Free();
        ui::qt::ProcessEvents();
    }
    EXPECT_EQ(teste::PrimeiroValor(*conn, "SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA"), notas);
}

// The recipient's manifestation from the demo's receipt queue: a
// justification shorter than the authority takes is told in Portuguese while
// the dialog, its event and its text stay for mending.
TEST_F(TelaImportacaoXml, AShortManifestationJustificationIsToldAndTheDialogKeepsItsText) {
    registro->Show();
    ui::qt::ProcessEvents();
    ui::Application->UserAct(registro->pgPrincipal,
                             [&] { registro->pgPrincipal->SelectPage(registro->tsImportacaoXML); });
    teste::Clica(registro->btnLocaliza);
    ui::GridBandedTableView* v = registro->view_ImportacaoXml;
    int linha = -1;
    for (int i = 0; i < v->ViewRowCount() && linha < 0; ++i)
        if (v->DisplayText(v->ViewRows()[i].Record, v->ColumnByFieldName("ESPECIE")) == "NFE") linha = i;
    ASSERT_GE(linha, 0) << "nenhuma NF-e na fila de hoje";
    ui::Application->UserAct(registro->grd_ImportacaoXml, [&] { v->ToggleCheck(linha, v->ColumnByFieldName("CHECK")); });
    const std::string historico = teste::PrimeiroValor(*conn, "SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO");

    // Three letters, and blanks around a short word (the blanks do not count).
    for (const char* digitado : {"abc", "   curta       "}) {
        SCOPED_TRACE(digitado);
        const size_t vistas = runner.MessageTexts().size();
        bool ficou = false, cancelou = false;
        std::string texto;
        runner.OnForm("TF_Notas_Destinadas_Mde", [&](ui::Form& f) {
            auto& d = static_cast<korva::TF_Notas_Destinadas_Mde&>(f);
            ui::qt::ProcessEvents();
            ui::Application->UserAct(d.ComboBox1, [&] { d.ComboBox1->Select(3); });  // "Operação não realizada"
            teste::Clica(d.Memo2);
            teste::Digita(d.Memo2, digitado);
            teste::Clica(d.SpeedButton2);
            ficou = f.Visible() && f.ModalResult() == ui::mrNone;
            texto = d.Memo2->Text();
            if (ficou) {
                EXPECT_EQ(f.ActiveControl(), d.Memo2);
                EXPECT_EQ(d.ComboBox1->ItemIndex(), 3);
                // The clerk gives up this time: nothing is sent.
                teste::Clica(d.SpeedButton1);
                cancelou = f.ModalResult() == ui::mrCancel;
            }
        });
        teste::Clica(registro->b_mde);
        const std::vector<std::string> todas = runner.MessageTexts();
        const std::vector<std::string> novas(todas.begin() + static_cast<long>(vistas), todas.end());
        const std::string aviso = "A justificativa do evento \"Operação não realizada\" deve ter no mínimo 15 caracteres";
        bool avisou = false;
        for (const std::string& t : novas) avisou = avisou || t.find(aviso) != std::string::npos;
        EXPECT_TRUE(avisou) << ::testing::PrintToString(novas);
        EXPECT_TRUE(ficou);
        EXPECT_EQ(texto, digitado);
        EXPECT_TRUE(cancelou);
        EXPECT_EQ(teste::PrimeiroValor(*conn, "SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO"), historico);
    }
}

}  // namespace
