// The mapping rows as a clerk gets them by leaving the entry category: the
// supplier's tax groups read per item, the IBS/CBS group under the reform's
// settings, the mapping memory of the demo supplier, the automatic-tax
// switch by entry date, and the checks of the grid's fields.
#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/db/faults.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/xml/xml.h"
#include "tests/xmlimport/tela_apoio.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_xml.h"

namespace tela_teste {
namespace {

// Drives the invoice import screen the way a clerk would and compares the rows it builds, as text,
// with hand-worked values. A test writes its settings and mapping memory to the database first,
// makes the document's items as XML text, and then lets the fixture create the screen, set the
// entry date and leave the category field, which runs the build. The checks run inside the
// callback given to Mostra, while the screen is shown. Tests share the fixture's tela pointer and
// runner, so a test that needs a second screen frees the first one and nulls the pointer before
// creating it.
class Mapeamento : public TelaTeste {
protected:
    // The document's items as NF-e det elements, inside the test supplier's NF-e.
    std::string ComItens(const std::string& dets, const std::string& dhEmi = "2026-11-18T10:00:00-03:00") {
        // The items are spliced into a ready NF-e text rather than assembled with it. The marker,
        // six leading spaces included, must occur in that text: find would otherwise give npos and
        // insert would throw std::out_of_range. Inserting at the marker puts the items before the
        // totals, each ending in its own line break.
        std::string x = NFe(dhEmi, "100");
        const std::string marca = "      <total>";
        x.insert(x.find(marca), dets);
        return x;
    }

    // The screen shown on the document; the entry date set and the category left.
    void Mapeia(const std::string& xml, const std::string& categoria, const std::function<void(Tela&)>& olha,
                rtl::TDateTime entrada = rtl::EncodeDate(2026, 11, 19)) {
        // The document is always created as an NF-e here; a CT-e test has to repeat these steps
        // itself. The callback runs after the category has been left, so it sees the finished
        // rows. When the build throws, the exception leaves before olha is called, which is why
        // tests of a failing build pass an empty category and leave the field again themselves.
        Cria(xml, "NFE", "42240145987321000106550010000001231000001230");
        Mostra([&](Tela& s) {
            // The date goes in before the category. Assigning it decides whether taxes are
            // automatic, and leaving the category starts the build, which also reports this date
            // in its errors. In the other order the rows would be built under whatever date the
            // screen had before.
            s.edt_Data->Date = entrada;
            s.edt_CategoriaEntrada->Text = categoria;
            s.edt_CategoriaEntradaExit(&s);
            olha(s);
        });
    }

    // The category typed and left on a build that stops: the error's text.
    static std::string FalhaAoSair(Tela& s, const std::string& categoria) {
        // Meant for a screen that has no rows yet, as after Mapeia with an empty category. Only
        // rtl::Exception is caught; an exception outside that family goes on to the test
        // framework. The row the build stopped at is left as it was, so the caller can inspect it
        // afterwards.
        s.edt_CategoriaEntrada->Text = categoria;
        try {
            s.edt_CategoriaEntradaExit(&s);
        } catch (const rtl::Exception& e) {
            return e.what();
        }
        // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded and an empty string returned. The caller's comparison with the expected text
        // then fails as well.
        ADD_FAILURE() << "built";
        return {};
    }

    // The supplier's memory for the test supplier under category 30.
    void Memoria() {
        // Two links are enough for an item made by Det with code P-1: the supplier's code leads to
        // material 1101, and its fixed CFOP 5102 leads to 1102 under category 30. An item with
        // another code, such as B, still gets the CFOP but no material.
        Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)"
                " VALUES (9810, 'P-1', 1101)");
        Executa("INSERT INTO KORVA_MAT.DEPARA_NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO_DE, SEQUENCIAL_CATEGORIA_ENTRADA,"
                " CODIGO_NATUREZA_OPERACAO_PARA) VALUES (5102, 30, 1102)");
    }
};

// Builds one item with a fixed CFOP 5102 and unit PC; prod follows the unit and imposto fills the
// tax element. Both are inserted as they are, without escaping, so they must be well-formed XML.
// With comNItem false the nItem attribute is left out, to show that the row is then numbered by
// the item's position. Tests that need another unit replace the text <uCom>PC</uCom> in the
// result, so that spelling matters to them.
std::string Det(int n, const std::string& cProd, const std::string& prod, const std::string& imposto,
                bool comNItem = true) {
    return std::string("      <det") + (comNItem ? " nItem=\"" + std::to_string(n) + "\"" : "") +
           ">\n        <prod>\n          <cProd>" + cProd + "</cProd>\n          <xProd>ITEM " + std::to_string(n) +
           "</xProd>\n          <CFOP>5102</CFOP>\n          <uCom>PC</uCom>\n" + prod +
           "        </prod>\n        <imposto>\n" + imposto + "        </imposto>\n      </det>\n";
}

// The figures agree with each other: 2.5 at 40.00 gives 100.00. The quantity is deliberately not
// whole, so a conversion by a factor shows its decimals, as 2.5 times 12 giving 30,000.
const std::string kQtde = "          <qCom>2.5000</qCom>\n          <vUnCom>40.00</vUnCom>\n          <vProd>100.00</vProd>\n";

// An amount as the layout writes it and in the forms the document may
// still bring: each read as the clerk's own number would be.
TEST(ValorXml, AmountsAsTheLayoutWritesThemAndOtherForms) {
    struct Caso {
        const char* texto;
        double valor;
    };
    // Blanks around the amount are dropped, and an empty or blank text counts as 0 instead of an
    // error. EXPECT_EQ compares the doubles exactly, so 41.275 has to be the very value the
    // compiler gives the literal, not one close to it.
    for (const Caso& c : {Caso{"1110.00", 1110}, Caso{"  -0.50 ", -0.5}, Caso{"0.1", 0.1}, Caso{"821.37", 821.37},
                          Caso{"41.275", 41.275}, Caso{"007", 7}, Caso{"5.", 5}, Caso{"+5", 5}, Caso{"1e2", 100},
                          Caso{"", 0}, Caso{"   ", 0}}) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(korva::leitura_xml::ValorXmlEstrito(c.texto), c.valor);
    }
    // A second point, a trailing letter, and a sign or point without any digit are refused. So
    // "5." is an amount but "." is not, and "1.234.5" is not taken as a number with a thousands
    // separator.
    for (const char* texto : {"1.234.5", "12a", "-", ".", "1..2"})
        EXPECT_THROW(korva::leitura_xml::ValorXmlEstrito(texto), rtl::Exception) << texto;
}

// An amount as the layout writes it reads as the nearest double, bit for
// bit as the standard conversion gives it: short and long mantissas, many
// places, the limits of an exact integer, a negative zero.
TEST(ValorXml, TheLayoutsAmountsReadAsTheStandardConversionReadsThem) {
    // Takes one text through both conversions. The two results start at different values, 1 and 2,
    // so a conversion that reports success without writing its result cannot pass by chance.
    // Comparing the bits rather than the numbers tells -0.0 from 0.0, which compare equal as
    // doubles. A failed ASSERT leaves only this lambda, and the loops below go on to the next
    // text.
    auto confere = [](const std::string& texto) {
        double lido = 1, padrao = 2;
        ASSERT_TRUE(korva::leitura_xml::DecimalXml(texto, lido)) << texto;
        std::from_chars(texto.data(), texto.data() + texto.size(), padrao);
        EXPECT_EQ(std::bit_cast<uint64_t>(lido), std::bit_cast<uint64_t>(padrao)) << texto;
    };
    // The list sits around the limits of exact arithmetic. 9007199254740992 is 2 to the 53rd and
    // has an exact double; 9007199254740993 has none and must round to the even neighbour,
    // 9007199254740992. 900719925474099.3 has those same digits once its point is removed, and
    // 18446744073709551615 is the largest unsigned 64-bit integer. The last text has trailing
    // zeros that lengthen the mantissa without changing the value.
    for (const char* texto : {"0", "-0", "-0.00", "0.1", "0.3", "2.4800000000", "56768.66", "9007199254740992",
                              "9007199254740993", "900719925474099.3", "18446744073709551615", "1234567890123456789",
                              "12345678901234567890", "0.0000000000000000000001", "0.00000000000000000000001",
                              "1.7976931348623157", "99999999999999999999999.99", "-123.4560000000000000000"})
        confere(texto);
    // Amounts of every length the layout allows and beyond, digit by digit.
    std::mt19937_64 gerador(20261230);
    // The generator has a fixed seed and its sequence is set by the C++ standard, so each run
    // tries the same 20000 texts and a failing one comes back on the next run.
    for (int n = 0; n < 20000; ++n) {
        std::string texto = gerador() % 4 == 0 ? "-" : "";
        // Between 1 and 20 digits before the point and between 0 and 23 after it, so a text can
        // reach 43 digits, far more than a 64-bit integer holds. With 0 places the point is left
        // out too. The digits are drawn freely, so leading zeros as in 007.50 occur.
        const int inteiros = 1 + static_cast<int>(gerador() % 20), casas = static_cast<int>(gerador() % 24);
        for (int k = 0; k < inteiros; ++k) texto += static_cast<char>('0' + gerador() % 10);
        if (casas) texto += '.';
        for (int k = 0; k < casas; ++k) texto += static_cast<char>('0' + gerador() % 10);
        confere(texto);
    }
}

// Calls the ICMS reader directly on each item, without leaving the category, so no row is built.
// One screen serves all the items in turn: the reader writes to the screen's own members, and a
// value it did not clear would appear under the next item. The items are ordered for that, as when
// D fills the ST reduction with 33.33 and E must leave it empty.
TEST_F(Mapeamento, TheIcmsReaderTakesTheFirstGroupWithASituationAndClearsTheRest) {
    const std::string dets =
        Det(1, "A", kQtde,
            "<ICMS><ICMS20><orig>0</orig><CST>20</CST><vBC>80</vBC><pICMS>12</pICMS><vICMS>9.6</vICMS>"
            "<pRedBC>20</pRedBC></ICMS20></ICMS>") +
        Det(2, "B", kQtde, "<ICMS><ICMS00><orig>0</orig><CST>00</CST><vBC>100</vBC><pICMS>17</pICMS></ICMS00></ICMS>") +
        Det(3, "C", kQtde, "<ICMS><ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>5</vBCSTRet></ICMSST></ICMS>") +
        Det(4, "D", kQtde,
            "<ICMS><ICMS30><orig>1</orig><CST>30</CST><pRedBCST>33.33</pRedBCST><vICMSST>7</vICMSST></ICMS30></ICMS>") +
        Det(5, "E", kQtde, "<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>") +
        // Elements of another namespace are not the layout's, whatever their names.
        Det(6, "F", kQtde,
            "<ICMS><ICMS00 xmlns=\"urn:outro\"><orig>0</orig><CST>00</CST><vBC>1</vBC></ICMS00><ICMS20><orig>0</orig>"
            "<CST xmlns=\"urn:outro\">99</CST><CST>20</CST><vBC xmlns=\"urn:outro\">1</vBC><vBC>80</vBC>"
            "<pRedBC>20</pRedBC></ICMS20></ICMS>");
    Cria(ComItens(dets), "NFE");
    Mostra([](Tela& s) {
        struct Esperado {
            const char* cst;
            const char* reducao;
            const char* base;
            const char* reducaoST;
        };
        // The situation is the origin digit followed by the CST: 0 and 20 give 020, 1 and 30 give
        // 130. A CSOSN stands alone, so 0 and 102 give 102, not 0102. The third item has its CST
        // only in an ICMSST group, which this reader does not take, so its result is empty. The
        // sixth skips the foreign ICMS00 and, within ICMS20, the foreign CST 99 and base 1.
        const Esperado esperados[] = {{"020", "20", "80", ""}, {"000", "", "100", ""}, {"", "", "", ""},
                                      {"130", "", "", "33.33"}, {"102", "", "", ""},     {"020", "20", "80", ""}};
        int i = 0;
        for (xml::Node det : s.InfDocumento().Children("det")) {
            SCOPED_TRACE(i + 1);
            std::string cst;
            s.leGrupoICMS(det.Child("imposto").Child("ICMS"), cst);
            EXPECT_EQ(cst, esperados[i].cst);
            EXPECT_EQ(s.AliquotaICMSReducao, esperados[i].reducao);
            EXPECT_EQ(s.BaseICMS, esperados[i].base);
            EXPECT_EQ(s.AliquotaICMSReducaoST, esperados[i].reducaoST);
            ++i;
        }
        // If Children found no items, the loop body would never run and the test would pass
        // without checking anything. The count rules that out.
        EXPECT_EQ(i, 6);
    });
}

// Each of PIS and COFINS takes its first sub-group with a situation, tried
// with a rate, not taxed, other, by quantity, whatever their order in the
// document; the other tax's groups and another namespace's are not its own.
TEST_F(Mapeamento, ThePisAndCofinsReadersTakeTheirFirstSubGroupWithASituation) {
    struct Caso {
        const char* imposto;
        const char* esperadoPIS;     // CST|rate|base|value
        const char* esperadoCOFINS;
    };
    // The expected texts keep their three bars even when parts are empty, so "07|||" means a
    // situation and nothing else. In the by-quantity group only the value is taken: qBCProd and
    // vAliqProd reach neither the base nor the rate, which gives "03|||5.00". In the fifth case
    // PISAliq wins although PISOutr comes first in the document, and COFINSAliq with its empty CST
    // gives way to COFINSQtde, so its 7.60 is not kept.
    const Caso casos[] = {
        {"<PIS><PISAliq><CST>01</CST><vBC>100.00</vBC><pPIS>1.65</pPIS><vPIS>1.65</vPIS></PISAliq></PIS>"
         "<COFINS><COFINSAliq><CST>02</CST><vBC>90.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>6.84</vCOFINS>"
         "</COFINSAliq></COFINS>",
         "01|1.65|100.00|1.65", "02|7.60|90.00|6.84"},
        {"<PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>06</CST></COFINSNT></COFINS>", "07|||",
         "06|||"},
        {"<PIS><PISOutr><CST>99</CST><vBC>50.00</vBC><pPIS>0.65</pPIS><vPIS>0.33</vPIS></PISOutr></PIS>"
         "<COFINS><COFINSOutr><CST>98</CST><vBC>50.00</vBC><pCOFINS>3.00</pCOFINS><vCOFINS>1.50</vCOFINS>"
         "</COFINSOutr></COFINS>",
         "99|0.65|50.00|0.33", "98|3.00|50.00|1.50"},
        {"<PIS><PISQtde><CST>03</CST><qBCProd>10</qBCProd><vAliqProd>0.5</vAliqProd><vPIS>5.00</vPIS></PISQtde></PIS>"
         "<COFINS><COFINSQtde><CST>03</CST><qBCProd>10</qBCProd><vAliqProd>2</vAliqProd><vCOFINS>20.00</vCOFINS>"
         "</COFINSQtde></COFINS>",
         "03|||5.00", "03|||20.00"},
        // The order tried, not the document's; a sub-group without situation is passed over.
        {"<PIS><PISOutr><CST>99</CST><pPIS>9</pPIS></PISOutr><PISAliq><CST>01</CST><pPIS>1.65</pPIS></PISAliq></PIS>"
         "<COFINS><COFINSAliq><CST></CST><pCOFINS>7.60</pCOFINS></COFINSAliq><COFINSQtde><CST>04</CST>"
         "<vCOFINS>2.00</vCOFINS></COFINSQtde></COFINS>",
         "01|1.65||", "04|||2.00"},
        {"<PIS><COFINSAliq><CST>01</CST><pCOFINS>7.60</pCOFINS></COFINSAliq><PISNT xmlns=\"urn:outro\"><CST>07</CST>"
         "</PISNT></PIS>",
         "|||", "|||"},
    };
    std::string dets;
    int n = 0;
    for (const Caso& c : casos) {
        ++n;
        // The item number is raised before it is used, so numbers start at 1 while the list of
        // cases is indexed from 0; the loop below uses i for the case and i + 1 for the trace.
        dets += Det(n, "P-" + std::to_string(n), kQtde, c.imposto);
    }
    Cria(ComItens(dets), "NFE");
    Mostra([&](Tela& s) {
        int i = 0;
        for (xml::Node det : s.InfDocumento().Children("det")) {
            SCOPED_TRACE(i + 1);
            const xml::Node imposto = det.Child("imposto");
            std::string cst;
            // The tax's name chooses the element names and the three members choose where the
            // results go, so one reader serves both taxes. The members outlive the item: in the
            // last case both taxes must come back empty after an item that filled them, which
            // shows that a reading clears what it does not find.
            s.leGrupoPISCOFINS(imposto.Child("PIS"), "PIS", s.AliquotaPIS, s.BasePIS, s.ValorPIS, cst);
            EXPECT_EQ(cst + "|" + s.AliquotaPIS + "|" + s.BasePIS + "|" + s.ValorPIS, casos[i].esperadoPIS);
            s.leGrupoPISCOFINS(imposto.Child("COFINS"), "COFINS", s.AliquotaCOFINS, s.BaseCOFINS, s.ValorCOFINS, cst);
            EXPECT_EQ(cst + "|" + s.AliquotaCOFINS + "|" + s.BaseCOFINS + "|" + s.ValorCOFINS, casos[i].esperadoCOFINS);
            ++i;
        }
        EXPECT_EQ(i, n);
    });
}

// Both reform dates are set before the entry date Mapeia uses, so the IBS/CBS group is read and
// its bands shown. The second half builds the same document again with only
// INICIO_VIGOR_REF_TRIBUTARIA emptied. INICIO_REFORMA_TRIBUTARIA stays, so the change in the
// result comes from the first date alone.
TEST_F(Mapeamento, IbsOfTheStateAndTheMunicipalityAddUpUnderTheReform) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE('01/01/2026', 'DD/MM/YYYY'),"
            " INICIO_VIGOR_REF_TRIBUTARIA = TO_DATE('01/01/2026', 'DD/MM/YYYY')");
    // Registers class 000001 under id 7, so the first item's row carries 7. Class 410999 is not
    // registered here and its row keeps an empty id, without an error.
    Executa("INSERT INTO KORVA_FIS.CCLASSTRIB (ID_CCLASSTRIB, CCLASS_TRIB, DESCRICAO) VALUES (7, '000001', 'INTEGRAL')");
    const std::string ibs =
        "<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib><gIBSCBS><vBC>100.00</vBC>"
        "<gIBSUF><pIBSUF>1.50</pIBSUF><vIBSUF>1.50</vIBSUF></gIBSUF>"
        "<gIBSMun><pIBSMun>0.30</pIBSMun><vIBSMun>0.30</vIBSMun></gIBSMun>"
        "<gCBS><pCBS>0.90</pCBS><vCBS>0.90</vCBS></gCBS></gIBSCBS></IBSCBS>";
    // Two items of one product code: each row takes its own item's values.
    const std::string dets = Det(1, "X", kQtde, ibs) +
                             Det(2, "X", kQtde, "<IBSCBS><CST>410</CST><cClassTrib>410999</cClassTrib></IBSCBS>");
    // VALOR_IBS is the sum of the two parts, 1.50 of the state and 0.30 of the municipality, shown
    // as 01,80. The second item has a situation and a class but no gIBSCBS, so its amounts are 0
    // and not those of the first item, although both carry product code X.
    Mapeia(ComItens(dets), "30", [](Tela& s) {
        ASSERT_EQ(s.RxMemoryData->RecordCount(), 2);
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"id_item", "CST_IBS_CBS", "CCLASS_TRIB", "ID_CCLASSTRIB_IBS_CBS",
                                           "BASE_CALCULO_IBS_CBS", "VALOR_IBS_UF", "VALOR_IBS_MUN", "VALOR_IBS",
                                           "VALOR_CBS"}),
                  (std::vector<std::string>{"1|000|000001|7|100,00|01,50|00,30|01,80|00,90",
                                            "2|410|410999||00,00|00,00|00,00|00,00|00,00"}));
        // Dated after the reform and no return: the four bands are shown.
        for (int b = 8; b <= 11; ++b) EXPECT_TRUE(s.cxGrid1DBBandedTableView1->Bands(b).Visible);
    });
    // The fixture holds one screen at a time. It is freed before the second one is created, and
    // the pointer is nulled so that nothing uses the freed form in between.
    tela->Free();
    tela = nullptr;
    // Without the coming into force of the reform nothing is read.
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_VIGOR_REF_TRIBUTARIA = NULL");
    // With the date emptied, even the situation stays empty, while the amounts are 0 rather than
    // null: each row reads "|00,00".
    Mapeia(ComItens(dets), "30", [](Tela& s) {
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"CST_IBS_CBS", "VALOR_IBS"}), (std::vector<std::string>{"|00,00", "|00,00"}));
        for (int b = 8; b <= 11; ++b) EXPECT_FALSE(s.cxGrid1DBBandedTableView1->Bands(b).Visible);
    });
}

// Every value of an item's IBS/CBS groups, each distinct, reaches its own
// field, with the groups and their values in an order of their own; an
// item whose groups lack the deferral, return and reduction keeps those 0.
TEST_F(Mapeamento, EveryIbsCbsValueOfAnItemReachesItsField) {
    // Each value in the first item is distinct, so a value written to a neighbouring field cannot
    // pass unnoticed. The groups come as CBS, municipality, state and then the base, the reverse
    // of the grid, so a reader that relied on position would mix them up.
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE('01/01/2026', 'DD/MM/YYYY'),"
            " INICIO_VIGOR_REF_TRIBUTARIA = TO_DATE('01/01/2026', 'DD/MM/YYYY')");
    // A group (gIBSUF, gIBSMun, gCBS) with each value n + k for its k-th element.
    auto ente = [](const std::string& g, int n) {
        // The number k follows the grid's columns, not the order of the text: 1 rate, 2 deferral
        // percentage, 3 deferral value, 4 value returned, 5 reduction, 6 effective rate, 7 tax
        // value. With n at 10, 20 and 30 the groups run from 11.25 to 17.25, 21.25 to 27.25 and
        // 31.25 to 37.25, so no two overlap.
        auto x = [&](int k) { return std::to_string(n + k) + ".25"; };
        return "<g" + g + "><gRed><pAliqEfet>" + x(6) + "</pAliqEfet><pRedAliq>" + x(5) + "</pRedAliq></gRed>" +
               "<gDevTrib><vDevTrib>" + x(4) + "</vDevTrib></gDevTrib><gDif><vDif>" + x(3) + "</vDif><pDif>" + x(2) +
               "</pDif></gDif><v" + g + ">" + x(7) + "</v" + g + "><p" + g + ">" + x(1) + "</p" + g + "></g" + g + ">";
    };
    const std::string completo = "<IBSCBS><cClassTrib>000001</cClassTrib><CST>000</CST><gIBSCBS>" + ente("CBS", 30) +
                                 ente("IBSMun", 20) + ente("IBSUF", 10) + "<vBC>900.50</vBC></gIBSCBS></IBSCBS>";
    // The plain item comes second on purpose: its deferral, return and reduction fields must show
    // 0 and not what the full item before it had.
    const std::string simples = "<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib><gIBSCBS><vBC>50</vBC>"
                                "<gIBSUF><pIBSUF>1</pIBSUF><vIBSUF>0.50</vIBSUF></gIBSUF>"
                                "<gIBSMun><pIBSMun>2</pIBSMun><vIBSMun>1</vIBSMun></gIBSMun>"
                                "<gCBS><pCBS>3</pCBS><vCBS>1.50</vCBS></gCBS></gIBSCBS></IBSCBS>";
    // VALOR_IBS is 17.25 plus 27.25, shown as 44,50. The CBS part goes from 33,25 straight to
    // 35,25 because the compared columns include none for the CBS value returned, which the
    // document gives as 34.25. In the second row 0.50 plus 1 gives 01,50.
    Mapeia(ComItens(Det(1, "X", kQtde, completo) + Det(2, "X", kQtde, simples)), "30", [](Tela& s) {
        EXPECT_EQ(Linhas(*s.RxMemoryData,
                         {"BASE_CALCULO_IBS_CBS", "ALIQUOTA_IBS_UF", "PERC_DIFERIMENTO_IBS_UF", "VALOR_DIFERIMENTO_IBS_UF",
                          "VALOR_IBS_UF_DEVOLVIDO", "ALIQUOTA_REDUCAO_IBS_UF", "ALIQUOTA_EFETIVA_IBS_UF", "VALOR_IBS_UF",
                          "ALIQUOTA_IBS_MUN", "PERC_DIFERIMENTO_IBS_MUN", "VALOR_DIFERIMENTO_IBS_MUN",
                          "VALOR_IBS_MUN_DEVOLVIDO", "ALIQUOTA_REDUCAO_IBS_MUN", "ALIQUOTA_EFETIVA_IBS_MUN",
                          "VALOR_IBS_MUN", "VALOR_IBS", "ALIQUOTA_CBS", "PERC_DIFERIMENTO_CBS", "VALOR_DIFERIMENTO_CBS",
                          "ALIQUOTA_REDUCAO_CBS", "ALIQUOTA_EFETIVA_CBS", "VALOR_CBS"}),
                  (std::vector<std::string>{
                      "900,50|11,25|12,25|13,25|14,25|15,25|16,25|17,25|21,25|22,25|23,25|24,25|25,25|26,25|27,25|"
                      "44,50|31,25|32,25|33,25|35,25|36,25|37,25",
                      "50,00|01,00|00,00|00,00|00,00|00,00|00,00|00,50|02,00|00,00|00,00|00,00|00,00|00,00|01,00|"
                      "01,50|03,00|00,00|00,00|00,00|00,00|01,50"}));
    });
}

// The IBS/CBS fields of a row, the class and situation first, then every
// amount in the grid's order.
const std::vector<std::string> kCamposIbs = {
    "CST_IBS_CBS", "CCLASS_TRIB", "ID_CCLASSTRIB_IBS_CBS", "BASE_CALCULO_IBS_CBS", "ALIQUOTA_IBS_UF",
    "PERC_DIFERIMENTO_IBS_UF", "VALOR_DIFERIMENTO_IBS_UF", "VALOR_IBS_UF_DEVOLVIDO", "ALIQUOTA_REDUCAO_IBS_UF",
    "ALIQUOTA_EFETIVA_IBS_UF", "VALOR_IBS_UF", "ALIQUOTA_IBS_MUN", "PERC_DIFERIMENTO_IBS_MUN",
    "VALOR_DIFERIMENTO_IBS_MUN", "VALOR_IBS_MUN_DEVOLVIDO", "ALIQUOTA_REDUCAO_IBS_MUN", "ALIQUOTA_EFETIVA_IBS_MUN",
    "VALOR_IBS_MUN", "VALOR_IBS", "ALIQUOTA_CBS", "PERC_DIFERIMENTO_CBS", "VALOR_DIFERIMENTO_CBS",
    "ALIQUOTA_REDUCAO_CBS", "ALIQUOTA_EFETIVA_CBS", "VALOR_CBS", "ALIQUOTA_IBS_UF_GOV", "VALOR_IBS_UF_GOV",
    "ALIQUOTA_IBS_MUN_GOV", "VALOR_IBS_MUN_GOV", "ALIQUOTA_CBS_GOV", "VALOR_CBS_GOV"};

// Each element of an item's IBS/CBS group is the first of its name in the
// layout's namespace: a repeated group or value and one of another namespace
// change nothing; a missing group leaves its values 0, an item without the
// group none of the item before it; items of one class share its register.
TEST_F(Mapeamento, EachItemsIbsCbsValuesAreTheFirstOfTheirNamesInTheLayout) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE('01/01/2026', 'DD/MM/YYYY'),"
            " INICIO_VIGOR_REF_TRIBUTARIA = TO_DATE('01/01/2026', 'DD/MM/YYYY')");
    Executa("INSERT INTO KORVA_FIS.CCLASSTRIB (ID_CCLASSTRIB, CCLASS_TRIB, DESCRICAO) VALUES (7, '000001', 'INTEGRAL')");
    // Each repeated or foreign element holds a value that would stand out in the row: 999 for the
    // situation, 999.00 and 777 for the base, 9.00 and 8.00 for the state's rate. The row must
    // show 000, 200,00 and 01,00 instead. The blanks in " 0.40 " are dropped, and the base inside
    // gTribRegular is not taken for the group's own.
    const std::string repetido =
        "<IBSCBS><CST>000</CST><CST>999</CST><cClassTrib>000001</cClassTrib><gIBSCBS>"
        "<vBC xmlns=\"urn:outro\">999.00</vBC><vBC>200.00</vBC>"
        "<gIBSUF><pIBSUF>1.00</pIBSUF><pIBSUF>9.00</pIBSUF><gDif><vDif> 0.40 </vDif></gDif><vIBSUF>2.00</vIBSUF>"
        "</gIBSUF><gIBSUF><pIBSUF>8.00</pIBSUF><vIBSUF>8.00</vIBSUF></gIBSUF>"
        "<gIBSMun><pIBSMun>0.50</pIBSMun><vIBSMun>1.00</vIBSMun><gRed><pRedAliq>10</pRedAliq></gRed></gIBSMun>"
        "<gCBS xmlns=\"urn:outro\"><pCBS>5.00</pCBS><vCBS>5.00</vCBS></gCBS>"
        "<gCBS><gDevTrib><vDevTrib>3.00</vDevTrib></gDevTrib><pCBS>0.90</pCBS><vCBS>1.80</vCBS></gCBS>"
        "<gTribRegular><vBC>1.00</vBC></gTribRegular></gIBSCBS><gIBSCBS><vBC>777</vBC></gIBSCBS></IBSCBS>";
    const std::string semGrupos = "<IBSCBS><CST>410</CST><cClassTrib>410999</cClassTrib></IBSCBS>";
    // The CST stands after gIBSCBS, so the situation has to be found wherever it lies in the
    // group. Only gCBS is present and it lacks vCBS: the state and municipality fields stay 0, as
    // does VALOR_CBS, while the rate 0.90, the deferral and the effective rate 0.72 are kept.
    const std::string soCbs = "<IBSCBS><cClassTrib>000001</cClassTrib><gIBSCBS><gCBS><gDif><pDif>20</pDif>"
                              "<vDif>0.36</vDif></gDif><gRed><pAliqEfet>0.72</pAliqEfet></gRed><pCBS>0.90</pCBS>"
                              "</gCBS></gIBSCBS><CST>200</CST></IBSCBS>";
    // The item without any IBS/CBS group sits between two that have one, so values carried over
    // from an earlier item would show in its row. Items 1 and 4 share class 000001, and both must
    // get id 7.
    const std::string dets = Det(1, "X", kQtde, repetido) + Det(2, "X", kQtde, semGrupos) + Det(3, "X", kQtde, "") +
                             Det(4, "X", kQtde, soCbs);
    // In the first row VALOR_IBS is 2.00 plus 1.00, shown as 03,00. The 3.00 of the CBS return is
    // not there, as no compared column holds it. The six fields ending in _GOV stay 0 in each row
    // although the document has IBS and CBS values.
    Mapeia(ComItens(dets), "30", [](Tela& s) {
        EXPECT_EQ(Linhas(*s.RxMemoryData, kCamposIbs),
                  (std::vector<std::string>{
                      "000|000001|7|200,00|01,00|00,00|00,40|00,00|00,00|00,00|02,00|00,50|00,00|00,00|00,00|10,00|"
                      "00,00|01,00|03,00|00,90|00,00|00,00|00,00|00,00|01,80|00,00|00,00|00,00|00,00|00,00|00,00",
                      "410|410999||00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|"
                      "00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00",
                      "|||00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|"
                      "00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00",
                      "200|000001|7|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|"
                      "00,00|00,00|00,00|00,90|20,00|00,36|00,00|00,72|00,00|00,00|00,00|00,00|00,00|00,00|00,00"}));
    });
}

// An IBS/CBS amount that is no number stops the build at its item, named;
// the row keeps the values read before it, and every one after it is 0.
TEST_F(Mapeamento, AnIbsCbsAmountThatIsNoNumberStopsTheBuildAtItsItem) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE('01/01/2026', 'DD/MM/YYYY'),"
            " INICIO_VIGOR_REF_TRIBUTARIA = TO_DATE('01/01/2026', 'DD/MM/YYYY')");
    // Class 000001 is not registered in this test, so the id between the class and the base is
    // empty in the row compared below.
    const std::string bom = "<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib><gIBSCBS><vBC>100.00</vBC>"
                            "<gIBSUF><pIBSUF>1.50</pIBSUF><vIBSUF>1.50</vIBSUF></gIBSUF>"
                            "<gIBSMun><pIBSMun>0.30</pIBSMun><vIBSMun>0.30</vIBSMun></gIBSMun>"
                            "<gCBS><pCBS>0.90</pCBS><vCBS>0.90</vCBS></gCBS></gIBSCBS></IBSCBS>";
    std::string ruim = bom;
    // The 13 characters replaced are exactly the tag <pIBSMun> and 0.30, so the element stays well
    // formed and only its amount stops being a number. The error shows it as 0,3x, with the
    // decimal comma of the screen's numbers.
    ruim.replace(ruim.find("<pIBSMun>0.30"), 13, "<pIBSMun>0.3x");
    // The empty category lets Mapeia finish without building, so that the failing build can be run
    // inside the callback and its row examined while the screen is still shown.
    Mapeia(ComItens(Det(1, "X", kQtde, bom) + Det(2, "Y", kQtde, ruim)), "", [](Tela& s) {
        EXPECT_EQ(FalhaAoSair(s, "30"), "'0,3x' não é um número válido");
        db::MemTable& d = *s.RxMemoryData;
        // One record is counted, the stored row of the first item. The dataset is still inserting
        // the second, so the fields read next belong to that unfinished row, which is why they are
        // taken one by one from the current record.
        ASSERT_EQ(d.RecordCount(), 1);
        ASSERT_EQ(d.State(), db::dsInsert);
        std::string linha;
        for (const std::string& c : kCamposIbs) linha += (linha.empty() ? "" : "|") + d.FieldByName(c).DisplayText();
        // The fields are filled in the order of the columns: the base, the state's rate and the
        // state's value are there, and everything from ALIQUOTA_IBS_MUN on is 0. That includes
        // VALOR_IBS, whose state part of 1.50 had already been read.
        EXPECT_EQ(linha, "000|000001||100,00|01,50|00,00|00,00|00,00|00,00|00,00|01,50|00,00|00,00|00,00|00,00|"
                         "00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|"
                         "00,00|00,00");
        EXPECT_EQ(d.FieldByName("ProdutoDe").AsString(), "Y");
    });
}

// The row keeps the first 40 characters of the item's description, an
// accented letter counted as one.
TEST_F(Mapeamento, TheRowKeepsTheFirstFortyCharactersOfTheDescription) {
    // The letter takes two bytes in UTF-8, so 30 of them make 60 bytes but only 30 characters. A
    // limit counted in bytes would cut this description to 20 letters, and at an odd limit would
    // split one in half.
    std::string acentos;
    for (int k = 0; k < 30; ++k) acentos += "Ç";
    const std::string descricoes[] = {
        std::string(40, 'A'),                      // exactly 40
        std::string(41, 'B'),                      // one too many
        acentos,                                   // 30 characters in 60 bytes
        acentos + acentos,                         // 60 characters
        "FILÉ DE PEITO DE FRANGO CONGELADO 1KG",   // accented, under 40
    };
    // The items are written out here because Det always names its item ITEM and the number,
    // leaving no place for a description of a chosen length.
    std::string dets;
    int n = 0;
    for (const std::string& d : descricoes) {
        const std::string numero = std::to_string(++n);
        dets += "<det nItem=\"" + numero + "\"><prod><cProd>X</cProd><xProd>" + d +
                "</xProd><CFOP>5102</CFOP><uCom>PC</uCom>" + kQtde + "</prod><imposto></imposto></det>\n";
    }
    Mapeia(ComItens(dets), "30", [&](Tela& s) {
        // Forty letters of two bytes each are the first 80 bytes of the text, so substr, which
        // counts bytes, cuts at the right place.
        std::string sessenta = acentos + acentos;
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"ProdutoDescricao"}),
                  (std::vector<std::string>{std::string(40, 'A'), std::string(40, 'B'), acentos,
                                            sessenta.substr(0, 80), "FILÉ DE PEITO DE FRANGO CONGELADO 1KG"}));
    });
}

// A CT-e gives a single row for the freight, built when the category is left, like an item of an
// NF-e. The reform dates are moved back to 2012 because the entry date of this old document is in
// January 2012; with the 2026 dates of the other tests the group would not be read.
TEST_F(Mapeamento, TheCteFreightRowReadsItsIbsToo) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE('01/01/2012', 'DD/MM/YYYY'),"
            " INICIO_VIGOR_REF_TRIBUTARIA = TO_DATE('01/01/2012', 'DD/MM/YYYY')");
    // A carrier of another state: its freight is an entry from outside the state.
    Fornecedor(9802, "78408960000182", "KERBER E CIA. LTDA.", "PR");
    std::string cte = LeArquivo("xmlimport/43120178408960000182570010000000041000000047-procCTe.xml");
    // The group is placed just before the end of the taxes, and the marker's indentation has to
    // match the file for find to hit it. The deferral percentage is the letter x: an NF-e item
    // stops at an amount that is no number, so a finished row shows that this value was not even
    // converted. There is no gCBS, so the CBS fields stay 0.
    cte.insert(cte.find("    </imp>"),
               "      <IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib><gIBSCBS><vBC>2300.00</vBC>"
               "<gIBSUF><pIBSUF>1.50</pIBSUF><gDif><pDif>x</pDif><vDif>2</vDif></gDif>"
               "<gDevTrib><vDevTrib>0.25</vDevTrib></gDevTrib><vIBSUF>1.50</vIBSUF></gIBSUF>"
               "<gIBSMun><pIBSMun>0.30</pIBSMun><vIBSMun>0.30</vIBSMun></gIBSMun></gIBSCBS></IBSCBS>\n");
    Cria(cte, "CTE");
    Mostra([](Tela& s) {
        // These are the steps of Mapeia done by hand, since that one creates NF-e documents only.
        // Here too the date is set before the category is left.
        s.edt_Data->Date = rtl::EncodeDate(2012, 1, 10);
        s.edt_CategoriaEntrada->Text = "31";
        s.edt_CategoriaEntradaExit(&s);
        // The freight is entered as one unit of 2.300,00 under item number 0. VALOR_IBS is again a
        // sum, 1.50 plus 0.30, shown as 01,80.
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"id_item", "ProdutoDescricao", "ProdutoQtde", "ProdutoValor", "ProdutoPara",
                                           "CfopDe", "IcmsDe", "VALOR_IBS"}),
                  (std::vector<std::string>{"0|FRETE|1,00|2.300,00|1004|6353|00|01,80"}));
        // The freight's deferral is not read, not even checked; its return is.
        EXPECT_EQ(Linhas(*s.RxMemoryData, kCamposIbs),
                  (std::vector<std::string>{
                      "000|000001||2.300,00|01,50|00,00|00,00|00,25|00,00|00,00|01,50|00,30|00,00|00,00|00,00|00,00|"
                      "00,00|00,30|01,80|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00|00,00"}));
    });
}

// The net value is the product's value less the discount plus the other expenses and the IPI: 100
// - 10 + 5 = 95 for the first item, and 8 more, 103, for the second. The second item is made
// without its nItem attribute and still gets number 2.
TEST_F(Mapeamento, NetValueWithDiscountExpensesAndIpi) {
    const std::string prod =
        "          <qCom>1</qCom>\n          <vUnCom>100.00</vUnCom>\n          <vProd>100.00</vProd>\n"
        "          <vDesc>10.00</vDesc>\n          <vOutro>5.00</vOutro>\n";
    const std::string semIpi = "<PIS><PISAliq><CST>01</CST><vBC>95.00</vBC><pPIS>1.65</pPIS><vPIS>1.57</vPIS></PISAliq></PIS>";
    const std::string comIpi =
        "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100</vBC><pIPI>8</pIPI><vIPI>8.00</vIPI></IPITrib></IPI>"
        "<PIS><PISAliq><CST>01</CST><vBC>95.00</vBC><pPIS>1.65</pPIS><vPIS>1.57</vPIS></PISAliq></PIS>"
        "<COFINS><COFINSAliq><CST>02</CST><vBC>95.00</vBC><pCOFINS>7.6</pCOFINS><vCOFINS>7.22</vCOFINS></COFINSAliq>"
        "</COFINS>";
    // The IPI enters the PIS and the COFINS base alike.
    Mapeia(ComItens(Det(1, "A", prod, semIpi) + Det(2, "B", prod, comIpi, false)), "30", [](Tela& s) {
        // The IPI is added to the base the document gives: 95 plus 8 makes 103 for both taxes. The
        // first item has no COFINS group, so its COFINS base is empty and CofinsDe takes the
        // situation of the PIS, 01. The second has both, and there the 02 of the COFINS is used.
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"id_item", "ProdutoValorLiquido", "ValorIPI", "BaseCalculoPIS",
                                           "BaseCalculoCofins", "IpiDe", "CofinsDe"}),
                  (std::vector<std::string>{"1|95,00||95|||01", "2|103,00|8|103|103|50|02"}));
    });
}

// The IPI code of a document has two digits and the memory is keyed by three, so CodigoDe keeps
// the digits, fills them up with a zero, and turns an empty code into 049. The row itself still
// shows what the document brought: IpiDe is 53 or empty, while IpiPara comes from the keys 053 and
// 049.
TEST_F(Mapeamento, TheMemoryKeysTheIpiDeCodeByThreeDigits) {
    Executa("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI_DE, SEQUENCIAL_CATEGORIA_ENTRADA,"
            " CODIGO_SITUACAO_IPI_PARA) VALUES ('053', 30, '003')");
    Executa("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI_DE, SEQUENCIAL_CATEGORIA_ENTRADA,"
            " CODIGO_SITUACAO_IPI_PARA) VALUES ('049', 30, '049')");
    EXPECT_EQ(Tela::CodigoDe(Tela::TipoCodigo::Ipi, "53"), "053");
    EXPECT_EQ(Tela::CodigoDe(Tela::TipoCodigo::Ipi, ""), "049");
    EXPECT_EQ(Tela::CodigoDe(Tela::TipoCodigo::Ipi, "5.3"), "053");
    Mapeia(ComItens(Det(1, "A", kQtde, "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>") +
                    Det(2, "B", kQtde, "")),
           "30", [](Tela& s) {
               EXPECT_EQ(Linhas(*s.RxMemoryData, {"IpiDe", "IpiPara"}),
                         (std::vector<std::string>{"53|003", "|049"}));
           });
}

// Items that come back to a CFOP or a situation after others each get
// that code's mapping again: the "Para" codes of the category, and the
// PIS/COFINS defaults applied to each item's own net value.
TEST_F(Mapeamento, ItemsSharingCodesAmongOthersEachGetTheirCodesMapping) {
    // The category's memory gets a "Para" code for each tax of the odd items and none for those of
    // the even ones. The codes alternate, so an item's mapping must come from its own code and not
    // from the item before it.
    Memoria();
    Executa("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA (CODIGO_ST_DE, SEQUENCIAL_CATEGORIA_ENTRADA,"
            " CODIGO_ST_PARA) VALUES ('020', 30, '090')");
    Executa("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI_DE, SEQUENCIAL_CATEGORIA_ENTRADA,"
            " CODIGO_SITUACAO_IPI_PARA) VALUES ('050', 30, '000')");
    Executa("INSERT INTO KORVA_MAT.DEPARA_ST_PIS_COFINS (CODIGO_ST_PIS_COFINS_DE, SEQUENCIAL_CATEGORIA_ENTRADA,"
            " CODIGO_ST_PIS_COFINS_PARA) VALUES ('01', 30, '50')");
    // Situation 50 gets default rates. The mapped items give only a CST for PIS and COFINS, with
    // no rate, base or value, so what their rows show comes from these defaults.
    Executa("UPDATE KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET ALIQ_PIS_NAO_CUMULATIVO = 1.65,"
            " ALIQ_COFINS_NAO_CUMULATIVO = 7.6 WHERE CODIGO_SITUACAO_TRIBUTARIA = 50");
    // Two kinds of item, a mapped and an unmapped one, in turn.
    const std::string mapeado =
        "<ICMS><ICMS20><orig>0</orig><CST>20</CST><pRedBC>10</pRedBC></ICMS20></ICMS>"
        "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST></IPITrib></IPI>"
        "<PIS><PISAliq><CST>01</CST></PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST></COFINSAliq></COFINS>";
    const std::string semMapa =
        "<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>"
        "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"
        "<PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>";
    std::string dets;
    for (int n = 1; n <= 5; ++n) {
        // Odd items are the mapped kind. The value is the item number times 100, so equal codes go
        // with different amounts, and a result kept from an earlier item with the same codes would
        // show.
        const bool m = n % 2 == 1;
        const std::string valor = std::to_string(n * 100) + ".00";
        dets += "<det nItem=\"" + std::to_string(n) + "\"><prod><cProd>P-1</cProd><xProd>ITEM " + std::to_string(n) +
                "</xProd><CFOP>" + (m ? "5102" : "6949") + "</CFOP><uCom>PC</uCom><qCom>1</qCom><vUnCom>" + valor +
                "</vUnCom><vProd>" + valor + "</vProd></prod><imposto>" + (m ? mapeado : semMapa) + "</imposto></det>\n";
    }
    // The default rates are applied to each net value: item 3 has 300, so the PIS is 300 x 1.65% =
    // 4,95 and the COFINS 300 x 7.6% = 22,8; item 5 has 500, giving 8,25 and 38. Items 2 and 4
    // keep their "De" codes, have empty "Para" codes, and show rates of 0 with no base or value.
    Mapeia(ComItens(dets), "30", [](Tela& s) {
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"id_item", "CfopDe", "CfopPara", "IcmsDe", "IcmsPara", "IpiDe", "IpiPara",
                                           "CofinsDe", "CofinsPara", "AliquotaPis", "BaseCalculoPIS", "ValorPIS",
                                           "AliquotaCofins", "BaseCalculoCofins", "ValorCofins"}),
                  (std::vector<std::string>{
                      "1|5102|1102|020|090|50|000|01|50|01,6500|100|1,65|07,6000|100|7,6",
                      "2|6949||041||53||07||00,0000|||00,0000||",
                      "3|5102|1102|020|090|50|000|01|50|01,6500|300|4,95|07,6000|300|22,8",
                      "4|6949||041||53||07||00,0000|||00,0000||",
                      "5|5102|1102|020|090|50|000|01|50|01,6500|500|8,25|07,6000|500|38"}));
    });
}

// Unlike the other tests, this one adds no mapping of its own: materials, units, CFOPs and
// situations come from what the demo database holds for supplier 310 under category 30. A change
// to that demo data, or to the queued document 4401, changes the rows expected here.
TEST_F(Mapeamento, TheDemoSuppliersNFeMapsItselfFromTheMemory) {
    Cria(LeArquivo("xml/nfe/42210775277525000178550030000266631762885493-procNFe.xml"), "NFE");
    tela->Free();
    tela = nullptr;
    // The demo's queued NF-e of supplier 310, as the queue hands it over.
    const std::string xml = Valor("SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 4401");
    // The question about an advance is answered with No however often it is asked. The answer is
    // given before the screen is created, so it is there whenever the question comes.
    runner->Answer("adiantamento", ui::mrNo, ui::HeadlessRunner::kAlways);
    Cria(xml, "NFE", Valor("SELECT CHAVE FROM KORVA_FIS.MDE_XMLNFE WHERE ID_XMLNFE = 4401"));
    // The supplier is set between creating the screen and showing it, so it is in place when the
    // category is left and the memory is read.
    tela->codigo_fornecedor = 310;
    Mostra([](Tela& s) {
        s.edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
        s.edt_CategoriaEntrada->Text = "30";
        s.edt_CategoriaEntradaExit(&s);
        EXPECT_EQ(s.lblCategoria->Caption(), "COMPRA PARA INDUSTRIALIZAÇÃO");
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"id_item", "ProdutoDe", "ProdutoPara", "DescricaoProdutoPara",
                                           "UnidadeMaterial", "FatorConversao", "QuantidadeConvertida", "CfopDe",
                                           "CfopPara", "IcmsDe", "IcmsPara", "IpiDe", "IpiPara", "CofinsDe",
                                           "CofinsPara", "AliquotaPis", "AliquotaCofins", "CodigoAlmoxarifado"}),
                  (std::vector<std::string>{
                      "1|0141400002|1101|RESISTENCIA FOGAO 1800 W|PC|1,00000|700,000|5101|1101|200|000|00|000|02|50|"
                      "01,6500|07,6000|1",
                      "2|0141400001|1102|RESISTENCIA FOGAO 1200 W|PC|1,00000|500,000|5101|1101|000|000|00|000|02|50|"
                      "01,6500|07,6000|1",
                      "3|0149000059|1103|CHAVE SELETORA FOGAO|PC|1,00000|1.200,000|5101|1101|000|000|00|000|02|50|"
                      "01,6500|07,6000|1"}));
        // Rows exist: the category can no longer change them.
        EXPECT_TRUE(s.edt_CategoriaEntrada->ReadOnly());
        EXPECT_TRUE(s.gbOrdemCompra->Visible());
    });
}

// The search button offers the entry categories; the chosen one is typed
// in and checked as if the clerk left the field, a cancelled search changes nothing.
TEST_F(Mapeamento, TheSearchButtonChoosesTheCategoryAndBuildsItsRows) {
    // The search form opens while the click is being handled, so its script has to be registered
    // before the button is clicked. The script looks for category 30 in the list and confirms it,
    // and the choice then runs the same check and build as leaving the field.
    Cria(ComItens(Det(1, "A", kQtde, "")), "NFE");
    int abertas = 0;
    runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
        ++abertas;
        auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
        ASSERT_TRUE(d.Query->Locate("Código", {rtl::Variant(30)}));
        ui::Application->UserClick(d.B_OK);
    });
    Mostra([&](Tela& s) {
        s.edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
        ui::Application->UserClick(s.b_Pesquisa);
        EXPECT_EQ(abertas, 1);
        EXPECT_EQ(s.edt_CategoriaEntrada->Text(), "30");
        EXPECT_EQ(s.lblCategoria->Caption(), "COMPRA PARA INDUSTRIALIZAÇÃO");
        EXPECT_EQ(s.RxMemoryData->RecordCount(), 1);
        EXPECT_FALSE(s.lbPreenchimento->Visible());
        // The second opening gets its own script, which closes the list with a cancel result. The
        // text and the single row are compared again, to show that a cancelled search neither
        // empties the field nor builds the row a second time.
        runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) { f.ModalResult.Set(ui::mrCancel); });
        ui::Application->UserClick(s.b_Pesquisa);
        EXPECT_EQ(s.edt_CategoriaEntrada->Text(), "30");
        EXPECT_EQ(s.RxMemoryData->RecordCount(), 1);
    });
}

// Two kinds of unusable category are told apart. A number that is not registered raises an error,
// while an empty text, zero or a negative number is passed over in silence. In both cases the grid
// stays empty; the other tests count on the silent case when they show the screen without
// building.
TEST_F(Mapeamento, AnUnknownCategoryIsRefusedAndBuildsNothing) {
    Cria(ComItens(Det(1, "A", kQtde, "")), "NFE");
    Mostra([](Tela& s) {
        s.edt_CategoriaEntrada->Text = "999";
        try {
            s.edt_CategoriaEntradaExit(&s);
            ADD_FAILURE() << "accepted";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Categoria de entrada não cadastrada");
        }
        EXPECT_TRUE(s.RxMemoryData->IsEmpty());
        for (const char* c : {"", "0", "-3"}) {
            s.edt_CategoriaEntrada->Text = c;
            s.edt_CategoriaEntradaExit(&s);
            EXPECT_TRUE(s.RxMemoryData->IsEmpty()) << c;
        }
    });
}

// The switch follows the entry date, and assigning the date is enough to turn it; no category is
// left here. The start date itself already counts: on 18/11 the taxes are typed by hand, and on
// 19/11 the rules button appears and the tax columns are locked.
TEST_F(Mapeamento, AutomaticTaxesFromTheirStartDateOn) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE('19/11/2026', 'DD/MM/YYYY')");
    Cria(ComItens(Det(1, "A", kQtde, "")), "NFE");
    Mostra([](Tela& s) {
        s.edt_Data->Date = rtl::EncodeDate(2026, 11, 18);
        EXPECT_FALSE(s.vImpostoEntradaAutomatico);
        EXPECT_FALSE(s.btnVisualizaRegrasImpostos->Visible());
        EXPECT_TRUE(s.ColunaEditavel("CfopPara"));
        s.edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
        EXPECT_TRUE(s.vImpostoEntradaAutomatico);
        EXPECT_TRUE(s.btnVisualizaRegrasImpostos->Visible());
        // The rules decide the tax columns: nobody types into them.
        EXPECT_FALSE(s.ColunaEditavel("CfopPara"));
        EXPECT_FALSE(s.ColunaEditavel("AliquotaCofins"));
    });
}

// A CFOP of entry starts with 1 within the state and 2 from another state. Code 2102 is registered
// first, so its refusal can only come from the scope and not from an unknown code.
TEST_F(Mapeamento, ACfopOfTheWrongScopeIsRefusedWithTheDocumentNumber) {
    Memoria();
    Executa("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, DESCRICAO, NOME, OPERACAO)"
            " VALUES (2102, 'FE', 'Compra para comercialização', 'COMPRA FORA DO ESTADO', 'E')");
    Mapeia(ComItens(Det(1, "P-1", kQtde, "")), "30", [](Tela& s) {
        db::MemTable& d = *s.RxMemoryData;
        EXPECT_EQ(Linhas(d, {"CfopDe", "CfopPara"}), (std::vector<std::string>{"5102|1102"}));
        // A field can be assigned only while its row is being edited. The refusal comes from the
        // assignment itself, before any Post, and the text starts with the document's number, 123.
        d.Edit();
        try {
            d.FieldByName("CfopPara").SetAsString("2102");
            ADD_FAILURE() << "accepted";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()),
                      "123 - O CFOP informado 2102 está inválido para esta operação! Somente é permitido gravar CFOP de "
                      "Entrada para utilização Dentro do Estado! Por favor, verifique!");
        }
        // The refused code leaves the earlier 1102 in the field and the row still in edit. A valid
        // code can therefore be typed straight away and posted, without opening the row again.
        EXPECT_EQ(d.FieldByName("CfopPara").AsString(), "1102");
        d.FieldByName("CfopPara").SetAsString("1101");
        d.Post();
        EXPECT_EQ(Linhas(d, {"CfopPara"}), (std::vector<std::string>{"1101"}));
    });
}

// A returning line names the company's remittance to the supplier that
// carried its material; another number, or a line of another material, is
// refused, and an emptied one forgets the remittance.
TEST_F(Mapeamento, TheRemittanceNoteMustCarryTheLinesMaterial) {
    Memoria();
    for (const char* sql :
         {"UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET REALIZAR_APONTAMENTO_RET_REM = 1"
          " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30",
          "INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, REMESSA_ARMAZENAGEM) VALUES (801, 1)",
          "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE) VALUES (803, 9810)",
          "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SITUACAO, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_PEDIDO)"
          " VALUES (802, 'F', 803, 801)",
          "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE,"
          " SITUACAO, SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (804, 555, 802, 803, 'I', 801)",
          "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (805, 1101)",
          "INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO)"
          " VALUES (806, 804, 805)"})
        Executa(sql);
    Mapeia(ComItens(Det(1, "P-1", kQtde, "") + Det(2, "B", kQtde, "")), "30", [&](Tela& s) {
        db::MemTable& d = *s.RxMemoryData;
        ASSERT_TRUE(s.cxGrid1DBBandedTableView1->ColumnByFieldName("NotaRemessa")->Visible());
        struct Caso {
            const char* linha;  // the supplier's code: P-1 is mapped to material 1101, B to none
            const char* nota;
            const char* sequencial;  // "" with the refusal
        };
        // Note 555 fits only the line whose material it carried, so P-1 gets the note's key 804.
        // The number 556 belongs to no note of this chain, and line B has no material, so the same
        // 555 is refused there.
        for (const Caso& c : {Caso{"P-1", "555", "804"}, Caso{"P-1", "556", ""}, Caso{"B", "555", ""}}) {
            SCOPED_TRACE(std::string(c.linha) + " " + c.nota);
            ASSERT_TRUE(d.Locate("ProdutoDe", {rtl::Variant(std::string(c.linha))}));
            d.Edit();
            // The recorded messages are cleared for each case, so the count of one below belongs
            // to this assignment and not to an earlier refusal.
            runner->ClearRecord();
            if (*c.sequencial) {
                d.FieldByName("NotaRemessa").SetAsString(c.nota);
                EXPECT_TRUE(runner->Messages().empty());
            } else {
                // The refusal shows a box and then aborts silently, so both must be checked: the
                // exception is EAbort, and the text the user reads is in the runner's messages.
                EXPECT_THROW(d.FieldByName("NotaRemessa").SetAsString(c.nota), rtl::EAbort);
                ASSERT_EQ(runner->Messages().size(), 1u);
                EXPECT_EQ(runner->Messages()[0].Text, "Nota Remessa inválido ou não localizada.");
                EXPECT_EQ(runner->Messages()[0].Caption, "Nota Remessa");
            }
            EXPECT_EQ(d.FieldByName("SequencialNotaSaida").AsString(), c.sequencial);
            // Cancel puts the row back as it was stored, so the next case starts without a note,
            // and Locate can move to another row without posting this one.
            d.Cancel();
        }
        ASSERT_TRUE(d.Locate("ProdutoDe", {rtl::Variant(std::string("P-1"))}));
        d.Edit();
        d.FieldByName("NotaRemessa").SetAsString("555");
        d.FieldByName("NotaRemessa").Clear();
        EXPECT_TRUE(d.FieldByName("SequencialNotaSaida").IsNull());
        d.Cancel();
    });
}

// Checks the factor in three places: as applied by the build, as asked for directly with a
// material and a unit, and as required when a row is stored.
TEST_F(Mapeamento, TheFactorConvertsTheQuantityAndAMissingOneIsNamed) {
    Memoria();
    Executa("UPDATE KORVA_MAT.CONVERSAO_UNIDADE SET FATOR_CONVERSAO = 12 WHERE CODIGO_MATERIAL = 1101");
    Mapeia(ComItens(Det(1, "P-1", kQtde, "")), "30", [](Tela& s) {
        // With the factor set to 12, the 2.5 pieces bought become 30,000 in the material's own
        // unit.
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"ProdutoPara", "QuantidadeCompra", "FatorConversao", "QuantidadeConvertida"}),
                  (std::vector<std::string>{"1101|2,500|12,00000|30,000"}));
        try {
            // The unit is given in lower case and named in upper case in the error, so it is
            // normalised before it is looked up. The material's code appears as it was given.
            s.AtualizaFatorConversao("123", "cx");
            ADD_FAILURE() << "accepted";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Não existe \"Fator de conversão\" cadastrado para o material \"123\" e unidade de medida \"CX\".");
        }
        // Ends any edit the refused call left open, so the loop below starts from the stored row.
        s.RxMemoryData->Cancel();
        // A row is stored only with the factor of its material; a row
        // without material needs none.
        db::MemTable& d = *s.RxMemoryData;
        // The order of the two turns matters. With a material the Post is refused and Cancel
        // brings the factor back; without one the row is stored with both fields empty and could
        // not serve the first turn any more. Each outcome checks comMaterial, so a Post that
        // behaves the other way round fails the test in either turn.
        for (const bool comMaterial : {true, false}) {
            d.Edit();
            if (!comMaterial) d.FieldByName("ProdutoPara").Clear();
            d.FieldByName("FatorConversao").Clear();
            try {
                d.Post();
                EXPECT_FALSE(comMaterial) << "stored without its factor";
            } catch (const rtl::Exception& e) {
                EXPECT_TRUE(comMaterial) << e.what();
                EXPECT_EQ(std::string(e.what()), "Não existe \"Fator de conversão\" cadastrado para o material \"1101\".");
                d.Cancel();
            }
        }
        EXPECT_EQ(Linhas(d, {"ProdutoPara", "FatorConversao"}), (std::vector<std::string>{"|"}));
    });
}

// F3 on a "PARA" cell opens that column's list, and the choice is the row's
// code; a column without a button, or a CT-e's row, opens nothing.
TEST_F(Mapeamento, F3OnAParaCellOpensItsList) {
    Mapeia(ComItens(Det(1, "A", kQtde, "")), "30", [&](Tela& s) {
        // Under automatic taxes the "PARA" columns are locked, so the test first makes sure that
        // the switch is off and that there is a row to stand on.
        ASSERT_FALSE(s.vImpostoEntradaAutomatico);
        ASSERT_EQ(s.RxMemoryData->RecordCount(), 1);
        struct Caso {
            const char* coluna;
            bool abre;
        };
        for (const Caso& c : {Caso{"IcmsPara", true}, Caso{"IcmsDe", false}}) {
            SCOPED_TRACE(c.coluna);
            // An unexpected list is the runner's error; an expected one must be used.
            if (c.abre)
                runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
                    auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
                    ASSERT_TRUE(d.Query->Locate("Código", {rtl::Variant(std::string("020"))}));
                    ui::Application->UserClick(d.B_OK);
                });
            // The key goes to the focused control, and the list to open is chosen by the focused
            // column, so both are set before F3 is pressed.
            ui::Application->UserFocus(s.cxGrid1);
            s.cxGrid1DBBandedTableView1->SetFocusedColumn(s.cxGrid1DBBandedTableView1->ColumnByFieldName(c.coluna));
            ui::Application->UserKey(ui::VK_F3);
            // A script still waiting means the list was never opened. For IcmsDe none was
            // registered, so the same check holds trivially there, and an opening would be
            // reported by the runner.
            EXPECT_EQ(runner->PendingScripts(), 0);
        }
        EXPECT_EQ(s.RxMemoryData->FieldByName("IcmsPara").AsString(), "020");
    });
}

// A row is appended by hand, with no category left, so the checks run on the fields alone and not
// on values from a build. IpiPara accepts 3 without leading zeros, although the memory stores
// codes such as 003.
TEST_F(Mapeamento, ParaCodesAreCheckedAgainstTheCompanysTables) {
    Cria(ComItens(Det(1, "A", kQtde, "")), "NFE");
    Mostra([&](Tela& s) {
        db::MemTable& d = *s.RxMemoryData;
        d.Append();
        struct Caso {
            const char* campo;
            const char* valor;
            const char* texto;  // empty: accepted
            const char* titulo;
        };
        const Caso casos[] = {
            {"IcmsPara", "020", "", ""},        {"IcmsPara", "051", "ICMS inválido.", "ICMS"},
            {"IpiPara", "3", "", ""},          {"IpiPara", "77", "IPI inválido.", "IPI"},
            {"CofinsPara", "70", "", ""},       {"CofinsPara", "99", "PIS/Cofins inválido.", "PIS/Cofins"},
        };
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.campo) + " " + c.valor);
            runner->ClearRecord();
            // The value before the assignment is kept to show that a refusal changes nothing:
            // IcmsPara holds 020 when 051 is tried, and must still hold 020 after it.
            const std::string antes = d.FieldByName(c.campo).AsString();
            if (*c.texto) {
                EXPECT_THROW(d.FieldByName(c.campo).SetAsString(c.valor), rtl::EAbort);
                ASSERT_EQ(runner->Messages().size(), 1u);
                EXPECT_EQ(runner->Messages()[0].Text, c.texto);
                EXPECT_EQ(runner->Messages()[0].Caption, c.titulo);
                EXPECT_EQ(d.FieldByName(c.campo).AsString(), antes);
            } else {
                d.FieldByName(c.campo).SetAsString(c.valor);
                EXPECT_TRUE(runner->Messages().empty());
            }
        }
        // The batch gets the refusal as its error, no box.
        korva::vImportacaoMultiCte = true;
        // From here on the batch flag is set, so the same refused code 051 has to arrive as an
        // exception with its text and leave the list of messages empty. Handlers are tried in
        // order, and the one for EAbort stands first so that a silent abort is told apart from an
        // error that carries a text.
        runner->ClearRecord();
        try {
            d.FieldByName("IcmsPara").SetAsString("051");
            ADD_FAILURE() << "accepted";
        } catch (const rtl::EAbort&) {
            ADD_FAILURE() << "silent";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "ICMS inválido.");
        }
        EXPECT_TRUE(runner->Messages().empty());
        // The flag is global and outlives this screen. Left on, it would turn the message boxes
        // that later tests expect into exceptions.
        korva::vImportacaoMultiCte = false;
        d.Cancel();
    });
}

}  // namespace
}  // namespace tela_teste

namespace tela_teste {
namespace {

// With automatic taxes on since 01/11 the build looks for an ICMS rule for the item, and the table
// of rules has just been emptied. The material has to be known for the error to name it, so the
// supplier's memory is filled first.
TEST_F(Mapeamento, AMissingIcmsRuleStopsTheBuildWithItsFullText) {
    Memoria();
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE('01/11/2026', 'DD/MM/YYYY')");
    Executa("DELETE FROM KORVA_FIS.PARAMETRO_IMP_ENT_ICMS");
    Mapeia(ComItens(Det(1, "P-1", kQtde, "")), "", [](Tela& s) {
        EXPECT_TRUE(s.vImpostoEntradaAutomatico);
        // The error lists everything the search used, with its lines separated by \r alone: the
        // material found through the memory, the category, both states, and the entry date Mapeia
        // set. The description is the document's ITEM 1, not the material's own name.
        EXPECT_EQ(FalhaAoSair(s, "30"),
                  "Ocorreu um erro ao buscar as Regras de Impostos de ICMS: \r"
                  "Não foi encontrado uma Regra de impostos de ICMS para entrada desse produto: \r"
                  " Produto: 1101 - ITEM 1\r Categoria: 30 - COMPRA PARA INDUSTRIALIZAÇÃO\r UF Origem: SC\r"
                  " UF Destino: SC\r Natureza: 0\r Enquadramento: Nulo\r Data Entrada: 19/11/2026");
        // The row as far as it was built stays, and the grid is not built again.
        EXPECT_EQ(s.RxMemoryData->RecordCount(), 1);
        // The category is remembered although the build failed. Leaving the field again with 30
        // therefore counts as no change, which keeps a second build from adding to the unfinished
        // row.
        EXPECT_EQ(s.old_Categoria, 30);
        s.RxMemoryData->Cancel();
    });
}

}  // namespace
}  // namespace tela_teste

namespace tela_teste {
namespace {

// The material is blocked only after the build, so the rows hold a code that was valid when it was
// read. The refresh goes through all the rows, gives one message for the one blocked, and clears
// both its code and its description; the row of 1102 keeps its own.
TEST_F(Mapeamento, RefreshingTheMaterialsClearsOneThatWasBlocked) {
    Memoria();
    Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)"
            " VALUES (9810, 'P-2', 1102)");
    Mapeia(ComItens(Det(1, "P-1", kQtde, "") + Det(2, "P-2", kQtde, "")), "30", [&](Tela& s) {
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"ProdutoPara"}), (std::vector<std::string>{"1101", "1102"}));
        Executa("UPDATE KORVA_MAT.MATERIAL SET SITUACAO = 'B' WHERE CODIGO_MATERIAL = 1101");
        runner->ClearRecord();
        s.RxMemoryData->First();
        s.AtualizaMateriaisGrid();
        ASSERT_EQ(runner->Messages().size(), 1u);
        EXPECT_EQ(runner->Messages()[0].Text, "Material não existe ou está bloqueado!");
        EXPECT_EQ(runner->Messages()[0].Caption, "Material");
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"ProdutoPara", "DescricaoProdutoPara"}),
                  (std::vector<std::string>{"|", "1102|RESISTENCIA FOGAO 1200 W"}));
    });
}

// A document of more products than one reading of the supplier's memory
// takes: the items of the first lot and of the last, shorter one, each get
// their own material and its description and application, the items
// without memory none, and the item of a blocked material loses it.
TEST_F(Mapeamento, TheMemoryOfManyProductsIsReadForEveryItem) {
    // Material 1299 is registered as blocked and with direct application set to 1. That 1 is what
    // tells item 50 from an item that never had a material.
    Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, DESCRICAO, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL,"
            " ID_CLASSIFICACAO_FISCAL, SITUACAO, APLICACAO_DIRETA, CODIGO_ALMOXARIFADO)"
            " VALUES (1299, 'BANDEJA ISOPOR', 'BANDEJA', 'PC', 'M', 31, 'B', 1, NULL)");
    std::string dets;
    std::vector<std::string> esperado;
    for (int k = 1; k <= 70; ++k) {
        const std::string codigo = "P-" + std::to_string(k);
        dets += Det(k, codigo, kQtde, "");
        // Item 50 gets the blocked material. Item 3 and items 45 to 70 get 1101 when odd and 1102
        // when even, and the others get none. So the memory has a single hit early on and a run of
        // them at the end, with a long gap between.
        std::string material = k == 50 ? "1299" : k >= 45 || k == 3 ? (k % 2 ? "1101" : "1102") : "";
        if (!material.empty())
            Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR,"
                    " CODIGO_MATERIAL) VALUES (9810, '" + codigo + "', " + material + ")");
        const std::string linha = std::to_string(k) + "|" + codigo + "|";
        // A row without memory ends in three empty fields. The row of item 50 loses its material
        // and description but keeps the 1 for direct application, so its line ends in "||1".
        esperado.push_back(material.empty() ? linha + "||"
                           : k == 50        ? linha + "||1"
                           : k % 2          ? linha + "1101|RESISTENCIA FOGAO 1800 W|0"
                                            : linha + "1102|RESISTENCIA FOGAO 1200 W|0");
    }
    Mapeia(ComItens(dets), "30", [&](Tela& s) {
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"id_item", "ProdutoDe", "ProdutoPara", "DescricaoProdutoPara",
                                           "AplicacaoDireta"}),
                  esperado);
    });
}

// A document of more materials than one reading of their units of
// conversion takes: each item of the first lot and of the last, shorter
// one, bought in a unit of its own material, gets that unit's factor.
TEST_F(Mapeamento, TheUnitsOfManyMaterialsAreReadForEveryItem) {
    // The unit may already be in the demo data, so it is inserted only where it is absent; a plain
    // insert could collide with the existing one.
    Executa("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) SELECT 'CX', 'CAIXA' FROM DUAL"
            " WHERE NOT EXISTS (SELECT 1 FROM KORVA_MAT.UNIDADE_MEDIDA WHERE CODIGO_UNIDADE_MEDIDA = 'CX')");
    std::string dets;
    std::vector<std::string> esperado;
    // Each item has a material of its own, 5001 to 5105, and a factor equal to its number. A
    // factor taken from another material would show at once: item 37 must read 5037|CX|37,00000.
    for (int k = 1; k <= 105; ++k) {
        const rtl::Variant material(5000 + k), codigo(std::string("M-") + std::to_string(k));
        Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, DESCRICAO, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL,"
                " ID_CLASSIFICACAO_FISCAL, SITUACAO, APLICACAO_DIRETA, CODIGO_ALMOXARIFADO)"
                " VALUES (:m, 'BANDEJA ' || :m, 'BANDEJA', 'PC', 'M', 31, 'D', 0, 1)",
                {{"m", material}});
        Executa("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO)"
                " VALUES (:m, 'CX', :f)",
                {{"m", material}, {"f", rtl::Variant(k)}});
        Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)"
                " VALUES (9810, :c, :m)",
                {{"c", codigo}, {"m", material}});
        std::string det = Det(k, codigo.AsString(), kQtde, "");
        // Det writes the unit PC, and the 15 characters replaced are exactly that element. The
        // items are bought in CX while the materials are kept in PC, so the factor cannot come
        // from the material's own unit.
        det.replace(det.find("<uCom>PC</uCom>"), 15, "<uCom>CX</uCom>");
        dets += det;
        esperado.push_back(std::to_string(5000 + k) + "|CX|" + std::to_string(k) + ",00000");
    }
    Mapeia(ComItens(dets), "30", [&](Tela& s) {
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"ProdutoPara", "UnidadeMaterial", "FatorConversao"}), esperado);
    });
}

// The issuer's CNPJ may name several suppliers (written with or without its
// punctuation): each code is taken from the lowest supplier that has it,
// whether that one keeps the code as written or by its digits; a supplier of
// another CNPJ gives nothing.
TEST_F(Mapeamento, TheLowestSupplierOfTheIssuersCnpjGivesTheItemsMaterial) {
    // The test supplier is 9810, so 9805 is the lower code with the same CNPJ, written with
    // punctuation. Supplier 9830 has another CNPJ and is there to show that its codes are not
    // used.
    Fornecedor(9805, "11.444.777/0001-61", "FORJARIA TESTE FILIAL");
    Fornecedor(9830, "22333444000155", "OUTRA FORJARIA LTDA");
    struct Vinculo {
        int fornecedor;
        const char* codigo;
        int material;
    };
    // The supplier's number decides before the way the code is written. For Q-2, supplier 9810 has
    // the exact code, but 9805 has "2", which matches by digits, and wins with 1102. For Q-3 it is
    // the reverse: 9805 has the exact code and gives 1101. Q-5 is known only by its digits, at
    // 9810, and still gets its material.
    const Vinculo vinculos[] = {
        {9810, "Q-1", 1101}, {9805, "Q-1", 1102},  // the same code at both
        {9810, "Q-2", 1101}, {9805, "2", 1102},    // the lower one by its digits
        {9805, "Q-3", 1101}, {9810, "3", 1102},    // the lower one as written
        {9830, "Q-4", 1101},                       // another CNPJ's
        {9810, "5", 1102},                         // by its digits alone
    };
    for (const Vinculo& v : vinculos)
        Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)"
                " VALUES (:f, :c, :m)",
                {{"f", rtl::Variant(v.fornecedor)}, {"c", rtl::Variant(std::string(v.codigo))},
                 {"m", rtl::Variant(v.material)}});
    std::string dets;
    for (int k = 1; k <= 5; ++k) dets += Det(k, "Q-" + std::to_string(k), kQtde, "");
    Mapeia(ComItens(dets), "30", [](Tela& s) {
        EXPECT_EQ(Linhas(*s.RxMemoryData, {"ProdutoDe", "ProdutoPara", "DescricaoProdutoPara"}),
                  (std::vector<std::string>{"Q-1|1102|RESISTENCIA FOGAO 1200 W", "Q-2|1102|RESISTENCIA FOGAO 1200 W",
                                            "Q-3|1101|RESISTENCIA FOGAO 1800 W", "Q-4||",
                                            "Q-5|1102|RESISTENCIA FOGAO 1200 W"}));
    });
}

// The store failing while the memory of the document's products is read
// stops the build before any row, naming the statement that failed: the
// supplier's products, or their materials' units of conversion.
TEST_F(Mapeamento, AFailureReadingTheProductsMemoryStopsTheBuildNamingItsStatement) {
    Memoria();
    Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)"
            " VALUES (9810, 'P-2', 1102)");
    const std::string xml = ComItens(Det(1, "P-1", kQtde, "") + Det(2, "P-2", kQtde, ""));
    // These are the openings of the two statements as the error quotes them, so rewording either
    // query's first line in the code breaks this test.
    const std::string produtos =
        "Statement: SELECT MF.CODIGO_MATERIAL_FORNECEDOR, MF.CODIGO_MATERIAL, MF.CODIGO_FORNECEDOR, "
        "M.ID_CLASSIFICACAO_FISCAL,";
    const std::string conversoes =
        "Statement: SELECT C.CODIGO_MATERIAL, C.UNIDADE_MEDIDA_CONVERSAO, C.FATOR_CONVERSAO, U.CODIGO_UNIDADE_MEDIDA";
    std::vector<std::string> vistas;
    // The position of the two statements among those of the build is not fixed here. Each turn
    // makes a later statement fail, the first, then the second and so on, until both have been met
    // or 39 have been tried. A new screen is made each time, because a failed build leaves its
    // category remembered.
    for (int k = 1; k < 40 && vistas.size() < 2; ++k) {
        if (tela) tela->Free();
        tela = nullptr;
        Cria(xml, "NFE", "42240145987321000106550010000001231000001230");
        Mostra([&](Tela& s) {
            s.edt_Data->Date = rtl::EncodeDate(2026, 11, 19);
            // The injector is created after the date is set, so the counting starts as close to
            // the build as possible. It is a local of the callback and goes out of scope at the
            // end of each turn, before the next screen is created.
            db::FaultInjector falha(db::Database::Get("Data_Base"));
            falha.FailStatement(k);
            const std::string erro = FalhaAoSair(s, "30");
            const std::string esperado =
                "ORA-03113: end-of-file on communication channel (injected fault: statement " + std::to_string(k) + ")\n";
            // Failures of other statements are passed over; only the two named above are compared.
            // For those the whole error text must match, with the statement's number in it, and no
            // row may have been started.
            for (const std::string& sql : {produtos, conversoes})
                if (erro.find(sql) != std::string::npos) {
                    vistas.push_back(sql);
                    EXPECT_EQ(erro, esperado + sql);
                    EXPECT_EQ(s.RxMemoryData->RecordCount(), 0);
                }
        });
    }
    // The order counts as well: the products are read before their conversions. If the loop ended
    // without meeting one of them, the list would be shorter and the comparison would fail.
    EXPECT_EQ(vistas, (std::vector<std::string>{produtos, conversoes}));
}

// Every field of every row the build writes, for items of distinct products,
// units, memories and tax groups: a product found by its code as written and
// one by its digits, one product twice in two units (one typed in lower case),
// a product without memory, a unit the material converts but the register
// does not know (the row keeps the material's own unit and takes the
// document unit's factor), a mapped and an unmapped CFOP, and a PIS/COFINS
// mapping with default rates; and the rate and application columns the rows'
// handlers leave locked or open.
TEST_F(Mapeamento, EveryFieldOfAMultiItemBuildFromTheMemory) {
    // Fills the memory for a build in which each item takes a different path. Later statements
    // rely on earlier ones: the stock and conversion rows name materials 1201 and 1202, and those
    // name the units inserted just before.
    Memoria();
    Executa("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) SELECT 'KG', 'QUILOGRAMA' FROM DUAL"
            " WHERE NOT EXISTS (SELECT 1 FROM KORVA_MAT.UNIDADE_MEDIDA WHERE CODIGO_UNIDADE_MEDIDA = 'KG')");
    Executa("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) SELECT 'CX', 'CAIXA' FROM DUAL"
            " WHERE NOT EXISTS (SELECT 1 FROM KORVA_MAT.UNIDADE_MEDIDA WHERE CODIGO_UNIDADE_MEDIDA = 'CX')");
    Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, DESCRICAO, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL,"
            " ID_CLASSIFICACAO_FISCAL, SITUACAO, APLICACAO_DIRETA, CODIGO_ALMOXARIFADO)"
            " VALUES (1201, 'COXA E SOBRECOXA DE FRANGO CONGELADA', 'COXA', 'KG', 'M', 31, 'D', 0, 2)");
    Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, DESCRICAO, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL,"
            " ID_CLASSIFICACAO_FISCAL, SITUACAO, APLICACAO_DIRETA, CODIGO_ALMOXARIFADO)"
            " VALUES (1202, 'SACO PLASTICO VACUO 30X40', 'SACO', 'PC', 'M', 31, 'D', 1, NULL)");
    Executa("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_EMPRESA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, ATIVO)"
            " VALUES (1, 1201, 2, 1)");
    Executa("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_EMPRESA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, ATIVO)"
            " VALUES (1, 1202, 1, 1)");
    // Material 1201 converts KG, CX and BD, but this test adds only KG and CX to the register of
    // units. BD is the unit that has a factor without being registered, which item 6 uses.
    for (const char* c : {"1201, 'KG', 1", "1201, 'CX', 18.5", "1201, 'BD', 25", "1202, 'PC', 1",
                          "1202, 'UN', 1"})
        Executa(std::string("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO,"
                            " FATOR_CONVERSAO) VALUES (") + c + ")");
    Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)"
            " VALUES (9810, 'FR-10', 1201)");
    // The memory holds only 0042 while the document says EMB-0042, so this product can be found
    // only by its digits, leading zeros included.
    Executa("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR, CODIGO_MATERIAL)"
            " VALUES (9810, '0042', 1202)");
    Executa("INSERT INTO KORVA_MAT.DEPARA_ST_PIS_COFINS (CODIGO_ST_PIS_COFINS_DE, SEQUENCIAL_CATEGORIA_ENTRADA,"
            " CODIGO_ST_PIS_COFINS_PARA) VALUES ('01', 30, '50')");
    Executa("UPDATE KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET ALIQ_PIS_NAO_CUMULATIVO = 1.65,"
            " ALIQ_COFINS_NAO_CUMULATIVO = 7.6 WHERE CODIGO_SITUACAO_TRIBUTARIA = 50");
    struct Item {
        const char *codigo, *unidade, *cfop, *prod, *imposto;
    };
    // Item 1 buys 3 cx at a factor of 18.5, giving 55,500 KG, with cx typed in lower case. Its net
    // value is 1110 plus 55.50 of IPI, 1.165,50; the freight of 12.40 is not in it. The PIS and
    // COFINS base is the document's 1122.40 plus the IPI, 1177,9. Item 2 has 210 - 10 + 3.15 =
    // 203,15. Item 6 buys 4 BD at 25, giving 100,000, and keeps KG as its unit.
    const Item itens[] = {
        {"FR-10", "cx", "5102",
         "<qCom>3.0000</qCom><vUnCom>370.00</vUnCom><vProd>1110.00</vProd><vFrete>12.40</vFrete>",
         "<ICMS><ICMS00><orig>0</orig><CST>00</CST><vBC>1122.40</vBC><pICMS>12</pICMS><vICMS>134.69</vICMS></ICMS00>"
         "</ICMS><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>1110</vBC><pIPI>5</pIPI><vIPI>55.50</vIPI></IPITrib>"
         "</IPI><PIS><PISAliq><CST>01</CST><vBC>1122.40</vBC><pPIS>1.65</pPIS><vPIS>18.52</vPIS></PISAliq></PIS>"
         "<COFINS><COFINSAliq><CST>01</CST><vBC>1122.40</vBC><pCOFINS>7.6</pCOFINS><vCOFINS>85.30</vCOFINS>"
         "</COFINSAliq></COFINS>"},
        {"EMB-0042", "UN", "6102",
         "<qCom>250</qCom><vUnCom>0.84</vUnCom><vProd>210.00</vProd><vDesc>10.00</vDesc><vOutro>3.15</vOutro>",
         "<ICMS><ICMS20><orig>0</orig><CST>20</CST><vBC>160.00</vBC><pICMS>7</pICMS><vICMS>11.20</vICMS>"
         "<pRedBC>20</pRedBC></ICMS20></ICMS><IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"
         "<PIS><PISAliq><CST>02</CST><vBC>203.15</vBC><pPIS>1.65</pPIS><vPIS>3.35</vPIS></PISAliq></PIS>"
         "<COFINS><COFINSAliq><CST>02</CST><vBC>203.15</vBC><pCOFINS>7.6</pCOFINS><vCOFINS>15.44</vCOFINS>"
         "</COFINSAliq></COFINS>"},
        {"FR-10", "KG", "5102", "<qCom>41.275</qCom><vUnCom>19.90</vUnCom><vProd>821.37</vProd>",
         "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>900.00</vBCSTRet><pST>17</pST>"
         "<vICMSSTRet>25.10</vICMSSTRet></ICMS60></ICMS>"},
        {"SEM-MEMORIA", "PC", "5102", "<qCom>1</qCom><vUnCom>45.00</vUnCom><vProd>45.00</vProd>", ""},
        {"P-1", "PC", "5101", "<qCom>2</qCom><vUnCom>60.00</vUnCom><vProd>120.00</vProd>",
         "<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"
         "<COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"},
        {"FR-10", "BD", "5102", "<qCom>4</qCom><vUnCom>500.00</vUnCom><vProd>2000.00</vProd>", ""},
    };
    std::string dets;
    int n = 0;
    for (const Item& i : itens) {
        const std::string numero = std::to_string(++n);
        // Det is not used because each item here has its own CFOP and unit. The description joins
        // the number and the code, which ties each expected row to its item at a glance.
        dets += "<det nItem=\"" + numero + "\"><prod><cProd>" + i.codigo + "</cProd><xProd>ITEM " + numero + " " +
                i.codigo + "</xProd><CFOP>" + i.cfop + "</CFOP><uCom>" + i.unidade +
                "</uCom>" + i.prod + "</prod><imposto>" + i.imposto + "</imposto></det>\n";
    }
    Mapeia(ComItens(dets), "30", [](Tela& s) {
        db::MemTable& d = *s.RxMemoryData;
        ASSERT_EQ(d.RecordCount(), 6);
        // The columns come from the dataset itself and not from a list in the test. A field added
        // to the grid that holds a value will therefore change the rows and has to be added to the
        // expected text.
        std::vector<std::string> campos;
        for (db::Field* f : d.FieldList()) campos.push_back(f->FieldName());
        std::vector<std::string> linhas = Linhas(d, campos);
        for (std::string& l : linhas) {
            // "Field=value" for the fields that hold one, so that a value
            // moved to another column shows by its name.
            std::string nomeado;
            // Cuts the joined row at the bars, in step with the field names. The last field has no
            // bar after it, so it takes the rest of the text and moves the start to the end. A
            // value containing a bar would shift the names after it; the items above contain none.
            // Empty fields are left out, so a field absent from the expected text means it was
            // empty.
            size_t ini = 0;
            for (const std::string& c : campos) {
                const size_t fim = l.find('|', ini);
                const std::string v = l.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
                if (!v.empty()) nomeado += (nomeado.empty() ? "" : " ") + c + "=" + v;
                ini = fim == std::string::npos ? l.size() : fim + 1;
            }
            l = nomeado;
        }
        // Without the reform every IBS/CBS value is 0.
        const std::string ibs =
            "BASE_CALCULO_IBS_CBS=00,00 ALIQUOTA_IBS_UF=00,00 PERC_DIFERIMENTO_IBS_UF=00,00 "
            "VALOR_DIFERIMENTO_IBS_UF=00,00 VALOR_IBS_UF_DEVOLVIDO=00,00 ALIQUOTA_REDUCAO_IBS_UF=00,00 "
            "ALIQUOTA_EFETIVA_IBS_UF=00,00 VALOR_IBS_UF=00,00 ALIQUOTA_IBS_MUN=00,00 PERC_DIFERIMENTO_IBS_MUN=00,00 "
            "VALOR_DIFERIMENTO_IBS_MUN=00,00 VALOR_IBS_MUN_DEVOLVIDO=00,00 ALIQUOTA_REDUCAO_IBS_MUN=00,00 "
            "ALIQUOTA_EFETIVA_IBS_MUN=00,00 VALOR_IBS_MUN=00,00 VALOR_IBS=00,00 ALIQUOTA_CBS=00,00 "
            "PERC_DIFERIMENTO_CBS=00,00 VALOR_DIFERIMENTO_CBS=00,00 ALIQUOTA_REDUCAO_CBS=00,00 "
            "ALIQUOTA_EFETIVA_CBS=00,00 VALOR_CBS=00,00 ALIQUOTA_IBS_UF_GOV=00,00 VALOR_IBS_UF_GOV=00,00 "
            "ALIQUOTA_IBS_MUN_GOV=00,00 VALOR_IBS_MUN_GOV=00,00 ALIQUOTA_CBS_GOV=00,00 VALOR_CBS_GOV=00,00";
        // Values the document gives are kept and not worked out again: item 1 has a PIS of 18,52
        // although 1.65% of 1177,9 would be about 19,44. Item 3 shows its quantity as 41,28 in the
        // column of two places and 41,275 in that of three. Items 4 and 6 have no tax groups, so
        // their rates are 0 and their bases and values are absent. Item 4 has no material either,
        // so unit, factor and warehouse are absent too.
        EXPECT_EQ(linhas, (std::vector<std::string>{
                              "ProdutoDe=FR-10 ProdutoPara=1201 ProdutoDescricao=ITEM 1 FR-10 ProdutoQtde=3,00 "
                              "ProdutoUnitario=370,00 ProdutoValor=1.110,00 CfopDe=5102 CfopPara=1102 IcmsDe=000 "
                              "IcmsPara=000 IpiDe=50 CofinsDe=01 CofinsPara=50 AliquotaIPI=05,00 AliquotaIcms=12,00 "
                              "AliquotaPis=01,6500 AliquotaCofins=07,6000 BaseCalculoIcms=1122,4 ValorIcms=134,69 "
                              "AliquotaIcmsST=0 BaseCalculoIPI=1110 ValorIPI=55,5 BaseCalculoPIS=1177,9 "
                              "ValorPIS=18,52 BaseCalculoCofins=1177,9 ValorCofins=85,3 ValorFrete=12,4 "
                              "UnidadeMedida=cx DescricaoProdutoPara=COXA E SOBRECOXA DE FRANGO CONGELADA "
                              "UnidadeMaterial=CX FatorConversao=18,50000 QuantidadeConvertida=55,500 "
                              "CodigoAlmoxarifado=2 AplicacaoDireta=0 id_item=1 ProdutoValorLiquido=1.165,50 "
                              "QuantidadeCompra=3,000 UnidadeEstoque=KG BASE_CALCULO_FCP_ST=0 "
                              "ALIQUOTA_CALCULO_FCP_ST=00,00 VALOR_FCP_ST=0 BASE_CALCULO_FCP_ST_RET=0 "
                              "ALIQUOTA_CALCULO_FCP_ST_RET=00,00 VALOR_FCP_ST_RET=0 " +
                                  ibs,
                              "ProdutoDe=EMB-0042 ProdutoPara=1202 ProdutoDescricao=ITEM 2 EMB-0042 "
                              "ProdutoQtde=250,00 ProdutoUnitario=0,84 ProdutoValor=210,00 CfopDe=6102 IcmsDe=020 "
                              "IpiDe=53 CofinsDe=02 CofinsPara=50 AliquotaIPI=00,00 AliquotaIcms=07,00 "
                              "ReducaoIcms=20 AliquotaPis=01,6500 AliquotaCofins=07,6000 BaseCalculoIcms=160 "
                              "ValorIcms=11,2 AliquotaIcmsST=0 BaseCalculoPIS=203,15 ValorPIS=3,35 "
                              "BaseCalculoCofins=203,15 ValorCofins=15,44 DescontoItem=10 DespesasAcessorias=3,15 "
                              "UnidadeMedida=UN DescricaoProdutoPara=SACO PLASTICO VACUO 30X40 UnidadeMaterial=UN "
                              "FatorConversao=1,00000 QuantidadeConvertida=250,000 CodigoAlmoxarifado=1 "
                              "AplicacaoDireta=1 id_item=2 ProdutoValorLiquido=203,15 QuantidadeCompra=250,000 "
                              "UnidadeEstoque=PC BASE_CALCULO_FCP_ST=0 ALIQUOTA_CALCULO_FCP_ST=00,00 VALOR_FCP_ST=0 "
                              "BASE_CALCULO_FCP_ST_RET=0 ALIQUOTA_CALCULO_FCP_ST_RET=00,00 VALOR_FCP_ST_RET=0 " +
                                  ibs,
                              "ProdutoDe=FR-10 ProdutoPara=1201 ProdutoDescricao=ITEM 3 FR-10 ProdutoQtde=41,28 "
                              "ProdutoUnitario=19,90 ProdutoValor=821,37 CfopDe=5102 CfopPara=1102 IcmsDe=060 "
                              "AliquotaIPI=00,00 AliquotaIcms=00,00 AliquotaPis=00,0000 AliquotaCofins=00,0000 "
                              "AliquotaIcmsST=0 UnidadeMedida=KG DescricaoProdutoPara=COXA E SOBRECOXA DE FRANGO "
                              "CONGELADA UnidadeMaterial=KG FatorConversao=1,00000 QuantidadeConvertida=41,275 "
                              "CodigoAlmoxarifado=2 AplicacaoDireta=0 id_item=3 ProdutoValorLiquido=821,37 "
                              "QuantidadeCompra=41,275 UnidadeEstoque=KG BASE_CALCULO_FCP_ST=0 "
                              "ALIQUOTA_CALCULO_FCP_ST=00,00 VALOR_FCP_ST=0 BASE_CALCULO_FCP_ST_RET=0 "
                              "ALIQUOTA_CALCULO_FCP_ST_RET=00,00 VALOR_FCP_ST_RET=0 " +
                                  ibs,
                              "ProdutoDe=SEM-MEMORIA ProdutoDescricao=ITEM 4 SEM-MEMORIA ProdutoQtde=1,00 "
                              "ProdutoUnitario=45,00 ProdutoValor=45,00 CfopDe=5102 CfopPara=1102 AliquotaIPI=00,00 "
                              "AliquotaIcms=00,00 AliquotaPis=00,0000 AliquotaCofins=00,0000 AliquotaIcmsST=0 "
                              "UnidadeMedida=PC id_item=4 ProdutoValorLiquido=45,00 BASE_CALCULO_FCP_ST=0 "
                              "ALIQUOTA_CALCULO_FCP_ST=00,00 VALOR_FCP_ST=0 BASE_CALCULO_FCP_ST_RET=0 "
                              "ALIQUOTA_CALCULO_FCP_ST_RET=00,00 VALOR_FCP_ST_RET=0 " +
                                  ibs,
                              "ProdutoDe=P-1 ProdutoPara=1101 ProdutoDescricao=ITEM 5 P-1 ProdutoQtde=2,00 "
                              "ProdutoUnitario=60,00 ProdutoValor=120,00 CfopDe=5101 CfopPara=1101 IcmsDe=102 "
                              "CofinsDe=07 AliquotaIPI=00,00 AliquotaIcms=00,00 AliquotaPis=00,0000 "
                              "AliquotaCofins=00,0000 AliquotaIcmsST=0 UnidadeMedida=PC "
                              "DescricaoProdutoPara=RESISTENCIA FOGAO 1800 W UnidadeMaterial=PC "
                              "FatorConversao=1,00000 QuantidadeConvertida=2,000 CodigoAlmoxarifado=1 "
                              "AplicacaoDireta=0 id_item=5 ProdutoValorLiquido=120,00 QuantidadeCompra=2,000 "
                              "UnidadeEstoque=PC BASE_CALCULO_FCP_ST=0 ALIQUOTA_CALCULO_FCP_ST=00,00 VALOR_FCP_ST=0 "
                              "BASE_CALCULO_FCP_ST_RET=0 ALIQUOTA_CALCULO_FCP_ST_RET=00,00 VALOR_FCP_ST_RET=0 " +
                                  ibs,
                              "ProdutoDe=FR-10 ProdutoPara=1201 ProdutoDescricao=ITEM 6 FR-10 ProdutoQtde=4,00 "
                              "ProdutoUnitario=500,00 ProdutoValor=2.000,00 CfopDe=5102 CfopPara=1102 "
                              "AliquotaIPI=00,00 AliquotaIcms=00,00 AliquotaPis=00,0000 AliquotaCofins=00,0000 "
                              "AliquotaIcmsST=0 UnidadeMedida=BD DescricaoProdutoPara=COXA E SOBRECOXA DE FRANGO "
                              "CONGELADA UnidadeMaterial=KG FatorConversao=25,00000 QuantidadeConvertida=100,000 "
                              "CodigoAlmoxarifado=2 AplicacaoDireta=0 id_item=6 ProdutoValorLiquido=2.000,00 "
                              "QuantidadeCompra=4,000 UnidadeEstoque=KG BASE_CALCULO_FCP_ST=0 "
                              "ALIQUOTA_CALCULO_FCP_ST=00,00 VALOR_FCP_ST=0 BASE_CALCULO_FCP_ST_RET=0 "
                              "ALIQUOTA_CALCULO_FCP_ST_RET=00,00 VALOR_FCP_ST_RET=0 " +
                                  ibs}));
        // Joins the answers into one text, so a failure shows the state of all these columns at
        // once. The rates and the direct application stay open, while the two quantities are
        // locked.
        std::string colunas;
        for (const char* c : {"AplicacaoDireta", "AliquotaIcms", "AliquotaIPI", "AliquotaPis", "AliquotaCofins",
                              "QuantidadeConvertida", "QuantidadeCompra"})
            colunas += std::string(colunas.empty() ? "" : " ") + c + (s.ColunaEditavel(c) ? "=sim" : "=nao");
        EXPECT_EQ(colunas, "AplicacaoDireta=sim AliquotaIcms=sim AliquotaIPI=sim AliquotaPis=sim AliquotaCofins=sim "
                           "QuantidadeConvertida=nao QuantidadeCompra=nao");
    });
}

// A document unit the material does not convert stops the build at its row
// with the material and the unit named; the row stays, stored with what its
// material handling wrote (the factor of the material's own unit).
TEST_F(Mapeamento, AUnitWithoutFactorStopsTheBuildAtItsRowWithTheMaterialsValues) {
    // Material 1101 comes from the supplier's memory and has no conversion for CX, the unit put
    // into the document here. The category is left only inside the callback, so the row at which
    // the build stops can be examined.
    Memoria();
    const std::string prod = "          <qCom>3</qCom>\n          <vUnCom>10.00</vUnCom>\n          <vProd>30.00</vProd>\n";
    std::string det = Det(1, "P-1", prod, "");
    det.replace(det.find("<uCom>PC</uCom>"), 15, "<uCom>CX</uCom>");
    Mapeia(ComItens(det), "", [](Tela& s) {
        EXPECT_EQ(FalhaAoSair(s, "30"),
                  "Não existe \"Fator de conversão\" cadastrado para o material \"1101\" e unidade de medida \"CX\".");
        db::MemTable& d = *s.RxMemoryData;
        ASSERT_EQ(d.RecordCount(), 1);
        const std::vector<std::string> campos = {"ProdutoPara", "UnidadeMedida", "UnidadeMaterial", "FatorConversao",
                                                 "QuantidadeConvertida", "CodigoAlmoxarifado", "AplicacaoDireta"};
        // At the moment of the error the row is open again for the document's unit and its factor
        // is already emptied, while the other values from the material are in place.
        EXPECT_EQ(Linhas(d, campos), (std::vector<std::string>{"1101|CX|PC||3,000|1|0"}));
        // Cancel drops that edit and shows what had been stored: the factor 1,00000 of the
        // material's own unit PC, which fits the converted quantity of 3,000 for the 3 bought.
        d.Cancel();
        EXPECT_EQ(Linhas(d, campos), (std::vector<std::string>{"1101|CX|PC|1,00000|3,000|1|0"}));
    });
}

}  // namespace
}  // namespace tela_teste
