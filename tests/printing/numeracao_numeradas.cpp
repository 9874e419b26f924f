// The numbering layouts (Lisparo, LisparoNovo, Vemarisco) called through
// their exports with the register as owner: the number taken from the
// company's sequence under the lock and stored with the printed mark, the
// register's row showing it, the rollback on a failure, the number text,
// the Lisparo paging with its carried totals, the rural property, and the
// Vemarisco form with its set-up dialog and observation lines.
#include <gtest/gtest.h>

#include <functional>

#include "numeracao_apoio.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "registro_nota_entrada.h"
#include "support/loja.h"

namespace korva_teste {
namespace {

const char* const kLisparo = "ex_imprime_nota_entrada_lisparo";
const char* const kLisparoNovo = "ex_ImprimeNotaEntradaLisparoNovo";
const char* const kVemarisco = "ex_imprime_nota_entrada_vemarisco";

class Numeradas : public ImpressaoTeste {
protected:
    void SetUp() override {
        ImpressaoTeste::SetUp();
        registro = ui::Create<TF_Nota_Entrada_Novo>(nullptr);
    }
    void TearDown() override { registro->Free(); }

    static Nota SemNumero(double sequencial = 30001, int itens = 3) {
        Nota n;
        n.sequencial = sequencial;
        n.numero = rtl::Null();
        n.itens = itens;
        n.itensFixos = itens == 3;
        return n;
    }
    void Imprime(const char* exportacao, double sequencial) {
        registro->Abre(sequencial);
        Exportacao(exportacao)(registro, &rd, sequencial);
    }
    std::string NumeroNota(double sequencial) {
        return Valor("SELECT NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                     std::to_string(static_cast<long long>(sequencial)));
    }
    std::string Marca(double sequencial) {
        return Valor("SELECT USO_INTERNO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                     std::to_string(static_cast<long long>(sequencial)));
    }
    std::string Sequencia(int empresa = 1) {
        return Valor("SELECT SEQUENCIA_NOTA FROM KORVA_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = " +
                     std::to_string(empresa));
    }
    std::string Documentos(double sequencial) {
        return Valor("SELECT COUNT(*) || '/' || MIN(DOCUMENTO) || '/' || MAX(DOCUMENTO)"
                     "  FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE WHERE SEQUENCIAL_MATERIAL IN"
                     " (SELECT SEQUENCIAL_MATERIAL FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " +
                     std::to_string(static_cast<long long>(sequencial)) + ")");
    }

    TF_Nota_Entrada_Novo* registro = nullptr;
};

// Each of the three numbers the invoice once, in the register too.
TEST_F(Numeradas, TheFirstPrintNumbersTheInvoiceAndLaterPrintsReuseTheNumber) {
    for (const char* exportacao : {kLisparo, kLisparoNovo, kVemarisco}) {
        SCOPED_TRACE(exportacao);
        Executa("DELETE FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE");
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        Executa("UPDATE KORVA_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 4711");
        NovaNota(SemNumero());
        impressoes = visualizacoes = 0;

        Imprime(exportacao, 30001);
        EXPECT_EQ(NumeroNota(30001), "4712");
        EXPECT_EQ(Marca(30001), "I");
        EXPECT_EQ(Sequencia(), "4712");
        EXPECT_EQ(Documentos(30001), "3/4712/4712");
        EXPECT_EQ(registro->Q_Nota_Entrada->FieldByName("NOTA_ENTRADA").AsString(), "4712");
        EXPECT_FALSE(registro->Q_Nota_Entrada->UpdatesPending());
        EXPECT_FALSE(db::Database::Get("Data_Base").InTransaction());
        EXPECT_EQ(impressoes + visualizacoes, 1);

        // The next print prints the stored number and writes nothing.
        Executa("UPDATE KORVA_MAT.CONTA_CORRENTE_ESTOQUE SET DOCUMENTO = 1");
        Imprime(exportacao, 30001);
        EXPECT_EQ(NumeroNota(30001), "4712");
        EXPECT_EQ(Sequencia(), "4712");
        EXPECT_EQ(Documentos(30001), "3/1/1");
        EXPECT_EQ(impressoes + visualizacoes, 2);
    }
}

// While the number is taken (the register's row gets it before the
// update block runs) the sequence table is locked against every other
// session, in the transaction of the session; the commit frees it. A
// transaction the caller left open is the one used, and is committed.
TEST_F(Numeradas, TheNumberIsTakenUnderTheSequenceLockInTheSessionsTransaction) {
    auto outra = conn->NewSession();
    auto tentaTravar = [&] {
        outra->StartTransaction();
        std::string resultado = "travou";
        try {
            outra->Prepare("LOCK TABLE KORVA_MAT.NOTA_SAIDA_SEQUENCIA IN EXCLUSIVE MODE NOWAIT")->Execute();
        } catch (const db::EDatabaseError& e) {
            resultado = e.what();
        }
        outra->Rollback();
        return resultado;
    };
    for (const char* exportacao : {kLisparo, kVemarisco}) {
        SCOPED_TRACE(exportacao);
        Executa("DELETE FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE");
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        NovaNota(SemNumero());
        std::string duranteNumeracao;
        bool emTransacao = false;
        registro->Abre(30001);
        registro->Q_Nota_Entrada->BeforePost = [&](db::Dataset&) {
            duranteNumeracao = tentaTravar();
            emTransacao = db::Database::Get("Data_Base").InTransaction();
        };
        // Left pending by the caller in the same session.
        db::Database& base = db::Database::Get("Data_Base");
        base.StartTransaction();
        db::Query pendente("Data_Base");
        pendente.SQL.Add("UPDATE KORVA_MAT.NOTA_ENTRADA SET FRETE = 77 WHERE SEQUENCIAL_NOTA_ENTRADA = 30001");
        pendente.ExecSQL();
        Exportacao(exportacao)(registro, &rd, 30001);
        registro->Q_Nota_Entrada->BeforePost = nullptr;
        EXPECT_NE(duranteNumeracao.find("ORA-00054"), std::string::npos) << duranteNumeracao;
        EXPECT_TRUE(emTransacao);
        // The number went into the caller's transaction, which still holds
        // the sequence lock: the commit is the caller's, and ends the lock.
        ASSERT_TRUE(base.InTransaction());
        EXPECT_NE(tentaTravar().find("ORA-00054"), std::string::npos);
        base.Commit();
        EXPECT_EQ(tentaTravar(), "travou");
        EXPECT_EQ(Valor("SELECT FRETE || '/' || NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA"
                        " WHERE SEQUENCIAL_NOTA_ENTRADA = 30001"),
                  "77/" + Sequencia());
        // Seen from the other session too: committed.
        auto st = outra->Prepare("SELECT USO_INTERNO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 30001");
        st->Execute();
        ASSERT_TRUE(st->Fetch());
        EXPECT_EQ(st->Value(0).AsString(), "I");
    }
}

TEST_F(Numeradas, LisparoPrintsThePageOfTheFieldMapWithTheNumberTopAndBottom) {
    NovaNota(SemNumero());
    rd.UsaGerenciadorImpr = false;
    Imprime(kLisparo, 30001);
    EXPECT_EQ(rd.TamanhoQteLinhas, 68);
    EXPECT_EQ(rd.TamanhoQteLPP, report::Oito);
    EXPECT_EQ(rd.FonteTamanhoPadrao, report::S17cpp);
    EXPECT_FALSE(rd.UsaGerenciadorImpr) << "left as the caller set it";
    EXPECT_EQ(setups, 0);
    EXPECT_EQ(rd.Tag, 0);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    ComparaPagina(0, "lisparo_4712.txt");
    EXPECT_EQ(TextoEm(0, 3, 130), "4712");
    EXPECT_EQ(TextoEm(0, 64, 124), "4712");
    EXPECT_EQ(TextoEm(0, 53, 78), "CODIGO DO POSTO FISCAL: 0427");
    // Zeros print in their masks; a rate without value in "###%".
    EXPECT_EQ(TextoEm(0, 20, 95), "     0,000");
    EXPECT_EQ(TextoEm(0, 20, 133), "    %");
}

TEST_F(Numeradas, LisparoNovoAddsTheItemsIpiRateAndValue) {
    NovaNota(SemNumero());
    Imprime(kLisparoNovo, 30001);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    ComparaPagina(0, "lisparonovo_4712.txt");
    struct Coluna {
        int coluna;
        const char* texto;
    };
    const Coluna primeiro[] = {{24, "   1001"},    {33, "ADUBO NPK 10-20-20"}, {80, "000"},
                               {88, "SC"},        {89, "    10,000"},         {96, "     85,00"},
                               {111, "     850,00"}, {123, "12%"},            {127, " 5%"},
                               {129, "    42,50"}};
    for (const Coluna& c : primeiro) EXPECT_EQ(TextoEm(0, 19, c.coluna), c.texto) << c.coluna;
}

TEST_F(Numeradas, TheNumberTextKeepsSixDigitsAndNeverShowsSixZeros) {
    struct Caso {
        int empresa;
        const char* sequencia;  // before; "" for a company without a row
        const char* gravado;
        const char* impresso;
        const char* depois;
    };
    const Caso casos[] = {
        {1, "1999999", "2000001", "000001", "2000001"},
        {1, "1234566", "1234567", "234567", "1234567"},
        {2, "", "0", "0", ""},
    };
    double sequencial = 31000;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.gravado);
        if (*c.sequencia) Executa(std::string("UPDATE KORVA_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = ") + c.sequencia);
        Nota n = SemNumero(++sequencial);
        n.empresa = c.empresa;
        NovaNota(n);
        Imprime(kLisparo, sequencial);
        EXPECT_EQ(NumeroNota(sequencial), c.gravado);
        EXPECT_EQ(Marca(sequencial), "I");
        EXPECT_EQ(Sequencia(c.empresa), c.depois);
        EXPECT_EQ(TextoEm(0, 3, 130), c.impresso);
        EXPECT_EQ(TextoEm(0, 64, 124), c.impresso);
    }
}

TEST_F(Numeradas, AnInvoiceMarkedByAnotherLayoutIsPrintedWithItsOwnNumber) {
    Nota n;
    n.usoInterno = rtl::Variant("I");
    n.numero = rtl::Variant(815);
    NovaNota(n);
    Imprime(kLisparo, 30001);
    EXPECT_EQ(TextoEm(0, 3, 130), "815");
    EXPECT_EQ(NumeroNota(30001), "815");
    EXPECT_EQ(Sequencia(), "4711");
    EXPECT_EQ(Documentos(30001), "3//");
}

// 20 items fit one page; 21 carry the total of the first 19 to a second
// page; 37 fill the second page exactly and so leave a third page with
// only the header and the footer.
TEST_F(Numeradas, LisparoCarriesTheRunningTotalAcrossPages) {
    NovaNota(SemNumero(30020, 20));
    Imprime(kLisparo, 30020);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    EXPECT_EQ(TextoEm(0, 19, 33), "MATERIAL 001");
    EXPECT_EQ(TextoEm(0, 38, 33), "MATERIAL 020");

    NovaNota(SemNumero(30021, 21));
    Imprime(kLisparo, 30021);
    ASSERT_EQ(rd.QuantidadePaginas(), 2);
    ComparaPagina(0, "lisparo_21itens_p1.txt");
    ComparaPagina(1, "lisparo_21itens_p2.txt");

    NovaNota(SemNumero(30037, 37));
    Imprime(kLisparo, 30037);
    ASSERT_EQ(rd.QuantidadePaginas(), 3);
    EXPECT_EQ(TextoEm(1, 37, 33), "MATERIAL 037");
    EXPECT_EQ(TextoEm(1, 38, 32).substr(0, 21), "A TRANSPORTAR....    ");
    for (int linha = 16; linha <= 35; ++linha) EXPECT_EQ(Linha(2, linha), "") << linha;
    EXPECT_EQ(TextoEm(2, 3, 130), "4714");
    EXPECT_EQ(TextoEm(2, 43, 105), "             1.284,50");
}

TEST_F(Numeradas, LisparoPrintsTheChosenPropertyInPlaceOfTheCustomersAddress) {
    NovaNota(SemNumero(30021, 21));
    registro->PropriedadeImpressao = 601;
    Imprime(kLisparo, 30021);
    ASSERT_EQ(rd.QuantidadePaginas(), 2);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(TextoEm(p, 11, 101), "07654321000155");
        EXPECT_EQ(TextoEm(p, 13, 24), "SITIO BOA ESPERANCA");
        EXPECT_EQ(TextoEm(p, 13, 81), "") << "an empty district stays blank";
        EXPECT_EQ(TextoEm(p, 15, 24), "GUATAMBU");
        EXPECT_EQ(TextoEm(p, 15, 102), "2540099887");
    }
    EXPECT_EQ(TextoEm(0, 13, 109), "12345678");
    EXPECT_EQ(TextoEm(1, 13, 109), "12345-678");
    EXPECT_EQ(Valor("SELECT ID_PROPRIEDADE_RURAL FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 30021"),
              "601");

    // A property without a CNPJ leaves the customer's CGC.
    NovaNota(SemNumero(30002));
    registro->PropriedadeImpressao = 602;
    Imprime(kLisparo, 30002);
    EXPECT_EQ(TextoEm(0, 11, 101), "98765432000110");
    EXPECT_EQ(TextoEm(0, 13, 81), "LINHA BONITA");
    EXPECT_EQ(TextoEm(0, 15, 102), "2549988776");
}

// A failure after the number was taken rolls everything back: the invoice
// stays unnumbered and unmarked, the sequence and the stock ledger as they
// were, the register's row without the number, and nothing is printed.
TEST_F(Numeradas, AFailedNumberingRollsBackAndPrintsNothing) {
    struct Falha {
        const char* nome;
        std::function<void()> injeta, desfaz;
    };
    const Falha falhas[] = {
        {"the update block fails on its last statement",
         [this] { Executa("DROP TABLE KORVA_MAT.CONTA_CORRENTE_ESTOQUE"); },
         [this] {
             Executa("CREATE TABLE KORVA_MAT.CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_MATERIAL NUMBER(12) NOT NULL,"
                       " CODIGO_EMPRESA NUMBER(4), CODIGO_MATERIAL NUMBER(10), DATA_MOVIMENTO DATE,"
                       " DOCUMENTO NUMBER(12), QUANTIDADE NUMBER(15,4), TIPO_MOVIMENTO CHAR(1))");
         }},
        {"the register refuses the number",
         [this] {
             registro->Q_Nota_Entrada->BeforePost = [](db::Dataset&) {
                 throw rtl::Exception("Falha ao gravar a nota");
             };
         },
         [this] { registro->Q_Nota_Entrada->BeforePost = nullptr; }},
    };
    for (const char* exportacao : {kLisparo, kLisparoNovo, kVemarisco}) {
        for (const Falha& f : falhas) {
            SCOPED_TRACE(std::string(exportacao) + ": " + f.nome);
            Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
            Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
            Nota n = SemNumero();
            n.numero = rtl::Variant(77);
            NovaNota(n);
            impressoes = visualizacoes = 0;
            registro->Abre(30001);
            f.injeta();
            EXPECT_ANY_THROW(Exportacao(exportacao)(registro, &rd, 30001));
            f.desfaz();
            EXPECT_EQ(NumeroNota(30001), "77");
            EXPECT_EQ(Marca(30001), "");
            EXPECT_EQ(Sequencia(), "4711");
            EXPECT_EQ(registro->Q_Nota_Entrada->FieldByName("NOTA_ENTRADA").AsString(), "77");
            EXPECT_FALSE(registro->Q_Nota_Entrada->UpdatesPending());
            EXPECT_FALSE(db::Database::Get("Data_Base").InTransaction());
            EXPECT_EQ(impressoes + visualizacoes, 0);
            EXPECT_FALSE(rd.Aberto());
        }
    }
}

// A host may call the export with an owner of its own: the invoice's own
// customer and carrier are printed, and the invoice is numbered all the same.
TEST_F(Numeradas, AnOwnerThatIsNoRegisterNumbersFromTheInvoiceAlone) {
    NovaNota(SemNumero());
    ui::Component dono(nullptr);
    Exportacao(kLisparo)(&dono, &rd, 30001);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    EXPECT_EQ(TextoEm(0, 11, 24), "401- COOPERATIVA VALE DO RIO");
    EXPECT_EQ(TextoEm(0, 3, 130), "4712");
    EXPECT_EQ(NumeroNota(30001), "4712");
    EXPECT_EQ(Marca(30001), "I");
    EXPECT_FALSE(db::Database::Get("Data_Base").InTransaction());
    // The host's own print command passes no owner at all.
    Exportacao(kLisparo)(nullptr, &rd, 30001);
    EXPECT_EQ(TextoEm(0, 3, 130), "4712");
}

TEST_F(Numeradas, VemariscoPrintsItsFormAfterTheSetupDialogOfEveryCall) {
    NovaNota(SemNumero());
    Imprime(kVemarisco, 30001);
    EXPECT_EQ(rd.TamanhoQteColunas, 166);
    EXPECT_EQ(rd.TamanhoQteLinhas, 66);
    EXPECT_EQ(rd.TamanhoQteLPP, report::Seis);
    EXPECT_EQ(rd.FonteTamanhoPadrao, report::S12cpp);
    EXPECT_TRUE(rd.UsaGerenciadorImpr);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    ComparaPagina(0, "vemarisco_30001.txt");
    Imprime(kVemarisco, 30001);
    EXPECT_EQ(setups, 2);
    EXPECT_EQ(rd.Tag, 0);
}

TEST_F(Numeradas, VemariscoLeftWithoutConfirmingTheSetupNumbersNothing) {
    NovaNota(SemNumero());
    setupConfirma = false;
    registro->Abre(30001);
    EXPECT_THROW(Exportacao(kVemarisco)(registro, &rd, 30001), rtl::EAbort);
    EXPECT_EQ(Marca(30001), "");
    EXPECT_EQ(Sequencia(), "4711");
    EXPECT_EQ(impressoes, 0);
    EXPECT_FALSE(rd.Aberto());
}

// The observation starts at line 27 + the page estimate: 13 items estimate
// one page, 14 none; 20 items all run on one page from line 22.
TEST_F(Numeradas, VemariscoPlacesTheObservationByThePageEstimate) {
    struct Caso {
        int itens, primeiraLinha;
    };
    for (const Caso& c : {Caso{13, 28}, Caso{14, 27}}) {
        SCOPED_TRACE(c.itens);
        Nota n = SemNumero(30100 + c.itens, c.itens);
        NovaNota(n);
        Imprime(kVemarisco, n.sequencial);
        ASSERT_EQ(rd.QuantidadePaginas(), 1);
        EXPECT_EQ(TextoEm(0, c.primeiraLinha, 20), "Mercadoria conferida na portaria.");
        EXPECT_EQ(TextoEm(0, c.primeiraLinha + 1, 20), "");
        EXPECT_EQ(TextoEm(0, c.primeiraLinha + 2, 20), "Entrega parcial do pedido 778.");
    }
    NovaNota(SemNumero(30120, 20));
    Imprime(kVemarisco, 30120);
    ASSERT_EQ(rd.QuantidadePaginas(), 1);
    EXPECT_EQ(TextoEm(0, 22, 7), "MATERIAL 001");
    EXPECT_EQ(TextoEm(0, 41, 7), "MATERIAL 020");
}

// Only a page estimate above 14 lets Vemarisco break: 211 items estimate
// 15 pages; the first holds 14 items, each further one 13 after its
// carry-in line, and after 15 breaks the rest runs on the last page.
TEST_F(Numeradas, VemariscoBreaksPagesOnlyForVeryLongInvoices) {
    NovaNota(SemNumero(30211, 211));
    Imprime(kVemarisco, 30211);
    ASSERT_EQ(rd.QuantidadePaginas(), 16);
    EXPECT_EQ(TextoEm(0, 35, 7), "MATERIAL 014");
    EXPECT_EQ(TextoEm(0, 36, 28).substr(0, 21), "A TRANSPORTAR....    ");
    EXPECT_EQ(TextoEm(0, 42, 8), "******");
    EXPECT_EQ(TextoEm(0, 42, 80), "") << "no totals on a page that continues";
    EXPECT_EQ(TextoEm(1, 23, 1).substr(0, 21), "DE TRANSPORTE .....  ");
    EXPECT_EQ(TextoEm(1, 24, 7), "MATERIAL 015");
    EXPECT_EQ(TextoEm(1, 10, 2), "COOPERATIVA VALE DO RIO") << "the header on every page";
    // 14 + 14 x 13 items fill pages 1 to 15; the last takes the other 15.
    EXPECT_EQ(TextoEm(14, 36, 7), "MATERIAL 196");
    EXPECT_EQ(TextoEm(15, 24, 7), "MATERIAL 197");
    EXPECT_EQ(TextoEm(15, 36, 7), "MATERIAL 209");
    EXPECT_EQ(TextoEm(15, 42, 80), "        1.234,50");
}

TEST_F(Numeradas, VemariscoTakesTheCarrierFromTheRegisterWhenTheInvoiceHasNone) {
    Nota n = SemNumero();
    n.transportadora = rtl::Null();
    NovaNota(n);
    // No carrier anywhere: no header row, nothing numbered, an empty job.
    Imprime(kVemarisco, 30001);
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(impressoes, 0);
    EXPECT_FALSE(rd.Aberto());
    EXPECT_EQ(Marca(30001), "");
    EXPECT_EQ(Sequencia(), "4711");

    registro->Abre(30001);
    registro->Escolhe(rtl::Variant(401), rtl::Variant(72));
    Exportacao(kVemarisco)(registro, &rd, 30001);
    EXPECT_EQ(impressoes, 1);
    EXPECT_EQ(TextoEm(0, 47, 4), "JOSE CARRETOS");
    EXPECT_EQ(TextoEm(0, 47, 75), "98765432100");
    EXPECT_EQ(NumeroNota(30001), "4712");
}

}  // namespace
}  // namespace korva_teste

namespace korva_teste {
namespace {

// The demo store holds an invoice that each of the five layouts prints; one
// page of each family is also rendered to PDF (kept in the temporary folder
// for a look).
TEST(DemonstracaoImpressao, EachCompactAndNumberingLayoutPrintsTheDemoInvoices) {
    ASSERT_NE(Biblioteca(), nullptr) << dlerror();
    auto conn = teste::LojaDemo({{"USER NAME", "DEMO"}});
    impressao_teste::EntregaBase(*conn);
    ui::HeadlessRunner runner;
    runner.Strict(true);
    auto* registro = ui::Create<TF_Nota_Entrada_Novo>(nullptr);
    struct Caso {
        const char* exportacao;
        double nota;
        const char* pdf;  // "" for none
    };
    const Caso casos[] = {
        {"ex_imprime_nota_entrada_lisparo", 20101, "lisparo_demo.pdf"},
        {"ex_ImprimeNotaEntradaLisparoNovo", 20101, ""},
        {"ex_imprime_nota_entrada_vemarisco", 20101, ""},
        {"ex_imprime_nota_entrada_varnicel", 20001, "varnicel_demo.pdf"},
        {"ex_imprime_nota_entrada_quintarol", 20001, ""},
        {"ex_imprime_nota_entrada_quintarol", 20102, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.exportacao);
        report::TRDprint rd;
        int saidas = 0;
        rd.OnImprimir = [&](report::TRDprint&) { ++saidas; };
        rd.OnPreview = [&](report::TRDprint&) { ++saidas; };
        rd.OnSetup = [](report::TRDprint&) { return true; };
        registro->Abre(c.nota);
        if (c.nota == 20102) registro->Escolhe(rtl::Variant(401), rtl::Variant(71));
        Exportacao(c.exportacao)(registro, &rd, c.nota);
        EXPECT_EQ(saidas, 1);
        ASSERT_EQ(rd.QuantidadePaginas(), 1);
        if (*c.pdf) {
            std::string caminho = ::testing::TempDir() + c.pdf;
            rd.SavePdf(caminho);
            EXPECT_EQ(LeArquivo(caminho).rfind("%PDF", 0), 0u) << caminho;
        }
    }
    auto st = conn->Prepare("SELECT NOTA_ENTRADA || USO_INTERNO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 20101");
    st->Execute();
    ASSERT_TRUE(st->Fetch());
    EXPECT_EQ(st->Value(0).AsString(), "4712I");
    registro->Free();
}

}  // namespace
}  // namespace korva_teste
