// The CT-e sheet while the screen is up, on the demo's two typed CT-e of
// company 2 (68201 of layout 3.00, 68202 of layout 4.00): the list the
// engine's gerenciarCTe opens, the checks before a send or a resolve, and
// the send through "Envia" to the loopback authority through the CT-e
// component (checked, written as TX2, converted, signed, sent, the answer
// kept on the CT-e), the resolve by key, the e-mail after a send and the
// XML export.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "edoc/common/U_AverbacaoSeguroATM.h"
#include "edoc/common/U_eDocTX2CTe.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "host/sandbox/smtp.h"
#include "platform/report/test_support.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/ui/application.h"
#include "support/peer_seguradora.h"
#include "support/chave_acesso.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;
namespace fs = std::filesystem;

namespace cte_nativo_teste {

// Drives the CT-e screen as a clerk would and then checks three places: the CTE row in the store,
// what the loopback authority received, and the screen's log and messages. SetUp writes the
// component's settings and reads the two keys. A test prepares rows with Executa, then passes its
// clicks to PelaTelaCTe, which fills key 15 and opens the screen modally. Log lines and grid
// values have to be copied out inside that callback, because the screen closes when it ends. The
// store and the authority keep their state between openings in one test, so the order of cases
// matters.
class CTeNativo : public base_nativa::BaseMDFe {
protected:
    // The base set-up runs first because the lines after it need its folder, authority and store.
    // The settings file is written into the test's own folder, and PelaTelaCTe and the trip tests
    // later load it from there.
    void SetUp() override {
        BaseMDFe::SetUp();
        sefaz.EscreveConfiguracao((pasta / "cteConfig.ini").string(), "CTe", "PR");
        // The demo's two typed CT-e, with the keys the store made for them today.
        chave68201 = Coluna(68201, "CHAVE_ACESSO");
        chave68202 = Coluna(68202, "CHAVE_ACESSO");
    }
    // The column text goes into the statement as it is, so callers may pass a whole SQL
    // expression, such as TO_CHAR(DATA_EMISSAO, 'YYYY'), as well as a plain name. A null column
    // comes back as the text <null>, which is what the tests compare with. The static overload
    // further down reads a grid's dataset instead of the store.
    std::string Coluna(int id, const std::string& coluna) {
        return Valor("SELECT " + coluna + " FROM KORVA_FIS.CTE WHERE ID_CTE = " + std::to_string(id));
    }
    // The screen as a user gets it: key 15 filled with `ids`, the CT-e
    // component pointed at the authority, then the engine's gerenciarCTe;
    // false when no screen came up.
    bool PelaTelaCTe(const std::vector<int>& ids, const Trabalho& trabalha) {
        // The engine is obtained before F_eDoc_Nativo is touched, and the component is configured
        // before gerenciarCTe opens the screen. A send started in the callback therefore already
        // has its settings, its certificate password and its folder for the XML.
        IImplementsEdoc* motor = obterImplementacaoEdoc(0, 1);
        F_eDoc_Nativo->spdCTe->LoadConfig((pasta / "cteConfig.ini").string());
        F_eDoc_Nativo->spdCTe->SenhaCertificado = peers::SharedPki().P12Password;
        F_eDoc_Nativo->spdCTe->DiretorioXmlTomadorServico = (pasta / "xml").string();
        // Tests open the screen several times in a row, so the ids left under key 15 by an earlier
        // opening are cleared before the new ones go in. Otherwise the list would mix both
        // selections.
        LimpaClausulaIn(15);
        for (int id : ids) InsereClausulaIn(15, rtl::Variant(id));
        bool mostrada = false;
        // The handler runs while gerenciarCTe is still on the stack, so capturing the locals by
        // reference is valid. Close comes after the test's work and lets gerenciarCTe return. An
        // ASSERT that fails inside trabalha leaves only that lambda: the screen is still closed
        // and the test goes on after PelaTelaCTe.
        runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& tela) {
            mostrada = true;
            trabalha(static_cast<TF_eDoc_Nativo&>(tela));
            tela.Close();
        });
        motor->gerenciarCTe();
        return mostrada;
    }
    static std::vector<std::string> Coluna(db::Query& q, const char* campo) {
        std::vector<std::string> r;
        // The walk moves the dataset's own cursor and leaves it at the end. A caller that needs a
        // certain row afterwards must go to it again with First or Locate.
        for (q.First(); !q.Eof(); q.Next()) r.push_back(q.FieldByName(campo).AsString());
        return r;
    }
    static std::vector<std::string> Log(TF_eDoc_Nativo& f, ui::TColor cor) {
        std::vector<std::string> r;
        // Colour is what tells results apart in the log: the tests look for successes in green and
        // refusals in red. Empty lines are dropped, so a comparison with a whole vector also
        // proves that no other text of that colour was written.
        for (int i = 0; i < f.RichProgresso->Count(); ++i)
            if (f.RichProgresso->Lines(i).Color == cor && !f.RichProgresso->Lines(i).Text.empty())
                r.push_back(f.RichProgresso->Lines(i).Text);
        return r;
    }
    static std::string TodoLog(TF_eDoc_Nativo& f) {
        std::string t;
        for (int i = 0; i < f.RichProgresso->Count(); ++i) t += f.RichProgresso->Lines(i).Text + "\n";
        return t;
    }
    // Joins the recorded messages so that a test can search for one text among several. Tests that
    // must prove a message was the only one compare runner.MessageTexts() instead.
    std::string Avisos() {
        std::string t;
        for (const auto& m : runner.Messages()) t += m.Text + "\n";
        return t;
    }
    // Every row of the CT-e list ticked, as the user ticks an authorised one.
    static void Marca(TF_eDoc_Nativo& f) {
        // The tick is an ordinary dataset edit, so a row needs Edit before the value and Post
        // after it. The loop ends with the cursor past the last row.
        for (f.Q_Cte->First(); !f.Q_Cte->Eof(); f.Q_Cte->Next()) {
            f.Q_Cte->Edit();
            f.Q_Cte->FieldByName("SEL").SetValue(rtl::Variant(1));
            f.Q_Cte->Post();
        }
    }
    // The keys as they stood at SetUp; they are not read again after a send. Where a send changes
    // the key, by contingency or by a new number, the test works out the expected key from these
    // and compares it with the stored one.
    std::string chave68201, chave68202;
    // 68202 as the authority last received it, sent in contingency `forma`
    // with the clerk's `motivo`: under the CT-e's key in that form (its
    // code kept, its own digit), which the CT-e now keeps, with the entry
    // moment as the CT-e keeps it (written as its issue moment is) and the reason.
    void ConfereContingencia(int forma, const std::string& motivo) {
        // Guards the back() below, which is undefined on an empty list. In a helper the ASSERT
        // returns to the calling test and does not end it.
        ASSERT_FALSE(sefaz.CTesRecebidos().empty());
        const auto r = sefaz.CTesRecebidos().back();
        const std::string chave = teste::ChaveNaForma(chave68202, forma);
        EXPECT_EQ(Coluna(68202, "CHAVE_ACESSO"), chave);
        // The same key is checked in four places: the stored row, the authority's record, the Id
        // attribute of infCte and the key rebuilt from the document's own fields. A send that
        // changed the form in only one of them would fail here.
        EXPECT_EQ(r.Chave, chave);
        EXPECT_EQ(teste::IdDe(r.Xml, "infCte"), "CTe" + chave);
        EXPECT_EQ(teste::ChaveDoConteudo(r.Xml, "nCT", "cCT"), chave) << r.Xml;
        EXPECT_EQ(teste::Elemento(r.Xml, "tpEmis"), std::to_string(forma));
        EXPECT_EQ(teste::Elemento(r.Xml, "dhCont"), Coluna(68202, "KORVA_MAT.DATA_HORA_UF(CONTINGENCIA_DATA, EMITENTE_UF)"));
        // A moment such as 2026-01-31T10:20:30-03:00 has 19 characters before its offset, so
        // substr(19) leaves -03:00. Both moments must carry the same offset. An absent or shorter
        // element would make substr throw out_of_range.
        EXPECT_EQ(teste::Elemento(r.Xml, "dhCont").substr(19), teste::Elemento(r.Xml, "dhEmi").substr(19));
        EXPECT_EQ(teste::Elemento(r.Xml, "xJust"), motivo);
    }
    // The FS-DA entry may be chosen: the company allows it.
    void PermiteFSDA() { Executa("UPDATE KORVA_VEN.PARAMETROS SET PERMITE_CONTIGENCIA_FSDA = 1 WHERE CODIGO_EMPRESA = 2"); }
};

TEST_F(CTeNativo, TheListShowsTheClosedCTeOfKey15AndWarnsWhenThereIsNone) {
    // The changes add up from case to case, since nothing puts the rows back. 68201 is opened in
    // the second case and stays open, so the third lists only 68202, now unticked because its
    // category is manual. The fourth opens 68202 too, which leaves no closed CT-e at all.
    // Reordering the cases changes what they expect.
    struct {
        const char* caso;
        const char* preparo;
        std::vector<std::string> ids, marcas;  // empty: no screen
    } casos[] = {
        {"os dois fechados", "", {"68201", "68202"}, {"1", "1"}},
        {"um aberto", "UPDATE KORVA_FIS.CTE SET FECHADO = 0 WHERE ID_CTE = 68201", {"68202"}, {"1"}},
        {"manual", "UPDATE KORVA_FIS.CATEGORIA_CTE SET DOCUMENTO_MANUAL = 1 WHERE ID_CATEGORIA_CTE = 21",
         {"68202"}, {"0"}},
        {"nenhum fechado", "UPDATE KORVA_FIS.CTE SET FECHADO = 0 WHERE ID_CTE = 68202", {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Tests the first character: an empty statement means that the case starts from the rows
        // as they are.
        if (*c.preparo) Executa(c.preparo);
        // Without this the messages of the earlier cases would still be recorded, and the exact
        // comparison for the case with no screen would fail.
        runner.ClearRecord();
        std::vector<std::string> ids, marcas;
        std::string aba;
        const bool mostrada = PelaTelaCTe({68201, 68202}, [&](TF_eDoc_Nativo& f) {
            ids = Coluna(*f.Q_Cte, "ID_CTE");
            marcas = Coluna(*f.Q_Cte, "SEL");
            aba = f.PageControl1->ActivePage() == f.TabSheetCTe ? "CTe" : "outra";
            EXPECT_EQ(f.LblDanfeDacte->Caption(), "DACTE");
            EXPECT_FALSE(f.TabSheetNFe->TabVisible());
        });
        // An empty id list in the table stands for no screen. In that case the callback never ran
        // and ids, marcas and aba hold nothing to compare, hence the continue after the message
        // check.
        EXPECT_EQ(mostrada, !c.ids.empty());
        if (c.ids.empty()) {
            EXPECT_EQ(runner.MessageTexts(),
                      std::vector<std::string>{"Nenhum documento eletrônico (Próprio) a ser gerenciado"});
            continue;
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(marcas, c.marcas);
        EXPECT_EQ(aba, "CTe");
    }
}

TEST_F(CTeNativo, AfterAnOperationTheSelectionIsMarkedAgainWhateverItsPlace) {
    std::vector<std::string> antes, depois;
    PelaTelaCTe({68201, 68202}, [&](TF_eDoc_Nativo& f) {
        // Only the second one marked, then an operation reopens the list.
        f.Q_Cte->First();
        // 68201 is the first row, so clearing its tick leaves 68202 as the whole selection.
        f.Q_Cte->Edit();
        f.Q_Cte->FieldByName("SEL").SetValue(rtl::Variant(0));
        f.Q_Cte->Post();
        db::Query* selecao = f.selecionarCTe();
        // Reading the selection leaves its cursor at the end, so remarcarSelecionadosCTe is handed
        // a dataset that does not stand on its first row. That is the situation the test is named
        // for.
        antes = Coluna(*selecao, "ID_CTE");
        f.remarcarSelecionadosCTe(*selecao);
        depois = Coluna(*f.Q_Cte, "SEL");
    });
    EXPECT_EQ(antes, std::vector<std::string>{"68202"});
    // Reopened, the list marks both by its statement; the selection's one is marked again.
    EXPECT_EQ(depois, (std::vector<std::string>{"1", "1"}));
}

TEST_F(CTeNativo, EnviaSendsTheCTeThroughTheComponentAndKeepsTheAuthorisedAnswer) {
    // The authority's moments come from the clock; the store keeps them as the machine's wall time.
    rtl::TestClock relogio(rtl::SystemClock().Now());
    // The stored authorisation moment is compared to the second with relogio.Now() at the end of
    // the test. With a running clock that second could have passed between the answer and the
    // check.
    rtl::ScopedClock usaRelogio(relogio);
    std::vector<std::string> verdes;
    std::string log;
    PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) {
        // A click runs the whole send before it returns, so the log can be read on the next line
        // while the screen still exists.
        ui::Application->UserClick(f.btnEnvia);
        verdes = Log(f, ui::clGreen);
        log = TodoLog(f);
    });
    const auto recebidos = sefaz.CTesRecebidos();
    // The entries are indexed below, so a wrong count has to end the test here. The log is
    // streamed to show why nothing, or too much, was sent.
    ASSERT_EQ(recebidos.size(), 1u) << log;
    // googletest evaluates the streamed part only when the check fails, and then the error list
    // has at least one entry. With an empty list ErrosEsquema[0] is never reached.
    EXPECT_TRUE(recebidos[0].ErrosEsquema.empty()) << recebidos[0].ErrosEsquema[0];
    EXPECT_TRUE(recebidos[0].AssinaturaValida) << recebidos[0].ErroAssinatura;
    EXPECT_EQ(recebidos[0].Chave, chave68202);
    // In normal emission: the normal key, neither an entry moment nor a reason of contingency.
    EXPECT_EQ(chave68202.substr(34, 1), "1");
    // The key must match the document at both ends: the Id attribute carries it after the prefix
    // CTe, and the key rebuilt from the content with nCT and cCT must give the same digits.
    EXPECT_EQ(teste::IdDe(recebidos[0].Xml, "infCte"), "CTe" + chave68202);
    EXPECT_EQ(teste::ChaveDoConteudo(recebidos[0].Xml, "nCT", "cCT"), chave68202);
    EXPECT_EQ(recebidos[0].Xml.find("<dhCont>"), std::string::npos);
    EXPECT_EQ(recebidos[0].Xml.find("<xJust>"), std::string::npos);
    // Shows that the connection itself was made with the client certificate loaded through the
    // shared password, apart from the signature inside the XML, which is checked above.
    EXPECT_NE(sefaz.peer.LastRequest().ClientCertificateSubject.find("Korva Test Client"), std::string::npos);
    EXPECT_EQ(Coluna(68202, "SITUACAO"), "A") << log;
    EXPECT_EQ(Coluna(68202, "NUMERO_PROTOCOLO"), "141260000054321");
    // The two masks describe the same text in two dialects: Oracle writes minutes as MI, while
    // FormatDateTime takes nn for minutes.
    EXPECT_EQ(Coluna(68202, "TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')"),
              rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", relogio.Now()));
    // What is kept is the processed form, the CT-e together with the authority's answer under
    // cteProc, and not just the document that was sent.
    EXPECT_NE(Coluna(68202, "ARQUIVO_CTE").find("<cteProc"), std::string::npos);
    EXPECT_NE(Coluna(68202, "ARQUIVO_TX2").find("cst_613=20"), std::string::npos);
    EXPECT_EQ(Coluna(68202, "FORMA_EMISSAO"), "1");
    EXPECT_NE(log.find("CTe 68202 enviado a SEFAZ."), std::string::npos) << log;
    EXPECT_EQ(verdes, std::vector<std::string>{"CTe: 68202 : Resultado: 100  Autorizado o uso do CT-e"});
}

// The IBS and CBS of the service go out only while the reform applies to
// the CT-e's day, and then as the layout's IBSCBS group the authority's
// schema check accepts.
TEST_F(CTeNativo, TheReformsIbsAndCbsGoOutOnlyWhileTheReformAppliesToTheCTesDay) {
    // The amounts agree with one another: 0.1% of 1000 gives the IBS of 1, and 0.9% of 1000 gives
    // a CBS of 9, of which 10% (0.9) is deferred, leaving 8.1. Changing one of them means changing
    // the expected TX2 lines and XML below.
    Executa("UPDATE KORVA_FIS.CTE SET CST_IBS_CBS = '000', CCLASS_TRIB = '000001', BASE_CALCULO_IBS_CBS = 1000,"
            " ALIQUOTA_IBS_UF = 0.1, VALOR_IBS_UF = 1, ALIQUOTA_IBS_MUN = 0, VALOR_IBS_MUN = 0, VALOR_IBS = 1,"
            " ALIQUOTA_CBS = 0.9, PERC_DIFERIMENTO_CBS = 10, VALOR_DIFERIMENTO_CBS = 0.9, VALOR_CBS = 8.1"
            " WHERE ID_CTE = 68202");
    // The document's total is the service's 1,380.00 with the IBS and CBS,
    // but for a CT-e of 2026, the reform's test year.
    const std::string totalDFe = Coluna(68202, "TO_CHAR(DATA_EMISSAO, 'YYYY')") > "2026" ? "1389.10" : "1380.00";
    // inicio and cst are pasted into the statements as SQL, so a literal carries its own quotes
    // and NULL stands bare. Only the first case meets both conditions, a start on or before the
    // CT-e's day and a CST, so it alone expects the group.
    struct Caso {
        const char* caso;
        const char* inicio;
        const char* cst;
        bool grupo;
    } casos[] = {
        {"reforma vigente", "TO_DATE('01/01/2020', 'DD/MM/YYYY')", "'000'", true},
        {"reforma sem data", "NULL", "'000'", false},
        {"reforma depois do dia do CT-e", "TO_DATE('01/01/2099', 'DD/MM/YYYY')", "'000'", false},
        {"reforma vigente sem CST", "TO_DATE('01/01/2020', 'DD/MM/YYYY')", "NULL", false},
    };
    bool primeiro = true;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        Executa(std::string("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = ") + c.inicio);
        // Puts the CT-e back in typing with no protocol or XML, because Envia refuses any other
        // situation. The key stays the same, so from the second case on the authority sees a CT-e
        // it already has.
        Executa(std::string("UPDATE KORVA_FIS.CTE SET SITUACAO = 'D', NUMERO_PROTOCOLO = NULL, ARQUIVO_CTE = NULL,"
                            " CST_IBS_CBS = ") + c.cst + " WHERE ID_CTE = 68202");
        // The authority's list grows over the cases, so the check is for one more than before and
        // looks at the last entry.
        const size_t antes = sefaz.CTesRecebidos().size();
        std::string log;
        PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) {
            ui::Application->UserClick(f.btnEnvia);
            log = TodoLog(f);
        });
        const auto recebidos = sefaz.CTesRecebidos();
        ASSERT_EQ(recebidos.size(), antes + 1) << log;
        const auto& cte = recebidos.back();
        EXPECT_TRUE(cte.ErrosEsquema.empty()) << cte.ErrosEsquema[0];
        // The authority answers the same key again as a duplicate, after
        // its schema check.
        if (primeiro) {
            // Only the first send can be authorised; the later ones repeat its key and are
            // duplicates. What those cases examine is the TX2 and the XML as received, which do
            // not depend on the answer.
            EXPECT_EQ(Coluna(68202, "SITUACAO"), "A") << log;
        }
        primeiro = false;
        const std::string tx2 = Coluna(68202, "ARQUIVO_TX2");
        // Without the group the total vTotDFe must be missing as well, not merely the IBSCBS
        // element: the two appear together or not at all.
        if (!c.grupo) {
            EXPECT_EQ(tx2.find("CST_1580="), std::string::npos) << tx2;
            EXPECT_EQ(cte.Xml.find("IBSCBS"), std::string::npos);
            EXPECT_EQ(cte.Xml.find("vTotDFe"), std::string::npos);
            continue;
        }
        // Amounts are written with two decimals and percentages with four, so 0.1% is 0.1000 and
        // 10% is 10.0000. A zero municipal rate is still written out.
        for (const char* linha : {"CST_1580=000", "cClassTrib_1581=000001", "vBC_1582=1000.00", "pIBSUF_1583=0.1000",
                                  "vIBSUF_1589=1.00", "pIBSMun_1590=0.0000", "vIBS_1628=1.00", "pDif_1598=10.0000",
                                  "vDif_1599=0.90", "vCBS_1603=8.10"})
            EXPECT_NE(tx2.find(linha), std::string::npos) << linha << "\n" << tx2;
        // 1380.00 + 1.00 of IBS + 8.10 of CBS makes 1389.10 for a CT-e issued after 2026; in 2026
        // the total stays at 1380.00. The year is compared as text, which orders four-digit years
        // correctly.
        EXPECT_NE(tx2.find("vTotDFe_1621=" + totalDFe), std::string::npos) << tx2;
        EXPECT_NE(cte.Xml.find("<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib><gIBSCBS><vBC>1000.00</vBC>"
                               "<gIBSUF><pIBSUF>0.1000</pIBSUF><vIBSUF>1.00</vIBSUF></gIBSUF>"),
                  std::string::npos)
            << cte.Xml;
        EXPECT_NE(cte.Xml.find("<gCBS><pCBS>0.9000</pCBS><gDif><pDif>10.0000</pDif><vDif>0.90</vDif></gDif>"
                               "<vCBS>8.10</vCBS></gCBS>"),
                  std::string::npos);
        EXPECT_NE(cte.Xml.find("<vTotDFe>" + totalDFe + "</vTotDFe>"), std::string::npos);
    }
}

TEST_F(CTeNativo, AReplyNamingAnotherKeyStoresNoXml) {
    // Makes the authority answer the send of 68202 with the key of 68201. The CT-e does reach the
    // authority, yet an answer about another document must not be stored as its XML.
    sefaz.CTe.ChaveRespostaPorChave[chave68202] = chave68201;
    PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnEnvia); });
    ASSERT_EQ(sefaz.CTesRecebidos().size(), 1u);
    EXPECT_EQ(Coluna(68202, "ARQUIVO_CTE"), "<null>");
}

TEST_F(CTeNativo, WrongSituationsOrAMissingReasonSendAndResolveNothing) {
    // Mode 1 is FS-DA, which two of the cases below select, so the company has to allow it before
    // the screen opens.
    PermiteFSDA();
    // The first case puts 68201 in processing and the second relies on that. The third sets it
    // back to typing, so that only the missing reason is left to refuse. 68202 stays in typing
    // throughout, which is why the loop can check it for D each time.
    struct {
        const char* caso;
        const char* preparo;
        int modo;
        const char* motivo;
        bool resolve;
        const char* aviso;
    } casos[] = {
        {"envio com um em digitação e um em processamento", "UPDATE KORVA_FIS.CTE SET SITUACAO = 'P' WHERE ID_CTE = 68201",
         0, "", false,
         "Atenção! Somente é permitido enviar CTe fechado e em Digitação!\rUtilize o botão resolver caso tenha CTe "
         "em Processamento."},
        {"resolve com um em digitação e um em processamento", "", 0, "", true,
         "Atenção! Somente é permitido resolver CTe em Processamento!\rUtilize o botão enviar caso tenha CTe em "
         "Digitação."},
        {"FS-DA sem motivo", "UPDATE KORVA_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 68201", 1, "", false,
         "Atenção! Informe o motivo da Contingência para prosseguir! "},
        {"resolve fora do modo normal", "", 1, "", true,
         "Atenção! Somente é possível utilizar o Resolve no modo Normal!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (*c.preparo) Executa(c.preparo);
        runner.ClearRecord();
        PelaTelaCTe({68201, 68202}, [&](TF_eDoc_Nativo& f) {
            // Sets the mode directly and registers no answers for a question about the change. The
            // tests that use SVC-SP go through UserAct and Select instead, and answer both
            // dialogs.
            f.comboModo->ItemIndex = c.modo;
            ui::Application->UserClick(c.resolve ? f.btnResolve : f.btnEnvia);
        });
        EXPECT_NE(Avisos().find(c.aviso), std::string::npos) << Avisos();
        EXPECT_TRUE(sefaz.CTesRecebidos().empty());
        EXPECT_EQ(Coluna(68202, "SITUACAO"), "D");
    }
}

TEST_F(CTeNativo, InFSDAWithAReasonTheCTeCarriesItsFormDateAndReason) {
    PermiteFSDA();
    std::string log;
    PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) {
        f.comboModo->ItemIndex = 1;
        // The reason list is replaced by a single known entry, so index 0 is certain to be the
        // text that the stored row and xJust are compared with.
        f.ComboBoxMotivoContingencia->Items.Clear();
        f.ComboBoxMotivoContingencia->Items.Add("SEFAZ fora do ar");
        f.ComboBoxMotivoContingencia->ItemIndex = 0;
        ui::Application->UserClick(f.btnEnvia);
        log = TodoLog(f);
    });
    // Entry 1 of the mode list becomes emission form 5 in the store and in tpEmis; the list
    // position and the form are different numbers.
    EXPECT_EQ(Coluna(68202, "FORMA_EMISSAO"), "5");
    EXPECT_EQ(Coluna(68202, "CONTINGENCIA_JUSTIFICATIVA"), "SEFAZ fora do ar");
    EXPECT_NE(Coluna(68202, "CONTINGENCIA_DATA"), "<null>");
    ASSERT_EQ(sefaz.CTesRecebidos().size(), 1u) << log;
    EXPECT_EQ(sefaz.CTesRecebidos()[0].TpEmis, "5");
    ConfereContingencia(5, "SEFAZ fora do ar");
}

TEST_F(CTeNativo, ACTeTheFieldCheckRefusesIsNeitherConvertedNorSent) {
    // The vehicle's fields are a layout 2.00 CT-e's.
    Executa("UPDATE KORVA_FIS.CTE SET VERSAO_MODAL = '2.00' WHERE ID_CTE = 68202");
    // 1000000 has seven digits, one more than the six the field check allows, so this value alone
    // is enough to refuse the CT-e.
    Executa("UPDATE KORVA_FIS.CTE_VEICULO SET CAPACIDADE_KG = 1000000 WHERE ID_CTE = 68202");
    std::vector<std::string> vermelhas;
    std::string log;
    PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) {
        ui::Application->UserClick(f.btnEnvia);
        vermelhas = Log(f, ui::clRed);
        log = TodoLog(f);
    });
    EXPECT_TRUE(sefaz.CTesRecebidos().empty());
    EXPECT_EQ(Coluna(68202, "SITUACAO"), "D");
    // A null TX2 shows that the refusal came before anything was kept for conversion, so the CT-e
    // can be corrected and sent again from typing.
    EXPECT_EQ(Coluna(68202, "ARQUIVO_TX2"), "<null>");
    ASSERT_FALSE(vermelhas.empty());
    EXPECT_EQ(vermelhas[0], "ERRO TAG CTe " + chave68202 +
                                ".O campo Capacidade (KG) do Veículo BRA2E19 ultrapassou 6 caracteres.");
    EXPECT_NE(log.find("CTe 68202 aguardando retorno da SEFAZ"), std::string::npos) << log;
    EXPECT_EQ(log.find("enviado a SEFAZ"), std::string::npos) << log;
}

TEST_F(CTeNativo, ResolveBringsACTeTheAuthorityAuthorisedToAuthorisedWithItsProtocol) {
    // The authority's moments come from the clock; the store keeps them as the machine's wall time.
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio(relogio);
    // Sent once, its answer lost: the CT-e stayed in processing.
    PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnEnvia); });
    // The authority keeps its record of the send while the store forgets the answer. The checks
    // after Resolve can then only pass with a protocol and date fetched again by key.
    Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'P', NUMERO_PROTOCOLO = NULL, DATA_AUTORIZACAO = NULL"
            " WHERE ID_CTE = 68202");
    std::vector<std::string> verdes;
    PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) {
        ui::Application->UserClick(f.btnResolve);
        verdes = Log(f, ui::clGreen);
    });
    EXPECT_EQ(Coluna(68202, "SITUACAO"), "A");
    EXPECT_EQ(Coluna(68202, "NUMERO_PROTOCOLO"), "141260000054321");
    EXPECT_EQ(Coluna(68202, "TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')"),
              rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", relogio.Now()));
    ASSERT_EQ(verdes.size(), 1u);
    // Only the start of the result is searched for, where the send test compares the whole line.
    // The count above still limits the resolve to one green line.
    EXPECT_NE(verdes[0].find("CTe: 68202 : Resultado: 100"), std::string::npos) << verdes[0];
}

TEST_F(CTeNativo, ExportaXmlWritesAuthorisedCTeUnderTheirKeysAndRefusesATypedOne) {
    const fs::path destino = pasta / "exportados";
    fs::create_directories(destino);
    Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 68202");
    // The XML is bound as a parameter rather than pasted into the statement. It need not be a real
    // CT-e, since the test only looks for this text in the exported file.
    ExecutaComando("UPDATE KORVA_FIS.CTE SET ARQUIVO_CTE = :x WHERE ID_CTE = 68202",
                   {{"x", rtl::Variant("<cteProc><chCTe>" + chave68202 + "</chCTe></cteProc>")}});
    // 68201 in typing: refused before the question.
    PelaTelaCTe({68201, 68202}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnExporta); });
    EXPECT_EQ(runner.MessageTexts(),
              std::vector<std::string>{"A(s) CTe(s) 68201 selecionada(s) não podem ser exportadas! Somente é "
                                       "permitido exportar XML de CTes Autorizadas ou Canceladas! "});
    // One CT-e in typing stops the whole export: 68202 is authorised and has its XML, but no file
    // is written for it either.
    EXPECT_TRUE(fs::is_empty(destino));

    runner.ClearRecord();
    // Both answers are registered before the screen opens, because the question and the folder
    // choice come up during the click, when the test cannot act.
    runner.Answer("Deseja realmente Exportar o XML?", ui::mrYes);
    runner.AnswerFile("", {destino.string()});
    PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) {
        Marca(f);
        ui::Application->UserClick(f.btnExporta);
    });
    // The file is named after the access key, which keeps two CT-e of the same number apart.
    const fs::path arquivo = destino / (chave68202 + ".xml");
    ASSERT_TRUE(fs::exists(arquivo)) << Avisos();
    EXPECT_NE(rtl::ReadFileBytes(arquivo.string()).find("<cteProc>"), std::string::npos);
}

// No CT-e mode of the screen is SCAN: an authorised CT-e sent in SCAN is
// refused before the question and nothing goes to the authority.
TEST_F(CTeNativo, CancelaRefusesACTeSentInScanBeforeTheQuestion) {
    Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A', FORMA_EMISSAO = 3 WHERE ID_CTE = 68202");
    // Records whether the cancellation dialog ever came up. The handler also closes it, so that if
    // the refusal failed the test would end in a failed check instead of waiting on an open
    // dialog.
    bool dialogo = false;
    runner.OnForm("TF_eDocNFeCancelamento", [&](ui::Form& f) {
        dialogo = true;
        f.Close();
    });
    PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) {
        Marca(f);
        // A refusal may end the click with EAbort, the exception meant to stop an action without
        // an error message. Caught here, it does not leave the callback, so PelaTelaCTe still
        // closes the screen and the checks run.
        try {
            ui::Application->UserClick(f.btnCancela);
        } catch (const rtl::EAbort&) {
        }
    });
    EXPECT_FALSE(dialogo);
    EXPECT_EQ(runner.MessageTexts(),
              std::vector<std::string>{"Atenção! Para prosseguir altere o modo de emissão para SCAN, pois existe CTe "
                                       "selecionada transmitida em Contigência SCAN "});
    // A cancellation reaches the authority as an event and not as a CT-e, so this is the list that
    // has to stay empty.
    EXPECT_TRUE(sefaz.Eventos().empty());
    EXPECT_EQ(Coluna(68202, "SITUACAO"), "A");
}

// A CT-e that is not authorised is named, and with none ticked one is
// asked for, before the question; nothing goes to the authority.
TEST_F(CTeNativo, CancelaRefusesACTeNotAuthorisedOrNoneTickedBeforeTheQuestion) {
    Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 68202");
    // aviso is a std::string because the first text contains the document's number, read from the
    // store when the table is built.
    struct Caso {
        const char* oQue;
        bool desmarca;
        std::string aviso;
    } casos[] = {
        {"one in typing", false,
         "Não é permitido o cancelamento da(s) CTe(s) " + Coluna(68202, "NUMERO_DOCUMENTO") +
             " pois somente é permitido o cancelamento de CTe Autorizadas! "},
        {"none ticked", true, "Atenção! Selecione uma CTe para prosseguir! "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oQue);
        runner.ClearRecord();
        PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) {
            Marca(f);
            // Marca has just ticked the row, so the second case takes the tick away again with the
            // screen's own button before cancelling.
            if (c.desmarca) ui::Application->UserClick(f.b_DesmarcarTodos);
            ui::Application->UserClick(f.btnCancela);
            // After the refusal the button must be usable again; one left disabled would keep the
            // clerk from trying once more on the same screen.
            EXPECT_TRUE(f.btnCancela->Enabled());
        });
        EXPECT_EQ(runner.MessageTexts(), std::vector<std::string>{c.aviso});
    }
    EXPECT_TRUE(sefaz.Eventos().empty());
    EXPECT_EQ(Coluna(68202, "SITUACAO"), "D");
}

TEST_F(CTeNativo, ResendWithoutATakersAddressSaysSoAndSendsNothing) {
    // A real send first, so that the CT-e is authorised with its XML. The taker's role is changed
    // only afterwards, and the authorised document itself is not affected.
    PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnEnvia); });
    ASSERT_EQ(Coluna(68202, "SITUACAO"), "A");
    Executa("UPDATE KORVA_FIS.CTE SET TOMADOR_PAPEL = 7 WHERE ID_CTE = 68202");
    std::vector<std::string> vermelhas;
    runner.Answer("Deseja reenviar o email da CTe?", ui::mrYes);
    PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) {
        Marca(f);
        ui::Application->UserClick(f.btnReenvia);
        vermelhas = Log(f, ui::clRed);
    });
    // Looks for the line among the red ones and does not demand that it be the only one. The
    // recipient's name is blank in the text because no taker is found for this role.
    EXPECT_NE(std::find(vermelhas.begin(), vermelhas.end(), "Não existe email cadastrado para destinatário: , cte :68202"),
              vermelhas.end())
        << testing::PrintToString(vermelhas);
}

TEST_F(CTeNativo, TwoCTeOfOneNumberInOtherSeriesAreEachSentOnce) {
    // Gives 68201 the number of 68202 in series 2 and also moves it to layout 4.00, so that both
    // can be authorised. A send that told the documents apart by number alone would mix them up or
    // send one twice.
    Executa("UPDATE KORVA_FIS.CTE SET NUMERO_DOCUMENTO = 68202, SERIE = '2', VERSAO_MODAL = '4.00',"
            " REGIME_TRIBUTARIO = 3 WHERE ID_CTE = 68201");
    PelaTelaCTe({68201, 68202}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnEnvia); });
    std::vector<std::string> chaves;
    for (const auto& r : sefaz.CTesRecebidos()) chaves.push_back(r.Chave);
    // Sorted so that the comparison does not depend on which of the two was sent first.
    std::sort(chaves.begin(), chaves.end());
    // The renumbered one goes out under the key of its series and number, its code kept.
    const std::string renumerada =
        teste::ChaveComDigito(chave68201.substr(0, 22) + "002" "000068202" + chave68201.substr(34, 9));
    // The expected key keeps the first 22 digits of 68201's key, puts in series 002 and number
    // 000068202, and takes over the 9 digits from position 34, the form and the code. That makes
    // 22 + 3 + 9 + 9 = 43 digits, and the check digit completes the 44.
    EXPECT_EQ(chaves, (std::vector<std::string>{chave68202, renumerada}));
    EXPECT_EQ(Coluna(68201, "CHAVE_ACESSO"), renumerada);
    EXPECT_EQ(Coluna(68201, "SITUACAO"), "A");
    EXPECT_EQ(Coluna(68202, "SITUACAO"), "A");
}

// The three buttons above the CT-e list, as the clerk clicks them; two CT-e
// of one number (other series) keep each its own tick.
TEST_F(CTeNativo, TheListButtonsTickUntickAndInvertEachCTeByItsOwnRow) {
    Executa("UPDATE KORVA_FIS.CTE SET NUMERO_DOCUMENTO = 68202, SERIE = '2' WHERE ID_CTE = 68201");
    std::vector<std::vector<std::string>> marcas;
    PelaTelaCTe({68201, 68202}, [&](TF_eDoc_Nativo& f) {
        // Reads the ticks by ID_CTE through Locate, so the result comes in a fixed order and does
        // not depend on the grid's sorting. It moves the grid's cursor, which is why the edit
        // below locates its row again.
        const auto le = [&] {
            std::vector<std::string> m;
            for (const char* id : {"68201", "68202"}) {
                f.Q_Cte->Locate("ID_CTE", rtl::Variant(std::stod(id)));
                m.push_back(f.Q_Cte->FieldByName("SEL").AsString());
            }
            marcas.push_back(m);
        };
        ui::Application->UserClick(f.b_DesmarcarTodos);
        le();
        f.Q_Cte->Locate("ID_CTE", rtl::Variant(68202.0));
        f.Q_Cte->Edit();
        f.Q_Cte->FieldByName("SEL").SetValue(rtl::Variant(1));
        f.Q_Cte->Post();
        ui::Application->UserClick(f.b_InverterSelecao);
        le();
        ui::Application->UserClick(f.b_SelecionarTodos);
        le();
    });
    // Step by step for 68201 and 68202: untick all gives 0 and 0; 68202 is then ticked by hand and
    // the inversion turns 0 and 1 into 1 and 0; tick all gives 1 and 1. With one shared number, a
    // button working by number would change both rows together.
    EXPECT_EQ(marcas, (std::vector<std::vector<std::string>>{{"0", "0"}, {"1", "0"}, {"1", "1"}}));
}

TEST_F(CTeNativo, TheTripSheetListsTheTripsCTeAndSendsFromItsOwnGrid) {
    IImplementsEdoc* motor = obterImplementacaoEdoc(0, 1);
    F_eDoc_Nativo->spdCTe->LoadConfig((pasta / "cteConfig.ini").string());
    F_eDoc_Nativo->spdCTe->SenhaCertificado = peers::SharedPki().P12Password;
    F_eDoc_Nativo->spdCTe->DiretorioXmlTomadorServico = (pasta / "xml").string();
    // The trip screen reads the trip's id from key 14, where the CT-e list reads its ids from key
    // 15. PelaTelaCTe cannot be used here, as it opens gerenciarCTe, so its set-up is repeated.
    LimpaClausulaIn(14);
    InsereClausulaIn(14, rtl::Variant(68100));
    std::vector<std::string> ids;
    bool abaViagem = false;
    runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& tela) {
        auto& f = static_cast<TF_eDoc_Nativo&>(tela);
        ids = Coluna(*f.Q_Viagem, "ID_CTE");
        abaViagem = f.TabSheetViagem->TabVisible() && !f.TabSheetCTe->TabVisible();
        // Only the layout 4.00 one stays marked.
        f.Q_Viagem->First();
        f.Q_Viagem->Edit();
        f.Q_Viagem->FieldByName("SEL").SetValue(rtl::Variant(0));
        f.Q_Viagem->Post();
        // The trip tab is made the active one before the click, so that Envia takes its selection
        // from Q_Viagem, where only 68202 is still ticked.
        f.PageControl1->ActivePage = f.TabSheetViagem;
        ui::Application->UserClick(f.btnEnvia);
        tela.Close();
    });
    motor->gerenciarViagem();
    EXPECT_EQ(ids, (std::vector<std::string>{"68201", "68202"}));
    EXPECT_TRUE(abaViagem);
    ASSERT_EQ(sefaz.CTesRecebidos().size(), 1u);
    EXPECT_EQ(sefaz.CTesRecebidos()[0].Chave, chave68202);
    EXPECT_EQ(Coluna(68202, "SITUACAO"), "A");
    EXPECT_EQ(Coluna(68201, "SITUACAO"), "D");
}

// A load whose two exit NF-e (14950 and 14951) are the notes of the trip
// orders of 68201 and 68202: on its trip tab "Envia" sends a CT-e only once
// its NF-e is authorised, whichever selected CT-e is the late one.
TEST_F(CTeNativo, ALoadsCTeWhoseExitNFeIsNotAuthorisedIsRefusedForTheSend) {
    // The load's two exit NF-e are addressed below as 69500 and 69501. The two updates tie the
    // first to the trip order of 68201 and the second to that of 68202, which is how a CT-e is
    // found to be waiting for its note.
    Romaneio(695, {0, 0});
    Executa("UPDATE KORVA_FIS.CTE_VIAGEM_PEDIDO SET SEQUENCIAL_NOTA_SAIDA = 69500 WHERE ID_CTE_VIAGEM_PEDIDO = 68101");
    Executa("UPDATE KORVA_FIS.CTE_VIAGEM_PEDIDO SET SEQUENCIAL_NOTA_SAIDA = 69501 WHERE ID_CTE_VIAGEM_PEDIDO = 68102");
    // The warning names only the pairs that are late, joined by a comma, and a note in processing
    // counts as late just like one in typing. The last case leaves the late CT-e unticked and is
    // sent. It has to stay last, because the refused cases expect the authority to have received
    // nothing at all.
    struct {
        const char* caso;
        const char* situacao68201;
        const char* situacao68202;
        std::vector<int> marcados;
        const char* aviso;  // empty: sent
    } casos[] = {
        {"a NF-e do primeiro em digitação", "D", "A", {68201, 68202},
         "Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\rVerifique: \rCTe 68201 - NFe 14950"},
        {"a NF-e do segundo em digitação", "A", "D", {68201, 68202},
         "Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\rVerifique: \rCTe 68202 - NFe 14951"},
        {"as duas em digitação", "D", "P", {68201, 68202},
         "Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\rVerifique: \r"
         "CTe 68201 - NFe 14950,CTe 68202 - NFe 14951"},
        {"só o de NF-e autorizada marcado", "D", "A", {68202}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Executa(std::string("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = '") + c.situacao68201 +
                "' WHERE ID_NOTA_FISCAL = 69500");
        Executa(std::string("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = '") + c.situacao68202 +
                "' WHERE ID_NOTA_FISCAL = 69501");
        runner.ClearRecord();
        // Empties key 14 before the load's screen is opened, so that no trip from the case before
        // is left under it.
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        NoRomaneio(695, [&](TF_eDoc_Nativo& f) {
            // These two ASSERTs leave only the callback, so without the trip tab there is no
            // click; the checks after NoRomaneio still run and report the case.
            ASSERT_TRUE(f.TabSheetViagem->TabVisible());
            ASSERT_TRUE(f.PageControl1->SelectPage(f.TabSheetViagem));
            // The load's screen is an engine of its own: its CT-e
            // component is pointed at the authority here.
            f.spdCTe->LoadConfig((pasta / "cteConfig.ini").string());
            f.spdCTe->SenhaCertificado = peers::SharedPki().P12Password;
            f.spdCTe->DiretorioXmlTomadorServico = (pasta / "xml").string();
            for (f.Q_Viagem->First(); !f.Q_Viagem->Eof(); f.Q_Viagem->Next()) {
                const int id = static_cast<int>(f.Q_Viagem->FieldByName("ID_CTE").AsInteger());
                f.Q_Viagem->Edit();
                // Writes 0 as well as 1, so that the selection is exactly the case's list,
                // whatever ticks the grid opened with.
                f.Q_Viagem->FieldByName("SEL").SetValue(
                    rtl::Variant(std::count(c.marcados.begin(), c.marcados.end(), id) ? 1 : 0));
                f.Q_Viagem->Post();
            }
            ui::Application->UserClick(f.btnEnvia);
        });
        if (*c.aviso) {
            EXPECT_NE(Avisos().find(c.aviso), std::string::npos) << Avisos();
            EXPECT_TRUE(sefaz.CTesRecebidos().empty());
            EXPECT_EQ(Coluna(68201, "SITUACAO"), "D");
            EXPECT_EQ(Coluna(68202, "SITUACAO"), "D");
        } else {
            EXPECT_EQ(Avisos().find("ainda não foram Autorizadas"), std::string::npos) << Avisos();
            ASSERT_EQ(sefaz.CTesRecebidos().size(), 1u);
            EXPECT_EQ(sefaz.CTesRecebidos()[0].Chave, chave68202);
            EXPECT_EQ(Coluna(68202, "SITUACAO"), "A");
            EXPECT_EQ(Coluna(68201, "SITUACAO"), "D");
        }
    }
}

// A trip with a closed MDF-e turns the MDF-e sheet on, listing the trip's
// closed manifests unticked; the sheet opened later for the manifests of
// key 16 lists those again, ticked.
TEST_F(CTeNativo, TheTripSheetTurnsTheMDFeSheetOnForTheTripsClosedManifests) {
    // The DECODE closes 43755 and opens 43756 while both are put on trip 68100, so one is listed
    // and the other left out. The first case runs before that update, while the trip has no
    // manifest.
    struct Caso {
        const char* caso;
        const char* ajuste;
        bool aba;
        std::vector<std::string> mdfe;
    } casos[] = {
        {"viagem sem MDF-e", "", false, {}},
        {"um fechado e um aberto",
         "UPDATE KORVA_FIS.MDFE SET ID_CTE_VIAGEM = 68100,"
         " SITUACAO_FECHAMENTO = DECODE(ID_MDFE, 43755, 'F', 'A') WHERE ID_MDFE IN (43755, 43756)",
         true, {"43755"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        if (*c.ajuste) Executa(c.ajuste);
        IImplementsEdoc* motor = obterImplementacaoEdoc(0, 1);
        F_eDoc_Nativo->spdCTe->LoadConfig((pasta / "cteConfig.ini").string());
        F_eDoc_Nativo->spdCTe->SenhaCertificado = peers::SharedPki().P12Password;
        LimpaClausulaIn(14);
        InsereClausulaIn(14, rtl::Variant(68100));
        // Starts as true so that the first case, which expects false, also fails if the screen
        // never came up. In the second case the empty id list would show it.
        bool aba = true;
        std::vector<std::string> ids, marcas;
        runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& tela) {
            auto& f = static_cast<TF_eDoc_Nativo&>(tela);
            aba = f.TabSheetMDFe->TabVisible();
            // The manifests' query is open only when the trip has closed ones; reading it while
            // closed is avoided, and the empty vectors then match the first case.
            if (f.Q_MDFe->Active()) {
                ids = Coluna(*f.Q_MDFe, "ID_MDFE");
                marcas = Coluna(*f.Q_MDFe, "SEL");
            }
            EXPECT_EQ(f.PageControl1->ActivePage(), f.TabSheetViagem);
            if (aba) {
                // The clerk moves to the manifests and back: each tab its
                // own print label, commands and modes.
                const auto modos = [&f] {
                    std::vector<std::string> m;
                    for (int i = 0; i < f.comboModo->Items.Count(); ++i) m.push_back(f.comboModo->Items[i]);
                    return m;
                };
                EXPECT_TRUE(f.PageControl1->SelectPage(f.TabSheetMDFe));
                EXPECT_EQ(f.LblDanfeDacte->Caption(), "DAMDFE");
                EXPECT_FALSE(f.btnInutiliza->Visible());
                EXPECT_TRUE(f.btnEncerra->Visible());
                EXPECT_EQ(modos(), (std::vector<std::string>{"Normal", "Contingência"}));
                // Changing tabs must not load another selection of manifests; the list still holds
                // the trip's own.
                EXPECT_EQ(Coluna(*f.Q_MDFe, "ID_MDFE"), c.mdfe);
                EXPECT_TRUE(f.PageControl1->SelectPage(f.TabSheetViagem));
                EXPECT_EQ(f.LblDanfeDacte->Caption(), "DACTE");
                EXPECT_TRUE(f.btnInutiliza->Visible());
                EXPECT_FALSE(f.btnEncerra->Visible());
                EXPECT_EQ(modos().front(), "Normal");
                EXPECT_GT(modos().size(), 2u);
            }
            tela.Close();
        });
        motor->gerenciarViagem();
        EXPECT_EQ(aba, c.aba);
        EXPECT_EQ(ids, c.mdfe);
        EXPECT_EQ(marcas, std::vector<std::string>(c.mdfe.size(), "0"));
    }
    // The sheet now opens for a manifest of key 16, after it was last filled from a trip. It must
    // show 43757 and start ticked, with neither the rows nor the cleared ticks of the trip carried
    // over.
    LimpaClausulaIn(16);
    InsereClausulaIn(16, rtl::Variant(43757));
    std::vector<std::string> ids, marcas;
    runner.OnForm("TF_eDoc_Nativo", [&](ui::Form& tela) {
        auto& f = static_cast<TF_eDoc_Nativo&>(tela);
        ids = Coluna(*f.Q_MDFe, "ID_MDFE");
        marcas = Coluna(*f.Q_MDFe, "SEL");
        tela.Close();
    });
    obterImplementacaoEdoc(0, 1)->gerenciarMDFe();
    EXPECT_EQ(ids, std::vector<std::string>{"43757"});
    EXPECT_EQ(marcas, std::vector<std::string>{"1"});
}

TEST_F(CTeNativo, EachResultLetterChangesTheCTeAsItsSituationSays) {
    // Starts from form 5 and a stored cancellation XML, two values that the result letters can
    // leave alone or overwrite.
    ExecutaComando("UPDATE KORVA_FIS.CTE SET XML_CANCELAMENTO = 'guardado', FORMA_EMISSAO = 5 WHERE ID_CTE = 68202", {});
    // One row goes through the cases in order. D from a send, X and E all leave it in typing with
    // form 5. D from a resolve puts the form back to 1, and the last two cases expect that 1
    // because nothing changes it again. Moving the fourth case would alter what the others should
    // find.
    struct {
        const char* caso;
        const char* letra;
        bool resolve;
        const char* situacao;
        const char* forma;
    } casos[] = {
        {"digitação de um envio", "D", false, "D", "5"},
        {"X", "X", true, "D", "5"},
        {"E", "E", true, "D", "5"},
        {"digitação de um resolve", "D", true, "D", "1"},
        {"processamento", "P", false, "P", "1"},
        {"cancelada sem XML", "C", false, "C", "1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) {
            // The result is built by hand and given straight to the screen, so the change of the
            // row is tested without the authority. The cancellation date is filled in for every
            // letter, though only C names a cancellation.
            TRetornoManager r;
            r.id_documento = 68202;
            r.situacao = c.letra;
            r.dataCancelamento = "18/12/2026 11:00:00";
            f.aplicarSituacaoCTe(r, c.resolve);
        });
        EXPECT_EQ(Coluna(68202, "SITUACAO"), c.situacao);
        EXPECT_EQ(Coluna(68202, "FORMA_EMISSAO"), c.forma);
    }
    // The cancelled result brought no XML, and the one already stored must outlive it rather than
    // be replaced by an empty text.
    EXPECT_EQ(Coluna(68202, "XML_CANCELAMENTO"), "guardado");
}

// ---- e-mail at the loopback mail server

class CTeEmailNativo : public CTeNativo {
protected:
    void SetUp() override {
        CTeNativo::SetUp();
        // The server is started before its port is read for the parameters below. They are stored
        // for company 2, whose CT-e these are, so the screen finds the mail server the same way it
        // would in use.
        servidor.Start();
        Executa("UPDATE KORVA_NFE.PARAMETROS SET SERVIDOR_SMTP = '127.0.0.1', PORTA_SMTP = " +
                std::to_string(servidor.Port()) + ", EMAIL_REMETENTE = 'cte@agro.test', USUARIO_AUT_SMTP = '" +
                servidor.Usuario + "', SENHA_EMAIL = '" + servidor.Senha + "' WHERE CODIGO_EMPRESA = 2");
    }
    // A member of the fixture, so every test gets a new server with an empty mailbox and can count
    // messages from zero.
    peers::SmtpTeste servidor;
};

TEST_F(CTeEmailNativo, OfTwoSentOnlyTheAuthorisedOneIsMailedToItsTakerWithItsXmlAndDacte) {
    // Both taken by the addressee, who has a billing address; the authority refuses 68201.
    Executa("UPDATE KORVA_FIS.CTE SET TOMADOR_PAPEL = 3, VERSAO_MODAL = '4.00', REGIME_TRIBUTARIO = 3"
            " WHERE ID_CTE IN (68201, 68202)");
    // Sets the authority's answer for this one key. Both CT-e are sent, but only 68202 can be
    // authorised, which lets the test tell a mail per send from a mail per authorisation.
    sefaz.CTe.StatusPorChave[chave68201] = {"539", "Rejeição: Duplicidade de CT-e"};
    std::string log;
    PelaTelaCTe({68201, 68202}, [&](TF_eDoc_Nativo& f) {
        // The mail component needs the test authority's certificate to accept the loopback server.
        // It is set in the callback, on the component of the screen that is about to send.
        f.spdCTe->EmailSettings.CadeiaCertificados = peers::SharedPki().CaCert.string();
        ui::Application->UserClick(f.btnEnvia);
        log = TodoLog(f);
    });
    EXPECT_EQ(sefaz.CTesRecebidos().size(), 2u) << log;
    EXPECT_EQ(Coluna(68202, "SITUACAO"), "A");
    EXPECT_NE(Coluna(68201, "SITUACAO"), "A");
    const auto mensagens = servidor.Mensagens();
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0].Para, std::vector<std::string>{"fiscal@carnescuritiba.com.br"});
    const peers::MensagemMime mime = peers::ReadMime(mensagens[0].Dados);
    EXPECT_EQ(mime.Assunto(), "Envio de Conhecimento Transporte Eletrônico CT-e: 68202");
    // The text and two attachments. The count is asserted because Partes[0] and the loop below
    // depend on it.
    ASSERT_EQ(mime.Partes.size(), 3u);
    EXPECT_EQ(mime.Partes[0].Conteudo, "Segue em anexo o XML e o PDF do Conhecimento Transporte Eletrônico");
    // The attachments may come in either order: the one named after the key with .xml must hold
    // cteProc, and the other must be the PDF. For that one the name and the first four bytes are
    // compared together, so a file of the right name that is not a PDF fails too.
    for (size_t i = 1; i < mime.Partes.size(); ++i) {
        const auto& parte = mime.Partes[i];
        if (parte.NomeArquivo == chave68202 + ".xml")
            EXPECT_NE(parte.Conteudo.find("<cteProc"), std::string::npos);
        else
            EXPECT_EQ(parte.NomeArquivo + parte.Conteudo.substr(0, 4), chave68202 + ".pdf%PDF");
    }
    // The DACTE prints the ICMS 20 as the CT-e carries it: the service's
    // 1,380.00 reduced by 30% to a base of 966.00, at 12%.
    for (const auto& parte : mime.Partes) {
        // The printed values are checked only where pdftotext is installed; elsewhere the DACTE is
        // tested by its name and header alone.
        if (parte.NomeArquivo != chave68202 + ".pdf" || !report_test::HaveTool("pdftotext")) continue;
        const fs::path pdf = pasta / "dacte_68202.pdf";
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before pdftotext opens it.
        std::ofstream(pdf, std::ios::binary) << parte.Conteudo;
        const std::string texto = report_test::Shell("pdftotext -layout " + report_test::Quote(pdf.string()) + " -");
        // 1,380.00 less 30% is 966.00, and 12% of that is 115.92. The texts use the Brazilian
        // form, with a point for thousands and a comma for decimals.
        for (const char* valor : {"1.380,00", "966,00", "12,00", "115,92", "30,00"})
            EXPECT_NE(texto.find(valor), std::string::npos) << valor << "\n" << texto;
    }
}

TEST(UfValidaCTe, WholeCodesOfTheTableInEitherCaseAndTheEmptyTextPass) {
    // PM, S and SPM are there to catch a check that merely searches a run of codes for the text: a
    // piece of a code, letters from two neighbours or a longer text must not pass. The empty text
    // counts as valid.
    struct {
        const char* uf;
        bool valida;
    } casos[] = {{"SP", true}, {"sp", true}, {"", true}, {"FN", true}, {"RO", true},
                 {"PM", false}, {"XX", false}, {"S", false}, {"SPM", false}};
    for (const auto& c : casos) EXPECT_EQ(TX2CTe::ufValida(c.uf), c.valida) << c.uf;
}

TEST_F(CTeNativo, AfterTheSendTheAuthorisedCTeIsEndorsedWithItsInsurer) {
    // CT-e 68202 carries the carrier's own insurance at an insurer served
    // by the loopback endorsement service.
    teste::PeerSeguradora seguradora;
    seguradora.Start();
    // The endorsement settings are shared by the whole process, so a copy is kept to put back.
    // They are changed after Start, when the service's host can be asked for.
    const ConfiguracaoAverbacao antes = ConfiguracaoAverbacaoATM();
    ConfiguracaoAverbacaoATM() = {seguradora.Host(), peers::SharedPki().CaCert.string()};
    Executa("INSERT INTO KORVA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE, CODIGO_ATM,"
            " USUARIO_WEB_SERVICE, SENHA_WEB_SERVICE) VALUES (68901, 'SEGURADORA ATM', 1, '10471',"
            " 'transportes.korva', 'atm-s3nha')");
    // Ties CT-e 68202 to the insurer inserted just before, which is marked as using the web
    // service; this row is also where the endorsement's result is read back.
    Executa("INSERT INTO KORVA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, RESPONSAVEL_SEGURO, ID_SEGURADORA)"
            " VALUES (68951, 68202, 4, 68901)");
    std::vector<std::string> verdes;
    PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) {
        ui::Application->UserClick(f.btnEnvia);
        verdes = Log(f, ui::clGreen);
    });
    // Put back before the first ASSERT, which could leave the test early and let later tests run
    // against this test's service.
    ConfiguracaoAverbacaoATM() = antes;
    ASSERT_EQ(Coluna(68202, "SITUACAO"), "A");
    // What the insurer got: the authorised CT-e as stored.
    ASSERT_EQ(seguradora.Partes().size(), 1u);
    // The fourth field of the call carries the document. Finding cteProc in it shows that the
    // insurer got the CT-e with its authorisation, so the endorsement came after the answer was
    // stored.
    EXPECT_NE(seguradora.Partes()[0][3].second.find("<cteProc"), std::string::npos);
    EXPECT_EQ(Valor("SELECT SITUACAO_AVERBACAO || ' ' || NUMERO_AVERBACAO FROM KORVA_FIS.CTE_SEGURO"
                    " WHERE ID_CTE_SEGURO = 68951"),
              "A 999");
    EXPECT_NE(std::find(verdes.begin(), verdes.end(),
                        "Averbação Seguro. CTe 68202 Averbado com Sucesso! Protocolo Averbação: 999"),
              verdes.end());
    seguradora.Stop();
}

TEST_F(CTeNativo, AverbarSeguroEndorsesTheTickedCTeByHandAndIsRefusedWithoutControl) {
    teste::PeerSeguradora seguradora;
    seguradora.Start();
    const ConfiguracaoAverbacao antes = ConfiguracaoAverbacaoATM();
    ConfiguracaoAverbacaoATM() = {seguradora.Host(), peers::SharedPki().CaCert.string()};
    // The CT-e is made authorised directly in the store, without a send. A send would endorse it
    // by itself and leave nothing for the button to do.
    Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A', ARQUIVO_CTE = '<cteProc><CTe><infCte Id=\"CTe" + chave68202 +
            "\"><ide><nCT>68202</nCT></ide></infCte></CTe></cteProc>' WHERE ID_CTE = 68202");
    Executa("INSERT INTO KORVA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE, CODIGO_ATM,"
            " USUARIO_WEB_SERVICE, SENHA_WEB_SERVICE) VALUES (68901, 'SEGURADORA ATM', 1, '10471',"
            " 'transportes.korva', 'atm-s3nha')");
    Executa("INSERT INTO KORVA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, RESPONSAVEL_SEGURO, ID_SEGURADORA)"
            " VALUES (68951, 68202, 4, 68901)");
    // The refused case comes first, while nothing has been endorsed. The service counts its calls
    // over both cases, so 0 and then 1 hold only in this order.
    struct Caso {
        const char* nome;
        bool semControle;
        size_t chamadas;
        const char* situacao;
    } casos[] = {{"manager unreachable", true, 0, "-"}, {"by hand", false, 1, "A"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        runner.ClearRecord();
        bool visivel = false;
        std::string log;
        PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) {
            // Read before anything is clicked: with an authorised CT-e that is not yet endorsed,
            // the endorse button shows and the undo button does not.
            visivel = f.btnAverbarSeguro->Visible() && !f.btnDesfazer->Visible();
            Marca(f);
            f.FSemControle = c.semControle;
            ui::Application->UserClick(f.btnAverbarSeguro);
            log = TodoLog(f);
        });
        EXPECT_TRUE(visivel);
        EXPECT_EQ(seguradora.Chamadas(), c.chamadas);
        // NVL turns a null situation into a dash, so a CT-e that was never endorsed can be
        // compared like any other value.
        EXPECT_EQ(Valor("SELECT NVL(SITUACAO_AVERBACAO, '-') FROM KORVA_FIS.CTE_SEGURO WHERE ID_CTE_SEGURO = 68951"),
                  c.situacao);
        // Compares two truths: the warning must appear in the refused case and must be missing in
        // the other.
        EXPECT_EQ(Avisos().find("Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! Processo sem "
                                "Controle.") != std::string::npos,
                  c.semControle);
        if (!c.semControle) {
            EXPECT_NE(log.find("Averbação Seguro. CTe 68202 Averbado com Sucesso! Protocolo Averbação: 999"),
                      std::string::npos)
                << log;
        }
    }
    ConfiguracaoAverbacaoATM() = antes;
    seguradora.Stop();
}

// "Documentos" on the CT-e sheet: the documents dialog of the selected
// CT-e, which it finds under key 16 while it is shown.
TEST_F(CTeNativo, DocumentosShowsTheDocumentsDialogOfTheSelectedCTe) {
    std::string chave16;
    int dialogos = 0;
    runner.OnForm("TF_eDocImpressaoDocumentos", [&](ui::Form& f) {
        ++dialogos;
        // Read from inside the dialog, because the rows of key 16 are there for it while it is
        // shown. Count, lowest and highest id in one text, 2/68201/68202, prove that exactly the
        // two selected CT-e were passed.
        chave16 = Valor("SELECT COUNT(*) || '/' || MIN(NUMERO) || '/' || MAX(NUMERO) FROM KORVA.CLAUSULA_IN"
                        " WHERE CHAVE = 16");
        f.Close();
    });
    ASSERT_TRUE(PelaTelaCTe({68201, 68202}, [&](TF_eDoc_Nativo& t) {
        ui::Application->UserClick(t.b_SelecionarTodos);
        ASSERT_TRUE(t.btnDocumentos->Visible() && t.btnDocumentos->Enabled());
        ui::Application->UserClick(t.btnDocumentos);
        // The button works again once the dialog has closed and control is back on the sheet.
        EXPECT_TRUE(t.btnDocumentos->Enabled());
    }));
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(chave16, "2/68201/68202");
}

}  // namespace cte_nativo_teste

namespace cte_nativo_teste {

// The authority authorised the CT-e and its answer was lost on the way
// back: the CT-e stays in processing, "Envia" refuses it, and "Resolve"
// stores the protocol the authority gives by the key; the CT-e crossed
// the wire once.
TEST_F(CTeNativo, ACTeWhoseAuthorisationAnswerWasLostIsResolvedByItsKeyWithoutASecondSend) {
    // The authority registers the CT-e under this key but its answer does not arrive. The entry
    // stays set to the end of the test; Resolve asks by key and still gets its answer.
    sefaz.RespostaPerdidaPorChave.insert(chave68202);
    std::string log;
    PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) {
        ui::Application->UserClick(f.btnEnvia);
        log = TodoLog(f);
    });
    ASSERT_EQ(sefaz.CTesRecebidos().size(), 1u) << log;
    ASSERT_EQ(sefaz.CTesRegistrados().size(), 1u);
    // The protocol is copied from the authority's own record, so the last check compares the
    // stored value with what was really registered and not with a fixed number.
    const std::string protocolo = sefaz.CTesRegistrados()[0].Protocolo;
    EXPECT_EQ(Coluna(68202, "SITUACAO"), "P") << log;
    EXPECT_EQ(Coluna(68202, "NUMERO_PROTOCOLO"), "<null>");

    runner.ClearRecord();
    PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnEnvia); });
    EXPECT_NE(Avisos().find("Atenção! Somente é permitido enviar CTe fechado e em Digitação!"), std::string::npos)
        << Avisos();
    // Still one after the refused click: the situation check stops the send before it reaches the
    // authority, where it would come back as a duplicate.
    EXPECT_EQ(sefaz.CTesRecebidos().size(), 1u);

    PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) {
        ui::Application->UserClick(f.btnResolve);
        log = TodoLog(f);
    });
    // The resolve only asks about the CT-e; the count must not grow, or the document would have
    // been transmitted again.
    EXPECT_EQ(sefaz.CTesRecebidos().size(), 1u);
    EXPECT_EQ(Coluna(68202, "SITUACAO"), "A") << log;
    EXPECT_EQ(Coluna(68202, "NUMERO_PROTOCOLO"), protocolo);
}

// Each refusal the authority gives from what it keeps (its service, the
// numbers it authorised, its clock, its contingency authoriser) reaches
// the log in red with its code and its text; the CT-e gets no protocol.
// One case a run, each on a store and an authority of its own.
class CTeRecusaNativo : public CTeNativo, public ::testing::WithParamInterface<int> {};

TEST_P(CTeRecusaNativo, EachRefusalFromWhatTheAuthorityKeepsReachesTheLogWithItsCodeAndText) {
    // The CT-e authorised once under another key of the same number.
    const auto jaAutorizadoComOutraChave = [&] {
        // The first send makes the authority register the number under the key in chave68202; the
        // code below then gives the CT-e another key for the same number.
        PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnEnvia); });
        ASSERT_EQ(Coluna(68202, "SITUACAO"), "A");
        // In the 44-digit key the eight-digit code stands at positions 35 to 42. The first 35
        // digits, up to the emission form, are kept, the code becomes 20068202, and position 43
        // closes the key, so only the code sets the two apart.
        const std::string outra = chave68202.substr(0, 35) + "20068202" + chave68202.substr(43);
        Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'D', NUMERO_PROTOCOLO = NULL, DATA_AUTORIZACAO = NULL,"
                " ARQUIVO_CTE = NULL, CHAVE_ACESSO = '" + outra + "' WHERE ID_CTE = 68202");
    };
    // The table is built for every run, but only the chosen case's prepara is called, so the
    // closures may change the store and the authority without disturbing one another.
    struct Caso {
        const char* oQue;
        std::function<void()> prepara;
        int modo;  // the mode list's entry the clerk picks (0 Normal)
        std::string linha;
    } casos[] = {
        {"the state's service stopped", [&] { sefaz.ParalisaServico("PR"); }, 0,
         "CTe: 68202 : Resultado: 108  Serviço Paralisado Momentaneamente (curto prazo)"},
        {"stopped with no forecast", [&] { sefaz.ParalisaServico("PR", "109"); }, 0,
         "CTe: 68202 : Resultado: 109  Serviço Paralisado sem Previsão"},
        {"the same number under another key", jaAutorizadoComOutraChave, 0,
         "CTe: 68202 : Resultado: 539  Rejeição: Duplicidade de CT-e, com diferença na Chave de Acesso [chCTe:" +
             chave68202 + "]"},
        {"an issue date ahead of the authority's clock",
         [&] { Executa("UPDATE KORVA_FIS.CTE SET DATA_EMISSAO = SYSDATE + 1 WHERE ID_CTE = 68202"); }, 0,
         "CTe: 68202 : Resultado: 703  Rejeição: Data-Hora de Emissão posterior ao horário de recebimento"},
        {"SVC-SP while the state runs", [] {}, 2,
         "CTe: 68202 : Resultado: 114  Rejeição: SVC-SP desabilitada pela SEFAZ de Origem"},
        {"the same CT-e again after its answer was lost and it was put back in typing",
         [&] {
             sefaz.RespostaPerdidaPorChave.insert(chave68202);
             PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) { ui::Application->UserClick(f.btnEnvia); });
             // Cleared before the second send, whose answer has to arrive: it is the duplicate
             // refusal this case is about. The registration from the first send stays.
             sefaz.RespostaPerdidaPorChave.clear();
             Executa("UPDATE KORVA_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 68202");
         },
         0, "CTe: 68202 : Resultado: 204  Rejeição: Duplicidade de CT-e [nProt:141260000054321]"},
    };
    const Caso& c = casos[GetParam()];
    SCOPED_TRACE(c.oQue);
    c.prepara();
    // Counted after the preparation, as two of the cases already send the CT-e once there. The
    // send under test then adds exactly one.
    const size_t antes = sefaz.CTesRecebidos().size();
    std::vector<std::string> vermelhas;
    std::string log;
    PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) {
        if (c.modo != 0) {
            f.ComboBoxMotivoContingencia->Items.Clear();
            f.ComboBoxMotivoContingencia->Items.Add("SEFAZ fora do ar");
            // The dialogs come up while Select is running, so their answers are registered first.
            // The reason is picked after the mode has changed and before Envia, which needs one in
            // contingency.
            runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrYes);
            runner.Answer("Modo de Emissão alterado", ui::mrOk);
            ASSERT_TRUE(ui::Application->UserAct(f.comboModo, [&] { f.comboModo->Select(c.modo); }));
            f.ComboBoxMotivoContingencia->ItemIndex = 0;
        }
        ui::Application->UserClick(f.btnEnvia);
        vermelhas = Log(f, ui::clRed);
        log = TodoLog(f);
    });
    EXPECT_EQ(sefaz.CTesRecebidos().size(), antes + 1) << log;
    bool achou = false;
    // rfind with start 0 matches only at the beginning, so a log line may carry more text after
    // the expected one but nothing before it.
    for (const std::string& v : vermelhas) achou = achou || v.rfind(c.linha, 0) == 0;
    EXPECT_TRUE(achou) << log;
    EXPECT_NE(Coluna(68202, "SITUACAO"), "A");
    EXPECT_EQ(Coluna(68202, "NUMERO_PROTOCOLO"), "<null>");
}

// The range is the index into the case table, which has six entries. A new case needs a larger
// range to be run at all, and a range beyond the table would read past its end.
INSTANTIATE_TEST_SUITE_P(Recusas, CTeRecusaNativo, ::testing::Range(0, 6));

// The state's service stopped: the clerk picks SVC-SP, the state's CT-e
// contingency authoriser, and the CT-e of that form is authorised there;
// once the state is back SVC-SP refuses.
TEST_F(CTeNativo, WhileTheStateIsStoppedSvcSpAuthorisesTheCTeOfItsForm) {
    // With the state stopped, a send in normal mode would come back with 108. The send in SVC-SP
    // must go through, the reverse of the refusal case where the state is running.
    sefaz.ParalisaServico("PR");
    std::string log;
    std::vector<std::string> verdes;
    PelaTelaCTe({68202}, [&](TF_eDoc_Nativo& f) {
        f.ComboBoxMotivoContingencia->Items.Clear();
        f.ComboBoxMotivoContingencia->Items.Add("SEFAZ fora do ar");
        runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrYes);
        runner.Answer("Modo de Emissão alterado", ui::mrOk);
        // The mode is picked by position, so this makes sure that entry 2 really is SVC-SP before
        // it is chosen.
        ASSERT_EQ(f.comboModo->Items[2], "SVC-SP");
        ASSERT_TRUE(ui::Application->UserAct(f.comboModo, [&] { f.comboModo->Select(2); }));
        f.ComboBoxMotivoContingencia->ItemIndex = 0;
        ui::Application->UserClick(f.btnEnvia);
        log = TodoLog(f);
        verdes = Log(f, ui::clGreen);
    });
    ASSERT_EQ(sefaz.CTesRecebidos().size(), 1u) << log;
    // The authoriser is checked both on the receipt and on the registration: the CT-e must reach
    // SVC-SP and be authorised there, in form 8.
    EXPECT_EQ(sefaz.CTesRecebidos()[0].Autorizador, "SVCSP");
    EXPECT_EQ(sefaz.CTesRecebidos()[0].TpEmis, "8");
    ASSERT_EQ(sefaz.CTesRegistrados().size(), 1u);
    EXPECT_EQ(sefaz.CTesRegistrados()[0].Autorizador, "SVCSP");
    EXPECT_EQ(Coluna(68202, "SITUACAO"), "A") << log;
    EXPECT_EQ(Coluna(68202, "FORMA_EMISSAO"), "8");
    EXPECT_EQ(Coluna(68202, "NUMERO_PROTOCOLO"), sefaz.CTesRegistrados()[0].Protocolo);
    EXPECT_EQ(verdes, std::vector<std::string>{"CTe: 68202 : Resultado: 100  Autorizado o uso do CT-e"});
    ConfereContingencia(8, "SEFAZ fora do ar");
    // The send rewrote the key for form 8, so the registered key is compared with the stored one
    // read now and not with chave68202, which still holds the key of normal emission.
    EXPECT_EQ(sefaz.CTesRegistrados()[0].Chave, Coluna(68202, "CHAVE_ACESSO"));
}

}  // namespace cte_nativo_teste
