// The mapping screens of the earlier layouts as their callers drive them:
// "Importação de XML CTe 2.00 e NFe 3.10" and "Importação de XML" created
// through the register's registry, given the company, state, key, kind and
// the document's text, bound by ExecutaWS and loaded by their show. Small
// documents of those layouts, written after the published samples: the
// header, the issuer among the entities, the transport data and each item's
// tax groups.
#include <functional>
#include <string>
#include <vector>

#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "tests/xmlimport/tela_apoio.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_xml.h"
#include "xmlimport/legacy/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "xmlimport/legacy/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

namespace tela_teste {
// Names of this file's own, apart from the other screen tests batched with it.
namespace anterior {
namespace {

using Anterior = korva::TF_Mapeamento_XML_Anterior;
using korva::LayoutXmlAnterior;

// A 44-digit access key whose document number, 4602, matches the nCT written by CTe(). The
// issuer's CNPJ inside the key is not kTransportadora, so the tests that find the carrier depend
// on the emit element and not on this key.
const std::string kChaveCTe = "41130607654123000155570010000046021000046025";
// This CNPJ goes both into the emit element of the CT-e and into the supplier row that SetUp adds.
// The two must stay equal or the issuer lookup finds nobody.
const std::string kTransportadora = "28719664000124";

// A CT-e 2.00 (or 1.04) of the carrier, after the published CT-e sample.
std::string CTe(const std::string& versao, const std::string& id, const std::string& dhEmi,
                const std::string& imp = "<ICMS><ICMS00><CST>00</CST><vBC>1290.00</vBC><pICMS>12.00</pICMS>"
                                         "<vICMS>154.80</vICMS></ICMS00></ICMS>") {
    // An empty dhEmi leaves the whole element out instead of writing an empty one, which is how
    // the tests get a document without an emission date. The emit element has a short xNome,
    // RODOSUL, different from the registered name, so a caption shows which of the two was used.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"" + versao + "\">\n"
           "  <CTe>\n    <infCte Id=\"" + id + "\" versao=\"" + versao + "\">\n"
           "      <ide>\n        <mod>57</mod>\n        <serie>1</serie>\n        <nCT>4602</nCT>\n" +
           (dhEmi.empty() ? std::string() : "        <dhEmi>" + dhEmi + "</dhEmi>\n") +
           "        <cMunIni>4106902</cMunIni>\n        <cMunFim>4209102</cMunFim>\n      </ide>\n"
           "      <emit>\n        <CNPJ>" + kTransportadora + "</CNPJ>\n        <xNome>RODOSUL</xNome>\n      </emit>\n"
           "      <dest>\n        <CNPJ>11222333000181</CNPJ>\n      </dest>\n"
           "      <vPrest>\n        <vTPrest>1290.50</vTPrest>\n        <vRec>1290.50</vRec>\n      </vPrest>\n"
           "      <imp>" + imp + "</imp>\n"
           "    </infCte>\n  </CTe>\n</cteProc>\n";
}

// Filled by position in the tests, so the order matters: kind, net weight, gross weight. {"CAIXA",
// "10.5", "11.0"} is 10.5 net and 11.0 gross.
struct Vol {
    std::string esp, pesoL, pesoB;
};

// An NF-e 3.10 (or 2.00) after the published NF-e sample; `emitente` is the
// issuer's identification element, `data` its date element.
std::string NFeAnterior(const std::string& versao, const std::string& emitente, const std::string& data,
                        const std::vector<Vol>& vols = {}) {
    // `emitente` and `data` are pasted in as complete elements because their tag names vary: CNPJ
    // or CPF for the issuer, dhEmi in the 3.10 documents and dEmi in the 2.00 ones. The Id keeps
    // its "NFe" prefix and is the same for every document built here.
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"" + versao + "\">\n"
                    "  <NFe>\n    <infNFe Id=\"NFe42140645987321000106550010000001231000001230\" versao=\"" + versao +
                    "\">\n      <ide>\n        <mod>55</mod>\n        <serie>1</serie>\n        <nNF>123</nNF>\n"
                    "        " + data + "\n      </ide>\n      <emit>\n        " + emitente +
                    "\n      </emit>\n      <dest>\n        <CNPJ>11222333000181</CNPJ>\n      </dest>\n"
                    "      <total>\n        <ICMSTot>\n          <vProd>100.00</vProd>\n          <vFrete>5.00</vFrete>\n"
                    "          <vIPI>7.25</vIPI>\n          <vNF>112.25</vNF>\n        </ICMSTot>\n      </total>\n"
                    "      <transp>\n        <transporta>\n          <UF>PR</UF>\n        </transporta>\n"
                    "        <veicTransp>\n          <placa>ABC1234</placa>\n        </veicTransp>\n";
    // One vol element per entry, in the order given. That order counts, since the screen is
    // expected to keep the last volume. The default empty list writes no vol at all.
    for (const Vol& v : vols)
        x += "        <vol>\n          <esp>" + v.esp + "</esp>\n          <pesoL>" + v.pesoL +
             "</pesoL>\n          <pesoB>" + v.pesoB + "</pesoB>\n        </vol>\n";
    return x + "      </transp>\n    </infNFe>\n  </NFe>\n</nfeProc>\n";
}

// The group of that local name under the item's imposto.
xml::Node Grupo(xml::Node imposto, const char* nome) { return korva::leitura_xml::Filho(imposto, nome); }

// Fixture for both earlier layouts. It holds one screen at a time in `anterior`, and a test that
// needs another frees the current one and nulls the pointer first.
class TelaAnterior : public TelaTeste {
protected:
    // Supplier 9820 carries the CNPJ that CTe() writes as the issuer, so loading a CT-e resolves
    // to this row and its name.
    void SetUp() override {
        TelaTeste::SetUp();
        Fornecedor(9820, kTransportadora, "TRANSPORTES RODOSUL TESTE");
    }
    void TearDown() override {
        // A null pointer means the test has already freed its screen, so a test that calls Free
        // must also reset the pointer or the screen is freed twice. The screen goes before the
        // base fixture takes down what it was opened on.
        if (anterior) anterior->Free();
        anterior = nullptr;
        TelaTeste::TearDown();
    }

    // The screen of the layout as its caller prepares it, bound to the document.
    Anterior& CriaAnterior(LayoutXmlAnterior layout, const std::string& xml, const std::string& especie) {
        // The version passed is "2.00" whatever the layout or document, and the key set below is
        // the CT-e's even when an NF-e follows. A test expecting the NF-e's own Id therefore shows
        // that the document's value replaces the one handed over.
        korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(layout, "2.00", registro);
        anterior = dynamic_cast<Anterior*>(&t->Formulario());
        // A non-fatal check, because the ASSERT macros return void and cannot be used in a
        // function that returns a reference.
        EXPECT_NE(anterior, nullptr);
        t->CodigoEmpresa = 1;
        t->UfEmpresa = "SC";
        t->nChaveAcesso = kChaveCTe;
        t->nEspecie = especie;
        // CarregaXML takes the text without judging it; ExecutaWS parses and binds it, and is
        // where a bad document throws. The kind, key and company are set before both, as a caller
        // would.
        t->CarregaXML(xml);
        t->ExecutaWS(especie);
        return *anterior;
    }

    // Shown modally as a clerk would have it; `olha` runs on the shown screen.
    void MostraAnterior(const char* classe, const std::function<void(Anterior&)>& olha) {
        // Guards against a handler that never ran: if `classe` did not match the form shown, the
        // checks inside `olha` would be skipped and the test would pass without testing anything.
        bool visto = false;
        // Registered before ShowModal, which does not return until the form has a modal result.
        // The lambda captures locals by reference, which is sound because the modal loop ends
        // within this call.
        runner->OnForm(classe, [&](ui::Form& f) {
            visto = true;
            olha(dynamic_cast<Anterior&>(f));
            // Ends the modal loop once `olha` has returned. An ASSERT failing inside `olha` leaves
            // only that lambda, so this line is still reached.
            f.ModalResult.Set(ui::mrCancel);
        });
        anterior->ShowModal();
        EXPECT_TRUE(visto);
    }

    Anterior* anterior = nullptr;
};

// ---------------------------------------------------------------- CT-e 2.00

TEST_F(TelaAnterior, ACte200ShownReadsItsHeaderAndShowsItsBoxes) {
    // An Id with the "CTe" prefix and a time with its zone offset: the key is expected without the
    // prefix and the date as the day written, 15/06/2013.
    CriaAnterior(LayoutXmlAnterior::Intermediario,
                 CTe("2.00", "CTe" + kChaveCTe, "2013-06-15T10:20:30-03:00"), "CTE");
    // The two CNPJs are known as soon as ExecutaWS has bound the document. The rest of the header
    // is checked on the shown screen, whose show does the loading.
    EXPECT_EQ(anterior->CNPJEmitente, kTransportadora);
    EXPECT_EQ(anterior->CNPJDestinatario, "11222333000181");
    MostraAnterior("TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo", [&](Anterior& s) {
        EXPECT_EQ(s.Caption(), "Importação de XML CTe 2.00 e NFe 3.10");
        EXPECT_EQ(korva::tipoDocumento, "CTe");
        EXPECT_EQ(s.ChaveAcessoNFe, kChaveCTe);
        EXPECT_EQ(s.DataEmissao, "15/06/2013");
        EXPECT_EQ(rtl::DateToStr(s.edt_DataEmi->Date()), "15/06/2013");
        EXPECT_FALSE(s.edt_DataEmi->Enabled());
        // The fields keep the document's text with its decimal point, while the caption checked
        // below is formatted for the clerk: "1290.50" becomes "1.290,50".
        EXPECT_EQ(s.ValorTotal, "1290.50");
        EXPECT_EQ(s.valorServico, "1290.50");
        // This is the document's mod element, not the "CTE" handed over as nEspecie.
        EXPECT_EQ(s.Especie, "57");
        EXPECT_EQ(s.NumeroNota, "4602");
        EXPECT_EQ(s.L_Documento->Caption(), "4602");
        EXPECT_EQ(s.L_Valor->Caption(), "1.290,50");
        // The registered name, not the xNome RODOSUL of the document.
        EXPECT_EQ(s.L_Remetente->Caption(), "TRANSPORTES RODOSUL TESTE");
        EXPECT_EQ(s.cMunicipioOrigem, "4106902");
        EXPECT_EQ(s.cMunicipioDestino, "4209102");
        EXPECT_EQ(s.ValorIPI, "0");
        EXPECT_EQ(s.ValorIPINota, "0");
        // Joined with bars so that one comparison covers three fields. A CT-e has no volumes here
        // and the expected filler is "0", not an empty string.
        EXPECT_EQ(s.PesoBruto + "|" + s.PesoLiquido + "|" + s.EspVol, "0|0|0");
        EXPECT_EQ(s.codFornec, 9820);
        // The order controls go, the related documents and the payables' buttons come.
        for (ui::Control* c : std::initializer_list<ui::Control*>{s.Label2, s.Memo_OrdemCompra, s.B_OrdemCompra,
                                                                   s.B_LimpaOC, s.btnPreview})
            EXPECT_FALSE(c->Visible()) << c->Name();
        EXPECT_TRUE(s.grpDocReferenciados->Visible());
        EXPECT_TRUE(s.pTituloPagar->Visible());
        EXPECT_EQ(s.cxGrid1->Height(), 135);
        // Set when the load has run to its end; the tests where loading stops early or never
        // starts expect it false.
        EXPECT_TRUE(s.Confere);
        EXPECT_EQ(s.edt_CategoriaEntrada->Text(), "");
        // No entry date nor category yet: the hint asks for both.
        EXPECT_TRUE(s.lbPreenchimento->Visible());
    });
    // The missing entry date and category are told by the hint label alone; loading must not raise
    // a message box for them.
    EXPECT_TRUE(runner->Messages().empty());
}

// The hidden "&Imprimir Divergencias" answers the Insert key of the shown
// screen: today's divergences of the company in the report viewer.
TEST_F(TelaAnterior, TheInsertKeyShowsTheDaysDivergences) {
    // The expected list is taken before the screen exists, so that nothing the screen does can
    // shape it.
    const std::vector<std::string> esperadas = DivergenciasDoDia();
    CriaAnterior(LayoutXmlAnterior::Intermediario, CTe("2.00", "CTe" + kChaveCTe, "2013-06-15T10:20:30-03:00"),
                 "CTE");
    MostraAnterior("TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo", [&](Anterior& s) {
        // The button is hidden, so the key is the way a clerk reaches the report. The key is sent
        // while the form is shown modally.
        EXPECT_FALSE(s.B_Novo->Visible());
        EXPECT_EQ(ChavesAoInserir(s.Q_Divergencia, s.edt_Data), esperadas);
    });
}

// Three forms of Id and date. "CTe" plus 44 digits loses its prefix; "CTe" plus 43 digits is kept
// whole, prefix included; 44 bare digits are taken as they are. With no dhEmi the date text is
// "//", the separators with nothing between them, and the date field stays empty and open for
// typing. A date read from the document fills the field and locks it.
TEST_F(TelaAnterior, TheCteKeyAndTheEmissionDateAsTheIdAndDhEmiCome) {
    struct Caso {
        std::string id, dhEmi, chave, data;
        bool dataFixa;
    } casos[] = {
        {"CTe" + kChaveCTe, "2013-06-15T10:20:30-03:00", kChaveCTe, "15/06/2013", true},
        {"CTe" + kChaveCTe.substr(0, 43), "", "CTe" + kChaveCTe.substr(0, 43), "//", false},
        {kChaveCTe, "2013-06-15T10:20:30", kChaveCTe, "15/06/2013", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Anterior& t = CriaAnterior(LayoutXmlAnterior::Intermediario, CTe("2.00", c.id, c.dhEmi), "CTE");
        // Runs the load of the show without a modal loop, so that fields can be checked directly
        // and exceptions reach the test.
        t.CarregaComoExibida();
        EXPECT_EQ(t.ChaveAcessoNFe, c.chave);
        EXPECT_EQ(t.DataEmissao, c.data);
        EXPECT_EQ(t.edt_DataEmi->Enabled(), !c.dataFixa);
        EXPECT_EQ(t.edt_DataEmi->IsEmpty(), !c.dataFixa);
        // CriaAnterior overwrites the pointer on the next pass, so this screen must be freed here.
        // The null keeps TearDown from freeing the last one again.
        anterior->Free();
        anterior = nullptr;
    }
}

TEST_F(TelaAnterior, TheShowWithoutABoundDocumentLoadsNothing) {
    // Built by hand instead of through CriaAnterior, which would bind a document. Loading with
    // nothing bound must return quietly, with no exception or message.
    korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(LayoutXmlAnterior::Primeiro, "1.04", registro);
    anterior = dynamic_cast<Anterior*>(&t->Formulario());
    t->nEspecie = "CTE";
    t->CarregaComoExibida();
    EXPECT_FALSE(anterior->Confere);
    EXPECT_EQ(anterior->L_Remetente->Caption(), "");
    // A CT-e bound, the kind asked for an NF-e: still nothing.
    t->CarregaXML(CTe("1.04", "CTe" + kChaveCTe, "2013-06-15T10:20:30"));
    // Binding as a CT-e succeeds; changing nEspecie afterwards makes the kind disagree with the
    // bound document, and the load must then do nothing rather than read it as an NF-e.
    t->ExecutaWS("CTE");
    t->nEspecie = "NFE";
    t->CarregaComoExibida();
    EXPECT_FALSE(anterior->Confere);
    EXPECT_TRUE(runner->Messages().empty());
}

TEST_F(TelaAnterior, TextThatIsNoDocumentOfTheKindIsRefused) {
    korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(LayoutXmlAnterior::Intermediario, "2.00", registro);
    anterior = dynamic_cast<Anterior*>(&t->Formulario());
    // Malformed text is accepted here and refused one line later, when ExecutaWS parses it.
    t->CarregaXML("<cteProc");
    EXPECT_THROW(t->ExecutaWS("CTE"), xml::EXmlError);
    // A well-formed CT-e asked for as an NF-e: the root and the kind must agree, so being valid
    // XML is not enough.
    t->CarregaXML(CTe("2.00", "CTe" + kChaveCTe, ""));
    EXPECT_THROW(t->ExecutaWS("NFE"), xml::EXmlError);
    // An entity is read as its text, never expanded, and the document stays unbound after a refusal.
    t->CarregaXML("<!DOCTYPE c [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\">"
                  "<CTe><infCte Id=\"CTe1\"><emit><CNPJ>&e;</CNPJ></emit></infCte></CTe></cteProc>");
    // This call is expected to succeed, so a document has been accepted just before the oversized
    // text below is tried.
    t->ExecutaWS("CTE");
    EXPECT_EQ(t->CNPJEmitente.find("root"), std::string::npos);
    // One character above the limit. Being blank it is no document either, so this step shows the
    // refusal but not its reason; the next test checks the size limit by its message.
    t->CarregaXML(std::string(korva::mapeamento_xml::kTamanhoMaximoXml + 1, ' '));
    EXPECT_THROW(t->ExecutaWS("CTE"), xml::EXmlError);
    // The last refusal must also drop what the earlier successful call had bound. Otherwise the
    // screen could go on to load a document that the caller had already replaced.
    EXPECT_FALSE(anterior->DocumentoVinculado());
}

// A document above the limit is refused by its size, before it is parsed;
// at the limit it is read.
TEST_F(TelaAnterior, ADocumentAboveTheLimitIsRefusedByItsSize) {
    korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(LayoutXmlAnterior::Intermediario, "2.00", registro);
    anterior = dynamic_cast<Anterior*>(&t->Formulario());
    // The limit is read from the code under test, so the sizes follow it if it changes. The
    // message text expected below states 16 MB literally and would need changing by hand.
    const size_t limite = korva::mapeamento_xml::kTamanhoMaximoXml;
    std::string xml = CTe("2.00", "CTe" + kChaveCTe, "2013-06-15T10:20:30");
    // Padded inside the root element by comments no parser finds too long.
    std::string enchimento;
    while (xml.size() + enchimento.size() + 1000 < limite) enchimento += "<!--" + std::string(992, ' ') + "-->\n";
    // Each filler comment above is 4 + 992 + 3 + 1 = 1000 characters, and the loop stops with at
    // most 1000 left to the limit. This last one, with 7 characters of marks, brings the total to
    // the limit plus one: with 600 left it gets 594 blanks, 601 characters in all.
    enchimento += "<!--" + std::string(limite + 1 - xml.size() - enchimento.size() - 7, ' ') + "-->";
    // The last "</" belongs to the closing tag of the root, so the filler lands inside the root
    // element and the document stays well formed.
    xml.insert(xml.rfind("</"), enchimento);
    ASSERT_EQ(xml.size(), limite + 1);
    t->CarregaXML(xml);
    // Caught by hand and not with EXPECT_THROW because the text matters: it tells a refusal by
    // size from a parse error of the same exception type.
    try {
        t->ExecutaWS("CTE");
        ADD_FAILURE() << "accepted";
    } catch (const xml::EXmlError& e) {
        EXPECT_EQ(std::string(e.what()), "O XML do documento excede o tamanho máximo permitido (16 MB).");
    }
    // The first "-->" closes the first filler comment and the character before it is a blank.
    // Removing that blank gives exactly the limit and leaves the markup intact.
    xml.erase(xml.find("-->") - 1, 1);
    // The same screen is used again, which also shows that a refusal does not keep it from binding
    // the next document.
    t->CarregaXML(xml);
    t->ExecutaWS("CTE");
    EXPECT_TRUE(anterior->DocumentoVinculado());
}

// ---------------------------------------------------------------- NF-e 3.10 and 2.00

TEST_F(TelaAnterior, AnNfe310KeepsItsIdTheLastVolumeAndFindsAPersonByCpf) {
    // The person needs both an entity row and a supplier row: the first identifies the issuer by
    // CPF, the second gives the supplier code 9821 expected below.
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, ATIVA, NOME, TIPO_ENTIDADE, CPF_CNPJ, UF)"
            " VALUES (9821, 9821, 1, 'JOAO PRODUTOR RURAL', 'F', '52998224725', 'SC')");
    Executa("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, CGC, RAZAO_SOCIAL)"
            " VALUES (9821, 9821, '52998224725', 'JOAO PRODUTOR RURAL')");
    // Two volumes with different figures, so that the rule shows: the result is the last one,
    // 215.500 gross and 200.000 net, not the gross sum of 226.5.
    CriaAnterior(LayoutXmlAnterior::Intermediario,
                 NFeAnterior("3.10", "<CPF>52998224725</CPF>", "<dhEmi>2014-06-02T08:00:00-03:00</dhEmi>",
                             {{"CAIXA", "10.5", "11.0"}, {"PALETE", "200.000", "215.500"}}),
                 "NFE");
    EXPECT_EQ(anterior->CNPJEmitente, "52998224725");
    MostraAnterior("TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo", [](Anterior& s) {
        EXPECT_EQ(s.ChaveAcessoNFe, "NFe42140645987321000106550010000001231000001230");
        EXPECT_EQ(s.DataEmissao, "02/06/2014");
        EXPECT_EQ(s.PesoBruto + "|" + s.PesoLiquido + "|" + s.EspVol, "215.500|200.000|PALETE");
        EXPECT_EQ(s.PlacaTransporte + "|" + s.UFTransportadora, "ABC1234|PR");
        // The second generation puts the total's vIPI in ValorIPINota and leaves ValorIPI empty
        // for the items. The first generation does the reverse, as its own test checks.
        EXPECT_EQ(s.ValorIPINota, "7.25");
        EXPECT_EQ(s.ValorIPI, "");
        EXPECT_EQ(s.ValorFrete, "5.00");
        EXPECT_EQ(s.codFornec, 9821);
        EXPECT_EQ(s.L_Remetente->Caption(), "JOAO PRODUTOR RURAL");
        EXPECT_FALSE(s.grpDocReferenciados->Visible());
        EXPECT_TRUE(s.btnPreview->Visible());
        EXPECT_FALSE(s.pTituloPagar->Visible());
        EXPECT_EQ(s.cxGrid1->Height(), 262);
    });
}

// While the first-generation screen shows and no silent import runs, an item
// whose cost distribution disagrees with its value is refused without a
// word; the silent import, or the screen gone, shows the warning and lets it pass.
TEST_F(TelaAnterior, WhileTheFirstGenerationShowsADisagreeingDistributionRefusesWithoutAWord) {
    // The item is worth 100 and its single cost row holds 90, so the distribution disagrees by 10.
    // Both figures appear, formatted, in the expected warning.
    NovaNota(comandos_teste::Nota(9731, 9731));
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
            " CODIGO_ALMOXARIFADO, QUANTIDADE_CONVERSAO, QUANTIDADE_UND, VALOR_MERCADORIA, VALOR_TOTAL)"
            " VALUES (973101, 9731, 1001, 1, 10, 10, 100, 100)");
    Executa("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_ITEM_ENTRADA,"
            " SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, VALOR) VALUES (97311, 973101, 9731, 1001, 1, 90)");
    const std::string aviso = "O total do rateio custo ( 90,00 ) não confere com o \r\nvalor da nota ( 100,00 ) !";
    // The register's invoice editor, which the import fills.
    auto* editor =
        dynamic_cast<korva::TF_Nota_Entrada_Detalhe_Novo*>(registro->FindComponent("F_Nota_Entrada_Detalhe_Novo"));
    ASSERT_NE(editor, nullptr);
    CriaAnterior(LayoutXmlAnterior::Primeiro,
                 NFeAnterior("2.00", "<CNPJ>45987321000106</CNPJ>", "<dEmi>2011-03-04</dEmi>"), "NFE");
    MostraAnterior("TF_Nota_Entrada_DE_PARA_Produtos", [&](Anterior& s) {
        // Puts the invoice into the register's editor. The check that follows matters because
        // without an item row there would be no distribution to compare.
        s.preparaEditorNotaImportada(9731);
        ASSERT_FALSE(editor->Q_Item_Entrada->IsEmpty());
        korva::vImportacaoSilenciosa = false;
        // Messages pile up in the runner, so the record is cleared before the step whose silence
        // is being tested.
        runner->ClearRecord();
        // Shown screen and silent flag off: the answer is false and no message is raised, so a
        // caller has the return value alone to go by.
        EXPECT_FALSE(editor->Verifica_RateioItem());
        EXPECT_TRUE(runner->MessageTexts().empty());
        // With the flag on, the same data gives the opposite answer: the warning is recorded and
        // the check returns true.
        korva::vImportacaoSilenciosa = true;
        EXPECT_TRUE(editor->Verifica_RateioItem());
        EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{aviso});
        // The flag is global and outlives this lambda, and the checks after the modal loop depend
        // on its being off again.
        korva::vImportacaoSilenciosa = false;
    });
    runner->ClearRecord();
    // The screen has closed but is not yet freed, as TearDown does that. What changes the answer
    // is therefore whether it is showing, not whether it exists.
    EXPECT_TRUE(editor->Verifica_RateioItem());
    EXPECT_EQ(runner->MessageTexts(), std::vector<std::string>{aviso});
}

TEST_F(TelaAnterior, TheFirstGenerationReadsTheNfeIpiAsTheItemsAndHasNoDateIn200) {
    // The CNPJ must match the one in the emit element below, or the show would stop at an issuer
    // it cannot find.
    Fornecedor(9822, "45987321000106", "LATICINIOS ANTIGOS");
    CriaAnterior(LayoutXmlAnterior::Primeiro,
                 NFeAnterior("2.00", "<CNPJ>45987321000106</CNPJ>", "<dEmi>2011-03-04</dEmi>"), "NFE");
    MostraAnterior("TF_Nota_Entrada_DE_PARA_Produtos", [](Anterior& s) {
        auto& v1 = dynamic_cast<korva::TF_Nota_Entrada_DE_PARA_Produtos&>(s);
        EXPECT_EQ(s.Caption(), "Importação de XML");
        EXPECT_EQ(s.ValorIPI, "7.25");
        EXPECT_EQ(s.ValorIPINota, "");
        // The 2.00 document has its date in dEmi, which this generation does not take, so the date
        // stays "//" and the field is left for the clerk.
        EXPECT_EQ(s.DataEmissao, "//");
        EXPECT_TRUE(s.edt_DataEmi->Enabled());
        EXPECT_EQ(v1.pgcItens->Height(), 347);
        EXPECT_TRUE(v1.tsItensCompra->TabVisible());
        EXPECT_EQ(v1.pgcItens->ActivePage(), v1.tsItensNota);
        // The first generation keeps no establishment class of the issuer.
        EXPECT_EQ(s.IdEntidade, 0);
        EXPECT_EQ(s.NaturezaEstabelecimentoDescricao, "");
        // It has no entry-date hint of its own.
        EXPECT_EQ(s.lbPreenchimento, nullptr);
    });
}

// On a CT-e the first generation does read dhEmi, but not the municipalities: cMunicipioOrigem
// stays empty although the document has cMunIni 4106902. The purchase items tab, visible for an
// NF-e, is hidden.
TEST_F(TelaAnterior, TheFirstGenerationOnACte104AndItsNfeIssuerByCnpjOnly) {
    CriaAnterior(LayoutXmlAnterior::Primeiro, CTe("1.04", "CTe" + kChaveCTe, "2010-02-01T09:00:00"), "CTE");
    MostraAnterior("TF_Nota_Entrada_DE_PARA_Produtos", [](Anterior& s) {
        auto& v1 = dynamic_cast<korva::TF_Nota_Entrada_DE_PARA_Produtos&>(s);
        EXPECT_EQ(s.DataEmissao, "01/02/2010");
        EXPECT_EQ(v1.pgcItens->Height(), 135);
        EXPECT_FALSE(v1.tsItensCompra->TabVisible());
        EXPECT_EQ(s.cMunicipioOrigem, "");
    });
    // Freed and nulled before the second document, because CriaAnterior replaces the pointer
    // without looking at the old screen.
    anterior->Free();
    anterior = nullptr;
    // An NF-e 2.00 issued by a person: the first generation reads the CNPJ only, and finds nobody.
    CriaAnterior(LayoutXmlAnterior::Primeiro, NFeAnterior("2.00", "<CPF>52998224725</CPF>", "<dEmi>2011-03-04</dEmi>"),
                 "NFE");
    // Checked after the bind, without showing the screen, since the show would go on to look up an
    // issuer that has no number.
    EXPECT_EQ(anterior->CNPJEmitente, "");
}

// ---------------------------------------------------------------- the issuer

TEST_F(TelaAnterior, TheIssuersNatureAndTaxRegimeClasses) {
    // The nature lives on the supplier row and the regime flag on the entity row, so both need
    // setting. The numbering differs: SIMPLES_NACIONAL = 1 gives class 2, "Simples Nacional", for
    // supplier and customer alike.
    Executa("UPDATE KORVA_MAT.FORNECEDOR SET NATUREZA_ESTABELECIMENTO = 2 WHERE CODIGO_FORNECEDOR = 9820");
    Executa("UPDATE KORVA_VEN.ENTIDADE SET SIMPLES_NACIONAL = 1 WHERE ID_ENTIDADE = 9820");
    Anterior& t = CriaAnterior(LayoutXmlAnterior::Intermediario, CTe("2.00", "CTe" + kChaveCTe, ""), "CTE");
    t.CarregaComoExibida();
    EXPECT_EQ(t.IdEntidade, 9820);
    // The document's emit element has no UF, so this comes from the registered issuer.
    EXPECT_EQ(t.UF, "SC");
    EXPECT_EQ(t.NaturezaEstabelecimento, 2);
    EXPECT_EQ(t.NaturezaEstabelecimentoDescricao, "Fabricante");
    EXPECT_EQ(t.EnquadramentoFornecedor, 2);
    EXPECT_EQ(t.EnquadramentoFornecedorDescricao, "Simples Nacional");
    EXPECT_EQ(t.EnquadramentoCliente, 2);
    EXPECT_EQ(t.EnquadramentoClienteDescricao, "Simples Nacional");
}

TEST_F(TelaAnterior, AnEntityThatIsNoSupplierAndNoEntityAtAll) {
    // The entity stays and only its supplier row goes. The load must still finish, with the name
    // shown and both supplier codes at 0.
    Executa("DELETE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 9820");
    Anterior& t = CriaAnterior(LayoutXmlAnterior::Intermediario, CTe("2.00", "CTe" + kChaveCTe, ""), "CTE");
    t.CarregaComoExibida();
    EXPECT_EQ(t.codFornec, 0);
    EXPECT_EQ(t.codigo_fornecedor, 0);
    EXPECT_EQ(t.L_Remetente->Caption(), "TRANSPORTES RODOSUL TESTE");
    EXPECT_TRUE(t.Confere);
    anterior->Free();
    anterior = nullptr;

    // With the number cleared no entity matches the issuer, and unlike the missing supplier this
    // stops the load.
    Executa("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = NULL WHERE ID_ENTIDADE = 9820");
    Anterior& sem = CriaAnterior(LayoutXmlAnterior::Intermediario, CTe("2.00", "CTe" + kChaveCTe, ""), "CTE");
    // The text goes to the message box and the exception is a silent abort, so the caller must not
    // report it a second time.
    EXPECT_THROW(sem.CarregaComoExibida(), rtl::EAbort);
    ASSERT_EQ(runner->Messages().size(), 1u);
    EXPECT_EQ(runner->Messages()[0].Text, "Entidade não cadastrada");
    EXPECT_EQ(runner->Messages()[0].Caption, "Importação XML");
    // The load stopped there: nothing after the issuer ran.
    EXPECT_EQ(sem.L_Documento->Caption(), "");
    // Confere stays false, which is how a stopped load is told from a finished one.
    EXPECT_FALSE(sem.Confere);
    // Under the batch nobody reads a box: the refusal is an error with its text.
    korva::vImportacaoMultiCte = true;
    try {
        sem.CarregaComoExibida();
        ADD_FAILURE() << "no refusal";
    } catch (const rtl::EAbort&) {
        // The abort has its own handler, ahead of the general one, so that it cannot pass for an
        // error carrying the text.
        ADD_FAILURE() << "a silent abort under the batch";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Entidade não cadastrada");
    }
    // Still the one box from the first attempt: the batch run added none.
    EXPECT_EQ(runner->Messages().size(), 1u);
}

TEST_F(TelaAnterior, EachSecondGenerationScreenHasAFreshRulesViewer) {
    // Turned on beforehand so that the check below proves the creation clears it, and not that it
    // happened to be off.
    korva::vImportacaoMultiCte = true;
    korva::TelaImportacaoXml* a = korva::NovaTelaImportacaoXml(LayoutXmlAnterior::Intermediario, "2.00", registro);
    EXPECT_FALSE(korva::vImportacaoMultiCte);
    // Kept for comparing addresses and never dereferenced again, since creating the second screen
    // replaces the global viewer.
    auto* primeiro = korva::F_Nota_Entrada_Detalhe_Item_RegrasImposto;
    ASSERT_NE(primeiro, nullptr);
    anterior = dynamic_cast<Anterior*>(&a->Formulario());
    korva::TelaImportacaoXml* b = korva::NovaTelaImportacaoXml(LayoutXmlAnterior::Intermediario, "2.00", registro);
    EXPECT_NE(korva::F_Nota_Entrada_Detalhe_Item_RegrasImposto, primeiro);
    EXPECT_NE(korva::F_Nota_Entrada_Detalhe_Item_RegrasImposto, nullptr);
    EXPECT_EQ(korva::F_Nota_Entrada_DE_PARA_Produtos_V2_Novo, &b->Formulario());
    // Freeing the newer screen must null both globals, even though the first screen still exists.
    // The first stays in `anterior` for TearDown to free.
    b->Formulario().Free();
    EXPECT_EQ(korva::F_Nota_Entrada_Detalhe_Item_RegrasImposto, nullptr);
    EXPECT_EQ(korva::F_Nota_Entrada_DE_PARA_Produtos_V2_Novo, nullptr);
}

// ---------------------------------------------------------------- lookups

TEST_F(TelaAnterior, TheSearchDialogGivesTheChosenRowsFirstColumnOrNothing) {
    korva::TelaImportacaoXml* t = korva::NovaTelaImportacaoXml(LayoutXmlAnterior::Intermediario, "2.00", registro);
    anterior = dynamic_cast<Anterior*>(&t->Formulario());
    // The order of the columns matters: the dialog hands back the first one, the code, and
    // preselects the second, the description, for the word search.
    const std::string sql =
        "SELECT SEQUENCIAL_CATEGORIA_ENTRADA \"Código\", DESCRICAO \"Descrição\" FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA";
    std::string coluna, operador;
    // Two dialogs follow, one per handler: the first picks row 31 and confirms, the second
    // cancels. The combo texts are copied out because the dialog is gone once the call returns.
    runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
        // The word search on the second column, "Contendo" preselected.
        coluna = d.ComboBox1->Text();
        operador = d.ComboBox2->Text();
        ASSERT_TRUE(d.Query->Locate("Código", {rtl::Variant(31)}));
        ui::Application->UserClick(d.B_OK);
    });
    EXPECT_EQ(anterior->abrePesquisaGlobal(sql), "31");
    EXPECT_EQ(coluna, "Descrição");
    EXPECT_EQ(operador, "Contendo");
    runner->OnForm("TF_PesquisaGlobal5", [&](ui::Form& f) { f.ModalResult.Set(ui::mrCancel); });
    // Cancelling gives an empty string, so a caller can tell it from a chosen code.
    EXPECT_EQ(anterior->abrePesquisaGlobal(sql), "");
}

// ---------------------------------------------------------------- tax-group readers

TEST_F(TelaAnterior, TheTaxGroupReaders) {
    // One screen of each generation side by side, because the readers differ between them. This
    // one belongs to the fixture; the other is a local and must be freed at the end.
    Anterior& v2 = CriaAnterior(LayoutXmlAnterior::Intermediario, CTe("2.00", "CTe" + kChaveCTe, ""), "CTE");
    korva::TelaImportacaoXml* t1 = korva::NovaTelaImportacaoXml(LayoutXmlAnterior::Primeiro, "1.04", registro);
    auto& v1 = dynamic_cast<Anterior&>(t1->Formulario());
    // A table row: the tax group as text, the reader to run on a screen, and the reader's fields
    // joined with bars for comparison.
    struct Caso {
        const char* descricao;
        Anterior* tela;
        std::string grupo;  // the item's imposto (or the CT-e's imp)
        std::function<void(Anterior&, xml::Node)> le;
        std::function<std::string(Anterior&)> lido;
        std::string esperado;
    };
    // Seven values in fixed order: CST, rate, base and value, then rate, base and value of the ST.
    // An empty field leaves adjacent bars, so "102||||||" means that only the CST was read.
    auto icms = [](Anterior& a) {
        return a.CstICMS + "|" + a.AliquotaICMS + "|" + a.BaseICMS + "|" + a.ValorICMS + "|" + a.AliquotaICMSST + "|" +
               a.BaseICMSST + "|" + a.ValorICMSST;
    };
    // The NF-e readers get the tax group itself, while the CT-e reader gets its parent and finds
    // the ICMS on its own.
    auto leICMS = [](Anterior& a, xml::Node n) { a.leGrupoICMS(Grupo(n, "ICMS")); };
    auto leCTe = [](Anterior& a, xml::Node n) { a.leGrupoICMSCTe(n); };
    auto ipi = [](Anterior& a) { return a.CstIPI + "|" + a.AliquotaIPI + "|" + a.BaseIPI + "|" + a.ValorIPI; };
    auto pis = [](Anterior& a) { return a.CstPIS + "|" + a.AliquotaPIS + "|" + a.BasePIS + "|" + a.ValorPIS; };
    auto cofins = [](Anterior& a) {
        return a.CstCOFINS + "|" + a.AliquotaCOFINS + "|" + a.BaseCOFINS + "|" + a.ValorCOFINS;
    };
    // The origin digit goes before a CST, so 0 and 00 give "000", but not before a CSOSN, which
    // stays "102". For ICMS40 the second generation takes vICMSDeson, 3.40, and the first takes
    // vICMS, 9.99. ICMSPart and the CT-e's ICMSSN are not read and leave the fields empty. A
    // CT-e's ICMS45 has zeros for rate, base and value. PISQtde gives its CST and value but no
    // rate or base.
    const Caso casos[] = {
        {"ICMS00", &v2,
         "<ICMS><ICMS00><orig>0</orig><CST>00</CST><vBC>100.00</vBC><pICMS>17.00</pICMS><vICMS>17.00</vICMS>"
         "</ICMS00></ICMS>",
         leICMS, icms, "000|17.00|100.00|17.00|||"},
        {"ICMSSN102", &v2, "<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>", leICMS, icms,
         "102||||||"},
        {"ICMSSN500", &v2,
         "<ICMS><ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>80.00</vBCSTRet><vICMSSTRet>9.60</vICMSSTRet>"
         "</ICMSSN500></ICMS>",
         leICMS, icms, "500||80.00|||9.60|"},
        {"ICMSPart", &v2,
         "<ICMS><ICMSPart><orig>0</orig><CST>10</CST><vBC>100.00</vBC><pICMS>12.00</pICMS><vICMS>12.00</vICMS>"
         "</ICMSPart></ICMS>",
         leICMS, icms, "||||||"},
        {"ICMS40 of 3.10", &v2,
         "<ICMS><ICMS40><orig>1</orig><CST>40</CST><vICMSDeson>3.40</vICMSDeson><vICMS>9.99</vICMS></ICMS40></ICMS>",
         leICMS, icms, "140|||3.40|||"},
        {"ICMS40 of 2.00", &v1,
         "<ICMS><ICMS40><orig>1</orig><CST>40</CST><vICMSDeson>3.40</vICMSDeson><vICMS>9.99</vICMS></ICMS40></ICMS>",
         leICMS, icms, "140|||9.99|||"},
        {"CT-e ICMS45", &v2, "<ICMS><ICMS45><CST>45</CST></ICMS45></ICMS>", leCTe, icms, "45|0|0|0|||"},
        {"CT-e ICMS90", &v2,
         "<ICMS><ICMS90><CST>90</CST><pRedBC>10.00</pRedBC><vBC>90.00</vBC><pICMS>12.00</pICMS><vICMS>10.80</vICMS>"
         "<vCred>1.00</vCred></ICMS90></ICMS>",
         leCTe, icms, "90|12.00|90.00|10.80|10.00|90.00|1.00"},
        {"CT-e ICMSSN", &v1, "<ICMS><ICMSSN><indSN>1</indSN></ICMSSN></ICMS>", leCTe, icms, "||||||"},
        {"IPI with neither group", &v2, "<IPI><cEnq>999</cEnq><IPITrib><vIPI>1.00</vIPI></IPITrib></IPI>",
         [](Anterior& a, xml::Node n) { a.leGrupoIPI(Grupo(n, "IPI")); }, ipi, "|||"},
        {"IPITrib", &v2,
         "<IPI><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>5.00</pIPI><vIPI>5.00</vIPI></IPITrib></IPI>",
         [](Anterior& a, xml::Node n) { a.leGrupoIPI(Grupo(n, "IPI")); }, ipi, "50|5.00|100.00|5.00"},
        {"PISQtde", &v2, "<PIS><PISQtde><CST>03</CST><qBCProd>10</qBCProd><vAliqProd>0.5</vAliqProd>"
                         "<vPIS>5.00</vPIS></PISQtde></PIS>",
         [](Anterior& a, xml::Node n) { a.leGrupoPISCOFINS(Grupo(n, "PIS"), "PIS"); }, pis, "03|||5.00"},
        {"COFINSAliq", &v1, "<COFINS><COFINSAliq><CST>01</CST><vBC>100.00</vBC><pCOFINS>7.60</pCOFINS>"
                            "<vCOFINS>7.60</vCOFINS></COFINSAliq></COFINS>",
         [](Anterior& a, xml::Node n) { a.leGrupoPISCOFINS(Grupo(n, "COFINS"), "COFINS"); }, cofins,
         "01|7.60|100.00|7.60"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.descricao);
        const xml::Document doc = xml::Document::Parse(
            std::string("<imposto xmlns=\"http://www.portalfiscal.inf.br/nfe\">") + c.grupo + "</imposto>");
        // A value of the item read before must not stay.
        c.tela->CstICMS = c.tela->ValorICMS = c.tela->CstIPI = c.tela->ValorPIS = "antes";
        // The node points into `doc`, which lives for this pass, so the reader has to copy what it
        // keeps. The fields preset to "antes" make a reader that skips an unknown group without
        // clearing show up in the comparison.
        c.le(*c.tela, doc.Root());
        EXPECT_EQ(c.lido(*c.tela), c.esperado);
    }
    // Not held by the fixture, so TearDown would not free it.
    v1.Free();
}

}  // namespace
}  // namespace anterior
}  // namespace tela_teste
