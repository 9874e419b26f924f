// The certificate and transit-guide form on the demo's issued exit invoice
// 8812 of company 1, opened as the e-document screens open it: the kind and
// the page set up for the configured form, the configured routine (which
// this library does not export) and the closing blocks a routine prints.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/oracle/driver.h"
#include "platform/report/dotmatrix.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "printing/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "support/biblioteca.h"
#include "support/loja.h"

using korva::TF_Rel_Nota_Avulsa_Certificado_Inspecao;

namespace {

// Googletest builds a new fixture object for each test, so connection, runner and print counter
// start afresh every time. What outlives the object is global: the registered NF-e selection and
// the form pointer, and TearDown deals with both.
class Certificado : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here ends SetUp and skips the test body, though TearDown still runs.
        ASSERT_NE(teste::Biblioteca(), nullptr) << dlerror();
        conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
        Executa("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
        // dlsym returns an untyped address, so the cast must match the export's real signature;
        // the compiler cannot check it. The connection is passed as a raw pointer and conn keeps
        // ownership, so it has to outlive the library's use of it.
        auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(teste::Biblioteca(), "DBSync"));
        ASSERT_NE(dbSync, nullptr);
        dbSync(nullptr, conn.get(), nullptr);
        runner = std::make_unique<ui::HeadlessRunner>();
        // Registering returns the previous callback. The empty one installed here makes each test
        // begin without a selected NF-e unless it registers its own.
        selecaoAntes = korva::RegistraSelecaoNFe({});
    }
    void TearDown() override {
        // The closing-block test registers a callback that refers to a query local to its body.
        // Putting the old one back here removes that reference before anything later can ask for a
        // selection.
        korva::RegistraSelecaoNFe(std::move(selecaoAntes));
        // The form goes while runner and connection still exist: the runner is reset just below,
        // and conn is destroyed only with the fixture itself.
        if (korva::F_Rel_Nota_Avulsa_Certificado_Inspecao) korva::F_Rel_Nota_Avulsa_Certificado_Inspecao->Free();
        runner.reset();
    }
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    // The value goes between the quotes unescaped, so it must not contain an apostrophe. There is
    // no WHERE clause: every row of CONFIG_KORVA takes it.
    void Configura(const std::string& coluna, const std::string& valor) {
        Executa("UPDATE KORVA.CONFIG_KORVA SET " + coluna + " = '" + valor + "'");
    }

    // The form as its opener makes it: the exit invoice and its company set, then shown.
    TF_Rel_Nota_Avulsa_Certificado_Inspecao& Abre() {
        // One form exists at a time. A second call within a test frees the first form, so
        // references from an earlier call must not be used afterwards.
        if (korva::F_Rel_Nota_Avulsa_Certificado_Inspecao) korva::F_Rel_Nota_Avulsa_Certificado_Inspecao->Free();
        auto* f = ui::Create<TF_Rel_Nota_Avulsa_Certificado_Inspecao>(ui::Application);
        korva::F_Rel_Nota_Avulsa_Certificado_Inspecao = f;
        // 47901 is the key the queries and deletes use; 8812 is the invoice number that appears on
        // the page.
        f->SequencialNotaSaida = 47901;
        f->NotaSaida = 8812;
        f->CodigoEmpresa = 1;
        // Printing and previewing share one counter, so zero means that neither took place. The
        // handlers capture the fixture, which is why the form may not outlive it.
        f->RDprint1->OnImprimir = [this](report::TRDprint&) { ++impressoes; };
        f->RDprint1->OnPreview = [this](report::TRDprint&) { ++impressoes; };
        return *f;
    }
    // Shown modally; `acao` is what the clerk does before closing it.
    void NaTela(TF_Rel_Nota_Avulsa_Certificado_Inspecao& f,
                const std::function<void(TF_Rel_Nota_Avulsa_Certificado_Inspecao&)>& acao) {
        // The handler has to be registered first because ShowModal does not return until the form
        // is closed, which the click on B_Sair brings about. The form object survives the closing,
        // so tests can still inspect it afterwards.
        runner->OnForm("TF_Rel_Nota_Avulsa_Certificado_Inspecao", [&f, acao](ui::Form&) {
            acao(f);
            ui::Application->UserClick(f.B_Sair);
        });
        f.ShowModal();
    }

    // Members are destroyed in reverse order, so being declared first keeps the connection alive
    // longest.
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<ui::HeadlessRunner> runner;
    korva::SelecaoNFe selecaoAntes;  // the build's own, put back after the test
    int impressoes = 0;
};

// The text the job holds from the cell on (page 1, lines and columns from 1).
std::string Em(const report::TRDprint& rd, int linha, int coluna, size_t largura) {
    std::istringstream pagina(rd.PageText(0));
    std::string l;
    for (int i = 1; i <= linha; ++i)
        if (!std::getline(pagina, l)) return "";
    // substr throws when the start lies beyond the end of the string. A short line therefore
    // yields "", and a line ending inside the width yields only what is there.
    if (l.size() < static_cast<size_t>(coluna - 1)) return "";
    return l.substr(coluna - 1, largura);
}

}  // namespace

TEST_F(Certificado, ShowTakesTheCompanysDefaultsAndAsksForTheSifOnlyWhenTheCompanyWantsIt) {
    auto& f = Abre();
    NaTela(f, [](TF_Rel_Nota_Avulsa_Certificado_Inspecao& d) {
        EXPECT_EQ(d.rgTipoDocumento->ItemIndex(), -1);
        EXPECT_EQ(d.edSerie->Text(), "A");
        EXPECT_EQ(d.edGrau1->Text(), "-18");
        EXPECT_EQ(d.edGrau2->Text(), "GRAUS");
        EXPECT_EQ(d.edVias->Text(), "4");
        EXPECT_TRUE(d.EdtSif->Visible());
        EXPECT_EQ(d.EdtSif->Text(), "4471");
    });
    // The parameter changes before the second form is created, so that form opens under the new
    // value. The reference f is dead once Abre runs again.
    Executa("UPDATE KORVA_VEN.PARAMETROS SET INFORMAR_NUMERO_SIF = 0 WHERE CODIGO_EMPRESA = 1");
    auto& g = Abre();
    NaTela(g, [](TF_Rel_Nota_Avulsa_Certificado_Inspecao& d) {
        EXPECT_FALSE(d.EdtSif->Visible());
        EXPECT_FALSE(d.LblSIF->Visible());
        EXPECT_EQ(d.EdtSif->Text(), "");
    });
}

TEST_F(Certificado, WithoutAKindNothingRuns) {
    auto& f = Abre();
    NaTela(f, [](TF_Rel_Nota_Avulsa_Certificado_Inspecao& d) { ui::Application->UserClick(d.B_Imprime); });
    // Fatal on purpose: the next check indexes the first message, which must exist.
    ASSERT_EQ(runner->MessageTexts(), std::vector<std::string>{"Informe o tipo de Documento para imprimir!"});
    EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtInformation);
    EXPECT_FALSE(f.Q_Relatorio->Active());
    EXPECT_EQ(impressoes, 0);
}

TEST_F(Certificado, ThePageFollowsTheConfiguredFormAndTheMissingRoutineEndsInTheKindsMessage) {
    const std::string guia = "Não foi possível executar a impressão da(s) guia(s) de transito!";
    const std::string certificado = "Não foi possível executar a impressão do(s) certificado(s) sanitário!";
    struct Caso {
        int tipo;  // 0 guide, 1 certificate
        const char* coluna;
        const char* nome;
        int linhas, colunas;
        report::TTamanhoLPP lpi;
        report::TFonteTamanho fonte;
        // A reference, so the two strings above must outlive the table.
        const std::string& mensagem;
    };
    // The form starts at 142 × 44, six lines per inch, 17 cpi: "as set" keeps those.
    const Caso casos[] = {
        {0, "IMPRIME_GUIA_TRANSITO", "  ex_impressao_guia_transito_dravenna ", 64, 160, report::Oito, report::S17cpp, guia},
        {0, "IMPRIME_GUIA_TRANSITO", "ex_impressao_guia_transito_desconhecida", 44, 136, report::Seis, report::S17cpp, guia},
        {0, "IMPRIME_GUIA_TRANSITO", "ex_impressao_guia_transito_cormeva", 57, 155, report::Oito, report::S20cpp, guia},
        // The demo's products are edible.
        {0, "IMPRIME_GUIA_TRANSITO", "ex_impressao_guia_transito_kelmiro", 63, 140, report::Oito, report::S17cpp, guia},
        {1, "IMPRIME_CERTIFICADO_INSPECAO", "ex_impressao_certificado_sanitario_dravenna", 64, 160, report::Oito,
         report::S17cpp, certificado},
        {1, "IMPRIME_CERTIFICADO_INSPECAO", "", 44, 142, report::Seis, report::S17cpp, certificado},
        // An export of the library that is no certificate routine is never called.
        {1, "IMPRIME_CERTIFICADO_INSPECAO", "LibExit", 44, 142, report::Seis, report::S17cpp, certificado},
    };
    // Every case gets a new form, so sizes left by the previous one cannot leak in. The first name
    // has blanks around it and must still select 64 × 160. An unknown guide routine still narrows
    // the page from 142 to 136 columns, while a certificate without a known one keeps 142.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Configura(c.coluna, c.nome);
        // One runner serves all cases, and each expects exactly one message, so the earlier ones
        // are cleared.
        runner->ClearRecord();
        auto& f = Abre();
        NaTela(f, [&](TF_Rel_Nota_Avulsa_Certificado_Inspecao& d) {
            ui::Application->UserAct(d.rgTipoDocumento, [&] { d.rgTipoDocumento->ItemIndex = c.tipo; });
            ui::Application->UserClick(d.B_Imprime);
        });
        EXPECT_EQ(f.RDprint1->TamanhoQteLinhas, c.linhas);
        EXPECT_EQ(f.RDprint1->TamanhoQteColunas, c.colunas);
        EXPECT_EQ(f.RDprint1->TamanhoQteLPP, c.lpi);
        EXPECT_EQ(f.RDprint1->FonteTamanhoPadrao, c.fonte);
        ASSERT_EQ(runner->MessageTexts(), std::vector<std::string>{c.mensagem});
        EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtError);
        // Opened and dropped again around the failed call: nothing reached the queue.
        EXPECT_FALSE(f.RDprint1->Aberto());
        // The data was opened before the routine was looked for, unlike the run without a kind,
        // where the query stays closed.
        EXPECT_TRUE(f.Q_Relatorio->Active());
        EXPECT_EQ(impressoes, 0);
    }
}

TEST_F(Certificado, ACertificateOfAnInvoiceWithoutItemsStopsBeforeThePage) {
    Executa("DELETE FROM KORVA_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = 47901");
    auto& f = Abre();
    NaTela(f, [](TF_Rel_Nota_Avulsa_Certificado_Inspecao& d) {
        // Index 1 is the certificate. The preview button is used here, so the check for items is
        // seen to cover that path as well as printing.
        ui::Application->UserAct(d.rgTipoDocumento, [&] { d.rgTipoDocumento->ItemIndex = 1; });
        ui::Application->UserClick(d.B_Visualiza);
    });
    EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{"Não há produtos para imprimir!"});
    // 44 is the line count the form starts with.
    EXPECT_EQ(f.RDprint1->TamanhoQteLinhas, 44);
    EXPECT_FALSE(f.RDprint1->Aberto());
}

TEST_F(Certificado, TheCertificateDataGroupsTheItemsByDescriptionAndUnit) {
    auto& f = Abre();
    // The query is run directly, without showing the form; its key must be set before Open.
    f.Q_Relatorio->ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(47901);
    f.Q_Relatorio->Open();
    db::Query& r = *f.Q_Relatorio;
    ASSERT_EQ(r.RecordCount(), 2);
    EXPECT_EQ(r.FieldByName("DESCRICAO").AsString(), "CARNE BOVINA CONGELADA S/ OSSO");
    EXPECT_EQ(r.FieldByName("QUANTIDADE").AsFloat(), 150);
    EXPECT_DOUBLE_EQ(r.FieldByName("PESO").AsFloat(), 3010.5);
    EXPECT_DOUBLE_EQ(r.FieldByName("PESO_TOTAL").AsFloat(), 3810.5);
    // Not a sum of QUANTIDADE, since this row alone already has 150.
    EXPECT_EQ(r.FieldByName("QUANTIDADE_TOTAL").AsInteger(), 2);
    EXPECT_EQ(r.FieldByName("NOTAS").AsString(), "8812");
    EXPECT_EQ(r.FieldByName("CONSIGNATARIO").AsString(), "COOPERATIVA VALE DO RIO");
    EXPECT_EQ(r.FieldByName("DESTINO").AsString(), "CHAPECO - SC");
    EXPECT_EQ(r.FieldByName("PONTO_EMBARQUE").AsString(), "CHAPECO - SC");
    EXPECT_EQ(r.FieldByName("NATUREZA_VOLUME").AsString(), "CAIXAS");
    EXPECT_EQ(r.FieldByName("MARCA").AsString(), "KORVA");
}

TEST_F(Certificado, TheCertificateClosingBlockPrintsAtItsCellsInBothPlacements) {
    rtl::TestClock relogio{rtl::EncodeDateTime(2026, 11, 20, 10, 0, 0, 0)};
    rtl::ScopedClock usaRelogio{relogio};
    // Differs from the 4471 the form proposes on show, so the number found on the page can only
    // come from this column.
    Executa("UPDATE KORVA.CONFIG_KORVA SET SIF_CERTIFICADO_TULBANE = '1234'");
    // The NF-e selected on the manager screen, as the screen hands it over.
    db::Query nfe("Data_Base");
    nfe.SQL.SetText("SELECT 'KORVA DEMONSTRACAO LTDA' NOME_EMPRESA, 'CHAPECO - SC' CIDADE FROM DUAL");
    nfe.Open();
    // The callback hands out a pointer to the local query, which stays owned by the test and must
    // remain open while the forms print.
    korva::RegistraSelecaoNFe([&nfe]() -> db::Dataset* { return &nfe; });
    struct Caso {
        const char* modo;
        int dados;  // IMPRIME_DADOS_CERTIFICADO
        // Offsets added to Col, which is 2 here: notas 24 puts the invoice number at column 26,
        // and 32 puts it at 34. The last two rows differ only in transporte, 35 against 39.
        int notas, serie, peso, graus, firma, transporte, dia, mes, ano;
    };
    // Lines 23 (totals), 27 (firm), 29 (transport), 34 (date); the columns of each placement.
    const Caso casos[] = {
        {"METODO_C", 0, 24, 44, 66, 103, 25, 28, 87, 97, 122},
        {"METODO_A", 0, 32, 60, 76, 113, 33, 35, 94, 106, 135},
        {"METODO_A", 1, 32, 60, 76, 113, 33, 39, 94, 106, 135},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.modo) + " dados " + std::to_string(c.dados));
        Configura("CALCULO_FATURAMENTO", c.modo);
        Executa("UPDATE KORVA_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = " + std::to_string(c.dados) +
                " WHERE CODIGO_EMPRESA = 1");
        auto& f = Abre();
        // The work is done while the form is open, after showing has filled in the series "A" and
        // "-18 GRAUS" that are checked below but not set here.
        NaTela(f, [&](TF_Rel_Nota_Avulsa_Certificado_Inspecao& d) {
            d.edMeioTransporte->Text = "CAMINHAO BAU";
            d.edNumeroLacre->Text = "778899";
            // What a body routine does before its closing block.
            d.Q_Relatorio->ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(47901);
            d.Q_Relatorio->Open();
            d.Col = 2;
            d.Total_Peso = 3810.5;
            d.Total_Quantidade = 190;
            d.Consignatario_Ini = "COOPERATIVA VALE DO RIO";
            d.RDprint1->TamanhoQteColunas = 160;
            d.RDprint1->Abrir();
            d.ImprimeTotaisCertificadoSanitario();
        });
        const report::TRDprint& rd = *f.RDprint1;
        EXPECT_EQ(Em(rd, 23, 2 + c.notas, 4), "8812");
        EXPECT_EQ(Em(rd, 23, 2 + c.serie, 1), "A");
        // Six blanks and nine characters: right-aligned in 15 columns, with three decimals.
        EXPECT_EQ(Em(rd, 23, 2 + c.peso, 15), "      3.810,500");
        EXPECT_EQ(Em(rd, 23, 2 + c.graus, 9), "-18 GRAUS");
        EXPECT_EQ(Em(rd, 27, 2 + c.firma, 7), "TULBANE");
        // The form prints without accents.
        const std::string transporte = c.dados ? "Rodoviario - CAMINHAO BAU" : "CAMINHAO BAU";
        EXPECT_EQ(Em(rd, 29, 2 + c.transporte, transporte.size()), transporte);
        EXPECT_EQ(Em(rd, 34, 2 + c.dia, 2), "20");
        EXPECT_EQ(Em(rd, 34, 2 + c.mes, 8), "Novembro");
        EXPECT_EQ(Em(rd, 34, 2 + c.ano, 4), "2026");
        // The issuing company's data only when the company asks for it.
        if (c.dados) {
            EXPECT_EQ(Em(rd, 26, 2 + 37, 12), "CHAPECO - SC");
            EXPECT_EQ(Em(rd, 28, 2 + 47, 11), "S.I.F. 1234");
            EXPECT_EQ(Em(rd, 28, 2 + 103, 23), "KORVA DEMONSTRACAO LTDA");
        } else {
            // Searches the whole page, because the data must be absent everywhere and not just
            // from its usual cells.
            EXPECT_EQ(rd.PageText(0).find("KORVA DEMONSTRACAO LTDA"), std::string::npos);
            EXPECT_EQ(rd.PageText(0).find("S.I.F."), std::string::npos);
        }
    }
}

TEST_F(Certificado, TheDiversosCheckIsMadeOnceAndRemoveCharBlanksLineBreaks) {
    auto& f = Abre();
    f.Q_Relatorio->ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(47901);
    f.Q_Relatorio->Open();
    // The first row's consignee and destination differ from those of the first form page.
    f.Consignatario_Ini = "OUTRO CLIENTE";
    f.Destino_Ini = "JOINVILLE - SC";
    f.VerificaDiversos();
    EXPECT_TRUE(f.ImprimeDiversos);
    EXPECT_TRUE(f.ChecouDiversos);
    EXPECT_EQ(f.Consignatario_Fim, "COOPERATIVA VALE DO RIO");
    // Later rows no longer change the decision.
    f.Consignatario_Ini = "COOPERATIVA VALE DO RIO";
    f.Destino_Ini = "CHAPECO - SC";
    // Both values now equal those of the row, so a fresh comparison would find no difference; the
    // flag staying true shows the first decision is kept.
    f.VerificaDiversos();
    EXPECT_TRUE(f.ImprimeDiversos);
    // CR and LF each become one blank, giving two between the words. Trailing blanks stay, so the
    // length remains 18.
    EXPECT_EQ(f.RemoveChar("LINHA 1\r\nLINHA 2  "), "LINHA 1  LINHA 2  ");
    EXPECT_EQ(f.RemoveChar(""), "");
}
