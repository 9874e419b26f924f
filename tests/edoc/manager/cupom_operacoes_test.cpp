// The coupon operations a point-of-sale application calls on the manager
// screen's coupon engine: the send as a one-document batch, the consult,
// resolve and resend of a pending coupon, the cancellation and the void,
// the DANFCE print, e-mail and XML, against the loopback manager, which
// keeps what crossed the wire.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apoio.h"
#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocCupom.h"
#include "frame/U_KORVA.h"
#include "platform/db/connections.h"
#include "platform/db/database.h"
#include "platform/net/url.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/ui/extctrls.h"
#include "support/cupom_venda.h"

using namespace korva;

namespace cupom_operacoes_teste {

const std::string kChave = "50261261222333000144650010000000151000061015";
const std::string kSeparador = "----------------------------------------";

class CupomOperacoes : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        TelaGerenciador::SetUp();
        sessaoPdv = conn->NewSession();
        pdv = std::make_unique<db::Database>("PDV_Teste", "ORACLE");
        pdv->Adopt(sessaoPdv.get());
        db::RegisterConnection("Global_Library", *pdv);
        for (const std::string& sql : teste::CupomBase(gerenciador.Porta())) Executa(sql);
        for (const std::string& sql : teste::CupomVenda()) Executa(sql);
        tela = Tela();
        cupom = tela->Cupom.get();
        cupom->setarParametrosEDocNFCe(61, tcDBE, 61, oePDV);
        anterior = DefineExecutorArquivo(
            [this](const std::string& verbo, const std::string& arquivo) { entregues.push_back({verbo, arquivo}); });
    }
    void TearDown() override {
        DefineExecutorArquivo(anterior);
        db::UnregisterConnection("Global_Library");
        pdv.reset();
        sessaoPdv.reset();
        TelaGerenciador::TearDown();
    }
    std::string Coluna(const std::string& coluna) {
        return Valor("SELECT " + coluna + " FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 6101");
    }
    std::vector<std::string> Linhas(const ui::ColorLog& fita) {
        std::vector<std::string> l;
        for (const auto& linha : fita.AllLines()) l.push_back(linha.Text);
        return l;
    }
    const ui::ColorLog::Line* Linha(const ui::ColorLog& fita, const std::string& texto) {
        for (const auto& linha : fita.AllLines())
            if (linha.Text == texto) return &linha;
        return nullptr;
    }
    bool Mensagem(const std::string& texto) {
        for (const auto& m : runner.Messages())
            if (m.Text == texto) return true;
        return false;
    }
    // The coupon authorised at the manager, with its XML.
    void Autorizado() {
        Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'A', NUMERO_PROTOCOLO = '142260000000100' WHERE ID_CUPOM = 6101");
        gerenciador.DefineNFCe(kChave, {"142260000000100", "100", "Autorizado o uso da NF-e", "AUTORIZADA", "", "", "",
                                        "10/12/2026 14:36:00", "15", "1", "", "<nfeProc versao=\"4.00\"/>"});
    }

    struct Entrega {
        std::string verbo, arquivo;
    };
    std::vector<Entrega> entregues;
    ExecutorArquivo anterior;
    std::unique_ptr<db::Connection> sessaoPdv;
    std::unique_ptr<db::Database> pdv;
    TF_eDoc* tela = nullptr;
    TeDocCupom* cupom = nullptr;
};

const TFormaEmissao kNormal{1, "Normal", ""};
const TFormaEmissao kOffline{9, "OFFLINE", "Sem internet no caixa"};

}  // namespace cupom_operacoes_teste

using namespace cupom_operacoes_teste;

// ---- send

TEST_F(CupomOperacoes, OEnvioDoCupomEmCadaSituacao) {
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        TFormaEmissao forma;
        TTipoEnvioNFCe tipo;
        bool resultado;
        const char* situacao;
        int envios;           // coupons that reached nfce/envia
        const char* mensagem;  // the warning shown, "" none
        const char* linha;     // a memo line of the send, "" none
        ui::TColor cor;
    } casos[] = {
        {"em processamento", [&] { Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 6101"); },
         kNormal, teNFCE, false, "P", 0,
         "Atenção! Somente é permitido enviar NFCe em Digitação!\rUtilize o botão resolver caso tenha NFCe em "
         "Processamento.",
         "", ui::clBlack},
        {"contingência sem motivo", [] {}, TFormaEmissao{9, "OFFLINE", "  "}, teNFCE, false, "D", 0,
         "Atenção! Informe o motivo da Contingência para prosseguir! ", "", ui::clBlack},
        {"autorizado", [] {}, kNormal, teNFCE, true, "A", 1, "", "      Autorizado o uso da NFCe", ui::clGreen},
        {"registrado offline",
         [&] { gerenciador.DefineNFCe(kChave, {"", "", "Aguardando transmissao", "REGISTRADA"}); }, kOffline, teNFCE,
         true, "D", 1, "", "      NFCe emitida em Contingência OFFLINE", ui::clGreen},
        {"rejeitado", [&] { gerenciador.DefineNFCe(kChave, {"", "225", "Rejeicao: Falha no Schema XML", "REJEITADA"}); },
         kNormal, teNFCE, false, "D", 1, "", "      Rejeicao: Falha no Schema XML", ui::clRed},
        // A contingency send the manager refused issued nothing, whatever
        // the consult says.
        {"envio recusado em contingência",
         [&] {
             gerenciador.DefineNFCe(kChave, {"", "", "Aguardando transmissao", "REGISTRADA"});
             gerenciador.Responde("nfce/envia", "EXCEPTION|EspdManNFCeException|Certificado nao encontrado");
         },
         kOffline, teNFCE, false, "D", 1, "", "      EspdManNFCeException Certificado nao encontrado", ui::clRed},
        {"numeração automática",
         [&] { gerenciador.Configuracao = "ModoOperacao=NORMAL\r\nNumeroAutomatico=1\r\nAMBIENTE=2"; }, kNormal,
         teNFCE, false, "D", 0, "",
         "      Atenção! Operação não permitida!\r    O ducumento NFC-e está com numeração\r      automática ativa no "
         "ManagerEdoc.",
         ui::clRed},
        {"CF-e", [] {}, kNormal, TeCFE, false, "D", 0, "", "", ui::clBlack},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'D' WHERE ID_CUPOM = 6101");
        gerenciador.DefineNFCe(kChave, {"142260000000777", "100", "Autorizado o uso da NF-e", "AUTORIZADA"});
        gerenciador.Responde("nfce/envia", [](const peers::RecordedRequest&) { return std::string("Lote recebido"); });
        gerenciador.Configuracao = "ModoOperacao=NORMAL\r\nNumeroAutomatico=0\r\nAMBIENTE=2";
        runner.ClearRecord();
        c.prepara();
        const size_t antes = gerenciador.Pedidos("nfce/envia").size();
        ui::ColorLog fita(nullptr);
        EXPECT_EQ(cupom->EnviarNFCe(6101, &fita, c.forma, c.tipo), c.resultado);
        EXPECT_EQ(Coluna("SITUACAO"), c.situacao);
        EXPECT_EQ(gerenciador.Pedidos("nfce/envia").size() - antes, size_t(c.envios));
        if (*c.mensagem) {
            EXPECT_TRUE(Mensagem(c.mensagem)) << ::testing::PrintToString(runner.MessageTexts());
        } else {
            EXPECT_TRUE(runner.Messages().empty()) << ::testing::PrintToString(runner.MessageTexts());
        }
        if (*c.linha) {
            const auto* l = Linha(fita, c.linha);
            ASSERT_NE(l, nullptr) << ::testing::PrintToString(Linhas(fita));
            EXPECT_EQ(l->Color, c.cor);
            EXPECT_EQ(l->Style, ui::fsBold);
        }
        if (c.tipo == TeCFE) {
            EXPECT_TRUE(gerenciador.Pedidos("nfe/envia").empty());
        }
    }
}

TEST_F(CupomOperacoes, OEnvioVaiComoLoteDeUmCupomEConsultaPelaChave) {
    ui::ColorLog fita(nullptr);
    ASSERT_TRUE(cupom->EnviarNFCe(6101, &fita, kNormal, teNFCE));
    const auto envios = gerenciador.Pedidos("nfce/envia");
    ASSERT_EQ(envios.size(), 1u);
    const std::string lote = envios[0].FormValue("arquivo");
    EXPECT_EQ(lote.rfind("Formato=tx2\r\nNumLote=1\r\n", 0), 0u) << lote.substr(0, 60);
    EXPECT_EQ(lote.find("ignorarmodo"), std::string::npos);
    EXPECT_EQ(Coluna("TXT2").rfind(lote, 0), 0u);
    const auto consultas = gerenciador.Pedidos("nfce/consulta");
    ASSERT_EQ(consultas.size(), 1u);
    EXPECT_EQ(consultas[0].Target,
              "/ManagerAPIWeb/nfce/consulta?&Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,"
              "dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFCe&Filtro=chave=" +
                  kChave + "&Ordem=handle%20desc");
    EXPECT_EQ(Coluna("NUMERO_PROTOCOLO"), "142260000000777");
    // The log framed as the coupon's log keeps it.
    const auto l = Linhas(fita);
    ASSERT_GE(l.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 4),
              (std::vector<std::string>{"   ", "   " + kSeparador, "   Início do Envio da NFCe a SEFAZ", "    "}));
    EXPECT_EQ(std::vector<std::string>(l.end() - 3, l.end()),
              (std::vector<std::string>{"    ", "   Término do Envio da NFCe a SEFAZ", "   " + kSeparador}));
    // The next batch takes the sequence's next number.
    Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'D' WHERE ID_CUPOM = 6101");
    cupom->EnviarNFCe(6101, &fita, kNormal, teNFCE);
    EXPECT_EQ(gerenciador.Pedidos("nfce/envia")[1].FormValue("arquivo").rfind("Formato=tx2\r\nNumLote=2\r\n", 0), 0u);
}

// A key sent again after a refusal is held twice; the consult lists the
// newest first, and only that line is the coupon's answer and XML.
TEST_F(CupomOperacoes, UmaChaveGuardadaDuasVezesLeSoARespostaMaisNova) {
    gerenciador.Responde("nfce/consulta", [](const peers::RecordedRequest&) {
        return "142260000000888|" + kChave + "|100|Autorizado o uso da NF-e|AUTORIZADA|N||||15|1||<nfeProc versao=\"4.00\"/>"
               "\r\n|" + kChave + "|225|Rejeicao: Falha no Schema XML|REJEITADA|N||||15|1||<NFe/>\r\n";
    });
    ui::ColorLog fita(nullptr);
    EXPECT_TRUE(cupom->EnviarNFCe(6101, &fita, kNormal, teNFCE));
    EXPECT_EQ(Coluna("SITUACAO"), "A");
    EXPECT_EQ(Coluna("NUMERO_PROTOCOLO"), "142260000000888");
    EXPECT_EQ(Coluna("XML_SEFAZ"), "<nfeProc versao=\"4.00\"/>");
}

TEST_F(CupomOperacoes, UmaChaveDeContingenciaEnviadaEmModoNormalIgnoraOModo) {
    const std::string chave9 = kChave.substr(0, 34) + "9" + kChave.substr(35);
    Executa("UPDATE KORVA_PDV.CUPOM SET CHAVE_ACESSO = '" + chave9 + "' WHERE ID_CUPOM = 6101");
    gerenciador.DefineNFCe(chave9, {"1", "100", "Autorizado o uso da NF-e", "AUTORIZADA"});
    cupom->EnviarNFCe(6101, nullptr, kNormal, teNFCE);
    const auto envios = gerenciador.Pedidos("nfce/envia");
    ASSERT_EQ(envios.size(), 1u);
    const std::string lote = envios[0].FormValue("arquivo");
    EXPECT_EQ(lote.substr(lote.rfind("\r\n") + 2), "ignorarmodo=true");
    // Sent in the offline contingency itself, the mode is the key's.
    Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'D' WHERE ID_CUPOM = 6101");
    cupom->EnviarNFCe(6101, nullptr, kOffline, teNFCE);
    EXPECT_EQ(gerenciador.Pedidos("nfce/envia")[1].FormValue("arquivo").find("ignorarmodo"), std::string::npos);
}

TEST_F(CupomOperacoes, OCupomComoNFeVaiAoCaminhoDaNFeComOLoteDaSequenciaDaNFe) {
    Executa("UPDATE KORVA_PDV.CUPOM SET TIPO_NOTA = 'NFE' WHERE ID_CUPOM = 6101");
    gerenciador.DefineNFe(kChave, {"142260000000555", "100", "Autorizado o uso da NF-e", "AUTORIZADA"});
    gerenciador.Responde("nfe/imprime", "https://127.0.0.1:" + std::to_string(gerenciador.Porta()) +
                                            "/ManagerAPIWeb/pdf/" + kChave + ".pdf");
    ui::ColorLog fita(nullptr);
    EXPECT_TRUE(cupom->EnviarNFCe(6101, &fita, kNormal, TeNFE));
    const auto lotes = gerenciador.LotesRecebidos();
    ASSERT_EQ(lotes.size(), 1u);
    EXPECT_EQ(lotes[0].rfind("Formato=tx2\r\nNumLote=1\r\n", 0), 0u);
    const auto consultas = gerenciador.Pedidos("nfe/consulta");
    ASSERT_EQ(consultas.size(), 1u);
    EXPECT_NE(consultas[0].Target.find("&Visao=TspdNFe&Filtro=chave=" + kChave + "&Ordem=handle%20desc"),
              std::string::npos);
    EXPECT_EQ(Coluna("SITUACAO"), "A");
    EXPECT_NE(Linha(fita, "      Autorizado o uso da NFe"), nullptr) << ::testing::PrintToString(Linhas(fita));
    EXPECT_NE(Linha(fita, "   Término do Envio da NFe a SEFAZ"), nullptr);
    // Authorised, its DANFE comes from the manager as a PDF and is shown.
    ASSERT_EQ(entregues.size(), 1u);
    EXPECT_EQ(entregues[0].verbo, "open");
    EXPECT_EQ(rtl::ExtractFileName(entregues[0].arquivo), kChave + ".pdf");
}

// ---- consult, resolve, resend

TEST_F(CupomOperacoes, OResolveSoDescartaQuandoOGerenciadorRecusa) {
    struct Caso {
        const char* nome;
        const char* manager;   // the coupon's situation at the manager
        const char* resolve;   // the resolve's answer ("" none set)
        const char* situacao;  // the coupon's afterwards
        bool descarta;
        bool standBy;
        bool resolveEnviado;
    } casos[] = {
        {"autorizado no gerenciador", "AUTORIZADA", "", "P", false, false, false},
        {"stand-by", "ENVIADA", "EXCEPTION|EspdManNFCeStandByException|Manager em stand-by", "D", false, true, true},
        // The authority did not answer in time: the document stays at the
        // manager, which may still have it authorised.
        {"tempo esgotado", "ENVIADA", "EXCEPTION|EspdManNFCeException|Operation timed out", "P", false, false, true},
        {"rejeição", "ENVIADA", "EXCEPTION|EspdManNFCeException|Rejeicao: Duplicidade de NF-e", "D", true, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 6101");
        gerenciador.DefineNFCe(kChave, {"", "", "", c.manager});
        gerenciador.Responde("nfce/resolve", std::string(c.resolve));
        cupom->exceptionStandBy = false;
        const size_t descartes = gerenciador.Pedidos("nfce/descarta").size();
        const size_t resolves = gerenciador.Pedidos("nfce/resolve").size();
        ui::ColorLog fita(nullptr);
        cupom->ResolverNFCe(6101, kChave, &fita, teNFCE);
        EXPECT_EQ(Coluna("SITUACAO"), c.situacao);
        EXPECT_EQ(gerenciador.Pedidos("nfce/descarta").size() - descartes, c.descarta ? 1u : 0u);
        EXPECT_EQ(gerenciador.Pedidos("nfce/resolve").size() - resolves, c.resolveEnviado ? 1u : 0u);
        EXPECT_EQ(cupom->exceptionStandBy, c.standBy);
        if (!c.resolveEnviado) {
            EXPECT_NE(Linha(fita, "   Somente os Cupons com a situação em: Processamento, Registrado, Enviado ou "
                                  "Recebido podem ser resolvidos!"),
                      nullptr);
        }
    }
}

TEST_F(CupomOperacoes, OReenvioAcertaOCupomPeloQueOGerenciadorSabe) {
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        bool resultado;
        const char* situacao;
        int envios;
        std::vector<std::string> log;  // the memo, "" for lines not checked
        const char* protocolo;         // the coupon's afterwards, "" not checked
        bool semLog;                   // nothing at all is logged
    } casos[] = {
        {"autorizado lá, em processamento aqui",
         [&] {
             Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 6101");
             gerenciador.DefineNFCe(kChave, {"142260000000321", "100", "Autorizado o uso da NF-e", "AUTORIZADA", "", "",
                                             "", "10/12/2026 14:40:00"});
         },
         true, "A", 0,
         {"   O Cupom está AUTORIZADO na SEFAZ e no sistema não. Será feita a atualização da situação no sistema.",
          "   Atualização realizada!", "   Autorizado o uso da NFCe"},
         "142260000000321", false},
        // Already as the manager has it: nothing to tell.
        {"cancelado lá e aqui",
         [&] {
             Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'C' WHERE ID_CUPOM = 6101");
             gerenciador.DefineNFCe(kChave, {"1", "101", "Cancelamento homologado", "CANCELADA"});
         },
         false, "C", 0, {}, "", true},
        {"desconhecido, em processamento",
         [&] {
             Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 6101");
             gerenciador.DesconheceNFCe(kChave);
         },
         true, "A", 1, {}, "142260000000777", false},
        {"ignorado e anulado",
         [&] {
             Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'I', SITUACAO_CUPOM_IGNORADO = 'N' WHERE ID_CUPOM = 6101");
             gerenciador.DesconheceNFCe(kChave);
         },
         false, "B", 0, {"   Documento Não encontrado. Cupom foi ANULADA"}, "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO_CUPOM_IGNORADO = NULL WHERE ID_CUPOM = 6101");
        c.prepara();
        const size_t envios = gerenciador.LotesNFCe().size();
        ui::ColorLog fita(nullptr);
        EXPECT_EQ(cupom->ReenviarNFCe(6101, &fita, kNormal, "CAIXA1", teNFCE, 0), c.resultado);
        EXPECT_EQ(Coluna("SITUACAO"), c.situacao);
        EXPECT_EQ(gerenciador.LotesNFCe().size() - envios, size_t(c.envios));
        if (!c.log.empty() || c.semLog) {
            EXPECT_EQ(Linhas(fita), c.log);
        }
        if (*c.protocolo) {
            EXPECT_EQ(Coluna("NUMERO_PROTOCOLO"), c.protocolo);
        }
    }
}

// ---- cancellation and void

TEST_F(CupomOperacoes, OCancelamentoSoFicaQuandoOGerenciadorCancela) {
    Executa("INSERT INTO KORVA_PDV.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, DESCRICAO, CODIGO_FORMA_PGTO_SEFAZ)"
            " VALUES (6105, 'CREDIARIO DA LOJA', '05')");
    Executa("INSERT INTO KORVA_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, ID_CUPOM, ID_FORMA_PAGAMENTO, VALOR)"
            " VALUES (61013, 6101, 6105, 10)");
    Executa("UPDATE KORVA_PDV.CUPOM_RECEBIMENTO SET RECEBIMENTO_ENVIADO = 1 WHERE ID_CUPOM = 6101");
    Executa("UPDATE KORVA_PDV.CUPOM SET CRIACAO_DATA = SYSDATE - 1 WHERE ID_CUPOM = 6101");
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* situacao;
        bool pedido;           // the cancellation reached the manager
        const char* mensagem;  // the box shown, "" none
        const char* linha;     // the outcome's memo line, "" none
        ui::TColor cor;
    } casos[] = {
        {"em processamento", [&] { Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 6101"); }, "P",
         false,
         "Atenção! Somente é permitido cancelar uma nota fiscal de consumidor eletrônica na situação \"Autorizada\"!",
         "", ui::clBlack},
        {"caixa fechado",
         [&] {
             Autorizado();
             Executa("INSERT INTO KORVA_PDV.FECHAMENTO (ID_FECHAMENTO, SEQUENCIAL_PDV, DATA_FECHAMENTO)"
                     " VALUES (1, 61, SYSDATE)");
         },
         "A", false, "Ocorreu um erro durante o cancelamento do Cupom! Fechamento de caixa já realizado.",
         "      Fechamento de caixa já realizado.", ui::clRed},
        {"gerenciador não cancelou",
         [&] {
             Executa("DELETE FROM KORVA_PDV.FECHAMENTO");
             Autorizado();
             gerenciador.Responde("nfce/cancela", "142260000000888|218|Cancelamento pendente na SEFAZ");
         },
         "A", true, "", "      Cancelamento pendente na SEFAZ", ui::clRed},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        runner.ClearRecord();
        c.prepara();
        const size_t pedidos = gerenciador.Pedidos("nfce/cancela").size();
        ui::ColorLog fita(nullptr);
        cupom->CancelarNFCe(6101, kChave, "Cliente desistiu da compra", &fita, "CAIXA1", teNFCE);
        EXPECT_EQ(Coluna("SITUACAO"), c.situacao);
        EXPECT_EQ(Coluna("CANCELAMENTO_MOTIVO"), "<null>");
        EXPECT_EQ(Valor("SELECT SUM(RECEBIMENTO_ENVIADO) FROM KORVA_PDV.CUPOM_RECEBIMENTO WHERE ID_CUPOM = 6101"), "3");
        EXPECT_EQ(gerenciador.Pedidos("nfce/cancela").size() - pedidos, c.pedido ? 1u : 0u);
        if (*c.mensagem) {
            EXPECT_TRUE(Mensagem(c.mensagem)) << ::testing::PrintToString(runner.MessageTexts());
        } else {
            EXPECT_TRUE(runner.Messages().empty()) << ::testing::PrintToString(runner.MessageTexts());
        }
        const auto l = Linhas(fita);
        ASSERT_GE(l.size(), 3u);
        EXPECT_EQ(l.front(), "   " + kSeparador);
        EXPECT_EQ(l[1], "   Cancelando NFCe...");
        EXPECT_EQ(l.back(), "   " + kSeparador);
        if (*c.linha) {
            const auto* linha = Linha(fita, c.linha);
            ASSERT_NE(linha, nullptr) << ::testing::PrintToString(l);
            EXPECT_EQ(linha->Color, c.cor);
        } else {
            EXPECT_EQ(l.size(), 3u);
        }
    }
}

TEST_F(CupomOperacoes, UmCancelamentoAceitoGravaOProtocoloEReabreSoOsRecebimentosDoCrediario) {
    Executa("INSERT INTO KORVA_PDV.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, DESCRICAO, CODIGO_FORMA_PGTO_SEFAZ)"
            " VALUES (6105, 'CREDIARIO DA LOJA', '05')");
    Executa("INSERT INTO KORVA_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, ID_CUPOM, ID_FORMA_PAGAMENTO, VALOR)"
            " VALUES (61013, 6101, 6105, 10)");
    Executa("UPDATE KORVA_PDV.CUPOM_RECEBIMENTO SET RECEBIMENTO_ENVIADO = 1 WHERE ID_CUPOM = 6101");
    Autorizado();
    ui::ColorLog fita(nullptr);
    cupom->CancelarNFCe(6101, kChave, "Cliente desistiu & pediu estorno", &fita, "CAIXA1", teNFCE);
    EXPECT_EQ(Coluna("SITUACAO || ' ' || CANCELAMENTO_PROTOCOLO || ' ' || CANCELAMENTO_USER || ' ' ||"
                     " SITUACAO_WS_OFFLINE"),
              "C 142260000000888 CAIXA1 P");
    EXPECT_EQ(Coluna("CANCELAMENTO_MOTIVO"), "Cliente desistiu & pediu estorno");
    EXPECT_NE(Coluna("CANCELAMENTO_DATA"), "<null>");
    EXPECT_EQ(Valor("SELECT ID_CUPOM_RECEBIMENTO FROM KORVA_PDV.CUPOM_RECEBIMENTO WHERE RECEBIMENTO_ENVIADO = 0"),
              "61013");
    const auto* linha = Linha(fita, "      Evento Registrado e Vinculado a NFCe!");
    ASSERT_NE(linha, nullptr) << ::testing::PrintToString(Linhas(fita));
    EXPECT_EQ(linha->Color, ui::clGreen);
    const auto pedidos = gerenciador.Pedidos("nfce/cancela");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Body, "ChaveNota=" + kChave +
                                   "&Justificativa=Cliente+desistiu+%26+pediu+estorno&CNPJ=61222333000144&Grupo=PDV");
}

TEST_F(CupomOperacoes, DentroDaTransacaoDoPdvOCancelamentoNaoConfirmaNada) {
    Autorizado();
    pdv->StartTransaction();
    cupom->CancelarNFCe(6101, kChave, "Cliente desistiu da compra", nullptr, "CAIXA1", teNFCE);
    ASSERT_TRUE(pdv->InTransaction());
    pdv->Rollback();
    EXPECT_EQ(Coluna("SITUACAO"), "A");
    EXPECT_EQ(Coluna("CANCELAMENTO_PROTOCOLO"), "<null>");
}

TEST_F(CupomOperacoes, AInutilizacaoDevolveOProtocoloE102NaoEErro) {
    TRetornoManager r = cupom->InutilizarNFCe("1", "20", "25", "Saltou a numeracao & o caixa travou", true, teNFCE);
    EXPECT_EQ(r.protocolo, "142260000000999");
    EXPECT_EQ(r.codigoRetorno, "102");
    EXPECT_EQ(r.descricaoRetorno, "Inutilizacao de numero homologado");
    const auto pedidos = gerenciador.Pedidos("nfce/inutiliza");
    ASSERT_EQ(pedidos.size(), 1u);
    const std::string ano = Valor("SELECT TO_CHAR(SYSDATE, 'YY') FROM DUAL");
    EXPECT_EQ(pedidos[0].Body, "Ano=" + ano +
                                   "&Serie=1&NFIni=20&NFFin=25&CNPJ=61222333000144"
                                   "&Justificativa=Saltou+a+numeracao+%26+o+caixa+travou");
    gerenciador.InutilizaCupom = "|241|Rejeicao: Um numero da faixa ja foi utilizado";
    std::string erro;
    try {
        cupom->InutilizarNFCe("1", "20", "25", "motivo da inutilizacao", true, teNFCE);
    } catch (const std::exception& e) {
        erro = e.what();
    }
    EXPECT_EQ(erro, "Rejeicao: Um numero da faixa ja foi utilizado");
    // Without MostrarExcecao the caller reads the record.
    EXPECT_EQ(cupom->InutilizarNFCe("1", "20", "25", "motivo da inutilizacao", false, teNFCE).codigoRetorno, "241");
}

// ---- print, e-mail, XML

TEST_F(CupomOperacoes, AImpressaoSegueAFormaDoCaixa) {
    Autorizado();
    struct Caso {
        const char* forma;
        const char* tipo;
        const char* pedido;  // the request that went out, "" none
        const char* entrega; // the verb the PDF was handed with, "" none
    } casos[] = {
        {"E", "I", "", ""},
        {"E", "R",
         "GET /ManagerAPIWeb/nfce/imprime?ChaveNota=K&Url=0&ModoImpressao=impressora&Impressora=BALCAO%20LOJA%201"
         "&quantidade=1&TextoLivre=SEGUNDA%20VIA",
         ""},
        {"L", "R", "GET /ManagerAPIWeb/nfce/imprime?chavenota=K&url=1&TextoLivre=SEGUNDA%20VIA", "print"},
        {"L", "I", "GET /ManagerAPIWeb/nfce/imprime?chavenota=K&url=1", "print"},
        {"P", "R", "POST /ManagerAPIWeb/printmanager", ""},
        {"P", "I", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.forma) + c.tipo);
        Executa(std::string("UPDATE KORVA_PDV.PDV SET FORMA_IMPRESSAO = '") + c.forma +
                "', NFCE_IMPRESSORA = 'BALCAO LOJA 1' WHERE SEQUENCIAL_PDV = 61");
        cupom->setarParametrosEDocNFCe(61, tcDBE, 61, oePDV);
        entregues.clear();
        const size_t antes = gerenciador.Pedidos().size();
        cupom->ImprimirNFe_NFCeManagerEdoc("6101", kChave, teNFCE, c.tipo);
        const auto todos = gerenciador.Pedidos();
        std::vector<peers::RecordedRequest> novos(todos.begin() + antes, todos.end());
        if (!*c.pedido) {
            EXPECT_TRUE(novos.empty());
            continue;
        }
        ASSERT_GE(novos.size(), 1u);
        std::string esperado = c.pedido;
        if (esperado.find("=K") != std::string::npos) esperado.replace(esperado.find("=K") + 1, 1, kChave);
        EXPECT_EQ(novos[0].Method + " " + (novos[0].Method == "POST" ? novos[0].Path : novos[0].Target), esperado);
        if (novos[0].Method == "POST") {
            EXPECT_EQ(novos[0].Body, "chave=" + kChave + "&Visao=TspdNFCe&sincronizadopm=0&cnpj=61222333000144&grupo=PDV");
        }
        if (*c.entrega) {
            ASSERT_EQ(entregues.size(), 1u);
            EXPECT_EQ(entregues[0].verbo, c.entrega);
            EXPECT_EQ(rtl::ReadFileBytes(entregues[0].arquivo).rfind("%PDF", 0), 0u);
        } else {
            EXPECT_TRUE(entregues.empty());
        }
    }
}

TEST_F(CupomOperacoes, UmPdfDeOutroServidorNaoEBaixado) {
    Autorizado();
    Executa("UPDATE KORVA_PDV.PDV SET FORMA_IMPRESSAO = 'L' WHERE SEQUENCIAL_PDV = 61");
    cupom->setarParametrosEDocNFCe(61, tcDBE, 61, oePDV);
    gerenciador.Responde("nfce/imprime", std::string("https://arquivos.example.invalid/") + kChave + ".pdf");
    std::string erro;
    try {
        cupom->ImprimirNFCe(kChave, nullptr);
    } catch (const std::exception& e) {
        erro = e.what();
    }
    EXPECT_NE(erro.find("não pertence ao servidor do Gerenciador"), std::string::npos) << erro;
    EXPECT_TRUE(entregues.empty());
}

TEST_F(CupomOperacoes, OXmlRecuperadoVaiParaAPastaTemporariaEAFaltaDeleEDita) {
    ui::ColorLog fita(nullptr);
    cupom->RecuperarXMLNFCe(kChave, &fita, 6101, teNFCE);
    EXPECT_NE(Linha(fita, "     Não foi possível recuperar o xml."), nullptr) << ::testing::PrintToString(Linhas(fita));
    const auto pedidos = gerenciador.Pedidos("nfce/consulta");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Target, "/ManagerAPIWeb/nfce/consulta?&Campos=xmldestinatario&Visao=TspdNFCe&Filtro=chave=" +
                                     kChave + "+and+situacao=AUTORIZADA&Limite=100&Inicio=0&Ordem=handle%20desc");

    Autorizado();
    runner.Answer("Deseja visualizar o arquivo XML referente ao cupom nº 6101?", ui::mrYes);
    ui::ColorLog outra(nullptr);
    cupom->RecuperarXMLNFCe(kChave, &outra, 6101, teNFCE);
    ASSERT_EQ(entregues.size(), 1u);
    EXPECT_EQ(entregues[0].verbo, "open");
    EXPECT_EQ(rtl::ReadFileBytes(entregues[0].arquivo), "<nfeProc versao=\"4.00\"/>");
    EXPECT_NE(Linha(outra, "      Arquivo xml gerado em: " + entregues[0].arquivo), nullptr)
        << ::testing::PrintToString(Linhas(outra));
}

TEST_F(CupomOperacoes, OEmailRegistraSuasLinhasMesmoQuandoOGerenciadorRecusa) {
    gerenciador.Responde("nfce/email", "EXCEPTION|EspdManException|Servidor SMTP fora do ar");
    ui::ColorLog fita(nullptr);
    std::string erro;
    try {
        cupom->EnviarEmailNFCe(6101, "cliente@exemplo.com.br", kChave, &fita, teNFCE);
    } catch (const std::exception& e) {
        erro = e.what();
    }
    EXPECT_EQ(erro, "EspdManException Servidor SMTP fora do ar");
    EXPECT_EQ(Linhas(fita), (std::vector<std::string>{"   " + kSeparador, "   Enviando e-mail...",
                                                      "      EXCEPTION|EspdManException|Servidor SMTP fora do ar",
                                                      "      E-mail enviado para: cliente@exemplo.com.br",
                                                      "   " + kSeparador}));
    // No address: nothing is asked.
    cupom->EnviarEmailNFCe(6101, "", kChave, &fita, teNFCE);
    EXPECT_EQ(gerenciador.Pedidos("nfce/email").size(), 1u);
}

// ---- the manager's configuration

TEST_F(CupomOperacoes, ANumeracaoAutomaticaELidaDaConfiguracaoDeCadaTipo) {
    struct Caso {
        const char* tipo;
        const char* caminho;
    } casos[] = {{"NFCE", "nfce/modo"}, {"NFE", "nfe/modo"}, {"MDFE", "mdfe/modo"}, {"CTE", "cte/modo"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        gerenciador.Responde(std::string(c.caminho) + "?GetConfig=1", "ModoOperacao=NORMAL\r\nNumeroAutomatico = 1\r\n");
        EXPECT_EQ(cupom->buscarNumeroAutomatico(c.tipo), "1");
        EXPECT_EQ(gerenciador.Pedidos(c.caminho).back().Target, std::string("/ManagerAPIWeb/") + c.caminho + "?GetConfig=1");
    }
    const size_t antes = gerenciador.Pedidos().size();
    EXPECT_EQ(cupom->buscarNumeroAutomatico("NFSE"), "");
    EXPECT_EQ(gerenciador.Pedidos().size(), antes);
    gerenciador.Responde("nfce/modo?GetConfig=1", "ModoOperacao=NORMAL");
    EXPECT_EQ(cupom->buscarNumeroAutomatico("NFCE"), "");
}

TEST_F(CupomOperacoes, ODanfeMostraAUnidadeTributadaQuandoUmItemVendeEmOutraUnidade) {
    NotaPropria(610001, "A", 6100);
    Executa("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, UNIDADE, UNIDADE_COMERCIAL)"
            " VALUES (610011, 610001, 'KG', 'KG')");
    Executa("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 610001)");
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        const char* valor;
    } casos[] = {
        {"todos na unidade tributada", [] {}, "0"},
        {"instalação KELMIRO", [&] { Executa("UPDATE KORVA.PARAMETERS SET NAME = 'Kelmiro'"); }, "1"},
        {"caixa vendida em unidades",
         [&] {
             Executa("UPDATE KORVA.PARAMETERS SET NAME = 'korva demonstração'");
             Executa("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, UNIDADE, UNIDADE_COMERCIAL)"
                     " VALUES (610012, 610001, 'KG', 'CX')");
         },
         "1"},
    };
    // The screen set up for the note's company, as its print does.
    tela->Q_NFe->Close();
    tela->Q_NFe->ParamByName("ID").SetValue(rtl::Variant(610001));
    tela->Q_NFe->Open();
    tela->setarParametrosEDoc();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        tela->informarUnidadeTributadaDanfe();
        const auto pedidos = gerenciador.Pedidos("nfe/modo");
        ASSERT_FALSE(pedidos.empty());
        EXPECT_EQ(pedidos.back().Target, std::string("/ManagerAPIWeb/nfe/modo?ImprimirUnidadeTributada=") + c.valor);
    }
    gerenciador.Responde("nfe/modo?ImprimirUnidadeTributada=1", "EXCEPTION|EspdManException|Configuracao bloqueada");
    EXPECT_THROW(tela->informarUnidadeTributadaDanfe(), std::exception);
}

TEST_F(CupomOperacoes, AFormaEscolhidaEADataDeEmissaoSoMudamNoCupomAindaNaoTransmitido) {
    struct Caso {
        const char* nome;
        const char* antes;  // ID_TRANSMITIDO, DATA_EMISSAO
        const char* forma;
        bool hoje;
    } casos[] = {
        {"não transmitido, do mês", "ID_TRANSMITIDO = NULL, DATA_EMISSAO = TRUNC(SYSDATE, 'MM') + 0.5", "9", true},
        {"transmitido, do mês anterior",
         "ID_TRANSMITIDO = 7, DATA_EMISSAO = ADD_MONTHS(TRUNC(SYSDATE, 'MM'), -1) + 0.5", "1", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa(std::string("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'D', TIPO_EMISSAO_NFCE = 1, ") + c.antes +
                " WHERE ID_CUPOM = 6101");
        gerenciador.DefineNFCe(kChave, {"", "", "Aguardando transmissao", "REGISTRADA"});
        cupom->EnviarNFCe(6101, nullptr, kOffline, teNFCE);
        EXPECT_EQ(Coluna("TIPO_EMISSAO_NFCE"), c.forma);
        EXPECT_EQ(Coluna("CASE WHEN TRUNC(DATA_EMISSAO) = TRUNC(SYSDATE) THEN 'hoje' ELSE 'antes' END"),
                  c.hoje ? "hoje" : "antes");
    }
}

TEST_F(CupomOperacoes, AConsultaSoRelataEOPreviewMostraOPdfDoCaminhoDaNFe) {
    Autorizado();
    Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 6101");
    ui::ColorLog fita(nullptr);
    const TRetornoManager r = cupom->ConsultarNFCe(6101, kChave, &fita, teNFCE);
    EXPECT_EQ(r.situacao, "A");
    EXPECT_EQ(r.protocolo, "142260000000100");
    EXPECT_EQ(Coluna("SITUACAO"), "P");
    EXPECT_EQ(Linhas(fita), (std::vector<std::string>{"   " + kSeparador, "   Consultando NFCe...",
                                                      "      Aguardando retorno da SEFAZ...",
                                                      "      Autorizado o uso da NFCe", "   Término da Consulta.",
                                                      "   " + kSeparador}));
    gerenciador.Responde("nfe/imprime", "https://127.0.0.1:" + std::to_string(gerenciador.Porta()) +
                                            "/ManagerAPIWeb/pdf/" + kChave + ".pdf");
    cupom->PreviewNFCe(kChave, &fita);
    const auto pedidos = gerenciador.Pedidos("nfe/imprime");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Target, "/ManagerAPIWeb/nfe/imprime?chavenota=" + kChave + "&url=1&ModoImpressao=PDF");
    ASSERT_EQ(entregues.size(), 1u);
    EXPECT_EQ(entregues[0].verbo, "open");
}

TEST_F(CupomOperacoes, UmPendenteEmStandByPerdeAMarcaDeResolverAContingencia) {
    Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'P', RESOLVER_CONTINGENCIA_OFFLINE = 1 WHERE ID_CUPOM = 6101");
    gerenciador.DefineNFCe(kChave, {"", "", "", "REGISTRADA"});
    gerenciador.Responde("nfce/resolve", "EXCEPTION|EspdManNFCeStandByException|Manager em stand-by");
    EXPECT_FALSE(cupom->ReenviarNFCe(6101, nullptr, kOffline, "CAIXA1", teNFCE, 1));
    EXPECT_EQ(Coluna("RESOLVER_CONTINGENCIA_OFFLINE"), "0");
    EXPECT_TRUE(gerenciador.Pedidos("nfce/descarta").empty());
    // Not pending (docPendente 0), the mark stays.
    Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'P', RESOLVER_CONTINGENCIA_OFFLINE = 1 WHERE ID_CUPOM = 6101");
    cupom->ReenviarNFCe(6101, nullptr, kOffline, "CAIXA1", teNFCE, 0);
    EXPECT_EQ(Coluna("RESOLVER_CONTINGENCIA_OFFLINE"), "1");
}

TEST_F(CupomOperacoes, UmCupomEmitidoComoNFeCancelaEInutilizaPelosCaminhosDaNFe) {
    Executa("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'A', TIPO_NOTA = 'NFE' WHERE ID_CUPOM = 6101");
    gerenciador.DefineNFe(kChave, {"142260000000555", "100", "Autorizado o uso da NF-e", "AUTORIZADA"});
    gerenciador.Responde("nfe/cancela", [this](const peers::RecordedRequest&) {
        gerenciador.DefineNFe(kChave, {"142260000000555", "101", "Cancelamento de NF-e homologado", "CANCELADA", "", "",
                                       "18/12/2026 11:20:30", "", "", "", "142260000000666"});
        return std::string("142260000000666|135|Evento registrado e vinculado a NF-e");
    });
    ui::ColorLog fita(nullptr);
    cupom->CancelarNFCe(6101, kChave, "Cliente desistiu da compra", &fita, "CAIXA1", TeNFE);
    EXPECT_EQ(Coluna("SITUACAO || ' ' || CANCELAMENTO_PROTOCOLO"), "C 142260000000666");
    EXPECT_NE(Linha(fita, "   Cancelando NFe..."), nullptr);
    EXPECT_NE(Linha(fita, "      Evento Registrado e Vinculado a NFe!"), nullptr) << ::testing::PrintToString(Linhas(fita));
    EXPECT_TRUE(gerenciador.Pedidos("nfce/cancela").empty());
    gerenciador.Responde("nfe/inutiliza", "142260000000999|102|Inutilizacao de numero homologado");
    EXPECT_EQ(cupom->InutilizarNFCe("2", "7", "7", "Numero saltado no caixa", true, TeNFE).codigoRetorno, "102");
    ASSERT_EQ(gerenciador.Pedidos("nfe/inutiliza").size(), 1u);
    EXPECT_TRUE(gerenciador.Pedidos("nfce/inutiliza").empty());
}
