// What the manager screen reads of the manager's state: the expiry banner of
// the company's certificate whenever a document kind opens (it never keeps
// the screen from opening), the CT-e operation mode and environment, and a
// reply that speaks of a paused authority service.
#include <functional>
#include <string>
#include <vector>

#include "frame/forms/U_Campos.h"
#include "tests/edoc/manager/nfse_apoio.h"

using namespace korva;

namespace {

class CertificadoGerenciador : public gerenciador_teste::TelaNFSe {
protected:
    // The moment `dias` days from the store's today, as the manager writes it.
    std::string Daqui(int dias) {
        return Valor("SELECT TO_CHAR(SYSDATE + " + std::to_string(dias) + ", 'DD/MM/YYYY') || ' 23:59:59' FROM DUAL");
    }
};

TEST_F(CertificadoGerenciador, TheBannerCountsTheDaysLeftUnderTheCompanysWarningDays) {
    Lista(9801, {66201});
    struct Caso {
        const char* nome;
        std::string resposta;
        const char* diasAviso;  // the company's setting; NULL gives 50
        std::string banner;
        bool dataVermelha;
    };
    const std::vector<Caso> casos = {
        {"49 dias sem ajuste", Daqui(49), "NULL", "Faltam 49 Dia(s) para vencer o Certificado Digital!", true},
        {"50 dias sem ajuste", Daqui(50), "NULL", "", false},
        {"um dia", Daqui(1), "NULL", "Faltam 1 Dia(s) para vencer o Certificado Digital!", true},
        {"hoje", Daqui(0), "NULL", "O Certificado Digital Vence Hoje!", true},
        {"ontem", Daqui(-1), "NULL", "O Certificado Digital expirou!", true},
        {"10 dias de aviso, faltando 10", Daqui(10), "10", "", false},
        {"10 dias de aviso, faltando 9", Daqui(9), "10", "Faltam 9 Dia(s) para vencer o Certificado Digital!", true},
        {"sem data", "", "NULL", "Data de Validade do Certificado não encontrada!", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa(std::string("UPDATE KORVA_NFE.PARAMETROS SET QTD_DIAS_NOTIFICACAO = ") + c.diasAviso +
                " WHERE CODIGO_EMPRESA = 61");
        gerenciador.VencimentoCertificado = c.resposta;
        const size_t antes = gerenciador.Pedidos("nfse/modo").size();
        std::string banner, data;
        bool vermelha = false;
        ASSERT_TRUE(NaAba(61, 9801, [&](TF_eDoc& f) {
            banner = f.lblInfoCertificado->Caption();
            data = f.lblInfoDataCertificado->Caption();
            vermelha = f.lblInfoDataCertificado->Font.Color == ui::clRed;
        }));
        EXPECT_EQ(banner, c.banner);
        if (!c.resposta.empty()) { EXPECT_EQ(data, c.resposta); }
        EXPECT_EQ(vermelha, c.dataVermelha);
        const auto pedidos = gerenciador.Pedidos("nfse/modo");
        ASSERT_EQ(pedidos.size(), antes + 1);
        EXPECT_EQ(pedidos.back().Target, "/ManagerAPIWeb/nfse/modo?GETVENCIMENTOCERTIFICADO&nomecidade=BIRIGUI&Grupo=G1"
                                         "&CNPJ=61222333000108");
    }
    EXPECT_TRUE(runner.Messages().empty()) << testing::PrintToString(runner.MessageTexts());
}

TEST_F(CertificadoGerenciador, AFailedReadingIsOneErrorBoxAndTheScreenStillOpens) {
    Lista(9802, {66201});
    struct Caso {
        const char* nome;
        std::string resposta;
        std::string detalhe;  // a part of what follows the carriage return
    };
    const std::vector<Caso> casos = {
        {"não é uma data", "sem certificado", ""},
        {"marca de erro", "EXCEPTION|EspdManCertificadoException|Certificado não instalado",
         "Certificado não instalado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        runner.ClearRecord();
        gerenciador.VencimentoCertificado = c.resposta;
        std::string banner = "?";
        EXPECT_TRUE(NaAba(61, 9802, [&](TF_eDoc& f) { banner = f.lblInfoCertificado->Caption(); }));
        EXPECT_EQ(banner, "");
        ASSERT_EQ(runner.Messages().size(), 1u);
        const ui::ShownMessage& m = runner.Messages()[0];
        EXPECT_EQ(m.Kind, ui::MsgDlgType::mtError);
        const std::string inicio =
            "Não foi possível localizar o certificado digital. Favor verifique o cadastro no Vovaviv oZer!\r";
        ASSERT_EQ(m.Text.rfind(inicio, 0), 0u) << m.Text;
        EXPECT_GT(m.Text.size(), inicio.size());
        EXPECT_NE(m.Text.find(c.detalhe, inicio.size()), std::string::npos) << m.Text;
    }
}

TEST_F(CertificadoGerenciador, EveryOtherKindAsksWithoutTheCity) {
    Lista(9803, {66201});
    gerenciador.Responde("cte/modo", "31/12/2030 23:59:59");
    std::string banner;
    NaAba(61, 9803, [&](TF_eDoc& f) {
        f.VerificaVencimentoCertificado("cte");
        banner = f.lblInfoCertificado->Caption();
    });
    const auto pedidos = gerenciador.Pedidos("cte/modo");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Target, "/ManagerAPIWeb/cte/modo?GETVENCIMENTOCERTIFICADO&Grupo=G1&CNPJ=61222333000108");
    EXPECT_EQ(banner, "");
}

TEST_F(CertificadoGerenciador, TheCteModeReadsContingencyAndItsEnvironment) {
    Lista(9804, {66201});
    struct Caso {
        const char* nome;
        std::string configuracao;
        std::string modo, ambiente;
        bool motivoVisivel;
    };
    const std::vector<Caso> casos = {
        {"normal", "ModoOperacao=NORMAL\r\nAMBIENTE=2", "NORMAL", "inalterado", false},
        {"contingência em homologação", "ModoOperacao=FSDA\r\nNumeroAutomatico=0\r\nAMBIENTE=2", "CONTINGENCIA",
         "Homologação", true},
        {"contingência em minúsculas, produção", "modooperacao=fsda\r\nambiente=1", "CONTINGENCIA", "Produção", true},
    };
    NaAba(61, 9804, [&](TF_eDoc& f) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            gerenciador.Responde("cte/modo?getconfig", c.configuracao);
            f.lblAmbiente->Caption = "inalterado";
            f.GroupBoxMotivoContingencia->Visible = false;
            f.comboModo->ItemIndex = 0;
            EXPECT_EQ(f.retornaModoCTe(), c.modo);
            EXPECT_EQ(f.lblAmbiente->Caption(), c.ambiente);
            EXPECT_EQ(f.GroupBoxMotivoContingencia->Visible(), c.motivoVisivel);
            EXPECT_EQ(f.comboModo->ItemIndex(), c.motivoVisivel ? 1 : 0);
        }
        gerenciador.Responde("cte/modo?getconfig", "EXCEPTION|EspdManException|Grupo inexistente");
        EXPECT_THROW(f.retornaModoCTe(), std::exception);
    });
    EXPECT_EQ(gerenciador.Pedidos("cte/modo").back().Target, "/ManagerAPIWeb/cte/modo?getconfig");
}

TEST_F(CertificadoGerenciador, OnlyAReplySpeakingOfAPausedServiceIsTakenForOne) {
    Lista(9805, {66201});
    struct Caso {
        std::string resposta;
        bool paralisado;
        std::string log;
    };
    const std::vector<Caso> casos = {
        {"108|Servico Paralisado Momentaneamente", true, "SEFAZ: Serviço paralizado Momentaneamente"},
        {"109|Servico paralisado sem previsao", true, "SEFAZ: Serviço paralizado sem Previsão"},
        {"108|Servico em manutencao", false, ""},
        {"107|Servico em Operacao", false, ""},
        {"999|PARALISADO", false, ""},
    };
    NaAba(61, 9805, [&](TF_eDoc& f) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.resposta);
            f.RichProgresso->Clear();
            EXPECT_EQ(f.servicoSefazParalisado(c.resposta), c.paralisado);
            if (c.log.empty()) {
                EXPECT_EQ(f.RichProgresso->Count(), 0);
            } else {
                ASSERT_EQ(f.RichProgresso->Count(), 1);
                EXPECT_EQ(f.RichProgresso->Lines(0).Text, c.log);
                EXPECT_EQ(f.RichProgresso->Lines(0).Color, ui::clRed);
            }
        }
    });
}

// The NF-e entry and the cattle purchase order's ask for the NF-e
// certificate as they open, without the city, warn of one about to expire
// and offer the company's contingency reasons.
TEST_F(CertificadoGerenciador, TheNfeAndPurchaseOrderEntriesWarnOfACertificateAboutToExpireAndOfferTheReasons) {
    NotaPropria(9806, "D", 806);
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO,"
            " SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA_GADO) VALUES (9806, 809806, 986)");
    Executa("UPDATE KORVA_NFE.PARAMETROS SET EDOC_MOTIVOS_CONTINGENCIA ="
            " 'Falha de comunicação com a SEFAZ; ;Queda de energia' WHERE CODIGO_EMPRESA = 1");
    gerenciador.VencimentoCertificado = Daqui(12);
    struct Caso {
        const char* entrada;
        std::function<void(TF_eDoc&)> abre;
    } casos[] = {
        {"NF-e", [](TF_eDoc& t) { t.gerenciarNFe(9806); }},
        {"ordem de compra", [](TF_eDoc& t) { t.gerenciarOrdemCompra(986); }},
    };
    auto certificado = [this] {
        std::vector<std::string> alvos;
        for (const auto& p : gerenciador.Pedidos("nfe/modo"))
            if (p.Target.find("GETVENCIMENTOCERTIFICADO") != std::string::npos) alvos.push_back(p.Target);
        return alvos;
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        std::vector<std::string> pedidos = certificado();
        pedidos.push_back("/ManagerAPIWeb/nfe/modo?GETVENCIMENTOCERTIFICADO&Grupo=G1&CNPJ=12345678000195");
        std::string banner, data;
        std::vector<std::string> motivos;
        bool vermelha = false, mostrada = false, painel = false;
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            mostrada = true;
            auto& t = static_cast<TF_eDoc&>(f);
            banner = t.lblInfoCertificado->Caption();
            data = t.lblInfoDataCertificado->Caption();
            vermelha = t.lblInfoDataCertificado->Font.Color == ui::clRed;
            painel = t.pnlVerificaCertificado->Visible();
            for (int i = 0; i < t.ComboMotivoContingencia->Items.Count(); ++i)
                motivos.push_back(t.ComboMotivoContingencia->Items[i]);
            f.Close();
        });
        c.abre(*tela);
        ASSERT_TRUE(mostrada);
        EXPECT_EQ(banner, "Faltam 12 Dia(s) para vencer o Certificado Digital!");
        EXPECT_EQ(data, Daqui(12));
        EXPECT_TRUE(vermelha);
        EXPECT_TRUE(painel);
        EXPECT_EQ(motivos, (std::vector<std::string>{"Falha de comunicação com a SEFAZ", "Queda de energia"}));
        EXPECT_EQ(certificado(), pedidos);
        EXPECT_TRUE(gerenciador.Pedidos("nfse/modo").empty());
    }
    EXPECT_TRUE(runner.Messages().empty()) << testing::PrintToString(runner.MessageTexts());
}
}  // namespace
