// The account homologation key, checked on the bank-slip issuing screen
// positioned on a demo title as the generation run positions it (the
// title query on key 10, the company's parameters, the title's
// observation, branch post and agency data): the reference stored while
// the pair is in homologation, the divergences once it is approved, the
// rows private to the connection that checked, and the divergence report
// in the viewer.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "banking/U_HomologacaoBoleto.h"
#include "emissao_apoio.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/render.h"
#include "printing/U_Rel_DivergenciaHomologacao.h"

using namespace korva;
using namespace emissaoteste;

namespace {

// The demo installation's scrambler key (scripts/demo sets the same), under
// which the demo's approved pair keeps its reference.
constexpr const char* kChaveDemo = "KORVA-DEMO-HOMOLOGACAO";

// The stored text still carries its <...> placeholders, and key field 42 is expected to equal it
// as it stands, so the key holds the template and not the text filled in for a slip. It is pasted
// between single quotes in SQL below, so it must not contain one.
constexpr const char* kObservacao701 =
    "Ref. NF <numero nota>, pedido <numero pedido>.<valor abatimento> Multa de R$ <valor multa> após o vencimento. "
    "<dias protesto>";
constexpr const char* kAviso = "ATENÇÃO! Conta Corrente em Homologação!";
constexpr const char* kErroQuantidade =
    "Houve Alteração na quantidade de registro que compõem a chave de homologação!";
// The label stored in CAMPO_ALTERADO for a count divergence; its wording differs from the message
// shown to the user, so the two are compared separately.
constexpr const char* kRotuloQuantidade = "ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE";

// The form is released through the caller helper and not by delete, which is what lets a
// unique_ptr hold it.
struct Libera {
    void operator()(TF_eDocImpressaoBoleto* f) const { teste::ChamadorBoletoEdoc::Libera(f); }
};
using Tela = std::unique_ptr<TF_eDocImpressaoBoleto, Libera>;

// The tests share one pair row, id 10, and one mark in the runner's message list, avisosAntes. A
// test creates the pair, changes the database, calls Confere and then reads the divergence rows,
// the unscrambled key or the new messages.
class Homologacao : public Emissao {
protected:
    void SetUp() override {
        Emissao::SetUp();
        // Must be in place before a test body scrambles or unscrambles: the reference of the
        // demo's pair 3 can only be read under this key.
        setenv("KORVA_CIFRA_CHAVE", kChaveDemo, 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a key left behind would reach the tests
        // that run afterwards.
        unsetenv("KORVA_CIFRA_CHAVE");
        Emissao::TearDown();
    }

    // The screen on the title, as the run stands on it when it checks.
    static void Posiciona(TF_eDocImpressaoBoleto& f, double titulo) {
        // The list for key 10 outlives the call, so it is emptied first. Otherwise checking 75051
        // after 75011 would leave both titles in the list and the query could stand on the wrong
        // one.
        LimpaClausulaIn(10);
        InsereClausulaIn(10, rtl::Variant(titulo));
        db::Query& q = *f.Q_Impressao_Boleto_Laser;
        q.Close();
        // Starts again from the form's original text, because the steps below edit the query's
        // text. Without this a second call would append a second ORDER BY.
        q.SQL.SetText(f.sql_boleto_laser);
        // Both sections are switched off before CRITERIO-00 alone is switched on, so the result
        // does not depend on how the original text had them.
        AlternaTrechosSQL(q, {"CRITERIO-00", "CRITERIO-01"}, false);
        AlternaTrechosSQL(q, {"CRITERIO-00"}, true);
        // The leading space keeps the clause apart from the last word of the text. The parameters
        // are set after this, once the text is final.
        q.SQL.SetText(q.SQL.Text() + " ORDER BY t.sequencial_titulo_receber ");
        q.ParamByName("OPCAO_VALOR").SetValue(rtl::Variant(0));
        q.ParamByName("DATA_BASE").SetValue(rtl::Variant(rtl::EncodeDate(2026, 3, 14)));
        q.Open();
        // With an unknown title, such as 99999, there is no row to read the company from; company
        // 1 stands in so that the parameter queries can still be opened.
        const rtl::Variant empresa = q.IsEmpty() ? rtl::Variant(1) : q.FieldByName("CODIGO_EMPRESA").AsVariant();
        // Both queries are closed and opened again on each call, since the next title may belong
        // to another company.
        for (db::Query* p : {f.Q_ParametrosFinanceiro, f.Q_Parametros}) {
            p->Close();
            p->ParamByName("CODIGO_EMPRESA").SetValue(empresa);
            p->Open();
        }
        // Comes last because it works on the title row and the parameters opened above.
        f.PreencheDadosHomologacao();
    }
    // Positions again from scratch each time, so a change made in the database just before the
    // call reaches the new key.
    static void Confere(TF_eDocImpressaoBoleto& f, double titulo) {
        Posiciona(f, titulo);
        ConfereChaveHomologacao(f);
    }
    // A pair of the account 701 and the charge kind of the demo titles.
    void Par701(const std::string& homologado = "NULL", const std::string& versao = "NULL") {
        // Both arguments are pasted in as SQL text: "NULL" gives a real null and "0" a number. The
        // id is fixed at 10, so call this once per test.
        Executa("INSERT INTO KORVA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA,"
                " SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO, VERSAO_CHAVE_BOLETO) VALUES (10, 75, 701, " +
                homologado + ", " + versao + ")");
    }
    // The pair 701 approved with the key of the demo title 75011 as it is now.
    void Par701Aprovado(TF_eDocImpressaoBoleto& f) {
        // The order matters. The pair starts unapproved so that the check stores the reference,
        // and only then is the flag set by hand. Approved first, the pair would be compared
        // against a key that was never stored.
        Par701();
        Confere(f, 75011);
        Executa("UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1 WHERE ID_HOMOLOGACAO_BOLETO = 10");
        // Skips the warning raised by the storing check, so that NovosAvisos returns only what the
        // test itself causes.
        avisosAntes = runner.Messages().size();
    }
    // The divergence rows this connection sees: "label|old|new".
    static std::vector<std::string> Divergencias(db::Connection& c) {
        // Reads through the connection it is given, which matters because each connection sees
        // only its own rows. The ordering makes the result comparable with a fixed list, and a
        // null value shows as nothing between the bars.
        auto st = c.Prepare(
            "SELECT CAMPO_ALTERADO || '|' || VALOR_ANTIGO || '|' || VALOR_NOVO FROM KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"
            " ORDER BY CAMPO_ALTERADO");
        st->Execute();
        std::vector<std::string> r;
        while (st->Fetch()) r.push_back(st->Value(0).IsNullOrEmpty() ? "" : st->Value(0).AsString());
        return r;
    }
    // Reads through the fixture's own connection even while database has adopted another one.
    std::vector<std::string> Divergencias() { return Divergencias(*conn); }
    std::vector<std::string> Chave(int id) {
        // Unscrambles the stored text and splits it at the bars. Positions count from 0, so the
        // beneficiary name is element 11, and a value that itself contains a bar moves every later
        // field by one.
        return QuebraTexto(
            CifraTexto("D", Valor("SELECT CHAVE_BOLETO FROM KORVA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = " +
                                  std::to_string(id)),
                       ""),
            "|");
    }
    // Returns the messages since the last call as "caption text" and moves the mark, so a second
    // call in a row returns an empty list. Take the result once per step.
    std::vector<std::string> NovosAvisos() {
        std::vector<std::string> r;
        for (size_t i = avisosAntes; i < runner.Messages().size(); ++i)
            r.push_back(runner.Messages()[i].Caption + " " + runner.Messages()[i].Text);
        avisosAntes = runner.Messages().size();
        return r;
    }
    // Index of the first message not yet returned; at 0 the first call takes in everything the
    // runner has collected.
    size_t avisosAntes = 0;
};

using V = std::vector<std::string>;

// ---------------------------------------------------------------- in homologation

TEST_F(Homologacao, InHomologationTheKeyIsStoredScrambledWithItsHistoryAndTheUserIsWarned) {
    Par701("NULL", "0");
    Tela f(chamador.Cria(1));
    Confere(*f, 75011);

    // Comparing the whole list also proves that there was no second message.
    EXPECT_EQ(NovosAvisos(), V{std::string(".:: Advertência ::. ") + kAviso});
    const std::string onde = " FROM KORVA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 10";
    EXPECT_EQ(Valor("SELECT HOMOLOGADO" + onde), "0");  // null became 0
    EXPECT_EQ(Valor("SELECT TO_CHAR(DATA_CHAVE_BOLETO, 'DD/MM/YYYY HH24:MI')" + onde), "14/03/2026 10:30");
    EXPECT_EQ(Valor("SELECT USUARIO_CHAVE_BOLETO" + onde), "DEMO");
    EXPECT_EQ(Valor("SELECT VERSAO_CHAVE_BOLETO" + onde), "1");  // "0" is layout 1
    // COUNT(*) OVER () puts the number of matching history rows on the row itself, so the final
    // "1" proves in the same query that the check added a single entry.
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_CONTA_CORRENTE || '|' || ID_ESPECIE_COBRANCA || '|' || TIPO || '|' ||"
                    " SEQUENCIAL_TITULO_RECEBER || '|' || USUARIO || '|' || TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI') ||"
                    " '|' || COUNT(*) OVER () FROM KORVA_FIN.HISTORICO_HOMOLOGACAO WHERE SEQUENCIAL_CONTA_CORRENTE = 701"),
              "701|75|B|75011|DEMO|14/03/2026 10:30|1");

    // Scrambled: the plain values do not show; unscrambled, 58 fields.
    const std::string guardada = Valor("SELECT CHAVE_BOLETO" + onde);
    // The beneficiary name in field 11 begins with this word, so finding it here would mean the
    // key was stored in plain text.
    EXPECT_EQ(guardada.find("KORVA"), std::string::npos);
    const V campos = Chave(10);
    // An ASSERT, because the loop below indexes up to element 57 and would read past the end of a
    // shorter key.
    ASSERT_EQ(campos.size(), 58u);
    // Positions count from 0, so the last of the 58 fields is 57. Field 32 shows how a missing
    // value is written: the account has no CIP, and the key carries "000".
    const struct {
        size_t campo;
        std::string valor;
    } esperados[] = {{0, "T"},                        // the bank's document number choice
                     {8, "17"},                       // wallet
                     {11, "KORVA DEMONSTRACAO LTDA"},  // beneficiary
                     {19, "31285574"},                // formatted beneficiary code
                     {24, "701"},
                     {25, "45120"},
                     {32, "000"},  // CIP
                     {34, "5"},    // protest days
                     {42, kObservacao701},
                     {44, ""},  // no correspondent account
                     {46, "3402"},
                     {47, "7"},
                     {48, ""},
                     {52, "1"},  // the abatement goes on the slip
                     {53, "1"},
                     {54, "1000"},
                     {56, "10"},
                     {57, "1"}};
    for (const auto& e : esperados) EXPECT_EQ(campos[e.campo], e.valor) << "campo " << e.campo;
    EXPECT_TRUE(Divergencias().empty());
    EXPECT_EQ(HomologacaoAtual.Id_homologacao_boleto, 0.0);  // emptied after the check

    // Still in homologation: the next slip overwrites the reference and adds history.
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET NOME_CEDENTE = 'KORVA DEMO' WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    Confere(*f, 75011);
    EXPECT_EQ(Chave(10)[11], "KORVA DEMO");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_HOMOLOGACAO WHERE SEQUENCIAL_CONTA_CORRENTE = 701"), "2");
    // The earlier call moved the mark, so this counts the second check alone: one warning for each
    // slip checked in homologation.
    EXPECT_EQ(NovosAvisos().size(), 1u);
}

// The check joins a transaction that its caller opened. It must neither commit nor end it, so that
// a rollback takes back the key and its history entry together.
TEST_F(Homologacao, TheReferenceAndItsHistoryAreOneUnitInsideTheHostsTransaction) {
    Par701();
    Tela f(chamador.Cria(1));
    database->StartTransaction();
    Confere(*f, 75011);
    EXPECT_TRUE(database->InTransaction());  // left to its owner, uncommitted
    database->Rollback();
    // The check turns a null HOMOLOGADO into 0, so finding null again shows that the update was
    // undone. NVL tells null apart from 0.
    EXPECT_EQ(Valor("SELECT NVL(TO_CHAR(HOMOLOGADO), 'nulo') FROM KORVA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 10"),
              "nulo");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_HOMOLOGACAO"), "1");  // the demo's own row
}

// ---------------------------------------------------------------- approved

TEST_F(Homologacao, ApprovedOnlyAChangedValueBecomesADivergenceAndLineBreaksAreNoChange) {
    Tela f(chamador.Cria(1));
    Par701Aprovado(*f);
    // Kept to prove at the end that none of the checks rewrote the reference of an approved pair.
    const std::string chave = Valor("SELECT CHAVE_BOLETO FROM KORVA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 10");
    // Each case carries its change and the statement that undoes it, because all of them are
    // compared with the same reference. The observation case with a break turns "Ref. NF <n" +
    // "umero nota>" into the same text with CR LF between, and expects no divergence.
    const struct {
        const char* caso;
        std::string muda, volta;
        V divergencias;
    } casos[] = {
        {"unchanged", "", "", {}},
        {"observation",
         "UPDATE KORVA_FIN.CONTA_CORRENTE SET OBSERVACAO_BOLETO = 'Não receber após o vencimento.'"
         " WHERE SEQUENCIAL_CONTA_CORRENTE = 701",
         std::string("UPDATE KORVA_FIN.CONTA_CORRENTE SET OBSERVACAO_BOLETO = '") + kObservacao701 +
             "' WHERE SEQUENCIAL_CONTA_CORRENTE = 701",
         {std::string("Observação|") + kObservacao701 + "|Não receber após o vencimento."}},
        {"line break in the observation",
         "UPDATE KORVA_FIN.CONTA_CORRENTE SET OBSERVACAO_BOLETO = SUBSTR(OBSERVACAO_BOLETO, 1, 10) || CHR(13) ||"
         " CHR(10) || SUBSTR(OBSERVACAO_BOLETO, 11) WHERE SEQUENCIAL_CONTA_CORRENTE = 701",
         std::string("UPDATE KORVA_FIN.CONTA_CORRENTE SET OBSERVACAO_BOLETO = '") + kObservacao701 +
             "' WHERE SEQUENCIAL_CONTA_CORRENTE = 701",
         {}},
        {"line break in the address",
         "UPDATE KORVA_FIS.EMPRESA SET ENDERECO = SUBSTR(ENDERECO, 1, 4) || CHR(10) || SUBSTR(ENDERECO, 5)"
         " WHERE CODIGO_EMPRESA = 1",
         "UPDATE KORVA_FIS.EMPRESA SET ENDERECO = REPLACE(ENDERECO, CHR(10), '') WHERE CODIGO_EMPRESA = 1",
         {}},
        {"two values",
         "UPDATE KORVA_FIN.CONTA_CORRENTE SET CIP = '123', NOSSO_NUMERO_FIM = 2000 WHERE SEQUENCIAL_CONTA_CORRENTE = 701",
         "UPDATE KORVA_FIN.CONTA_CORRENTE SET CIP = NULL, NOSSO_NUMERO_FIM = 1000 WHERE SEQUENCIAL_CONTA_CORRENTE = 701",
         {"CIP|000|123", "Fim Faixa|1000|2000"}},
    };
    // Each expected list is exact, so a row left over from the previous case would fail the next
    // one: a check replaces the connection's rows instead of adding to them.
    for (const auto& c : casos) {
        if (!c.muda.empty()) Executa(c.muda);
        Confere(*f, 75011);
        EXPECT_EQ(Divergencias(), c.divergencias) << c.caso;
        // Changed values on an approved pair only leave rows; the check itself shows no message.
        EXPECT_TRUE(NovosAvisos().empty()) << c.caso;
        if (!c.volta.empty()) Executa(c.volta);
    }
    // The address case did reach the key: the slip row carried the break.
    Executa("UPDATE KORVA_FIS.EMPRESA SET ENDERECO = SUBSTR(ENDERECO, 1, 4) || CHR(10) || SUBSTR(ENDERECO, 5)"
            " WHERE CODIGO_EMPRESA = 1");
    // Positions without checking, to read the address from the title row. Without this proof the
    // address case would also pass if the break never got as far as the query.
    Posiciona(*f, 75011);
    EXPECT_NE(f->Q_Impressao_Boleto_Laser->FieldByName("ENDERECO_CEDENTE").AsString().find('\n'), std::string::npos);
    // The divergence rows name the pair and the title; the reference stays frozen.
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET OBSERVACAO_BOLETO = 'X.' WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    Confere(*f, 75011);
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_CONTA_CORRENTE || '|' || ID_ESPECIE_COBRANCA || '|' || SEQUENCIAL_TITULO_RECEBER"
                    " FROM KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"),
              "701|75|75011");
    EXPECT_TRUE(ExisteDivergenciaHomologacao());
    EXPECT_EQ(Valor("SELECT CHAVE_BOLETO FROM KORVA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 10"), chave);
    // The single entry comes from the check that stored the reference, before approval; comparing
    // adds no history.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_HOMOLOGACAO WHERE SEQUENCIAL_CONTA_CORRENTE = 701"), "1");
}

// The two values in a count divergence are the number of fields less one. A normal key of 58
// fields gives 57, one extra bar gives 58, and a key with no fields gives -1.
TEST_F(Homologacao, AKeyOfAnotherShapeIsOneCountDivergenceAndAnError) {
    Tela f(chamador.Cria(1));
    Par701Aprovado(*f);
    // The order matters: the first case needs the reference intact, and the next two overwrite it
    // without putting it back.
    const struct {
        const char* caso;
        std::string muda;
        std::string antigo, novo;
    } casos[] = {
        {"a value gaining |",
         "UPDATE KORVA_FIN.CONTA_CORRENTE SET NOME_CEDENTE = 'KORVA | DEMONSTRACAO' WHERE SEQUENCIAL_CONTA_CORRENTE = 701",
         "57", "58"},
        {"an empty stored key",
         "UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO SET CHAVE_BOLETO = NULL WHERE ID_HOMOLOGACAO_BOLETO = 10", "-1", "57"},
        {"a stored key that does not unscramble",
         "UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO SET CHAVE_BOLETO = 'não é uma chave' WHERE ID_HOMOLOGACAO_BOLETO = 10",
         "-1", "57"},
    };
    for (const auto& c : casos) {
        Executa(c.muda);
        // The later cases need the original name again; with the extra bar still in it the new
        // side would be 58 instead of 57.
        if (std::string(c.caso) != "a value gaining |")
            Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET NOME_CEDENTE = 'KORVA DEMONSTRACAO LTDA'"
                    " WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
        Confere(*f, 75011);
        // The list holds one row only: when the counts differ, fields are not compared one by one,
        // since their positions no longer correspond.
        EXPECT_EQ(Divergencias(), V{std::string(kRotuloQuantidade) + "|" + c.antigo + "|" + c.novo}) << c.caso;
        EXPECT_EQ(NovosAvisos(), V{std::string(".:: Erro ::. ") + kErroQuantidade}) << c.caso;
    }
}

TEST_F(Homologacao, AnUnknownLayoutStoresAnEmptyKeyAndIsNeverCompared) {
    Par701("NULL", "2");
    // A key is planted first, so that finding it empty afterwards proves the check overwrote it
    // and did not merely leave a null alone.
    Executa("UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO SET CHAVE_BOLETO = 'ABCD' WHERE ID_HOMOLOGACAO_BOLETO = 10");
    Tela f(chamador.Cria(1));
    Confere(*f, 75011);
    const std::string onde = " FROM KORVA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 10";
    EXPECT_EQ(Valor("SELECT NVL(CHAVE_BOLETO, 'vazia') || '|' || VERSAO_CHAVE_BOLETO || '|' || HOMOLOGADO" + onde),
              "vazia|2|0");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_HOMOLOGACAO WHERE SEQUENCIAL_CONTA_CORRENTE = 701"), "1");
    EXPECT_EQ(NovosAvisos(), V{std::string(".:: Advertência ::. ") + kAviso});

    // Under layout 1 an approved pair with an empty key would give the row -1 against 57. Under
    // layout 2 the check must stay silent, even with the observation changed.
    Executa("UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 1 WHERE ID_HOMOLOGACAO_BOLETO = 10");
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET OBSERVACAO_BOLETO = 'Outra.' WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    Confere(*f, 75011);
    EXPECT_TRUE(Divergencias().empty());
    EXPECT_TRUE(NovosAvisos().empty());
}

// ---------------------------------------------------------------- which row, which rows

TEST_F(Homologacao, WithoutAPairRowNothingIsWrittenAndWithoutATitleThePreviousRowsStay) {
    Tela f(chamador.Cria(1));
    // Planted on the connection that the checks use, so whether the row survives tells if a check
    // got as far as clearing the rows.
    Executa("INSERT INTO KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO)"
            " VALUES ('Carteira', '17', '18')");
    Confere(*f, 99999);  // no such title: the query is empty
    EXPECT_EQ(Divergencias(), V{"Carteira|17|18"});

    // Here there is a title, so the old rows are cleared even though no pair is found to compare
    // with.
    Confere(*f, 75011);  // account 701 has no pair row
    EXPECT_TRUE(Divergencias().empty());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_HOMOLOGACAO"), "1");  // the demo's own row
    // The one stored key is that of the demo's pair 3, so no key was written to another pair.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.HOMOLOGACAO_BOLETO WHERE CHAVE_BOLETO IS NOT NULL"), "1");
    EXPECT_TRUE(NovosAvisos().empty());
    EXPECT_FALSE(ExisteDivergenciaHomologacao());
}

TEST_F(Homologacao, ATitleWithACorrespondentAccountIsCheckedAgainstThatAccountsRow) {
    Tela f(chamador.Cria(1));
    // 75051 goes to Itaú's 702 through Sicoob's 703, whose pair the demo approved with its key.
    Confere(*f, 75051);
    EXPECT_TRUE(Divergencias().empty());
    EXPECT_TRUE(NovosAvisos().empty());
    const V campos = Chave(3);
    ASSERT_EQ(campos.size(), 58u);
    // Field 44 is empty for a title without a correspondent account, as with 75011; here it names
    // the account whose pair is used.
    EXPECT_EQ(campos[44], "703");
    EXPECT_EQ(campos[45], "756");
    // 702's own pair, still in homologation, was not touched.
    EXPECT_EQ(Valor("SELECT NVL(CHAVE_BOLETO, 'vazia') FROM KORVA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 2"),
              "vazia");

    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET NUMERO_CONTA = '90212' WHERE SEQUENCIAL_CONTA_CORRENTE = 703");
    Confere(*f, 75051);
    EXPECT_EQ(Divergencias(), V{"Conta Correspondente|90211|90212"});  // the agency data's account number
    // The row names the correspondent account 703, not the title's own 702, in line with the pair
    // it was compared with.
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_CONTA_CORRENTE FROM KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"), "703");

    // 75052 is on 702 itself: its pair stores the key.
    Confere(*f, 75052);
    // The same pair was empty a few steps above; a title placed directly on 702 is what fills it.
    EXPECT_EQ(Chave(2).size(), 58u);
    EXPECT_EQ(NovosAvisos().size(), 1u);
}

TEST_F(Homologacao, TwoConnectionsCheckingAtOnceKeepTheirOwnRows) {
    Tela f(chamador.Cria(1));
    Par701Aprovado(*f);
    // The two changes touch different accounts, so each connection's title gives a different
    // divergence and a mix-up would show.
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET OBSERVACAO_BOLETO = 'Mudou.' WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET NUMERO_CONTA = '90212' WHERE SEQUENCIAL_CONTA_CORRENTE = 703");
    Confere(*f, 75011);
    ASSERT_EQ(Divergencias(), V{std::string("Observação|") + kObservacao701 + "|Mudou."});

    // A second user on a connection of their own.
    std::unique_ptr<db::Connection> outra = conn->NewSession();
    // From here the checks and ExisteDivergenciaHomologacao run on the second connection, while
    // Divergencias() still reads the first.
    database->Adopt(outra.get());
    Confere(*f, 75051);
    EXPECT_EQ(Divergencias(*outra), V{"Conta Correspondente|90211|90212"});
    EXPECT_EQ(Divergencias(), V{std::string("Observação|") + kObservacao701 + "|Mudou."});
    EXPECT_TRUE(ExisteDivergenciaHomologacao());

    // The second user's clean check empties their rows only.
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET NUMERO_CONTA = '90211' WHERE SEQUENCIAL_CONTA_CORRENTE = 703");
    Confere(*f, 75051);
    EXPECT_TRUE(Divergencias(*outra).empty());
    // Asked through the adopted connection, so the answer is no even though the first connection
    // still has its row.
    EXPECT_FALSE(ExisteDivergenciaHomologacao());
    EXPECT_EQ(Divergencias().size(), 1u);

    // Goes back to the fixture's connection before outra is destroyed at the end of the test, so
    // that database is not left on a connection that no longer exists.
    database->Adopt(conn.get());
    EXPECT_TRUE(ExisteDivergenciaHomologacao());
}

// ---------------------------------------------------------------- the report

std::vector<std::string> Textos(const report::Page& p) {
    // Keeps the page's item order and passes over items that are not text.
    std::vector<std::string> r;
    for (const auto& item : p.Items())
        if (const auto* t = std::get_if<report::TextItem>(&item)) r.push_back(t->text);
    return r;
}
const report::TextItem* Texto(const report::Page& p, const std::string& texto) {
    // Matches the whole text and returns the first hit, or null. The pointer leads into the page,
    // so it is good only as long as the page is.
    for (const auto& item : p.Items())
        if (const auto* t = std::get_if<report::TextItem>(&item); t && t->text == texto) return t;
    return nullptr;
}
bool Tem(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

TEST_F(Homologacao, TheReportListsTheConnectionsDivergencesInLabelOrderUnderThePairsHeader) {
    Tela f(chamador.Cria(1));
    Par701Aprovado(*f);
    // Long enough to need more than one line in its column, and free of single quotes because it
    // is pasted into SQL.
    const std::string longa =
        "Após o vencimento cobrar multa de 2% e juros de mora de 0,033% ao dia. Não receber após 30 dias do "
        "vencimento. Protestar no quinto dia útil. Em caso de dúvidas, fale com o financeiro da KORVA.";
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET OBSERVACAO_BOLETO = '" + longa +
            "', CIP = '123' WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    Confere(*f, 75011);
    // Another connection's rows are not listed.
    std::unique_ptr<db::Connection> outra = conn->NewSession();
    // Same account, charge kind and title as the row being reported, so only the separation
    // between connections can keep "Aceite" out of the page.
    outra->Prepare("INSERT INTO KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA,"
                   " SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO)"
                   " VALUES (701, 75, 75011, 'Aceite', 'N', 'S')")
        ->Execute();

    report::Document doc;
    // Registered before printing, because it acts while the viewer is open. It copies the document
    // out, since the page is examined after the viewer is closed, and then leaves through the exit
    // button.
    runner.OnForm("TF_Preview", [&](ui::Form& p) {
        doc = static_cast<TF_Preview&>(p).GetDocument();
        ui::Application->UserClick(static_cast<TF_Preview&>(p).B_Sair);
    });
    ImprimeDivergenciaHomologacao();
    ASSERT_EQ(doc.PageCount(), 1u);
    const report::Page& pagina = doc.GetPage(0);
    // Sizes are in millimetres: 215.9 by 279.4 is the Letter format.
    EXPECT_NEAR(pagina.Width(), 215.9, 0.01);
    EXPECT_NEAR(pagina.Height(), 279.4, 0.01);
    const V textos = Textos(pagina);
    for (const std::string t :
         {"Divergências Homologação Boleto", "Empresa:", "(01)Korva Demonstração Ltda", "Banco:",
          "1 - BANCO DO BRASIL S.A.", "Agência:", "3402 - CHAPECÓ CENTRO", "Conta Corrente:",
          "45120-3 - BB MOVIMENTO", "Espécie Cobrança:", "75 - BOLETO BANCÁRIO", "Campo Alterado", "Valor Antigo",
          "Valor Novo", "TALVOREN Software", "Usuário:", "DEMO", "Emissão:", "14/03/2026 10:30", "1/1"})
        EXPECT_TRUE(Tem(textos, t)) << t;
    EXPECT_FALSE(Tem(textos, "Aceite"));
    // One line per divergence, in label order.
    const report::TextItem* cip = Texto(pagina, "CIP");
    const report::TextItem* obs = Texto(pagina, "Observação");
    // Both pointers are read next, so a missing label must stop the test here.
    ASSERT_TRUE(cip && obs);
    EXPECT_LT(cip->box.y, obs->box.y);
    // The long observation wraps in its column and makes its line taller.
    const report::TextItem* nova = Texto(pagina, longa);
    ASSERT_TRUE(nova);
    EXPECT_TRUE(nova->wordWrap);
    // The new values start at 144.45 and the old ones, checked below, at 79.45, which leaves 65
    // between the two column starts.
    EXPECT_NEAR(nova->box.x, 6.35 + 138.1, 0.01);
    EXPECT_GT(report::LayoutLines(nova->font, longa, nova->box.w, true).size(), 1u);
    // Measured with the same font and box width as the item, so the box must hold all the wrapped
    // lines; the 0.01 allows for rounding.
    EXPECT_GE(nova->box.h + 0.01, report::TextHeight(nova->font, longa, nova->box.w, true));
    const report::TextItem* antiga = Texto(pagina, kObservacao701);
    ASSERT_TRUE(antiga);
    EXPECT_NEAR(antiga->box.x, 6.35 + 73.1, 0.01);

    const char* pasta = std::getenv("KORVA_SHOTS_DIR");
    // An unset or empty variable falls back to the test's temporary directory. TempDir() returns a
    // temporary string, so its c_str() has to be copied within this same statement.
    report::SavePagePng(pagina, 96, std::string(pasta && *pasta ? pasta : ::testing::TempDir().c_str()) +
                                        "/divergencia_homologacao.png");
    // Printing must leave the screen's title query open and on its row.
    EXPECT_FALSE(f->Q_Impressao_Boleto_Laser->IsEmpty());
}

TEST_F(Homologacao, TheReportOfACountDivergenceAndOfNoDivergence) {
    Tela f(chamador.Cria(1));
    Par701Aprovado(*f);
    Executa("UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO SET CHAVE_BOLETO = NULL WHERE ID_HOMOLOGACAO_BOLETO = 10");
    Confere(*f, 75011);
    std::vector<V> vistos;
    // Answers two viewers, one for each print below. A document without pages is recorded as an
    // empty list, so the print is still counted.
    runner.OnForm("TF_Preview", [&](ui::Form& p) {
        const report::Document& d = static_cast<TF_Preview&>(p).GetDocument();
        vistos.push_back(d.PageCount() ? Textos(d.GetPage(0)) : V{});
        ui::Application->UserClick(static_cast<TF_Preview&>(p).B_Sair);
    }, 2);
    ImprimeDivergenciaHomologacao();
    // Guards the indexing below and shows that the viewer opened exactly once.
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_TRUE(Tem(vistos[0], kRotuloQuantidade));
    EXPECT_TRUE(Tem(vistos[0], "-1"));
    EXPECT_TRUE(Tem(vistos[0], "57"));

    // An empty table: the page with its header and no lines.
    Executa("UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO SET HOMOLOGADO = 0 WHERE ID_HOMOLOGACAO_BOLETO = 10");
    // With the flag back at 0 the check stores a new reference instead of comparing, and the rows
    // of the previous check are cleared, which leaves nothing to list.
    Confere(*f, 75011);
    ImprimeDivergenciaHomologacao();
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_TRUE(Tem(vistos[1], "Divergências Homologação Boleto"));
    EXPECT_FALSE(Tem(vistos[1], kRotuloQuantidade));
}

}  // namespace

namespace {

// A 2 x 2 black Windows bitmap, the logo a company keeps.
rtl::Bytes Bitmap2x2() {
    // Writes the lowest byte first, as the bitmap format requires: 70 in four bytes becomes 70, 0,
    // 0, 0.
    auto le = [](rtl::Bytes& b, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    rtl::Bytes b = {'B', 'M'};
    // Pairs of value and byte width. The widths add up to 52, and the two signature bytes make 54,
    // where the pixels begin; 16 bytes of pixels then give the total of 70. Changing the picture
    // means changing these figures too.
    const std::pair<uint32_t, int> cabecalho[] = {{70, 4}, {0, 4},  {54, 4},   {40, 4},   {2, 4}, {2, 4}, {1, 2},
                                                   {24, 2}, {0, 4}, {16, 4}, {2835, 4}, {2835, 4}, {0, 4}, {0, 4}};
    for (auto [v, n] : cabecalho) le(b, v, n);
    // Two pixels of three bytes make 6, padded to 8 for each row, so two rows take 16.
    for (int i = 0; i < 16; ++i) b.push_back(0);  // two rows of two black pixels, padded to 4 bytes
    return b;
}

int Imagens(const report::Page& p) {
    int n = 0;
    // Each test gives a bool, which adds 1 for an image and 0 for anything else.
    for (const auto& item : p.Items()) n += std::holds_alternative<report::ImageItem>(item);
    return n;
}

TEST_F(Homologacao, TheLogoIsLoadedOnceAndAReportWithoutOneHasAnEmptyLogoArea) {
    Executa("begin KORVA.PKG_KORVA.SET_EMPRESA(1); end;");
    // Created while the company has no logo yet and printed only after one is stored, so it also
    // shows that the logo is read when printing and not at creation.
    auto* r = ui::Create<TF_Rel_DivergenciaHomologacao>(ui::Application);
    rtl::ScopeExit libera([r] { r->Free(); });
    std::vector<int> imagens;
    runner.OnForm("TF_Preview", [&](ui::Form& p) {
        const report::Document& d = static_cast<TF_Preview&>(p).GetDocument();
        // The -1 keeps a document without pages apart from a page without images.
        imagens.push_back(d.PageCount() ? Imagens(d.GetPage(0)) : -1);
        ui::Application->UserClick(static_cast<TF_Preview&>(p).B_Sair);
    }, ui::HeadlessRunner::kAlways);

    // A separate object for the print without a logo, so that the first print of r is the one that
    // finds it.
    auto* sem = ui::Create<TF_Rel_DivergenciaHomologacao>(ui::Application);
    sem->Pr_ImprimeDivergenciaHomologacao();  // no logo configured
    sem->Free();

    db::Query q("Data_Base");
    q.SQL.Add("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :l WHERE CODIGO_EMPRESA = 1");
    // Bound as a parameter because the image is binary and cannot be written into the SQL text.
    q.ParamByName("l").SetAsBlob(Bitmap2x2());
    q.ExecSQL();
    r->Pr_ImprimeDivergenciaHomologacao();
    Executa("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = NULL WHERE CODIGO_EMPRESA = 1");
    r->Pr_ImprimeDivergenciaHomologacao();  // the logo it loaded stays
    // One entry per print: none without a logo, one once it is stored, and still one after the
    // column is null again, because the object keeps what it loaded.
    EXPECT_EQ(imagens, (std::vector<int>{0, 1, 1}));
    EXPECT_FALSE(r->Q_DivergenciaHomologacaoBoleto->Active());  // closed after each print
}

}  // namespace
