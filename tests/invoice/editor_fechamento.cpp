// Saving, closing and reopening an invoice in the editor as a clerk does
// it: the divergences the server finds decide the situation, the access
// key's standing at the tax authority (a loopback authority) and the
// automatic confirmation event, the refusals of the reopen, a failure at
// each step of the close leaving the store as it was, the write-off with
// its justification and the hand-over to the analysts.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "banking/api/Integracao_API.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/dialogs/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "invoice/register/U_Consulta_Divergencia_Baixar.h"
#include "platform/oracle/packages.h"
#include "platform/rtl/timezone.h"
#include "tests/invoice/commands_apoio.h"

namespace comandos_teste {
namespace {

namespace fs = std::filesystem;
using Editor = korva::TF_Nota_Entrada_Detalhe_Novo;

const char* const kChave = "42261111222333000181550010000123451000123456";
const char* const kHistorico =
    "SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = '42261111222333000181550010000123451000123456'";
const char* const kFila = "SELECT SITUACAO_NFE FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO = 71";

class Fechamento : public RegistroTeste {
protected:
    void SetUp() override {
        RegistroTeste::SetUp();
        NotaTeste n = Nota(9301, 801);
        n.chave = kChave;
        NovaNota(n);
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET ESPECIE = 'NFE' WHERE SEQUENCIAL_NOTA_ENTRADA = 9301");
        Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO) VALUES (88001, 'ADUBO NPK')");
        Item(88001, 10, 10);
    }
    void TearDown() override {
        korva::definePastaConfiguracaoEdoc("");
        if (!pasta.empty()) {
            std::error_code ec;
            fs::remove_all(pasta, ec);
        }
        RegistroTeste::TearDown();
    }
    void Item(int material, double quantidade, double unitario) {
        Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                " QUANTIDADE_UND, VALOR_UNITARIO, VALOR_TOTAL)"
                " VALUES (:seq, 9301, :m, :q, :u, :t)",
                {{"seq", rtl::Variant(material + 1000.0)},
                 {"m", rtl::Variant(material)},
                 {"q", rtl::Variant(quantidade)},
                 {"u", rtl::Variant(unitario)},
                 {"t", rtl::Variant(quantidade * unitario)}});
    }
    // A delivered purchase order of the material.
    void Ordem(int material, double quantidade, double unitario) {
        Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA,"
                " NUMERO_ORDEM_COMPRA) VALUES (9301, 2026, 55)");
        Executa("INSERT INTO KORVA_MAT.ITEM_ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL,"
                " QUANTIDADE, VALOR_UNITARIO) VALUES (2026, 55, :m, :q, :u)",
                {{"m", rtl::Variant(material)}, {"q", rtl::Variant(quantidade)}, {"u", rtl::Variant(unitario)}});
    }
    // The register opened on the invoice and the editor on it; `olha` runs
    // on the editor on screen, which then closes if still shown.
    void Edita(const std::function<void(Editor&)>& olha) {
        if (!registro) {
            ASSERT_NE(Abre(), nullptr);
            for (ui::CheckBox* c : {registro->CkbAbertas, registro->CkbAdvertencia, registro->CkbDivergentes,
                                    registro->ChkAgAnalise, registro->CkbFechadas})
                c->Checked = true;
            Localiza(0, "801");
        }
        runner->OnForm("TF_Nota_Entrada_Detalhe_Novo", [&](ui::Form& f) {
            olha(static_cast<Editor&>(f));
            if (f.Visible()) {
                runner->Answer("Deseja realmente sair", ui::mrYes);
                ui::Application->UserClick(static_cast<Editor&>(f).B_Sair);
            }
        });
        ui::Application->UserClick(registro->B_Altera);
    }
    // The loopback authority, the settings of the company's NF-e component
    // and the check of the key's standing on close.
    void Autoridade() {
        std::string modelo = (fs::temp_directory_path() / "korva-fechamento-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz = std::make_unique<peers::SefazTeste>(KORVA_TEST_DATA "/fiscal/esquemas");
        sefaz->Start();
        sefaz->EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "SC");
        korva::definePastaConfiguracaoEdoc(pasta.string() + "/");
        Executa("UPDATE KORVA_NFE.PARAMETROS SET CAMINHO_CERTIFICADO = :c, SENHA_CERTIFICADO = :s WHERE CODIGO_EMPRESA = 1",
                {{"c", rtl::Variant(peers::SharedPki().ClientP12.string())},
                 {"s", rtl::Variant(peers::SharedPki().P12Password)}});
        Executa("UPDATE KORVA.CONFIG_KORVA SET VALIDA_SITUACAO_NE_FECHAMENTO = 1");
        Executa("INSERT INTO KORVA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CHAVE, CODIGO_EMPRESA, SITUACAO_NFE)"
                " VALUES (71, :k, 1, 'AUTORIZADA')",
                {{"k", rtl::Variant(std::string(kChave))}});
    }
    // The reclassification webhook configured and enabled.
    void Webhooks() {
        Executa("INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) VALUES (1,"
                " 'TalvorenWebhooks', 'https://127.0.0.1:1/webhooks')");
        Executa("INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API,"
                " NOME_RECURSO) VALUES (1, 1, 'Reclassificacao')");
    }
    // What makes a component of the item stocked; each can be left out.
    struct Composto {
        bool semProdutoDoComponente = false, semProdutoDoItem = false, semTipoEfd = false, semEstoque = false;
    };
    // A component (material 88002) of the invoice's item 89001.
    void CompostoEstocado(const Composto& c) {
        Executa("INSERT INTO KORVA_FIS.TIPO_ITEM_EFD (ID_TIPO_ITEM_EFD, CODIGO, DESCRICAO) VALUES (1, '04',"
                " 'Produto Acabado')");
        Executa(std::string("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, ID_TIPO_ITEM_EFD) VALUES (88002,"
                            " 'CORTE BOVINO', ") + (c.semTipoEfd ? "NULL" : "1") + ")");
        if (!c.semProdutoDoComponente)
            Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (1, 88002)");
        if (!c.semProdutoDoItem)
            Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (2, 88001)");
        if (!c.semEstoque)
            Executa("INSERT INTO KORVA_MAT.CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_MATERIAL, CODIGO_EMPRESA, CODIGO_MATERIAL,"
                    " QUANTIDADE, TIPO_MOVIMENTO) VALUES (77001, 1, 88002, 4, 'E')");
        Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA_COMPOSTO (ID_ITEM_ENTRADA_COMPOSTO, SEQUENCIAL_ITEM_ENTRADA,"
                " CODIGO_MATERIAL, QUANTIDADE, SEQUENCIAL_ESTOQUE) VALUES (1, 89001, 88002, 4, 77001)");
    }
    std::string Situacao() { return Valor("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9301"); }
    // What a close may touch, as text, to compare a store before and after.
    std::string Estado() {
        std::string s;
        for (const char* sql :
             {"SELECT SITUACAO || '|' || DATA_BAIXA_DIVERGENCIA || '|' || IMPORTADA || '|' || VALOR_RESSARCIMENTO"
              " FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9301",
              "SELECT COUNT(*) || '/' || NVL(SUM(ID_NOTA_ENTRADA_DIVERGENCIA), 0) FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA"
              " WHERE SEQUENCIAL_NOTA_ENTRADA = 9301",
              "SELECT COUNT(*) || '/' || MAX(OBSERVACAO) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 9301",
              "SELECT COUNT(*) || '/' || MAX(DATA_FIM_PROCESSO) FROM KORVA_VEN.LOTE_DEVOLUCAO",
              kHistorico, "SELECT COUNT(*) FROM KORVA.LOG_KORVA"})
            s += Valor(sql) + "\n";
        return s;
    }
    fs::path pasta;
    std::unique_ptr<peers::SefazTeste> sefaz;
};

// ---------------------------------------------------------------- evaluation and save

TEST_F(Fechamento, SavingSetsTheSituationFromWhatTheServerFinds) {
    struct Caso {
        const char* nome;
        std::function<void(Fechamento&)> prepara;
        const char* situacao;
        bool viewer;
    };
    const Caso casos[] = {
        {"only resolved rows", [this](Fechamento&) {
             Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA,"
                       " SEQUENCIAL_NOTA_ENTRADA, TIPO, DESCRICAO, SITUACAO) VALUES (9, 9301, 'O', 'JA RESOLVIDA', 'R')");
         }, "F", false},
        {"quantity above the order", [this](Fechamento&) { Ordem(88001, 8, 10); }, "D", true},
        {"IPI of the items differs", [this](Fechamento&) {
             Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET VALOR_IPI = 5 WHERE SEQUENCIAL_NOTA_ENTRADA = 9301");
         }, "V", true},
    };
    // Divergences shown in the viewer, not in the purchase-divergence console.
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET UTILIZA_CONSOLE_DIVERGENCIA = 0 WHERE CODIGO_EMPRESA = 1");
    int vistas = 0;
    std::vector<std::string> tipos;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        vistas = 0;
        tipos.clear();
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA WHERE SEQUENCIAL_NOTA_ENTRADA = 9301");
        Executa("DELETE FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE");
        Executa("DELETE FROM KORVA_MAT.ITEM_ORDEM_COMPRA");
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A', VALOR_IPI = 0 WHERE SEQUENCIAL_NOTA_ENTRADA = 9301");
        c.prepara(*this);
        // Shown by the save's evaluation and again by the close it runs.
        if (c.viewer) runner->OnForm("TF_Consulta_Divergencia_Detalhe_Novo", [&](ui::Form& f) {
            auto& v = static_cast<korva::TF_Consulta_Divergencia_Detalhe_Novo&>(f);
            ++vistas;
            for (v.Q_Compra->First(); !v.Q_Compra->Eof(); v.Q_Compra->Next())
                tipos.push_back(v.Q_Compra->FieldByName("TIPO").AsString());
            ui::Application->UserClick(v.B_Sair);
        }, 2);
        std::string envia;
        if (c.viewer) runner->Answer("Deseja realmente sair", ui::mrYes);
        Edita([&](Editor& e) {
            ui::Application->UserClick(e.B_Grava);
            envia = e.EnviaWebHooks;
            EXPECT_FALSE(e.Visible());
        });
        EXPECT_TRUE(falhas.empty()) << falhas[0];
        falhas.clear();
        EXPECT_EQ(Situacao(), c.situacao);
        EXPECT_EQ(vistas, c.viewer ? 2 : 0);
        if (c.viewer) {
            ASSERT_FALSE(tipos.empty());
            EXPECT_EQ(tipos[0], std::string(c.situacao) == "D" ? "O" : "A");
        }
        EXPECT_EQ(envia, std::string(c.situacao) == "F" ? "S" : "N");
        registro->Free();
        registro = nullptr;
    }
    // The server's findings carry both amounts.
    EXPECT_EQ(Valor("SELECT VALOR_A || '/' || VALOR_B FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 9301 AND SITUACAO = 'P'"),
              "5/0");
}

TEST_F(Fechamento, AChangedNumberWritesOneAuditRowAndAnUnchangedOneNone) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET ATIVA_LOG_AUDITORIA = 0");
    // A warning keeps the invoice open ("V"): a closed one is saved without the audit.
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET VALOR_IPI = 5 WHERE SEQUENCIAL_NOTA_ENTRADA = 9301");
    runner->OnForm("TF_Consulta_Divergencia_Detalhe_Novo", [](ui::Form& f) { f.Close(); }, 4);
    runner->Answer("Deseja realmente sair", ui::mrYes, 2);
    Edita([&](Editor& e) { ui::Application->UserClick(e.B_Grava); });
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.LOG_KORVA"), "0");
    Edita([&](Editor& e) {
        e.MainTable->FieldByName("NOTA_ENTRADA").SetAsInteger(802);
        ui::Application->UserClick(e.B_Grava);
    });
    ASSERT_TRUE(falhas.empty()) << falhas[0];
    EXPECT_EQ(Valor("SELECT NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9301"), "802");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.LOG_KORVA"), "1");
    EXPECT_EQ(Valor("SELECT OBSERVACAO FROM KORVA.LOG_KORVA"),
              "(Alteração) Numero Antigo da Nota: 801 - Numero Novo da Nota: 802 - Usuário: DEMO - Data: 20/11/2026");
    EXPECT_EQ(Valor("SELECT FORM || '/' || ACTION FROM KORVA.LOG_KORVA"), "F_Nota_Entrada_Detalhe/update");
}

// ---------------------------------------------------------------- the authority

TEST_F(Fechamento, ACancelledKeyRefusesTheCloseAndMarksTheQueueRow) {
    Autoridade();
    for (const std::string& documento : {peers::NfeProcTeste(kChave, "101"), peers::ResNFeTeste(kChave, "3")}) {
        Executa("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET SITUACAO_NFE = 'AUTORIZADA'");
        sefaz->DocumentoDistribuicao = documento;
        runner->ClearRecord();
        Edita([&](Editor& e) { ui::Application->UserClick(e.b_conferir_nota); });
        EXPECT_EQ(runner->MessageTexts().at(0),
                  std::string("Nota de Entrada 801, Chave de Acesso ") + kChave +
                      " não pode ser fechada, pois encontra-se com a situação na sefaz de CANCELADA!");
        EXPECT_EQ(Situacao(), "A");
        EXPECT_EQ(Valor(kFila), "CANCELADA");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA WHERE SEQUENCIAL_NOTA_ENTRADA = 9301"), "0");
    }
    EXPECT_TRUE(sefaz->Eventos().empty());
}

TEST_F(Fechamento, AnAuthorisedKeyClosesWithExactlyOneSignedConfirmation) {
    Autoridade();
    sefaz->DocumentoDistribuicao = peers::NfeProcTeste(kChave, "100");
    Edita([&](Editor& e) {
        ui::Application->UserClick(e.b_conferir_nota);
        EXPECT_EQ(e.b_conferir_nota->Caption(), "&Reabrir Nota");
        EXPECT_EQ(e.Tipo_Operacao, "I");
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    EXPECT_EQ(Situacao(), "F");
    ASSERT_EQ(sefaz->Eventos().size(), 1u);
    const auto evento = sefaz->Eventos()[0];
    EXPECT_TRUE(evento.ErrosEsquema.empty()) << evento.ErrosEsquema[0];
    EXPECT_TRUE(evento.AssinaturaValida) << evento.ErroAssinatura;
    EXPECT_EQ(evento.TipoEvento, "210200");
    EXPECT_EQ(evento.DataHora, rtl::LocalToISO8601InZone(rtl::EncodeDateTime(2026, 11, 20, 10, 0, 0, 0), "America/Sao_Paulo"));
    EXPECT_EQ(Valor(kHistorico), "1");
    EXPECT_EQ(Valor(std::string("SELECT EVENTO || '/' || USUARIO FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = '") +
                    kChave + "'"),
              "1/DEMO");
    EXPECT_NE(Valor(std::string("SELECT WEBSERVICE_RETORNO FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = '") +
                    kChave + "'")
                  .find("<cStat>135</cStat>"),
              std::string::npos);
    // Reopened and closed again: the confirmation is not sent twice.
    Edita([&](Editor& e) {
        ui::Application->UserClick(e.b_conferir_nota);
        EXPECT_EQ(e.Tipo_Operacao, "D");
        EXPECT_EQ(e.b_conferir_nota->Caption(), "&Fechar Nota");
        ui::Application->UserClick(e.b_conferir_nota);
    });
    EXPECT_EQ(Situacao(), "F");
    EXPECT_EQ(sefaz->Eventos().size(), 1u);
    EXPECT_EQ(Valor(kHistorico), "1");
}

TEST_F(Fechamento, AnAnswerWithoutAStatusKeepsTheInvoiceOpen) {
    Autoridade();
    for (const std::string& resposta :
         {std::string("<html>manutenção</html>"), std::string("isto não é XML <<<"),
          std::string("<?xml version=\"1.0\"?><soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\">"
                      "<soap12:Body><retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                      "</retDistDFeInt></soap12:Body></soap12:Envelope>")}) {
        SCOPED_TRACE(resposta);
        sefaz->RespostaBruta = resposta;
        runner->ClearRecord();
        falhas.clear();
        Edita([&](Editor& e) { ui::Application->UserClick(e.b_conferir_nota); });
        EXPECT_EQ(Situacao(), "A");
        const std::string dito = runner->MessageTexts().empty() ? (falhas.empty() ? "" : falhas[0])
                                                                : runner->MessageTexts()[0];
        EXPECT_FALSE(dito.empty());
        EXPECT_TRUE(sefaz->Eventos().empty());
    }
    EXPECT_EQ(Valor(kHistorico), "0");
}

// ---------------------------------------------------------------- reopen refusals

TEST_F(Fechamento, TheReopenIsRefusedForGeneratedInvoicesClosedAssessmentsAndApprovedPayables) {
    struct Caso {
        const char* nome;
        const char* prepara;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"origin A", "UPDATE KORVA_MAT.NOTA_ENTRADA SET ORIGEM = 'A'",
         "Essa Nota de Entrada foi gerada automaticamente pelo sistema e não poderá ser reaberta. Por favor Verifique."},
        {"accounting API", "UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTACAO_TALVOREN_API = 1",
         "Esse Documento foi importado pela API Contábil e não pode ser Reaberto! Para manutenção utilizar o cadastro "
         "de Manutenção Nota Entrada! "},
        {"closed ICMS assessment",
         "INSERT INTO KORVA_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL,"
         " DATA_FECHAMENTO) VALUES (1, 1, TO_DATE('01/11/2026', 'DD/MM/YYYY'), TO_DATE('30/11/2026', 'DD/MM/YYYY'),"
         " SYSDATE)",
         "Não é possível reabrir a nota porque a Apuração ICMS/IPI deste período já está fechada. Por favor, reabra a "
         "apuração para prosseguir com a reabertura da Nota!"},
        {"approved payable",
         "BEGIN UPDATE KORVA.CONFIG_KORVA SET APROVACAO_PAGAMENTO = 1;"
         " INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA,"
         " VALOR, ORIGEM, SITUACAO_APROVACAO) VALUES (5001, 1, 9301, 100, 'M', 'V'); END;",
         "Os títulos a pagar dessa nota já passaram por aprovação financeira! Por favor efetue o cancelamento da "
         "aprovação para depois reabrir a nota!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'F', ORIGEM = 'M', IMPORTACAO_TALVOREN_API = NULL");
        Executa(c.prepara);
        runner->ClearRecord();
        Edita([&](Editor& e) {
            ASSERT_EQ(e.b_conferir_nota->Caption(), "&Reabrir Nota");
            ui::Application->UserClick(e.b_conferir_nota);
        });
        EXPECT_EQ(runner->MessageTexts().at(0), c.mensagem);
        EXPECT_EQ(Situacao(), "F");
        registro->Free();
        registro = nullptr;
        Executa("DELETE FROM KORVA_FIS.APURACAO_ICMS");
        Executa("DELETE FROM KORVA_FIN.TITULO_PAGAR");
        Executa("UPDATE KORVA.CONFIG_KORVA SET APROVACAO_PAGAMENTO = 0");
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

// ---------------------------------------------------------------- nothing half-written

// The routine fails right after doing its work, as a server that breaks
// half-way would; the original comes back afterwards.
class FalhaNaRotina {
public:
    FalhaNaRotina(const std::string& nome, size_t aridade) : nome_(nome) {
        const ora::RoutineDef* def = ora::FindRoutine(nome, aridade);
        original_ = *def;
        ora::Routine fn = original_.fn;
        ora::RegisterProcedure(nome, original_.params, [fn](ora::Session& s, std::vector<rtl::Variant>& a) {
            fn(s, a);
            ora::RaiseApplicationError(20999, "falha injetada");
            return rtl::Variant();
        });
    }
    ~FalhaNaRotina() { ora::RegisterProcedure(nome_, original_.params, original_.fn); }

private:
    std::string nome_;
    ora::RoutineDef original_;
};

TEST_F(Fechamento, AFailureAtEachStepOfTheCloseLeavesTheStoreAsItWas) {
    // Everything the close writes has something to write: divergences, the
    // payables' observation, return lots, the header, the hook.
    Ordem(88001, 8, 10);
    Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA,"
            " VALOR, ORIGEM) VALUES (5002, 1, 9301, 100, 'M')");
    Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO,"
            " SEQUENCIAL_NOTA_ENTRADA) VALUES (61, 7001, 9301)");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (62, 7001)");
    Executa("INSERT INTO KORVA_VEN.LOTE_DEVOLUCAO (ID_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV) VALUES (63, 61)");
    struct Passo {
        const char* nome;
        std::function<std::unique_ptr<FalhaNaRotina>()> injeta;
        std::function<void()> prepara, desfaz;
    };
    const Passo passos[] = {
        {"validation", [] { return std::make_unique<FalhaNaRotina>("KORVA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA", 1); }, {}, {}},
        {"payables' observation",
         [] { return std::make_unique<FalhaNaRotina>("KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO", 1); }, {}, {}},
        {"replication switch after the lots",
         [] { return std::make_unique<FalhaNaRotina>("KORVA.PKG_RPL.DISABLE_REPLICATION_MODE", 0); }, {}, {}},
        {"the commit hook of the final save", [] { return std::unique_ptr<FalhaNaRotina>(); },
         [this] {
             // The invoice ends closed and has stocked composite items: the hook posts, and fails.
             Executa("DELETE FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE");
             CompostoEstocado({});
             Webhooks();
         },
         [this] {
             Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA,"
                     " NUMERO_ORDEM_COMPRA) VALUES (9301, 2026, 55)");
         }},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome);
        if (p.prepara) p.prepara();
        const std::string preparado = Estado();
        falhas.clear();
        {
            auto falha = p.injeta();
            runner->OnForm("TF_Consulta_Divergencia_Detalhe_Novo", [](ui::Form& f) { f.Close(); }, 1);
            Edita([&](Editor& e) {
                e.MainTable->FieldByName("OBSERVACOES").SetAsString("digitado e não gravado");
                ui::Application->UserClick(e.b_conferir_nota);
                // The user's edit is still there to save or to drop.
                EXPECT_EQ(e.MainTable->FieldByName("OBSERVACOES").AsString(), "digitado e não gravado");
                EXPECT_EQ(e.EnviaWebHooks, "N");
                runner->Answer("Dados alterados", ui::mrNo);
            });
        }
        ASSERT_FALSE(falhas.empty());
        EXPECT_EQ(Estado(), preparado);
        EXPECT_EQ(Valor("SELECT NVL(OBSERVACOES, '-') FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9301"), "-");
        if (p.desfaz) p.desfaz();
    }
    EXPECT_NE(falhas.back().find("Erro ao comunicar com o WebHooks"), std::string::npos) << falhas.back();
}

// "&Novo" on an open invoice closes it first: one that closes leaves the
// editor on a new invoice; one that the close finds divergent stays on
// screen in edit and no new invoice starts.
TEST_F(Fechamento, NewOnAnOpenInvoiceClosesItFirst) {
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET UTILIZA_CONSOLE_DIVERGENCIA = 0 WHERE CODIGO_EMPRESA = 1");
    struct Caso {
        const char* nome;
        bool diverge;
        const char* situacao;
    };
    for (const Caso& c : {Caso{"closes", false, "F"}, Caso{"diverges", true, "D"}}) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA WHERE SEQUENCIAL_NOTA_ENTRADA = 9301");
        Executa("DELETE FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE");
        Executa("DELETE FROM KORVA_MAT.ITEM_ORDEM_COMPRA");
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A' WHERE SEQUENCIAL_NOTA_ENTRADA = 9301");
        if (c.diverge) {
            Ordem(88001, 8, 10);
            runner->OnForm("TF_Consulta_Divergencia_Detalhe_Novo", [](ui::Form& f) { f.Close(); });
        }
        if (registro) registro->Free();
        registro = nullptr;
        falhas.clear();
        db::DataSetState estado = db::dsInactive;
        double chave = 0;
        Edita([&](Editor& e) {
            ui::Application->UserClick(e.B_Novo);
            estado = e.MainTable->State();
            chave = e.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
            if (estado == db::dsInsert) e.MainTable->Cancel();
            runner->Answer("Dados alterados", ui::mrNo);
        });
        EXPECT_TRUE(falhas.empty()) << falhas.front();
        EXPECT_EQ(Situacao(), c.situacao);
        EXPECT_EQ(estado, c.diverge ? db::dsEdit : db::dsInsert);
        if (c.diverge) {
            EXPECT_EQ(chave, 9301);
        }
    }
}

// With the reclassification webhook configured, only components that went
// into stock ask for it: an invoice whose composed items lack any part of
// that closes as any other.
TEST_F(Fechamento, CompositeItemsThatAreNotStockedCloseWithTheWebhookConfigured) {
    Webhooks();
    const std::pair<const char*, Composto> casos[] = {
        {"component not a product", {true, false, false, false}},
        {"item not a product", {false, true, false, false}},
        {"component without a fiscal item type", {false, false, true, false}},
        {"component not in the stock ledger", {false, false, false, true}},
    };
    for (const auto& [nome, caso] : casos) {
        SCOPED_TRACE(nome);
        for (const char* t : {"KORVA_MAT.ITEM_ENTRADA_COMPOSTO", "KORVA_VEN.PRODUTO", "KORVA_FIS.TIPO_ITEM_EFD",
                              "KORVA_MAT.CONTA_CORRENTE_ESTOQUE"})
            Executa(std::string("DELETE FROM ") + t);
        Executa("DELETE FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 88002");
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A' WHERE SEQUENCIAL_NOTA_ENTRADA = 9301");
        CompostoEstocado(caso);
        // The register opens again on the invoice as stored.
        if (registro) registro->Free();
        registro = nullptr;
        falhas.clear();
        Edita([&](Editor& e) { ui::Application->UserClick(e.b_conferir_nota); });
        EXPECT_TRUE(falhas.empty()) << falhas.front();
        EXPECT_EQ(Situacao(), "F");
    }
}

// Closing an invoice with stocked composite items posts its reclassification
// to the integration API from inside the save.
TEST_F(Fechamento, TheCloseOfStockedCompositeItemsPostsTheReclassificationInsideTheSave) {
    peers::LoopbackPeer api(peers::TlsOptions{peers::SharedPki().ServerCert.string(),
                                              peers::SharedPki().ServerKey.string(), ""});
    api.Start();
    const korva::TConfiguracaoIntegracaoApi salva = korva::ConfiguracaoIntegracaoApi();
    korva::ConfiguracaoIntegracaoApi().CaBundleFile = peers::SharedPki().CaCert.string();
    // The integration module connects with the application role, as a deployment configures it.
    setenv("KORVA_ROLE_PASSWORD", "SENHAPAPEL1", 1);
    rtl::ScopeExit restaura([&] {
        korva::ConfiguracaoIntegracaoApi() = salva;
        unsetenv("KORVA_ROLE_PASSWORD");
    });
    // The installation's webhook API (its resource "Reclassificacao" comes with it) is the loopback one.
    Executa("UPDATE KORVA_MAT.INTEGRACAO_API SET URL = :u, USUARIO = 'integrador', SENHA = 's3nha-api'"
            " WHERE NOME = 'TalvorenWebhooks'",
            {{"u", rtl::Variant(api.BaseUrl() + "/talvoren/")}});
    CompostoEstocado({});
    // The item 88001 is made of the cut 88002, which the reception of the
    // invoice received into the stock its category updates.
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET ATUALIZA_ESTOQUE_ENTRADA = 'S'"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = (SELECT SEQUENCIAL_CATEGORIA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA"
            " WHERE SEQUENCIAL_NOTA_ENTRADA = 9301)");
    Executa("INSERT INTO KORVA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, SEQUENCIAL_PRODUTO_ITEM, QUANTIDADE)"
            " VALUES (1, 2, 1, 4)");
    Executa("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, ID_ENTIDADE,"
            " NUMERO_NOTA_ENTRADA, SERIE) SELECT 1, N.CODIGO_EMPRESA, F.ID_ENTIDADE, N.NOTA_ENTRADA, N.SERIE"
            " FROM KORVA_MAT.NOTA_ENTRADA N JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"
            " WHERE N.SEQUENCIAL_NOTA_ENTRADA = 9301");
    Executa("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
            " CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO) VALUES (1, 1, 88002, 3, 4, 120.5)");
    auto responde = [&api](std::string corpo) {
        api.SetScript([corpo](const peers::RecordedRequest&) { return peers::Reply{200, corpo, "application/json"}; });
    };
    auto ultimoPost = [&api] {
        const peers::RecordedRequest pedido = api.LastRequest();
        EXPECT_EQ(pedido.Method, "POST");
        EXPECT_EQ(pedido.Path, "/talvoren/webhooks/reclassificacao");
        EXPECT_EQ(pedido.Header("Authorization"), "Basic aW50ZWdyYWRvcjpzM25oYS1hcGk=");
        return pedido.Body;
    };
    struct Caso {
        const char* resposta;
        const char* falha;
    };
    // The API's refusal is the clerk's message. An accepted post logs its
    // row from the integration's own session, which on the embedded store
    // waits for the save's open transaction and gets ORA-00054 (on the
    // server it commits beside it): the save is refused either way and the
    // invoice stays as it was, open.
    const Caso casos[] = {
        {R"({"status":"Erro","message":"Produto 88002 sem cadastro no estoque"})",
         "Erro ao comunicar com o WebHooks Produto 88002 sem cadastro no estoque"},
        {R"({"status":"OK","message":"Reclassificação recebida"})", "Erro ao comunicar com o WebHooks ORA-00054"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falha);
        responde(c.resposta);
        const size_t antes = api.RequestCount();
        if (registro) registro->Free();
        registro = nullptr;
        falhas.clear();
        Edita([&](Editor& e) {
            ui::Application->UserClick(e.b_conferir_nota);
            runner->Answer("Dados alterados", ui::mrNo);
        });
        EXPECT_EQ(Situacao(), "A");
        ASSERT_EQ(api.RequestCount(), antes + 1);
        const std::string corpo = ultimoPost();
        EXPECT_NE(corpo.find(R"("operacao":"insert","id_integracao":9301)"), std::string::npos) << corpo;
        ASSERT_FALSE(falhas.empty());
        EXPECT_NE(falhas.back().find(c.falha), std::string::npos) << falhas.back();
    }
    // Outside a save's transaction the accepted post is logged and the
    // pending send cleared; a delete never posts.
    responde(R"({"status":"OK","message":"Reclassificação recebida"})");
    if (registro) registro->Free();
    registro = nullptr;
    Edita([&](Editor& e) {
        e.Tipo_Operacao = "D";
        e.EnviaWebHooks = "S";
        const size_t antes = api.RequestCount();
        e.GanchoCommit(1);
        EXPECT_EQ(api.RequestCount(), antes);
        e.GanchoCommit(0);
        ASSERT_EQ(api.RequestCount(), antes + 1);
        EXPECT_NE(ultimoPost().find(R"("operacao":"delete","id_integracao":9301)"), std::string::npos);
        EXPECT_EQ(e.EnviaWebHooks, "N");
        runner->Answer("Dados alterados", ui::mrNo);
    });
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_MAT.INTEGRACAO_LOG WHERE CHAVE = '9301' AND IDENTIFICADOR = 'EXCLUSÃO'"),
              "Integração Concluida");
}

TEST_F(Fechamento, InsideTheHostsTransactionTheCloseWritesIntoItAndLeavesItsEndToTheHost) {
    db::Database& base = db::Database::Get("Data_Base");
    const char* observacoes = "SELECT NVL(OBSERVACOES, '-') FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9301";
    base.StartTransaction();
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET OBSERVACOES = 'DO HOST' WHERE SEQUENCIAL_NOTA_ENTRADA = 9301");
    runner->Answer("Dados alterados", ui::mrNo, ui::HeadlessRunner::kAlways);
    // A failed close undoes its own writes only; a good one writes into the host's transaction.
    for (const bool falha : {true, false}) {
        SCOPED_TRACE(falha);
        falhas.clear();
        {
            auto injetada = falha ? std::make_unique<FalhaNaRotina>("KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO", 1)
                                  : nullptr;
            Edita([&](Editor& e) { ui::Application->UserClick(e.b_conferir_nota); });
        }
        EXPECT_EQ(falhas.empty(), !falha);
        EXPECT_TRUE(base.InTransaction());
        EXPECT_EQ(Valor(observacoes), "DO HOST");
        EXPECT_EQ(Situacao(), falha ? "A" : "F");
    }
    base.Rollback();
    EXPECT_EQ(Situacao(), "A");
    EXPECT_EQ(Valor(observacoes), "-");
}

// ---------------------------------------------------------------- write-off and analysis

TEST_F(Fechamento, TheWriteOffClosesWithUserDateAndJustification) {
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'V', VALOR_IPI = 5 WHERE SEQUENCIAL_NOTA_ENTRADA = 9301");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET FORMA_BAIXAR_DIVERGENCIA = 0 WHERE CODIGO_EMPRESA = 1");
    // Cancelled first, then an empty justification refused, then given.
    runner->OnForm("TF_Consulta_Divergencia_Baixar", [](ui::Form&) { ui::Application->UserKey(ui::VK_ESCAPE); });
    runner->OnForm("TF_Consulta_Divergencia_Baixar", [&](ui::Form& f) {
        auto& d = static_cast<korva::TF_Consulta_Divergencia_Baixar&>(f);
        ui::Application->UserClick(d.B_OK);
        EXPECT_TRUE(d.Visible());
        EXPECT_EQ(runner->MessageTexts().back(), "Justificativa inválida !");
        ui::Application->UserType(d.Memo1, std::string(300, 'x'));
        EXPECT_EQ(d.Memo1->Text().size(), 250u);
        d.Memo1->Text = "IPI destacado a maior pelo fornecedor";
        ui::Application->UserClick(d.B_OK);
    });
    Edita([&](Editor& e) {
        ASSERT_TRUE(e.b_BaixarDivergencias->Enabled());
        ui::Application->UserClick(e.b_BaixarDivergencias);
        EXPECT_EQ(Situacao(), "V");
        ui::Application->UserClick(e.b_BaixarDivergencias);
        EXPECT_EQ(e.EnviaWebHooks, "S");
        EXPECT_EQ(e.Tipo_Operacao, "I");
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    EXPECT_EQ(Valor("SELECT SITUACAO || '/' || USUARIO_BAIXA_DIVERGENCIA || '/' ||"
                    " TO_CHAR(DATA_BAIXA_DIVERGENCIA, 'DD/MM/YYYY') || '/' || JUSTIFICATIVA_BAIXA_DIVERGEN"
                    " FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9301"),
              "F/DEMO/20/11/2026/IPI destacado a maior pelo fornecedor");
}

// The warnings a write-off closed stay written off, with its user and date,
// through every later save, which finds the store as the write-off left it;
// reopening the invoice gives them back as pending, to be judged again.
TEST_F(Fechamento, AWriteOffStaysThroughLaterSavesAndTheReopenGivesItsWarningsBack) {
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'V', VALOR_IPI = 5 WHERE SEQUENCIAL_NOTA_ENTRADA = 9301");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET FORMA_BAIXAR_DIVERGENCIA = 0 WHERE CODIGO_EMPRESA = 1");
    // A warning the console resolved earlier is the console's, and stays resolved.
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA,"
            " TIPO, DESCRICAO, SITUACAO) VALUES (9, 9301, 'A', 'PRECO ACEITO NO CONSOLE', 'R')");
    runner->OnForm("TF_Consulta_Divergencia_Baixar", [](ui::Form& f) {
        auto& d = static_cast<korva::TF_Consulta_Divergencia_Baixar&>(f);
        d.Memo1->Text = "IPI destacado a maior pelo fornecedor";
        ui::Application->UserClick(d.B_OK);
    });
    // Each divergence row: type, situation, and whether it carries the header's write-off.
    const char* linhas =
        "SELECT D.TIPO || '/' || D.SITUACAO || '/' ||"
        "       CASE WHEN D.USUARIO_BAIXA IS NULL AND D.DATA_BAIXA IS NULL THEN 'sem baixa'"
        "            WHEN D.USUARIO_BAIXA = N.USUARIO_BAIXA_DIVERGENCIA AND D.DATA_BAIXA = N.DATA_BAIXA_DIVERGENCIA"
        "            THEN 'baixada' ELSE 'outra baixa' END"
        "  FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D"
        "  JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA"
        " WHERE D.SEQUENCIAL_NOTA_ENTRADA = 9301 ORDER BY D.ID_NOTA_ENTRADA_DIVERGENCIA";
    Edita([&](Editor& e) {
        ASSERT_TRUE(e.b_BaixarDivergencias->Enabled());
        ui::Application->UserClick(e.b_BaixarDivergencias);
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    ASSERT_EQ(Situacao(), "F");
    EXPECT_EQ(Valores(linhas), (std::vector<std::string>{"A/R/sem baixa", "A/R/baixada"}));
    const std::string baixada = Estado();
    // Saved again, twice: the evaluation leaves the written-off warning and the invoice closed.
    for (int vez = 0; vez < 2; ++vez) {
        registro->Free();
        registro = nullptr;
        std::string descricao;
        Edita([&](Editor& e) {
            ui::Application->UserClick(e.B_Grava);
            descricao = e.MainTable->FieldByName("DESCRICAO_SITUACAO").AsString();
            EXPECT_FALSE(e.Visible());
        });
        EXPECT_TRUE(falhas.empty()) << falhas[0];
        EXPECT_EQ(descricao, "FECHADA");
        EXPECT_EQ(Estado(), baixada);
        EXPECT_EQ(Valores(linhas), (std::vector<std::string>{"A/R/sem baixa", "A/R/baixada"}));
    }
    // Reopened: the write-off is undone on the header and on the warning it closed.
    registro->Free();
    registro = nullptr;
    Edita([&](Editor& e) {
        ASSERT_EQ(e.b_conferir_nota->Caption(), "&Reabrir Nota");
        ui::Application->UserClick(e.b_conferir_nota);
        EXPECT_EQ(e.b_conferir_nota->Caption(), "&Fechar Nota");
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    EXPECT_EQ(Valor("SELECT SITUACAO || '/' || NVL(USUARIO_BAIXA_DIVERGENCIA, '-') || '/' ||"
                    " NVL(TO_CHAR(DATA_BAIXA_DIVERGENCIA, 'DD/MM/YYYY'), '-') FROM KORVA_MAT.NOTA_ENTRADA"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 9301"),
              "A/-/-");
    EXPECT_EQ(Valores(linhas), (std::vector<std::string>{"A/R/sem baixa", "A/P/sem baixa"}));
}

TEST_F(Fechamento, TheAnalysisHandOverParksTheInvoiceAndItsUndoWaitsForTheConsole) {
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'D' WHERE SEQUENCIAL_NOTA_ENTRADA = 9301");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA,"
            " TIPO, DESCRICAO, SITUACAO) VALUES (21, 9301, 'O', 'QUANTIDADE', 'P')");
    runner->Answer("Confirma o envio", ui::mrYes);
    Edita([&](Editor& e) {
        ui::Application->UserClick(e.b_EnviarAnalise);
        EXPECT_EQ(e.b_EnviarAnalise->Caption(), "Desfazer Envio");
        EXPECT_EQ(e.b_conferir_nota->Caption(), "&Fechar Nota");
    });
    EXPECT_EQ(Valor("SELECT SITUACAO || '/' || SITUACAO_ANTERIOR FROM KORVA_MAT.NOTA_ENTRADA"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 9301"),
              "O/D");
    // Resolved in the console: the sending cannot be undone.
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA SET SITUACAO = 'R'");
    runner->Answer("Deseja \"desfazer\"", ui::mrYes, 2);
    runner->ClearRecord();
    Edita([&](Editor& e) {
        e.b_EnviarAnalise->Caption = "Desfazer Envio";
        ui::Application->UserClick(e.b_EnviarAnalise);
        EXPECT_EQ(runner->MessageTexts().back(),
                  "É necessário desfazer a Resolução no Console de Divergências Compras Suprimentos antes de Desfazer o "
                  "Envio!");
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA SET SITUACAO = 'P'");
        ui::Application->UserClick(e.b_EnviarAnalise);
        EXPECT_EQ(e.b_EnviarAnalise->Caption(), "Enviar para Análise");
    });
    EXPECT_EQ(Valor("SELECT SITUACAO || '/' || NVL(SITUACAO_ANTERIOR, '-') FROM KORVA_MAT.NOTA_ENTRADA"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 9301"),
              "D/-");
}

// ---------------------------------------------------------------- totals and hook

TEST_F(Fechamento, TheTotalAddsTheHeadersAmountsAndTheItemSumsGoIntoTheHeader) {
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 100, DESCONTOS = 10, FRETE = NULL, VALOR_IPI = NULL,"
            " DESPESAS_ACESSORIAS = NULL, VALOR_TOTAL_IBS = 1, VALOR_TOTAL_CBS = 2 WHERE SEQUENCIAL_NOTA_ENTRADA = 9301");
    Executa("UPDATE KORVA_MAT.ITEM_ENTRADA SET VALOR_ICMS_ST = 4, VALOR_FRETE = 7, VALOR_IBS = 3");
    Edita([&](Editor& e) {
        e.vTributacaoIBSCBS = false;
        e.Valor_Total(nullptr);
        EXPECT_EQ(e.MainTable->FieldByName("VALOR_TOTAL").AsFloat(), 90);
        e.vTributacaoIBSCBS = true;
        e.Valor_Total(nullptr);
        EXPECT_EQ(e.MainTable->FieldByName("VALOR_TOTAL").AsFloat(), 93);
        e.v_nf_importacao_cat108 = true;
        e.MainTable->FieldByName("VALOR_TOTAL").SetAsFloat(555);
        e.Valor_Total(nullptr);
        EXPECT_EQ(e.MainTable->FieldByName("VALOR_TOTAL").AsFloat(), 555);
        e.v_nf_importacao_cat108 = false;
        e.AtualizaValorNota();
        EXPECT_EQ(e.ValorNotaTransferenciaICMS(0), 0);
        // A delete never posts the webhook; a save without composite items sends nothing.
        e.Tipo_Operacao = "I";
        e.EnviaWebHooks = "S";
        e.GanchoCommit(1);
        e.GanchoCommit(0);
        EXPECT_EQ(e.EnviaWebHooks, "S");
        runner->Answer("Dados alterados", ui::mrNo);
    });
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    EXPECT_EQ(Valor("SELECT SUBSTITUICAO_ICMS || '/' || FRETE || '/' || VALOR_TOTAL_IBS || '/' || VALOR_TOTAL_CBS"
                    " FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 9301"),
              "4/7/3/0");
}

// ---------------------------------------------------------------- the viewer

TEST_F(Fechamento, TheViewerListsOpenDivergencesAndDrawsBlockingOnesInRed) {
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
            " DESCRICAO, SITUACAO) VALUES (31, 9301, 'O', 'BLOQUEIA', 'P')");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
            " DESCRICAO, SITUACAO) VALUES (32, 9301, 'A', 'AVISA', 'P')");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
            " DESCRICAO, SITUACAO) VALUES (33, 9301, 'O', 'RESOLVIDA', 'R')");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
            " DESCRICAO, SITUACAO) VALUES (34, 9301, 'O', 'NA OCORRENCIA', 'P')");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, ID_NOTA_ENTRADA_DIVERGENCIA)"
            " VALUES (1, 34)");
    auto* v = ui::Create<korva::TF_Consulta_Divergencia_Detalhe_Novo>(ui::Application);
    v->Q_Compra->ParamByName("sequencial_nota_entrada").SetAsFloat(9301);
    v->Q_Compra->Open();
    std::vector<std::string> listadas;
    for (v->Q_Compra->First(); !v->Q_Compra->Eof(); v->Q_Compra->Next())
        listadas.push_back(v->Q_Compra->FieldByName("OCORRENCIA").AsString());
    std::sort(listadas.begin(), listadas.end());
    EXPECT_EQ(listadas, (std::vector<std::string>{"AVISA", "BLOQUEIA"}));
    ui::GridTableView* vista = v->grdDivergenciasDBTableView1;
    EXPECT_EQ(vista->Columns(1)->Caption(), "Ocorrência");
    for (int linha = 0; linha < vista->ViewRowCount(); ++linha) {
        const int registro = vista->ViewRows()[linha].Record;
        const bool bloqueia = vista->Value(registro, vista->ColumnByFieldName("TIPO")).AsString() == "O";
        const ui::CellPaint p = vista->PaintCell(linha, vista->Columns(1));
        if (p.Selected) {
            EXPECT_EQ(p.FontColor, ui::clWhite);
            EXPECT_EQ(p.BrushColor, 6956042);
        } else {
            EXPECT_EQ(p.FontColor, bloqueia ? ui::clRed : ui::clBlack);
        }
    }
    v->Free();
}

}  // namespace
}  // namespace comandos_teste

namespace comandos_teste {
namespace {

// The XML import's silent close: no call to the authority, no viewer, no
// refusal for a missing emission date; what it found is in encontrouDivergencia.
TEST_F(Fechamento, TheSilentCloseOfAnImportAsksNobodyAndTellsWhatItFound) {
    Executa("UPDATE KORVA.CONFIG_KORVA SET VALIDA_SITUACAO_NE_FECHAMENTO = 1");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET UTILIZA_CONSOLE_DIVERGENCIA = 0 WHERE CODIGO_EMPRESA = 1");
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET DATA_EMISSAO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 9301");
    Ordem(88001, 8, 10);
    bool encontrou = false;
    Edita([&](Editor& e) {
        korva::vImportacaoSilenciosa = true;
        e.SequenceNotaEntradaImportacao = 9301;
        e.encontrouDivergencia = false;
        e.b_conferir_notaClick(e.b_conferir_nota);
        encontrou = e.encontrouDivergencia;
        korva::vImportacaoSilenciosa = false;
        runner->Answer("Deseja realmente sair", ui::mrYes);
    });
    korva::vImportacaoSilenciosa = false;
    EXPECT_TRUE(falhas.empty()) << falhas[0];
    EXPECT_TRUE(encontrou);
    EXPECT_EQ(Situacao(), "D");
    EXPECT_EQ(runner->Messages().size(), 1u);  // only the question on leaving
}

}  // namespace
}  // namespace comandos_teste

namespace comandos_teste {
namespace {

// What the close checks before it evaluates: an occurrence resolved in the
// purchase-divergence console that was not finished, and a weight-loss
// return whose reception is short of the invoice.
TEST_F(Fechamento, TheCloseWaitsForTheConsolesOccurrencesAndTheReceptionOfWeightLossReturns) {
    struct Caso {
        const char* nome;
        std::vector<const char*> prepara;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"occurrence resolved and not finished",
         {"INSERT INTO KORVA_MAT.OCORRENCIAS_COMPRAS (ID_OCORRENCIAS_COMPRAS, DESCRICAO) VALUES (1, 'FALTA DE PRODUTO')",
          "INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, ID_OCORRENCIAS_COMPRAS,"
          " SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 1, 9301)",
          "INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, ID_NOTA_ENTRADA_OCORRENCIA,"
          " SEQUENCIAL_NOTA_ENTRADA, SITUACAO) VALUES (1, 1, 9301, 'R')"},
         "Operação não Permitida!\rFalta a finalização da ocorrência Resolvida pelo Console de Divergência de "
         "Compras:\rFALTA DE PRODUTO"},
        {"weight-loss return short of the invoice",
         {"INSERT INTO KORVA_VEN.MOTIVO_DEVOLUCAO_VENDA (ID_MOTIVO_DEVOLUCAO_VENDA, GERA_RECEPCAO_FISICA, QUEBRA_PESO)"
          " VALUES (1, 0, 1)",
          "INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_NOTA_ENTRADA,"
          " ID_MOTIVO_DEVOLUCAO_VENDA) VALUES (81, 9301, 1)",
          "UPDATE KORVA_VEN.PARAMETROS SET LIMITE_QUEBRA_PESO = 1 WHERE CODIGO_EMPRESA = 1",
          "UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_RECEPCAO_PRODUTO = 77 WHERE SEQUENCIAL_NOTA_ENTRADA = 9301",
          "INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO_ITEM (ID_RECEPCAO_PRODUTO_ITEM, ID_RECEPCAO_PRODUTO, CODIGO_MATERIAL,"
          " QUANTIDADE, AJUSTE_MANUAL) VALUES (1, 77, 88001, 7, 1)"},
         "Existe divergência, por favor verificar na aba conferência, detalhes da recepção física (Diferença)!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (const char* sql : c.prepara) Executa(sql);
        runner->ClearRecord();
        Edita([&](Editor& e) {
            e.GRB_BoletimOcorrencia->Visible = true;
            ui::Application->UserClick(e.b_conferir_nota);
        });
        EXPECT_EQ(runner->MessageTexts().at(0), c.mensagem);
        EXPECT_EQ(Situacao(), "A");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA WHERE SEQUENCIAL_NOTA_ENTRADA = 9301"),
                  "0");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM");
        registro->Free();
        registro = nullptr;
    }
    EXPECT_TRUE(falhas.empty()) << falhas[0];
}

}  // namespace
}  // namespace comandos_teste
