// The register on screen: opened through the host's export on the demo
// data and shown by the Qt renderer, one PNG per tab under the temporary
// folder's "shots" directory, for a person to look at.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/ui/qt/qt.h"
#include "support/biblioteca.h"
#include "support/telas_qt.h"
#include "server/store.h"

#include <QtGui/QRegion>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableView>
#include <QtWidgets/QWidget>

// The system's font configuration keeps caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

namespace {

class Tela : public ::testing::Test {
protected:
    static void SetUpTestSuite() { teste::IniciaQt("test_invoice_shots"); }
    static void TearDownTestSuite() { ui::qt::Stop(); }
};

// The register opened modeless by the host's export on a demo store of its own.
struct RegistroDemo {
    std::unique_ptr<ora::OracleConnection> conn;
    korva::TF_Nota_Entrada_Novo* registro = nullptr;
    void Abre() {
        conn = teste::AbreRegistroDemo();
        ASSERT_NE(conn, nullptr) << dlerror();
        registro = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
        ASSERT_NE(registro, nullptr);
    }
    // The editor opened on a demo invoice by a double-click on its row, as
    // large as a workstation's screen; `olha` runs on it, then it closes.
    void NoEditor(ui::HeadlessRunner& runner, double chave, const std::function<void(ui::Form&)>& olha) {
        ASSERT_TRUE(registro->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(chave)));
        runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
            f.WindowState = ui::WindowState::wsNormal;
            f.SetBounds(0, 0, 1366, 768);
            olha(f);
            f.Close();
        });
        ui::Application->UserAct(registro->grd_NotasEntrada, [&] {
            registro->view_NotasEntrada->DblClickCell(registro->view_NotasEntrada->FocusedRecord(),
                                                      registro->view_NotasEntradaNOTA_ENTRADA);
        });
    }
};

TEST_F(Tela, EachTabOfTheRegisterOnTheDemoData) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    korva::TF_Nota_Entrada_Novo* r = demo.registro;
    // A workstation's screen, whatever the size of the offscreen one.
    r->WindowState = ui::WindowState::wsNormal;
    r->SetBounds(0, 0, 1366, 768);
    for (ui::TabSheet* aba : {r->tsNotasEntrada, r->tsImportacaoXML, r->tsMultiCte}) {
        ui::Application->UserAct(r->pgPrincipal, [&] { r->pgPrincipal->SelectPage(aba); });
        ui::qt::ProcessEvents();
        const std::string arquivo = teste::ArquivoTela("register_" + aba->Name() + ".png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(*r, arquivo)) << arquivo;
        EXPECT_GT(std::filesystem::file_size(arquivo), 0u);
    }
    // The queue's XML export dialog, over the register.
    runner.OnForm("TF_Nota_Entrada_ExportarXml", [&](ui::Form& f) {
        // The last fortnight, as a clerk widens it, with the demo's invoices whose XML is kept.
        auto* inicio = f.Find<ui::DateEdit>("DataInicialEd");
        inicio->Date = inicio->Date() - 15;
        ui::qt::ProcessEvents();
        const std::string arquivo = teste::ArquivoTela("register_exportar_xml.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, arquivo)) << arquivo;
        f.Close();
    });
    ui::Application->UserAct(r->pgPrincipal, [&] { r->pgPrincipal->SelectPage(r->tsImportacaoXML); });
    ui::Application->UserClick(r->btnExportarXML);
    EXPECT_EQ(runner.PendingScripts(), 0);

    // The manifestation dialog on two marked NF-e, and the history of a key.
    ui::Application->UserClick(r->btnLocaliza);
    ui::GridBandedTableView* v = r->view_ImportacaoXml;
    int marcadas = 0, comHistorico = -1;
    const std::string chaveComHistorico =
        teste::PrimeiroValor(*demo.conn, "SELECT CHAVE_ACESSO FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE ID_HISTORICO_MANIFESTO = 5");
    for (int i = 0; i < v->ViewRowCount(); ++i) {
        const int registro = v->ViewRows()[i].Record;
        if (v->DisplayText(registro, v->ColumnByFieldName("ESPECIE")) != "NFE") continue;
        if (marcadas < 2) {
            ui::Application->UserAct(r->grd_ImportacaoXml, [&] { v->ToggleCheck(i, v->ColumnByFieldName("CHECK")); });
            ++marcadas;
        }
        // A key whose history keeps the authority's answer.
        if (v->DisplayText(registro, v->ColumnByFieldName("CHAVE")) == chaveComHistorico)
            comHistorico = i;
    }
    ASSERT_EQ(marcadas, 2);
    for (const char* tela : {"TF_Notas_Destinadas_Mde", "TF_HistoricoManifesto"})
        runner.OnForm(tela, [tela](ui::Form& f) {
            ui::qt::ProcessEvents();
            const std::string arquivo = teste::ArquivoTela(std::string("register_") + tela + ".png");
            EXPECT_TRUE(ui::qt::SaveScreenshot(f, arquivo)) << arquivo;
            f.ModalResult = ui::mrCancel;
        });
    ui::Application->UserClick(r->b_mde);
    ASSERT_GE(comHistorico, 0);
    ui::Application->UserAct(r->grd_ImportacaoXml,
                             [&] { v->ClickCellButton(comHistorico, v->ColumnByFieldName("MDEDESCRICAO")); });
    EXPECT_EQ(runner.PendingScripts(), 0);
    r->Free();
}

// The invoice editor on the first demo invoice, opened from the register by
// a double-click on its row, as a clerk opens it.
// The XML source dialog the register keeps, in NF-e mode and in CT-e folder mode.
// One species per kind of document in the list: an imported NF-e and one
// typed by hand read "NFe" alike, never "NFE" beside it.
TEST_F(Tela, TheRegisterShowsEachSpeciesSpelledOneWay) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    korva::TF_Nota_Entrada_Novo* r = demo.registro;
    ui::Application->UserAct(r->pgPrincipal, [&] { r->pgPrincipal->SelectPage(r->tsNotasEntrada); });
    ui::GridBandedTableView* v = r->view_NotasEntrada;
    std::map<std::string, std::string> grafias;  // upper-cased species -> first spelling seen
    int nfe = 0;
    for (int i = 0; i < v->ViewRowCount(); ++i) {
        const std::string especie = v->DisplayText(v->ViewRows()[i].Record, v->ColumnByFieldName("ESPECIE"));
        const auto [it, nova] = grafias.emplace(rtl::UpperCase(especie), especie);
        EXPECT_EQ(it->second, especie) << "espécie grafada de dois modos";
        if (especie == "NFe") ++nfe;
    }
    EXPECT_GT(nfe, 0);
    demo.registro->Free();
}

TEST_F(Tela, TheRegistersXmlSourceDialog) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    ui::Form* d = demo.registro->F_Dados_XML_Novo;
    ASSERT_NE(d, nullptr);
    teste::SalvaTela(*d, "dados_xml_nfe.png");
    auto* tipo = d->Find<ui::RadioGroup>("RGPTIPO");
    ui::Application->UserAct(tipo, [&] { tipo->ClickItem(1); });
    auto* modo = d->Find<ui::RadioGroup>("RGTipoImportacao");
    ui::Application->UserAct(modo, [&] { modo->ClickItem(1); });
    teste::SalvaTela(*d, "dados_xml_cte_pasta.png");
    d->Hide();
    demo.registro->Free();
}

TEST_F(Tela, TheInvoiceEditorOnADemoInvoice) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    std::string arquivo;
    demo.NoEditor(runner, 45001, [&](ui::Form& f) {
        ui::qt::ProcessEvents();
        arquivo = teste::ArquivoTela("editor_45001.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, arquivo)) << arquivo;
    });
    ASSERT_FALSE(arquivo.empty());
    EXPECT_GT(std::filesystem::file_size(arquivo), 0u);
    demo.registro->Free();
}

// The editor's taxes tab with its nature combo and search, and its
// accounting tab with the cost object, on the same demo invoice.
TEST_F(Tela, TheInvoiceEditorsTaxesAndAccountingFields) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    std::string arquivo;
    demo.NoEditor(runner, 45001, [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetImpostos); });
        e.tbsContabil->TabVisible = true;
        e.pnlPageControl2->Visible = true;
        ui::Application->UserAct(e.PageControl2, [&] { e.PageControl2->SelectPage(e.tbsContabil); });
        ui::qt::ProcessEvents();
        arquivo = teste::ArquivoTela("editor_45001_impostos.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, arquivo)) << arquivo;
    });
    ASSERT_FALSE(arquivo.empty());
    EXPECT_GT(std::filesystem::file_size(arquivo), 0u);
    demo.registro->Free();
}

// A new invoice of the demo's own-issued return: the client as the party,
// the number from the company's numbering, species, series and number locked.
TEST_F(Tela, TheInvoiceEditorOnANewOwnIssuedReturn) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    korva::TF_Nota_Entrada_Novo* r = demo.registro;
    std::string arquivo;
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        f.WindowState = ui::WindowState::wsNormal;
        f.SetBounds(0, 0, 1366, 768);
        ui::Application->UserFocus(e.DBEdit28);
        ui::Application->UserType(e.DBEdit28, "34");
        ui::Application->UserFocus(e.DBEdtModelo);
        EXPECT_EQ(e.Label1->Caption(), "Cliente");
        EXPECT_EQ(e.MainTable->FieldByName("NOTA_ENTRADA").AsInteger(), 2320);
        ui::qt::ProcessEvents();
        arquivo = teste::ArquivoTela("editor_devolucao_propria.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, arquivo)) << arquivo;
        e.MainTable->Cancel();
        f.Close();
    });
    ui::Application->UserClick(r->B_Novo);
    ASSERT_FALSE(arquivo.empty());
    EXPECT_GT(std::filesystem::file_size(arquivo), 0u);
    r->Free();
}

// The editor's items and taxes tabs, and the two tax-row dialogs over it:
// a new manual row of the summary and the demo invoice's other tax.
TEST_F(Tela, TheItemsAndTaxesOfADemoInvoiceWithTheirRowDialogs) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    korva::TF_Nota_Entrada_Novo* r = demo.registro;
    ASSERT_TRUE(r->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(45001)));
    std::vector<std::string> arquivos;
    auto tira = [&](ui::Form& f, const std::string& nome) {
        ui::qt::ProcessEvents();
        arquivos.push_back(teste::ArquivoTela(nome));
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, arquivos.back())) << arquivos.back();
    };
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        f.WindowState = ui::WindowState::wsNormal;
        f.SetBounds(0, 0, 1366, 768);
        e.PageControl1->ActivePage = e.TabSheetItens;
        tira(f, "editor_itens_45001.png");
        e.PageControl1->ActivePage = e.TabSheetImpostos;
        tira(f, "editor_impostos_45001.png");
        runner.OnForm("TF_Nota_Entrada_Detalhe_Tributacao_Novo", [&](ui::Form& d) {
            tira(d, "editor_tributacao_novo.png");
            runner.Answer("Dados alterados", ui::mrNo);
            d.Close();
        });
        korva::F_Nota_Entrada_Detalhe_Tributacao_Novo->NovoRegistro(e.Q_Grid_Tributacao);
        runner.OnForm("TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo", [&](ui::Form& d) {
            tira(d, "editor_outra_tributacao.png");
            runner.Answer("Dados alterados", ui::mrNo);
            d.Close();
        });
        ASSERT_TRUE(e.Q_Outra_Tributacao->Locate("SEQUENCIAL_TRIBUTACAO_ENTRADA", rtl::Variant(450010)));
        ui::Application->UserClick(e.b_modifica_tributacao);
        f.Close();
    });
    ui::Application->UserAct(r->grd_NotasEntrada, [&] {
        r->view_NotasEntrada->DblClickCell(r->view_NotasEntrada->FocusedRecord(), r->view_NotasEntradaNOTA_ENTRADA);
    });
    ASSERT_EQ(arquivos.size(), 4u);
    for (const std::string& a : arquivos) EXPECT_GT(std::filesystem::file_size(a), 0u) << a;
    r->Free();
}

// The editor's "Fin&anceiro" tab on the first demo invoice: its cost
// distribution over its payables, then the advances offered when a payable
// is added.
TEST_F(Tela, TheInvoiceEditorsFinancialTabAndItsAdvancesOnADemoInvoice) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    korva::TF_Nota_Entrada_Novo* r = demo.registro;
    ASSERT_TRUE(r->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(45001)));
    std::string aba, adiantamentos, titulo;
    // Past the advances the new payable opens in the payable detail dialog;
    // the clerk leaves it without saving.
    runner.OnForm("TF_Titulo_Pagar_Detalhe", [&](ui::Form& f) {
        ui::qt::ProcessEvents();
        titulo = teste::ArquivoTela("editor_titulo_pagar_45001.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, titulo)) << titulo;
        f.Close();
    });
    runner.Answer("Dados alterados. Deseja gravar o registro?", ui::mrNo);
    runner.OnForm("TF_Nota_Entrada_Detalhe_Titulo_Adiantamento", [&](ui::Form& f) {
        f.SetBounds(0, 0, 1100, 360);
        ui::qt::ProcessEvents();
        adiantamentos = teste::ArquivoTela("editor_adiantamentos_45001.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, adiantamentos)) << adiantamentos;
        f.Close();
    });
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        f.WindowState = ui::WindowState::wsNormal;
        f.SetBounds(0, 0, 1366, 768);
        e.PageControl1->ActivePage = e.TabSheetCusto;
        ui::qt::ProcessEvents();
        aba = teste::ArquivoTela("editor_financeiro_45001.png");
        EXPECT_TRUE(ui::qt::SaveScreenshot(f, aba)) << aba;
        // The advances are offered before the payables screens are reached
        // (the header unchanged, so nothing of it is saved first).
        e.MainTable->Cancel();
        ui::Application->UserClick(e.b_add_vencimento);
        e.MainTable->Cancel();
        f.Close();
    });
    ui::Application->UserAct(r->grd_NotasEntrada, [&] {
        r->view_NotasEntrada->DblClickCell(r->view_NotasEntrada->FocusedRecord(), r->view_NotasEntradaNOTA_ENTRADA);
    });
    ASSERT_FALSE(aba.empty());
    ASSERT_FALSE(adiantamentos.empty());
    EXPECT_FALSE(titulo.empty());
    r->Free();
}

}  // namespace

namespace {

// The distribution group of the financial tab is as tall as its button
// column needs: each of "Adiciona", "Modifica" and "Exclui" shows whole in
// the window, and the payables' buttons below it too.
TEST_F(Tela, TheFinancialTabShowsEveryButtonWhole) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    std::vector<std::string> cortados;
    bool visto = false;
    demo.NoEditor(runner, 45001, [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        ui::qt::ProcessEvents();
        e.PageControl1->ActivePage = e.TabSheetCusto;
        ui::qt::ProcessEvents();
        ASSERT_TRUE(e.GrCusto->Visible());
        visto = true;
        for (ui::Control* b : {static_cast<ui::Control*>(e.b_add_custo), static_cast<ui::Control*>(e.b_modifica_custo),
                               static_cast<ui::Control*>(e.b_exclui_custo),
                               static_cast<ui::Control*>(e.b_add_vencimento),
                               static_cast<ui::Control*>(e.b_modifica_vencimento),
                               static_cast<ui::Control*>(e.b_exclui_vencimento)}) {
            QWidget* w = teste::WidgetDe(b);
            ASSERT_NE(w, nullptr) << b->Name();
            if (w->visibleRegion().boundingRect() != w->rect()) cortados.push_back(b->Name());
        }
        teste::SalvaTela(f, "editor_financeiro_botoes_45001.png");
        e.MainTable->Cancel();
    });
    EXPECT_TRUE(visto);
    for (const std::string& t : cortados) ADD_FAILURE() << "cortado: " << t;
    demo.registro->Free();
}

}  // namespace

namespace {

// The store's rows of one invoice as text: its header and what hangs on it.
std::string Retrato(double chave) {
    std::string texto;
    for (const char* sql : {"SELECT * FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :k",
                            "SELECT * FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :k"
                            " ORDER BY SEQUENCIAL_TITULO_PAGAR",
                            "SELECT * FROM KORVA_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = :k"}) {
        db::Query q("Data_Base");
        q.SQL.Add(sql);
        q.ParamByName("k").SetAsFloat(chave);
        for (q.Open(); !q.Eof(); q.Next()) {
            for (int i = 0; i < q.FieldCount(); ++i) texto += q.Fields(i).AsString() + "|";
            texto += "\n";
        }
    }
    return texto;
}

// Invoice 6300 only looked at, its financial tab with the six demo payables
// opened and left with "Sair": nothing is asked and nothing is written.
TEST_F(Tela, AFinancialTabOnlyLookedAtIsLeftWithoutAQuestion) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    const std::string antes = Retrato(45015);
    int titulos = -1;
    bool fechou = false;
    ASSERT_TRUE(demo.registro->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(45015)));
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        f.WindowState = ui::WindowState::wsNormal;
        f.SetBounds(0, 0, 1366, 768);
        ui::qt::ProcessEvents();
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetCusto); });
        ui::qt::ProcessEvents();
        titulos = teste::LinhasGrade(e.GrTitulosPagar);
        teste::Clica(e.B_Sair);
        fechou = !f.Visible();
        if (!fechou) f.Close();
    });
    ui::Application->UserAct(demo.registro->grd_NotasEntrada, [&] {
        demo.registro->view_NotasEntrada->DblClickCell(demo.registro->view_NotasEntrada->FocusedRecord(),
                                                       demo.registro->view_NotasEntradaNOTA_ENTRADA);
    });
    EXPECT_EQ(titulos, 6);
    EXPECT_TRUE(fechou);
    EXPECT_TRUE(runner.MessageTexts().empty()) << runner.MessageTexts().front();
    EXPECT_FALSE(db::Database::Get("Data_Base").InTransaction());
    EXPECT_EQ(Retrato(45015), antes);
    demo.registro->Free();
}

}  // namespace

namespace {

// A new invoice in a workstation's window: the header's captions stand
// apart ("UF Dest." ran into "Emissão") and the transport page shows its
// second row of fields whole ("Município Origem" was cut at its bottom).
TEST_F(Tela, ANewInvoicesHeaderAndTransportRowsShowWhole) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    korva::TF_Nota_Entrada_Novo* r = demo.registro;
    std::vector<std::string> tocam, cortados;
    bool visto = false;
    runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        f.WindowState = ui::WindowState::wsNormal;
        f.SetBounds(0, 0, 1245, 721);
        ui::qt::ProcessEvents();
        ASSERT_TRUE(e.tbsTransporte->TabVisible());
        visto = true;
        tocam = teste::RotulosQueSeTocam(teste::WidgetDe(&f));
        for (ui::Control* c : std::initializer_list<ui::Control*>{e.DBEdit12, e.DBEdit18, e.DBEdit19, e.btnCidadeOrigem,
                                                                   e.DBEdit22, e.btnCidadeDestino}) {
            QWidget* w = teste::WidgetDe(c);
            ASSERT_NE(w, nullptr) << c->Name();
            if (w->visibleRegion().boundingRect() != w->rect()) cortados.push_back(c->Name());
        }
        teste::SalvaTela(f, "editor_nova_nota.png");
        e.MainTable->Cancel();
        f.Close();
    });
    ui::Application->UserClick(r->B_Novo);
    EXPECT_TRUE(visto);
    for (const std::string& t : tocam) ADD_FAILURE() << "rótulos juntos: " << t;
    for (const std::string& t : cortados) ADD_FAILURE() << "cortado: " << t;
    r->Free();
}

// The editor on a demo invoice at the design width and on a 1024-pixel
// screen: the header's order panel leaves "Emissão", "Situação" and the
// access key whole, and the notes leave the freight total whole.
TEST_F(Tela, TheEditorsHeaderAndTotalsShowWholeOnASmallScreen) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    for (int largura : {1244, 1024}) {
        std::vector<std::string> cortados;
        bool visto = false;
        ASSERT_TRUE(demo.registro->Q_Nota_Entrada->Locate("SEQUENCIAL_NOTA_ENTRADA", rtl::Variant(45001)));
        runner.OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
            auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
            f.WindowState = ui::WindowState::wsNormal;
            f.SetBounds(0, 0, largura, 740);
            ui::qt::ProcessEvents();
            visto = e.grpOrdemCompra->Visible();
            for (ui::Control* c : std::initializer_list<ui::Control*>{
                     e.dbDataEmissao, e.grpSituacao, e.DBEdtChaveAcesso, e.DBEdit2, f.Find<ui::Control>("DBEdtFrete"),
                     f.Find<ui::Control>("DBEdtPesoLiquido"), e.DBMemoObservacoes, e.b_add_ordem}) {
                QWidget* w = teste::WidgetDe(c);
                ASSERT_NE(w, nullptr);
                if (!w->isVisible() || w->visibleRegion().boundingRect() != w->rect()) cortados.push_back(c->Name());
            }
            teste::SalvaTela(f, "editor_cabecalho_" + std::to_string(largura) + ".png");
            f.Close();
        });
        ui::Application->UserAct(demo.registro->grd_NotasEntrada, [&] {
            demo.registro->view_NotasEntrada->DblClickCell(demo.registro->view_NotasEntrada->FocusedRecord(),
                                                           demo.registro->view_NotasEntradaNOTA_ENTRADA);
        });
        EXPECT_TRUE(visto) << largura;
        for (const std::string& t : cortados) ADD_FAILURE() << largura << " cortado: " << t;
    }
    demo.registro->Free();
}

// Invoice 5120's items grid shows each value whole: no cell's text is wider
// than its column (the ICMS rate 12,00 was cut to "12,0...").
TEST_F(Tela, TheItemsGridShowsEveryValueWhole) {
    ui::HeadlessRunner runner;
    RegistroDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.Abre());
    std::vector<std::string> cortados;
    int linhas = 0;
    // The invoice keeps its divergences: leaving it, the clerk says so.
    runner.Answer("Deseja realmente sair", ui::mrYes);
    demo.NoEditor(runner, 45003, [&](ui::Form& f) {
        auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(e.TabSheetItens); });
        ui::qt::ProcessEvents();
        auto* tabela = qobject_cast<QTableView*>(teste::WidgetDe(e.grdItens));
        ASSERT_NE(tabela, nullptr);
        linhas = teste::LinhasGrade(e.grdItens);
        const QFontMetrics medida(tabela->font());
        for (int c = 0; c < tabela->model()->columnCount(); ++c)
            for (int l = 0; l < linhas; ++l) {
                if (teste::CelulaTemCaixa(e.grdItens, l, c)) continue;
                const std::string texto = teste::TextoCelula(e.grdItens, l, c);
                // The cell's text and the margins a view draws around it.
                if (medida.horizontalAdvance(QString::fromStdString(texto)) + 8 > tabela->columnWidth(c))
                    cortados.push_back(texto);
            }
        teste::SalvaTela(f, "editor_itens_45003.png");
        e.MainTable->Cancel();
    });
    EXPECT_EQ(linhas, 2);
    for (const std::string& t : cortados) ADD_FAILURE() << "cortado: " << t;
    demo.registro->Free();
}

}  // namespace
