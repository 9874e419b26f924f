// What follows an MDF-e's send on the manager screen's MDF-e tab, through
// the tab's own buttons against the loopback manager: resolve, cancellation
// with the dialog, closing, a further driver, e-mail, XML export,
// observations and the merged DAMDFE preview; and the list's refresh after
// a send when the screen was opened on a load.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "edoc/common/U_eDocCondutorMDFe.h"
#include "edoc/common/U_eDocObservacao.h"
#include "edoc/manager/U_eDocCancelamento.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "host/sandbox/gerenciador_edoc_mdfe.h"
#include "platform/rtl/exception.h"
#include "tests/edoc/manager/apoio.h"

using namespace korva;

namespace {

// The demo's three manifests (numbers 50000 to 50002).
const std::string kEvChave1 = "41190876676436000167580010000500001000437558";
const std::string kEvChave2 = "41190876676436000167580010000500011000437563";
const std::string kEvChave3 = "41190876676436000167580010000500021000437579";
const std::string kEvJustificativa = "Carga devolvida & refeita = nova rota";

class MDFeEventos : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        TelaGerenciador::SetUp();
        Executa("UPDATE KORVA_FIS.MDFE SET CODIGO_EMPRESA = 1 WHERE ID_MDFE IN (43755, 43756, 43757)");
        anterior = DefineExecutorArquivo(
            [this](const std::string& verbo, const std::string& arquivo) { entregues.push_back({verbo, arquivo}); });
    }
    void TearDown() override {
        DefineExecutorArquivo(anterior);
        TelaGerenciador::TearDown();
    }
    void Lista(const std::vector<int>& ids) {
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 16");
        for (int id : ids)
            Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (16, " + std::to_string(id) + ")");
    }
    static std::string Chave(int id) { return id == 43755 ? kEvChave1 : id == 43756 ? kEvChave2 : kEvChave3; }
    static std::string NumeroMDFe(int id) { return std::to_string(50000 + id - 43755); }
    // The manifest stored in `situacao` and, unless it is typed, known to
    // the manager as `manager` (AUTORIZADA with its protocol by default).
    void Situacao(int id, const std::string& situacao, const std::string& manager = "AUTORIZADA") {
        Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = '" + situacao +
                "', NUMERO_PROTOCOLO = '941190000012345', DATA_AUTORIZACAO = TO_DATE('16/08/2019 15:05:00',"
                " 'DD/MM/YYYY HH24:MI:SS') WHERE ID_MDFE = " + std::to_string(id));
        if (situacao == "D") return;
        peers::GerenciadorMDFeTeste::MDFe m;
        m.nprotenvio = "941190000012345";
        m.cstat = "100";
        m.motivo = "Autorizado o uso do MDF-e";
        m.situacao = manager;
        m.dtAutorizacao = "16/08/2019 15:05:00";
        m.nmdf = NumeroMDFe(id);
        m.serie = "1";
        mdfe.Define(Chave(id), m);
    }
    std::string SituacaoDe(int id) {
        return Valor("SELECT SITUACAO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = " + std::to_string(id));
    }
    // Shows the tab on the listed manifests, ticks only `marcados` (all when
    // empty), runs `antes` and clicks the button; the log after it.
    std::string Clica(ui::SpeedButton* TF_eDoc::*botao, const std::vector<int>& marcados = {},
                      const std::function<void(TF_eDoc&)>& antes = {}) {
        std::string log;
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& fo) {
            auto& f = static_cast<TF_eDoc&>(fo);
            if (!marcados.empty()) {
                ui::Application->UserClick(f.b_DesmarcarTodos);
                for (f.Q_MDFe->First(); !f.Q_MDFe->Eof(); f.Q_MDFe->Next())
                    for (int id : marcados)
                        if (f.Q_MDFe->FieldByName("ID_MDFE").AsInteger() == id) {
                            f.Q_MDFe->Edit();
                            f.Q_MDFe->FieldByName("SEL").SetValue(rtl::Variant(1));
                            f.Q_MDFe->Post();
                        }
            }
            if (antes) antes(f);
            (f.*botao)->Visible = true;
            try {
                ui::Application->UserClick(f.*botao);
            } catch (const rtl::EAbort&) {
            }
            log = f.RichProgresso->Text();
            linhas.clear();
            for (int i = 0; i < f.RichProgresso->Count(); ++i) linhas.push_back(f.RichProgresso->Lines(i));
            fo.Close();
        });
        tela->gerenciarMDFe();
        return log;
    }
    // The colour of the first log line holding `parte`; -1 when none does.
    ui::TColor CorDe(const std::string& parte) {
        for (const auto& l : linhas)
            if (l.Text.find(parte) != std::string::npos) return l.Color;
        return -1;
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
    std::string Local(const std::string& caminho) {
        return "https://127.0.0.1:" + std::to_string(gerenciador.Porta()) + "/ManagerAPIWeb/" + caminho;
    }

    peers::GerenciadorMDFeTeste mdfe{gerenciador};
    std::vector<ui::ColorLog::Line> linhas;
    struct Entrega {
        std::string verbo, arquivo;
    };
    std::vector<Entrega> entregues;
    ExecutorArquivo anterior;
};

std::string LeArquivo(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// ---- resolve

TEST_F(MDFeEventos, ResolveAppliesWhatTheManagerReportsAndResolvesOnlyWhatItStillHoldsPending) {
    struct Caso {
        const char* nome;
        std::string manager;       // the manager's situation word for the key
        std::string motivo;
        bool pedeResolve;          // a resolve request goes out
        std::string situacao;      // stored afterwards
        bool naoGerenciador;       // still held by the manager
        std::string noLog;
    } casos[] = {
        {"já autorizada no gerenciador", "AUTORIZADA", "Autorizado o uso do MDF-e", false, "A", true,
         "MDFe: 50000 : Resultado: 100  Autorizado o uso do MDF-e"},
        {"rejeitada", "REJEITADA", "Rejeição: IE do emitente não cadastrada", false, "D", false,
         "Rejeição: IE do emitente não cadastrada"},
        {"registrada, pendente", "REGISTRADA", "Lote em processamento", true, "A", true,
         "Autorizado o uso do MDF-e"},
        {"encerrada sem descrição", "ENCERRADA", "", false, "E", true,
         "MDFe Resolvido, faça as correções e transmita novamente"},
    };
    Lista({43755});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Situacao(43755, "P", c.manager);
        auto m = mdfe.Consulta(kEvChave1);
        m.motivo = c.motivo;
        m.cstat = c.manager == "ENCERRADA" ? "" : m.cstat;
        m.dtEncerramento = "18/12/2026 11:00:00";
        m.nprotenc = "941190000054321";
        mdfe.Define(kEvChave1, m);
        const size_t resolves = gerenciador.Pedidos("mdfe/resolve").size();
        const std::string log = Clica(&TF_eDoc::btnResolve);
        const auto pedidos = gerenciador.Pedidos("mdfe/resolve");
        ASSERT_EQ(pedidos.size(), resolves + (c.pedeResolve ? 1 : 0)) << log << Mensagens();
        if (c.pedeResolve) { EXPECT_EQ(pedidos.back().FormValue("chaveNota"), kEvChave1); }
        EXPECT_EQ(SituacaoDe(43755), c.situacao) << log;
        EXPECT_EQ(mdfe.Existe(kEvChave1), c.naoGerenciador);
        EXPECT_NE(log.find(c.noLog), std::string::npos) << log;
        if (c.situacao == "A") {
            EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO || ' ' || TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')"
                            " FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"),
                      mdfe.Consulta(kEvChave1).nprotenvio + " " + mdfe.Consulta(kEvChave1).dtAutorizacao);
        }
    }
    // The run's audit row names the manifest and the answer.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.LOG_KORVA WHERE FORM = 'F_eDoc' AND OBSERVACAO LIKE 'Resolve MDFE - 50000 - " +
                    kEvChave1 + "|100|%'"),
              "1");
}

TEST_F(MDFeEventos, AFailedResolveDiscardsOnlyOnTheManagersRefusalAndATimeOutLeavesItPending) {
    struct Caso {
        const char* nome;
        std::string resposta;
        bool expira;
        std::string situacao;
        bool descarta;
    } casos[] = {
        {"recusado pelo gerenciador", "EXCEPTION|EspdManMDFeException|Rejeição: Duplicidade de MDF-e", false, "D",
         true},
        {"desconhecido no gerenciador",
         "EXCEPTION|EspdManMDFeHandleNotFoundException|MDFe não encontrado no Manager", false, "D", false},
        {"sem resposta (tempo esgotado)", "", true, "P", false},
    };
    const Caso* atual = nullptr;
    peers::Gate porta;
    gerenciador.Responde("mdfe/resolve", [&](const peers::RecordedRequest&) {
        if (atual->expira) porta.Wait();
        return atual->resposta;
    });
    Lista({43755});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        atual = &c;
        Situacao(43755, "P", "REGISTRADA");
        const size_t descartes = gerenciador.Pedidos("mdfe/descarta").size();
        const size_t resolves = gerenciador.Pedidos("mdfe/resolve").size();
        // The manager holds the answer past the client's limit; the query
        // before it is answered at once.
        const std::string log = Clica(&TF_eDoc::btnResolve, {}, [&](TF_eDoc& f) {
            if (c.expira) f.Http().TimeoutMs = 1500;
        });
        porta.Release();
        EXPECT_EQ(gerenciador.Pedidos("mdfe/resolve").size(), resolves + 1) << log;
        EXPECT_EQ(SituacaoDe(43755), c.situacao) << log;
        EXPECT_EQ(gerenciador.Pedidos("mdfe/descarta").size(), descartes + (c.descarta ? 1 : 0)) << log;
        EXPECT_EQ(mdfe.Existe(kEvChave1), !c.descarta);
        if (!c.resposta.empty()) { EXPECT_EQ(CorDe(c.resposta.substr(c.resposta.rfind('|') + 1)), ui::clRed) << log; }
    }
}

TEST_F(MDFeEventos, ResolveInContingencyIsRefusedBeforeAnyQuery) {
    Lista({43755});
    Situacao(43755, "P", "REGISTRADA");
    Clica(&TF_eDoc::btnResolve, {}, [](TF_eDoc& f) { f.comboModo->ItemIndex = 1; });
    EXPECT_TRUE(Mensagem("Atenção! Somente é possível utilizar o Resolve no modo Normal!")) << Mensagens();
    EXPECT_TRUE(gerenciador.Pedidos("mdfe/consulta").empty());
    EXPECT_TRUE(gerenciador.Pedidos("mdfe/resolve").empty());
    EXPECT_EQ(SituacaoDe(43755), "P");
}

// ---- cancellation

TEST_F(MDFeEventos, ACancellationRefusesTheClosedOneAndCancelsTheAuthorisedWithTheWholeJustification) {
    Lista({43755, 43756});
    Situacao(43755, "E", "ENCERRADA");
    Situacao(43756, "A");
    runner.Answer("Deseja realmente Cancelar esta(s) MDFe(s)?", ui::mrYes);
    runner.OnForm("TF_eDocCancelamento", [](ui::Form& f) {
        auto& d = static_cast<TF_eDocCancelamento&>(f);
        ui::Application->UserType(d.MemoJustificativaCancelamento, kEvJustificativa);
        ui::Application->UserClick(d.B_Sair);
    });
    const std::string log = Clica(&TF_eDoc::btnCancela);

    EXPECT_TRUE(Mensagem("Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!")) << Mensagens();
    const auto pedidos = gerenciador.Pedidos("mdfe/cancela");
    ASSERT_EQ(pedidos.size(), 1u) << log << Mensagens();
    EXPECT_EQ(pedidos[0].FormValue("ChaveNota"), kEvChave2);
    // "&" and "=" travel encoded: one value.
    EXPECT_EQ(pedidos[0].FormValue("Justificativa"), kEvJustificativa);
    EXPECT_EQ(pedidos[0].Body.find("& "), std::string::npos);
    const std::string dh = pedidos[0].FormValue("DHEvento");
    ASSERT_GE(dh.size(), 19u) << dh;
    EXPECT_EQ(dh[10], 'T') << dh;
    EXPECT_EQ(Valor("SELECT SITUACAO_MDFE || ' ' || NUMERO_PROTOCOLO_CANCELAMENTO || ' ' || USUARIO_CANCELAMENTO ||"
                    " ' ' || JUSTIFICATIVA_CANCELAMENTO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43756"),
              "C " + mdfe.Consulta(kEvChave2).nprotcanc + " DEMO " + kEvJustificativa);
    EXPECT_EQ(SituacaoDe(43755), "E");
    EXPECT_EQ(CorDe("Evento registrado e vinculado a MDF-e"), ui::clGreen) << log;
    // The manager's query now reports it cancelled.
    EXPECT_EQ(mdfe.Consulta(kEvChave2).situacao, "CANCELADA");
}

TEST_F(MDFeEventos, ACancellationAnswerOtherThan135IsRaisedRolledBackAndTheNextIsNotTried) {
    Lista({43755, 43756});
    Situacao(43755, "A");
    Situacao(43756, "A");
    mdfe.CodigoCancelamento = "501";
    runner.Answer("Deseja realmente Cancelar esta(s) MDFe(s)?", ui::mrYes);
    runner.OnForm("TF_eDocCancelamento", [](ui::Form& f) {
        auto& d = static_cast<TF_eDocCancelamento&>(f);
        ui::Application->UserType(d.MemoJustificativaCancelamento, kEvJustificativa);
        ui::Application->UserClick(d.B_Sair);
    });
    const std::string log = Clica(&TF_eDoc::btnCancela);
    EXPECT_EQ(gerenciador.Pedidos("mdfe/cancela").size(), 1u) << log;
    EXPECT_EQ(CorDe("Rejeição: Prazo de cancelamento superior ao previsto"), ui::clRed) << log;
    // Nothing of the cancellation stored: left in processing for the resolve.
    EXPECT_EQ(Valor("SELECT SITUACAO_MDFE || NVL(NUMERO_PROTOCOLO_CANCELAMENTO, '-') FROM KORVA_FIS.MDFE"
                    " WHERE ID_MDFE = 43755"),
              "P-");
    EXPECT_EQ(SituacaoDe(43756), "A");
}

TEST_F(MDFeEventos, ACancellationOfATypedOneOrWithoutConfirmationSendsNothing) {
    Lista({43755, 43756});
    Situacao(43755, "A");
    Situacao(43756, "D");
    Clica(&TF_eDoc::btnCancela);
    EXPECT_TRUE(Mensagem("Não é permitido o cancelamento da(s) MDFe(s) 50001 pois somente é permitido o cancelamento "
                         "de MDFe Autorizadas! "))
        << Mensagens();
    EXPECT_EQ(runner.FormsShown().size(), 1u);  // the screen only, no dialog

    runner.ClearRecord();
    runner.Answer("Deseja realmente Cancelar esta(s) MDFe(s)?", ui::mrYes);
    runner.OnForm("TF_eDocCancelamento", [](ui::Form& f) {
        ui::Application->UserClick(static_cast<TF_eDocCancelamento&>(f).SpeedButton3);
    });
    Clica(&TF_eDoc::btnCancela, {43755});
    EXPECT_TRUE(gerenciador.Pedidos("mdfe/cancela").empty());
    EXPECT_EQ(SituacaoDe(43755), "A");
}

// ---- closing

TEST_F(MDFeEventos, ClosingSendsTheStoredDateElseTodayAndTheIssuersPlaceAndStoresE) {
    Lista({43755, 43756, 43757});
    Situacao(43755, "E", "ENCERRADA");
    Situacao(43756, "A");
    Situacao(43757, "A");
    Executa("UPDATE KORVA_FIS.MDFE SET DATA_ENCERRAMENTO = TO_DATE('17/12/2026', 'DD/MM/YYYY') WHERE ID_MDFE = 43756");
    runner.Answer("Deseja realmente Encerrar esta(s) MDFe(s)?", ui::mrYes);
    const std::string log = Clica(&TF_eDoc::btnEncerra);

    EXPECT_TRUE(Mensagem("Atenção! Somente é permitido encerrar uma MDFe na situação \"Autorizada\"!")) << Mensagens();
    const auto pedidos = gerenciador.Pedidos("mdfe/encerra");
    ASSERT_EQ(pedidos.size(), 2u) << log;
    EXPECT_EQ(pedidos[0].FormValue("ChaveNota"), kEvChave2);
    EXPECT_EQ(pedidos[0].FormValue("DataEncerramento"), "2026-12-17");
    EXPECT_EQ(pedidos[1].FormValue("DataEncerramento"), Valor("SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') FROM DUAL"));
    EXPECT_EQ(pedidos[0].FormValue("NumProtocolo"), "941190000012345");
    EXPECT_EQ(pedidos[0].FormValue("SequenciaEvento"), "1");
    EXPECT_EQ(pedidos[0].FormValue("CodUfEncerramento"), "41");
    EXPECT_EQ(pedidos[0].FormValue("CodMunicipioEncerramento"), "4101804");
    for (int id : {43756, 43757}) EXPECT_EQ(SituacaoDe(id), "E") << log;
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO_ENCERRAMENTO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43757"),
              mdfe.Consulta(kEvChave3).nprotenc);
    // The clerk reads the authority's words in green, never the manager's raw line.
    EXPECT_EQ(CorDe("Evento de encerramento registrado e vinculado a MDF-e"), ui::clGreen) << log;
    EXPECT_EQ(CorDe("|135|"), -1) << log;
    EXPECT_EQ(CorDe(mdfe.Consulta(kEvChave3).nprotenc), -1) << log;
    for (const auto& l : linhas) EXPECT_NE(l.Color, ui::clRed) << l.Text;
}

// A refused closing is told in the authority's words with the error box and
// changes nothing, unless the manager's query says the manifest is closed
// already: then it is stored closed.
TEST_F(MDFeEventos, ARefusedClosingIsToldInPortugueseUnlessTheQueryFindsTheManifestClosed) {
    struct Caso {
        const char* nome;
        const char* resposta;  // the manager's answer to mdfe/encerra
        const char* noGerenciador;
        const char* situacao;
        std::string vermelho;  // the red line, "" for none
    } casos[] = {
        {"recusado", "|631|Rejeição: Duplicidade de evento", "AUTORIZADA", "A",
         "O encerramento da MDFe " + NumeroMDFe(43756) + " não foi aceito: Rejeição: Duplicidade de evento"},
        {"recusado sem motivo", "||", "AUTORIZADA", "A",
         "O encerramento da MDFe " + NumeroMDFe(43756) + " não foi aceito: o gerenciador não informou o motivo (código "
         "vazio)."},
        {"já encerrado na autoridade", "|631|Rejeição: Duplicidade de evento", "ENCERRADA", "E", ""},
    };
    Lista({43756});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Situacao(43756, "A", c.noGerenciador);
        gerenciador.Responde("mdfe/encerra", c.resposta);
        runner.ClearRecord();
        runner.Answer("Deseja realmente Encerrar esta(s) MDFe(s)?", ui::mrYes);
        const std::string log = Clica(&TF_eDoc::btnEncerra);
        EXPECT_EQ(SituacaoDe(43756), c.situacao) << log;
        EXPECT_EQ(Mensagem("Ocorreu um erro durante o Encerramento da MDFe.\rVerifique a mensagem destacada em "
                           "vermelho no campo \"Progresso\" !"),
                  !c.vermelho.empty())
            << Mensagens();
        if (!c.vermelho.empty()) {
            EXPECT_EQ(CorDe(c.vermelho), ui::clRed) << log;
        }
        EXPECT_EQ(CorDe("|631|"), -1) << log;
    }
}

TEST_F(MDFeEventos, AManagerExceptionOnClosingShowsTheBoxEndsTheRunAndChangesNothing) {
    Lista({43756, 43757});
    Situacao(43756, "A");
    Situacao(43757, "A");
    gerenciador.Responde("mdfe/encerra", "EXCEPTION|EspdManMDFeException|Rejeição: Município de encerramento inválido");
    runner.Answer("Deseja realmente Encerrar esta(s) MDFe(s)?", ui::mrYes);
    const std::string log = Clica(&TF_eDoc::btnEncerra);
    EXPECT_TRUE(Mensagem("Ocorreu um erro durante o Encerramento da MDFe.\rVerifique a mensagem destacada em vermelho "
                         "no campo \"Progresso\" !"))
        << Mensagens();
    EXPECT_EQ(gerenciador.Pedidos("mdfe/encerra").size(), 1u);
    EXPECT_EQ(CorDe("Município de encerramento inválido"), ui::clRed) << log;
    for (int id : {43756, 43757}) EXPECT_EQ(SituacaoDe(id), "A");
}

// ---- driver inclusion

class MDFeCondutor : public MDFeEventos {
protected:
    void SetUp() override {
        MDFeEventos::SetUp();
        // The drivers' function of this store: the demo's driver (function 12) is
        // not offered.
        Executa("UPDATE KORVA.CONFIG_KORVA SET CODIGO_FUNCAO_MOTORISTA = 31");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (96101, 'JOAO CAMINHONEIRO',"
                " '12345678909')");
        Executa("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, CODIGO_FUNCAO) VALUES ("
                "76, 96101, 'JOAO CAMINHONEIRO', 31)");
        // 77 works elsewhere and has no entity: no driver.
        Executa("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, CODIGO_FUNCAO) VALUES (77, 'ANA', 3)");
    }
    // The search offers the drivers; the user picks `codigo`.
    void Escolhe(int codigo) {
        runner.OnForm("TF_PesquisaGlobal5", [this, codigo](ui::Form& f) {
            auto& d = static_cast<TF_PesquisaGlobal5&>(f);
            oferecidos.clear();
            for (d.Query->First(); !d.Query->Eof(); d.Query->Next()) oferecidos.push_back(d.Query->Fields(0).AsString());
            if (!d.Query->Locate("Código", {rtl::Variant(codigo)})) {
                // Not offered: the caller's code picked as typed.
                ui::Application->UserClick(d.B_Cancela);
                return;
            }
            ui::Application->UserClick(d.B_OK);
        });
    }
    std::string Motoristas(int id) {
        return Valor("SELECT COUNT(*) || ' ' || MAX(NOME) || ' ' || MAX(CPF) || ' ' || MAX(ID_ENTIDADE) FROM"
                     " KORVA_FIS.MDFE_MOTORISTA WHERE ID_ENTIDADE IS NOT NULL AND ID_MDFE = " + std::to_string(id));
    }
    std::vector<std::string> oferecidos;
};

TEST_F(MDFeCondutor, TwoAuthorisedManifestsGetOneEventAndOneDriverRowEach) {
    Lista({43756, 43757});
    Situacao(43756, "A");
    Situacao(43757, "A");
    Escolhe(76);
    const std::string log = Clica(&TF_eDoc::btnInserirCondutor);
    EXPECT_EQ(oferecidos, std::vector<std::string>{"76"});
    const auto eventos = mdfe.Condutores();
    ASSERT_EQ(eventos.size(), 2u) << log << Mensagens();
    EXPECT_EQ(eventos[0].at("ChaveNota"), kEvChave2);
    EXPECT_EQ(eventos[1].at("ChaveNota"), kEvChave3);
    EXPECT_EQ(eventos[0].at("NomeCondutor"), "JOAO CAMINHONEIRO");
    EXPECT_EQ(eventos[0].at("CPFCondutor"), "12345678909");
    EXPECT_EQ(eventos[0].at("Documento"), "ICO");
    EXPECT_EQ(eventos[0].at("SequenciaEvento"), "1");
    EXPECT_EQ(eventos[0].at("NumProtocolo"), "941190000012345");
    for (int id : {43756, 43757}) EXPECT_EQ(Motoristas(id), "1 JOAO CAMINHONEIRO 12345678909 96101");
    for (int id : {43756, 43757}) EXPECT_EQ(SituacaoDe(id), "A");
}

TEST_F(MDFeCondutor, ANotAuthorisedOneStopsTheRunAndAnEmployeeWithoutDriverDataIsLogged) {
    Lista({43755, 43756});
    Situacao(43755, "A");
    Situacao(43756, "P", "REGISTRADA");
    Escolhe(76);
    Clica(&TF_eDoc::btnInserirCondutor);
    EXPECT_TRUE(Mensagem("Atenção! Somente é permitido inserir um novo condutor para uma MDFe na situação "
                         "\"Autorizada\"!"))
        << Mensagens();
    EXPECT_EQ(mdfe.Condutores().size(), 1u);  // the first kept its inclusion
    EXPECT_EQ(Motoristas(43755).substr(0, 2), "1 ");
    EXPECT_EQ(Motoristas(43756).substr(0, 2), "0 ");

    // An employee code without the driver's data: the red line and nothing else.
    const std::string log = Clica(&TF_eDoc::btnInserirCondutor, {}, [](TF_eDoc& f) {
        CondutorMDFeTela tela;
        tela.log = [&](const std::string& t, ui::TColor c) { f.exibirLog(t, c); };
        tela.limpaLog = [&] { f.RichProgresso->Clear(); };
        tela.aviso = [](const std::string&) {};
        tela.envia = [&](const gerenciador::Requisicao& r) { return f.executa(r); };
        incluirCondutorMDFe(*f.selecionarMDFe(), tela, [] { return rtl::Variant(77); });
    });
    EXPECT_NE(log.find("Condutor 77não localizado..."), std::string::npos) << log;
    EXPECT_EQ(CorDe("Condutor 77não localizado..."), ui::clRed);
}

TEST_F(MDFeCondutor, AManagerExceptionRollsTheDriverRowBack) {
    Lista({43756});
    Situacao(43756, "A");
    gerenciador.Responde("mdfe/inccond", "EXCEPTION|EspdManMDFeException|Rejeição: CPF do condutor inválido");
    Escolhe(76);
    const std::string log = Clica(&TF_eDoc::btnInserirCondutor);
    EXPECT_TRUE(Mensagem("Ocorreu um erro durante a Inclusão do Condutor na MDFe.\rVerifique a mensagem destacada em "
                         "vermelho no campo \"Progresso\" !"))
        << Mensagens();
    EXPECT_EQ(CorDe("CPF do condutor inválido"), ui::clRed) << log;
    EXPECT_EQ(Motoristas(43756).substr(0, 2), "0 ");
}

// ---- e-mail

TEST_F(MDFeEventos, ACancelledManifestIsMailedOncePerInvoicingAddressEachNamingOnlyItsOwn) {
    Lista({43755});
    Situacao(43755, "C", "CANCELADA");
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (96201, 'SUL DEFENSIVOS')");
    Executa("UPDATE KORVA_FIS.MDFE SET EMITENTE_ID_ENTIDADE = 96201 WHERE ID_MDFE = 43755");
    Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, EMAIL, ID_ENTIDADE, TIPO_MAIL) VALUES"
            " (96211, 'fiscal@sul.com.br', 96201, 'FA')");
    Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, EMAIL, ID_ENTIDADE, TIPO_MAIL) VALUES"
            " (96212, 'logistica@sul.com.br', 96201, 'FA')");
    Executa("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, EMAIL, ID_ENTIDADE, TIPO_MAIL) VALUES"
            " (96213, 'cobranca@sul.com.br', 96201, 'CO')");
    // The document outside the system goes to the same issuer: still one mail per address.
    Executa("UPDATE KORVA_FIS.MDFE_DOCUMENTO SET DESTINATARIO_ID_ENTIDADE = 96201 WHERE ID_MDFE = 43755");
    runner.Answer("Deseja reenviar o email da MDFe?", ui::mrYes);
    const std::string log = Clica(&TF_eDoc::btnReenvia);
    const auto emails = mdfe.Emails();
    ASSERT_EQ(emails.size(), 2u) << log << Mensagens();
    EXPECT_EQ(emails[0].at("EmailDestinatario"), "fiscal@sul.com.br");
    EXPECT_EQ(emails[1].at("EmailDestinatario"), "logistica@sul.com.br");
    for (const auto& e : emails) {
        EXPECT_EQ(e.at("ChaveNota"), kEvChave1);
        EXPECT_EQ(e.at("Assunto"), "Envio de Manifesto Eletrônico de Documentos Fiscais");
        EXPECT_EQ(e.at("AnexaPDF"), "1");
        EXPECT_EQ(e.count("EmailCC") + e.count("EmailCCo"), 0u);
    }
    // The whole text encoded: no raw line break or "=" between the lines.
    EXPECT_EQ(gerenciador.Pedidos("mdfe/email")[0].Body.find('\n'), std::string::npos);
    EXPECT_EQ(CorDe("Email enviado com sucesso! MDFe: 50000 ! Destinatário :logistica@sul.com.br"), ui::clGreen) << log;
}

TEST_F(MDFeEventos, AManifestInProcessingIsNotMailedAndItsNumberIsNamed) {
    Lista({43755, 43756});
    Situacao(43755, "A");
    Situacao(43756, "P", "REGISTRADA");
    Clica(&TF_eDoc::btnReenvia);
    EXPECT_TRUE(Mensagem("Para a(s) mdfe(s) 50001 selecionada(s) não é permitido envio de email! Somente é permitido "
                         "enviar e-mail de MDFes Autorizadas ou Canceladas! "))
        << Mensagens();
    EXPECT_TRUE(gerenciador.Pedidos("mdfe/email").empty());
}

// ---- XML export

TEST_F(MDFeEventos, TheExportWritesOneFilePerKeyAndAManagerExceptionKeepsWhatWasWritten) {
    Lista({43755, 43756, 43757});
    Situacao(43755, "A");
    Situacao(43756, "C", "CANCELADA");
    Situacao(43757, "A");
    for (int id : {43755, 43756}) {
        auto m = mdfe.Consulta(Chave(id));
        m.xml = "<mdfeProc><chMDFe>" + Chave(id) + "</chMDFe></mdfeProc>";
        mdfe.Define(Chave(id), m);
    }
    gerenciador.Responde("mdfe/xml?ChaveNota=" + kEvChave3, "EXCEPTION|EspdManMDFeException|XML não disponível");
    const std::string pasta = ::testing::TempDir() + "mdfe_xml_export";
    std::filesystem::remove_all(pasta);
    // A folder whose name ends in a backslash still gets the "/" before the
    // file name.
    std::filesystem::create_directories(pasta + "\\");
    runner.Answer("Deseja realmente Exportar o XML?", ui::mrYes);
    runner.AnswerFile("", {pasta + "\\"});
    const std::string log = Clica(&TF_eDoc::btnExporta);
    EXPECT_TRUE(Mensagem("Problemas ao exportar XML!\rEspdManMDFeException XML não disponível")) << Mensagens();
    for (int id : {43755, 43756}) {
        const std::string arquivo = pasta + "\\/" + Chave(id) + ".xml";
        EXPECT_EQ(LeArquivo(arquivo), "<mdfeProc><chMDFe>" + Chave(id) + "</chMDFe></mdfeProc>") << arquivo;
    }
    EXPECT_FALSE(std::filesystem::exists(pasta + "\\/" + kEvChave3 + ".xml"));
    EXPECT_EQ(log.find("Xml gerado com Sucesso"), std::string::npos) << log;
    EXPECT_EQ(gerenciador.Pedidos("mdfe/xml").front().Target, "/ManagerAPIWeb/mdfe/xml?ChaveNota=" + kEvChave1);
    std::filesystem::remove_all(pasta + "\\");
}

// ---- observations

TEST_F(MDFeEventos, ObservationsAreEditedOnlyWhileTypingAndTheTextIsSaved) {
    Lista({43755, 43756});
    Situacao(43755, "D");
    Situacao(43756, "P", "REGISTRADA");
    Clica(&TF_eDoc::btnObservacaoMDFe);
    EXPECT_TRUE(Mensagem("Somente é permitido alterar observações de MDFe em digitaçao!")) << Mensagens();

    runner.ClearRecord();
    Clica(&TF_eDoc::btnObservacaoMDFe, {}, [](TF_eDoc& f) { ui::Application->UserClick(f.b_DesmarcarTodos); });
    EXPECT_TRUE(Mensagem("Selecione um mdfe para prosseguir!")) << Mensagens();

    runner.ClearRecord();
    std::string mostrado;
    runner.OnForm("TF_eDocObservacao", [&](ui::Form& f) {
        auto& d = static_cast<TF_eDocObservacao&>(f);
        mostrado = d.DBMemo1->Text();
        ui::Application->UserType(d.DBMemo1, " - Descarga na doca 2");
        ui::Application->UserClick(d.B_Grava);
    });
    Clica(&TF_eDoc::btnObservacaoMDFe, {43755});
    EXPECT_EQ(mostrado, "Distancia: 12 KM Passar por: BR105");
    EXPECT_EQ(Valor("SELECT INFORMACAO_COMPLEMENTAR FROM KORVA_FIS.MDFE WHERE ID_MDFE = 43755"),
              "Distancia: 12 KM Passar por: BR105 - Descarga na doca 2\r\n");
}

// ---- DAMDFE preview

TEST_F(MDFeEventos, ThePreviewMergesTheManagersDamdfesAndNamesTheTypedOne) {
    Lista({43755, 43756, 43757});
    Situacao(43755, "A");
    Situacao(43756, "D");
    Situacao(43757, "C", "CANCELADA");
    const std::string log = Clica(&TF_eDoc::btnPreview);
    EXPECT_TRUE(Mensagem("Os Documentos 50001 não serão impressos pois não se encontram Autorizados, Cancelados ou "
                         "Denegados!\rOS outros Documentos Selecionados foram impressos!"))
        << Mensagens();
    const auto pedidos = gerenciador.Pedidos("mdfe/imprime");
    ASSERT_EQ(pedidos.size(), 2u) << log;
    EXPECT_EQ(pedidos[0].Target, "/ManagerAPIWeb/mdfe/imprime?ChaveNota=" + kEvChave1 + "&Url=1");
    ASSERT_EQ(entregues.size(), 1u) << log;
    const std::string nome = std::filesystem::path(entregues[0].arquivo).filename().string();
    EXPECT_EQ(nome.rfind("MDFe", 0), 0u) << nome;
    EXPECT_EQ(nome.size(), 4u + 14u + 4u) << nome;
    const std::string pdf = LeArquivo(entregues[0].arquivo);
    EXPECT_EQ(pdf.compare(0, 4, "%PDF"), 0);
    EXPECT_NE(entregues[0].verbo.find("open"), std::string::npos) << entregues[0].verbo;
}

TEST_F(MDFeEventos, ThePreviewPrintsAContingencyOneWhateverItsSituationAndWarnsWithNone) {
    Lista({43755});
    Situacao(43755, "P", "REGISTRADA");
    Executa("UPDATE KORVA_FIS.MDFE SET FORMA_EMISSAO = 2 WHERE ID_MDFE = 43755");
    Clica(&TF_eDoc::btnPreview);
    EXPECT_EQ(gerenciador.Pedidos("mdfe/imprime").size(), 1u) << Mensagens();
    EXPECT_EQ(entregues.size(), 1u);
    EXPECT_TRUE(runner.Messages().empty()) << Mensagens();

    Clica(&TF_eDoc::btnPreview, {}, [](TF_eDoc& f) { ui::Application->UserClick(f.b_DesmarcarTodos); });
    EXPECT_TRUE(Mensagem("Nenhum Documento Selecionado para ser Impresso!")) << Mensagens();
    EXPECT_EQ(entregues.size(), 1u);
}

// ---- print by the manager

TEST_F(MDFeEventos, ImprimeHasTheManagerPrintEachAuthorisedOneAndNamesTheTypedOne) {
    Lista({43755, 43756});
    Situacao(43755, "A");
    Situacao(43756, "D");
    const std::string log = Clica(&TF_eDoc::btnImprime);
    EXPECT_TRUE(Mensagem("Os Documentos 50001 não serão impressos pois não se encontram Autorizados, Cancelados ou "
                         "Denegados!\r\nOS outros Documentos Selecionados foram impressos!"))
        << Mensagens() << log;
    const auto pedidos = gerenciador.Pedidos("mdfe/imprime");
    ASSERT_EQ(pedidos.size(), 1u) << log;
    EXPECT_EQ(pedidos[0].Target, "/ManagerAPIWeb/mdfe/imprime?ChaveNota=" + kEvChave1 +
                                     "&Impressora=&ModoImpressao=Impressora&quantidade=1&Url=0");
    // The manager prints on its own printer: nothing is fetched or handed on.
    EXPECT_TRUE(entregues.empty());
}

TEST_F(MDFeEventos, ImprimeOfOnlyTypedOnesPrintsNothingAndAManagerRefusalIsNoSuccess) {
    Lista({43756});
    Situacao(43756, "D");
    Clica(&TF_eDoc::btnImprime);
    EXPECT_TRUE(Mensagem("Os Documentos 50001 não serão impressos pois não se encontram Autorizados, Cancelados ou "
                         "Denegados!"))
        << Mensagens();
    EXPECT_TRUE(gerenciador.Pedidos("mdfe/imprime").empty());

    // A manifest the manager does not know: its answer is the error, and no
    // message claims a print.
    Lista({43755});
    Executa("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A' WHERE ID_MDFE = 43755");
    runner.ClearRecord();
    Clica(&TF_eDoc::btnImprime);
    EXPECT_EQ(gerenciador.Pedidos("mdfe/imprime").size(), 1u);
    EXPECT_FALSE(Mensagem("Documentos impressos na impressora padrão!")) << Mensagens();
    EXPECT_NE(Mensagens().find("MDFe não encontrado no Manager: " + kEvChave1), std::string::npos) << Mensagens();
}

TEST_F(MDFeEventos, APdfAddressOffTheManagersHostIsNotFetched) {
    Lista({43755});
    Situacao(43755, "A");
    gerenciador.Responde("mdfe/imprime", "https://exemplo.invalid/damdfe.pdf");
    const std::string log = Clica(&TF_eDoc::btnPreview);
    EXPECT_TRUE(entregues.empty());
    EXPECT_NE(log.find("não pertence ao servidor do Gerenciador"), std::string::npos) << log;
}

// ---- the list after a send, on a load

TEST_F(MDFeEventos, OnALoadTheListShowsEachManifestsStoredSituationAfterTheSend) {
    Romaneio(892, 1, 740101);
    Executa("UPDATE KORVA_FIS.MDFE SET SEQUENCIAL_ROMANEIO = 892, SITUACAO_MDFE = 'D' WHERE ID_MDFE = 43755");
    TF_eDoc* tela = Tela();
    std::string antes, depois, log;
    runner.OnForm("TF_eDoc", [&](ui::Form& fo) {
        auto& f = static_cast<TF_eDoc&>(fo);
        ui::Application->UserAct(f.PageControl1, [&] { f.PageControl1->SelectPage(f.TabSheetMDFe); });
        ui::Application->UserClick(f.b_SelecionarTodos);
        f.Q_MDFe->First();
        antes = f.Q_MDFe->FieldByName("SITUACAO_MDFE").AsString();
        ui::Application->UserClick(f.btnEnvia);
        log = f.RichProgresso->Text();
        f.Q_MDFe->First();
        depois = f.Q_MDFe->FieldByName("SITUACAO_MDFE").AsString() + " " + f.Q_MDFe->FieldByName("SEL").AsString();
        fo.Close();
    });
    tela->gerenciarRomaneio();
    EXPECT_EQ(antes, "D");
    EXPECT_EQ(SituacaoDe(43755), "A") << log << Mensagens();
    // The list read again, its manifest ticked again.
    EXPECT_EQ(depois, "A 1") << log;
}
