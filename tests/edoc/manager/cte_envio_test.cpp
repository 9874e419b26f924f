// The company's own CT-e through the loopback manager from the trip tab:
// "Envia" in one batch below layout 4.00 and one post per CT-e at 4.00,
// "Resolve" with the manager's paralysed-service and missing-handle
// answers, the discard, the check of a cancellation answer and the e-mail
// by the taker's role.
#include <string>
#include <vector>

#include "platform/rtl/exception.h"
#include "tests/edoc/manager/cte_apoio.h"

using namespace korva;

namespace {

const char* const kChave1 = "41261211222333000262570010000682011000682018";
const char* const kChave2 = "41261211222333000262570010000682021000682024";

class CTeEnvio : public gerenciador_teste::TelaCTe {
protected:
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
    gerenciador.DefineCTe(kChave1, Autorizada());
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
    EXPECT_EQ(peers::GerenciadorEdocTeste::ChavesCTe(textos[0]), (std::vector<std::string>{kChave1}));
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
    gerenciador.DefineCTe(kChave1, Autorizada("<cteProc versao=\"4.00\"/>"));
    NaViagem([&](TF_eDoc& e) { ui::Application->UserClick(e.btnEnvia); });
    const auto textos = gerenciador.TextosCTeRecebidos();
    ASSERT_EQ(textos.size(), 2u);
    for (const std::string& t : textos) EXPECT_EQ(t.rfind("Formato=tx2\r\nincluirCTe", 0), 0u) << t;
    EXPECT_EQ(peers::GerenciadorEdocTeste::ChavesCTe(textos[0]), (std::vector<std::string>{kChave1}));
    EXPECT_EQ(peers::GerenciadorEdocTeste::ChavesCTe(textos[1]), (std::vector<std::string>{kChave2}));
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
    EXPECT_EQ(peers::GerenciadorEdocTeste::ChavesCTe(textos[0]), (std::vector<std::string>{kChave2}));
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
    gerenciador.DefineCTe(kChave1, Autorizada("<cteProc versao=\"3.00\"/>"));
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
        if (c.erro.empty())
            EXPECT_EQ(Valor("SELECT JUSTIFICATIVA_CANCELAMENTO FROM KORVA_FIS.CTE WHERE ID_CTE = 68202"),
                      "Frete lancado em duplicidade");
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    }
}

TEST_F(CTeEnvio, TheEmailGoesToTheTakersBillingAddressAndAnUnknownRoleFindsNone) {
    struct Caso {
        int papel;
        size_t emails;
        std::string vermelha;
    } casos[] = {
        {3, 1, ""},
        {0, 0, "Não existe email cadastrado para destinatário: FRIGORIFICO VALE DO IGUACU LTDA, cte :68201"},
        {5, 0, "Não existe email cadastrado para destinatário: , cte :68201"},
    };
    for (const Caso& c : casos) {
        AjustaCTe(68201, "SITUACAO = 'A', TOMADOR_PAPEL = " + std::to_string(c.papel));
        AjustaCTe(68202, "SITUACAO = 'D'");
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
        } else {
            EXPECT_EQ(vermelhas, (std::vector<std::string>{c.vermelha})) << c.papel;
        }
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
    }
}
