// The slip component filled from a title row of the issuing screen, on the
// demo title 75011 (Banco do Brasil, account 701) with the bank, wallet,
// beneficiary and billing method changed case by case: the per-bank values,
// the wallet, the guarantor's document, the method's instruction lines and
// a component that never carries one title's values into the next.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "banking/slip/gbCobranca.h"
#include "emissao_apoio.h"

using namespace korva;
using namespace emissaoteste;

namespace {

// Lets the unique_ptr give the screen back through the caller's Libera instead of a plain delete.
struct Libera {
    void operator()(TF_eDocImpressaoBoleto* f) const { teste::ChamadorBoletoEdoc::Libera(f); }
};
using Tela = std::unique_ptr<TF_eDocImpressaoBoleto, Libera>;

class DadosBoleto : public Emissao {
protected:
    // The screen on title 75011 with the company's datasets open, as the run has them.
    void Posiciona(TF_eDocImpressaoBoleto& f, int opcaoValor = 0) {
        // The list under key 10 lives outside the screen, so it is emptied first; otherwise titles
        // listed earlier would be selected too.
        LimpaClausulaIn(10);
        InsereClausulaIn(10, rtl::Variant(75011));
        db::Query& q = *f.Q_Impressao_Boleto_Laser;
        q.Close();
        q.SQL.SetText(f.sql_boleto_laser);
        // Both criteria are switched off and then only CRITERIO-00 on, which leaves one active.
        // The text must be final before the parameters below are set on it.
        AlternaTrechosSQL(q, {"CRITERIO-00", "CRITERIO-01"}, false);
        AlternaTrechosSQL(q, {"CRITERIO-00"}, true);
        q.ParamByName("OPCAO_VALOR").SetValue(rtl::Variant(opcaoValor));
        // The base date is six days after the fixture's clock (14 March 2026), so a due date taken
        // from the clock would not pass for one taken from the base date.
        q.ParamByName("DATA_BASE").SetValue(rtl::Variant(rtl::EncodeDate(2026, 3, 20)));
        q.Open();
        // A fatal assertion may only stand in a function that returns void, so the row check
        // belongs here and not in Preenche, which returns a reference.
        ASSERT_FALSE(q.IsEmpty());
        for (db::Query* p : {f.Q_ParametrosFinanceiro, f.Q_Parametros, f.Q_DadosCedente}) {
            p->Close();
            // Binds 1, the demo's company, to whatever parameters the three datasets have, before
            // they open.
            for (int i = 0; i < p->ParamCount(); ++i) p->Params.Items(i).SetValue(rtl::Variant(1));
            p->Open();
        }
    }
    // Runs the whole fill for title 75011: query, reset, fill. The result is a reference to the
    // screen's one component, so a later call changes what an earlier reference shows, and the
    // reference is good only while the screen lives.
    gbCobranca::TgbTitulo& Preenche(TF_eDocImpressaoBoleto& f, const std::string& nossoNumero = "995",
                                    int opcaoValor = 0) {
        Posiciona(f, opcaoValor);
        // The reset must come before the fill. The fill does not have to write every property, and
        // a value from the previous title would otherwise stay;
        // EachTitleStartsFromTheDesignedComponent depends on this step.
        f.ReiniciaBoleto();
        f.PreencheBoleto(*f.Q_Impressao_Boleto_Laser, nossoNumero, opcaoValor);
        return *f.gbBoleto;
    }
};

TEST_F(DadosBoleto, PerBankValues) {
    Tela f(chamador.Cria(1));
    using B = gbCobranca::TgbTitulo;
    // The cases run on one store and build on each other, so their order matters. "741 without
    // one" does not set the bank because the case before did, and bank 33 prints wallet 17 only
    // because CODIGO_IMPRESSAO was set to NULL two cases earlier. A case added in between must
    // leave the data as the next one expects it.
    const struct {
        const char* caso;
        std::vector<std::string> muda;
        std::string nossoNumero;
        std::function<void(const B&)> confere;
    } casos[] = {
        {"741 with a print wallet",
         {"UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 741 WHERE SEQUENCIAL_TITULO_RECEBER = 75011"},
         "995",
         [](const B& b) {
             // A title of bank 741 goes out under the code 237, so the bank on the slip is not the
             // bank of the title row.
             EXPECT_EQ(b.Cedente.ContaBancaria.Banco.Codigo(), "237");
             EXPECT_EQ(b.Carteira, "19");
         }},
        {"741 without one",
         {"UPDATE KORVA_FIN.CARTEIRA SET CODIGO_IMPRESSAO = NULL WHERE CODIGO_CARTEIRA = 17"},
         "995",
         [](const B& b) {
             EXPECT_EQ(b.Cedente.ContaBancaria.Banco.Codigo(), "237");
             // Still 19 after CODIGO_IMPRESSAO is NULL: for this bank the wallet does not fall
             // back to the wallet code 17, as it does for bank 33 below.
             EXPECT_EQ(b.Carteira, "19");
         }},
        {"33 with a short code",
         {"UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 33 WHERE SEQUENCIAL_TITULO_RECEBER = 75011",
          "UPDATE KORVA_FIN.BANCO SET CODIGO_EMPRESA_BANCO = '123456' WHERE CODIGO_BANCO = 33"},
         "995",
         [](const B& b) {
             // A zero goes in front of the stored code: 123456 becomes 0123456 here, and in the
             // next case 12345678 becomes 012345678, so the result is not cut to seven characters.
             EXPECT_EQ(b.Cedente.CodigoCedente, "0123456");
             EXPECT_EQ(b.Carteira, "17");  // the wallet code when there is no print code
         }},
        {"33 with an 8-character code",
         {"UPDATE KORVA_FIN.BANCO SET CODIGO_EMPRESA_BANCO = '12345678' WHERE CODIGO_BANCO = 33"},
         "995",
         [](const B& b) { EXPECT_EQ(b.Cedente.CodigoCedente, "012345678"); }},
        {"1 with a 17-digit nosso-numero",
         {"UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 1 WHERE SEQUENCIAL_TITULO_RECEBER = 75011"},
         "12345678901234567",
         [](const B& b) {
             // The length of the nosso-número decides the length of CodigoConvenio: seven digits,
             // 1234567, for a number of 17, and six, 123456, for the number of 11 in the next
             // case. The number itself is kept whole.
             EXPECT_EQ(b.Cedente.CodigoConvenio, "1234567");
             EXPECT_EQ(b.NossoNumero, "12345678901234567");
         }},
        {"1 with an 11-digit one", {}, "12345678901", [](const B& b) { EXPECT_EQ(b.Cedente.CodigoConvenio, "123456"); }},
        {"399 unregistered",
         {"UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 399 WHERE SEQUENCIAL_TITULO_RECEBER = 75011",
          "UPDATE KORVA_FIN.ESPECIE_COBRANCA SET COBRANCA_REGISTRADA = 0 WHERE ID_ESPECIE_COBRANCA = 75"},
         "995",
         [](const B& b) {
             // CNR takes the place of the wallet code when bank 399 meets COBRANCA_REGISTRADA = 0;
             // both updates of the case are needed.
             EXPECT_EQ(b.Carteira, "CNR");
             EXPECT_FALSE(b.Cedente.Endereco.Rua.empty());
             EXPECT_EQ(b.CobrancaRegistrada, 0);
         }},
        {"341 without a payment place",
         {"UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 341 WHERE SEQUENCIAL_TITULO_RECEBER = 75011",
          "UPDATE KORVA_FIN.BANCO SET LOCAL_PAGAMENTO = NULL WHERE CODIGO_BANCO = 341",
          "UPDATE KORVA_FIN.ESPECIE_COBRANCA SET COBRANCA_REGISTRADA = 1 WHERE ID_ESPECIE_COBRANCA = 75"},
         "995",
         [](const B& b) { EXPECT_EQ(b.LocalPagamento, "APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ"); }},
    };
    // The updates run before Preenche, which reopens the query and so reads them. The trace names
    // the case, since a failure inside a lambda would otherwise show only the lambda's own line.
    for (const auto& c : casos) {
        for (const auto& sql : c.muda) Executa(sql);
        SCOPED_TRACE(c.caso);
        c.confere(Preenche(*f, c.nossoNumero));
    }
    // The 399 beneficiary street is the slip row's beneficiary address.
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 399 WHERE SEQUENCIAL_TITULO_RECEBER = 75011");
    // The last case of the table set COBRANCA_REGISTRADA back to 1, so it has to be cleared again
    // to reach the unregistered form of bank 399.
    Executa("UPDATE KORVA_FIN.ESPECIE_COBRANCA SET COBRANCA_REGISTRADA = 0 WHERE ID_ESPECIE_COBRANCA = 75");
    const gbCobranca::TgbTitulo& b = Preenche(*f);
    // The query is still open on the row the component was filled from, so both sides come from
    // the same title.
    EXPECT_EQ(b.Cedente.Endereco.Rua, f->Q_Impressao_Boleto_Laser->FieldByName("ENDERECO_CEDENTE").AsString());
}

TEST_F(DadosBoleto, TheGuarantorsDocumentHasAtLeastFourteenDigits) {
    Tela f(chamador.Cria(1));
    // The flag and the name stay fixed for the whole test; only the document changes from case to
    // case.
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 1, SACADOR_AVALISTA = 'COOPERATIVA GARANTE'"
            " WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    // Punctuation is dropped and the digits are filled with zeros on the left: 123.456.789-01 has
    // 11 digits and gets three zeros, while 11.222.333/0001-81 already has 14 and gets none. A
    // text without digits comes out as zeros only.
    const struct {
        const char* documento;
        const char* escrito;
    } casos[] = {{"123.456.789-01", "00012345678901"},
                 {"12345678901", "00012345678901"},
                 {"11.222.333/0001-81", "11222333000181"},
                 {"sem numero", "000000000000000"}};
    for (const auto& c : casos) {
        Executa(std::string("UPDATE KORVA_FIN.CONTA_CORRENTE SET SACADOR_AVALISTA_CNPJ = '") + c.documento +
                "' WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
        const gbCobranca::TgbTitulo& b = Preenche(*f);
        EXPECT_EQ(b.SacadoAvalista.NumeroCPFCGC, c.escrito) << c.documento;
        EXPECT_EQ(b.SacadoAvalista.Nome, "COOPERATIVA GARANTE");
    }
}

TEST_F(DadosBoleto, MethodBProtestLineByValueAndTheUpdatedValueLines) {
    Tela f(chamador.Cria(1));
    // The fill reads the billing method from the screen, so it has to be set before Preenche.
    f->Metodo_Faturamento = "METODO_B";
    // Compares whole lines, so a line with anything added before or after does not count as found.
    auto tem = [](const gbCobranca::TgbTitulo& b, const std::string& linha) {
        return std::find(b.Instrucoes.begin(), b.Instrucoes.end(), linha) != b.Instrucoes.end();
    };
    // The limit itself belongs to the longer term: 300 gives 20 days, and one cent more gives 5.
    // The values are texts so that they reach the SQL exactly as written.
    for (auto [valor, linha] : {std::pair{"300", "PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"},
                                std::pair{"300.01", "PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO"}}) {
        Executa(std::string("UPDATE KORVA_FIN.TITULO_RECEBER SET VALOR = ") + valor +
                " WHERE SEQUENCIAL_TITULO_RECEBER = 75011");
        const gbCobranca::TgbTitulo& b = Preenche(*f);
        EXPECT_TRUE(tem(b, linha)) << valor;
        EXPECT_TRUE(tem(b, "C.N.P.J./CEDENTE - 11.222.333/0001-81")) << valor;
        // The closing line joins the client code 401 and the invoice number 7501.
        EXPECT_EQ(b.Instrucoes.back(), "(401/) (NF: 7501)") << valor;
    }

    // Value option 2: the due date is the base date, no discount or interest,
    // and the two fixed lines close the instructions.
    f->Metodo_Faturamento.clear();
    // The option goes both to the query parameter and to the fill, and the two have to agree.
    const gbCobranca::TgbTitulo& b = Preenche(*f, "995", 2);
    // Stops the test before the index below: size() is unsigned, so size() - 2 on a shorter list
    // would wrap to a huge number.
    ASSERT_GE(b.Instrucoes.size(), 2u);
    EXPECT_EQ(b.Instrucoes[b.Instrucoes.size() - 2],
              "ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO.");
    EXPECT_EQ(b.Instrucoes.back(), "VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");
    EXPECT_EQ(b.ValorMoraJuros, rtl::Currency{});
    EXPECT_EQ(b.ValorDesconto, rtl::Currency{});
    // The base date given in Posiciona, not the clock's day.
    EXPECT_EQ(b.DataVencimento, rtl::EncodeDate(2026, 3, 20));
}

TEST_F(DadosBoleto, EachTitleStartsFromTheDesignedComponent) {
    Tela f(chamador.Cria(1));
    // A "DM" slip with a guarantor and an abatement date...
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 1, SACADOR_AVALISTA = 'GARANTE'"
            " WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    // The demo wallet gives edDuplicataMercantil, a value that must be gone after the second fill,
    // so this first half makes sure there is something to lose.
    EXPECT_EQ(Preenche(*f).EspecieDocumento, gbCobranca::edDuplicataMercantil);
    EXPECT_EQ(f->gbBoleto->SacadoAvalista.Nome, "GARANTE");
    // ...then a title of species "DS" without a guarantor: nothing of it stays.
    Executa("UPDATE KORVA_FIN.CARTEIRA SET ESPECIE_BOLETO = 'DS' WHERE CODIGO_CARTEIRA = 17");
    // Only the flag is cleared and the name GARANTE stays stored. An empty name below therefore
    // shows both that the flag is obeyed and that the first fill's name was dropped.
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 0 WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    const gbCobranca::TgbTitulo& b = Preenche(*f);
    // The species DS is printed as edRecibo.
    EXPECT_EQ(b.EspecieDocumento, gbCobranca::edRecibo);
    EXPECT_EQ(b.SacadoAvalista.Nome, "");
    EXPECT_EQ(b.TipoOcorrencia, gbCobranca::toRemessaRegistrar);
    EXPECT_EQ(b.EmissaoBoleto, gbCobranca::ebClienteEmite);
    EXPECT_EQ(b.ImprimeFichaRegistro, gbCobranca::tNao);
}

TEST_F(DadosBoleto, TheFillReadsTheHomologationTextsOfTheTitle) {
    Tela f(chamador.Cria(1));
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET POSTO_AGENCIA = '07' WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    const gbCobranca::TgbTitulo& b = Preenche(*f);
    // One fill writes the text twice, to the screen's V_PostoAgencia and to the component, and the
    // leading zero is kept in both.
    EXPECT_EQ(f->V_PostoAgencia, "07");
    EXPECT_EQ(b.Cedente.ContaBancaria.PostoAgencia, "07");
    // The agency data are one text with its parts divided by bars. Empty parts keep their bars, so
    // the places stay fixed; the first part, 3402, is also the component's CodigoAgencia.
    EXPECT_EQ(f->V_DadosAgenciaBoleto, "3402|7||||");
    EXPECT_EQ(b.Cedente.ContaBancaria.CodigoAgencia, "3402");
    // The screen keeps the template with its mark <numero nota>, while the slip below carries 7501
    // in that place.
    EXPECT_EQ(f->V_ObservacaoBoleto.substr(0, 24), "Ref. NF <numero nota>, p");
    // The slip carries the composed observation; the check reads it as registered.
    ASSERT_GE(b.Instrucoes.size(), 2u);
    // The first line is two blanks, so the observation starts at index 1.
    EXPECT_EQ(b.Instrucoes[0], "  ");
    EXPECT_EQ(b.Instrucoes[1].substr(0, 12), "Ref. NF 7501");
    // The screen's own reading gives the same texts.
    const std::string posto = f->V_PostoAgencia, dados = f->V_DadosAgenciaBoleto, obs = f->V_ObservacaoBoleto;
    // Writes to the same three fields, which is why their values were copied to locals first; a
    // comparison through the fields alone would compare them with themselves.
    f->PreencheDadosHomologacao();
    EXPECT_EQ(f->V_PostoAgencia, posto);
    EXPECT_EQ(f->V_DadosAgenciaBoleto, dados);
    EXPECT_EQ(f->V_ObservacaoBoleto, obs);
}

}  // namespace

namespace {

// The numbering block as the generation run sends it, on the library's connection.
void Numera(double titulo) {
    // The value is bound by name, so the name in the list must match the one after the colon in
    // the block.
    ExecutaComando(
        "BEGIN korva_fin.pkg_titulo_receber.geranossonumero(p_sequencial_titulo_receber => :p_sequencial_titulo_receber);"
        " END;",
        {{"p_sequencial_titulo_receber", rtl::Variant(titulo)}});
}

TEST_F(DadosBoleto, NumberingAdvancesTheBanksOrTheAccountsSequenceAndWritesTheTitle) {
    auto numero = [this](double titulo) {
        // The key arrives as a double, and to_string of a double would write 75011.000000; the
        // cast gives the plain number.
        return Valor("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     std::to_string(static_cast<long long>(titulo)));
    };
    // Banco do Brasil numbers by bank: 995 was the last.
    Numera(75011);
    Numera(75012);
    // The two titles share the bank's counter: 995 becomes 996 for the first and 997 for the
    // second, and the counter keeps the last number given.
    EXPECT_EQ(numero(75011), "996");
    EXPECT_EQ(numero(75012), "997");
    EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1"), "997");
    // Numbered again: a new number.
    Numera(75011);
    EXPECT_EQ(numero(75011), "998");

    // By account: the title's account counts, the bank's sequence stays.
    Executa("UPDATE KORVA_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = 'C' WHERE CODIGO_BANCO = 1");
    // A start far from the bank's 998 shows which counter was used: the title gets 42, not 999.
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = 41 WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    Numera(75012);
    EXPECT_EQ(numero(75012), "42");
    EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM KORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 701"), "42");
    EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1"), "998");

    // Through a correspondent (Itaú's title collected by Sicoob): Sicoob's sequence.
    Numera(75051);
    // The first number given from this bank's sequence is 1.
    EXPECT_EQ(numero(75051), "1");
    EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 756"), "1");
    // Valor returns an empty text both for NULL and for no row at all; NVL turns NULL into a word,
    // so the check also proves that the row is there.
    EXPECT_EQ(Valor("SELECT NVL(TO_CHAR(NUMERO_BOLETO), 'nenhum') FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 341"),
              "nenhum");

    // A title that does not exist is the server's error, nothing written.
    try {
        Numera(99999);
        // Reached only when no exception came; it records the failure and lets the test go on.
        ADD_FAILURE() << "numbered a title that does not exist";
    } catch (const std::exception& e) {
        // Looks for the message inside the text instead of comparing the whole, so other text
        // around it does not matter.
        EXPECT_NE(std::string(e.what()).find("ORA-20001: Título a receber inexistente!"), std::string::npos) << e.what();
    }
    // Bank 756 keeps the 1 from the step before, so the failed call used up no number there.
    EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 756"), "1");
}

}  // namespace
