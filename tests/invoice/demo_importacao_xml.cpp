// The demo's XML import as a clerk walks it, through the host's own entry:
// the demo store handed to the library with the demo tax authority running
// (as scripts/demo starts the host), the receipt queue's documents marked
// and "&Gerar Nota Entrada" clicked, the mapping screen given its entry date
// and category and "&Importar" clicked, then the invoice, its items and its
// payables read back from the store and the authority's side of the
// exchange checked. A file imported by hand joins the queue and takes the
// same way once the authority vouches for its key.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/edoc/U_ControleTipoDocumento.h"
#include "host/sandbox/autoridade_demo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/xml/xml.h"
#include "support/biblioteca.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

namespace {

namespace fs = std::filesystem;
using Tela = korva::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo;


class ImportacaoDemo : public ::testing::Test {
protected:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "korva-demo-sefaz-XXXXXX").string();
        pasta = ::mkdtemp(modelo.data());
        // The components' settings files in this test's folder, where the
        // library is pointed, so that the tests of this program run at once.
        korva::definePastaConfiguracaoEdoc(pasta.string());
        // The demo suppliers' open advances are not taken here.
        runner.Answer("adiantamento", ui::mrNo, ui::HeadlessRunner::kAlways);
        // After the save the editor opens on the new invoice; the clerk reads
        // the tab it opened on and leaves it.
        runner.OnForm(
            "TF_Nota_Entrada_Detalhe_Novo",
            [this](ui::Form& f) {
                auto& e = static_cast<korva::TF_Nota_Entrada_Detalhe_Novo&>(f);
                abaAoAbrir = e.PageControl1->ActivePage() ? e.PageControl1->ActivePage()->Caption() : "";
                divergenciasAoAbrir.clear();
                if (e.Q_Compra->Active())
                    for (e.Q_Compra->First(); !e.Q_Compra->Eof(); e.Q_Compra->Next())
                        divergenciasAoAbrir.push_back(e.Q_Compra->FieldByName("OCORRENCIA").AsString());
                if (noEditor) noEditor(e);
                f.ModalResult.Set(ui::mrCancel);
            },
            ui::HeadlessRunner::kAlways);
        runner.Answer("Deseja realmente sair", ui::mrYes, ui::HeadlessRunner::kAlways);
        conn = teste::AbreRegistroDemo([this](ora::OracleConnection& loja) {
            autoridade = std::make_unique<sandbox::AutoridadeDemo>(loja, pasta, pasta);
            autoridade->Start();
        });
        ASSERT_NE(conn, nullptr) << dlerror();
        // The register finds the issuer's entity by the document's CNPJ as
        // written there, digits only, where the demo store keeps it formatted.
        conn->Prepare("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = '45987321000106' WHERE ID_ENTIDADE = 510")->Execute();
        conn->Prepare("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = '07654123000155' WHERE ID_ENTIDADE = 511")->Execute();
        // Errors that reach the loop are kept for the test to read, in place of the library's error form.
        erros = std::make_unique<ui::ExceptionHandlerScope>(
            [this](ui::Component*, const std::exception& e) { falhas.push_back(e.what()); });
        registro = static_cast<korva::TF_Nota_Entrada_Novo*>(ui::Application->FindForm("F_Nota_Entrada_Novo"));
        ASSERT_NE(registro, nullptr);
        // The queued NF-e 26663 and CT-e 4 carry the month of their issue,
        // which follows the day the store is made.
        chaveNFe = Valor("SELECT CHAVE FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE NNF = 26663 AND SERIE = '3'");
        chaveCTe = Valor("SELECT CHAVE FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE NNF = 4 AND TIPO_CONSULTA = 'CTE'");
        ASSERT_EQ(chaveNFe.size(), 44u);
        ASSERT_EQ(chaveCTe.size(), 44u);
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& m : runner.Messages()) std::cerr << "message [" << m.Caption << "]: " << m.Text << "\n";
        if (HasFailure())
            for (const std::string& f : falhas) std::cerr << "error: " << f << "\n";
        if (HasFailure() && registro) std::cerr << "result box:\n" << registro->redtResultado->Text() << "\n";
        if (registro) registro->Free();
        erros.reset();
        autoridade.reset();
        korva::definePastaConfiguracaoEdoc("");
        std::error_code ec;
        fs::remove_all(pasta, ec);
    }

    std::string Valor(const std::string& sql) { return teste::PrimeiroValor(*conn, sql); }

    // The queue's tab, its period opened to the last days, searched.
    void NaFila() {
        ui::Application->UserAct(registro->pgPrincipal,
                                 [&] { registro->pgPrincipal->SelectPage(registro->tsImportacaoXML); });
        registro->cxDataInicial->Date = registro->cxDataFinal->Date() - 60;
        ui::Application->UserClick(registro->btnLocaliza);
    }

    bool Marca(const std::string& chave) {
        ui::GridBandedTableView* v = registro->view_ImportacaoXml;
        for (int i = 0; i < v->ViewRowCount(); ++i)
            if (v->DisplayText(v->ViewRows()[i].Record, v->ColumnByFieldName("CHAVE")) == chave) {
                ui::Application->UserAct(registro->grd_ImportacaoXml,
                                         [&] { v->ToggleCheck(i, v->ColumnByFieldName("CHECK")); });
                return true;
            }
        return false;
    }

    // "&Gerar Nota Entrada" on the marked key; on the mapping screen the
    // clerk gives the entry date and category and clicks "&Importar".
    // What the screen's supplier label read, empty when it never showed.
    std::string Gera(const std::string& chave, const std::string& categoria) {
        NaFila();
        if (!Marca(chave)) {
            ADD_FAILURE() << "not in the queue: " << chave;
            return "";
        }
        std::string remetente;
        runner.OnForm("TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo", [&](ui::Form& f) {
            auto& s = static_cast<Tela&>(f);
            remetente = s.L_Remetente->Caption();
            s.edt_Data->Date = registro->cxDataFinal->Date();
            s.edt_CategoriaEntrada->Text = categoria;
            s.edt_CategoriaEntradaExit(&s);
            ui::Application->UserClick(s.B_Grava);
            if (f.Visible()) f.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserClick(registro->b_importa_nota);
        return remetente;
    }

    // The invoice of the key as "number|species|supplier|total", its items and payables counted.
    std::string Nota(const std::string& chave) {
        return Valor("SELECT NOTA_ENTRADA || '|' || ESPECIE || '|' || CODIGO_FORNECEDOR || '|' ||"
                     " (SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)"
                     " || '|' || (SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR T"
                     " WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)"
                     " FROM KORVA_MAT.NOTA_ENTRADA N WHERE N.CHAVE_ACESSO_NFE = '" + chave + "'");
    }

    // The keys the authority was asked about, by service.
    std::vector<std::string> Perguntas(const std::string& servico) {
        std::vector<std::string> r;
        for (const peers::RecordedRequest& p : autoridade->Sefaz().Pedidos()) {
            if (p.Path != "/" + servico) continue;
            const xml::Document d = xml::Document::Parse(p.Body);
            r.push_back(d.Value("//*[local-name()='chNFe' or local-name()='chCTe']"));
        }
        return r;
    }

    bool Mostrou(const std::string& trecho) {
        for (const auto& m : runner.Messages())
            if (m.Text.find(trecho) != std::string::npos) return true;
        return false;
    }

    // The error and warning boxes shown and the errors that reached the loop.
    std::vector<std::string> Erros() {
        std::vector<std::string> r = falhas;
        for (const auto& m : runner.Messages())
            if (m.Kind == ui::MsgDlgType::mtError || m.Kind == ui::MsgDlgType::mtWarning) r.push_back(m.Text);
        return r;
    }

    // The invoices' tab searched and the invoice of the number opened in the
    // editor ("&Altera"), where `noEditor` runs.
    void Edita(int numero) {
        ui::Application->UserAct(registro->pgPrincipal, [&] { registro->pgPrincipal->SelectPage(registro->tsNotasEntrada); });
        ui::Application->UserClick(registro->btnLocaliza);
        ASSERT_TRUE(registro->Q_Nota_Entrada->Locate("NOTA_ENTRADA", rtl::Variant(numero)));
        ui::Application->UserClick(registro->B_Altera);
    }

    static void Aba(korva::TF_Nota_Entrada_Detalhe_Novo& e, ui::TabSheet* aba) {
        ui::Application->UserAct(e.PageControl1, [&] { e.PageControl1->SelectPage(aba); });
    }

    // The taxes tab's lines: tax, treatment, base, rate and credit.
    static std::vector<std::string> Impostos(korva::TF_Nota_Entrada_Detalhe_Novo& e) {
        std::vector<std::string> r;
        db::Query* q = e.Q_Grid_Tributacao;
        for (q->First(); !q->Eof(); q->Next())
            r.push_back(q->FieldByName("TIPO_IMPOSTO").AsString() + " " + q->FieldByName("TRIBUTACAO").AsString() + " " +
                        q->FieldByName("BASE_CALCULO").AsString() + " " + q->FieldByName("ALIQUOTA").AsString() + " " +
                        q->FieldByName("IMPOSTO_CREDITADO").AsString());
        return r;
    }

    std::function<void(korva::TF_Nota_Entrada_Detalhe_Novo&)> noEditor;
    std::string abaAoAbrir;
    std::vector<std::string> divergenciasAoAbrir;
    fs::path pasta;
    ui::HeadlessRunner runner;
    std::vector<std::string> falhas;
    std::unique_ptr<ui::ExceptionHandlerScope> erros;
    std::unique_ptr<sandbox::AutoridadeDemo> autoridade;
    std::unique_ptr<ora::OracleConnection> conn;
    korva::TF_Nota_Entrada_Novo* registro = nullptr;
    std::string chaveNFe, chaveCTe;
};

// The queue lists the highest id first: the demo's documents of the last
// days read from the newest down, today's above yesterday's above the
// older ones, as the clerk sees them in the grid.
TEST_F(ImportacaoDemo, TheDemoQueueReadsFromTheNewestDocumentDown) {
    NaFila();
    ui::GridBandedTableView* v = registro->view_ImportacaoXml;
    ui::GridColumn* emissao = v->ColumnByFieldName("DTEMISSAO");
    ASSERT_NE(emissao, nullptr);
    std::vector<rtl::TDateTime> datas;
    for (const auto& linha : v->ViewRows()) datas.push_back(v->Value(linha.Record, emissao).AsDateTime());
    ASSERT_FALSE(datas.empty());
    EXPECT_TRUE(std::is_sorted(datas.rbegin(), datas.rend()));
    const rtl::TDateTime hoje = registro->cxDataFinal->Date();
    EXPECT_EQ(static_cast<int>(datas.front()), static_cast<int>(hoje));
    EXPECT_EQ(static_cast<int>(datas.back()), static_cast<int>(hoje) - 2);
    EXPECT_TRUE(falhas.empty()) << falhas.front();

    // Each queued document is issued when its row says: the NSU numbers rise
    // in that order, and a document kept in full carries that day in its XML
    // and that month in its key (the instalments as far from it as issued).
    auto st = conn->Prepare(
        "SELECT R.NSU, R.CHAVE, TO_CHAR(R.DHEMI, 'YYYY-MM-DD'), TO_CHAR(R.DHEMI, 'YYMM'), X.ARQUIVO_XML"
        "  FROM KORVA_FIS.MDE_CONSULTARETORNO R"
        "  LEFT JOIN KORVA_FIS.MDE_XMLNFE X ON X.ID_MDECONSULTARETORNO = R.ID_MDECONSULTARETORNO"
        " WHERE R.CODIGO_EMPRESA = 1 ORDER BY R.DHEMI");
    st->Execute();
    long nsu = 0;
    std::vector<std::string> conferidos;
    while (st->Fetch()) {
        const std::string chave = st->Value(1).AsString();
        SCOPED_TRACE(chave);
        EXPECT_GT(std::stol(st->Value(0).AsString()), nsu);
        nsu = std::stol(st->Value(0).AsString());
        const rtl::Variant texto = st->Value(4);
        // The published sample keeps the day it was issued on.
        if (texto.IsNullOrEmpty() || chave == "26180875335849000115550010000016871192213331") continue;
        xml::Document doc = xml::Document::Parse(texto.AsString());
        const bool cte = doc.Root().Name() == "cteProc";
        xml::Node inf = doc.Root().Child(cte ? "CTe" : "NFe").Child(cte ? "infCte" : "infNFe");
        const std::string dia = inf.Child("ide").ChildText("dhEmi").substr(0, 10);
        EXPECT_EQ(dia, st->Value(2).AsString());
        EXPECT_EQ(chave.substr(2, 4), st->Value(3).AsString());
        EXPECT_EQ(inf.Attribute("Id"), (cte ? "CTe" : "NFe") + chave);
        if (chave == chaveNFe) {
            const std::vector<xml::Node> parcelas = inf.Child("cobr").Children("dup");
            ASSERT_FALSE(parcelas.empty());
            rtl::TDateTime emitida = 0, vence = 0;
            ASSERT_TRUE(rtl::TryISO8601ToDate(dia, emitida));
            ASSERT_TRUE(rtl::TryISO8601ToDate(parcelas[0].ChildText("dVenc"), vence));
            EXPECT_EQ(std::lround(vence - emitida), 30);
        }
        conferidos.push_back(chave);
    }
    for (const std::string& c : {chaveNFe, chaveCTe})
        EXPECT_NE(std::find(conferidos.begin(), conferidos.end(), c), conferidos.end()) << c;
}

TEST_F(ImportacaoDemo, TheQueuedNFeOfSupplier310BecomesAnInvoiceWithItsItemsAndPayables) {
    EXPECT_NE(Gera(chaveNFe, "30"), "");
    EXPECT_EQ(Nota(chaveNFe), "26663|NFe|310|3|2");
    EXPECT_TRUE(Mostrou("Dados Importados com sucesso"));
    // The standing was asked by the key over the real exchange, and the
    // recipient's confirmation that follows the save reached the authority
    // valid by its schema and signed.
    const std::vector<std::string> perguntas = Perguntas("NFeDistribuicaoDFe");
    ASSERT_FALSE(perguntas.empty());
    for (const std::string& p : perguntas) EXPECT_EQ(p, chaveNFe);
    const auto eventos = autoridade->Sefaz().Eventos();
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_EQ(eventos[0].Chave, chaveNFe);
    EXPECT_EQ(eventos[0].TipoEvento, "210200");
    EXPECT_TRUE(eventos[0].ErrosEsquema.empty()) << eventos[0].ErrosEsquema.front();
    EXPECT_TRUE(eventos[0].AssinaturaValida) << eventos[0].ErroAssinatura;
    EXPECT_TRUE(Erros().empty()) << Erros().front();
    const std::string xml = Valor(std::string("SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE CHAVE = '") + chaveNFe + "'");
    EXPECT_NE(xml.find("<SignatureValue>"), std::string::npos);
    // The editor opened on the checking tab with the warning the close found.
    EXPECT_EQ(abaAoAbrir, "Conferência");
    EXPECT_EQ(divergenciasAoAbrir,
              std::vector<std::string>{"Valor do IPI da nota (11.036,49) difere do IPI dos itens (0,00)."});
    // Back on the invoices, the search lists the register's period again, the new invoice among them.
    ui::Application->UserAct(registro->pgPrincipal, [&] { registro->pgPrincipal->SelectPage(registro->tsNotasEntrada); });
    ui::Application->UserClick(registro->btnLocaliza);
    db::Query* lista = registro->Q_Nota_Entrada;
    EXPECT_GT(lista->RecordCount(), 1);
    EXPECT_TRUE(lista->Locate("NOTA_ENTRADA", rtl::Variant(26663)));
}

// The clerk who imported the queued NF-e changes one of its payables' due
// date in the payable's own dialog (the payable is his: he created it), and
// reads on the taxes tab the credits of its items' ICMS, PIS and COFINS with
// their bases and rates.
TEST_F(ImportacaoDemo, TheImportingClerkChangesAnImportedPayablesDueDateAndSeesTheCredits) {
    std::vector<std::string> aba;
    std::string titulo, vencimento, naLista, naLoja, estado;
    noEditor = [&](korva::TF_Nota_Entrada_Detalhe_Novo& e) {
        Aba(e, e.TabSheetCusto);
        ASSERT_FALSE(e.Q_Titulo_Pagar->IsEmpty());
        e.Q_Titulo_Pagar->First();
        titulo = e.Q_Titulo_Pagar->FieldByName("SEQUENCIAL_TITULO_PAGAR").AsString();
        const rtl::TDateTime novo = e.Q_Titulo_Pagar->FieldByName("DATA_VENCIMENTO").AsDateTime() + 7;
        vencimento = rtl::FormatDateTime("dd/mm/yyyy", novo);
        runner.OnForm("TF_Titulo_Pagar_Detalhe", [&, novo](ui::Form& f) {
            auto& d = static_cast<korva::TF_Titulo_Pagar_Detalhe&>(f);
            estado = d.MainTable->State() == db::dsEdit ? "editando" : "sem edição";
            d.MainTable->FieldByName("DATA_VENCIMENTO").SetValue(rtl::Variant::FromDateTime(novo));
            ui::Application->UserClick(d.B_Grava);
            if (f.Visible()) f.ModalResult.Set(ui::mrCancel);
        });
        ui::Application->UserClick(e.b_modifica_vencimento);
        // The editor's list and the store show the new due date.
        naLista = rtl::FormatDateTime("dd/mm/yyyy", e.Q_Titulo_Pagar->FieldByName("DATA_VENCIMENTO").AsDateTime());
        naLoja = Valor("SELECT TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') FROM KORVA_FIN.TITULO_PAGAR"
                       " WHERE SEQUENCIAL_TITULO_PAGAR = " + titulo);
        Aba(e, e.TabSheetImpostos);
        aba = Impostos(e);
    };
    EXPECT_NE(Gera(chaveNFe, "30"), "");
    ASSERT_FALSE(titulo.empty());
    EXPECT_FALSE(Mostrou("Usuário não possui direitos para alterar este vencimento"));
    EXPECT_EQ(estado, "editando");
    EXPECT_EQ(naLista, vencimento);
    EXPECT_EQ(naLoja, vencimento);
    // Saved in its own dialog, it stays after the clerk leaves the invoice.
    EXPECT_EQ(Valor("SELECT TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') FROM KORVA_FIN.TITULO_PAGAR"
                    " WHERE SEQUENCIAL_TITULO_PAGAR = " + titulo),
              vencimento);
    const std::string nota =
        Valor(std::string("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE CHAVE_ACESSO_NFE = '") + chaveNFe + "'");
    // Every payable of the import is the importing clerk's.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = " + nota +
                    " AND NVL(USUARIO_CRIACAO, ' ') <> 'DEMO'"),
              "0");
    auto itens = [&](const std::string& soma) {
        return Valor("SELECT SUM(" + soma + ") FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " + nota);
    };
    for (const std::string& l : {"ICMS Tributado " + itens("BASE_CALCULO_ICMS") + " 17 " + itens("VALOR_ICMS_NFE"),
                                 "PIS Tributado " + itens("BASE_CALCULO_PIS") + " 1,65 " + itens("VALOR_PIS_NFE"),
                                 "COFINS Tributado " + itens("BASE_CALCULO_COFINS") + " 7,6 " + itens("VALOR_COFINS_NFE")})
        EXPECT_NE(std::find(aba.begin(), aba.end(), l), aba.end()) << l << " not in " << testing::PrintToString(aba);
    EXPECT_NE(itens("VALOR_ICMS_NFE"), "0");
    EXPECT_TRUE(Erros().empty()) << Erros().front();
}

// "&Fechar Nota" on the demo's 1234 regenerates its tax rows from its items:
// each taxed row carries the items' base and rate with its credit, and the
// taxes tab shows them so when the clerk opens the invoice again.
TEST_F(ImportacaoDemo, ClosingThe1234GivesItsTaxRowsTheItemsBasesAndRates) {
    std::string situacao;
    noEditor = [&](korva::TF_Nota_Entrada_Detalhe_Novo& e) {
        ui::Application->UserClick(e.b_conferir_nota);
        situacao = e.MainTable->FieldByName("SITUACAO").AsString();
    };
    Edita(1234);
    EXPECT_NE(situacao, "A") << testing::PrintToString(Erros());
    std::vector<std::string> aba;
    noEditor = [&](korva::TF_Nota_Entrada_Detalhe_Novo& e) {
        Aba(e, e.TabSheetImpostos);
        aba = Impostos(e);
    };
    Edita(1234);
    EXPECT_EQ(aba, (std::vector<std::string>{"COFINS Tributado 15480,5 7,6 1176,52", "ICMS Tributado 15480,5 12 1857,66",
                                             "IPI Isentas 15480,5 0 0", "PIS Tributado 15480,5 1,65 255,43"}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA T JOIN KORVA_MAT.NOTA_ENTRADA N"
                    " ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA WHERE N.NOTA_ENTRADA = 1234"
                    " AND T.ORIGEM = 'A' AND T.BASE_CALCULO = 15480.5 AND ((T.CODIGO_TIPO_IMPOSTO = 3"
                    " AND T.ALIQUOTA = 1.65 AND T.IMPOSTO_CREDITADO = 255.43) OR (T.CODIGO_TIPO_IMPOSTO = 4"
                    " AND T.ALIQUOTA = 7.6 AND T.IMPOSTO_CREDITADO = 1176.52))"),
              "2");
    EXPECT_TRUE(Erros().empty()) << Erros().front();
}

TEST_F(ImportacaoDemo, TheQueuedCTeBecomesAnInvoice) {
    EXPECT_NE(Gera(chaveCTe, "31"), "");
    const std::string nota = Nota(chaveCTe);
    ASSERT_FALSE(nota.empty()) << "no invoice of the CT-e";
    EXPECT_EQ(nota.substr(0, nota.find('|')), "4");
    EXPECT_TRUE(Mostrou("Dados Importados com sucesso"));
    const std::vector<std::string> perguntas = Perguntas("CTeConsultaV4");
    ASSERT_FALSE(perguntas.empty());
    for (const std::string& p : perguntas) EXPECT_EQ(p, chaveCTe);
    EXPECT_TRUE(Erros().empty()) << Erros().front();
}

// A key the authority does not vouch for is never handed over, whatever the
// queue says of it.
TEST_F(ImportacaoDemo, AKeyTheAuthorityDoesNotKnowStopsBeforeTheMappingScreen) {
    // The queued key with another check digit.
    const std::string desconhecida = chaveNFe.substr(0, 43) + (chaveNFe[43] == '3' ? "4" : "3");
    conn->Prepare("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET CHAVE = '" + desconhecida + "' WHERE CHAVE = '" + chaveNFe + "'")
        ->Execute();
    conn->Prepare("UPDATE KORVA_FIS.MDE_XMLNFE SET CHAVE = '" + desconhecida + "' WHERE CHAVE = '" + chaveNFe + "'")->Execute();
    EXPECT_EQ(Gera(desconhecida, "30"), "");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE SUBSTR(CHAVE_ACESSO_NFE, 7, 28) = '" +
                    chaveNFe.substr(6, 28) + "'"),
              "0");
}

// The sample file imported by hand joins the queue as a manual row; once
// its key is consulted it becomes an invoice as the queued ones do.
TEST_F(ImportacaoDemo, AFileImportedByHandJoinsTheQueueAndBecomesAnInvoice) {
    ASSERT_EQ(autoridade->Amostras().size(), 1u);
    const fs::path arquivo = autoridade->Amostras()[0];
    const std::string chave = arquivo.stem().string().substr(3);
    NaFila();
    runner.AnswerFile("", {arquivo.string()});
    ui::Application->UserClick(registro->btnImportarManual);
    EXPECT_EQ(Valor("SELECT ORIGEM_XML || '|' || SITUACAO_NFE FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE CHAVE = '" + chave +
                    "'"),
              "M|AUTORIZADA");
    EXPECT_EQ(Nota(chave), "");
    EXPECT_NE(Gera(chave, "30"), "");
    EXPECT_EQ(Nota(chave), "26702|NFe|310|3|2");
    const std::vector<std::string> perguntas = Perguntas("NFeDistribuicaoDFe");
    ASSERT_FALSE(perguntas.empty());
    for (const std::string& p : perguntas) EXPECT_EQ(p, chave);
    EXPECT_TRUE(Erros().empty()) << Erros().front();
}

}  // namespace
