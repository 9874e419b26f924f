// The in-process screen carries the same coupon operations as the manager
// screen: a coupon sent from it goes to the loopback manager as a
// one-document batch and comes back authorised, is cancelled there, and the
// screen names no printer of its own for the manager; a contingency answer
// is read by its mode, a coupon issued as NF-e goes the NF-e way and clears
// this screen's progress log, and a resend follows what the manager knows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base_nativa.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocCupom.h"
#include "host/sandbox/gerenciador_edoc.h"
#include "platform/db/connections.h"
#include "platform/ui/extctrls.h"
#include "support/cupom_venda.h"

using namespace korva;

namespace cupom_operacoes_nativo {

class CupomOperacoesNativo : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        CaBundleManagerEDoc() = peers::SharedPki().CaCert.string();
        gerenciador.Start();
        sessaoPdv = conn->NewSession();
        pdv = std::make_unique<db::Database>("PDV_Teste", "ORACLE");
        pdv->Adopt(sessaoPdv.get());
        db::RegisterConnection("Global_Library", *pdv);
        for (const std::string& sql : teste::CupomBase(gerenciador.Porta())) Executa(sql);
        for (const std::string& sql : teste::CupomVenda()) Executa(sql);
        Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = NULL");
        tela = Tela();
        tela->lblAmbiente->Caption = std::string("Homologação");
        cupom = tela->Cupom.get();
        cupom->setarParametrosEDocNFCe(61, tcDBE, 61, oePDV);
    }
    void TearDown() override {
        db::UnregisterConnection("Global_Library");
        pdv.reset();
        sessaoPdv.reset();
        BaseNativa::TearDown();
        gerenciador.Stop();
        CaBundleManagerEDoc().clear();
    }
    std::string Situacao() { return Valor("SELECT SITUACAO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 6101"); }
    void Situacao(const std::string& s) {
        Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = '" + s + "' WHERE ID_CUPOM = 6101");
    }
    static std::vector<std::string> Linhas(const ui::ColorLog& fita) {
        std::vector<std::string> l;
        for (const auto& linha : fita.AllLines()) l.push_back(linha.Text);
        return l;
    }
    static const ui::ColorLog::Line* Linha(const ui::ColorLog& fita, const std::string& texto) {
        for (const auto& linha : fita.AllLines())
            if (linha.Text == texto) return &linha;
        return nullptr;
    }

    peers::GerenciadorEdocTeste gerenciador;
    std::unique_ptr<db::Connection> sessaoPdv;
    std::unique_ptr<db::Database> pdv;
    TF_eDoc_Nativo* tela = nullptr;
    TeDocCupom* cupom = nullptr;
};

}  // namespace cupom_operacoes_nativo

using cupom_operacoes_nativo::CupomOperacoesNativo;

TEST_F(CupomOperacoesNativo, ACouponSentFromThisScreenIsAuthorisedAndThenCancelledAtTheManager) {
    const std::string chave = "50261261222333000144650010000000151000061015";
    EXPECT_TRUE(cupom->EnviarNFCe(6101, nullptr, TFormaEmissao{1, "Normal", ""}, teNFCE));
    ASSERT_EQ(gerenciador.LotesNFCe().size(), 1u);
    EXPECT_EQ(gerenciador.LotesNFCe()[0].rfind("Formato=tx2\r\nNumLote=", 0), 0u);
    EXPECT_EQ(Situacao(), "A");
    EXPECT_EQ(cupom->impressoraSelecionadaEdoc(), "");
    ui::ColorLog fita(nullptr);
    cupom->CancelarNFCe(6101, chave, "Venda registrada em duplicidade", &fita, "CAIXA1", teNFCE);
    EXPECT_EQ(Situacao(), "C");
    EXPECT_EQ(Valor("SELECT CANCELAMENTO_PROTOCOLO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 6101"), "142260000000888");
}

namespace {
const std::string kChave = "50261261222333000144650010000000151000061015";
}  // namespace

// The manager's consult line of a coupon sent in contingency, read by the
// mode it was sent in: only the mode's own marks make it a registration.
TEST_F(CupomOperacoesNativo, AContingencyAnswerIsReadByTheModeItWasSentIn) {
    struct Caso {
        const char* modo;
        TTipoEnvioNFCe tipo;
        std::string linha;  // the manager's consult line
        const char* codigo, *situacao, *descricaoSituacao, *descricao, *forma;
    } casos[] = {
        // "DPEC" and "124" without "RECEBIDO": the manager's own words stand.
        {"DPEC", teNFCE, "1|" + kChave + "|124|DPEC registrado|REGISTRADA", "124", "REGISTRADA", "",
         "DPEC registrado", ""},
        {"DPEC", teNFCE, "1|" + kChave + "|124|DPEC RECEBIDO|REGISTRADA", "124", "REGISTRADA", "",
         "NFCe emitida em Contingência DPEC", "DPEC"},
        {"OFFLINE", teNFCE, "|" + kChave + "|0|Aguardando transmissao|REGISTRADA", "0", "R", "Em Digitação",
         "NFCe emitida em Contingência OFFLINE", "OFFLINE"},
        {"FS-DA", TeNFE, "|" + kChave + "|999|Registrada|REGISTRADA", "999", "REGISTRADA", "",
         "NFe emitida em Contingência FS-DA", "FS-DA"},
        // FS-DA without "999" is no registration.
        {"FS-DA", TeNFE, "|" + kChave + "|0|Registrada|REGISTRADA", "0", "REGISTRADA", "", "Registrada", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha);
        TRetornoManager r;
        cupom->interpretarRetornoContingenciaNFCe(c.linha, r, c.modo, c.tipo, 6101);
        EXPECT_EQ(r.codigoRetorno, c.codigo);
        EXPECT_EQ(r.situacao, c.situacao);
        if (*c.descricaoSituacao) {
            EXPECT_EQ(r.descricaoSituacao, c.descricaoSituacao);
        }
        EXPECT_EQ(r.descricaoRetorno, c.descricao);
        EXPECT_EQ(r.descricaoFormaEmissao, c.forma);
        EXPECT_EQ(r.chaveAcesso, kChave);
        EXPECT_EQ(r.id_documento, 6101);
    }
}

// Sent in DPEC, the manager's consult without the reception mark leaves
// its own text on the coupon's log; in OFFLINE a registration is the
// contingency's green line.
TEST_F(CupomOperacoesNativo, TheContingencySendsLogWhatTheManagersConsultSays) {
    struct Caso {
        TFormaEmissao forma;
        peers::GerenciadorEdocTeste::SituacaoNFe consulta;
        const char* linha;
        ui::TColor cor;
    } casos[] = {
        {{4, "DPEC", "Sem sinal"}, {"1", "124", "DPEC registrado", "REJEITADA"}, "      DPEC registrado", ui::clRed},
        {{9, "OFFLINE", "Sem sinal"},
         {"", "", "Aguardando transmissao", "REGISTRADA"},
         "      NFCe emitida em Contingência OFFLINE",
         ui::clGreen},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.forma.descricao);
        Situacao("D");
        gerenciador.DefineNFCe(kChave, c.consulta);
        const size_t consultas = gerenciador.Pedidos("nfce/consulta").size();
        ui::ColorLog fita(nullptr);
        cupom->EnviarNFCe(6101, &fita, c.forma, teNFCE);
        const auto pedidos = gerenciador.Pedidos("nfce/consulta");
        ASSERT_EQ(pedidos.size(), consultas + 1);
        EXPECT_NE(pedidos.back().Target.find("&Filtro=chave=" + kChave + "&Ordem=handle%20desc"), std::string::npos);
        const auto* l = Linha(fita, c.linha);
        ASSERT_NE(l, nullptr) << ::testing::PrintToString(Linhas(fita));
        EXPECT_EQ(l->Color, c.cor);
    }
}

// A coupon issued as NF-e: the screen's progress log is cleared, the batch
// goes to the NF-e send with its number, the consult asks the key, and the
// authorised note's DANFE is asked of the manager.
TEST_F(CupomOperacoesNativo, ACouponIssuedAsNfeGoesTheNfeWayAndItsDanfeIsAskedOnce) {
    Executa("UPDATE KORVA_PDV.CUPOM SET TIPO_NOTA = 'NFE' WHERE ID_CUPOM = 6101");
    gerenciador.DefineNFe(kChave, {"142260000000555", "100", "Autorizado o uso da NF-e", "AUTORIZADA"});
    tela->RichProgresso->Add("linha de uma operação anterior");
    ui::ColorLog fita(nullptr);
    EXPECT_TRUE(cupom->EnviarNFCe(6101, &fita, TFormaEmissao{1, "Normal", ""}, TeNFE));
    EXPECT_EQ(Linha(*tela->RichProgresso, "linha de uma operação anterior"), nullptr);
    const auto envios = gerenciador.Pedidos("nfe/envia");
    ASSERT_EQ(envios.size(), 1u);
    EXPECT_EQ(envios[0].Method, "POST");
    EXPECT_EQ(envios[0].FormValue("arquivo").rfind("Formato=tx2\r\nNumLote=1\r\n", 0), 0u);
    EXPECT_TRUE(gerenciador.Pedidos("nfce/envia").empty());
    const auto consultas = gerenciador.Pedidos("nfe/consulta");
    ASSERT_EQ(consultas.size(), 1u);
    EXPECT_EQ(consultas[0].Target,
              "/ManagerAPIWeb/nfe/consulta?&Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,"
              "dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFe&Filtro=chave=" +
                  kChave + "&Ordem=handle%20desc");
    EXPECT_EQ(Situacao(), "A");
    const auto* l = Linha(fita, "      Autorizado o uso da NFe");
    ASSERT_NE(l, nullptr) << ::testing::PrintToString(Linhas(fita));
    EXPECT_EQ(l->Color, ui::clGreen);
    EXPECT_EQ(l->Style, ui::fsBold);
    const auto impressoes = gerenciador.Pedidos("nfe/imprime");
    ASSERT_EQ(impressoes.size(), 1u);
    EXPECT_NE(impressoes[0].Target.find("chavenota=" + kChave), std::string::npos);
}

// The resend asks the manager first: what it holds settles the coupon;
// a coupon already as the manager has it is left without a word.
TEST_F(CupomOperacoesNativo, TheResendFollowsWhatTheManagerKnows) {
    struct Caso {
        const char* nome;
        const char* antes;
        std::function<void()> gerenciadorSabe;
        bool resultado;
        const char* depois;
        int envios;
        std::vector<std::string> log;
    } casos[] = {
        {"autorizado lá, em processamento aqui", "P",
         [&] {
             gerenciador.DefineNFCe(kChave, {"142260000000321", "100", "Autorizado o uso da NF-e", "AUTORIZADA", "", "",
                                             "", "10/12/2026 14:40:00"});
         },
         true, "A", 0,
         {"   O Cupom está AUTORIZADO na SEFAZ e no sistema não. Será feita a atualização da situação no sistema.",
          "   Atualização realizada!", "   Autorizado o uso da NFCe"}},
        {"cancelado lá e aqui", "C",
         [&] { gerenciador.DefineNFCe(kChave, {"1", "101", "Cancelamento homologado", "CANCELADA"}); }, false, "C", 0,
         {}},
        {"desconhecido, em processamento", "P", [&] { gerenciador.DesconheceNFCe(kChave); }, true, "A", 1,
         {"   ", "   ----------------------------------------", "   Início do Envio da NFCe a SEFAZ"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Situacao(c.antes);
        c.gerenciadorSabe();
        const size_t envios = gerenciador.LotesNFCe().size();
        const size_t consultas = gerenciador.Pedidos("nfce/consulta").size();
        ui::ColorLog fita(nullptr);
        EXPECT_EQ(cupom->ReenviarNFCe(6101, &fita, TFormaEmissao{1, "Normal", ""}, "CAIXA1", teNFCE, 0), c.resultado);
        EXPECT_EQ(Situacao(), c.depois);
        EXPECT_EQ(gerenciador.LotesNFCe().size() - envios, size_t(c.envios));
        EXPECT_GT(gerenciador.Pedidos("nfce/consulta").size(), consultas);
        const auto l = Linhas(fita);
        if (c.envios) {
            ASSERT_GE(l.size(), c.log.size());
            EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + c.log.size()), c.log);
        } else {
            EXPECT_EQ(l, c.log);
        }
        // Unknown and processing, the coupon went back to typing before it
        // was sent again: the manager received it.
        if (c.envios) {
            EXPECT_EQ(gerenciador.LotesNFCe().back().rfind("Formato=tx2\r\nNumLote=", 0), 0u);
        }
    }
}

// The in-process screen asks the manager its modes and status through its
// coupon engine: the CT-e mode in FS-DA selects the list's FS-DA entry, the
// NF-e status is read by its markers, and an expired certificate answers
// nothing and shows the failure panel.
TEST_F(CupomOperacoesNativo, TheManagersCteModeAndNfeStatusReachThisScreen) {
    tela->carregarModosCTe();
    tela->comboModo->ItemIndex = 0;
    tela->GroupBoxMotivoContingencia->Visible = false;
    tela->lblAmbiente->Caption = std::string("Produção");
    gerenciador.Responde("cte/modo?getconfig", "ModoOperacao=FSDA\r\nNumeroAutomatico=0\r\nAMBIENTE=2");
    EXPECT_EQ(tela->retornaModoCTe(), "CONTINGENCIA");
    EXPECT_EQ(tela->lblAmbiente->Caption(), "Homologação");
    EXPECT_EQ(tela->comboModo->ItemIndex(), 1);
    EXPECT_TRUE(tela->GroupBoxMotivoContingencia->Visible());
    gerenciador.Responde("cte/modo?getconfig", "ModoOperacao=NORMAL\r\nAMBIENTE=1");
    tela->comboModo->ItemIndex = 0;
    EXPECT_EQ(tela->retornaModoCTe(), "NORMAL");
    EXPECT_EQ(tela->lblAmbiente->Caption(), "Homologação");
    EXPECT_EQ(tela->comboModo->ItemIndex(), 0);
    const auto pedidos = gerenciador.Pedidos("cte/modo");
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].Target, "/ManagerAPIWeb/cte/modo?getconfig");

    struct Caso {
        std::string resposta;
        const char* ambiente;
        int modo;
        const char *scan, *sefaz;
    } casos[] = {
        {"AMBIENTE=2 - Homologação|MODOATUAL=SVCAN|SCAN=1234567890123Inativo|NORMAL=1234567890123Em operação"
         "[Estatística]",
         "2 - Homologação", 4, "Inativo", "Em operação"},
        {"AMBIENTE=1 - Produção|MODOATUAL=FS|SCAN=1234567890123Inativo|NORMAL=1234567890123Paralisado[Estatística]",
         "1 - Produção", 1, "Inativo", "Paralisado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        const TStatusNFCe st = cupom->ValidarStatusNFeParametros(c.resposta);
        EXPECT_EQ(st.Ambiente, c.ambiente);
        EXPECT_EQ(st.Modo, c.modo);
        EXPECT_EQ(st.SitScan, c.scan);
        EXPECT_EQ(st.SitSefaz, c.sefaz);
    }
    gerenciador.Responde("nfe/status", casos[0].resposta);
    EXPECT_EQ(cupom->ConsultarStatusNFeParametros(), casos[0].resposta);
    EXPECT_FALSE(tela->pnlStatusComunicacaoManager->Visible());
    gerenciador.Responde("nfe/status", "EXCEPTION|EspdManException|Certificado vencido em 01/12/2026 00:00:00");
    EXPECT_EQ(cupom->ConsultarStatusNFeParametros(), "");
    EXPECT_TRUE(tela->pnlStatusComunicacaoManager->Visible());
    EXPECT_NE(tela->MemoMensagemFalhaComunicacao->Text().find("Certificado vencido em 01/12/2026"), std::string::npos);
    EXPECT_EQ(gerenciador.Pedidos("nfe/status").back().Target, "/ManagerAPIWeb/nfe/status");
}

// A change of emission type reaches the company's active registers, and
// the log has a row for each active online one: the register that changed
// keeps the reason as typed, the others learn which register changed them,
// the text cut to the column's 256 characters.
TEST_F(CupomOperacoesNativo, AnEmissionTypeChangeReachesTheActiveRegistersAndLogsTheOnlineOnes) {
    Executa("DELETE FROM KORVA_PDV.PDV_LOG_TIPO_EMISSAO");
    struct Pdv {
        int sequencial, ativo;
        const char* integracao;
    } pdvs[] = {{7703, 1, "OFFLINE"}, {7704, 1, "ONLINE"}, {7705, 0, "ONLINE"}};
    for (const Pdv& p : pdvs)
        Executa("INSERT INTO KORVA_PDV.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, DESCRICAO, TIPO_EMISSAO, ATIVO,"
                " MODO_INTEGRACAO) VALUES (" + std::to_string(p.sequencial) + ", 77, 'CAIXA', 1, " +
                std::to_string(p.ativo) + ", '" + p.integracao + "')");
    const std::string motivo(300, 'x');
    cupom->AtualizarTipoEmissaoPDVs("9", tcDBE, 77, motivo.substr(0, 40), rtl::EncodeDateTime(2026, 12, 19, 8, 0, 0, 0));
    for (const Pdv& p : pdvs)
        EXPECT_EQ(Valor("SELECT TIPO_EMISSAO FROM KORVA_PDV.PDV WHERE SEQUENCIAL_PDV = " + std::to_string(p.sequencial)),
                  p.ativo ? "9" : "1")
            << p.sequencial;
    cupom->InserirLogTipoEmissao(7703, 9, 5, 77, motivo, "CAIXA3", "OFFLINE", tcDBE);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_PDV.PDV_LOG_TIPO_EMISSAO"), "1");
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_PDV FROM KORVA_PDV.PDV_LOG_TIPO_EMISSAO"), "7704");
    // 46 characters of the register's words, then the reason up to 256.
    EXPECT_EQ(Valor("SELECT MOTIVO FROM KORVA_PDV.PDV_LOG_TIPO_EMISSAO"),
              "Tipo Emissão Alterado pelo PDV:  7703 Motivo: " + std::string(256 - 46, 'x'));
}
