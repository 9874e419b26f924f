// The NFS-e commands of the manager screen against the loopback manager:
// the send of one batch per click (its header by the company's city, the
// key dialog of each RPS answered, the resolve under the company's city, an
// RPS the manager already holds read back by CNPJ, number and series), the
// selections refused before any note is touched, the resolve of each note's
// outcome and the e-mail resend.
#include <functional>
#include <string>
#include <vector>

#include "edoc/common/U_eDocSetaChaveNFSe.h"
#include "frame/forms/U_Campos.h"
#include "tests/edoc/manager/nfse_apoio.h"

using namespace korva;

namespace {

constexpr const char* kCnpj61 = "61222333000108";
constexpr const char* kCnpj62 = "62333444000120";

class EnvioNFSe : public gerenciador_teste::TelaNFSe {
protected:
    // The log lines, and those written in red.
    static std::vector<std::string> Log(TF_eDoc& f, bool soVermelhas = false) {
        std::vector<std::string> linhas;
        for (const auto& l : f.RichProgresso->AllLines())
            if (!soVermelhas || l.Color == ui::clRed) linhas.push_back(l.Text);
        return linhas;
    }
    static bool Tem(const std::vector<std::string>& linhas, const std::string& texto) {
        for (const auto& l : linhas)
            if (l == texto) return true;
        return false;
    }
    // Closes the key dialog of each RPS answered, keeping the RPS it showed.
    void FechaDialogosChave(std::vector<std::string>& mostrados, int vezes = ui::HeadlessRunner::kAlways) {
        runner.OnForm(
            "TF_eDocSetaChaveNFSe",
            [&mostrados](ui::Form& d) {
                mostrados.push_back(static_cast<TF_eDocSetaChaveNFSe&>(d).edNFSe->Text());
                d.Close();
            },
            vezes);
    }
    // An RPS the manager holds under a handle of its own.
    void Guardada(const std::string& id, const std::string& handle, const std::string& cnpj, const std::string& rps,
                  const std::string& serie, const std::string& situacao) {
        peers::GerenciadorEdocTeste::NFSe n;
        n.handle = handle;
        n.cnpj = cnpj;
        n.rps = rps;
        n.serie = serie;
        n.situacao = situacao;
        n.protocolo = "PROT" + rps;
        n.codigo = "100";
        n.motivo = situacao == "AUTORIZADA" ? "RPS convertido em NFS-e" : "Aguardando a prefeitura";
        gerenciador.DefineNFSe(id, n);
    }
    std::vector<peers::RecordedRequest> Consultas() { return gerenciador.Pedidos("nfse/consulta"); }
};

TEST_F(EnvioNFSe, BiriguiSendsWithoutTheStandardAsksTheKeyOfTheAnsweredRpsAndResolvesUnderTheCompanysCity) {
    Lista(9611, {66201});
    std::vector<std::string> mostrados, log;
    FechaDialogosChave(mostrados);
    NaAba(61, 9611, [&](TF_eDoc& f) {
        ui::Application->UserClick(f.btnEnvia);
        log = Log(f);
    });
    const std::vector<std::string> lotes = gerenciador.LotesNFSe();
    ASSERT_EQ(lotes.size(), 1u);
    EXPECT_EQ(lotes[0].rfind("formato=tx2\r\nnomecidade=BIRIGUI\r\nINCLUIRRPS\r\nNUMERORT=1501\r\n", 0), 0u)
        << lotes[0].substr(0, 80);
    EXPECT_EQ(lotes[0].find("padrao="), std::string::npos);
    EXPECT_EQ(mostrados, (std::vector<std::string>{"1501"}));
    const auto resolve = gerenciador.Pedidos("nfse/resolve");
    ASSERT_EQ(resolve.size(), 1u);
    EXPECT_EQ(resolve[0].FormValue("NomeCidade"), "BIRIGUI");
    EXPECT_EQ(resolve[0].FormValue("Handle"), "7001");
    // Its outcome is read by the handle the send answered.
    ASSERT_FALSE(Consultas().empty());
    EXPECT_EQ(Consultas()[0].QueryValue("Filtro"), "handle=7001");
    EXPECT_EQ(Situacao(66201), "A");
    EXPECT_TRUE(Tem(log, "NFSe 1501 adicionada ao lote.")) << testing::PrintToString(log);
    EXPECT_TRUE(Tem(log, "NFS-e: 1501 : RPS convertido em NFS-e")) << testing::PrintToString(log);
}

TEST_F(EnvioNFSe, AnAnswerLineWithoutTheDelimiterEndsTheReadingOfTheBatch) {
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 66204");
    Lista(9612, {66203, 66204});
    Guardada("66203", "7001", kCnpj62, "801", "1", "AUTORIZADA");
    Guardada("66204", "7002", kCnpj62, "799", "1", "AUTORIZADA");
    gerenciador.Responde("nfse/envia", "7001|66203|801|1\r\nLote recebido\r\n7002|66204|799|1");
    std::vector<std::string> mostrados;
    FechaDialogosChave(mostrados);
    NaAba(62, 9612, [&](TF_eDoc& f) { ui::Application->UserClick(f.btnEnvia); });
    const auto envia = gerenciador.Pedidos("nfse/envia");
    ASSERT_EQ(envia.size(), 1u);
    // Any other city sends the standard's name in the header, and the city
    // as the company has it.
    EXPECT_EQ(envia[0].FormValue("arquivo").rfind("formato=tx2\r\npadrao=TecnoNFSe\r\nnomecidade=Curitiba\r\n", 0), 0u)
        << envia[0].FormValue("arquivo").substr(0, 80);
    EXPECT_EQ(mostrados, (std::vector<std::string>{"801"}));
    const auto resolve = gerenciador.Pedidos("nfse/resolve");
    ASSERT_EQ(resolve.size(), 1u);
    EXPECT_EQ(resolve[0].FormValue("Handle"), "7001");
    EXPECT_EQ(Situacao(66203), "A");
    // Marked before the batch went, it waits for a resolve.
    EXPECT_EQ(Situacao(66204), "P");
}

TEST_F(EnvioNFSe, AnRpsTheManagerAlreadyHoldsIsReadBackByCnpjNumberAndSeriesWithoutTheKeyDialog) {
    Lista(9613, {66201});
    Guardada("66201", "6999", kCnpj61, "15", "2", "AUTORIZADA");
    gerenciador.Responde("nfse/envia", "EXCEPTION|EspdManNFSeJaExisteException|O RPS já existe: rps(15) série(2)");
    std::vector<std::string> mostrados;
    FechaDialogosChave(mostrados);
    NaAba(61, 9613, [&](TF_eDoc& f) { ui::Application->UserClick(f.btnEnvia); });
    EXPECT_TRUE(mostrados.empty());
    EXPECT_TRUE(gerenciador.Pedidos("nfse/resolve").empty());
    const auto consultas = Consultas();
    ASSERT_EQ(consultas.size(), 1u);
    EXPECT_EQ(consultas[0].QueryValue("Filtro"), std::string("cnpj=") + kCnpj61 + " and nrps=15 and serie=2");
    EXPECT_NE(consultas[0].Target.find("Filtro=cnpj=61222333000108+and+nrps=15+and+serie=2"), std::string::npos)
        << consultas[0].Target;
    EXPECT_EQ(Situacao(66201), "A");
}

// The manager may hold an RPS number twice (a refused one sent again): its
// first answer line is the one read, as the resolve reads it.
TEST_F(EnvioNFSe, AnRpsTheManagerHoldsTwiceIsReadFromTheFirstLineOfItsAnswer) {
    Lista(9614, {66201});
    gerenciador.Responde("nfse/envia", "EXCEPTION|EspdManNFSeJaExisteException|O RPS já existe: rps(15) série(2)");
    gerenciador.Responde("nfse/consulta", [](const peers::RecordedRequest& r) -> std::string {
        if (r.QueryValue("Filtro").find("nrps=15") == std::string::npos) return "Nenhum registro encontrado";
        return "PROT15|66201|101|Cancelamento homologado|CANCELADA|N||||15|2|"
               "PCANC15\r\nPROT15B|66299|100|RPS convertido em NFS-e|AUTORIZADA|N||||15|2|\r\n";
    });
    std::vector<std::string> mostrados;
    FechaDialogosChave(mostrados);
    NaAba(61, 9614, [&](TF_eDoc& f) { ui::Application->UserClick(f.btnEnvia); });
    EXPECT_EQ(Situacao(66201), "C");
    EXPECT_EQ(Valor("SELECT PROTOCOLO_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 66201"), "PCANC15");
}

TEST_F(EnvioNFSe, ASelectionTheSendRefusesLeavesEveryNoteAsItWas) {
    // Fifty copies of the Curitiba note in typing, for a selection of 51.
    for (int i = 0; i < 50; ++i) {
        const std::string id = std::to_string(66601 + i), numero = std::to_string(901 + i);
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
                " USUARIO_CRIACAO, DATA_CRIACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, ID_ENTIDADE_DEST, NOME_DEST,"
                " DATA_EMISSAO, VALOR_TOTAL, ORIGEM, SEQUENCIAL_NOTA, ESPECIE) SELECT " +
                id + ", CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, 'D', USUARIO_CRIACAO, DATA_CRIACAO, TIPO_DOCUMENTO, " +
                numero +
                ", SERIE, ID_ENTIDADE_DEST, NOME_DEST, DATA_EMISSAO, VALOR_TOTAL, ORIGEM, SEQUENCIAL_NOTA, ESPECIE"
                " FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 66203");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ESPECIE, NOTA_SAIDA, SERIE,"
                " ID_NOTA_FISCAL, CODIGO_CLIENTE, SITUACAO, SEQUENCIAL_CATEGORIA_PEDIDO, DATA_EMISSAO, VALOR_TOTAL)"
                " SELECT " +
                id + ", CODIGO_EMPRESA, ESPECIE, " + numero + ", SERIE, " + id +
                ", CODIGO_CLIENTE, SITUACAO, SEQUENCIAL_CATEGORIA_PEDIDO, DATA_EMISSAO, VALOR_TOTAL"
                " FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 66203");
        Lista(9614, {66601 + i});
    }
    Lista(9614, {66203});
    Lista(9615, {66203, 66204});
    struct Caso {
        const char* nome;
        int chave;
        const char* aviso;
        std::vector<int> marcadas;
    };
    const Caso casos[] = {
        {"51 notas", 9614, "Atenção! Envio não permitido, selecione no máximo 50 NFe´s", {}},
        {"uma autorizada", 9615,
         "Atenção! Somente é permitido enviar NFe em Digitação!\rUtilize o botão resolver caso tenha NFe em "
         "Processamento.",
         {66203, 66204}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        runner.ClearRecord();
        std::string antes;
        NaAba(62, c.chave, [&](TF_eDoc& f) {
            if (!c.marcadas.empty()) {
                ui::Application->UserClick(f.b_DesmarcarTodos);
                for (int id : c.marcadas) Marca(f, id, 1);
            }
            ui::Application->UserClick(f.btnEnvia);
            EXPECT_TRUE(f.btnEnvia->Enabled());
        });
        EXPECT_TRUE(Mensagem(c.aviso)) << testing::PrintToString(runner.MessageTexts());
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL WHERE SITUACAO = 'P' AND ID_NOTA_FISCAL BETWEEN "
                        "66000 AND 66999"),
                  "0");
        EXPECT_EQ(Situacao(66204), "A");
    }
    EXPECT_TRUE(gerenciador.Pedidos("nfse/envia").empty());
}

// ---- resolve

TEST_F(EnvioNFSe, TheResolveAppliesWhatTheManagerHoldsOfEachNote) {
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        std::string situacao;  // of note 66201 afterwards
        std::string linha;     // a line of the log
        bool vermelha;
        int descartes;
    };
    // In this order: what the manager holds of the note changes from case
    // to case, and the scripted answers come last, as they stay.
    const std::vector<Caso> casos = {
        {"nada guardado", [] {}, "D", "  NFSe não localizada, envie-a novamente...", false, 0},
        {"autorizada", [this] { Guardada("66201", "7101", kCnpj61, "1501", "1", "AUTORIZADA"); }, "A",
         "NFS-e: 1501 : RPS convertido em NFS-e", false, 0},
        {"registrada", [this] { Guardada("66201", "7101", kCnpj61, "1501", "1", "REGISTRADA"); }, "D",
         "NFS-e: 1501 : Código 100  Aguardando a prefeitura", true, 1},
        {"pendente", [this] { Guardada("66201", "7103", kCnpj61, "1501", "1", "PENDENTE"); }, "D",
         "NFS-e: 1501 : Código 100  Aguardando a prefeitura", true, 1},
        {"situação desconhecida", [this] { Guardada("66201", "7104", kCnpj61, "1501", "1", "EM ANALISE"); }, "P",
         "NFS-e: 1501 : Código 100  Aguardando a prefeitura", false, 0},
        {"resposta em maiúsculas",
         [this] { gerenciador.Responde("nfse/consulta", "NENHUM REGISTRO ENCONTRADO"); }, "D",
         "  NFSe não localizada, envie-a novamente...", false, 0},
        {"registrada sem handle",
         [this] {
             gerenciador.Responde("nfse/consulta", [](const peers::RecordedRequest& r) -> std::string {
                 if (r.QueryValue("Campos") == "handle") return "Nenhum registro encontrado";
                 return "PROT|66201|100|Aguardando|REGISTRADA|N||||1501|1|";
             });
         },
         "P",
         std::string("Problemas ao descartar NFse do Manager e-Doc!NFSe não encontrada no Manager e-Doc! CNPJ ") +
             kCnpj61 + "Código Integração: 66201",
         true, 0},
    };
    Lista(9621, {66201});
    size_t descartados = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 66201");
        c.prepara();
        std::vector<std::string> log, vermelhas;
        NaAba(61, 9621, [&](TF_eDoc& f) {
            ui::Application->UserClick(f.btnResolve);
            log = Log(f);
            vermelhas = Log(f, true);
        });
        EXPECT_EQ(Situacao(66201), c.situacao);
        EXPECT_TRUE(Tem(c.vermelha ? vermelhas : log, c.linha)) << testing::PrintToString(log);
        const auto descartes = gerenciador.Pedidos("nfse/descarta");
        ASSERT_EQ(static_cast<int>(descartes.size() - descartados), c.descartes);
        if (c.descartes > 0) {
            EXPECT_EQ(descartes.back().FormValue("NomeCidade"), "BIRIGUI");
            EXPECT_TRUE(gerenciador.NFSeGuardadas().empty());
        }
        descartados = descartes.size();
    }
    EXPECT_TRUE(gerenciador.Pedidos("nfse/envia").empty());
}

// ---- e-mail

TEST_F(EnvioNFSe, TheEmailIsRefusedForASelectionWithANoteNeitherAuthorisedNorCancelled) {
    Lista(9630, {66201, 66202});
    NaAba(61, 9630, [&](TF_eDoc& f) {
        ui::Application->UserClick(f.b_SelecionarTodos);
        ui::Application->UserClick(f.btnReenvia);
        EXPECT_TRUE(f.btnReenvia->Enabled());
    });
    EXPECT_TRUE(Mensagem("Para a(s) NFSe(s) 1501 selecionada(s) não é permitido envio de email! Somente é permitido "
                         "enviar e-mail de NFSes Autorizadas ou Canceladas! "))
        << testing::PrintToString(runner.MessageTexts());
    EXPECT_TRUE(gerenciador.Pedidos("nfse/email").empty());
}

TEST_F(EnvioNFSe, TheEmailGoesOncePerAddressOfTheTakerAsOneEncodedText) {
    Lista(9631, {66202});
    Guardada("66202", "7201", kCnpj61, "1499", "1", "AUTORIZADA");
    runner.Answer("Deseja reenviar o email da NFS-e?", ui::mrYes);
    std::vector<std::string> verdes;
    NaAba(61, 9631, [&](TF_eDoc& f) {
        SoMarca(f, {66202});
        ui::Application->UserClick(f.btnReenvia);
        for (const auto& l : f.RichProgresso->AllLines())
            if (l.Color == ui::clGreen) verdes.push_back(l.Text);
        EXPECT_TRUE(f.btnEnvia->Enabled());
    });
    const auto emails = gerenciador.Pedidos("nfse/email");
    ASSERT_EQ(emails.size(), 2u);
    // "@" and "." stay as they are, as in the manager's own encoding.
    const char* enderecos[] = {"fiscal@noroestepaulista.com.br", "contasapagar@noroestepaulista.com.br"};
    for (size_t i = 0; i < emails.size(); ++i) {
        const std::string& corpo = emails[i].Body;
        EXPECT_EQ(corpo.find('&'), std::string::npos) << corpo;
        EXPECT_EQ(corpo.rfind(std::string("EmailTomador%3D") + enderecos[i] + "%0D%0AHandle%3D7201%0D%0ACNPJ%3D" +
                                  kCnpj61 + "%0D%0ANomeCidade%3DBIRIGUI%0D%0AAssunto%3D",
                              0),
                  0u)
            << corpo;
        EXPECT_EQ(corpo.substr(corpo.size() - 6), "%0D%0A");
    }
    EXPECT_EQ(verdes, (std::vector<std::string>{
                          "Email enviado para fiscal@noroestepaulista.com.br! Nota: 1499 ! Destinatário :FRIGORÍFICO "
                          "NOROESTE PAULISTA LTDA",
                          "Email enviado para contasapagar@noroestepaulista.com.br! Nota: 1499 ! Destinatário "
                          ":FRIGORÍFICO NOROESTE PAULISTA LTDA"}));
}

TEST_F(EnvioNFSe, DecliningTheEmailQuestionSendsNothingAndLeavesTheCommandsOn) {
    Lista(9632, {66202});
    runner.Answer("Deseja reenviar o email da NFS-e?", ui::mrNo);
    NaAba(61, 9632, [&](TF_eDoc& f) {
        SoMarca(f, {66202});
        ui::Application->UserClick(f.btnReenvia);
        EXPECT_TRUE(f.btnEnvia->Enabled());
        EXPECT_TRUE(f.btnReenvia->Enabled());
    });
    EXPECT_TRUE(gerenciador.Pedidos("nfse/email").empty());
    EXPECT_TRUE(gerenciador.Pedidos("nfse/consulta").empty());
}

}  // namespace
