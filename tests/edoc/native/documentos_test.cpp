// "Documentos" of the in-process screen through its button, on a load whose
// authorised NF-e is the demo's sales invoice 7501 with its two receivables
// collected by slip on account 701 (both slips stored): the stored slips
// shown again, the account that registers its slips online (against the
// loopback registration service), the duplicate layouts, a note in
// contingency that may print beside one in normal form that may not,
// settled receivables, and the vouchers and pending stubs that follow.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "banking/U_PlugBoleto.h"
#include "edoc/common/U_eDocImpressaoDuplicata.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Preview.h"
#include "platform/report/banded.h"
#include "platform/rtl/exception.h"
#include "support/peer_plugboleto.h"
#include "tests/edoc/native/base_nativa.h"

using namespace korva;

namespace {

class DocumentosNativo : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, NUMERO_ROMANEIO, CODIGO_EMPRESA) VALUES (6300, 6300,"
                " 1)");
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO, SITUACAO,"
                " TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, NOME_DEST, VALOR_TOTAL, ORIGEM) VALUES (6301, 1, 1, 1, 'A', 1,"
                " 7501, '1', 'COOPERATIVA VALE DO RIO', 3000, 'A')");
        Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = 6301, SEQUENCIAL_ROMANEIO = 6300"
                " WHERE SEQUENCIAL_NOTA_SAIDA = 75001");
        Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER,"
                " NOME_ARQUIVO, BOLETO_IMPRESSO, DATA_CRIACAO, ORIGEM) SELECT 75032, 75012, 'Tit99575012.pdf',"
                " BOLETO_IMPRESSO, SYSDATE, 'A' FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE ID_TITULO_RECEBER_BOLETO = 75031");
        Executa("INSERT INTO KORVA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA,"
                " SEQUENCIAL_CONTA_CORRENTE, VERSAO_PATCH, HOMOLOGADO) VALUES (6390, 75, 701, '2026.1', 1)");
        Executa("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO)"
                " VALUES (6391, 'CARTEIRA', 'CA')");
        runner.OnForm("TF_Preview", [this](ui::Form& p) {
            previas.push_back(p.Caption());
            std::string texto;
            for (const report::Page& pagina : static_cast<TF_Preview&>(p).GetDocument().Pages())
                for (const report::Item& i : pagina.Items())
                    if (const auto* t = std::get_if<report::TextItem>(&i)) texto += t->text + "|";
            textosPrevias.push_back(texto);
            p.Close();
        }, ui::HeadlessRunner::kAlways);
        anterior = DefineExecutorArquivo(
            [this](const std::string& verbo, const std::string& arquivo) { entregues.push_back(verbo + " " + arquivo); });
    }
    void TearDown() override {
        DefineExecutorArquivo(anterior);
        BaseNativa::TearDown();
    }
    void Duplicatas(const std::string& layout) {
        Executa("UPDATE KORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 6391 WHERE SEQUENCIAL_PEDIDO = 75101");
        Executa("UPDATE KORVA.CONFIG_KORVA SET IMPRIME_DUPLICATA = " + (layout.empty() ? "NULL" : "'" + layout + "'"));
    }
    struct Resultado {
        std::vector<std::string> caixas, previas;
        std::string log;
        int impressos = 0;
    };
    // Every note of the load ticked, then "Documentos".
    Resultado ClicaDocumentos() {
        Resultado r;
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        const size_t antes = runner.Messages().size();
        previas.clear();
        textosPrevias.clear();
        entregues.clear();
        NoRomaneio(6300, [&](TF_eDoc_Nativo& t) {
            ui::Application->UserClick(t.b_SelecionarTodos);
            EXPECT_TRUE(t.btnDocumentos->Visible() && t.btnDocumentos->Enabled());
            try {
                ui::Application->UserClick(t.btnDocumentos);
            } catch (const rtl::EAbort&) {
            }
            EXPECT_TRUE(t.btnDocumentos->Enabled());
            r.log = t.RichProgresso->Text();
        });
        for (size_t i = antes; i < runner.Messages().size(); ++i) r.caixas.push_back(runner.Messages()[i].Text);
        r.previas = previas;
        for (const auto& e : entregues) r.impressos += e.rfind("print ", 0) == 0;
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (7, 8, 9)"), "0");
        return r;
    }

    ExecutorArquivo anterior;
    std::vector<std::string> entregues, previas;
    // The texts of each report previewed, joined by "|".
    std::vector<std::string> textosPrevias;
};

TEST_F(DocumentosNativo, StoredSlipsAreShownAgain) {
    Resultado r = ClicaDocumentos();
    EXPECT_EQ(r.impressos, 1) << r.log;
    EXPECT_TRUE(r.caixas.empty()) << r.caixas.front();
}

TEST_F(DocumentosNativo, ConfiguredDuplicateLayouts) {
    const struct {
        const char* valor;
        int previas;
        const char* caixa;
    } casos[] = {
        {"padrao", 1, nullptr},
        {"", 0, nullptr},
        {"X", 0, "Layout de Duplicata (X) não homologado para o eDoc! Verifique os parametros de configuração do sistema."},
        {"EX_EDOC_IMPRESSAO_DUPLICATA_LISPARO", 0, "Não foi possível executar a impressão da(s) duplicata(s)!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        Duplicatas(c.valor);
        const Resultado r = ClicaDocumentos();
        EXPECT_EQ(static_cast<int>(r.previas.size()), c.previas);
        if (c.caixa)
            EXPECT_EQ(r.caixas, (std::vector<std::string>{c.caixa}));
        else
            EXPECT_TRUE(r.caixas.empty()) << r.caixas.front();
    }
}

TEST_F(DocumentosNativo, ANoteInContingencyMayPrintAndTheSameInNormalFormMayNot) {
    const struct {
        int forma;
        bool recusa;
    } casos[] = {{4, false}, {1, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.forma);
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', FORMA_EMISSAO = " + std::to_string(c.forma) +
                " WHERE ID_NOTA_FISCAL = 6301");
        const Resultado r = ClicaDocumentos();
        const std::string recusa = "Não é permitido a impressão dos Documentos da(s) nota(s) 7501 pois somente é "
                                   "permitido a impressão de Documentos de notas fiscais Autorizadas ou Emitidas em "
                                   "Contingência! ";
        EXPECT_EQ(r.caixas == std::vector<std::string>{recusa}, c.recusa) << (r.caixas.empty() ? "" : r.caixas[0]);
        EXPECT_EQ(r.impressos, c.recusa ? 0 : 1) << r.log;
    }
}

TEST_F(DocumentosNativo, SettledReceivablesAreToldAndNoSlipIsShown) {
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET DATA_BAIXA = TRUNC(SYSDATE) WHERE SEQUENCIAL_TITULO_RECEBER IN (75011,"
            " 75012)");
    const Resultado r = ClicaDocumentos();
    EXPECT_EQ(r.impressos, 0);
    EXPECT_EQ(r.caixas, (std::vector<std::string>{"Os Títulos a Receber estão baixados! Para reimprimir os boletos "
                                                  "precisa ser feito direto no programa de Títulos a Receber."}));
}

// A receivable without its slip yet: the slip question asks; "Cancela"
// stops the slips, "Não" shows only the slips already made.
TEST_F(DocumentosNativo, TheSlipQuestionCancelsTheSlipsOrKeepsThemToTheOnesMade) {
    Executa("DELETE FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE ID_TITULO_RECEBER_BOLETO = 75032");
    const struct {
        const char* botao;
        int impressos;
    } casos[] = {{"btnCancela", 0}, {"btnNao", 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.botao);
        bool perguntou = false;
        runner.OnForm("TF_eDoc_MensagemBoleto", [&](ui::Form& f) {
            perguntou = true;
            ui::Application->UserClick(f.Find<ui::Control>(c.botao));
        });
        const Resultado r = ClicaDocumentos();
        EXPECT_TRUE(perguntou);
        EXPECT_EQ(r.impressos, c.impressos) << r.log;
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = 75012"),
                  "0");
    }
}

// The statement the duplicate layout prints from follows the company's
// activity and the load: its portfolio receivables elsewhere; in a
// meat-packer or soap maker the receivables of any species, the payment
// condition's instalments when an agent of the load has commission type 3,
// and the marchant's duplicates for a load of the company's own
// distribution or whose agent is the client itself. Each statement opens.
TEST_F(DocumentosNativo, TheDuplicateStatementFollowsTheActivityAndTheLoad) {
    Executa("UPDATE KORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 6300, CODIGO_CLIENTE = 401 WHERE SEQUENCIAL_PEDIDO = 75101");
    Executa("INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (3, 'REVENDA', 'N')");
    Executa("INSERT INTO KORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (4, 'MARCHANT', 'R')");
    Executa("INSERT INTO KORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, NOME_FANTASIA, ID_ENTIDADE) VALUES (6392,"
            " 'AGENTE', (SELECT ID_ENTIDADE FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 401))");
    const struct {
        const char* caso;
        const char* ramo;
        const char* distribuir;
        const char* tipoComissao;
        const char* sql;
    } casos[] = {
        {"outro ramo", "INDUSTRIA", "NULL", "NULL", kSqlImpressaoDuplicata},
        {"frigorífico", "FRIG", "NULL", "NULL", kSqlImpressaoDuplicataMetodoC},
        {"agente tipo 3", "SOAP", "NULL", "3", kSqlDuplicataSemTitulo},
        {"distribuição própria", "FRIG", "'C'", "NULL", kSqlDuplicataMarchant},
        {"marchant", "frig", "NULL", "4", kSqlDuplicataMarchant},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Executa(std::string("UPDATE KORVA_FIS.EMPRESA SET RAMO_ATIVIDADE = '") + c.ramo + "' WHERE CODIGO_EMPRESA = 1");
        Executa(std::string("UPDATE KORVA_VEN.ROMANEIO SET DISTRIBUIR = ") + c.distribuir +
                " WHERE SEQUENCIAL_ROMANEIO = 6300");
        Executa(std::string("UPDATE KORVA_FIN.REPRESENTANTE SET ID_TIPO_COMISSAO = ") + c.tipoComissao +
                " WHERE CODIGO_REPRESENTANTE = 6392");
        Executa(std::string("UPDATE KORVA_VEN.PEDIDO SET CODIGO_REPRESENTANTE = ") +
                (std::string(c.tipoComissao) == "NULL" ? "NULL" : "6392") + " WHERE SEQUENCIAL_PEDIDO = 75101");
        std::string escolhida;
        Executa("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14");
        NoRomaneio(6300, [&](TF_eDoc_Nativo& t) {
            ui::Application->UserClick(t.b_SelecionarTodos);
            ui::Application->UserClick(t.btnDocumentos);
            escolhida = t.sql_impressao_duplicata;
        });
        EXPECT_EQ(escolhida, c.sql);
    }
    for (const char* sql : {kSqlImpressaoDuplicata, kSqlImpressaoDuplicataMetodoC, kSqlDuplicataMarchant,
                            kSqlDuplicataSemTitulo}) {
        SCOPED_TRACE(sql);
        EXPECT_NO_THROW(ConsultaAberta(sql));
    }
    // The receivables of 7501 (slip species) in the any-species statement.
    auto q = ConsultaAberta(std::string(kSqlImpressaoDuplicataMetodoC) + " AND NS.SEQUENCIAL_NOTA_SAIDA = 75001");
    EXPECT_EQ(q->RecordCount(), 2);
}

// The return voucher of the last note and the list of the load's clients'
// invoices whose stub is still out follow the slips.
TEST_F(DocumentosNativo, TheReturnVoucherAndThePendingStubListFollowTheSlips) {
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_CLIENTE, NOTA_ENTRADA,"
            " SERIE, VALOR_TOTAL, ID_NOTA_FISCAL, VOUCHER_UTILIZADO) VALUES (6380, 1, 401, 880, '2', 230.5, 6301, 0)");
    Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_EMPRESA, CODIGO_CLIENTE,"
            " DATA, OPERACAO, OPCAO_DEVOLUCAO, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_NOTA_SAIDA)"
            " VALUES (6381, 1, 401, TRUNC(SYSDATE), 'P', 'C', 6380, 75001)");
    const struct {
        const char* caso;
        std::vector<std::string> ajustes;
        std::vector<std::string> previas;
        bool listaNomeia7501;
    } casos[] = {
        {"lista desligada", {}, {"VOUCHER"}, false},
        {"voucher e canhoto pendente",
         {"UPDATE KORVA_VEN.PARAMETROS SET IMPRIME_CANHOTO_PENDENTE_FAT = 1, CANHOTO_PENDENTE_DIAS = 1"
          " WHERE CODIGO_EMPRESA = 1"},
         {"VOUCHER", "Relação de Canhotos"}, true},
        // 7501's stub came back; the client's other invoices out long enough are still listed.
        {"canhoto devolvido",
         {"INSERT INTO KORVA_MAT.NOTA_SAIDA_CANHOTO (SEQUENCIAL_NOTA_SAIDA, NUMERO_CANHOTO, DATA_RECEBIMENTO)"
          " VALUES (75001, 'CAN-7501', TRUNC(SYSDATE))"},
         {"VOUCHER", "Relação de Canhotos"}, false},
        {"canhotos no prazo", {"UPDATE KORVA_VEN.PARAMETROS SET CANHOTO_PENDENTE_DIAS = 5 WHERE CODIGO_EMPRESA = 1"},
         {"VOUCHER"}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (const std::string& ajuste : c.ajustes) Executa(ajuste);
        const Resultado r = ClicaDocumentos();
        EXPECT_EQ(r.previas, c.previas) << r.log;
        ASSERT_EQ(textosPrevias.size(), c.previas.size());
        for (const char* t : {"|880|", "|7501|", "|230,50|"})
            EXPECT_NE(textosPrevias[0].find(t), std::string::npos) << t << " em " << textosPrevias[0];
        if (c.previas.back() == "Relação de Canhotos") {
            EXPECT_EQ(textosPrevias.back().find("|7501|") != std::string::npos, c.listaNomeia7501) << textosPrevias.back();
        }
    }
}

// "Documentos" on an account served by the slip registration service
// (played by the loopback PlugBoleto peers): the load's receivables
// numbered where they have no bank number yet and registered, the first
// slip shown, and no other paper.
class DocumentosNativoPlugBoleto : public DocumentosNativo {
protected:
    void SetUp() override {
        DocumentosNativo::SetUp();
        peer.Start();
        salvo = teste::ApontaPlugBoleto(peer);
        peer.CnpjCedente = "12345678000195";
        Executa("UPDATE KORVA_FIS.EMPRESA SET CGC = '12.345.678/0001-95' WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET TIPO_REMESSA = 'CNAB400', ID_CONTA_PLUGBOLETO = '7f3c-701',"
                " TIPO_IMPRESSAO_PLUGBOLETO = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    }
    void TearDown() override {
        for (const auto& v : peer.Violacoes()) ADD_FAILURE() << "peer: " << v;
        peer.Stop();
        ConfiguracaoPlugBoleto() = salvo;
        TServicosPlugBoleto::SetProducao("");
        DocumentosNativo::TearDown();
    }
    std::string Coluna(const char* coluna, int titulo) {
        return Valor(std::string("SELECT ") + coluna +
                     " FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " + std::to_string(titulo));
    }
    size_t Inclusoes() { return peer.Pedidos("POST", "/api/v1/boletos/lote").size(); }

    teste::PeerPlugBoleto peer;
    TConfiguracaoPlugBoleto salvo;
};

TEST_F(DocumentosNativoPlugBoleto, TheLoadsReceivablesAreNumberedRegisteredAndTheFirstSlipShown) {
    Executa("UPDATE KORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL WHERE SEQUENCIAL_TITULO_RECEBER IN (75011, 75012)");
    // Duplicates, vouchers and lists are not this account's: none is shown.
    Duplicatas("padrao");
    const Resultado r = ClicaDocumentos();
    EXPECT_NE(Coluna("NUMERO_TITULO_BANCO", 75011), "<null>") << r.log;
    EXPECT_NE(Coluna("NUMERO_TITULO_BANCO", 75012), "<null>") << r.log;
    EXPECT_NE(r.log.find("Incluindo Boletos no PlugBoleto. Por Favor, Aguarde..."), std::string::npos) << r.log;
    EXPECT_EQ(Inclusoes(), 2u);
    EXPECT_NE(Coluna("ID_INTEGRACAO_PLUGBOLETO", 75011), "<null>") << r.log;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (9, 10, 12, 13)"), "0");
    for (const auto& c : r.caixas) ADD_FAILURE() << c;
    EXPECT_TRUE(r.previas.empty());
    EXPECT_EQ(r.impressos, 0);
    ASSERT_EQ(entregues.size(), 1u);
    EXPECT_EQ(entregues[0].rfind("open ", 0), 0u) << entregues[0];
    EXPECT_NE(entregues[0].find(Coluna("ID_INTEGRACAO_PLUGBOLETO", 75011)), std::string::npos) << entregues[0];
}

}  // namespace
