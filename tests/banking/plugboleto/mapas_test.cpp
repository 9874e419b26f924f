// The registration request's slip objects and the print request as the
// converters write them from a titles dataset of the demo store, and the
// text routines of the client.
#include "plugboleto_apoio.h"

#include "platform/rtl/exception.h"

using namespace plugboletoteste;
using korva::TFMXUtils;
using korva::TJSONTipoCampo;

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class Mapas : public PlugBoleto {};

// Pins the size of the map, some positions and the exact spelling of names, since the JSON keys
// are taken from it. Inserting a field in the middle shifts the indexes checked here.
TEST_F(Mapas, TheSlipMapHoldsItsFieldsInTheServicesOrderAndSpelling) {
    const korva::TMapaCampos& m = korva::MapaCamposTitulo;
    ASSERT_EQ(m.Count(), 59);
    EXPECT_EQ(m.Objects(0).NomeColunaAPI(), "TituloLocalPagamento");
    EXPECT_EQ(m.Objects(22).NomeColunaAPI(), "TituloValor");
    EXPECT_EQ(m.Objects(22).TipoDoCampoJSON(), TJSONTipoCampo::tpMoney);
    EXPECT_EQ(m.Objects(37).NomeColunaAPI(), "titulocodprotesto");
    EXPECT_EQ(m.Objects(37).NomeColunaDataSet(), "CODIGO_PROTESTO");
    EXPECT_EQ(m.Objects(58).NomeColunaAPI(), "hibrido");
    EXPECT_EQ(m.Objects(58).TipoDoCampoJSON(), TJSONTipoCampo::tpBoolean);
    int semColuna = 0;
    for (int i = 0; i < m.Count(); ++i) {
        // A map entry is registered under its dataset column, so the two must stay equal,
        // including where both are empty.
        EXPECT_EQ(m.Names(i), m.Objects(i).NomeColunaDataSet());
        if (m.Objects(i).NomeColunaDataSet().empty()) ++semColuna;
    }
    // 26 of the 59 fields have no dataset column.
    EXPECT_EQ(semColuna, 26);
    ASSERT_EQ(korva::MapaCamposImpressao.Count(), 1);
    EXPECT_EQ(korva::MapaCamposImpressao.Objects(0).NomeColunaAPI(), "TipoImpressao");
    EXPECT_EQ(korva::MapaCamposCedente.Count(), 11);
    EXPECT_EQ(korva::MapaCamposConta.Count(), 10);
    EXPECT_EQ(korva::MapaCamposConvenio.Count(), 15);
    // Found as conta here and as Conta below, so the lookup ignores case.
    ASSERT_NE(korva::MapaCamposConvenio.Find("conta"), nullptr);
    EXPECT_EQ(korva::MapaCamposConvenio.Find("Conta")->TipoDoCampoJSON(), TJSONTipoCampo::tpInteger);
}

// The amount is above a thousand so that both separators show: 1234.56 becomes the text 1.234,56.
TEST_F(Mapas, ASlipObjectCarriesTheTitlesColumnsUnderTheServicesNames) {
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET VALOR = 1234.56 WHERE SEQUENCIAL_TITULO_RECEBER = 75011");
    Titulos({75011});
    const net::Json b = Boletos();
    ASSERT_EQ(b.size(), 1u);
    const net::Json& o = b[0];
    // Exactly the mapped fields: the sentence fields TituloMensagem01 onwards come on top of these
    // when there is an observation.
    EXPECT_EQ(o.size(), 59u) << o.dump();
    EXPECT_EQ(o["TituloValor"], "1.234,56");
    EXPECT_EQ(o["TituloNossoNumero"], "994");
    EXPECT_EQ(o["CedenteContaNumero"], "45120");
    EXPECT_EQ(o["CedenteContaCodigoBanco"], "1");
    EXPECT_EQ(o["CedenteConvenioNumero"], "75");
    EXPECT_EQ(o["SacadoEnderecoPais"], "Brasil");
    EXPECT_EQ(o["TituloDocEspecie"], "DM");
    EXPECT_EQ(o["titulocodprotesto"], "3");
    // JSON keys are case-sensitive, so the lower-case spelling above must be the sole one.
    EXPECT_FALSE(o.contains("TituloCodProtesto"));
    // Dates travel as the dataset shows them.
    EXPECT_EQ(o["TituloDataVencimento"], "04/04/2025");
    EXPECT_EQ(o["TituloDataEmissao"], "05/03/2025");
    EXPECT_EQ(o["TituloCodDesconto"], "");
    EXPECT_EQ(o["TituloInstrucoes"], "");
    EXPECT_EQ(o["hibrido"], false);
    EXPECT_FALSE(o.contains("TituloMensagem01"));
}

// Each case swaps or drops one column of the titles query and looks at one field. A null expected
// value stands for a field that must be absent.
TEST_F(Mapas, MissingColumnsTakeTheDefaultsOfTheirTypes) {
    struct Caso {
        const char* coluna;
        const char* expressao;  // "" leaves the column out
        const char* campo;
        net::Json esperado;
    };
    // A missing money column gives the number 0, although an existing one gives formatted text. A
    // missing boolean gives false and a missing text column an empty string.
    const Caso casos[] = {
        {"hibrido", "", "hibrido", false},
        {"hibrido", "1", "hibrido", true},
        {"VALOR", "", "TituloValor", 0},
        {"TituloDocEspecie", "", "TituloDocEspecie", ""},
        // A money field on a text column is left out.
        {"VALOR", "TO_CHAR(T.VALOR)", "TituloValor", nullptr},
    };
    for (const Caso& c : casos) {
        Titulos({75011}, Com(ColunasTitulos(), c.coluna, c.expressao));
        const net::Json o = Boletos()[0];
        if (c.esperado.is_null()) {
            EXPECT_FALSE(o.contains(c.campo)) << c.coluna << " = " << c.expressao;
        } else {
            // The key must be known to exist before it is read, because o is const and reading
            // cannot add it.
            ASSERT_TRUE(o.contains(c.campo)) << c.coluna << " = " << c.expressao;
            EXPECT_EQ(o[c.campo], c.esperado) << c.coluna << " = " << c.expressao;
            // Comparing the kinds as well keeps a number or boolean from being replaced by text of
            // the same look.
            EXPECT_EQ(o[c.campo].is_number(), c.esperado.is_number()) << c.coluna << " = " << c.expressao;
            EXPECT_EQ(o[c.campo].is_boolean(), c.esperado.is_boolean()) << c.coluna << " = " << c.expressao;
        }
    }
}

// In the name just the capital Á is replaced; the small á in água stays. Observation sentences
// differ, as they lose their accents altogether.
TEST_F(Mapas, OnlyAnUpperCaseAcuteAIsMadePlain) {
    Executa("UPDATE KORVA_FIN.CLIENTE SET NOME = 'Ágata Ferragens da água' WHERE CODIGO_CLIENTE = 401");
    Titulos({75011});
    EXPECT_EQ(Boletos()[0]["SacadoNome"], "Agata Ferragens da água");
}

// Covers how the observation is cut: placeholders are filled, accents removed, and the text split
// at points and line breaks. Text after the last point is dropped, as with the closing words of
// the first case, so an observation without a point yields nothing.
TEST_F(Mapas, TheObservationBecomesUpToEightSentencesOfSeventyPlainCharacters) {
    struct Caso {
        std::string observacao;
        std::string multa;  // VALOR_MULTA
        std::vector<std::string> mensagens;
    };
    // At the length limit, 80 letters are cut to 70 and lose their point, while 69 letters plus
    // the point make exactly 70 and stay whole. Ten sentences give the first eight. A protest
    // placeholder without days becomes empty text.
    const Caso casos[] = {
        {"Pagar até o vencimento. Após, multa de <valor_multa>. Não receber após 30 dias", "2.5",
         {"Pagar ate o vencimento.", "Apos, multa de 2,50."}},
        {"Linha um.\r\nLinha dois.", "0", {"Linha um.", "Linha dois."}},
        {"Um. Dois. Tres. Quatro. Cinco. Seis. Sete. Oito. Nove. Dez.", "0",
         {"Um.", "Dois.", "Tres.", "Quatro.", "Cinco.", "Seis.", "Sete.", "Oito."}},
        {std::string(80, 'x') + ". Fim.", "0", {std::string(70, 'x'), "Fim."}},
        {std::string(69, 'y') + ". Fim.", "0", {std::string(69, 'y') + ".", "Fim."}},
        {"Sem ponto nenhum", "0", {}},
        {"Protesto: <dias protesto>Fim.", "0", {"Protesto: Fim."}},
        {"   ", "0", {}},
    };
    for (const Caso& c : casos) {
        Observacao(c.observacao);
        Titulos({75011}, Com(ColunasTitulos(), "VALOR_MULTA", c.multa));
        const net::Json o = Boletos()[0];
        // All eight fields are visited, so surplus sentences are noticed as well as missing ones.
        for (size_t i = 0; i < 8; ++i) {
            const std::string campo = "TituloMensagem0" + std::to_string(i + 1);
            if (i < c.mensagens.size()) {
                ASSERT_TRUE(o.contains(campo)) << c.observacao << " / " << campo;
                EXPECT_EQ(o[campo], c.mensagens[i]) << c.observacao;
            } else {
                EXPECT_FALSE(o.contains(campo)) << c.observacao << " / " << campo;
            }
        }
    }
}

// Each value comes from a different place: the invoice number, the order linked through the
// relation row, the customer and agent codes of the title, and the protest days from the query
// column.
TEST_F(Mapas, ThePlaceholdersAreFilledFromTheTitleAndItsInvoice) {
    Executa("UPDATE KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER SET SEQUENCIAL_PEDIDO = 75101 WHERE ID_RELACIONAMENTO = 75021");
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_REPRESENTANTE = 77 WHERE SEQUENCIAL_TITULO_RECEBER = 75011");
    Observacao("NF <numero nota> pedido <numero pedido>. Cliente <codigo cliente>/<codigo agente>. "
               "Protesto: <dias protesto>.");
    Titulos({75011}, Com(ColunasTitulos(), "DIAS_PROTESTO", "5"));
    const net::Json o = Boletos()[0];
    EXPECT_EQ(o["TituloMensagem01"], "NF 7501 pedido 8801.");
    EXPECT_EQ(o["TituloMensagem02"], "Cliente 401/77.");
    // The placeholder expands to a whole phrase, not just to the 5.
    EXPECT_EQ(o["TituloMensagem03"], "Protesto: Sujeito a Protesto apos 5 dias do Vencimento.");
}

// The placeholder is filled before the text is split. 1234.56 becomes 1.234,56, and the thousands
// point then ends the first sentence after R$1, leaving 234,56 to open the second.
TEST_F(Mapas, AnAbatementIsWrittenWithThousandsAndItsPointEndsASentence) {
    Observacao("<valor abatimento>. Obrigado.");
    Titulos({75011}, Com(ColunasTitulos(), "DESCONTO_ABATIMENTO", "1234.56"));
    const net::Json o = Boletos()[0];
    EXPECT_EQ(o["TituloMensagem01"], "Conceder Abatimento de R$1.");
    EXPECT_EQ(o["TituloMensagem02"], "234,56 sobre o Valor do Titulo.");
    EXPECT_EQ(o["TituloMensagem03"], "Obrigado.");
    EXPECT_FALSE(o.contains("TituloMensagem04"));
}

// The second title has an observation of blanks. It comes after one with two sentences, so
// anything carried over between titles would appear in b[1].
TEST_F(Mapas, EachTitleHasOnlyTheSentencesOfItsOwnObservation) {
    Observacao("Primeira conta. Com mensagem.");
    SegundaConta("     ");
    Titulos({75011, 75012});
    const net::Json b = Boletos();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]["TituloMensagem01"], "Primeira conta.");
    EXPECT_EQ(b[0]["TituloMensagem02"], "Com mensagem.");
    for (const char* campo : {"TituloMensagem01", "TituloMensagem02"}) EXPECT_FALSE(b[1].contains(campo)) << campo;
    EXPECT_EQ(b[1]["CedenteContaNumero"], "45121");
}

// Without a dataset the result is empty text, not an empty JSON array.
TEST_F(Mapas, NoTitlesDatasetGivesAnEmptyText) {
    EXPECT_EQ(korva::MontaJsonBoletos(nullptr, korva::MapaCamposTitulo, nullptr), "");
}

// The first comparison is on the dumped text, so the order of the two keys counts too. An
// identifier wrapped in quotes loses them, and one made of digits is then written as a number.
TEST_F(Mapas, ThePrintRequestNamesItsKindAndTheSlips) {
    Titulos({75011});
    const net::Json um = net::ParseJson(korva::MontaJsonImpressao(titulos.get(), korva::MapaCamposImpressao, {"Pb7x-1"}));
    EXPECT_EQ(um.dump(), R"({"TipoImpressao":1,"Boletos":["Pb7x-1"]})");
    const net::Json digitos =
        net::ParseJson(korva::MontaJsonImpressao(titulos.get(), korva::MapaCamposImpressao, {"\"12345\""}));
    EXPECT_EQ(digitos["Boletos"], net::Json::array({12345}));
}

TEST(TFMXUtils, TextRoutines) {
    // é occupies two bytes in UTF-8 but gives the single code E9, and control characters keep
    // their leading zero, as in 0A.
    EXPECT_EQ(TFMXUtils::StringToHex("Aé\n"), "41E90A");
    EXPECT_EQ(TFMXUtils::HexToString("00E9"), "é");
    // The first 00 leaves nothing behind while the inner one stays as a byte. The length 3 is
    // given explicitly because the literal would otherwise end at the zero.
    EXPECT_EQ(TFMXUtils::HexToString("00410042"), std::string("A\0B", 3));
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(R"(Jos\u00e9 e Jo\u00e3o \u00e9)"), "José e João é");
    // A code above 255 keeps only its low byte.
    EXPECT_EQ(TFMXUtils::ReplaceHexToString(R"(\u2013)"), "\x13");
    // The second backslash and the u of usuarios look like the start of an escape, but suar is not
    // hexadecimal, so the conversion raises.
    EXPECT_THROW(TFMXUtils::ReplaceHexToString(R"(C:\\usuarios)"), rtl::EConvertError);
    EXPECT_EQ(TFMXUtils::ReplaceCommaText(R"("a","b")"), "a,b");
    // Typographic dashes and quotes get plain equivalents, and a character with no equivalent
    // becomes a question mark.
    EXPECT_EQ(TFMXUtils::RemoveAcento("Ação – São Paulo “ok” ✓ Łódź"), "Acao - Sao Paulo \"ok\" ? Lodz");
}

}  // namespace
