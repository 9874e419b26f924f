// "Documentos" of the in-process screen through its button, on a load whose
// authorised NF-e is the demo's sales invoice 7501 with its two receivables
// collected by slip on account 701 (both slips stored): the stored slips
// shown again, the account that registers its slips online, the duplicate
// layouts, a note in contingency that may print beside one in normal form
// that may not, and settled receivables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Preview.h"
#include "platform/rtl/exception.h"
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
};

TEST_F(DocumentosNativo, StoredSlipsAreShownAgainAndAnOnlineAccountPrintsNothing) {
    Resultado r = ClicaDocumentos();
    EXPECT_EQ(r.impressos, 1) << r.log;
    EXPECT_TRUE(r.caixas.empty()) << r.caixas.front();

    Executa("UPDATE KORVA_FIN.CONTA_CORRENTE SET ID_CONTA_PLUGBOLETO = '7f3c-701' WHERE SEQUENCIAL_CONTA_CORRENTE = 701");
    r = ClicaDocumentos();
    EXPECT_EQ(r.impressos, 0);
    EXPECT_TRUE(r.previas.empty());
    EXPECT_NE(r.log.find("Títulos a Receber"), std::string::npos) << r.log;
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

}  // namespace
