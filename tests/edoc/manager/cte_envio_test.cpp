// The company's own CT-e through the loopback manager from the trip tab:
// "Envia" in one batch below layout 4.00 and one post per CT-e at 4.00,
// the batch's denied, cancelled and FS-DA answers, "Resolve" with the
// manager's paralysed-service and missing-handle answers and its query by
// key, the discard, "Cancela" with the manager's cancellation answer,
// "Exporta XML" and the e-mail by the taker's role.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "edoc/manager/U_eDocCancelamento.h"
#include "platform/rtl/exception.h"
#include "support/chave_acesso.h"
#include "tests/edoc/manager/cte_apoio.h"

using namespace korva;

namespace {

class CTeEnvio : public gerenciador_teste::TelaCTe {
protected:
    void SetUp() override {
        TelaCTe::SetUp();
        // The demo trip's two CT-e, with the keys the store made for them today.
        chave1 = Valor("SELECT CHAVE_ACESSO FROM KORVA_FIS.CTE WHERE ID_CTE = 68201");
        chave2 = Valor("SELECT CHAVE_ACESSO FROM KORVA_FIS.CTE WHERE ID_CTE = 68202");
    }
    std::string chave1, chave2;
    void Layout(const char* versao) {
        Executa(std::string("UPDATE KORVA_NFE.PARAMETROS SET VERSAO_CTE_MODAL = '") + versao +
                "' WHERE CODIGO_EMPRESA = 2");
    }
    std::string Situacao(int id) {
        return Valor("SELECT SITUACAO FROM KORVA_FIS.CTE WHERE ID_CTE = " + std::to_string(id));
    }
    // The red lines of the log.
    static std::vector<std::string> Vermelhas(TF_eDoc& e) {
        std::vector<std::string> r;
        for (const auto& l : e.RichProgresso->AllLines())
            if (l.Color == ui::clRed && !l.Text.empty()) r.push_back(l.Text);
        return r;
    }
    static bool Contem(const std::vector<std::string>& linhas, const std::string& parte) {
        for (const std::string& l : linhas)
            if (l.find(parte) != std::string::npos) return true;
        return false;
    }
    // The clerk marks exactly these CT-e of the trip.
    static void Marca(TF_eDoc& e, const std::vector<int>& ids) {
        for (e.Q_Viagem->First(); !e.Q_Viagem->Eof(); e.Q_Viagem->Next()) {
            bool marca = false;
            for (int id : ids) marca = marca || e.Q_Viagem->FieldByName("ID_CTE").AsInteger() == id;
            e.Q_Viagem->Edit();
            e.Q_Viagem->FieldByName("SEL").SetValue(rtl::Variant(marca ? 1 : 0));
            e.Q_Viagem->Post();
        }
    }
    bool Mensagem(const std::string& parte) {
        for (const std::string& t : runner.MessageTexts())
            if (t.find(parte) != std::string::npos) return true;
        return false;
    }
    static peers::GerenciadorEdocTeste::SituacaoNFe Autorizada(const std::string& xml = "") {
        peers::GerenciadorEdocTeste::SituacaoNFe s;
        s.protocolo = "141260000068201";
        s.cstat = "100";
        s.motivo = "Autorizado o uso do CT-e";
        s.situacao = "AUTORIZADA";
        s.dtAutorizacao = "18/12/2026 10:15:00";
        s.xml = xml;
        return s;
    }
};

}  // namespace

TEST_F(CTeEnvio, BelowLayout400OneBatchCarriesTheCTeThatPassTheirCheckAndTheAnswerIsApplied) {
    Layout("3.00");
    // The second CT-e lost its ICMS base: it stays out of the batch.
    AjustaCTe(68202, "ICMS_BASE_CALCULO = NULL");
    gerenciador.DefineCTe(chave1, Autorizada());
    std::vector<std::string> vermelhas, log;
    NaViagem([&](TF_eDoc& e) {
        ui::Application->UserClick(e.btnEnvia);
        vermelhas = Vermelhas(e);
    });
    const auto textos = gerenciador.TextosCTeRecebidos();
    ASSERT_EQ(textos.size(), 1u);
    std::vector<std::string> linhas;
    for (std::string l : rtl::SplitString(textos[0], "\n")) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        linhas.push_back(l);
    }
    ASSERT_GE(linhas.size(), 6u);
    EXPECT_EQ(linhas[0], "incluirenviCTe");
    EXPECT_EQ(linhas[1].rfind("idLote=", 0), 0u);
    EXPECT_EQ(linhas[2], "versao=3.00");
    EXPECT_EQ(linhas[3], "salvarenviCTe");
    EXPECT_EQ(linhas[4], "Formato=tx2");
    EXPECT_EQ(linhas[5], "incluirCTe");
    EXPECT_EQ(peers::GerenciadorEdocTeste::ChavesCTe(textos[0]), (std::vector<std::string>{chave1}));
    // The batch's answer is asked by its number.
    const auto consultas = gerenciador.Pedidos("cte/consulta");
    ASSERT_FALSE(consultas.empty());
    EXPECT_EQ(consultas.front().QueryValue("Filtro"), "lote=" + linhas[1].substr(7));
    EXPECT_EQ(Situacao(68201), "A");
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO || ' ' || TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')"
                    " FROM KORVA_FIS.CTE WHERE ID_CTE = 68201"),
              "141260000068201 18/12/2026 10:15:00");
    EXPECT_EQ(Valor("SELECT USUARIO_TRANSMISSAO FROM KORVA_FIS.CTE WHERE ID_CTE = 68201"), "DEMO");
    EXPECT_EQ(Situacao(68202), "D");
    EXPECT_TRUE(Contem(vermelhas, "ERRO TAG CTe 68202.O campo Base de Cálculo ICMS deverá ser preenchido."));
}

TEST_F(CTeEnvio, AtLayout400EachCTeIsPostedAloneInTheListsOrderAndOnlyAnAuthorisedAnswerIsApplied) {
    Layout("4.00");
    gerenciador.DefineCTe(chave1, Autorizada("<cteProc versao=\"4.00\"/>"));
    NaViagem([&](TF_eDoc& e) { ui::Application->UserClick(e.btnEnvia); });
    const auto textos = gerenciador.TextosCTeRecebidos();
    ASSERT_EQ(textos.size(), 2u);
    for (const std::string& t : textos) EXPECT_EQ(t.rfind("Formato=tx2\r\nincluirCTe", 0), 0u) << t;
    EXPECT_EQ(peers::GerenciadorEdocTeste::ChavesCTe(textos[0]), (std::vector<std::string>{chave1}));
    EXPECT_EQ(peers::GerenciadorEdocTeste::ChavesCTe(textos[1]), (std::vector<std::string>{chave2}));
    EXPECT_EQ(Situacao(68201), "A");
    EXPECT_EQ(Valor("SELECT TO_CHAR(ARQUIVO_CTE) FROM KORVA_FIS.CTE WHERE ID_CTE = 68201"), "<cteProc versao=\"4.00\"/>");
    // The manager is still sending the second one.
    EXPECT_EQ(Situacao(68202), "P");
}

TEST_F(CTeEnvio, AtLayout400ACTeThatFailsItsCheckIsNotPosted) {
    Layout("4.00");
    AjustaCTe(68201, "ICMS_VALOR = NULL");
    NaViagem([&](TF_eDoc& e) { ui::Application->UserClick(e.btnEnvia); });
    const auto textos = gerenciador.TextosCTeRecebidos();
    ASSERT_EQ(textos.size(), 1u);
    EXPECT_EQ(peers::GerenciadorEdocTeste::ChavesCTe(textos[0]), (std::vector<std::string>{chave2}));
    EXPECT_EQ(Situacao(68201), "D");
}

TEST_F(CTeEnvio, TheManagersOwnNumberingStopsTheSend) {
    gerenciador.Configuracao = "ModoOperacao=NORMAL\r\nNumeroAutomatico=1\r\nAMBIENTE=2";
    std::vector<std::string> vermelhas;
    NaViagem([&](TF_eDoc& e) {
        ui::Application->UserClick(e.btnEnvia);
        vermelhas = Vermelhas(e);
    });
    EXPECT_TRUE(gerenciador.TextosCTeRecebidos().empty());
    EXPECT_TRUE(Contem(vermelhas, "automática ativa no ManagerEdoc."));
    EXPECT_EQ(Situacao(68201), "D");
}

TEST_F(CTeEnvio, AResolveOfACTeTheManagerAlreadyAuthorisedStoresItWithoutAskingForTheResolve) {
    AjustaCTe(68201, "SITUACAO = 'P'");
    AjustaCTe(68202, "SITUACAO = 'A'");
    gerenciador.DefineCTe(chave1, Autorizada("<cteProc versao=\"3.00\"/>"));
    NaViagem([&](TF_eDoc& e) { ui::Application->UserClick(e.btnResolve); });
    EXPECT_TRUE(gerenciador.Pedidos("cte/resolve").empty());
    EXPECT_EQ(Situacao(68201), "A");
    EXPECT_EQ(Valor("SELECT TO_CHAR(ARQUIVO_CTE) FROM KORVA_FIS.CTE WHERE ID_CTE = 68201"), "<cteProc versao=\"3.00\"/>");
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO FROM KORVA_FIS.CTE WHERE ID_CTE = 68201"), "141260000068201");
}

TEST_F(CTeEnvio, AFailedResolveDiscardsTheCTeUnlessTheManagerLostItAndSetsItToTyping) {
    struct Caso {
        const char* nome;
        std::string resolve, descarta;
        size_t descartes;
        std::vector<std::string> vermelhas;
    } casos[] = {
        {"missing handle", "EXCEPTION|EspdManCTeHandleNotFoundException|Handle nao encontrado", "", 0,
         {"EspdManCTeHandleNotFoundException Handle nao encontrado"}},
        {"paralysed service", "108|SERVICO PARALISADO MOMENTANEAMENTE", "Descartado", 1,
         {"SEFAZ: Serviço paralizado Momentaneamente", "Operation aborted"}},
        {"paralysed without forecast", "109|SERVICO PARALISADO SEM PREVISAO", "Descartado", 1,
         {"SEFAZ: Serviço paralizado sem Previsão", "Operation aborted"}},
        {"gone from the manager", "EXCEPTION|ECTeException|Erro no resolve",
         "EXCEPTION|ECTeException|O CTe não foi encontrado", 1, {"ECTeException Erro no resolve"}},
    };
    for (const Caso& c : casos) {
        AjustaCTe(68201, "SITUACAO = 'P'");
        AjustaCTe(68202, "SITUACAO = 'A'");
        gerenciador.Responde("cte/resolve", c.resolve);
        gerenciador.Responde("cte/descarta", c.descarta);
        const size_t antes = gerenciador.Pedidos("cte/descarta").size();
        std::vector<std::string> vermelhas;
        NaViagem([&](TF_eDoc& e) {
            ui::Application->UserClick(e.btnResolve);
            vermelhas = Vermelhas(e);
        });
        EXPECT_EQ(gerenciador.Pedidos("cte/descarta").size() - antes, c.descartes) << c.nome;
        EXPECT_EQ(Situacao(68201), "D") << c.nome;
        EXPECT_EQ(vermelhas, c.vermelhas) << c.nome;
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    }
}

TEST_F(CTeEnvio, ACancellationAnswerOf101Or135CancelsTheCTeAndAnyOtherRaisesItsMessage) {
    struct Caso {
        const char* resposta;
        std::string erro, situacao, protocolo;
    } casos[] = {
        {"141260000099001|135|Evento registrado e vinculado a CT-e", "", "C", "141260000099001"},
        {"141260000099002|101|Cancelamento de CT-e homologado", "", "C", "141260000099002"},
        {"0|220|Rejeicao: Prazo de Cancelamento Superior ao Previsto", "Rejeicao: Prazo de Cancelamento Superior ao Previsto",
         "A", "<null>"},
    };
    for (const Caso& c : casos) {
        AjustaCTe(68202, "SITUACAO = 'A', NUMERO_PROTOCOLO_CANCELAMENTO = NULL");
        std::string erro, codigo;
        NaViagem([&](TF_eDoc& e) {
            e.vJustificativaCancelamento = "Frete lancado em duplicidade";
            try {
                codigo = e.validaRetornoCancelamentoCTe(c.resposta, 68202);
            } catch (const std::exception& x) {
                erro = x.what();
            }
        });
        EXPECT_EQ(erro, c.erro) << c.resposta;
        EXPECT_EQ(Situacao(68202), c.situacao) << c.resposta;
        EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO_CANCELAMENTO FROM KORVA_FIS.CTE WHERE ID_CTE = 68202"), c.protocolo);
        if (c.erro.empty()) {
            EXPECT_EQ(Valor("SELECT JUSTIFICATIVA_CANCELAMENTO FROM KORVA_FIS.CTE WHERE ID_CTE = 68202"),
                      "Frete lancado em duplicidade");
        }
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    }
}

TEST_F(CTeEnvio, TheEmailGoesToTheTakersBillingAddressAndAnUnknownRoleFindsNone) {
    struct Caso {
        int papel;
        size_t emails;
        std::string vermelha;
        ui::ModalResult resposta = ui::mrYes;
    } casos[] = {
        {3, 1, ""},
        {0, 0, "Não existe email cadastrado para destinatário: FRIGORIFICO VALE DO IGUACU LTDA, cte :68201"},
        {5, 0, "Não existe email cadastrado para destinatário: , cte :68201"},
        // The clerk who answers No sends nothing.
        {3, 0, "", ui::mrNo},
    };
    for (const Caso& c : casos) {
        AjustaCTe(68201, "SITUACAO = 'A', TOMADOR_PAPEL = " + std::to_string(c.papel));
        AjustaCTe(68202, "SITUACAO = 'D'");
        runner.Answer("Deseja reenviar o email da CTe?", c.resposta);
        const size_t antes = gerenciador.Pedidos("cte/email").size();
        std::vector<std::string> vermelhas;
        NaViagem([&](TF_eDoc& e) {
            // The authorised CT-e starts unmarked: the clerk marks it alone.
            e.Q_Viagem->First();
            while (!e.Q_Viagem->Eof()) {
                e.Q_Viagem->Edit();
                e.Q_Viagem->FieldByName("SEL").SetValue(
                    rtl::Variant(e.Q_Viagem->FieldByName("ID_CTE").AsInteger() == 68201 ? 1 : 0));
                e.Q_Viagem->Post();
                e.Q_Viagem->Next();
            }
            ui::Application->UserClick(e.btnReenvia);
            vermelhas = Vermelhas(e);
        });
        const auto emails = gerenciador.Pedidos("cte/email");
        EXPECT_EQ(emails.size() - antes, c.emails) << c.papel;
        if (c.emails == 1) {
            EXPECT_NE(emails.back().Body.find("fiscal%40carnescuritiba.com.br"), std::string::npos) << emails.back().Body;
            EXPECT_TRUE(vermelhas.empty());
        } else if (c.vermelha.empty()) {
            EXPECT_TRUE(vermelhas.empty()) << vermelhas.front();
        } else {
            EXPECT_EQ(vermelhas, (std::vector<std::string>{c.vermelha})) << c.papel;
        }
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    }
}

TEST_F(CTeEnvio, ABatchWithNoCTeLeftAfterTheCheckIsNotPosted) {
    Layout("3.00");
    AjustaCTe(68201, "ICMS_BASE_CALCULO = NULL");
    AjustaCTe(68202, "ICMS_BASE_CALCULO = NULL");
    std::string log;
    NaViagem([&](TF_eDoc& e) {
        ui::Application->UserClick(e.btnEnvia);
        log = e.RichProgresso->Text();
    });
    EXPECT_TRUE(gerenciador.TextosCTeRecebidos().empty());
    EXPECT_TRUE(gerenciador.Pedidos("cte/consulta").empty());
    EXPECT_EQ(log.find("Enviando Lote"), std::string::npos) << log;
    EXPECT_EQ(Situacao(68201), "D");
    EXPECT_EQ(Situacao(68202), "D");
}

TEST_F(CTeEnvio, ADeniedAndACancelledAnswerOfTheBatchAreStoredWithTheServersSideInReplicationMode) {
    Layout("3.00");
    peers::GerenciadorEdocTeste::SituacaoNFe denegada;
    denegada.protocolo = "141260000068201";
    denegada.cstat = "301";
    denegada.motivo = "Uso Denegado: Irregularidade fiscal do emitente";
    denegada.situacao = "DENEGADA";
    gerenciador.DefineCTe(chave1, denegada);
    peers::GerenciadorEdocTeste::SituacaoNFe cancelada;
    cancelada.protocolo = "141260000068202";
    cancelada.cstat = "135";
    cancelada.motivo = "Evento registrado e vinculado a CT-e";
    cancelada.situacao = "CANCELADA";
    cancelada.dtCancelamento = "18/12/2026 12:00:00";
    gerenciador.DefineCTe(chave2, cancelada);
    gerenciador.Responde(std::string("cte/consulta?limite=1&Campos=xmlctecancelamento&Visao=TspdCTe&Filtro=chave=") +
                             chave2,
                         std::string(peers::GerenciadorEdocTeste::kCabecalhoXml) +
                             "<procEventoCTe versao=\"3.00\"><retEventoCTe/></procEventoCTe>depois");
    std::string log;
    NaViagem([&](TF_eDoc& e) {
        ui::Application->UserClick(e.btnEnvia);
        log = e.RichProgresso->Text();
    });
    EXPECT_EQ(Situacao(68201), "G") << log;
    EXPECT_EQ(Situacao(68202), "C") << log;
    EXPECT_EQ(Valor("SELECT TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS') || ' ' || TO_CHAR(XML_CANCELAMENTO)"
                    " FROM KORVA_FIS.CTE WHERE ID_CTE = 68202"),
              "18/12/2026 12:00:00 <procEventoCTe versao=\"3.00\"><retEventoCTe/></procEventoCTe>");
    // The business side of each: the denial and the cancellation found by the query.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_CANCELAMENTO WHERE ID_CTE = 68201 AND TIPO = 'G'"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_CANCELAMENTO WHERE ID_CTE = 68202 AND TIPO = 'C'"), "1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_CANCELAMENTO WHERE ID_CTE IN (68201, 68202)"), "2");
    EXPECT_EQ(Valor("SELECT KORVA.PKG_RPL.GET_REPLICATION_MODE FROM DUAL"), "0");
}

TEST_F(CTeEnvio, ACTeTheManagerRegisteredInFsdaStaysInProcessingWithTheContingencyLine) {
    Layout("3.00");
    Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_MOTIVOS_CONTINGENCIA = 'Falha de comunicação com a SEFAZ'"
            " WHERE CODIGO_EMPRESA = 2");
    AjustaCTe(68202, "ICMS_BASE_CALCULO = NULL");
    // The manager is in FS-DA: the status refresh before the send keeps the mode.
    gerenciador.Responde("cte/status", peers::GerenciadorEdocTeste::RespostaStatus("Homologação", "FSDA", false));
    peers::GerenciadorEdocTeste::SituacaoNFe registrada;
    registrada.cstat = "999";
    registrada.motivo = "CT-e registrado em contingencia";
    registrada.situacao = "REGISTRADA";
    // In FS-DA the CT-e goes out under its FS-DA key.
    const std::string fsda = teste::ChaveNaForma(chave1, 5);
    gerenciador.DefineCTe(fsda, registrada);
    std::vector<std::string> verdes;
    NaViagem([&](TF_eDoc& e) {
        e.comboModo->ItemIndex = 1;
        e.ComboMotivoContingencia->ItemIndex = 0;
        ui::Application->UserClick(e.btnEnvia);
        for (const auto& l : e.RichProgresso->AllLines())
            if (l.Color == ui::clGreen && !l.Text.empty()) verdes.push_back(l.Text);
    });
    ASSERT_EQ(gerenciador.TextosCTeRecebidos().size(), 1u);
    EXPECT_EQ(Situacao(68201), "P");
    EXPECT_EQ(Valor("SELECT FORMA_EMISSAO || ' ' || CONTINGENCIA_JUSTIFICATIVA FROM KORVA_FIS.CTE WHERE ID_CTE = 68201"),
              "5 Falha de comunicação com a SEFAZ");
    EXPECT_EQ(Valor("SELECT CHAVE_ACESSO FROM KORVA_FIS.CTE WHERE ID_CTE = 68201"), fsda);
    // The text names that key and its digit, with the entry's moment and reason.
    const std::string texto = gerenciador.TextosCTeRecebidos()[0];
    EXPECT_EQ(peers::GerenciadorEdocTeste::ChavesCTe(texto), (std::vector<std::string>{fsda}));
    for (const std::string& linha : std::vector<std::string>{"id_3=CTe" + fsda, "tpEmis_15=5", "cDV_16=" + fsda.substr(43),
                                                             "xJust_603=Falha de comunicação com a SEFAZ"})
        EXPECT_NE(texto.find(linha), std::string::npos) << linha << "\n" << texto;
    EXPECT_NE(texto.find("dhCont_602=" +
                         Valor("SELECT KORVA_MAT.DATA_HORA_UF(CONTINGENCIA_DATA, EMITENTE_UF) FROM KORVA_FIS.CTE"
                               " WHERE ID_CTE = 68201")),
              std::string::npos)
        << texto;
    EXPECT_TRUE(Contem(verdes, "CTe: 68201 : Resultado: NFe emitida em Contingência FS-DA"));
}

TEST_F(CTeEnvio, AResolveReadsTheCTeAgainByKeyAfterTheManagersAnswer) {
    AjustaCTe(68201, "SITUACAO = 'P'");
    AjustaCTe(68202, "SITUACAO = 'A'");
    // The manager settles the CT-e while resolving; its own answer says little.
    gerenciador.Responde("cte/resolve", [this](const peers::RecordedRequest&) {
        gerenciador.DefineCTe(chave1, Autorizada("<cteProc versao=\"3.00\"/>"));
        return std::string("|") + chave1 + "|204|Rejeicao: Duplicidade de CT-e|REJEITADA";
    });
    NaViagem([&](TF_eDoc& e) { ui::Application->UserClick(e.btnResolve); });
    std::vector<std::string> ordem;
    for (const auto& p : gerenciador.Pedidos()) {
        const std::string alvo = p.Target.substr(0, p.Target.find('?'));
        if (alvo.find("/cte/resolve") != std::string::npos) ordem.push_back("resolve");
        if (alvo.find("/cte/consulta") != std::string::npos && p.QueryValue("Filtro") == std::string("chave=") + chave1)
            ordem.push_back("consulta");
    }
    ASSERT_GE(ordem.size(), 3u);
    EXPECT_EQ((std::vector<std::string>(ordem.begin(), ordem.begin() + 3)),
              (std::vector<std::string>{"consulta", "resolve", "consulta"}));
    EXPECT_EQ(Situacao(68201), "A");
    EXPECT_EQ(Valor("SELECT NUMERO_PROTOCOLO FROM KORVA_FIS.CTE WHERE ID_CTE = 68201"), "141260000068201");
}

TEST_F(CTeEnvio, CancelaStoresTheAuthoritysCancellationWithItsProtocolJustificationUserXmlAndDate) {
    struct Caso {
        const char* cstat;
        bool cancela;
    } casos[] = {{"135", true}, {"101", true}, {"220", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cstat);
        Executa("DELETE FROM KORVA_FIS.CTE_CANCELAMENTO");
        AjustaCTe(68201, "SITUACAO = 'A', NUMERO_PROTOCOLO_CANCELAMENTO = NULL, JUSTIFICATIVA_CANCELAMENTO = NULL,"
                         " USUARIO_CANCELAMENTO = NULL, XML_CANCELAMENTO = NULL, DATA_CANCELAMENTO = NULL");
        gerenciador.DefineCTe(chave1, Autorizada());
        gerenciador.CancelaCTe.cstat = c.cstat;
        gerenciador.CancelaCTe.motivo = c.cancela ? "Evento registrado e vinculado a CT-e"
                                                  : "Rejeicao: Prazo de Cancelamento Superior ao Previsto";
        runner.ClearRecord();
        runner.Answer("Deseja realmente Cancelar esta(s) CTe(s)?", ui::mrYes);
        runner.OnForm("TF_eDocCancelamento", [](ui::Form& f) {
            auto& d = static_cast<TF_eDocCancelamento&>(f);
            ui::Application->UserType(d.MemoJustificativaCancelamento, "Frete lancado em duplicidade");
            ui::Application->UserClick(d.B_Sair);
        });
        const size_t antes = gerenciador.Pedidos("cte/cancela").size();
        std::string log;
        NaViagem([&](TF_eDoc& e) {
            Marca(e, {68201});
            try {
                ui::Application->UserClick(e.btnCancela);
            } catch (const rtl::EAbort&) {
            }
            log = e.RichProgresso->Text();
        });
        const auto pedidos = gerenciador.Pedidos("cte/cancela");
        ASSERT_EQ(pedidos.size() - antes, 1u) << log;
        EXPECT_EQ(pedidos.back().FormValue("ChaveNota"), chave1);
        EXPECT_EQ(pedidos.back().FormValue("Justificativa"), "Frete lancado em duplicidade");
        EXPECT_EQ(pedidos.back().FormValue("Grupo"), "G2");
        if (c.cancela) {
            EXPECT_EQ(Valor("SELECT SITUACAO || ' ' || NUMERO_PROTOCOLO_CANCELAMENTO || ' ' || USUARIO_CANCELAMENTO ||"
                            " ' ' || TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS') || ' ' ||"
                            " JUSTIFICATIVA_CANCELAMENTO FROM KORVA_FIS.CTE WHERE ID_CTE = 68201"),
                      "C 141260000099001 DEMO 18/12/2026 11:20:30 Frete lancado em duplicidade");
            const std::string xml = Valor("SELECT TO_CHAR(XML_CANCELAMENTO) FROM KORVA_FIS.CTE WHERE ID_CTE = 68201");
            EXPECT_EQ(xml.rfind("<procEventoCTe", 0), 0u) << xml;
            EXPECT_NE(xml.find(std::string("<chCTe>") + chave1 + "</chCTe>"), std::string::npos) << xml;
            EXPECT_NE(log.find("Evento registrado e vinculado a CT-e"), std::string::npos) << log;
            // The cancellation's own flow ran the business side once.
            EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_CANCELAMENTO WHERE ID_CTE = 68201"), "1");
        } else {
            EXPECT_EQ(Valor("SELECT SITUACAO || ' ' || NVL(NUMERO_PROTOCOLO_CANCELAMENTO, '-') || ' ' ||"
                            " NVL(TO_CHAR(XML_CANCELAMENTO), '-') FROM KORVA_FIS.CTE WHERE ID_CTE = 68201"),
                      "A - -");
            EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIS.CTE_CANCELAMENTO WHERE ID_CTE = 68201"), "0");
            EXPECT_TRUE(Mensagem("Ocorreu um erro durante o cancelamento da CTe."));
            EXPECT_NE(log.find("Rejeicao: Prazo de Cancelamento Superior ao Previsto"), std::string::npos) << log;
        }
        EXPECT_EQ(Valor("SELECT KORVA.PKG_RPL.GET_REPLICATION_MODE FROM DUAL"), "0");
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    }
}

TEST_F(CTeEnvio, ExportaXmlSavesEachMarkedCTeFromTheManagerAndRefusesOneNotAuthorised) {
    const std::filesystem::path pasta =
        std::filesystem::path(::testing::TempDir()) / ("cte_exportacao_" + std::to_string(::getpid()));
    auto le = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    struct Caso {
        const char* nome;
        const char* situacao2;  // of CT-e 68202
        bool xml2;              // the manager holds the XML of 68202
        size_t pedidos;         // cte/xml requests
        bool arquivo1, arquivo2;
        const char* mensagem;
    } casos[] = {
        {"both authorised", "A", true, 2, true, true, "Xml gerado com Sucesso no caminho: "},
        {"the manager lacks one", "C", false, 2, true, false, "Problemas ao exportar XML!"},
        {"one in typing", "D", true, 0, false, false,
         "A(s) CTe(s) 68202 selecionada(s) não podem ser exportadas! Somente é permitido exportar XML de CTes "
         "Autorizadas ou Canceladas! "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        AjustaCTe(68201, "SITUACAO = 'A'");
        AjustaCTe(68202, std::string("SITUACAO = '") + c.situacao2 + "'");
        gerenciador.DefineCTe(chave1, Autorizada("<cteProc versao=\"3.00\">68201</cteProc>"));
        gerenciador.DefineCTe(chave2, Autorizada(c.xml2 ? "<cteProc versao=\"4.00\">68202</cteProc>" : ""));
        runner.ClearRecord();
        runner.Answer("Deseja realmente Exportar o XML?", ui::mrYes);
        runner.AnswerFile("", {pasta.string()});
        const size_t antes = gerenciador.Pedidos("cte/xml").size();
        std::string log;
        NaViagem([&](TF_eDoc& e) {
            Marca(e, {68201, 68202});
            ui::Application->UserClick(e.btnExporta);
            log = e.RichProgresso->Text();
        });
        const auto pedidos = gerenciador.Pedidos("cte/xml");
        ASSERT_EQ(pedidos.size() - antes, c.pedidos) << log;
        if (c.pedidos) {
            EXPECT_EQ(pedidos[antes].QueryValue("Grupo"), "G2");
            EXPECT_FALSE(pedidos[antes].QueryValue("CNPJ").empty());
            EXPECT_EQ(pedidos[antes].QueryValue("chavenota"), chave1);
        }
        EXPECT_EQ(std::filesystem::exists(pasta / (std::string(chave1) + ".xml")), c.arquivo1);
        EXPECT_EQ(std::filesystem::exists(pasta / (std::string(chave2) + ".xml")), c.arquivo2);
        if (c.arquivo1) {
            EXPECT_EQ(le(pasta / (std::string(chave1) + ".xml")), "<cteProc versao=\"3.00\">68201</cteProc>");
        }
        EXPECT_TRUE(Mensagem(c.mensagem) || log.find(c.mensagem) != std::string::npos) << log;
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    }
    std::filesystem::remove_all(pasta);
}

// The demo trip's CT-e as the CT-e of a load whose exit NF-e 5000 (of
// 68201) is still typed: from the load's trip tab "Envia" names it and
// posts nothing.
TEST_F(CTeEnvio, FromALoadACTeWhoseExitNFeIsNotAuthorisedIsNotSent) {
    Layout("4.00");
    Romaneio(695, 2, 69500);
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 69500");
    Executa("UPDATE KORVA_FIS.CTE_VIAGEM_PEDIDO SET SEQUENCIAL_NOTA_SAIDA = 69500 WHERE ID_CTE_VIAGEM_PEDIDO = 68101");
    Executa("UPDATE KORVA_FIS.CTE_VIAGEM_PEDIDO SET SEQUENCIAL_NOTA_SAIDA = 69501 WHERE ID_CTE_VIAGEM_PEDIDO = 68102");
    bool abaViagem = false;
    TF_eDoc* tela = Tela();
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        auto& e = static_cast<TF_eDoc&>(f);
        abaViagem = e.TabSheetViagem->TabVisible();
        e.PageControl1->ActivePage = e.TabSheetViagem;
        Marca(e, {68201, 68202});
        ui::Application->UserClick(e.btnEnvia);
        f.Close();
    });
    tela->gerenciarRomaneio();
    EXPECT_TRUE(abaViagem);
    EXPECT_TRUE(Mensagem("Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\rVerifique: \r"
                         "CTe 68201 - NFe 5000"));
    EXPECT_FALSE(Mensagem("NFe 5001"));
    EXPECT_TRUE(gerenciador.TextosCTeRecebidos().empty());
    EXPECT_EQ(Situacao(68201), "D");
    EXPECT_EQ(Situacao(68202), "D");
}

// "Resolve" inside the host's open transaction: the CT-e blocks leave their
// COMMIT out, so the host's transaction is still open after them with the
// answer in it, and the host's rollback leaves the store as it was; "Envia"
// and "Cancela" do not start there and post nothing to the manager.
TEST_F(CTeEnvio, InsideTheHostsTransactionResolveCommitsNothingAndEnviaAndCancelaDoNotStart) {
    const struct {
        const char* nome;
        bool autorizada;      // the manager holds the CT-e authorised; else its resolve fails
        const char* durante;  // the CT-e while the host's transaction is open
    } casos[] = {{"a failed resolve", false, "D  DO DONO"},
                 {"authorised at the manager", true, "A 141260000068201 DO DONO"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        AjustaCTe(68201, "SITUACAO = 'P', NUMERO_PROTOCOLO = NULL, OBSERVACOES_GERAIS = 'ANTES'");
        AjustaCTe(68202, "SITUACAO = 'A'");
        if (c.autorizada) gerenciador.DefineCTe(chave1, Autorizada("<cteProc versao=\"3.00\"/>"));
        else gerenciador.Responde("cte/resolve", "EXCEPTION|ECTeException|Erro no resolve");
        const size_t postados = gerenciador.TextosCTeRecebidos().size();
        const size_t cancelamentos = gerenciador.Pedidos("cte/cancela").size();
        const std::string cte = "SELECT SITUACAO || ' ' || NUMERO_PROTOCOLO || ' ' || OBSERVACOES_GERAIS FROM KORVA_FIS.CTE"
                                " WHERE ID_CTE = 68201";
        database->StartTransaction();
        AjustaCTe(68201, "OBSERVACOES_GERAIS = 'DO DONO'");
        std::vector<bool> aberta;
        std::string durante;
        NaViagem([&](TF_eDoc& e) {
            ui::Application->UserClick(e.btnResolve);
            aberta.push_back(database->InTransaction());
            durante = Valor(cte);
            Marca(e, {68201});
            for (ui::SpeedButton* botao : {e.btnEnvia, e.btnCancela}) {
                runner.Answer("enquanto há alterações não gravadas nesta conexão", ui::mrOk);
                ui::Application->UserClick(botao);
                aberta.push_back(database->InTransaction());
            }
        });
        EXPECT_EQ(aberta, std::vector<bool>(3, true));
        EXPECT_EQ(durante, c.durante);
        EXPECT_EQ(gerenciador.TextosCTeRecebidos().size(), postados);
        EXPECT_EQ(gerenciador.Pedidos("cte/cancela").size(), cancelamentos);
        ASSERT_TRUE(database->InTransaction());
        database->Rollback();
        EXPECT_EQ(Valor(cte), "P  ANTES");
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    }
}
