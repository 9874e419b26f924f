// The mapping screen reading a supplier document as a clerk gets it from the
// receipt queue: the header, the supplier, the advances offered, the
// instalments and a CT-e's referenced documents; the Multi-CTe batch's order;
// the DANFE from a loopback e-document manager; and the "% Redução" check.
#include <filesystem>
#include <string>
#include <vector>

#include "frame/U_KORVA.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/net/http.h"
#include "platform/rtl/paths.h"
#include "platform/xml/schema.h"
#include "host/sandbox/peers.h"
#include "tests/xmlimport/tela_apoio.h"

namespace tela_teste {
namespace {

namespace fs = std::filesystem;

// Sample paths are given as LeArquivo takes them. The two CT-e samples carry one and the same
// access key, so the tests reading either expect the same ChaveAcessoNFe.
const char* const kNFeSemAssinatura = "xml/nfe/42210775277525000178550030000266631762885493-procNFe.xml";
const char* const kCTe300 = "xmlimport/43120178408960000182570010000000041000000047-procCTe.xml";
const char* const kCTe400 = "xmlimport/43120178408960000182570010000000041000000047-procCTe-v4.xml";
const char* const kCTeMultimodal = "xmlimport/35190602427026001207570040000522031000522035-procCTe.xml";

// Adds nothing to the base fixture. The tests that need a peer answering over HTTP use Danfe
// below.
class Leitura : public TelaTeste {};

// Hands back the validator's messages, so an empty list means the document fits the schema.
std::vector<std::string> Valida(const std::string& esquema, const std::string& arquivo) {
    auto xsd = xml::Schema::Load(fs::path(KORVA_TEST_DATA) / "xml/schemas" / esquema);
    return xsd->Validate(xml::Document::Parse(LeArquivo(arquivo)));
}

TEST_F(Leitura, TheSamplesAgainstThePublishedSchemas) {
    // The NF-e sample was published without its signature: the schema refuses it.
    EXPECT_FALSE(Valida("nfe_v4_0/procNFe_v4.00.xsd", kNFeSemAssinatura).empty());
    const std::vector<std::string> erros = Valida("cte_v4_0/procCTe_v4.00.xsd", kCTe400);
    // The text after << is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(erros.empty()) << erros.front();
}

TEST_F(Leitura, AnUnsignedNFeIsStillReadWithItsHeaderAndSupplier) {
    // The CNPJ is the emitter's. Without a supplier registered under it the load aborts, as
    // AnUnknownEmitterStopsTheLoad shows.
    Fornecedor(9801, "75277525000178", "FORNOS LTDA");
    Tela& t = Cria(LeArquivo(kNFeSemAssinatura), "NFE", "42210775277525000178550030000266631762885493");
    // Both CNPJs are already known before the screen is shown; the header fields checked inside
    // Mostra are looked at on the shown screen.
    EXPECT_EQ(t.CNPJEmitente, "75277525000178");
    EXPECT_EQ(t.CNPJDestinatario, "");  // a foreign recipient has neither CNPJ nor CPF
    Mostra([](Tela& s) {
        EXPECT_EQ(korva::TipoDocumentoXML, "NFe");
        EXPECT_EQ(s.ChaveAcessoNFe, "NFe42210775277525000178550030000266631762885493");
        EXPECT_EQ(s.DataEmissao, "22/07/2021");
        EXPECT_EQ(rtl::DateToStr(s.edt_DataEmi->Date()), "22/07/2021");
        // The document gives the emission date, so the clerk may not change it. The next test has
        // the case without a date, where the field opens.
        EXPECT_FALSE(s.edt_DataEmi->Enabled());
        EXPECT_EQ(s.NumeroNota, "26663");
        EXPECT_EQ(s.Serie, "3");
        EXPECT_EQ(s.Especie, "55");
        EXPECT_DOUBLE_EQ(s.nValotTotalNF, 95700.68);
        EXPECT_EQ(s.L_Documento->Caption(), "26663");
        EXPECT_EQ(s.L_Valor->Caption(), "95.700,68");
        EXPECT_EQ(s.L_Remetente->Caption(), "FORNOS LTDA");
        EXPECT_EQ(s.codigo_fornecedor, 9801);
        EXPECT_EQ(s.UfDestinatario, "SC");
        // An NF-e: DANFE offered, no referenced documents, no instalment buttons.
        EXPECT_TRUE(s.btnPreview->Visible());
        EXPECT_FALSE(s.grpDocReferenciados->Visible());
        EXPECT_FALSE(s.pTituloPagar->Visible());
        // The NF-e layout, with pTituloPagar hidden; a CT-e shows that panel and has 210 here.
        EXPECT_EQ(s.Panel3->Height(), 262);
        EXPECT_TRUE(s.RxMTitulos->IsEmpty());
        EXPECT_TRUE(s.RxMemoryData->IsEmpty());
        EXPECT_TRUE(s.Confere);
        // The IBS/CBS bands wait for the category; so does the hint.
        for (int b = 8; b <= 11; ++b) EXPECT_FALSE(s.cxGrid1DBBandedTableView1->Bands(b).Visible) << b;
        // Bands count from zero, so the four checked above, 8 to 11, are the last of the twelve.
        EXPECT_EQ(s.cxGrid1DBBandedTableView1->BandCount(), 12);
        EXPECT_TRUE(s.lbPreenchimento->Visible());
    });
}

TEST_F(Leitura, HeaderDatesTotalsAndVolumes) {
    // One document per row: the first three members go into it, the others are what the screen
    // must make of it.
    struct Caso {
        const char* dhEmi;
        const char* vNF;
        std::vector<Volume> vols;
        const char* data;
        bool editavel;
        double total;
        const char* pesos;  // pesoB|pesoL|esp
    };
    // A missing date leaves "//" as the text and opens the field; a total that is no number
    // ("abc") counts as 0. With two volumes the last one's values stand, "20.000|18.000|PALETE",
    // neither summed nor joined, and the weights stay text as written, zeros included. Without
    // volumes the three are empty, hence "||".
    const Caso casos[] = {
        {"2024-01-15T10:20:30-03:00", "100", {}, "15/01/2024", false, 100, "||"},
        {"", "250.50", {{"10.5", "9.5", "CX"}}, "//", true, 250.5, "10.5|9.5|CX"},
        {"2024-02-29T08:00:00-03:00", "abc", {{"1", "1", "CX"}, {"20.000", "18.000", "PALETE"}}, "29/02/2024", false, 0,
         "20.000|18.000|PALETE"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dhEmi);
        Cria(NFe(c.dhEmi, c.vNF, c.vols), "NFE", "42240145987321000106550010000001231000001230");
        Mostra([&](Tela& s) {
            EXPECT_EQ(s.DataEmissao, c.data);
            EXPECT_EQ(s.edt_DataEmi->Enabled(), c.editavel);
            // The "//" stays in DataEmissao; the date field itself holds no date for the clerk to
            // correct.
            if (c.editavel) {
                EXPECT_TRUE(s.edt_DataEmi->IsEmpty());
            }
            EXPECT_DOUBLE_EQ(s.nValotTotalNF, c.total);
            EXPECT_EQ(s.PesoBruto + "|" + s.PesoLiquido + "|" + s.EspVol, c.pesos);
            EXPECT_EQ(s.L_Remetente->Caption(), "FORJARIA TESTE LTDA");
        });
        // The next turn makes a screen of its own. The pointer is cleared with the Free so that it
        // never refers to a screen already gone.
        tela->Free();
        tela = nullptr;
    }
}

TEST_F(Leitura, EachDupIsAnInstalmentOfTheSupplier) {
    Cria(NFe("2024-01-15T10:20:30-03:00", "300.00", {},
             {{"001", "2024-02-15", "100.00"}, {"002", "2024-03-15", "200.00"}}),
         "NFE");
    Mostra([](Tela& s) {
        // Linhas gives one string per row, the named fields joined by "|". Sequencial counts from
        // 1 in document order, and the amounts come out with a decimal comma: "100.00" is read
        // back as 100,00.
        EXPECT_EQ(Linhas(*s.RxMTitulos, {"Sequencial", "NumeroDuplicata", "DataVencimento", "Valor", "Fornecedor",
                                         "RazaoSocial", "Aprovado", "Adiantamento"}),
                  (std::vector<std::string>{"1|001|15/02/2024|100,00|9810|FORJARIA TESTE LTDA|0|0",
                                            "2|002|15/03/2024|200,00|9810|FORJARIA TESTE LTDA|0|0"}));
    });
}

TEST_F(Leitura, OneOpenAdvanceAnsweredYesIsCappedAtTheTotal) {
    // An advance of 150 against a total of 100 enters with 100, the smaller of the two. That
    // leaves 100 - 100 = 0 for instalment 001, which gets no row.
    Adiantamento(97001, 9810, 150);
    Cria(NFe("2024-01-15T10:20:30-03:00", "100", {}, {{"001", "2024-02-15", "100"}}), "NFE");
    // The answer is laid up before Mostra because the question comes up while the shown screen
    // loads the document.
    runner->Answer("Foi localizado um título de adiantamento lançado para esse fornecedor.", ui::mrYes);
    Mostra([](Tela& s) {
        // The advance covers the whole total: no instalment comes from the document.
        EXPECT_EQ(Linhas(*s.RxMTitulos, {"NumeroDuplicata", "Valor", "Adiantamento", "SequencialTitulo", "Aprovado",
                                         "DataVencimento"}),
                  (std::vector<std::string>{"AD-1|100,00|1|97001|1|10/11/2026"}));
    });
    // The advance is taken: key 1 of the key list holds its payable.
    EXPECT_EQ(Valor("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1"), "97001");
}

TEST_F(Leitura, AnAdvanceIsDeductedOnceFromTheEarliestInstalments) {
    Adiantamento(97002, 9810, 70);
    // Listed out of due order: the earlier one (002) is used up first.
    Cria(NFe("2024-01-15T10:20:30-03:00", "100", {}, {{"001", "2024-03-15", "50"}, {"002", "2024-02-15", "50"}}),
         "NFE");
    runner->Answer("Foi localizado um título de adiantamento", ui::mrYes);
    Mostra([](Tela& s) {
        // Of the 70, instalment 002 (due in February) takes 50 and vanishes; the remaining 20 come
        // off 001, which keeps 50 - 20 = 30. The rows still add up to the document's 100.
        // Deducting in document order would leave 002 with the 30 instead.
        EXPECT_EQ(Linhas(*s.RxMTitulos, {"NumeroDuplicata", "Valor", "Adiantamento"}),
                  (std::vector<std::string>{"AD-1|70,00|1", "001|30,00|0"}));
    });
}

TEST_F(Leitura, AnAdvanceAnsweredNoAddsNothing) {
    Adiantamento(97003, 9810, 40);
    Cria(NFe("2024-01-15T10:20:30-03:00", "100", {}, {{"001", "2024-02-15", "100"}}), "NFE");
    // After a No the instalment keeps its full 100; a Yes would have split it into an advance of
    // 40 and a remainder of 60.
    runner->Answer("Foi localizado um título de adiantamento", ui::mrNo);
    Mostra([](Tela& s) {
        EXPECT_EQ(Linhas(*s.RxMTitulos, {"NumeroDuplicata", "Valor"}), (std::vector<std::string>{"001|100,00"}));
    });
}

TEST_F(Leitura, ACTeWithThreeReferencedNFeAndItsFat) {
    Fornecedor(9802, "78408960000182", "KERBER E CIA. LTDA.");
    // The first referenced NF-e is a closed incoming invoice of the company.
    comandos_teste::NotaTeste n = comandos_teste::Nota(98101, 1234);
    // This is the first key the CT-e refers to. The other two stay without an invoice in the
    // store, so one load meets both outcomes.
    n.chave = "43120178408960000182550010000012341000012341";
    n.situacao = "F";
    // Stored before the screen loads, since the load is what looks the referenced keys up.
    NovaNota(n);
    Tela& t = Cria(LeArquivo(kCTe400), "CTE", "43120178408960000182570010000000041000000047");
    EXPECT_EQ(t.CNPJEmitente, "78408960000182");
    EXPECT_EQ(t.CNPJDestinatario, "81639791000104");
    Mostra([](Tela& s) {
        EXPECT_EQ(korva::TipoDocumentoXML, "CTe");
        // "CTe" and 44 digits: the key without its prefix.
        EXPECT_EQ(s.ChaveAcessoNFe, "43120178408960000182570010000000041000000047");
        EXPECT_EQ(s.NumeroNota, "4");
        EXPECT_EQ(s.Especie, "57");
        // Totals are kept as the document's own text, with a decimal point; the instalment row
        // below shows the same amount as 2.300,00.
        EXPECT_EQ(s.ValorTotal, "2300.00");
        EXPECT_EQ(s.valorServico, "2300.00");
        EXPECT_EQ(s.cMunicipioOrigem + "-" + s.cMunicipioDestino, "4213609-4128203");
        EXPECT_EQ(s.DataEmissao, "06/01/2012");
        EXPECT_FALSE(s.btnPreview->Visible());
        EXPECT_TRUE(s.grpDocReferenciados->Visible());
        EXPECT_TRUE(s.pTituloPagar->Visible());
        EXPECT_EQ(s.Panel3->Height(), 210);
        // No category yet: the carrier's rules give nothing, the fat gives the instalment.
        EXPECT_EQ(Linhas(*s.RxMTitulos, {"Sequencial", "NumeroDuplicata", "DataVencimento", "Valor", "Fornecedor"}),
                  (std::vector<std::string>{"1|4|06/01/2012|2.300,00|9802"}));
        // A document that is found shows its invoice's own columns (1, 01, NF), although its key
        // says 001 and 55. One not found is described from its key: in 4312 0178 4089 6000 0182
        // 5500 1000 0012 3510 0001 2356 the digits after the CNPJ read 55 (model), 001 (series)
        // and 000001235 (number), giving "1235|001|55".
        EXPECT_EQ(Linhas(*s.RxMemoryDocRelacionados,
                         {"chaveacesso", "tipo_doc", "Nota", "serie", "Mod", "especie", "NotaNaoEncontrada"}),
                  (std::vector<std::string>{
                      "43120178408960000182550010000012341000012341|Entrada|1234|1|01|NF|0",
                      "43120178408960000182550010000012351000012356|Não Encon.|1235|001|55|NFe|1",
                      "43120178408960000182550020000012361000012362|Não Encon.|1236|002|55|NFe|1"}));
        // Drawn: the documents not found in red, and the note under the grid.
        ui::GridTableView* v = s.cxGridDBTableView1;
        ui::GridColumn* chave = v->ColumnByFieldName("chaveacesso");
        // The note is switched on by the painting of a row that was not found, not by the load. So
        // this check has to come before the first PaintCell, and the check for the visible note
        // after row 1 is painted.
        EXPECT_FALSE(s.pnlDocRefNaoEncontrado->Visible());
        // Row 0 is the invoice that was found; it is compared with red alone because its normal
        // colour does not matter here.
        EXPECT_NE(v->PaintCell(0, chave).FontColor, ui::clRed);
        EXPECT_EQ(v->PaintCell(1, chave).FontColor, ui::clRed);
        EXPECT_TRUE(s.pnlDocRefNaoEncontrado->Visible());
        EXPECT_EQ(s.lblDocRefNaoEncontrado->Caption(), "Documento Referenciado não encontrado");
    });
}

TEST_F(Leitura, ACTe300WrappedInItsProtocolIsReadAlike) {
    Fornecedor(9802, "78408960000182", "KERBER E CIA. LTDA.");
    // The supplier and the key are those of the 4.00 sample, so what differs in the results comes
    // from the document's text.
    Cria(LeArquivo(kCTe300), "CTE", "43120178408960000182570010000000041000000047");
    Mostra([](Tela& s) {
        EXPECT_EQ(s.ChaveAcessoNFe, "43120178408960000182570010000000041000000047");
        EXPECT_TRUE(s.RxMemoryDocRelacionados->IsEmpty());
        // Without cobr there is no fat: no instalment.
        EXPECT_TRUE(s.RxMTitulos->IsEmpty());
    });
}

TEST_F(Leitura, AnUnknownEmitterStopsTheLoad) {
    // The store has no supplier with this CT-e's CNPJ, and the test registers none.
    Tela& t = Cria(LeArquivo(kCTeMultimodal), "CTE");
    t.HabilitaDesabilitaImpostoEntradaAutomatico();
    // The load is called directly, without the show, so that the abort itself reaches the test.
    // EAbort is the silent exception: the user is told by the one message box checked below.
    EXPECT_THROW(t.CarregaDadosNotaFiscal(), rtl::EAbort);
    ASSERT_EQ(runner->Messages().size(), 1u);
    EXPECT_EQ(runner->Messages()[0].Text, "Entidade não cadastrada");
    EXPECT_EQ(runner->Messages()[0].Caption, "Importação XML");
    EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtInformation);
    // What comes after the supplier did not run.
    EXPECT_EQ(t.L_Documento->Caption(), "");
}

TEST_F(Leitura, TheMultiCteOrderRunsWithoutTheShowAndAsksNothing) {
    Fornecedor(9802, "78408960000182", "KERBER E CIA. LTDA.");
    // An open advance of this very carrier: in the shown screen it would raise the question, so
    // its silence here is the batch's doing.
    Adiantamento(97004, 9802, 500);
    // Switched on before the screen is made, so that the check after the creation proves that
    // making a screen clears it.
    korva::vImportacaoMultiCte = true;
    korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(registro);
    // The factory returns the screen's interface. The cast reaches the form behind it, and the
    // fixture's pointer is set by hand because Cria is not used.
    tela = dynamic_cast<Tela*>(&t->Formulario());
    // A new screen starts with the switch cleared; the batch sets it after.
    EXPECT_FALSE(korva::vImportacaoMultiCte);
    t->CodigoEmpresa = 1;
    t->UfEmpresa = "SC";
    t->nChaveAcesso = "43120178408960000182570010000000041000000047";
    t->nEspecie = "CTE";
    // Has to come after the creation, which clears the switch, and before the load, which reads it
    // to leave out the question.
    korva::vImportacaoMultiCte = true;
    // The batch's order: the text is handed over, ExecutaWS parses it, the tax switches are set,
    // the load fills the screen from the parsed document, and the dates come last.
    t->CarregaXML(LeArquivo(kCTe400));
    t->ExecutaWS("CTE");
    t->HabilitaDesabilitaImpostoEntradaAutomatico();
    t->CarregaDadosNotaFiscal();
    t->DefineDatas(rtl::EncodeDate(2012, 1, 6), rtl::EncodeDate(2012, 1, 6));
    // No box was shown (the advance was not taken) and the show never ran.
    EXPECT_TRUE(runner->Messages().empty());
    EXPECT_TRUE(runner->FormsShown().empty());
    // One row, the instalment from the CT-e's fat at its full 2.300,00: the advance of 500 was
    // neither added nor deducted.
    EXPECT_EQ(Linhas(*tela->RxMTitulos, {"Valor", "Adiantamento"}), (std::vector<std::string>{"2.300,00|0"}));
    // The batch has these bands visible without any show, whereas the shown NF-e screen above
    // keeps them hidden while it has no category.
    for (int b = 8; b <= 11; ++b) EXPECT_TRUE(tela->cxGrid1DBBandedTableView1->Bands(b).Visible) << b;
    EXPECT_EQ(rtl::DateToStr(tela->edt_Data->Date()), "06/01/2012");
}

TEST_F(Leitura, TextThatIsNoDocumentOfTheKindIsRefused) {
    korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(registro);
    tela = dynamic_cast<Tela*>(&t->Formulario());
    // CarregaXML takes any text without complaint; the refusal comes from ExecutaWS, which parses
    // it as the kind it is told.
    t->CarregaXML("<nfeProc");
    EXPECT_THROW(t->ExecutaWS("NFE"), xml::EXmlError);
    // A well-formed document, but a CT-e read as an NF-e: being valid XML is not enough.
    t->CarregaXML(LeArquivo(kCTe400));
    EXPECT_THROW(t->ExecutaWS("NFE"), xml::EXmlError);
    // One character over the limit. Each of the three refusals throws the same type, so the next
    // test checks the message to tell size from syntax.
    t->CarregaXML(std::string(Tela::kTamanhoMaximoXml + 1, ' '));
    EXPECT_THROW(t->ExecutaWS("CTE"), xml::EXmlError);
}

// A document above the limit is refused by its size, before it is parsed.
TEST_F(Leitura, ADocumentAboveTheLimitIsRefusedByItsSize) {
    korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(registro);
    tela = dynamic_cast<Tela*>(&t->Formulario());
    std::string xml = NFe("2024-01-15T10:20:30-03:00", "100");
    // Padded inside the root element by comments no parser finds too long.
    std::string enchimento;
    while (xml.size() + enchimento.size() + 1000 < Tela::kTamanhoMaximoXml) enchimento += "<!--" + std::string(992, ' ') + "-->\n";
    // Each full comment above is 4 + 992 + 3 + 1 = 1000 characters long. This last one fills the
    // room left plus one, its own 7 marker characters counted: with 500 left it gets 494 blanks,
    // 501 in all. The count is unsigned, so the room left must be at least 6.
    enchimento += "<!--" + std::string(Tela::kTamanhoMaximoXml + 1 - xml.size() - enchimento.size() - 7, ' ') + "-->";
    // The last "</" opens the root's closing tag, so the padding lands inside the root and the
    // text stays well formed.
    xml.insert(xml.rfind("</"), enchimento);
    // Stops the test here if the sum is off, as the checks below mean something just at exactly
    // one over.
    ASSERT_EQ(xml.size(), Tela::kTamanhoMaximoXml + 1);
    t->CarregaXML(xml);
    try {
        t->ExecutaWS("NFE");
        ADD_FAILURE() << "accepted";
    } catch (const xml::EXmlError& e) {
        EXPECT_EQ(std::string(e.what()), "O XML do documento excede o tamanho máximo permitido (16 MB).");
    }
    // At the limit it is read.
    xml.erase(xml.find("-->") - 1, 1);
    // One blank fewer in the first comment puts the text exactly at the limit, which is still
    // accepted. The same screen is used again: a refusal does not keep it from taking another
    // text.
    t->CarregaXML(xml);
    t->ExecutaWS("NFE");
    EXPECT_FALSE(tela->CNPJEmitente.empty());
}

TEST_F(Leitura, AReductionOnlyForTheIcmsSituationsThatHaveOne) {
    Tela& t = Cria(NFe("2024-01-15T10:20:30-03:00", "100"), "NFE");
    // The same text is expected twice: in the message box of the shown screen and in the exception
    // of the batch.
    const std::string recusa = "Não é possível informar o % Redução para o ICMS Informado. Por Favor, Verifique!";
    Mostra([&](Tela& s) {
        db::MemTable& d = *s.RxMemoryData;
        ui::GridBandedTableView& grade = *s.cxGrid1DBBandedTableView1;
        ui::GridColumn* reducao = grade.ColumnByFieldName("ReducaoIcms");
        // One row of the situation; the clerk types the reduction into its cell.
        auto linha = [&](const std::string& icms) {
            // Emptying first keeps the row under test at index 0 for EditCell. The recorded
            // messages are cleared at the end, so that each case counts its own.
            d.EmptyTable();
            d.Append();
            d.FieldByName("IcmsPara").SetAsString(icms);
            d.Post();
            runner->ClearRecord();
        };
        // Two situations that take a reduction, one that does not, and a row with no situation
        // yet, which is refused like 000.
        for (const char* icms : {"020", "070", "000", ""}) {
            SCOPED_TRACE(icms);
            linha(icms);
            const bool aceita = std::string(icms) == "020" || std::string(icms) == "070";
            if (aceita) {
                // Typed with a decimal comma as the clerk does, and stored as the number 33.33.
                EXPECT_TRUE(grade.EditCell(0, reducao, "33,33"));
                EXPECT_TRUE(runner->Messages().empty());
                EXPECT_DOUBLE_EQ(d.FieldByName("ReducaoIcms").AsFloat(), 33.33);
            } else {
                // A refusal has four effects: a silent abort, one message, the focus moved to the
                // situation's column, and the field left null.
                EXPECT_THROW(grade.EditCell(0, reducao, "33,33"), rtl::EAbort);
                EXPECT_EQ(runner->MessageTexts(), (std::vector<std::string>{recusa}));
                EXPECT_EQ(grade.FocusedColumn()->FieldName(), "IcmsPara");
                EXPECT_TRUE(d.FieldByName("ReducaoIcms").IsNull());
            }
            // The row may still be in edit after EditCell; it is brought back to browse before the
            // next case empties the table.
            if (d.State() != db::dsBrowse) d.Post();
        }
        // What the document or a rule writes into the field is no typed value.
        linha("000");
        // Written through the dataset, past the grid's editor. The check hangs on typing into the
        // cell, so 41.67 stays even beside situation 000.
        d.Edit();
        d.FieldByName("ReducaoIcms").SetAsFloat(41.67);
        d.Post();
        EXPECT_TRUE(runner->Messages().empty());
        EXPECT_DOUBLE_EQ(d.FieldByName("ReducaoIcms").AsFloat(), 41.67);
        // The batch gets the text as its error.
        korva::vImportacaoMultiCte = true;
        linha("000");
        // Handlers are tried in order, so EAbort comes first: a silent abort must count as a
        // failure here, for the batch needs an exception that carries the text.
        try {
            grade.EditCell(0, reducao, "5");
            ADD_FAILURE() << "accepted";
        } catch (const rtl::EAbort&) {
            ADD_FAILURE() << "silent";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), recusa);
        }
        // Cancelled rather than posted, so the refused 5 does not end up in the row.
        if (d.State() != db::dsBrowse) d.Cancel();
        // The switch is global and outlives the screen; left on, it would change how later loads
        // behave.
        korva::vImportacaoMultiCte = false;
    });
    (void)t;
}

// The hidden "&Imprimir Divergencias" answers the Insert key of the shown
// screen: today's divergences of the company in the report viewer.
TEST_F(Leitura, TheInsertKeyShowsTheDaysDivergences) {
    // The expected keys are fetched before the screen exists, then compared with those that the
    // Insert key leads to.
    const std::vector<std::string> esperadas = DivergenciasDoDia();
    Cria(NFe("2024-01-15T10:20:30-03:00", "100", {}), "NFE", "42240145987321000106550010000001231000001230");
    Mostra([&](Tela& s) {
        EXPECT_FALSE(s.B_Novo->Visible());
        EXPECT_EQ(ChavesAoInserir(s.Q_Divergencia, s.edt_Data), esperadas);
    });
}

// ---------------------------------------------------------------- DANFE

class Danfe : public TelaTeste {
protected:
    // The base goes first because Executa needs its connection, and the peer starts before its
    // port is written into the parameters. The company's row then points the screen at the
    // loopback peer.
    void SetUp() override {
        TelaTeste::SetUp();
        peer.Start();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET XML_HOST = 'http://127.0.0.1', XML_PORTA = :p, XML_GRUPO = 'G1',"
                " XML_USUARIO = 'admin', XML_SENHA = 's3cr3t', EDOC_DELIMITADOR = '|' WHERE CODIGO_EMPRESA = 1",
                {{"p", rtl::Variant(peer.Port())}});
        // Takes the place of what opens files, so no viewer starts: each call is noted as "verb
        // path". The former executor is kept to be put back.
        anterior = korva::DefineExecutorArquivo(
            [this](const std::string& verbo, const std::string& arquivo) { abertos.push_back(verbo + " " + arquivo); });
    }
    // Undone in reverse order. The executor captures this fixture, so it must be replaced before
    // the fixture goes away.
    void TearDown() override {
        korva::DefineExecutorArquivo(anterior);
        peer.Stop();
        TelaTeste::TearDown();
    }
    peers::LoopbackPeer peer;
    korva::ExecutorArquivo anterior;
    std::vector<std::string> abertos;
};

// Forty-four digits, as the preview demands; it serves as the query's key and as the name of the
// PDF.
const std::string kChave = "42240145987321000106550010000001231000001230";

TEST_F(Danfe, TheManagersPdfIsFetchedAndOpenedFromThePrivateFolder) {
    // The length is given because the bytes include a zero, where a plain C string would end: 9 +
    // 1 + 1 + 6 = 17. The comparison at the end thus shows that binary content arrives whole.
    const std::string pdf = std::string("%PDF-1.4\n\0\x01 danfe", 17);
    // Two steps: the manager answers the print request with an address, and the PDF is served at
    // that address. Other paths get a 404.
    peer.SetScript([&](const peers::RecordedRequest& r) {
        if (r.Path == "/ManagerAPIWeb/nfe/imprime") return peers::Reply(200, peer.BaseUrl() + "/arquivos/danfe-123.pdf");
        if (r.Path == "/arquivos/danfe-123.pdf") return peers::Reply(200, pdf, "application/pdf");
        return peers::Reply(404);
    });
    Cria(NFe("2024-01-15T10:20:30-03:00", "100"), "NFE", kChave);
    Mostra([](Tela& s) { ui::Application->UserClick(s.btnPreview); });
    const auto pedidos = peer.Requests();
    // Fatal when the count differs, since both entries are indexed below.
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].Method, "GET");
    EXPECT_EQ(pedidos[0].Path, "/ManagerAPIWeb/nfe/imprime");
    EXPECT_EQ(pedidos[0].QueryValue("ChaveNota"), kChave);
    EXPECT_EQ(pedidos[0].QueryValue("Url"), "1");
    EXPECT_EQ(pedidos[0].Header("grupo"), "G1");
    EXPECT_EQ(pedidos[1].Path, "/arquivos/danfe-123.pdf");
    const std::string arquivo = rtl::SafeJoin(rtl::TempFolder(), kChave + ".pdf");
    EXPECT_EQ(abertos, (std::vector<std::string>{"open " + arquivo}));
    EXPECT_EQ(LeArquivoAbsoluto(arquivo), pdf);
    EXPECT_TRUE(falhas.empty()) << falhas.front();
    // The screen leaves the file in place for the viewer, so the test removes it once its content
    // is compared.
    fs::remove(arquivo);
}

TEST_F(Danfe, NothingIsOpenedThatTheManagerDidNotServeAsAPdf) {
    struct Caso {
        std::string endereco;  // the manager's answer; "{base}" is the peer
        std::string corpo;
        size_t pedidos;
    };
    // The count of requests tells where each case stops. With 1 the address itself was refused and
    // nothing was fetched from it; with 2 the body was fetched and then refused. The last body
    // starts like a PDF but exceeds the limit by the 5 characters of "%PDF-".
    const Caso casos[] = {
        {"http://outro.exemplo.com/danfe.pdf", "%PDF-1.4", 1},  // another host
        {"file:///etc/passwd", "", 1},                           // not http(s)
        {"{base}/danfe.pdf", "<html>erro</html>", 2},           // not a PDF
        {"{base}/danfe.pdf", "%PDF-" + std::string(Tela::kTamanhoMaximoDanfe, 'x'), 2},  // too large
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.endereco);
        abertos.clear();
        // The peer lives through all the cases and keeps counting, so each case is measured by the
        // difference.
        const size_t antes = peer.RequestCount();
        std::string endereco = c.endereco;
        // The peer's address is known at run time, not in the table, so the 6 characters of
        // "{base}" are replaced here.
        if (endereco.rfind("{base}", 0) == 0) endereco = peer.BaseUrl() + endereco.substr(6);
        peer.SetScript([&](const peers::RecordedRequest& r) {
            if (r.Path == "/ManagerAPIWeb/nfe/imprime") return peers::Reply(200, endereco);
            // The HTML body too is labelled application/pdf, so its refusal must come from the
            // content and not from the declared type.
            return peers::Reply(200, c.corpo, "application/pdf");
        });
        Cria(NFe("2024-01-15T10:20:30-03:00", "100"), "NFE", kChave);
        Mostra([](Tela& s) { ui::Application->UserClick(s.btnPreview); });
        EXPECT_EQ(peer.RequestCount() - antes, c.pedidos);
        EXPECT_TRUE(abertos.empty());
        tela->Free();
        tela = nullptr;
    }
    // Looked at after all four cases: these refusals are not recorded as failures, unlike the
    // malformed key in the next test.
    EXPECT_TRUE(falhas.empty()) << falhas.front();
}

// The key goes into the request and names the file on disk, so its form is checked before anything
// is asked: no request leaves, and the one failure recorded quotes the key.
TEST_F(Danfe, AKeyThatIsNotFortyFourDigitsAsksNothing) {
    Cria(NFe("2024-01-15T10:20:30-03:00", "100"), "NFE", "4224/../../etc");
    Mostra([](Tela& s) { ui::Application->UserClick(s.btnPreview); });
    EXPECT_EQ(peer.RequestCount(), 0u);
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_EQ(falhas[0], "Chave de acesso inválida para visualizar o DANFE: 4224/../../etc");
}

}  // namespace
}  // namespace tela_teste

