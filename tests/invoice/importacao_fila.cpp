// "&Gerar Nota Entrada" and the Multi-CTe batch as a clerk has them: the
// checks of the one marked document against a loopback tax authority, the
// exact lines of the results log, and the hand-over to the mapping screen,
// played here by a screen of the test's own registered as the XML import's
// folder registers its screen; then the batch's unattended imports, each
// row's outcome in its CTE_LOG_ERROS.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "invoice/register/U_Nota_Entrada_Novo_importacao.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/xml/xml.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "tests/invoice/commands_apoio.h"

namespace comandos_teste {
namespace {

namespace fs = std::filesystem;

// The documents built here name this issuer, and SetUp registers a supplier with the same CNPJ.
// The two must stay equal, or the supplier check would refuse the documents that are meant to
// pass.
const std::string kEmitente = "45987321000106";

// Builds a 44-digit access key in the order the standard gives: state, year and month, CNPJ,
// model, series, number, emission type, code, check digit. ChaveFila("55", 1) is "42" "2611", the
// issuer, "55" "001" "000000001" "1" "00000001" "0". Model 55 takes state 42 and any other takes
// 43. The last digit is a fixed 0, not calculated.
std::string ChaveFila(const std::string& modelo, int n) {
    std::string numero = std::to_string(n);
    // Pads the number to nine digits, so n may not have more than nine. The batch's save hook cuts
    // the number back out at offset 25, which is 2 + 4 + 14 + 2 + 3.
    numero = std::string(9 - numero.size(), '0') + numero;
    return std::string(modelo == "55" ? "42" : "43") + "2611" + kEmitente + modelo + "001" + numero + "1" +
           "00000001" + "0";
}

// The smallest NF-e with its protocol that these tests need: the version on the root, on infNFe
// and on the protocol, the issuer's CNPJ, and status 100. It has no items and no signature.
std::string NFe(const std::string& chave, const std::string& versao) {
    return std::string("<nfeProc versao=\"") + versao + "\" xmlns=\"" + xml::kNFeNamespace + "\"><NFe><infNFe Id=\"NFe" +
           chave + "\" versao=\"" + versao + "\"><emit><CNPJ>" + kEmitente +
           "</CNPJ></emit></infNFe></NFe><protNFe versao=\"" + versao + "\"><infProt><chNFe>" + chave +
           "</chNFe><cStat>100</cStat></infProt></protNFe></nfeProc>";
}

// Unlike NFe, this carries no protocol, so the document itself says nothing of its standing; tests
// set that through sefaz.StatusCTe.
std::string CTe(const std::string& chave, const std::string& versao) {
    return std::string("<cteProc versao=\"") + versao + "\" xmlns=\"" + xml::kCTeNamespace + "\"><CTe><infCte Id=\"CTe" +
           chave + "\" versao=\"" + versao + "\"><emit><CNPJ>" + kEmitente +
           "</CNPJ></emit></infCte></CTe></cteProc>";
}

// The root element tells this kind from a CT-e, since the Id inside still begins with "CTe" and
// the namespace is the same. It has no issuer.
std::string GTVe(const std::string& chave) {
    return std::string("<GTVeProc versao=\"4.00\" xmlns=\"") + xml::kCTeNamespace + "\"><GTVe><infCte Id=\"CTe" +
           chave + "\"/></GTVe></GTVeProc>";
}

// What the test's mapping screen saw and did.
struct Historia {
    // Equal counts mean that each screen built was also destroyed, whether or not it was ever
    // shown.
    int criadas = 0, liberadas = 0;
    // Calls in the order they came, over all screens of the test together, so one list can hold
    // the calls of two screens.
    std::vector<std::string> chamadas;
    // Optional behaviour for the save. A test may read the screen here, throw, or ask a question;
    // when it is empty, the save just succeeds.
    std::function<void(korva::TelaImportacaoXml&)> grava;
};
// Points at the running fixture's record, because the register builds the screen through a factory
// and the test cannot pass it in. TelaTeste uses it unchecked, constructor and destructor
// included, so its screens may live only between SetUp and TearDown.
Historia* gHistoria = nullptr;

// The mapping screen as its folder will register it: reads the issuer from
// the XML it is given, records what the register sets and calls.
class TelaTeste : public ui::Form, public korva::TelaImportacaoXml {
public:
    explicit TelaTeste(ui::Component* owner) : ui::Form(owner) {
        Name = "F_Nota_Entrada_DE_PARA_Produtos_V3_Novo";
        Caption = "Importação de XML CTe 3.00 e NFe 4.00";
        // Clears the shared switch with each new screen. A later "Grava MultiCTe" in the record
        // therefore proves that the switch was set after the screen was built.
        korva::vImportacaoMultiCte = false;
        ++gHistoria->criadas;
    }
    ~TelaTeste() override { ++gHistoria->liberadas; }
    // EsperaTela waits for a form by this exact class name, so the two strings must change
    // together.
    const char* ClassName() const override { return "TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo"; }
    ui::Form& Formulario() override { return *this; }
    void CarregaXML(const std::string& t) override { texto = t; }
    // Works on the text left by CarregaXML, which has to be called first. The species picks the
    // namespace: "NFE" reads the NF-e issuer, and any other value is read as a CT-e.
    void ExecutaWS(const std::string& especie) override {
        const xml::Document doc = xml::Document::Parse(texto);
        CNPJEmitente = especie == "NFE" ? doc.Value("//nfe:emit/nfe:CNPJ", {{"nfe", xml::kNFeNamespace}})
                                        : doc.Value("//cte:emit/cte:CNPJ", {{"cte", xml::kCTeNamespace}});
        gHistoria->chamadas.push_back("ExecutaWS " + especie);
    }
    void HabilitaDesabilitaImpostoEntradaAutomatico() override { gHistoria->chamadas.push_back("Habilita"); }
    void CarregaDadosNotaFiscal() override { gHistoria->chamadas.push_back("Carrega"); }
    void DefineDatas(rtl::TDateTime e, rtl::TDateTime d) override { emissao = e, entrada = d; }
    void DefineCategoria(const std::string& c) override { categoria = c; }
    void edt_CategoriaEntradaExit(ui::Component*) override { gHistoria->chamadas.push_back("Categoria " + categoria); }
    void B_GravaClick(ui::Component*) override {
        // The call is recorded before the hook runs, so a save that the hook refuses by throwing
        // still counts as attempted.
        gHistoria->chamadas.push_back(std::string("Grava") + (korva::vImportacaoMultiCte ? " MultiCTe" : ""));
        if (gHistoria->grava) gHistoria->grava(*this);
    }
    std::string texto, categoria;
    // Both dates stay 0 until DefineDatas is called, so a test can tell that the batch passed
    // them.
    rtl::TDateTime emissao = 0, entrada = 0;
};

class Importacao : public RegistroTeste {
protected:
    void SetUp() override {
        // The components' settings files in a folder of this test's own, so
        // that the tests of this program run at once.
        std::string modelo = (fs::temp_directory_path() / "korva-manifesto-XXXXXX").string();
        // mkdtemp replaces the six X characters inside the string itself, which is why the
        // template is a writable local and the folder is taken from it afterwards.
        ASSERT_NE(::mkdtemp(modelo.data()), nullptr);
        pasta = modelo;
        // The settings folder is redirected before the base SetUp and before the register opens,
        // so both run with this test's own files.
        korva::definePastaConfiguracaoEdoc(pasta.string());
        sefaz.Start();
        sefaz.EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "SC");
        sefaz.EscreveConfiguracao((pasta / "cteConfig.ini").string(), "CTe", "SC");
        RegistroTeste::SetUp();
        gHistoria = &historia;
        // Registering returns the factory that was there before. It is kept so that TearDown can
        // hand it back; a lost one would leave later tests in the process with a factory that
        // writes through a null gHistoria.
        telaAntes = korva::RegistraTelaImportacaoXml([](ui::Component* owner) { return new TelaTeste(owner); });
        // Starts from empty queue, XML, event and batch tables, so the fixed ids the tests insert
        // meet no rows of the demo data.
        for (const char* t : {"KORVA_FIS.MDE_CONSULTARETORNO", "KORVA_FIS.MDE_XMLNFE", "KORVA_NFE.HISTORICO_MANIFESTO",
                              "KORVA_VEN.ITEM_MULTICTE"})
            Executa(std::string("DELETE FROM ") + t);
        const peers::TestPki& pki = peers::SharedPki();
        // Points company 1 at the test certificate and its password, to go with the loopback
        // authority's settings written above.
        Executa("UPDATE KORVA_NFE.PARAMETROS SET CAMINHO_CERTIFICADO = :cert, SENHA_CERTIFICADO = :senha"
                " WHERE CODIGO_EMPRESA = 1",
                {{"cert", rtl::Variant(pki.ClientP12.string())}, {"senha", rtl::Variant(pki.P12Password)}});
        // The issuer of the documents is a registered supplier.
        // The issuer is this test's own supplier: the demo's entity of that CNPJ steps aside.
        Executa("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = NULL WHERE CPF_CNPJ = :cnpj", {{"cnpj", rtl::Variant(kEmitente)}});
        // Code 9901 comes back as the last field of the text EsperaTela builds for an NF-e.
        // Reinicia recreates the FORNECEDOR row but leaves this entity alone, so the entity has to
        // be inserted only once.
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, ATIVA, NOME, TIPO_ENTIDADE, CPF_CNPJ, UF)"
                " VALUES (9901, 9901, 1, 'TRANSPORTES EMITENTE', 'J', :cnpj, 'RS')",
                {{"cnpj", rtl::Variant(kEmitente)}});
        Executa("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, CGC, RAZAO_SOCIAL)"
                " VALUES (9901, 9901, :cnpj, 'TRANSPORTES EMITENTE')",
                {{"cnpj", rtl::Variant(kEmitente)}});
        // The register opens last, when the settings, the certificate, the supplier and the test's
        // screen are all in place.
        ASSERT_NE(Abre(), nullptr);
    }

    // The base is torn down while gHistoria still points at the record, since a TelaTeste
    // destroyed at that stage counts itself through the pointer.
    void TearDown() override {
        RegistroTeste::TearDown();
        korva::RegistraTelaImportacaoXml(std::move(telaAntes));
        gHistoria = nullptr;
        korva::definePastaConfiguracaoEdoc("");
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not turn a passing test into a failed one.
        fs::remove_all(pasta, ec);
        sefaz.peer.Stop();
    }

    // A queue row of the key, with its XML stored unless `xml` is empty.
    void Documento(int id, const std::string& chave, const std::string& especie, const std::string& xml,
                   const std::string& situacao = "AUTORIZADA") {
        // The id also serves as the document number. XML_DOWNLOAD follows the xml argument, so by
        // default the flag agrees with what is stored; a test that wants them to disagree changes
        // the stored text afterwards.
        Executa("INSERT INTO KORVA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, CHAVE, NNF, SERIE,"
                " DHEMI, TIPO_CONSULTA, SITUACAO_NFE, CNPJ_EMITENTE, NOME_EMITENTE, CIENCIAOPERACAO_CONFIRMADA,"
                " XML_DOWNLOAD, ORIGEM_XML, IGNORAR_IMPORTACAO, NSU)"
                " VALUES (:id, 1, :chave, :id, '1', TRUNC(SYSDATE), :especie, :situacao, :cnpj, 'EMITENTE', 'S',"
                " :baixado, 'A', 0, '1')",
                {{"id", rtl::Variant(id)},
                 {"chave", rtl::Variant(chave)},
                 {"especie", rtl::Variant(especie)},
                 {"situacao", rtl::Variant(situacao)},
                 {"cnpj", rtl::Variant(kEmitente)},
                 {"baixado", rtl::Variant(xml.empty() ? "N" : "S")}});
        // The stored XML takes the same id as its queue row, which lets a test address it
        // directly, as the blank XML case does with ID_XMLNFE = 3.
        if (!xml.empty())
            Executa("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_XMLNFE, CHAVE, ID_MDECONSULTARETORNO, TIPO_CONSULTA,"
                    " ARQUIVO_XML) VALUES (:id, :chave, :id, :especie, :xml)",
                    {{"id", rtl::Variant(id)},
                     {"chave", rtl::Variant(chave)},
                     {"especie", rtl::Variant(especie)},
                     {"xml", rtl::Variant(xml)}});
    }

    // Records a manifest event dated one day back. The id is always 1, so the helper is meant for
    // a single event between two clearings of the table.
    void Evento(const std::string& chave, const std::string& evento) {
        Executa("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, DATA_EVENTO)"
                " VALUES (1, :chave, :evento, SYSDATE - 1)",
                {{"chave", rtl::Variant(chave)}, {"evento", rtl::Variant(evento)}});
    }

    // Opens the import tab and runs the search. Rows must be inserted before this call, because
    // Marca looks only at what the grid has loaded.
    void NaFila() {
        ui::Application->UserAct(registro->pgPrincipal,
                                 [&] { registro->pgPrincipal->SelectPage(registro->tsImportacaoXML); });
        ui::Application->UserClick(registro->btnLocaliza);
    }

    // Finds the row by the key as displayed and toggles its check box. A second call with the same
    // key would take the mark off again. A missing key is reported as a failure, but the test goes
    // on.
    void Marca(const std::string& chave) {
        ui::GridBandedTableView* v = registro->view_ImportacaoXml;
        for (int i = 0; i < v->ViewRowCount(); ++i)
            if (v->DisplayText(v->ViewRows()[i].Record, v->ColumnByFieldName("CHAVE")) == chave) {
                // The toggle takes the position in the view, while the text above is read through
                // the record behind that position; the two numbers may differ once a view is
                // sorted or filtered.
                ui::Application->UserAct(registro->grd_ImportacaoXml,
                                         [&] { v->ToggleCheck(i, v->ColumnByFieldName("CHECK")); });
                return;
            }
        ADD_FAILURE() << "not in the queue: " << chave;
    }

    // The screen's fields when it was shown, as "company|state|key|species|supplier".
    void EsperaTela(std::string* visto) {
        // The handler runs while the screen is open, inside the later Gera call, so it must be
        // registered first and the string must outlive that click. If no screen appears, the
        // string stays empty and the comparison in the test fails.
        runner->OnForm("TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo", [visto](ui::Form& f) {
            auto& t = dynamic_cast<TelaTeste&>(f);
            *visto = rtl::FormatFloat("0", t.CodigoEmpresa) + "|" + t.UfEmpresa + "|" + t.nChaveAcesso + "|" +
                     t.nEspecie + "|" + rtl::FormatFloat("0", t.codigo_fornecedor);
            // Gives the modal screen its result, so that it closes and the click that opened it
            // can return.
            t.ModalResult = ui::mrCancel;
        });
    }

    // A clean queue and authority between the cases of one test.
    void Reinicia() {
        for (const char* t : {"KORVA_FIS.MDE_CONSULTARETORNO", "KORVA_FIS.MDE_XMLNFE", "KORVA_NFE.HISTORICO_MANIFESTO",
                              "KORVA_MAT.NOTA_ENTRADA"})
            Executa(std::string("DELETE FROM ") + t);
        // Deleting and inserting again gives the same supplier whether or not the case before
        // removed it, as the "unknown supplier" case does.
        Executa("DELETE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 9901");
        Executa("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, CGC, RAZAO_SOCIAL)"
                " VALUES (9901, 9901, :cnpj, 'TRANSPORTES EMITENTE')",
                {{"cnpj", rtl::Variant(kEmitente)}});
        // With no document to distribute, the authority answers that nothing was found. A case
        // that needs a positive answer must set one after this point.
        sefaz.DocumentoDistribuicao.clear();
        sefaz.EsquemaDistribuicao.clear();
        sefaz.StatusCTe = "100";
        runner->ClearRecord();
        registro->redtResultado->Clear();
        // The record is overwritten in place, so gHistoria remains valid. The counts start again
        // from zero and an earlier save hook is dropped.
        historia = Historia{};
    }

    void Gera() { ui::Application->UserClick(registro->b_importa_nota); }

    // Returns the log lines of one colour in their order. Comparing the whole result therefore
    // also catches a line too many or two lines swapped.
    std::vector<std::string> Linhas(ui::TColor cor) {
        std::vector<std::string> r;
        for (const ui::ColorLog::Line& l : registro->redtResultado->AllLines())
            if (l.Color == cor) r.push_back(l.Text);
        return r;
    }

    fs::path pasta;
    // Holds the factory for the current layouts only; a test that replaces the screen of an
    // earlier layout must restore that one itself.
    korva::CriaTelaImportacaoXml telaAntes;  // the build's own, put back after the test
    // gHistoria points here, so the record lives as long as the fixture and can be read after the
    // screens themselves are gone.
    Historia historia;
    peers::SefazTeste sefaz{KORVA_TEST_DATA "/fiscal/esquemas"};
};

// ---------------------------------------------------------------- hand-over

TEST_F(Importacao, TheOneMarkedAuthorisedNfeReachesTheScreenAndAHostTransactionStaysOpen) {
    // Two documents of the same issuer, differing only in number and queue state. With both
    // marked, the hand-over can pass only if the cancelled one is left out of the count.
    const std::string chave = ChaveFila("55", 1), cancelada = ChaveFila("55", 2);
    Documento(1, chave, "NFE", NFe(chave, "4.00"));
    Documento(2, cancelada, "NFE", NFe(cancelada, "4.00"), "CANCELADA");
    sefaz.DocumentoDistribuicao = peers::NfeProcTeste(chave, "100");
    NaFila();
    Marca(chave);
    Marca(cancelada);  // only the authorised one counts
    // The host has pending work of its own in the shared session.
    conn->StartTransaction();
    // This row is the probe: it is written inside the open transaction and never committed by the
    // test.
    Executa("INSERT INTO KORVA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (77, 78)");
    std::string visto;
    EsperaTela(&visto);
    Gera();
    ASSERT_TRUE(falhas.empty()) << falhas.front();

    // Company 1, its state SC, the marked key, the species and supplier 9901, which was found
    // through the issuer's CNPJ.
    EXPECT_EQ(visto, "1|SC|" + chave + "|NFE|9901");
    EXPECT_EQ(historia.criadas, 1);
    EXPECT_EQ(historia.liberadas, 1);
    // The authority was asked; a hand-over that went through leaves a clean log.
    EXPECT_FALSE(sefaz.Pedidos().empty());
    EXPECT_TRUE(registro->redtResultado->AllLines().empty());
    // Nothing of the host's was committed.
    EXPECT_TRUE(conn->InTransaction());
    // If the hand-over had committed anywhere, the probe row would survive this rollback and the
    // count below would be 1.
    conn->Rollback();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.FILIAL WHERE CODIGO_EMPRESA = 77"), "0");
}

// The limit is on marks that count, so both rows here are authorised. With no mark there is only a
// red line; with two there is a warning box as well as the line.
TEST_F(Importacao, TwoMarksAreRefusedWithTheWarningAndNoneWithTheLine) {
    Documento(1, ChaveFila("55", 1), "NFE", NFe(ChaveFila("55", 1), "4.00"));
    Documento(2, ChaveFila("55", 2), "NFE", NFe(ChaveFila("55", 2), "4.00"));
    NaFila();
    Gera();
    EXPECT_EQ(Linhas(ui::clRed), std::vector<std::string>{"Nenhuma nota foi selecionada para gerar a entrada!"});
    Marca(ChaveFila("55", 1));
    Marca(ChaveFila("55", 2));
    // From here on a box without a prepared answer fails the test, so the expected warning is
    // announced before the click.
    runner->Strict(true);
    runner->Answer("Não é permitido selecionar mais que 1 nota simultaneamente!", ui::mrOk);
    Gera();
    ASSERT_EQ(runner->Messages().size(), 1u);
    EXPECT_EQ(runner->Messages()[0].Kind, ui::MsgDlgType::mtWarning);
    EXPECT_EQ(Linhas(ui::clRed).back(), "Não é permitido selecionar mais que 1 nota simultaneamente!");
    EXPECT_EQ(historia.criadas, 0);
    // Both refusals come before the authority is asked and before a screen is built.
    EXPECT_TRUE(sefaz.Pedidos().empty());
}

// Each refusal: its exact red lines, and no screen shown.
TEST_F(Importacao, EachRefusalLeavesItsRedLinesAndShowsNoScreen) {
    struct Caso {
        const char* nome;
        // Inserts the rows of the case and sets what the authority will answer. It runs after
        // Reinicia, which would otherwise wipe both.
        std::function<std::string()> prepara;  // the key marked
        std::vector<std::string> vermelhas;
        // What happens between the marking and the click (another clerk's work).
        std::function<void()> entretanto = [] {};
    };
    const std::string k = ChaveFila("55", 5), c = ChaveFila("57", 6);
    const std::string aChave = " - Chave de Acesso: " + k;
    std::vector<Caso> casos = {
        {"cancelled at the authority",
         [&] {
             // The queue row says AUTORIZADA and the stored XML has status 100, so the refusal can
             // come only from the 101 that the authority returns.
             Documento(5, k, "NFE", NFe(k, "4.00"));
             sefaz.DocumentoDistribuicao = peers::NfeProcTeste(k, "101");
             return k;
         },
         {"Essa NFe foi cancelada na SEFAZ! Chave de acesso: " + k}},
        {"denied summary",
         [&] {
             Documento(5, k, "NFE", NFe(k, "4.00"));
             // The authority returns a summary rather than the full document here, so the schema
             // name is changed with it. A denied document is refused in the same words as a
             // cancelled one.
             sefaz.DocumentoDistribuicao = peers::ResNFeTeste(k, "2");
             sefaz.EsquemaDistribuicao = "resNFe_v1.01.xsd";
             return k;
         },
         {"Essa NFe foi cancelada na SEFAZ! Chave de acesso: " + k}},
        {"cancelled CT-e",
         [&] {
             Documento(6, c, "CTE", CTe(c, "4.00"));
             sefaz.StatusCTe = "101";
             return c;
         },
         {"Esse CTe foi cancelado na SEFAZ! Chave de acesso: " + c}},
        {"status that confirms nothing",
         [&] {
             Documento(5, k, "NFE", NFe(k, "4.00"));
             return k;  // the distribution finds nothing (137)
         },
         {"Nenhum documento localizado"}},
        {"refusing event",
         [&] {
             // The authority confirms the document with status 100, which leaves the event as the
             // one reason to refuse.
             Documento(5, k, "NFE", NFe(k, "4.00"));
             sefaz.DocumentoDistribuicao = peers::NfeProcTeste(k, "100");
             Evento(k, "OR");
             return k;
         },
         {"Não é permitido gerar entrada quando o evento do Manifesto é \"Desconhecimento da Operação\", "
          "\"Operação não realizada\" ou \"Desacordo(CTe)\"! Chave de acesso: " + k}},
        {"NF-e 3.10",
         [&] {
             // The version is wrong in the stored XML while the authority still confirms the key.
             // Two lines follow: the reason itself, then the abort it causes, with the key added.
             Documento(5, k, "NFE", NFe(k, "3.10"));
             sefaz.DocumentoDistribuicao = peers::NfeProcTeste(k, "100");
             return k;
         },
         {"Versão de XML não suportada! Apenas permitida versão 4.00 do layout da NFe! Chave de Acesso: " + k,
          "Erro ao importar XML: Operation aborted" + aChave}},
        {"CT-e 2.00",
         [&] {
             // Reinicia has put the CT-e status back to 100, so the document gets past the
             // authority and is stopped by its layout.
             Documento(6, c, "CTE", CTe(c, "2.00"));
             return c;
         },
         {"Versão de XML não suportada! Apenas permitidas as versões 3.00 e 4.00 do layout do CTe!",
          "Erro ao importar XML: Operation aborted - Chave de Acesso: " + c}},
        {"duplicate",
         [&] {
             Documento(5, k, "NFE", NFe(k, "4.00"));
             sefaz.DocumentoDistribuicao = peers::NfeProcTeste(k, "100");
             return k;
         },
         {"Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\rDocumento: 4321\r"
          "Data de Entrada: 10/11/2026\rChave de Acesso: " + k},
         [&] {
             // The invoice appears only after the row was listed and marked, so the check has to
             // look at the click and not rely on the search. 4321 returns as "Documento" in the
             // message; the date shown is the one Nota fills in, as only the key is changed.
             NotaTeste n = Nota(7001, 4321);
             n.chave = k;
             NovaNota(n);
         }},
        {"unknown supplier",
         [&] {
             Documento(5, k, "NFE", NFe(k, "4.00"));
             sefaz.DocumentoDistribuicao = peers::NfeProcTeste(k, "100");
             // The entity with this CNPJ remains and only the supplier row goes, so an entity
             // alone is not enough to pass.
             Executa("DELETE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 9901");
             return k;
         },
         {"Fornecedor não cadastrado! Chave de Acesso: " + k}},
    };
    // Each case starts with Reinicia, then prepares, searches, marks, lets the other clerk act,
    // and clicks. Preparing after the search would leave the row out of the grid.
    for (Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Reinicia();
        const std::string marcada = caso.prepara();
        NaFila();
        Marca(marcada);
        caso.entretanto();
        Gera();
        EXPECT_EQ(Linhas(ui::clRed), caso.vermelhas);
        EXPECT_TRUE(runner->FormsShown().empty());
        // A refusal may come before or after the screen was built, so the count itself is not
        // fixed; what matters is that a screen built and never shown is still freed.
        EXPECT_EQ(historia.criadas, historia.liberadas);
        ASSERT_TRUE(falhas.empty()) << falhas.front();
    }
    // Row 5 is now the one of the last case, since the table is emptied before each. It shows that
    // a refusal for want of a supplier leaves the document's state unchanged.
    EXPECT_EQ(Valor("SELECT SITUACAO_NFE FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO = 5"),
              "AUTORIZADA");
}

TEST_F(Importacao, ACancelledDocumentIsMarkedSoInTheQueue) {
    const std::string c = ChaveFila("57", 6);
    // The row starts as AUTORIZADA, so the CANCELADA read at the end was written by the click,
    // from the authority's 101.
    Documento(6, c, "CTE", CTe(c, "3.00"));
    sefaz.StatusCTe = "101";
    NaFila();
    Marca(c);
    Gera();
    EXPECT_EQ(Valor("SELECT SITUACAO_NFE FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO = 6"),
              "CANCELADA");
    // The CT-e was asked of the state of its key (43, RS).
    ASSERT_FALSE(sefaz.Pedidos().empty());
}

TEST_F(Importacao, AGtveFileIsMarkedInvalidAndIgnored) {
    const std::string c = ChaveFila("57", 8);
    // The row is queued as an ordinary authorised CT-e; only the root of its XML shows that it is
    // a GTVe.
    Documento(8, c, "CTE", GTVe(c));
    NaFila();
    Marca(c);
    Gera();
    const auto vermelhas = Linhas(ui::clRed);
    ASSERT_FALSE(vermelhas.empty());
    EXPECT_EQ(vermelhas.front(), "Erro ao importar XML - Tipo GTVe!");
    EXPECT_EQ(Linhas(ui::clBlack).back(),
              "Chave de Acesso Removida da Listagem, Clique no botão Localizar para atualizar!");
    // One query checks three changes to the row: the new state, the mark for an invalid file, and
    // the switch that keeps it out of the import.
    EXPECT_EQ(Valor("SELECT SITUACAO_NFE || '|' || ARQUIVO_XML_INVALIDO || '|' || IGNORAR_IMPORTACAO"
                    " FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO = 8"),
                  "GTVe|S|1");
    EXPECT_TRUE(runner->FormsShown().empty());
}

TEST_F(Importacao, WithoutTheXmlImportInTheBuildTheHandOverStopsAfterItsChecks) {
    // Leaves the register without a factory. The value returned here is the test's own and may be
    // dropped, because telaAntes already holds the one TearDown restores.
    korva::RegistraTelaImportacaoXml({});
    const std::string k = ChaveFila("55", 1);
    Documento(1, k, "NFE", NFe(k, "4.00"));
    sefaz.DocumentoDistribuicao = peers::NfeProcTeste(k, "100");
    NaFila();
    Marca(k);
    Gera();
    // The authority confirms the NF-e and the supplier exists, so the missing screen is the only
    // thing left to complain about, and the one red line says so.
    EXPECT_EQ(Linhas(ui::clRed),
              std::vector<std::string>{"Erro ao importar XML: A tela \"Importação de XML CTe 3.00 e NFe 4.00\" não "
                                       "está disponível nesta versão da biblioteca. - Chave de Acesso: " + k});
    EXPECT_TRUE(runner->FormsShown().empty());
}

TEST_F(Importacao, AnAuthorisedCteGoesToTheScreenAsCte) {
    const std::string c = ChaveFila("57", 9);
    Documento(9, c, "CTE", CTe(c, "4.00"));
    NaFila();
    Marca(c);
    std::string visto;
    EsperaTela(&visto);
    Gera();
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    // The supplier is 0 although the issuer is registered as 9901: for a CT-e this field is not
    // filled when the screen is shown. The state is the company's SC, while the key begins with
    // 43.
    EXPECT_EQ(visto, "1|SC|" + c + "|CTE|0");
    EXPECT_FALSE(sefaz.Pedidos().empty());
    EXPECT_EQ(historia.criadas, historia.liberadas);
}

TEST_F(Importacao, AnEmptyStoredXmlIsDownloadedBeforeTheHandOver) {
    const std::string k = ChaveFila("55", 3);
    Documento(3, k, "NFE", NFe(k, "4.00"));
    // The queue says "Sim" but the stored text is blank.
    Executa("UPDATE KORVA_FIS.MDE_XMLNFE SET ARQUIVO_XML = ' ' WHERE ID_XMLNFE = 3");
    // The same complete document answers both requests: its status 100 gives the standing, and its
    // text is what the download stores.
    sefaz.DocumentoDistribuicao = NFe(k, "4.00");
    NaFila();
    Marca(k);
    std::string visto;
    EsperaTela(&visto);
    Gera();
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    EXPECT_EQ(visto, "1|SC|" + k + "|NFE|9901");
    // A count of 1 means that the download was saved and that the key has not ended up with two
    // stored XMLs.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.MDE_XMLNFE WHERE CHAVE = '" + k + "' AND ARQUIVO_XML LIKE '<nfeProc%'"),
              "1");
    // One question for the standing, one for the download.
    EXPECT_EQ(sefaz.Pedidos().size(), 2u);
}

// ---------------------------------------------------------------- Multi-CTe batch

class LoteMultiCte : public Importacao {
protected:
    // Adds a complete batch configuration for company 1 to the fixture: automatic taxes active
    // from 01/11/2026, before the default issue date of the rows, plus category, account and cost
    // object. A test breaks one of these to see its message.
    void SetUp() override {
        Importacao::SetUp();
        Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE('01/11/2026', 'DD/MM/YYYY')");
        // Removes an account of that number first, so the insert works whether or not the demo
        // data has one, and the description is the one a later test expects.
        Executa("DELETE FROM KORVA_FIS.CONTA_CONTABIL WHERE CONTA = 3101");
        Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, DESCRICAO, POSSUI_CENTRO_CUSTO)"
                " VALUES (3101, 1, 'FRETES SOBRE COMPRAS', 1)");
        Executa("UPDATE KORVA_VEN.PARAMETROS SET MULTICTE_CATEGORIA = 1, MULTICTE_COMP_CATEGORIA = 1,"
                " MULTICTE_CONTA_CONTABIL = 3101, MULTICTE_OBJETO_CUSTO = 10 WHERE CODIGO_EMPRESA = 1");
    }

    // Adds one batch row with no error log. Its id is also the CT-e number and the number inside
    // the key, so tests can go from a key back to its row.
    void Linha(int id, const std::string& versao, const std::string& emissao = "20/11/2026") {
        const std::string c = ChaveFila("57", id);
        Executa("INSERT INTO KORVA_VEN.ITEM_MULTICTE (ID_ITEM_MULTICTE, INTEGRADO, PROTOCOLO_INTEGRACAO, CTE_NUMERO,"
                " CTE_SERIE, CTE_CHAVE_ACESSO, CTE_DATA_EMISSAO, CTE_SITUACAO, CTE_FINALIZADO, CTE_XML)"
                " VALUES (:id, 1, :protocolo, :id, '1', :chave, TO_DATE(:emissao, 'DD/MM/YYYY'), 'A', 0, :xml)",
                {{"id", rtl::Variant(id)},
                 {"protocolo", rtl::Variant(880000 + id)},
                 {"chave", rtl::Variant(c)},
                 {"emissao", rtl::Variant(emissao)},
                 {"xml", rtl::Variant(CTe(c, versao))}});
    }

    // Opens the batch tab and loads the rows. Rows added later are not found by Importa until this
    // is called again.
    void NoLote() {
        ui::Application->UserAct(registro->pgPrincipal,
                                 [&] { registro->pgPrincipal->SelectPage(registro->tsMultiCte); });
        ui::Application->UserClick(registro->btnLocaliza);
    }

    void Importa(int id) {
        // The button acts on the current row of the query, so the cursor is moved first. If the
        // row is not there the helper stops before the click, instead of importing whichever row
        // happens to be current.
        ASSERT_TRUE(registro->Q_MultiCTE->Locate("ID_ITEM_MULTICTE", rtl::Variant(id))) << id;
        ui::Application->UserClick(registro->btnImportarMultiCTE);
    }

    std::string LogDa(int id) {
        // A row without a reason reads as "-", which gives tests a visible value for a successful
        // import.
        return Valor("SELECT NVL(CTE_LOG_ERROS, '-') FROM KORVA_VEN.ITEM_MULTICTE WHERE ID_ITEM_MULTICTE = " +
                     std::to_string(id));
    }
};

TEST_F(LoteMultiCte, AMissingConfigurationWritesItsExactMessage) {
    Linha(1, "3.00");
    const std::string verifique = "\rVerifique em: Parâmetros Módulo de Vendas -> Aba \"Multi CTe\" -> ";
    struct Caso {
        const char* sql;
        std::string log;
    } casos[] = {
        {"UPDATE KORVA_VEN.PARAMETROS SET MULTICTE_CATEGORIA = NULL",
         "Não foi configurado uma \"Categoria de Entrada\" para a importação do Multi Cte!" + verifique +
             "\"Categoria CTe\"."},
        {"UPDATE KORVA_VEN.PARAMETROS SET MULTICTE_CONTA_CONTABIL = NULL",
         "Não foi configurado uma \"Conta Contábil\" para a importação do Multi Cte!" + verifique +
             "Distribuição Financeira -> \"Conta Contábil\"."},
        {"UPDATE KORVA_VEN.PARAMETROS SET MULTICTE_OBJETO_CUSTO = NULL",
         "Não foi configurado um \"Objeto de Custo\" para a importação do Multi Cte!" + verifique +
             "Distribuição Financeira -> \"Objeto de Custo\"."},
        {"UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL",
         "É necessário ativar as Regras de Imposto Automático para realizar a importação do Multi Cte"},
        {"UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE('21/11/2026', 'DD/MM/YYYY')",
         "Data de Emissão é \"anterior\" a data de ativação das Regras de Imposto Automático"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.sql);
        // Puts all settings right before breaking one; otherwise the gap left by the case before
        // could be reported in place of this one.
        Executa("UPDATE KORVA_VEN.PARAMETROS SET MULTICTE_CATEGORIA = 1, MULTICTE_CONTA_CONTABIL = 3101,"
                " MULTICTE_OBJETO_CUSTO = 10");
        Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE('20/11/2026', 'DD/MM/YYYY')");
        Executa(caso.sql);
        NoLote();
        Importa(1);
        // The same row is imported in every case, so each message has to replace the one before
        // it.
        EXPECT_EQ(LogDa(1), caso.log);
        // A configuration error is found before any screen is built.
        EXPECT_EQ(historia.criadas, 0);
    }
    ASSERT_TRUE(falhas.empty()) << falhas.front();
}

TEST_F(LoteMultiCte, ABatchOf200RunsToItsEndUnattendedEachRowWithItsOutcome) {
    // Odd ids get version 3.00 and even ids 4.00, so both layouts of the current screen alternate
    // through the batch.
    for (int id = 1; id <= 200; ++id) Linha(id, id % 2 ? "3.00" : "4.00");
    Linha(201, "2.00");
    // The screen: some rows refused inside its save, some with a box a person
    // would have had to answer, the rest saved.
    historia.grava = [](korva::TelaImportacaoXml& t) {
        // Takes the nine digits of the number out of the key, which equal the row's id:
        // "000000015" becomes 15.
        const int n = std::stoi(t.nChaveAcesso.substr(25, 9));
        // Multiples of 3 are tested first, so row 15 throws and never reaches the question. Of the
        // 200 rows, 66 throw, 27 ask and 107 are saved.
        if (n % 3 == 0) throw rtl::Exception("Produto sem de-para: " + std::to_string(n));
        if (n % 5 == 0) ui::MessageDlg("Confirma a gravação da nota?", ui::MsgDlgType::mtWarning, ui::mbYesNo);
    };
    runner->Strict(true);  // any box shown would fail the test
    NoLote();
    // The rows run one after another even when one fails. A failure that left its state behind
    // would show up in the rows after it.
    for (int id = 1; id <= 201; ++id) Importa(id);
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    EXPECT_TRUE(runner->Messages().empty());
    EXPECT_TRUE(runner->FormsShown().empty());

    for (int id = 1; id <= 200; ++id) {
        SCOPED_TRACE(id);
        // Follows the order of the save hook, 3 before 5. For a row that asked a question, the
        // text of the question becomes the logged reason, although no box was shown.
        const std::string esperado = id % 3 == 0   ? "Produto sem de-para: " + std::to_string(id)
                                     : id % 5 == 0 ? "Confirma a gravação da nota?"
                                                   : "-";
        EXPECT_EQ(LogDa(id), esperado);
    }
    // A CT-e 2.00 goes to its own layout's screen, whose save refuses a component the category maps to nothing.
    EXPECT_EQ(LogDa(201), "Erro ao importar XML: Importação não realizada!\r\r - Existe campo Para do produto que deve "
                          "ser informado. - Chave de Acesso: " +
                              ChaveFila("57", 201));
    // Every screen prepared or driven was freed; the switch was set for the saves.
    EXPECT_EQ(historia.criadas, historia.liberadas);
    // Two screens for each of the 200 rows, one prepared and one driven. Row 201 goes to the
    // screen of its own layout and adds none.
    EXPECT_EQ(historia.criadas, 400);
    // Rows that were refused are included, because the screen records the save before the hook
    // throws.
    EXPECT_EQ(std::count(historia.chamadas.begin(), historia.chamadas.end(), "Grava MultiCTe"), 200);
    // The earlier error handler is back.
    ui::Application->HandleException(std::make_exception_ptr(rtl::Exception("depois")), nullptr);
    EXPECT_EQ(falhas, std::vector<std::string>{"depois"});
}

TEST_F(LoteMultiCte, TheScreenIsDrivenWithTheRowsDatesCategoryAccountAndCostObject) {
    Linha(1, "4.00");
    TelaTeste* vista = nullptr;
    std::string contas;
    historia.grava = [&](korva::TelaImportacaoXml& t) {
        // All values are read inside the save, while the driven screen exists. The pointer must
        // not be used after the import, since the screen is freed by then.
        vista = dynamic_cast<TelaTeste*>(&t);
        contas = rtl::FormatFloat("0", t.CodigoEmpresa) + "|" + t.nEspecie + "|" + t.nChaveAcesso + "|" +
                 rtl::FormatFloat("0", t.MultiCte_CONTA) + "|" + rtl::FormatFloat("0", t.MultiCte_OBJETO_CUSTO) + "|" +
                 t.MultiCte_DESCR_CONTA_CONTABIL_MC + "|" + rtl::FormatDateTime("dd/mm/yyyy", vista->emissao) + "|" +
                 rtl::FormatDateTime("dd/mm/yyyy", vista->entrada);
    };
    NoLote();
    Importa(1);
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    // Account, cost object and description come from the configuration in SetUp. Both the issue
    // date and the entry date are the row's issue date.
    EXPECT_EQ(contas, "1|CTE|" + ChaveFila("57", 1) + "|3101|10|FRETES SOBRE COMPRAS|20/11/2026|20/11/2026");
    // The first ExecutaWS belongs to the prepared screen, the second to the driven one. From there
    // the order is fixed: the data is loaded, then the category applied, and the save comes last.
    EXPECT_EQ(historia.chamadas, (std::vector<std::string>{"ExecutaWS CTE", "ExecutaWS CTE", "Habilita", "Carrega",
                                                           "Categoria 1", "Grava MultiCTe"}));
    EXPECT_EQ(LogDa(1), "-");
    // The panel shown during the work must be hidden again once the import is over.
    EXPECT_FALSE(registro->pnlGerandoNota->Visible());
}

TEST_F(LoteMultiCte, EachLayoutVersionReachesTheScreenOfItsLayoutAndNoBoxWaits) {
    // One row for each layout version; the version in the XML is the only thing that sends them to
    // different screens.
    Linha(1, "1.04");
    Linha(2, "2.00");
    Linha(3, "3.00");
    Linha(4, "4.00");
    runner->Strict(true);  // any box shown would fail the test
    NoLote();
    for (int id = 1; id <= 4; ++id) Importa(id);
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    EXPECT_TRUE(runner->Messages().empty());
    EXPECT_TRUE(runner->FormsShown().empty());
    // The earlier layouts' screens read the document, apply the category and
    // save, each refusing the component the category maps to nothing: the
    // first generation with its check's own words, the second inside its
    // transaction.
    const std::string falta = "Existe campo Para do produto que deve ser informado.";
    EXPECT_EQ(LogDa(1), "Erro ao importar XML: " + falta + " - Chave de Acesso: " + ChaveFila("57", 1));
    EXPECT_EQ(LogDa(2), "Erro ao importar XML: Importação não realizada!\r\r - " + falta + " - Chave de Acesso: " +
                            ChaveFila("57", 2));
    // 3.00 and 4.00 reach the current screen, prepared and then driven.
    EXPECT_EQ(LogDa(3), "-");
    EXPECT_EQ(LogDa(4), "-");
    // Rows 3 and 4 use two screens each. Rows 1 and 2 go to screens that are not TelaTeste and so
    // do not count here.
    EXPECT_EQ(historia.criadas, 4);
    EXPECT_EQ(historia.criadas, historia.liberadas);
    EXPECT_EQ(std::count(historia.chamadas.begin(), historia.chamadas.end(), "Grava MultiCTe"), 2);
}

// The earlier screen under the batch: its entry-tax switch was decided at its
// show, before the batch set the entry date, so a category without rules
// maps freely; a category that does not exist ends it silently (no focus
// error of the hidden screen).
TEST_F(LoteMultiCte, TheSecondGenerationsCategoryStepUnderTheBatch) {
    const std::string gravacao = "Erro ao importar XML: Importação não realizada!\r\r - Existe campo Para do produto "
                                 "que deve ser informado. - Chave de Acesso: ";
    // Category 33 gets as far as the save and is refused there, with the same text as in the other
    // 2.00 tests; category 999 does not exist and ends in a plain abort.
    const struct Caso {
        int categoria;
        std::string log;
    } casos[] = {
        {33, gravacao + ChaveFila("57", 1)},
        {999, "Erro ao importar XML: Operation aborted - Chave de Acesso: " + ChaveFila("57", 1)},
    };
    Linha(1, "2.00");
    runner->Strict(true);  // any box shown would fail the test
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.categoria);
        Executa("UPDATE KORVA_VEN.PARAMETROS SET MULTICTE_CATEGORIA = " + std::to_string(c.categoria));
        // Clears the reason from the round before, so that an import that wrote nothing could not
        // pass on an old text.
        Executa("UPDATE KORVA_VEN.ITEM_MULTICTE SET CTE_LOG_ERROS = NULL");
        NoLote();
        Importa(1);
        ASSERT_TRUE(falhas.empty()) << falhas.front();
        EXPECT_EQ(LogDa(1), c.log);
    }
    EXPECT_TRUE(runner->Messages().empty());
}

TEST_F(LoteMultiCte, AnEarlierLayoutWithoutItsScreenInTheBuildIsRecordedSo) {
    // Takes away only the screen of the 2.00 layout and keeps its factory. The fixture saves the
    // current layouts' factory but not this one.
    const korva::CriaTelaImportacaoXml antes =
        korva::RegistraTelaImportacaoXml(korva::LayoutXmlAnterior::Intermediario, {});
    Linha(1, "2.00");
    NoLote();
    Importa(1);
    // Restored before the assertions, because a failed ASSERT leaves the test at once and would
    // otherwise leave the layout without its screen for the tests that follow.
    korva::RegistraTelaImportacaoXml(korva::LayoutXmlAnterior::Intermediario, antes);
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    EXPECT_EQ(LogDa(1), "Erro ao importar XML: A tela de importação do layout 2.00 não está disponível nesta "
                        "instalação. - Chave de Acesso: " +
                            ChaveFila("57", 1));
}

// The demo's Multi-CTe rows hold a CT-e 2.00 and a CT-e 4.00 of the demo
// carrier: the batch takes each to its layout's screen, which reads it, maps
// it under the batch's category and saves it; the row keeps no reason.
class LoteMultiCteDemo : public RegistroTeste {
protected:
    // The CT-e 4.00 carries the freight of the demo's closed NF-e 2980, which it references.
    bool NotasDemo() const override { return true; }
    void SetUp() override {
        RegistroTeste::SetUp();
        ASSERT_NE(Abre(), nullptr);
    }
};

TEST_F(LoteMultiCteDemo, BothDemoRowsMapUnderTheBatchsCategoryAndLand) {
    // The automatic entry taxes active since the rows' day, as the demo has them on its own date.
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO ="
            " (SELECT TRUNC(CTE_DATA_EMISSAO) FROM KORVA_VEN.ITEM_MULTICTE WHERE ID_ITEM_MULTICTE = 1)");
    // The freight category's rules, which the current screen applies, from that day too.
    for (const char* regra : {"PARAMETRO_IMP_ENT_ICMS", "PARAMETRO_IMP_ENT_IPI", "PARAMETRO_IMP_ENT_PISCOFINS"})
        Executa(std::string("UPDATE KORVA_FIS.") + regra + " SET DATA_INICIAL = (SELECT INICIO_IMPOSTO_ENTRADA_AUTO"
                " FROM KORVA.CONFIG_KORVA) WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 31");
    runner->Strict(true);
    ui::Application->UserAct(registro->pgPrincipal, [&] { registro->pgPrincipal->SelectPage(registro->tsMultiCte); });
    ui::Application->UserClick(registro->btnLocaliza);
    struct Caso {
        int id;
        std::string especieValor;  // the invoice the row became
    };
    // Each text is species, total and entry category as the saved invoice must hold them.
    for (const Caso& c : {Caso{1, "CTe|1290|31"}, Caso{2, "CTe|1470|31"}}) {
        SCOPED_TRACE(c.id);
        const std::string id = std::to_string(c.id);
        // The key is read from the demo row and then used to find the invoice, so the check cannot
        // be met by some other invoice.
        const std::string chave =
            Valor("SELECT CTE_CHAVE_ACESSO FROM KORVA_VEN.ITEM_MULTICTE WHERE ID_ITEM_MULTICTE = " + id);
        ASSERT_TRUE(registro->Q_MultiCTE->Locate("ID_ITEM_MULTICTE", rtl::Variant(c.id)));
        ui::Application->UserClick(registro->btnImportarMultiCTE);
        ASSERT_TRUE(falhas.empty()) << falhas.front();
        EXPECT_TRUE(runner->Messages().empty());
        EXPECT_EQ(Valor("SELECT NVL(CTE_LOG_ERROS, '-') FROM KORVA_VEN.ITEM_MULTICTE WHERE ID_ITEM_MULTICTE = " + id),
                  "-");
        // An empty log alone could also mean that nothing happened; this reads the invoice and
        // proves that the row was really saved.
        EXPECT_EQ(Valor("SELECT ESPECIE || '|' || VALOR_TOTAL || '|' || SEQUENCIAL_CATEGORIA_ENTRADA"
                        " FROM KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = 1 AND CHAVE_ACESSO_NFE = '" + chave + "'"),
                  c.especieValor);
    }
}

TEST_F(LoteMultiCte, DoubleClickingARowWithAClosedInvoiceShowsItWithoutOpeningTheEditor) {
    Linha(1, "3.00");
    NotaTeste n = Nota(7101, 4602);
    // The shared key ties the invoice to the batch row. Their numbers differ, 4602 against 1, so
    // the number could not link them.
    n.chave = ChaveFila("57", 1);
    n.situacao = "F";
    NovaNota(n);
    NoLote();
    // Stands for a search the clerk had typed. Showing the invoice must not leave its own search
    // text behind in this field.
    registro->Word_Search->Text = "4602";
    ASSERT_TRUE(registro->Q_MultiCTE->Locate("ID_ITEM_MULTICTE", rtl::Variant(1)));
    ui::Application->UserAct(registro->grd_MultiCTE, [&] {
        registro->view_MultiCTE->DblClickCell(registro->view_MultiCTE->FocusedRecord(),
                                              registro->view_MultiCTE->ColumnByFieldName("CTE_NUMERO"));
    });
    ASSERT_TRUE(falhas.empty()) << falhas.front();
    // The double click moves to the invoice tab and narrows the list to the one invoice with the
    // row's key, and no editor form opens.
    EXPECT_EQ(registro->pgPrincipal->ActivePage(), registro->tsNotasEntrada);
    EXPECT_EQ(registro->Q_Nota_Entrada->RecordCount(), 1);
    EXPECT_EQ(registro->Q_Nota_Entrada->FieldByName("CHAVE_ACESSO_NFE").AsString(), ChaveFila("57", 1));
    EXPECT_TRUE(runner->FormsShown().empty());
    // The search bar is the clerk's again.
    EXPECT_EQ(registro->Word_Search->Text(), "4602");
}

}  // namespace
}  // namespace comandos_teste
