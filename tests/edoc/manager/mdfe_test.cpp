// The MDF-e tab of the manager screen through its own buttons, against the
// loopback manager's MDF-e operations: the tab opened on the manifests of
// key 16 or switched on by a load or a trip, the marks and the selection,
// the batch send with its checks, every answer written on its manifest,
// and the service status with the mode switch.
#include <functional>
#include <string>
#include <vector>

#include "edoc/common/U_eDocTX2MDFe.h"
#include "frame/forms/U_Campos.h"
#include "host/sandbox/gerenciador_edoc_mdfe.h"
#include "platform/fiscal/fiscal.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/timezone.h"
#include "platform/xml/xml.h"
#include "support/chave_acesso.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

// The demo's copies of the published sample manifest (numbers 50000 to
// 50002), made the company's own.
const std::string kChave1 = "41190876676436000167580010000500001000437558";
const std::string kChave2 = "41190876676436000167580010000500011000437563";
const std::string kChave3 = "41190876676436000167580010000500021000437579";

class MDFeGerenciador : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        TelaGerenciador::SetUp();
        Executa("UPDATE KORVA_FIS.MDFE SET CODIGO_EMPRESA = 1 WHERE ID_MDFE IN (43755, 43756, 43757)");
    }
    void Lista(const std::vector<int>& ids) {
        for (int id : ids)
            Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (16, " + std::to_string(id) + ")");
    }
    // Shows the tab through the engine and runs `trabalha` while the screen
    // is up; false when no screen came.
    bool NaAba(const std::function<void(TF_eDoc&)>& trabalha) {
        bool mostrou = false;
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            mostrou = true;
            trabalha(static_cast<TF_eDoc&>(f));
            f.Close();
        });
        tela->gerenciarMDFe();
        return mostrou;
    }
    std::string Situacao(int id) {
        return Valor("SELECT SITUACAO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = " + std::to_string(id));
    }
    static std::vector<std::string> Coluna(db::Dataset& d, const char* campo) {
        std::vector<std::string> r;
        for (d.First(); !d.Eof(); d.Next()) r.push_back(d.FieldByName(campo).DisplayText());
        d.First();
        return r;
    }
    static void Marca(db::Dataset& d, int id, int sel) {
        for (d.First(); !d.Eof(); d.Next())
            if (d.FieldByName("ID_MDFE").AsInteger() == id) {
                d.Edit();
                d.FieldByName("SEL").SetValue(rtl::Variant(sel));
                d.Post();
            }
        d.First();
    }
    bool Mensagem(const std::string& texto) {
        for (const auto& m : runner.Messages())
            if (m.Text == texto) return true;
        return false;
    }
    std::string Mensagens() {
        std::string t;
        for (const auto& m : runner.Messages()) t += m.Text + "\n";
        return t;
    }
    // A load with one exit note of the situation and form given, carried
    // by the manifest.
    void NotaDaCarga(int mdfe, int romaneio, const std::string& situacao, int forma) {
        Romaneio(romaneio, 1, romaneio * 10);
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = '" + situacao + "', FORMA_EMISSAO = " +
                std::to_string(forma) + " WHERE ID_NOTA_FISCAL = " + std::to_string(romaneio * 10));
        Executa("UPDATE KORVA_FIS.MDFE SET SEQUENCIAL_ROMANEIO = " + std::to_string(romaneio) +
                " WHERE ID_MDFE = " + std::to_string(mdfe));
        Executa("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    }
    peers::GerenciadorMDFeTeste mdfe{gerenciador};
};

}  // namespace

// ---- the tab

TEST_F(MDFeGerenciador, WithoutManifestsUnderKey16TheWarningComesAndNoScreen) {
    EXPECT_FALSE(NaAba([](TF_eDoc&) {}));
    EXPECT_TRUE(Mensagem("Nenhum documento eletrônico (Próprio) a ser gerenciado")) << Mensagens();
}

TEST_F(MDFeGerenciador, TheTabListsKey16TickedAndTheMarksFollowEachManifestById) {
    Lista({43755, 43756, 43757});
    // The third shares the second's number in another series.
    Executa("UPDATE KORVA_FIS.MDFE SET NUMERO_MDFE = 50001, SERIE = '2' WHERE ID_MDFE = 43757");
    ASSERT_TRUE(NaAba([&](TF_eDoc& f) {
        EXPECT_TRUE(f.abaMDFeAtiva());
        for (ui::TabSheet* aba : {f.TabSheetNFe, f.TabSheetCTe, f.TabSheetNFSe, f.TabSheetRomaneio,
                                  f.TabSheetOrdemCompra, f.TabSheetViagem, f.TabSheetDFe})
            EXPECT_FALSE(aba->TabVisible());
        EXPECT_FALSE(f.btnInserirCondutor->Visible());
        EXPECT_TRUE(f.btnEncerra->Visible());
        EXPECT_EQ(f.LblDanfeDacte->Caption(), "DAMDFE");
        EXPECT_EQ(f.btnImprime->Left(), 429);
        EXPECT_EQ(f.comboModo->Items.Count(), 2);
        EXPECT_EQ(f.comboModo->Items[1], "Contingência");
        EXPECT_EQ(Coluna(*f.Q_MDFe, "SEL"), (std::vector<std::string>{"1", "1", "1"}));
        EXPECT_EQ(Coluna(*f.Q_MDFe, "TOTAL_VALOR_MERCADORIA_TRANSP")[0], "33,19");

        ui::Application->UserClick(f.b_DesmarcarTodos);
        EXPECT_EQ(Coluna(*f.Q_MDFe, "SEL"), (std::vector<std::string>{"0", "0", "0"}));
        Marca(*f.Q_MDFe, 43757, 1);
        db::Query* selecao = f.selecionarMDFe();
        EXPECT_EQ(Coluna(*selecao, "ID_MDFE"), std::vector<std::string>{"43757"});
        EXPECT_EQ(Coluna(*selecao, "NUMERO_PROTOCOLO"), std::vector<std::string>{""});
        // Inverting by id: the manifest of the same number keeps its own mark.
        ui::Application->UserClick(f.b_InverterSelecao);
        EXPECT_EQ(Coluna(*f.Q_MDFe, "SEL"), (std::vector<std::string>{"1", "1", "0"}));
        EXPECT_EQ(Coluna(*f.selecionarMDFe(), "ID_MDFE").size(), 2u);
        ui::Application->UserClick(f.b_SelecionarTodos);
        EXPECT_EQ(Coluna(*f.Q_MDFe, "SEL"), (std::vector<std::string>{"1", "1", "1"}));
    }));
}

TEST_F(MDFeGerenciador, OnALoadTheTabHidesInserirCondutorAndTheRefreshTicksNothingAndKeepsTheTransaction) {
    Romaneio(891, 1, 740001);
    Executa("UPDATE KORVA_FIS.MDFE SET SEQUENCIAL_ROMANEIO = 891 WHERE ID_MDFE = 43755");
    TF_eDoc* tela = Tela();
    bool viu = false;
    runner.OnForm("TF_eDoc", [&](ui::Form& fo) {
        auto& f = static_cast<TF_eDoc&>(fo);
        viu = true;
        ASSERT_TRUE(f.TabSheetMDFe->TabVisible());
        f.btnInserirCondutor->Visible = true;
        ui::Application->UserAct(f.PageControl1, [&] { f.PageControl1->SelectPage(f.TabSheetMDFe); });
        EXPECT_FALSE(f.btnInserirCondutor->Visible());
        EXPECT_EQ(Coluna(*f.Q_MDFe, "ID_MDFE"), std::vector<std::string>{"43755"});
        EXPECT_EQ(Coluna(*f.Q_MDFe, "SEL"), std::vector<std::string>{"0"});
        // Entering the tab asked the manager for the MDF-e service status.
        EXPECT_EQ(gerenciador.Pedidos("mdfe/status").size(), 1u);
        Marca(*f.Q_MDFe, 43755, 1);
        db::Query* selecao = f.selecionarMDFe();
        f.RichProgresso->Clear();
        database->StartTransaction();
        f.remarcarSelecionadosMDFe(*selecao);
        EXPECT_TRUE(database->InTransaction());
        database->Rollback();
        EXPECT_EQ(f.RichProgresso->Text(), "");
        EXPECT_EQ(Coluna(*f.Q_Romaneio, "SEL").size(), 1u);
        fo.Close();
    });
    tela->gerenciarRomaneio();
    EXPECT_TRUE(viu);
    EXPECT_TRUE(runner.Messages().empty()) << Mensagens();
}

TEST_F(MDFeGerenciador, WhenTheTripListScrollsThatTripsManifestsAreListedUnticked) {
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, CIDADE, UF) VALUES"
            " (96001, 'FRIGORIFICO DEMO LTDA', '12.345.678/0001-95', 'CASCAVEL', 'PR')");
    for (int viagem : {61, 62}) {
        const std::string v = std::to_string(viagem);
        Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, SITUACAO, ID_EMITENTE) VALUES (" + v +
                ", 1, 'P', 96001)");
        Executa("INSERT INTO KORVA_FIS.CTE (ID_CTE, NUMERO_DOCUMENTO, SERIE, ESPECIE, SITUACAO, EMITENTE_ID_ENTIDADE,"
                " CODIGO_EMPRESA, FECHADO) VALUES (" + v + "0, " + v + ", '1', 'CTE', 'A', 96001, 1, 1)");
        Executa("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE) VALUES (" + v +
                "1, " + v + ", " + v + "0)");
        Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, " + v + ")");
    }
    Executa("UPDATE KORVA_FIS.MDFE SET ID_CTE_VIAGEM = 61 WHERE ID_MDFE = 43756");
    Executa("UPDATE KORVA_FIS.MDFE SET ID_CTE_VIAGEM = 62 WHERE ID_MDFE = 43757");
    Lista({43755});
    ASSERT_TRUE(NaAba([&](TF_eDoc& f) {
        f.Q_Viagem->Close();
        f.Q_Viagem->Open();
        ASSERT_EQ(Coluna(*f.Q_Viagem, "ID_CTE_VIAGEM"), (std::vector<std::string>{"61", "62"}));
        EXPECT_EQ(Coluna(*f.Q_MDFe, "ID_MDFE"), std::vector<std::string>{"43756"});
        f.Q_Viagem->Next();
        EXPECT_EQ(f.v_sequencial_viagem_selecionada, 62);
        EXPECT_EQ(Coluna(*f.Q_MDFe, "ID_MDFE"), std::vector<std::string>{"43757"});
        EXPECT_EQ(Coluna(*f.Q_MDFe, "SEL"), std::vector<std::string>{"0"});
    }));
}

// ---- the send

TEST_F(MDFeGerenciador, ABatchOfThreeGoesOutAsOneTx2AndEachManifestIsAuthorisedWithItsProc) {
    // The manager answers at the clock's moment, as its wall time in Brasília.
    rtl::TestClock relogio(rtl::SystemClock().Now());
    rtl::ScopedClock usaRelogio(relogio);
    Lista({43755, 43756, 43757});
    std::string log;
    ASSERT_TRUE(NaAba([&](TF_eDoc& f) {
        ui::Application->UserClick(f.btnEnvia);
        log = f.RichProgresso->Text();
        EXPECT_TRUE(f.btnAtualizaStatus->Enabled());
    }));
    const auto lotes = mdfe.Lotes();
    ASSERT_EQ(lotes.size(), 1u) << log << Mensagens();
    EXPECT_EQ(lotes[0].rfind("Formato=tx2\r\nincluirenviMDFe\r\n", 0), 0u) << lotes[0].substr(0, 80);
    EXPECT_EQ(peers::GerenciadorMDFeTeste::Chaves(lotes[0]), (std::vector<std::string>{kChave1, kChave2, kChave3}));
    // One batch number on every manifest, written as an integer.
    const std::string lote = Valor("SELECT KORVA_FIS.SQ_MDFE_NUMERO_LOTE.CURRVAL FROM DUAL");
    size_t vezes = 0;
    for (size_t p = 0; (p = lotes[0].find("\r\nidLote=", p)) != std::string::npos; ++p) {
        EXPECT_EQ(lotes[0].compare(p, 11 + lote.size(), "\r\nidLote=" + lote + "\r\n"), 0);
        ++vezes;
    }
    EXPECT_EQ(vezes, 3u);
    // Each key of the answer asked for again with the fields the screen reads.
    const auto consultas = gerenciador.Pedidos("mdfe/consulta");
    ASSERT_GE(consultas.size(), 3u);
    EXPECT_EQ(consultas[0].Target,
              "/ManagerAPIWeb/mdfe/consulta?Campos=nprotenvio,chave,cstat,motivo,situacao,envemail,email,"
              "dtCancelamento,dtAutorizacao,nmdf,serie,nprotcanc,dtEncerramento,nprotenc,nlote&Filtro=chave=" +
                  kChave1);
    for (int id : {43755, 43756, 43757}) EXPECT_EQ(Situacao(id), "A") << log;
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO || ' ' || TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS') || ' ' ||"
                    " USUARIO_TRANSMISSAO || ' ' || FORMA_EMISSAO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"),
              mdfe.Consulta(kChave1).nprotenvio + " " +
                  rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", rtl::UTCToZone(rtl::NowUTC(), "America/Sao_Paulo").wall) +
                  " DEMO 1");
    // The stored XML is the manager's mdfeProc, valid by its schema.
    const std::string proc = Valor("SELECT ARQUIVO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43756");
    fiscal::TspdMDFe componente(nullptr);
    componente.DiretorioEsquemas = std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas";
    const xml::Document doc = xml::Document::Parse(proc);
    EXPECT_EQ(doc.Root().Name(), "mdfeProc");
    EXPECT_NO_THROW(fiscal::ValidaEsquema(componente, doc, "procMDFe_v3.00.xsd")) << proc.substr(0, 300);
    EXPECT_NE(proc.find("<chMDFe>" + kChave2 + "</chMDFe>"), std::string::npos);
    // The log line of each, green, and the audit rows of the answer and the queries.
    EXPECT_NE(log.find("MDFe 50002 adicionado ao lote."), std::string::npos) << log;
    EXPECT_NE(log.find("MDFe: 50000 : Resultado: 100  Autorizado o uso do MDF-e"), std::string::npos) << log;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.LOG_KORVA WHERE FORM = 'F_eDoc' AND ACTION = 'insert'"
                    " AND OBSERVACAO LIKE 'Retorno MDFE - 50002 - " + lote + "|" + kChave1 + "|100|%'"),
              "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.LOG_KORVA WHERE OBSERVACAO LIKE 'Consulta MDFE - 50002 - %'"), "3");
    // The send asks nothing of the service status.
    EXPECT_TRUE(gerenciador.Pedidos("mdfe/status").empty());
}

TEST_F(MDFeGerenciador, TheChecksRefuseBeforeAnyManifestChanges) {
    struct Caso {
        const char* nome;
        std::function<void(MDFeGerenciador&)> prepara;
        std::function<void(TF_eDoc&)> naTela;
        std::string mensagem;  // empty: the send goes out
    } casos[] = {
        {"a nota em digitação, forma normal, na segunda",
         [this](MDFeGerenciador&) { NotaDaCarga(43756, 9101, "D", 1); }, {},
         "Atenção! Não foi possível transmitir MDFe: Documento 50001\rPossui nota(s) em que a situação não está "
         "Autorizada, Cancelada ou Contingência."},
        {"a mesma nota em FS-DA", [this](MDFeGerenciador&) { NotaDaCarga(43756, 9102, "D", 2); }, {}, ""},
        {"contingência sem motivo", {}, [](TF_eDoc& f) { f.comboModo->ItemIndex = 1; },
         "Atenção! Informe o motivo da Contingência para prosseguir! "},
        {"uma já em processamento",
         [this](MDFeGerenciador&) { Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'P' WHERE ID_MDFE = 43755"); },
         {},
         "Atenção! Somente é permitido enviar MDFe em Digitação!\rUtilize o botão resolver caso tenha MDFe em "
         "Processamento."},
    };
    Lista({43755, 43756});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'D', FORMA_EMISSAO = 1, SEQUENCIAL_ROMANEIO = NULL"
                " WHERE ID_MDFE IN (43755, 43756)");
        const size_t lotes = mdfe.Lotes().size();
        if (c.prepara) c.prepara(*this);
        ASSERT_TRUE(NaAba([&](TF_eDoc& f) {
            if (c.naTela) c.naTela(f);
            ui::Application->UserClick(f.btnEnvia);
        }));
        if (c.mensagem.empty()) {
            EXPECT_EQ(mdfe.Lotes().size(), lotes + 1) << Mensagens();
            EXPECT_EQ(Situacao(43756), "A");
        } else {
            EXPECT_TRUE(Mensagem(c.mensagem)) << Mensagens();
            EXPECT_EQ(mdfe.Lotes().size(), lotes);
            EXPECT_EQ(Situacao(43756), "D");
        }
    }
}

TEST_F(MDFeGerenciador, AutomaticNumberingAtTheManagerRefusesBeforeAnyChange) {
    Lista({43755});
    mdfe.NumeroAutomatico = "1";
    std::string log;
    ASSERT_TRUE(NaAba([&](TF_eDoc& f) {
        ui::Application->UserClick(f.btnEnvia);
        log = f.RichProgresso->Text();
    }));
    EXPECT_NE(log.find("Atenção! Operação não permitida!\r    O ducumento MDF-e está com numeração\r      automática "
                       "ativa no ManagerEdoc."),
              std::string::npos)
        << log;
    EXPECT_TRUE(mdfe.Lotes().empty());
    EXPECT_EQ(Valor("SELECT SITUACAO_MDFE || NVL(USUARIO_TRANSMISSAO, '-') FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"),
              "D-");
    ASSERT_FALSE(gerenciador.Pedidos("mdfe/modo").empty());
    EXPECT_EQ(gerenciador.Pedidos("mdfe/modo").back().Target, "/ManagerAPIWeb/mdfe/modo?GetConfig=1");
}

TEST_F(MDFeGerenciador, TheKeyOfAnAnswerLineIsItsSecondFieldUnlessTheLineIsAContingencyOne) {
    struct Caso {
        const char* nome;
        std::string linha;
        std::string consultada;  // the key asked again
    } casos[] = {
        {"linha comum", "4711|" + kChave1 + "|103|Lote recebido", kChave1},
        {"com 999", kChave1 + "|999|Registrada", kChave1},
        {"com CONTINGÊNCIA", kChave1 + "|MDFe emitido em CONTINGÊNCIA", kChave1},
        {"com Contingência minúsculo", kChave2 + "|" + kChave1 + "|Emitido em Contingência", kChave1},
    };
    Lista({43755});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'D' WHERE ID_MDFE = 43755");
        const size_t antes = gerenciador.Pedidos("mdfe/consulta").size();
        gerenciador.Responde("mdfe/envia", c.linha);
        ASSERT_TRUE(NaAba([&](TF_eDoc& f) { ui::Application->UserClick(f.btnEnvia); }));
        const auto consultas = gerenciador.Pedidos("mdfe/consulta");
        ASSERT_GT(consultas.size(), antes) << Mensagens();
        EXPECT_EQ(consultas[antes].QueryValue("Filtro"), "chave=" + c.consultada);
        EXPECT_EQ(Situacao(43755), "A");
    }
}

TEST_F(MDFeGerenciador, InContingencyTheManifestWaitsInProcessingWithItsReason) {
    Lista({43755});
    mdfe.Modo = "Contingência";
    std::string log;
    ASSERT_TRUE(NaAba([&](TF_eDoc& f) {
        f.comboModo->ItemIndex = 1;
        f.ComboMotivoContingencia->Items.Add("Falha de comunicação com a SEFAZ");
        f.ComboMotivoContingencia->ItemIndex = 0;
        ui::Application->UserClick(f.btnEnvia);
        log = f.RichProgresso->Text();
    }));
    EXPECT_EQ(Valor("SELECT SITUACAO_MDFE || ' ' || FORMA_EMISSAO || ' ' || CONTINGENCIA_JUSTIFICATIVA || ' ' ||"
                    " NVL2(CONTINGENCIA_DATA, 'data', '-') FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"),
              "P 2 Falha de comunicação com a SEFAZ data");
    EXPECT_NE(log.find("MDFe: 50000 : Resultado: MDFe emitido em Contingência"), std::string::npos) << log;
    EXPECT_NE(mdfe.Lotes().at(0).find("TPEMIS_15=2"), std::string::npos);
    // The manifest went out under its contingency key, with that key's digit.
    const std::string contingencia = teste::ChaveNaForma(kChave1, 2);
    EXPECT_EQ(Valor("SELECT CHAVE_ACESSO || ' ' || CHAVE_ACESSO_DIGITO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"),
              contingencia + " " + contingencia.substr(43));
    EXPECT_EQ(peers::GerenciadorMDFeTeste::Chaves(mdfe.Lotes().at(0)), std::vector<std::string>{contingencia});
}

// ---- the answers

TEST_F(MDFeGerenciador, EachAnswerIsWrittenOnItsManifest) {
    struct Caso {
        const char* nome;
        std::string situacao, forma;
        bool descartar;
        std::function<void(MDFeGerenciador&)> prepara;
        std::string colunas;  // the manifest's columns afterwards
        std::string linha;    // the log line, "" when none is checked
        std::string erro;     // the error raised, "" when none
    } casos[] = {
        {"registrada: só o XML", "REGISTRADA", "NORMAL", false, {}, "P 1 proc", "", ""},
        {"processamento em contingência", "P", "CONTINGENCIA", false, {}, "P 1 proc",
         "MDFe: 50000 : Resultado: MDFe emitido em Contingência", ""},
        {"encerrada", "E", "NORMAL", false, {}, "E 1 proc 20/12/2026 08:30:00 891260000000001 DEMO",
         "MDFe: 50000 : Resultado: 132  Encerramento de MDF-e homologado", ""},
        {"cancelada", "C", "NORMAL", false,
         [this](MDFeGerenciador&) {
             peers::GerenciadorMDFeTeste::MDFe m = mdfe.Consulta(kChave1);
             m.dtCancelamento = "19/12/2026 09:15:00";
             m.xmlCancelamento = "<procCancMDFe versao=\"3.00\"><x/></procCancMDFe>lixo depois";
             mdfe.Define(kChave1, m);
         },
         "C 1 proc 19/12/2026 09:15:00 DEMO <procCancMDFe versao=\"3.00\"><x/></procCancMDFe>", "", ""},
        {"rejeitada com descarte", "D", "NORMAL", true,
         [this](MDFeGerenciador&) { Executa("UPDATE KORVA_FIS.MDFE SET FORMA_EMISSAO = 2 WHERE ID_MDFE = 43755"); },
         "D 1 proc", "MDFe: 50000 : Resultado: 539  Rejeição", ""},
        {"descarte que falha", "D", "NORMAL", true,
         [this](MDFeGerenciador&) {
             gerenciador.Responde("mdfe/descarta", "EXCEPTION|EspdManMDFeException|Chave em uso por outro lote");
         },
         "D 1 proc", "", "Problemas ao descartar MDFe do Manager e-Doc!EspdManMDFeException Chave em uso por outro lote"},
        {"XML com EXCEPTION: o guardado fica", "A", "NORMAL", false,
         [this](MDFeGerenciador&) {
             Executa("UPDATE KORVA_FIS.MDFE SET ARQUIVO_MDFE = '<mdfeProc antigo/>' WHERE ID_MDFE = 43755");
             gerenciador.Responde("mdfe/consulta", "EXCEPTION|EspdManMDFeException|Falha ao ler o XML");
         },
         "A 1 <mdfeProc antigo/>", "MDFe: 50000 : Resultado: 100  Autorizado", ""},
    };
    Lista({43755});
    // The scripted failures come last: a script stays for the cases after it.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'P', FORMA_EMISSAO = 1, ARQUIVO_MDFE = NULL,"
                " DATA_ENCERRAMENTO = NULL, DATA_CANCELAMENTO = NULL, XML_CANCELAMENTO = NULL WHERE ID_MDFE = 43755");
        const size_t descartes = gerenciador.Pedidos("mdfe/descarta").size();
        std::string log, erro;
        ASSERT_TRUE(NaAba([&](TF_eDoc& f) {
            // The manifest as the manager holds it after a send.
            TMDFe m;
            m.id_mdfe = 43755;
            montarTX2MDFe(m, 1, ContextoMDFeTX2{"Homologação", {}});
            std::string tx2;
            for (int i = 0; i < m.MDFe.Count(); ++i) tx2 += m.MDFe[i] + "\r\n";
            peers::GerenciadorMDFeTeste::MDFe guardado;
            guardado.tx2 = tx2;
            guardado.nprotenvio = "941260000000001";
            guardado.cstat = "100";
            guardado.motivo = "Autorizado o uso do MDF-e";
            guardado.dtAutorizacao = "18/12/2026 10:00:00";
            mdfe.Define(kChave1, guardado);
            if (c.prepara) c.prepara(*this);
            TRetornoManager r;
            r.id_documento = 43755;
            r.chaveAcesso = kChave1;
            r.numero_documento = "50000";
            r.situacao = c.situacao;
            r.descricaoFormaEmissao = c.forma;
            r.codigoRetorno = c.situacao == "E" ? "132" : c.situacao == "D" ? "539" : "100";
            r.descricaoRetorno = c.situacao == "E"   ? "Encerramento de MDF-e homologado"
                                 : c.situacao == "D" ? "Rejeição"
                                 : c.situacao == "P" ? "MDFe emitido em Contingência"
                                                     : "Autorizado";
            r.dataEncerramento = "20/12/2026 08:30:00";
            r.protocoloEncerramento = "891260000000001";
            r.dataAutorizacao = "18/12/2026 10:00:00";
            r.protocolo = "941260000000001";
            f.RichProgresso->Clear();
            try {
                f.tratarRetornoMDFe(r, c.descartar);
                f.exibirRetornoMDFe(r);
            } catch (const rtl::Exception& e) {
                erro = e.Message;
            }
            log = f.RichProgresso->Text();
        }));
        EXPECT_EQ(erro, c.erro);
        const std::string colunas = Valor(
            "SELECT SITUACAO_MDFE || ' ' || FORMA_EMISSAO || ' ' ||"
            " DECODE(INSTR(ARQUIVO_MDFE, '<mdfeProc xmlns'), 0, ARQUIVO_MDFE, 'proc') ||"
            " NVL2(DATA_ENCERRAMENTO, ' ' || TO_CHAR(DATA_ENCERRAMENTO, 'DD/MM/YYYY HH24:MI:SS') || ' ' ||"
            " NUMERO_PROTOCOLO_ENCERRAMENTO || ' ' || USUARIO_ENCERRAMENTO, '') ||"
            " NVL2(DATA_CANCELAMENTO, ' ' || TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS') || ' ' ||"
            " USUARIO_CANCELAMENTO || ' ' || XML_CANCELAMENTO, '')"
            " FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755");
        EXPECT_EQ(colunas, c.colunas);
        if (!c.linha.empty()) { EXPECT_NE(log.find(c.linha), std::string::npos) << log; }
        if (c.descartar) {
            ASSERT_EQ(gerenciador.Pedidos("mdfe/descarta").size(), descartes + 1);
            EXPECT_EQ(gerenciador.Pedidos("mdfe/descarta").back().FormValue("chaveNota"), kChave1);
        }
    }
}

// ---- status and mode

TEST_F(MDFeGerenciador, TheStatusAnswerSetsTheLabelsAndTheModeWhateverItsCase) {
    struct Caso {
        const char* nome;
        std::string resposta;
        int indice;
        bool motivo;
        std::string ambiente, sefaz;
    } casos[] = {
        {"Normal", "AMBIENTE=2 - Homologação|MODOATUAL=Normal|NORMAL=107|Serviço em Operação|[Estatística]x", 0, false,
         "2 - Homologação", "Serviço em Operação"},
        {"NORMAL", "AMBIENTE=2|MODOATUAL=NORMAL|NORMAL=107|Em operação;[Estatística]", 0, false, "2", "Em operação"},
        {"contingência", "AMBIENTE=1 - Produção|MODOATUAL=Contingência|NORMAL=108|Paralisado|[Estatística]", 1, true,
         "1 - Produção", "Paralisado"},
        // Without the marker the first ten characters go: "Normal|SEF".
        {"sem NORMAL=", "AMBIENTE=2|MODOATUAL=Normal|SEFAZ em operação[Estatística]", 0, false, "2", "AZ em operação"},
    };
    Lista({43755});
    ASSERT_TRUE(NaAba([&](TF_eDoc& f) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            f.comboModo->ItemIndex = 1 - c.indice;
            f.interpretarStatusMDFe(c.resposta);
            EXPECT_EQ(f.comboModo->ItemIndex(), c.indice);
            EXPECT_EQ(f.GroupBoxMotivoContingencia->Visible(), c.motivo);
            EXPECT_EQ(f.lblAmbiente->Caption(), c.ambiente);
            EXPECT_EQ(f.lblStatusSefaz->Caption(), c.sefaz);
        }
    }));
}

TEST_F(MDFeGerenciador, AtualizaWaitsForItsTimerAfterANormalAnswerUnlessACommandEnds) {
    Lista({43755});
    ASSERT_TRUE(NaAba([&](TF_eDoc& f) {
        ui::Application->UserClick(f.btnAtualizaStatus);
        ASSERT_EQ(gerenciador.Pedidos("mdfe/status").size(), 1u);
        EXPECT_EQ(f.lblStatusSefaz->Caption(), "Serviço em Operação");
        EXPECT_EQ(f.lblAmbiente->Caption(), "Homologação");
        EXPECT_FALSE(f.btnAtualizaStatus->Enabled());
        EXPECT_TRUE(f.TimerAtualizaStatus->Enabled());
        EXPECT_EQ(f.TimerAtualizaStatus->Interval(), 180000);
        // A click meanwhile asks nothing.
        f.btnAtualizaStatusClick(f.btnAtualizaStatus);
        EXPECT_EQ(gerenciador.Pedidos("mdfe/status").size(), 1u);
        f.TimerAtualizaStatus->Fire();
        EXPECT_TRUE(f.btnAtualizaStatus->Enabled());
        EXPECT_FALSE(f.TimerAtualizaStatus->Enabled());
        // A document command that ends enables it before the timer.
        ui::Application->UserClick(f.btnAtualizaStatus);
        EXPECT_FALSE(f.btnAtualizaStatus->Enabled());
        ui::Application->UserClick(f.btnEnvia);
        EXPECT_TRUE(f.btnAtualizaStatus->Enabled());
        EXPECT_EQ(gerenciador.Pedidos("mdfe/status").size(), 2u);
    }));
}

TEST_F(MDFeGerenciador, TheModeSwitchAsksTheManagerAndAFailureShowsTheBoxAndQueriesTheStatus) {
    Lista({43755});
    runner.Answer("Deseja realmente mudar o Modo de Transmissão?", ui::mrYes, ui::HeadlessRunner::kAlways);
    ASSERT_TRUE(NaAba([&](TF_eDoc& f) {
        f.comboModo->ItemIndex = 1;
        f.comboModoCloseUp(f.comboModo);
        EXPECT_TRUE(f.GroupBoxMotivoContingencia->Visible());
        EXPECT_EQ(mdfe.Modo, "Contingência");

        gerenciador.Responde("mdfe/modo?Modo=NORMAL", "EXCEPTION|EspdManMDFeException|Modo não permitido");
        f.comboModo->ItemIndex = 0;
        f.comboModoCloseUp(f.comboModo);
        // The status query puts the list back to the manager's mode.
        EXPECT_EQ(f.comboModo->ItemIndex(), 1);
    }));
    const auto modos = gerenciador.PedidosSemCertificado("mdfe/modo");
    ASSERT_EQ(modos.size(), 3u);  // the read at show and the two switches
    EXPECT_EQ(modos[1].Target, "/ManagerAPIWeb/mdfe/modo?Modo=CONTINGENCIA");
    EXPECT_EQ(modos[2].Target, "/ManagerAPIWeb/mdfe/modo?Modo=NORMAL");
    EXPECT_TRUE(Mensagem("Modo de Emissão alterado com sucesso para Contingência \rInforme o Motivo da Contingência."))
        << Mensagens();
    EXPECT_TRUE(Mensagem("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\r"
                         "EspdManMDFeException Modo não permitido"))
        << Mensagens();
    EXPECT_EQ(gerenciador.Pedidos("mdfe/status").size(), 1u);
}
