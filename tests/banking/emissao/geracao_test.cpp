// The slip generation run as the e-document screens drive it after a send
// and from their documents command (GerenciarGeracaoBoleto), on the demo's
// invoice 7501 (key 75001) and its titles 75011 (slip stored) and 75012:
// numbering, the stored slips with their lines and PIX values, the e-mail
// notifications, the merged print, the unit of work of each title and the
// refusals that leave a title without a slip.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "banking/U_HomologacaoBoleto.h"
#include "banking/U_MensagemNossoNumero.h"
#include "banking/pix/pixPSP.h"
#include "banking/slip/gbCobranca.h"
#include "emissao_apoio.h"
#include "frame/forms/U_Preview.h"
#include "host/sandbox/peers.h"
#include "platform/db/faults.h"
#include "host/sandbox/pki.h"
#include "platform/net/json.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "tests/support/conteudo.h"

using namespace korva;
using namespace emissaoteste;

namespace {

// The e-document screen as the slip screen sees it: showing one page, with
// its progress log.
std::string Linhas(const std::vector<std::string>& linhas) {
    std::string r;
    for (const auto& l : linhas) r += "\n" + l;
    return r;
}

class TelaEdocTeste : public ITelaEdocBoleto {
public:
    explicit TelaEdocTeste(PaginaEdoc pagina = PaginaEdoc::Outra) : pagina_(pagina) {
        RegistraTelaEdocBoleto(TelaEdoc::Gerenciador, this);
    }
    ~TelaEdocTeste() override { RegistraTelaEdocBoleto(TelaEdoc::Gerenciador, nullptr); }
    bool Exibindo() const override { return true; }
    PaginaEdoc PaginaVisivel() const override { return pagina_; }
    void exibirLog(const std::string& texto, ui::TColor cor) override {
        log.push_back((cor == ui::clRed ? "[vermelho] " : "") + texto);
    }
    std::vector<std::string> log;

private:
    PaginaEdoc pagina_;
};

}  // namespace

namespace geracaoteste {

class Geracao : public Emissao {
protected:
    void SetUp() override {
        Emissao::SetUp();
        // The notification's own session enables the application role; the
        // homologation key is scrambled under the installation key.
        setenv("KORVA_ROLE_PASSWORD", "SENHAPAPEL1", 1);
        setenv("KORVA_CIFRA_CHAVE", "KORVA-DEMO-HOMOLOGACAO", 1);
        // The range warning of account 701 (nearly used) is its own test's.
        Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET FLAG_MENSAGEM = 0 WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
        Executa("UPDATE KORVA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1, ID_AUTO_TEXTO = 1 WHERE CODIGO_EMPRESA = 1");
        Executa("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = 502");
        for (const char* e : {"a@x.com", "b@y.com"})
            Executa(std::string("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)"
                                " VALUES (KORVA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, 502, 'FI', '") +
                    e + "')");
    }
    void TearDown() override {
        if (psp_) {
            psp_->Stop();
            pix::HostsPix() = hostsAntes_;
        }
        unsetenv("KORVA_ROLE_PASSWORD");
        unsetenv("KORVA_CIFRA_CHAVE");
        Emissao::TearDown();
    }

    // The run as the callers make it: key 9 (invoices) or 10 (titles).
    bool Gera(TOperacaoBoleto op, int reuso, int chave, const std::vector<double>& chaves, bool somenteGerado = false,
              std::function<void(TF_eDocImpressaoBoleto&)> antes = {}) {
        auto* f = chamador.Cria(reuso);
        rtl::ScopeExit libera([f] { teste::ChamadorBoletoEdoc::Libera(f); });
        LimpaClausulaIn(chave);
        rtl::ScopeExit limpa([chave] { LimpaClausulaIn(chave); });
        for (double c : chaves) InsereClausulaIn(chave, rtl::Variant(c));
        if (antes) antes(*f);
        const bool r = f->GerenciarGeracaoBoleto(op, true, false, somenteGerado);
        if (f->gbBoleto) {
            especie = f->gbBoleto->EspecieDocumento;
            expiracao = f->gbBoleto->EmissaoQrCode.TempoExpiracao;
            carteira = f->gbBoleto->Carteira;
            codigoBanco = f->gbBoleto->Cedente.ContaBancaria.Banco.Codigo();
            codigoCedente = f->gbBoleto->Cedente.CodigoCedente;
            avalista = f->gbBoleto->SacadoAvalista.NumeroCPFCGC;
            localPagamento = f->gbBoleto->LocalPagamento;
            instrucoes = f->gbBoleto->Instrucoes;
        }
        return r;
    }

    int Conta(const std::string& sql) { return std::stoi(Valor(sql)); }
    int Boletos(double titulo) {
        return Conta("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = " +
                     rtl::FloatToStr(titulo));
    }
    int Notificacoes() { return Conta("SELECT COUNT(*) FROM KORVA.NOTIFICACAO"); }
    // What a run on the invoice's two titles writes: their numbers, lines
    // and PIX values, their slips, the counters of bank 1 and its account,
    // the e-mails.
    static std::vector<std::string> TabelasDaGeracao() {
        return {"SELECT * FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN (75011, 75012)",
                "SELECT * FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER IN (75011, 75012)",
                "SELECT * FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1",
                "SELECT * FROM KORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 701",
                "SELECT * FROM KORVA.NOTIFICACAO", "SELECT * FROM KORVA.NOTIFICACAO_ANEXO"};
    }
    // One title's own rows.
    std::string Titulo(double titulo) {
        const std::string t = rtl::FloatToStr(titulo);
        return teste::Conteudo(
            *conn, {"SELECT * FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " + t,
                    "SELECT * FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = " + t,
                    "SELECT * FROM KORVA.NOTIFICACAO WHERE CHAVE = '" + t + "'"});
    }
    std::vector<std::string> Entregues(const std::string& verbo) {
        std::vector<std::string> r;
        for (const auto& e : entregues)
            if (e.rfind(verbo + " ", 0) == 0) r.push_back(e);
        return r;
    }

    // The Itaú PSP on loopback: a token and a new location for each POST /loc.
    void LigaPsp() {
        psp_ = std::make_unique<peers::LoopbackPeer>(peers::TlsOptions{peers::SharedPki().ServerCert.string(),
                                                                       peers::SharedPki().ServerKey.string(),
                                                                       peers::SharedPki().CaCert.string()});
        psp_->SetScript([this](const peers::RecordedRequest& r) -> peers::Reply {
            if (r.Path == "/as/token.oauth2")
                return {200, R"({"access_token":"tok","expires_in":300})", "application/json"};
            if (r.Method == "POST" && r.Path == "/pix_recebimentos/v2/loc") {
                const int id = 7000 + ++locations_;
                return {201,
                        "{\"id\":" + std::to_string(id) + ",\"location\":\"pix.example.com/qr/v2/" +
                            std::to_string(id) + "\",\"tipoCob\":\"cob\"}",
                        "application/json"};
            }
            return {404, "sem rota", "text/plain"};
        });
        psp_->Start();
        hostsAntes_ = pix::HostsPix();
        pix::HostsPix().ItauTokenHost = psp_->BaseUrl();
        pix::HostsPix().ItauApiHost = psp_->BaseUrl();
        pix::HostsPix().ItauPortalHost = psp_->BaseUrl();
        pix::HostsPix().CaBundleFile = peers::SharedPki().CaCert.string();
    }
    // The invoice's titles collected by Itaú on account 702 with PIX.
    void TitulosComPix() {
        LigaPsp();
        Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 341, SEQUENCIAL_CONTA_CORRENTE = 702"
                " WHERE SEQUENCIAL_TITULO_RECEBER IN (75011, 75012)");
        Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET FLAG_MENSAGEM = 0, CIDADE = 'CHAPECO', UF = 'SC', CEP = '89802140',"
                " UTILIZA_OBSERVACAO_BOLETO = 1, OBSERVACAO_BOLETO = 'Boleto da NF <numero nota>. Não receber após 30 dias.'"
                " WHERE SEQUENCIAL_CONTA_CORRENTE = 702");
        Executa("INSERT INTO KORVA_FIN.PARAMETROS_COBRANCA (CODIGO_EMPRESA, SEQUENCIAL_CONTA, ID_ESPECIE_COBRANCA,"
                " QR_CODE_GERAR, QR_CODE_CLIENT_ID, QR_CODE_CLIENT_SECRET, QR_CODE_CAMINHO_CERTIFICADO,"
                " QR_CODE_CAMINHO_ARQ_KEY, QR_CODE_CHAVE_PIX, IMPRIME_BOLETO) VALUES (1, 702, 75, 1, 'client-abc',"
                " 'segredo', '" + peers::SharedPki().ClientCert.string() + "', '" +
                peers::SharedPki().ClientKey.string() + "', '123e4567-e12b-12d1-a456-426655440000', 1)");
    }

public:
    // What the component held after the run's last title.
    gbCobranca::TEspecieDocumento especie{};
    int64_t expiracao = 0;
    std::string carteira, codigoBanco, codigoCedente, avalista, localPagamento;
    gbCobranca::TLinhas instrucoes;

protected:
    std::unique_ptr<peers::LoopbackPeer> psp_;
    pix::TConfiguracaoHostsPix hostsAntes_;
    int locations_ = 0;
};

const char* const kSemBoletoGuardado = "DELETE FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 75011";
// A title whose slip a case produced is produced again by the next one.
const char* const kSemBoleto75012 = "DELETE FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 75012";

}  // namespace geracaoteste

using namespace geracaoteste;

// ---------------------------------------------------------------- after a send

TEST_F(Geracao, SendNumbersStoresNotifiesAndPrintsBothTitles) {
    TitulosComPix();
    Executa(kSemBoletoGuardado);
    TelaEdocTeste tela;
    // The manager screen after its send, writing to the same log.
    teste::ChamadorBoletoEdoc edoc(1, [&tela](const std::string& t, ui::TColor c) { tela.exibirLog(t, c); });
    ASSERT_TRUE(edoc.GeraBoletosAposEnvio({75001})) << Linhas(tela.log);
    EXPECT_EQ(tela.log, (std::vector<std::string>{"Iniciando geração e envio dos Boletos...",
                                                  "Geração dos Boletos Concluída..."}));

    // Itaú numbers by bank: 1 and 2.
    EXPECT_EQ(Valor("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 75011"), "1");
    EXPECT_EQ(Valor("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 75012"), "2");
    EXPECT_EQ(psp_->RequestCount() >= 2, true);
    for (double titulo : {75011.0, 75012.0}) {
        const std::string t = rtl::FloatToStr(titulo);
        SCOPED_TRACE(t);
        EXPECT_EQ(Boletos(titulo), 1);
        const std::string onde = " FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = " + t;
        EXPECT_EQ(Valor("SELECT ORIGEM" + onde), "A");
        EXPECT_EQ(Valor("SELECT SUBSTR(BOLETO_IMPRESSO, 1, 5)" + onde), "%PDF-");
        EXPECT_EQ(Valor("SELECT USUARIO_CRIACAO" + onde), "DEMO");
        EXPECT_EQ(Valor("SELECT VALOR_BOLETO" + onde), "1500");
        EXPECT_EQ(Valor("SELECT LINHA_INSTRUCAO_1" + onde), "Boleto da NF 7501.");
        EXPECT_EQ(Valor("SELECT LINHA_INSTRUCAO_2" + onde), "Não receber após 30 dias.");
        for (int i = 3; i <= 8; ++i) EXPECT_EQ(Valor("SELECT LINHA_INSTRUCAO_" + std::to_string(i) + onde), "") << i;
        EXPECT_NE(Valor("SELECT MENSAGEM_COMPLETA" + onde).find("Boleto da NF 7501. Não receber após 30 dias."),
                  std::string::npos);
        EXPECT_EQ(Valor("SELECT QR_CODE_CHAVE_PIX" + onde), "123e4567-e12b-12d1-a456-426655440000");
        const std::string loc = Valor("SELECT QR_CODE_ID_LOCATION" + onde);
        EXPECT_TRUE(loc == "7001" || loc == "7002") << loc;
        EXPECT_EQ(Valor("SELECT QR_CODE_LOCATION" + onde), "pix.example.com/qr/v2/" + loc);
        EXPECT_NE(Valor("SELECT QR_CODE_COPIA_COLA" + onde).find("pix.example.com/qr/v2/" + loc), std::string::npos);
        // The title carries the typed line and the same PIX values.
        const std::string tit = " FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " + t;
        EXPECT_EQ(rtl::OnlyDigits(Valor("SELECT LINHA_DIGITAVEL_BOLETO" + tit)).size(), 47u);
        EXPECT_EQ(Valor("SELECT QR_CODE_ID_LOCATION" + tit), loc);
        EXPECT_EQ(Valor("SELECT QR_CODE_COPIA_COLA" + tit), Valor("SELECT QR_CODE_COPIA_COLA" + onde));
        // The notification with its PDF.
        const std::string n = " FROM KORVA.NOTIFICACAO WHERE CHAVE = '" + t + "'";
        EXPECT_EQ(Valor("SELECT TABELA" + n), "KORVA_FIN.TITULO_RECEBER");
        EXPECT_EQ(Valor("SELECT DESTINATARIO" + n), "a@x.com;b@y.com");
        EXPECT_EQ(Valor("SELECT REMETENTE" + n), "financeiro@korva-demo.com.br");
        EXPECT_EQ(Valor("SELECT ASSUNTO" + n), "Boleto da NF 7501");
        EXPECT_EQ(Valor("SELECT A.NOME_ARQUIVO FROM KORVA.NOTIFICACAO_ANEXO A JOIN KORVA.NOTIFICACAO N"
                        " ON N.ID_NOTIFICACAO = A.ID_NOTIFICACAO WHERE N.CHAVE = '" + t + "'"),
                  Valor("SELECT NOME_ARQUIVO" + onde));
    }
    EXPECT_EQ(Notificacoes(), 2);
    ASSERT_EQ(Entregues("print").size(), 1u);
    EXPECT_EQ(Entregues("print")[0], "print " + rtl::SafeJoin(rtl::TempFolder(), "Merge.pdf"));
    // The stored slip, for whoever looks at it.
    if (const char* pasta = std::getenv("KORVA_SHOTS_DIR"); pasta && *pasta) {
        db::Query q("Data_Base");
        q.SQL.SetText("SELECT BOLETO_IMPRESSO FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 75011");
        q.Open();
        const rtl::Bytes pdf = q.Fields(0).AsBytes();
        rtl::WriteFileBytes(std::string(pasta) + "/boleto_gerado.pdf", std::string(pdf.begin(), pdf.end()));
    }
}

TEST_F(Geracao, NfseVisualizationTakesKey10WithOriginMAndOnlyPrintsStoredSlips) {
    TelaEdocTeste tela(PaginaEdoc::NFSe);
    const std::string numero75011 =
        Valor("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 75011");
    ASSERT_TRUE(Gera(TOperacaoBoleto::opVisualizar, 0, 10, {75011, 75012}));
    // 75011's stored slip is taken as it is (operation "I": not notified again).
    EXPECT_EQ(Boletos(75011), 1);
    EXPECT_EQ(Valor("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 75011"),
              numero75011);
    EXPECT_EQ(Boletos(75012), 1);
    EXPECT_EQ(Valor("SELECT ORIGEM FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 75012"), "M");
    EXPECT_EQ(Valor("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 75012"),
              "996");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KORVA.NOTIFICACAO WHERE CHAVE = '75011'"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KORVA.NOTIFICACAO WHERE CHAVE = '75012'"), 1);
    EXPECT_EQ(Entregues("print").size(), 1u);
}

// ---------------------------------------------------------------- reuse

TEST_F(Geracao, ReuseSwitch1WithEverythingStoredOnlyNotifiesAgain) {
    Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER,"
            " NOME_ARQUIVO, BOLETO_IMPRESSO, DATA_CRIACAO, ORIGEM) SELECT 75032, 75012, 'Tit99575012.pdf',"
            " BOLETO_IMPRESSO, SYSDATE, 'A' FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE ID_TITULO_RECEBER_BOLETO = 75031");
    const std::string contador = Valor("SELECT NUMERO_BOLETO FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1");
    TelaEdocTeste tela;
    EXPECT_TRUE(Gera(TOperacaoBoleto::opReenviar, 1, 9, {75001}));
    EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1"), contador);
    EXPECT_EQ(Boletos(75011), 1);
    EXPECT_EQ(Boletos(75012), 1);
    EXPECT_TRUE(entregues.empty());
    // "N": the stored files go out again.
    EXPECT_EQ(Notificacoes(), 2);
    EXPECT_EQ(Valor("SELECT A.NOME_ARQUIVO FROM KORVA.NOTIFICACAO_ANEXO A JOIN KORVA.NOTIFICACAO N"
                    " ON N.ID_NOTIFICACAO = A.ID_NOTIFICACAO WHERE N.CHAVE = '75011'"),
              "Tit99475011.pdf");
}

TEST_F(Geracao, ReuseSwitch0MergesStoredAndNewAndSomenteGeradoLeavesOutTheRest) {
    TelaEdocTeste tela;
    ASSERT_TRUE(Gera(TOperacaoBoleto::opVisualizar, 0, 9, {75001}, true));
    // Only what is stored: 75012 is neither produced nor merged.
    EXPECT_EQ(Boletos(75012), 0);
    ASSERT_EQ(Entregues("print").size(), 1u);
    EXPECT_EQ(Notificacoes(), 0);

    entregues.clear();
    ASSERT_TRUE(Gera(TOperacaoBoleto::opVisualizar, 0, 9, {75001}));
    EXPECT_EQ(Boletos(75011), 1);
    EXPECT_EQ(Boletos(75012), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM KORVA.NOTIFICACAO WHERE CHAVE = '75012'"), 1);
    ASSERT_EQ(Entregues("print").size(), 1u);
    // The merge holds both slips: the stored one and the new one.
    const std::string merge = rtl::ReadFileBytes(rtl::SafeJoin(rtl::TempFolder(), "Merge.pdf"));
    EXPECT_NE(merge.find("/Count 2"), std::string::npos) << merge.substr(0, 400);
}

TEST_F(Geracao, UnauthorisedTitleStopsTheRun) {
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'P' WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
    TelaEdocTeste tela;
    EXPECT_THROW(Gera(TOperacaoBoleto::opVisualizar, 0, 9, {75001}), rtl::EAbort);
    ASSERT_FALSE(runner.Messages().empty());
    EXPECT_EQ(runner.Messages().back().Text,
              "Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de Saída não autorizada!");
    EXPECT_EQ(Boletos(75012), 0);
    EXPECT_TRUE(entregues.empty());
}

TEST_F(Geracao, EveryTitleIsCheckedForItsBankBeforeAnySlip) {
    Executa(kSemBoletoGuardado);
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
    TelaEdocTeste tela;
    EXPECT_THROW(Gera(TOperacaoBoleto::opEnviar, 1, 9, {75001}), rtl::EAbort);
    ASSERT_FALSE(runner.Messages().empty());
    EXPECT_EQ(runner.Messages().back().Text, "O título referente a nota 7501 não esta relacionado a nenhum banco!");
    // The first title, whose bank is known, was not produced either.
    EXPECT_EQ(Boletos(75011), 0);
}

// ---------------------------------------------------------------- the slip's data

TEST_F(Geracao, ObservationCutIntoItsStoredLines) {
    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET OBSERVACAO_BOLETO ="
            " 'Não aceitar após vencimento. Cobrar multa de 2%. Protestar em 5 dias' WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    TelaEdocTeste tela;
    ASSERT_TRUE(Gera(TOperacaoBoleto::opVisualizar, 0, 9, {75001}));
    const std::string onde = " FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 75012";
    EXPECT_EQ(Valor("SELECT LINHA_INSTRUCAO_1" + onde), "Não aceitar após vencimento.");
    EXPECT_EQ(Valor("SELECT LINHA_INSTRUCAO_2" + onde), "Cobrar multa de 2%.");
    for (int i = 3; i <= 8; ++i) EXPECT_EQ(Valor("SELECT LINHA_INSTRUCAO_" + std::to_string(i) + onde), "") << i;
    // The printed slip carries the whole observation.
    EXPECT_NE(Valor("SELECT MENSAGEM_COMPLETA" + onde).find("Protestar em 5 dias"), std::string::npos);
}

TEST_F(Geracao, SlipDataPerBankThroughTheRun) {
    Executa("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO) VALUES (741, 'BANCO RIBEIRAO PRETO', 'B')");
    Executa("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, TIPO_NUMERACAO_BOLETO) VALUES (399, 'HSBC', 'B')");
    const struct {
        const char* caso;
        std::vector<std::string> sql;
        std::function<void(Geracao&)> confere;
    } casos[] = {
        {"741", {"UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 741 WHERE SEQUENCIAL_TITULO_RECEBER = 75012"},
         [](Geracao& g) {
             EXPECT_EQ(g.codigoBanco, "237");
             EXPECT_EQ(g.carteira, "19");
         }},
        {"33 with a six-character code",
         {"UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 33 WHERE SEQUENCIAL_TITULO_RECEBER = 75012",
          "UPDATE KORVA_FIN.BANCO SET CODIGO_EMPRESA_BANCO = '123456' WHERE CODIGO_BANCO = 33"},
         [](Geracao& g) { EXPECT_EQ(g.codigoCedente, "0123456"); }},
        {"399 unregistered",
         {"UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 399 WHERE SEQUENCIAL_TITULO_RECEBER = 75012",
          "UPDATE KORVA_FIN.ESPECIE_COBRANCA SET COBRANCA_REGISTRADA = 0 WHERE ID_ESPECIE_COBRANCA = 75",
          "UPDATE KORVA_FIN.CARTEIRA SET CODIGO_IMPRESSAO = NULL WHERE CODIGO_CARTEIRA = 17"},
         [](Geracao& g) { EXPECT_EQ(g.carteira, "CNR"); }},
        {"341 without a payment place",
         {"UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 341 WHERE SEQUENCIAL_TITULO_RECEBER = 75012",
          "UPDATE KORVA_FIN.BANCO SET LOCAL_PAGAMENTO = NULL WHERE CODIGO_BANCO = 341"},
         [](Geracao& g) { EXPECT_EQ(g.localPagamento, "APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ"); }},
        {"guarantor with a punctuated CPF",
         {"UPDATE KORVA_FIN.CONTA_CORRENTE SET IMPRIME_SACADOR_AVALISTA = 1, SACADOR_AVALISTA = 'JOSE',"
          " SACADOR_AVALISTA_CNPJ = '123.456.789-01' WHERE SEQUENCIAL_CONTA_CORRENTE = 701"},
         [](Geracao& g) { EXPECT_EQ(g.avalista, "00012345678901"); }},
    };
    TelaEdocTeste tela(PaginaEdoc::NFSe);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 1 WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
        Executa(kSemBoleto75012);
        for (const auto& s : c.sql) Executa(s);
        EXPECT_TRUE(Gera(TOperacaoBoleto::opVisualizar, 0, 10, {75012}));
        c.confere(*this);
        EXPECT_TRUE(tela.log.empty()) << (tela.log.empty() ? "" : tela.log[0]);
        tela.log.clear();
    }
}

TEST_F(Geracao, BillingMethodBProtestLineByValue) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET CALCULO_FATURAMENTO = 'METODO_B'");
    TelaEdocTeste tela(PaginaEdoc::NFSe);
    for (const auto& [valor, linha] : std::map<std::string, std::string>{
             {"300", "PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"},
             {"300.01", "PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO"}}) {
        Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET VALOR = " + valor + " WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
        Executa(kSemBoleto75012);
        ASSERT_TRUE(Gera(TOperacaoBoleto::opVisualizar, 0, 10, {75012}));
        EXPECT_NE(std::find(instrucoes.begin(), instrucoes.end(), linha), instrucoes.end()) << valor;
    }
}

TEST_F(Geracao, EachTitleStartsFromTheDesignedComponent) {
    // The second title's wallet has species "DS", which sets nothing: its
    // slip is a receipt, not the first title's commercial duplicate.
    Executa(kSemBoletoGuardado);
    Executa("INSERT INTO KORVA_FIN.CARTEIRA (CODIGO_CARTEIRA, DESCRICAO, CODIGO_IMPRESSAO, ESPECIE_BOLETO, TIPO_COBRANCA,"
            " DIAS_PROTESTO) VALUES (18, 'SERVIÇOS', '18', 'DS', 1, 5)");
    Executa("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_CARTEIRA,"
            " IMPRESSAO_VENCIMENTO_FAT, MULTA, TIPO_IDENTIFICADOR_BOLETO, COBRANCA_REGISTRADA)"
            " VALUES (76, 'BOLETO SERVIÇOS', 'CO', 18, 'V', 2, 4, 1)");
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 76 WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
    TelaEdocTeste tela;
    ASSERT_TRUE(Gera(TOperacaoBoleto::opVisualizar, 0, 9, {75001}));
    EXPECT_EQ(Boletos(75011), 1);
    EXPECT_EQ(especie, gbCobranca::edRecibo);
}

// ---------------------------------------------------------------- PIX

TEST_F(Geracao, PixExpiryAtTenInTheMorning) {
    TitulosComPix();
    relogio.SetNow(rtl::EncodeDateTime(2026, 3, 14, 10, 0, 0, 0));
    TelaEdocTeste tela(PaginaEdoc::NFSe);
    const struct {
        int dias;
        int64_t segundos;
    } casos[] = {{0, 172800}, {10, 950400}, {-1, 86400}, {-3, 86400}};
    for (const auto& c : casos) {
        Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE('2026-03-14', 'YYYY-MM-DD') + " +
                std::to_string(c.dias) + ", DATA_VENCIMENTO_ORIGINAL = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
        Executa(kSemBoleto75012);
        const size_t antes = psp_->RequestCount();
        ASSERT_TRUE(Gera(TOperacaoBoleto::opVisualizar, 0, 10, {75012})) << c.dias << Linhas(tela.log);
        EXPECT_EQ(expiracao, c.segundos) << c.dias;
        EXPECT_GT(psp_->RequestCount(), antes) << c.dias;
        // A new location for each: the stored one is cleared for the next case.
        Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET QR_CODE_ID_LOCATION = NULL, QR_CODE_LOCATION = NULL,"
                " QR_CODE_ID_TX = NULL WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
    }
}

TEST_F(Geracao, FailedPixLocationLeavesTheTitleWithoutSlipOrNumber) {
    // Bradesco has no PSP here: the location comes back empty.
    Executa(kSemBoletoGuardado);
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 237 WHERE SEQUENCIAL_TITULO_RECEBER = 75012");
    Executa("UPDATE KORVA_FIN.PARAMETROS_COBRANCA SET QR_CODE_GERAR = 1, QR_CODE_CHAVE_PIX = 'chave'"
            " WHERE SEQUENCIAL_CONTA = 701");
    const std::string contador237 = Valor("SELECT NVL(NUMERO_BOLETO, 0) FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 237");
    TelaEdocTeste tela;
    EXPECT_FALSE(Gera(TOperacaoBoleto::opEnviar, 1, 9, {75001}));
    EXPECT_EQ(Boletos(75011), 0);
    EXPECT_EQ(Boletos(75012), 0);
    EXPECT_EQ(Valor("SELECT NVL(NUMERO_BOLETO, 0) FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 237"), contador237);
    EXPECT_EQ(Valor("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 75012"), "");
    ASSERT_EQ(tela.log.size(), 2u);
    EXPECT_NE(tela.log[0].find("7501/1"), std::string::npos) << tela.log[0];
    EXPECT_NE(tela.log[1].find("A localização PIX do título 7501/2"), std::string::npos) << tela.log[1];
    EXPECT_EQ(Notificacoes(), 0);
}

// ---------------------------------------------------------------- range, homologation, e-mail

TEST_F(Geracao, RangeEndIssuesTheLastNumberAndRefusesTheNext) {
    Executa(kSemBoletoGuardado);
    Executa("UPDATE KORVA_FIN.BANCO SET NUMERO_BOLETO = 999 WHERE CODIGO_BANCO = 1");
    int avisos = 0;
    runner.OnForm("TF_MensagemNossoNumero", [&](ui::Form& form) {
        ++avisos;
        dynamic_cast<TF_MensagemNossoNumero&>(form).B_Sair->Click();
    }, 2);
    TelaEdocTeste tela;
    EXPECT_FALSE(Gera(TOperacaoBoleto::opEnviar, 1, 9, {75001}));
    EXPECT_EQ(Valor("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 75011"),
              "1000");
    EXPECT_EQ(Boletos(75011), 1);
    EXPECT_EQ(Boletos(75012), 0);
    EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1"), "1000");
    ASSERT_EQ(tela.log.size(), 1u);
    EXPECT_NE(tela.log[0].find("7501/2"), std::string::npos) << tela.log[0];
    EXPECT_EQ(avisos, 2);
}

TEST_F(Geracao, ChangedHomologatedAccountRefusesTheSlipWithTheReport) {
    Executa(kSemBoletoGuardado);
    // An approved pair whose reference key is empty: every check diverges.
    Executa("INSERT INTO KORVA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA,"
            " SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO, VERSAO_CHAVE_BOLETO) VALUES (79001, 75, 701, 1, 1)");
    int relatorios = 0;
    runner.OnForm("TF_Preview", [&](ui::Form& p) {
        ++relatorios;
        ui::Application->UserClick(static_cast<TF_Preview&>(p).B_Sair);
    }, 2);
    TelaEdocTeste tela;
    EXPECT_FALSE(Gera(TOperacaoBoleto::opEnviar, 1, 9, {75001}, false,
                      [](TF_eDocImpressaoBoleto& f) { f.ImpressaoBoletoPelaTelaTituloReceber = true; }));
    EXPECT_EQ(relatorios, 2);
    EXPECT_EQ(Boletos(75011), 0);
    EXPECT_EQ(Boletos(75012), 0);
    EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1"), "995");
    int recusas = 0;
    for (const auto& m : runner.Messages())
        if (m.Text == "Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!")
            ++recusas;
    EXPECT_EQ(recusas, 2);
}

TEST_F(Geracao, MissingSenderIsLoggedOnceWithTheNfe) {
    Executa(kSemBoletoGuardado);
    Executa("UPDATE KORVA.PROCESSO_NOTIFICACAO SET REMETENTE_DEFAULT = NULL WHERE ID_PROCESSO_NOTIFICACAO = 1");
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, SITUACAO, NUMERO_DOCUMENTO,"
            " SERIE) VALUES (75091, 1, 1, 'A', 7501, '1')");
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SITUACAO = 'I', ID_NOTA_FISCAL = 75091 WHERE SEQUENCIAL_NOTA_SAIDA = 75001");
    TelaEdocTeste tela;
    EXPECT_FALSE(Gera(TOperacaoBoleto::opEnviar, 1, 9, {75001}));
    // Both slips are stored; neither is queued; the line comes once.
    EXPECT_EQ(Boletos(75011), 1);
    EXPECT_EQ(Boletos(75012), 1);
    EXPECT_EQ(Notificacoes(), 0);
    ASSERT_EQ(tela.log.size(), 1u);
    EXPECT_EQ(tela.log[0],
              "[vermelho] É necessário informar o email do remetente(Processo Notificação 1) para a NFe 7501 série 1");
    // The second title's notification answers True without a word: its
    // slip is merged with the first.
    EXPECT_EQ(Entregues("print").size(), 1u);
}

// ---------------------------------------------------------------- the unit of work of a title

TEST_F(Geracao, WithoutAHostTransactionEachTitleIsCommittedOnItsOwn) {
    Executa(kSemBoletoGuardado);
    TelaEdocTeste tela;
    ASSERT_TRUE(Gera(TOperacaoBoleto::opEnviar, 1, 9, {75001}));
    // A later rollback of the host's own work takes nothing of the run with it.
    database->StartTransaction();
    database->Execute("UPDATE KORVA_VEN.ENTIDADE SET FONE = '0000' WHERE ID_ENTIDADE = 502");
    database->Rollback();
    EXPECT_EQ(Boletos(75011), 1);
    EXPECT_EQ(Boletos(75012), 1);
    EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1"), "997");
    EXPECT_EQ(Notificacoes(), 2);
}

// Inside the host's open transaction each title works in a savepoint of it,
// on the host's own session: the host's commit keeps the slips and numbers
// with its own work, its rollback drops them with it. (The e-mail is left
// out: its session of its own cannot write beside the host's transaction on
// the embedded store.)
TEST_F(Geracao, InsideTheHostsTransactionTheSlipsAreTheHostsToKeepOrDrop) {
    Executa(kSemBoletoGuardado);
    Executa("UPDATE KORVA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 0 WHERE CODIGO_EMPRESA = 1");
    const std::string inicial = teste::Conteudo(*conn, TabelasDaGeracao());
    for (bool confirma : {false, true}) {
        SCOPED_TRACE(confirma ? "the host commits" : "the host rolls back");
        database->StartTransaction();
        database->Execute("UPDATE KORVA_VEN.ENTIDADE SET FONE = '0000' WHERE ID_ENTIDADE = 502");
        TelaEdocTeste tela;
        teste::ChamadorBoletoEdoc edoc(1, [&tela](const std::string& t, ui::TColor c) { tela.exibirLog(t, c); });
        EXPECT_TRUE(edoc.GeraBoletosAposEnvio({75001})) << Linhas(tela.log);
        ASSERT_TRUE(database->InTransaction());
        EXPECT_EQ(Valor("SELECT FONE FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = 502"), "0000");
        EXPECT_EQ(Boletos(75011), 1);
        EXPECT_EQ(Boletos(75012), 1);
        EXPECT_EQ(Valor("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 75012"),
                  "997");
        EXPECT_EQ(Entregues("print").size(), 1u);
        entregues.clear();
        if (!confirma) {
            database->Rollback();
            EXPECT_EQ(teste::Conteudo(*conn, TabelasDaGeracao()), inicial);
            continue;
        }
        database->Commit();
        EXPECT_EQ(Valor("SELECT FONE FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = 502"), "0000");
        EXPECT_EQ(Boletos(75011), 1);
        EXPECT_EQ(Boletos(75012), 1);
        EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1"), "997");
    }
}

TEST_F(Geracao, ATitleFailingAtAnyStepOfItsUnitLeavesNothingOfIt) {
    TelaEdocTeste tela(PaginaEdoc::NFSe);
    // The numbering block, the stored slip, the title's update, the commit.
    const std::vector<std::function<void(db::FaultInjector&)>> falhas = {
        [](db::FaultInjector& f) { f.FailWrite(1); }, [](db::FaultInjector& f) { f.FailWrite(2); },
        [](db::FaultInjector& f) { f.FailWrite(3); }, [](db::FaultInjector& f) { f.FailCommit(); }};
    for (size_t i = 0; i < falhas.size(); ++i) {
        SCOPED_TRACE(i);
        tela.log.clear();
        {
            db::FaultInjector falha(*database);
            // Armed once the caller has listed the title.
            EXPECT_FALSE(Gera(TOperacaoBoleto::opVisualizar, 0, 10, {75012}, false,
                              [&](TF_eDocImpressaoBoleto&) { falhas[i](falha); }));
            EXPECT_EQ(falha.Raised(), 1);
        }
        EXPECT_FALSE(database->InTransaction());
        EXPECT_EQ(Boletos(75012), 0);
        EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1"), "995");
        EXPECT_EQ(Valor("SELECT NUMERO_TITULO_BANCO || LINHA_DIGITAVEL_BOLETO FROM KORVA_FIN.TITULO_RECEBER"
                        " WHERE SEQUENCIAL_TITULO_RECEBER = 75012"),
                  "");
        EXPECT_EQ(Notificacoes(), 0);
        ASSERT_EQ(tela.log.size(), 1u);
        EXPECT_NE(tela.log[0].find("Não foi possível gerar o boleto do título 7501/2"), std::string::npos) << tela.log[0];
    }
    // Without a fault the same title is produced.
    EXPECT_TRUE(Gera(TOperacaoBoleto::opVisualizar, 0, 10, {75012}));
    EXPECT_EQ(Boletos(75012), 1);
}

// The run on both titles of the invoice, from the e-document screens' slip
// step, with its nth write failing (0: the first title's commit), alone and
// inside the host's open transaction. A title whose unit met the fault is
// logged and its rows are as they were; every other title has its slip with
// its number, its line and the counter's step; a failed e-mail is missing
// whole. Inside the host's transaction the host keeps it open with its own
// work, and its rollback gives back the store as it was.
// Past the six writes of the run: three for each title (its number, its slip, its line).
constexpr int kUltimaFalha = 7;

class GeracaoComFalha : public Geracao, public ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(GeracaoComFalha, EachTitleIsWholeOrAsItWas) {
    const auto [hospede, n] = GetParam();
    Executa(kSemBoletoGuardado);
    // The e-mail's own session cannot write beside the host's transaction.
    if (hospede) Executa("UPDATE KORVA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 0 WHERE CODIGO_EMPRESA = 1");
    const std::string inicial = teste::Conteudo(*conn, TabelasDaGeracao());
    const std::map<double, std::string> antes = {{75011, Titulo(75011)}, {75012, Titulo(75012)}};
    if (hospede) {
        database->StartTransaction();
        database->Execute("UPDATE KORVA_VEN.ENTIDADE SET FONE = '0000' WHERE ID_ENTIDADE = 502");
    }
    TelaEdocTeste tela;
    int levantadas = 0, escritas = 0;
    {
        auto* f = chamador.Cria(1);
        rtl::ScopeExit libera([f] { teste::ChamadorBoletoEdoc::Libera(f); });
        LimpaClausulaIn(9);
        InsereClausulaIn(9, rtl::Variant(75001));
        {
            db::FaultInjector falha(*database);
            if (n == 0)
                falha.FailCommit();
            else
                falha.FailWrite(n);
            const bool resposta = f->GerenciarGeracaoBoleto(TOperacaoBoleto::opEnviar, true, false, false);
            levantadas = falha.Raised();
            escritas = falha.Writes();
            EXPECT_EQ(resposta, levantadas == 0);
        }
        LimpaClausulaIn(9);
    }
    EXPECT_EQ(database->InTransaction(), hospede);
    int completos = 0;
    for (const auto& [titulo, linhas] : antes) {
        const std::string numero = titulo == 75011 ? "7501/1" : "7501/2";
        SCOPED_TRACE(numero);
        const bool falhou = std::any_of(tela.log.begin(), tela.log.end(), [&](const std::string& l) {
            return l.find("Não foi possível gerar o boleto do título " + numero) != std::string::npos;
        });
        if (falhou) {
            EXPECT_EQ(Titulo(titulo), linhas);
            continue;
        }
        ++completos;
        const std::string t = rtl::FloatToStr(titulo);
        EXPECT_EQ(Boletos(titulo), 1);
        EXPECT_NE(Valor("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " + t), "");
        EXPECT_NE(Valor("SELECT LINHA_DIGITAVEL_BOLETO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " + t),
                  "");
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO A JOIN KORVA.NOTIFICACAO N"
                        " ON N.ID_NOTIFICACAO = A.ID_NOTIFICACAO WHERE N.CHAVE = '" + t + "'"),
                  Conta("SELECT COUNT(*) FROM KORVA.NOTIFICACAO WHERE CHAVE = '" + t + "'"));
    }
    EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1"), std::to_string(995 + completos));
    if (levantadas == 0) {
        // Past the run's last write: nothing failed.
        EXPECT_EQ(completos, 2);
        EXPECT_EQ(Notificacoes(), hospede ? 0 : 2);
    } else {
        EXPECT_EQ(levantadas, 1);
    }
    // The last case must be past every write of the run.
    if (n == kUltimaFalha) {
        EXPECT_EQ(levantadas, 0) << escritas;
    }
    if (hospede) {
        EXPECT_EQ(Valor("SELECT FONE FROM KORVA_VEN.ENTIDADE WHERE ID_ENTIDADE = 502"), "0000");
        database->Rollback();
        EXPECT_EQ(teste::Conteudo(*conn, TabelasDaGeracao()), inicial);
    }
}

INSTANTIATE_TEST_SUITE_P(Sozinha, GeracaoComFalha, ::testing::Combine(::testing::Values(false), ::testing::Range(0, kUltimaFalha + 1)));
INSTANTIATE_TEST_SUITE_P(NaTransacaoDoHospedeiro, GeracaoComFalha,
                         ::testing::Combine(::testing::Values(true), ::testing::Range(1, kUltimaFalha + 1)));

// With the company's slip e-mail on, inside the host's open transaction: the
// e-mail's session of its own waits for the host's write lock and gives up;
// the clerk is told, the run answers False and the slip stays in the host's
// transaction with its number.
TEST_F(Geracao, InsideTheHostsTransactionTheEmailThatCannotBeWrittenIsReported) {
    Executa(kSemBoletoGuardado);
    database->StartTransaction();
    database->Execute("UPDATE KORVA_VEN.ENTIDADE SET FONE = '0000' WHERE ID_ENTIDADE = 502");
    TelaEdocTeste tela;
    EXPECT_FALSE(Gera(TOperacaoBoleto::opEnviar, 1, 9, {75001}));
    ASSERT_TRUE(database->InTransaction());
    EXPECT_EQ(Boletos(75011), 1);
    EXPECT_EQ(Boletos(75012), 1);
    EXPECT_EQ(Valor("SELECT NUMERO_BOLETO FROM KORVA_FIN.BANCO WHERE CODIGO_BANCO = 1"), "997");
    EXPECT_EQ(Notificacoes(), 0);
    int avisos = 0;
    for (const auto& m : runner.Messages())
        if (m.Text.rfind("Erro ao gerar Notificação. Erro: ORA-00054", 0) == 0) ++avisos;
    EXPECT_EQ(avisos, 2);
    // The failed e-mails hold back the merged print.
    EXPECT_TRUE(Entregues("print").empty());
    database->Commit();
    EXPECT_EQ(Boletos(75011), 1);
    EXPECT_EQ(Boletos(75012), 1);
}
