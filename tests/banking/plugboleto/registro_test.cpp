// The registration pass as the e-document screens run it after an invoice
// is authorised: the titles dataset, the observation dataset and the
// screen's log (or none), against the loopback service.
#include "plugboleto_apoio.h"

#include <cstdlib>
#include <fstream>

using namespace plugboletoteste;
using Inclusao = teste::PeerPlugBoleto::Inclusao;

namespace {

// Adds the call under test and two filters over what it left behind, in the peer's record and in
// the screen's log.
class Registro : public PlugBoleto {
protected:
    // Titulos has to be called before, because the dataset pointer is dereferenced. Passing false
    // hands over a null log, which changes how problems are reported: message boxes or an
    // exception instead of red lines.
    void Registra(bool comLog = true) {
        korva::RegistraBoletosPlugBoleto(form.get(), *titulos, observacao.get(), comLog ? log : nullptr);
    }
    // The peer's record grows during the whole test, so after a second pass this also returns the
    // requests of the first. Lookups of known ids are GET requests and are not counted here.
    std::vector<teste::PeerPlugBoleto::Pedido> Inclusoes() { return peer.Pedidos("POST", "/api/v1/boletos/lote"); }
    // The lines of the log in one colour.
    std::vector<std::string> LinhasCor(ui::TColor cor) const {
        std::vector<std::string> r;
        for (const auto& l : log->AllLines())
            if (l.Color == cor) r.push_back(l.Text);
        return r;
    }
};

TEST_F(Registro, EachNewSlipIsRegisteredItsIdKeptWithTheAccountsRemittanceKindAndLogged) {
    // Each sentence of the observation becomes a message line of its own, without accents and with
    // the <valor_multa> mark replaced by the title's fine. The mark has to be resolved per title,
    // not once for the account.
    Observacao("Pagar até o vencimento. Após, multa de <valor_multa>. Não receber após 30 dias");
    Titulos();
    Registra();

    const auto inclusoes = Inclusoes();
    ASSERT_EQ(inclusoes.size(), 2u);
    EXPECT_TRUE(peer.Violacoes().empty());
    for (const auto& p : inclusoes) {
        EXPECT_EQ(p.ambiente, "homologacao");
        // The number of the demo company from the dataset, not the configured 99888777000166.
        EXPECT_EQ(p.req.Header("cnpj-cedente"), "11222333000181");
        const net::Json corpo = net::ParseJson(p.req.Body);
        ASSERT_TRUE(corpo.is_array());
        ASSERT_EQ(corpo.size(), 1u);  // one slip a request
        EXPECT_EQ(corpo[0]["TituloMensagem01"], "Pagar ate o vencimento.");
        EXPECT_EQ(corpo[0]["TituloMensagem02"], "Apos, multa de 30,00.");  // 2% of 1.500,00
    }
    // Requests follow the order of the dataset, so index 0 is title 75011.
    EXPECT_EQ(net::ParseJson(inclusoes[0].req.Body)[0]["TituloNossoNumero"], "994");
    EXPECT_EQ(net::ParseJson(inclusoes[1].req.Body)[0]["TituloNossoNumero"], "995");

    // The peer numbers the ids it hands out in order of arrival, which ties each id to the request
    // that produced it.
    EXPECT_EQ(IdDe(75011), "Pb7x-1");
    EXPECT_EQ(IdDe(75012), "Pb7x-2");
    // The title takes the remittance kind its account has at registration, the CNAB400 written in
    // SetUp.
    EXPECT_EQ(Valor("SELECT TIPO_REMESSA FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 75011"),
              "CNAB400");
    EXPECT_EQ(LinhasCor(ui::clGreen), (std::vector<std::string>{"Boleto com título nosso número 994 foi incluído.",
                                                                 "Boleto com título nosso número 995 foi incluído."}));
    EXPECT_TRUE(LinhasCor(ui::clRed).empty());

    const auto h = Historico();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0][0], "75011");
    // The history keeps the request body byte for byte, not a rebuilt version of it.
    EXPECT_EQ(h[0][1], inclusoes[0].req.Body);
    EXPECT_NE(h[0][2].find("\"idintegracao\":\"Pb7x-1\""), std::string::npos) << h[0][2];
    EXPECT_EQ(h[0][3], "Sucesso");
    EXPECT_EQ(h[0][4], "Boleto com título nosso número 994 foi incluído.");
    EXPECT_EQ(h[1][4], "Boleto com título nosso número 995 foi incluído.");
    // The token travels in its header only.
    for (const auto& linha : h)
        for (const auto& coluna : linha) EXPECT_EQ(coluna.find(peer.TokenSh), std::string::npos);
    // The same holds for the text shown on the screen, which users can read and copy.
    for (const auto& l : LinhasLog()) EXPECT_EQ(l.find(peer.TokenSh), std::string::npos);
}

TEST_F(Registro, AccentsDashesAndBackslashesReachTheServiceAsTyped) {
    Executa("UPDATE KORVA_FIN.CLIENTE SET NOME = 'José da Silva – Filial', ENDERECO = 'C:\\usuarios\\rua'"
            " WHERE CODIGO_CLIENTE = 401");
    Observacao("Atenção José – ligar.");
    Titulos({75011});
    Registra();
    const auto inclusoes = Inclusoes();
    ASSERT_EQ(inclusoes.size(), 1u);
    const std::string& corpo = inclusoes[0].req.Body;
    EXPECT_NE(corpo.find("\"SacadoNome\":\"José da Silva – Filial\""), std::string::npos) << corpo;
    // No escape stands in for a character; the backslashes are JSON's own.
    EXPECT_EQ(corpo.find("\\u00"), std::string::npos) << corpo;
    EXPECT_EQ(corpo.find("\\u20"), std::string::npos) << corpo;
    EXPECT_NE(corpo.find(R"("C:\\usuarios\\rua")"), std::string::npos) << corpo;
    // Reading the body back shows the service gets the original text, with single backslashes
    // again.
    const net::Json j = net::ParseJson(corpo);
    EXPECT_EQ(j[0]["SacadoNome"], "José da Silva – Filial");
    EXPECT_EQ(j[0]["SacadoEnderecoLogradouro"], "C:\\usuarios\\rua");
    // The message lines are plain ASCII, as the banks print them.
    EXPECT_EQ(j[0]["TituloMensagem01"], "Atencao Jose - ligar.");
    EXPECT_EQ(IdDe(75011), "Pb7x-1");
}

TEST_F(Registro, ATitleTheServiceKnowsIsNeitherSentNorLogged) {
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'Conhecido-1' WHERE SEQUENCIAL_TITULO_RECEBER = 75011");
    // Makes the peer recognise the id, so that the lookup before sending finds the slip.
    peer.Conhece("Conhecido-1");
    Titulos();
    Registra();
    const auto consultas = peer.Pedidos("GET", "/api/v1/boletos");
    // One lookup for two titles: 75012 has no id yet, so there is nothing to ask about and it goes
    // straight to registration.
    ASSERT_EQ(consultas.size(), 1u);
    EXPECT_EQ(consultas[0].req.QueryValue("IdIntegracao"), "Conhecido-1");
    const auto inclusoes = Inclusoes();
    ASSERT_EQ(inclusoes.size(), 1u);
    EXPECT_EQ(net::ParseJson(inclusoes[0].req.Body)[0]["TituloNossoNumero"], "995");
    EXPECT_EQ(IdDe(75011), "Conhecido-1");
    const auto h = Historico();
    // A title that is skipped leaves no history row either; the single row belongs to 75012.
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0][0], "75012");
}

TEST_F(Registro, ATitleWhoseIdTheServiceForgotIsClearedAndSentAgain) {
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = 'Esquecido-9' WHERE SEQUENCIAL_TITULO_RECEBER = 75011");
    // The peer is not told about Esquecido-9, so the lookup does not find it and the title goes
    // through the normal registration, receiving a new id.
    Titulos({75011});
    Registra();
    ASSERT_EQ(peer.Pedidos("GET", "/api/v1/boletos").size(), 1u);
    ASSERT_EQ(Inclusoes().size(), 1u);
    EXPECT_EQ(IdDe(75011), "Pb7x-1");
    const auto h = Historico();
    // Neither the lookup nor the clearing of the old id writes history; the one row comes from the
    // new registration.
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0][3], "Sucesso");
}

TEST_F(Registro, RefusalsByStatusAreReportedPerTitleAndThePassGoesOn) {
    struct Caso {
        Inclusao resposta;
        std::vector<std::string> vermelhas;
    };
    const Caso casos[] = {
        {Inclusao::Status400,
         {"Boleto com o título nosso número 994 não foi incluído. ",
          "Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente Convenio Número. Campos "
          "Obrigatórios. "}},
        {Inclusao::Status403,
         {"Boleto com título nosso número 994 não foi incluído. ",
          "Número do Banco, Conta e/ou Dígito Verificador Inválidos. "}},
    };
    for (const Caso& c : casos) {
        // The previous case registered 75012. Without clearing the ids, that title would be looked
        // up as a known slip in the next case and its green line would be missing.
        Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = NULL");
        Executa("DELETE FROM KORVA_FIN.HISTORICO_PLUGBOLETO");
        log->Clear();
        // The scripted reply serves a single registration, the one of 75011. The next title gets
        // the peer's ordinary success, which is what shows that the pass continued.
        peer.Proxima(c.resposta);
        Titulos();
        Registra();
        EXPECT_EQ(LinhasCor(ui::clRed), c.vermelhas);
        EXPECT_EQ(LinhasCor(ui::clGreen), std::vector<std::string>{"Boleto com título nosso número 995 foi incluído."});
        EXPECT_EQ(IdDe(75011), "");
        const auto h = Historico();
        ASSERT_EQ(h.size(), 2u);
        EXPECT_EQ(h[0][3], "Erro");
        // The screen shows a readable explanation, while the history row keeps the service's own
        // reply for later diagnosis.
        EXPECT_NE(h[0][4].find("\"_status\":\"erro\""), std::string::npos) << h[0][4];
        EXPECT_EQ(h[1][3], "Sucesso");
    }
    // With a log present the refusals go to it and no box interrupts the user.
    EXPECT_TRUE(runner.Messages().empty());
}

TEST_F(Registro, WithoutALogARefusalByStatusShowsItsBoxAtOnceAndRaisesNothing) {
    struct Caso {
        Inclusao resposta;
        std::string caixa;
    };
    const Caso casos[] = {
        {Inclusao::Status400,
         " Boleto 994 não Gerado, Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente Convenio "
         "Número. Campos Obrigatórios."},
        {Inclusao::Status403, " Boleto 994 não Gerado, Número do Banco, Conta e/ou Dígito Verificador Inválidos. "},
    };
    for (const Caso& c : casos) {
        // Drops the box of the previous case, so the comparison below sees exactly one text. The
        // title needs no reset, because a refused registration leaves it without an id.
        runner.ClearRecord();
        peer.Proxima(c.resposta);
        Titulos({75011});
        // A refusal by status has been fully reported by its box, so nothing is left to raise at
        // the end. A refusal inside the reply behaves differently without a log: it ends in an
        // exception.
        EXPECT_NO_THROW(Registra(false));
        ASSERT_EQ(runner.MessageTexts(), std::vector<std::string>{c.caixa});
        EXPECT_EQ(runner.Messages()[0].Kind, ui::MsgDlgType::mtWarning);
    }
}

TEST_F(Registro, ARefusedSlipIsReportedWithTheServicesErrorText) {
    peer.Proxima(Inclusao::Recusa);
    Titulos({75011});
    Registra();
    const std::string texto = "\"TituloValor\":\"Campo obrigatório não informado\"";
    // The log line has a prefix that the history message further down lacks; both carry the same
    // error text from the service.
    EXPECT_EQ(LinhasCor(ui::clRed), std::vector<std::string>{"Ocorreu um erro:" + texto});
    EXPECT_EQ(IdDe(75011), "");
    const auto h = Historico();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0][3], "Erro");
    EXPECT_EQ(h[0][4], texto);

    // Without a log the errors are raised together at the end.
    peer.Proxima(Inclusao::Recusa);
    Titulos({75011});
    try {
        // The title still has no id after the first refusal, so this pass sends it again and takes
        // the second scripted reply.
        Registra(false);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Ocorreu um erro:" + texto);
    }
}

TEST_F(Registro, ARefusalThatStillNamesTheSlipKeepsItsIdWithoutAnErrorLine) {
    // The reply reports an error and yet carries an id for the slip. Keeping the id means the
    // title can be looked up in the next pass instead of being registered twice.
    peer.Proxima(Inclusao::RecusaComId);
    Titulos({75011});
    Registra();
    EXPECT_EQ(IdDe(75011), "Pb7x-1");
    EXPECT_EQ(Valor("SELECT TIPO_REMESSA FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 75011"),
              "CNAB400");
    // The screen stays free of red lines because the title did get its id, but the history still
    // records the result as an error with its text.
    EXPECT_TRUE(LinhasCor(ui::clRed).empty());
    const auto h = Historico();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0][3], "Erro");
    EXPECT_EQ(h[0][4], "\"TituloValor\":\"Campo obrigatório não informado\"");
}

TEST_F(Registro, AnotherSuccessStatusIsLoggedWithoutResult) {
    // Status 201 is a success in HTTP, but the pass does not read an id from it: the title stays
    // without one and the history row has an empty result and {} as the reply.
    peer.Proxima(Inclusao::Criado201);
    Titulos({75011});
    Registra();
    const auto h = Historico();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0][2], "{}");
    EXPECT_EQ(h[0][3], "");
    EXPECT_EQ(h[0][4], "");
    EXPECT_EQ(IdDe(75011), "");
}

TEST_F(Registro, AReplyThatCannotBeReadEndsThePassAfterTheTitlesHistoryRow) {
    struct Caso {
        Inclusao resposta;
        const char* mensagem;
    };
    const Caso casos[] = {
        {Inclusao::NaoJson, "não é um JSON válido"},
        {Inclusao::RecusaSemErro, "não trouxe o objeto de erro"},
    };
    for (const Caso& c : casos) {
        Executa("DELETE FROM KORVA_FIN.HISTORICO_PLUGBOLETO");
        // The peer's record is not cleared between cases, so the count is compared with the one
        // taken before the pass.
        const size_t antes = Inclusoes().size();
        peer.Proxima(c.resposta);
        Titulos();
        try {
            Registra();
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
        }
        // With two titles in the dataset, one more request means the pass stopped at the first. A
        // refusal lets the pass go on, while an unreadable reply ends it even when there is a log.
        EXPECT_EQ(Inclusoes().size(), antes + 1) << "the second title is not sent";
        const auto h = Historico();
        // The row is written before the exception leaves the pass, so the failed exchange is still
        // on record for 75011.
        ASSERT_EQ(h.size(), 1u);
        EXPECT_EQ(h[0][0], "75011");
        EXPECT_EQ(h[0][3], "Erro");
    }
}

TEST_F(Registro, AProductionAccountUsesTheProductionService) {
    // The account's flag in the dataset picks the service: '1' selects production, and the default
    // list has '0'.
    Titulos({75011}, Com(ColunasTitulos(), "conta_homologada", "'1'"));
    Registra();
    const auto inclusoes = Inclusoes();
    ASSERT_EQ(inclusoes.size(), 1u);
    EXPECT_EQ(inclusoes[0].ambiente, "producao");
    EXPECT_EQ(peer.DoId("Pb7x-1").ambiente, "producao");

    // Without the column the account is in homologation.
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = NULL");
    Titulos({75011}, Sem(ColunasTitulos(), "conta_homologada"));
    Registra();
    // The record now holds both requests, and the last one is from this pass. The earlier
    // production choice must not carry over when the column is missing.
    EXPECT_EQ(Inclusoes().back().ambiente, "homologacao");
}

TEST_F(Registro, WithoutTheIssuersCnpjTheConfiguredOneIsSent) {
    // The peer is set to expect the fallback number from SetUp, so a request with another issuer
    // would show up among its violations.
    peer.CnpjCedente = "99888777000166";
    Titulos({75011}, Sem(ColunasTitulos(), "CNPJ"));
    Registra();
    EXPECT_TRUE(peer.Violacoes().empty());
    EXPECT_EQ(IdDe(75011), "Pb7x-1");
}

TEST_F(Registro, AnExpiredCertificateStopsThePassBeforeAnyRequest) {
    // TRUNC(SYSDATE) is 07/03/2025 under the fixed clock, so a certificate already counts as
    // expired on its expiry date.
    Titulos({75011}, Com(ColunasTitulos(), "certificado_boleto_vencimento", "TRUNC(SYSDATE)"));
    try {
        Registra();
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "O Certificado está Vencido desde 07/03/2025! É necessário atualizá-lo na Plataforma PlugBoleto e "
                  "também nos Parâmetros de Cobrança! ");
    }
    // The check precedes all traffic, including the lookup of known ids, and no history row is
    // written because no title was reached.
    EXPECT_TRUE(peer.Pedidos().empty());
    EXPECT_TRUE(Historico().empty());
}

TEST_F(Registro, ACertificateAboutToExpireWarnsAndThePassGoesOn) {
    // One day left is within the 5 warning days of the default columns, so the box appears and
    // names 08/03/2025. The warning does not stop the registration.
    Titulos({75011}, Com(ColunasTitulos(), "certificado_boleto_vencimento", "TRUNC(SYSDATE) + 1"));
    Registra();
    ASSERT_EQ(runner.MessageTexts(),
              std::vector<std::string>{"Faltam 1 dias para o vencimento do Certificado! É necessário atualizá-lo na "
                                       "Plataforma PlugBoleto e também nos Parâmetros de Cobrança antes do vencimento "
                                       "que é 08/03/2025 !"});
    EXPECT_EQ(IdDe(75011), "Pb7x-1");

    // Beyond the warning days, or with no expiry known, nothing is said.
    runner.ClearRecord();
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = NULL");
    // Six days left against a warning period of 5: one day beyond the limit, hence silence.
    Titulos({75011}, Com(ColunasTitulos(), "certificado_boleto_vencimento", "TRUNC(SYSDATE) + 6"));
    Registra();
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = NULL");
    // Here the column exists and holds NULL, meaning the expiry is unknown, and the pass accepts
    // it. Leaving the column out is an error instead.
    Titulos({75011}, Com(ColunasTitulos(), "certificado_boleto_vencimento", "NULL"));
    Registra();
    EXPECT_TRUE(runner.Messages().empty());
}

TEST_F(Registro, TheCertificateColumnsAreRequired) {
    struct Caso {
        const char* coluna;
        const char* texto;
    };
    const Caso casos[] = {
        {"certificado_boleto_dias_aviso",
         "Atenção! Campo [certificado_boleto_dias_aviso] não informado no processo de Inclusão do PlugBoleto"},
        {"certificado_boleto_vencimento",
         "Atenção! Campo [certificado_boleto_vencimento] não informado no processo de Inclusão do PlugBoleto"},
    };
    for (const Caso& c : casos) {
        // Removes one column at a time, so the text raised must name exactly the missing one. The
        // other certificate column keeps its default and cannot cause the exception.
        Titulos({75011}, Sem(ColunasTitulos(), c.coluna));
        try {
            Registra();
            ADD_FAILURE() << c.coluna;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.texto);
        }
    }
    EXPECT_TRUE(peer.Pedidos().empty());
}

TEST_F(Registro, MissingCredentialsStopThePassBeforeAnythingIsSent) {
    // Changes the live settings; TearDown restores them, so the test needs no cleanup of its own.
    korva::ConfiguracaoPlugBoleto().TokenSoftwareHouse.clear();
    Titulos({75011});
    try {
        Registra();
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("token da software house"), std::string::npos) << e.what();
    }
    // The token is put back so that the address is the one remaining reason for the second
    // failure.
    korva::ConfiguracaoPlugBoleto().TokenSoftwareHouse = peer.TokenSh;
    // A plain http address in place of the peer's HTTPS one. The pass must raise, and the peer
    // must still have seen no request.
    korva::ConfiguracaoPlugBoleto().UrlHomologacao = "http://127.0.0.1:1/homologacao";
    EXPECT_THROW(Registra(), std::exception);
    EXPECT_TRUE(peer.Pedidos().empty());
    EXPECT_EQ(IdDe(75011), "");
}

TEST_F(Registro, AnIdTheServiceAnswersThatCouldLeaveAnAddressIsNotKept) {
    // The id contains a parent path, a slash and a query mark. Ids are used in requests to the
    // service, where such characters would change which address is called.
    peer.ProximoId = "../boletos?x=1";
    Titulos();
    EXPECT_THROW(Registra(), std::exception);
    EXPECT_EQ(IdDe(75011), "");
    // Both titles are in the dataset, so a single request shows that the second was not tried.
    EXPECT_EQ(Inclusoes().size(), 1u) << "the pass ends at that title";
    const auto h = Historico();
    ASSERT_EQ(h.size(), 1u);
    // The service accepted the slip, but the row is marked as an error because its id was not
    // usable.
    EXPECT_EQ(h[0][3], "Erro");
    EXPECT_NE(h[0][4].find("inválido"), std::string::npos) << h[0][4];
}

TEST(ConfiguracaoPlugBoleto, TheSettingsComeFromTheEnvironmentAndTheTokenFromItsFile) {
    // This test does not use the fixture, so it saves the shared settings itself and puts them
    // back at the end.
    const korva::TConfiguracaoPlugBoleto salvo = korva::ConfiguracaoPlugBoleto();
    const std::string arquivo = ::testing::TempDir() + "/token-plugboleto";
    {
        std::ofstream f(arquivo);
        // The spaces in front and the line break at the end are there to show that the token is
        // trimmed when read; the expected value has neither.
        f << "  fedcba9876543210fedcba9876543210\n";
    }
    setenv("KORVA_PLUGBOLETO_URL_PRODUCAO", "https://pb.example/prod", 1);
    // This address ends in a slash and the production one does not. The expected addresses below
    // have a single slash at the joint in both cases.
    setenv("KORVA_PLUGBOLETO_URL_HOMOLOGACAO", "https://pb.example/homolog/", 1);
    setenv("KORVA_PLUGBOLETO_URL_IMPRESSAO_PRODUCAO", "https://doc.example/prod", 1);
    setenv("KORVA_PLUGBOLETO_URL_IMPRESSAO_HOMOLOGACAO", "https://doc.example/homolog", 1);
    setenv("KORVA_PLUGBOLETO_CNPJ_SH", "12345678000195", 1);
    // With the direct variable absent, the token can come just from the file named in the next
    // one.
    unsetenv("KORVA_PLUGBOLETO_TOKEN_SH");
    setenv("KORVA_PLUGBOLETO_TOKEN_SH_ARQUIVO", arquivo.c_str(), 1);
    // The settings already loaded do not follow changes in the environment; they have to be read
    // again after the variables are set.
    korva::RecarregaConfiguracaoPlugBoleto();
    const korva::TConfiguracaoPlugBoleto c = korva::ConfiguracaoPlugBoleto();
    EXPECT_EQ(c.TokenSoftwareHouse, "fedcba9876543210fedcba9876543210");
    EXPECT_EQ(c.CnpjSoftwareHouse, "12345678000195");

    using S = korva::TServicosPlugBoleto;
    // The choice is shared by the address functions called afterwards, so the expectations depend
    // on the most recent call. Printing has its own base address, doc.example instead of
    // pb.example.
    S::SetProducao("1");
    EXPECT_EQ(S::IncluiServicoBoleto(), "https://pb.example/prod/api/v1/boletos/lote");
    EXPECT_EQ(S::ProtocoloPDF(), "https://doc.example/prod/api/v1/boletos/impressao/lote/");
    EXPECT_EQ(S::GeraArquivoRemessa(), "https://pb.example/homolog/api/v1/remessas/lote");  // always homologation
    EXPECT_EQ(S::AlteraConvenioConta(), "https://doc.example/homolog/api/v1/cedentes/contas/convenios/");
    S::SetProducao("0");
    // With "0" the same kind of address is built on the homologation base, which shows that the
    // choice can be switched back.
    EXPECT_EQ(S::DescartaServicoBoleto(), "https://pb.example/homolog/api/v1/boletos/descarta/lote");
    EXPECT_EQ(S::ConsultaBoleto(), "https://pb.example/homolog/api/v1/boletos");
    // Clears the static choice so that later tests in the same process do not inherit it.
    S::SetProducao("");

    // The variables belong to the process and would reach a later reload.
    // KORVA_PLUGBOLETO_TOKEN_SH is not in the list because it was removed before the reload.
    for (const char* n : {"KORVA_PLUGBOLETO_URL_PRODUCAO", "KORVA_PLUGBOLETO_URL_HOMOLOGACAO",
                          "KORVA_PLUGBOLETO_URL_IMPRESSAO_PRODUCAO", "KORVA_PLUGBOLETO_URL_IMPRESSAO_HOMOLOGACAO",
                          "KORVA_PLUGBOLETO_CNPJ_SH", "KORVA_PLUGBOLETO_TOKEN_SH_ARQUIVO"})
        unsetenv(n);
    korva::ConfiguracaoPlugBoleto() = salvo;
}

// Derives from the base fixture and not from Registro, so that the peer can be built as untrusted;
// the test therefore calls the registration function itself.
class RegistroSemConfianca : public PlugBoleto {
protected:
    RegistroSemConfianca() : PlugBoleto(false) {}
};

TEST_F(RegistroSemConfianca, AServiceWhoseCertificateIsNotTrustedGetsNothing) {
    Titulos({75011});
    try {
        korva::RegistraBoletosPlugBoleto(form.get(), *titulos, observacao.get(), log);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Não foi possível comunicar com o PlugBoleto"), std::string::npos)
            << e.what();
    }
    // The connection fails before any HTTP request is made, so neither the token nor the title's
    // data leaves the client.
    EXPECT_TRUE(peer.Pedidos().empty());
    EXPECT_EQ(IdDe(75011), "");
    // The attempt still leaves its row for the title, marked as an error, although no reply
    // arrived.
    const auto h = Historico();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0][3], "Erro");
}

}  // namespace
