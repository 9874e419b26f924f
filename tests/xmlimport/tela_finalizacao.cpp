// "&Importar" to its end: the payables of the instalments with the
// supplier's advance, the document stored whole, the box-quantity update,
// and after the commit the invoice closed, the recipient's confirmation sent
// to a loopback authority (or not, when the key has it already), the result
// told and the editor opened on the new invoice; a refused confirmation
// leaves the invoice saved and the save closed to a second click.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "host/sandbox/pki.h"
#include "host/sandbox/sefaz.h"
#include "platform/rtl/timezone.h"
#include "tests/xmlimport/gravacao_apoio.h"

namespace tela_teste {
namespace {

namespace fs = std::filesystem;

class Finalizacao : public Gravacao {
protected:
    void SetUp() override {
        Gravacao::SetUp();
        // The authority's certificates are checked against the real time.
        rtl::ResetClock();
    }

    void TearDown() override {
        Gravacao::TearDown();
        korva::definePastaConfiguracaoEdoc("");
        if (!pasta.empty()) fs::remove_all(pasta);
    }

    // The loopback authority and the settings of the company's NF-e component.
    void Autoridade() {
        std::string modelo = (fs::temp_directory_path() / "korva-importacao-XXXXXX").string();
        pasta = mkdtemp(modelo.data());
        sefaz = std::make_unique<peers::SefazTeste>(KORVA_TEST_DATA "/fiscal/esquemas");
        sefaz->Start();
        sefaz->EscreveConfiguracao((pasta / "nfeConfig.ini").string(), "NFe", "SC");
        korva::definePastaConfiguracaoEdoc(pasta.string() + "/");
        Executa("UPDATE KORVA_NFE.PARAMETROS SET CAMINHO_CERTIFICADO = :c, SENHA_CERTIFICADO = :s WHERE CODIGO_EMPRESA = 1",
                {{"c", rtl::Variant(peers::SharedPki().ClientP12.string())},
                 {"s", rtl::Variant(peers::SharedPki().P12Password)}});
    }

    // The key's confirmation is on record already: nothing is sent.
    void JaConfirmada() {
        Executa("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, DATA_EVENTO)"
                " VALUES (9901, :k, '1', SYSDATE)",
                {{"k", rtl::Variant(std::string(kChave))}});
    }

    static void Parcela(Tela& s, double valor, int dia, int adiantamento = 0, double titulo = 0, int aprovado = 0) {
        db::MemTable& t = *s.RxMTitulos;
        t.Append();
        t.FieldByName("Fornecedor").SetAsFloat(9810);
        t.FieldByName("Valor").SetAsFloat(valor);
        t.FieldByName("DataVencimento").SetAsDateTime(rtl::EncodeDate(2026, 12, dia));
        t.FieldByName("Adiantamento").SetAsInteger(adiantamento);
        if (titulo > 0) t.FieldByName("SequencialTitulo").SetAsFloat(titulo);
        t.FieldByName("Aprovado").SetAsInteger(aprovado);
        t.Post();
    }

    // The category's species and the company's default, each allowed or not to the user.
    void Especies(bool categoria, bool padrao) {
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET SEQUENCIAL_ESPECIE_TITULO = 51"
                " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30");
        Executa("UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET SEQUENCIAL_ESPECIE_DEFAULT = 52 WHERE CODIGO_EMPRESA = 1");
        Executa("DELETE FROM KORVA_FIN.ESPECIE_TITULO_USUARIO WHERE ID_ESPECIE_TITULO IN (51, 52)");
        if (categoria) Executa("INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (51, 'DEMO')");
        if (padrao) Executa("INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (52, 'DEMO')");
    }

    // A key naming another issuer and month than the document's: the editor's close refuses the invoice.
    static std::string ComOutraChave(std::string xml) {
        const std::string outra = "42240145987321000106550010000001231000001230";
        xml.replace(xml.find(kChave), outra.size(), outra);
        return xml;
    }

    std::vector<std::string> Titulos() {
        return LinhasBanco(*conn, "SELECT NUMERO_TITULO, TO_CHAR(DATA_VENCIMENTO, 'DD'), VALOR, SEQUENCIAL_ESPECIE_TITULO,"
                                  " SITUACAO_APROVACAO FROM KORVA_FIN.TITULO_PAGAR"
                                  " WHERE SEQUENCIAL_NOTA_ENTRADA = (SELECT MAX(SEQUENCIAL_NOTA_ENTRADA)"
                                  " FROM KORVA_MAT.NOTA_ENTRADA) ORDER BY DATA_VENCIMENTO");
    }

    fs::path pasta;
    std::unique_ptr<peers::SefazTeste> sefaz;
};

TEST_F(Finalizacao, InstalmentsBecomePayablesNumberedByDueDateAndTheAdvanceJoinsTheInvoice) {
    JaConfirmada();
    Especies(true, true);
    Adiantamento(7001, 9810, 20, "AD-7");
    runner->Answer("adiantamento", ui::mrNo);
    // The document as it came, made some 20 KB long by a comment: it is kept whole.
    std::string xml = Documento({{"AB-123", "1.0000", "100.00", "", ""}}, "100.00");
    xml.insert(xml.find("<nfeProc"), "<!-- " + std::string(20000, 'x') + " -->\n");
    Importa(xml, [&](Tela& s) {
        s.RxMTitulos->EmptyTable();
        // Typed out of order: the due dates number them.
        Parcela(s, 50, 30, 0, 0, 1);
        Parcela(s, 20, 10, 1, 7001);
        Parcela(s, 30, 20);
        runner->ClearRecord();
        EXPECT_EQ(Grava(s), "");
        ASSERT_FALSE(runner->MessageTexts().empty());
        EXPECT_EQ(runner->MessageTexts().front(), "Documento 123 - Dados Importados com sucesso.");
    });
    EXPECT_EQ(Titulos(), (std::vector<std::string>{"AD-7|10|20||A", "123-2|20|30|51|", "123-3|30|50|51|A"}));
    EXPECT_EQ(editorAberto, 1);
    EXPECT_EQ(Valor("SELECT LENGTH(ARQUIVO_XML) FROM KORVA_MAT.NOTA_ENTRADA"), std::to_string(xml.size()));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CHAMADA_PROCEDIMENTO"
                    " WHERE PROCEDIMENTO LIKE '%ATUALIZA_QTDE_CX_NOTA_ENTRADA'"),
              "1");
    EXPECT_EQ(Valor(std::string("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = '") + kChave + "'"),
              "1");
}

TEST_F(Finalizacao, ThePayablesSpeciesIsTheCategorysElseTheCompanysElseTheSaveStops) {
    JaConfirmada();
    struct Caso {
        bool categoria, padrao;
        const char* resultado;
    };
    const Caso casos[] = {{true, false, "123-1|10|100|51|"}, {false, true, "123-1|10|100|52|"}, {false, false, ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resultado);
        Executa("DELETE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA IS NOT NULL");
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        Especies(c.categoria, c.padrao);
        Importa(Documento({{"AB-123", "1.0000", "100.00", "", ""}}, "100.00"), [&](Tela& s) {
            s.RxMTitulos->EmptyTable();
            Parcela(s, 100, 10);
            runner->ClearRecord();
            const std::string erro = Grava(s);
            if (*c.resultado) {
                EXPECT_EQ(erro, "");
            } else {
                EXPECT_EQ(erro, "Erro ao importar nota 123 - Operation aborted");
                EXPECT_EQ(runner->MessageTexts(),
                          (std::vector<std::string>{"Espécie de Título não permitida para o usuário! Verifique!"}));
            }
        });
        tela->Free();
        tela = nullptr;
        EXPECT_EQ(Titulos(), *c.resultado ? std::vector<std::string>{c.resultado} : std::vector<std::string>{});
        EXPECT_EQ(Notas(), *c.resultado ? 1 : 0);
    }
}

TEST_F(Finalizacao, TheRecipientConfirmsTheOperationOnceTheInvoiceIsClosed) {
    Autoridade();
    Importa(Documento({kA}, "10.00"), [&](Tela& s) {
        runner->ClearRecord();
        EXPECT_EQ(Grava(s), "");
        ASSERT_FALSE(runner->MessageTexts().empty());
        EXPECT_EQ(runner->MessageTexts().front(), "Documento 123 - Dados Importados com sucesso.");
    });
    ASSERT_EQ(sefaz->Eventos().size(), 1u);
    const auto evento = sefaz->Eventos()[0];
    EXPECT_TRUE(evento.ErrosEsquema.empty()) << evento.ErrosEsquema[0];
    EXPECT_TRUE(evento.AssinaturaValida) << evento.ErroAssinatura;
    EXPECT_EQ(evento.TipoEvento, "210200");
    EXPECT_EQ(evento.Chave, kChave);
    EXPECT_EQ(evento.Orgao, "91");
    EXPECT_EQ(evento.DataHora, rtl::LocalToISO8601InZone(rtl::EncodeDateTime(2026, 11, 20, 10, 0, 0, 0), "America/Sao_Paulo"));
    EXPECT_NE(evento.Xml.find("<nSeqEvento>1</nSeqEvento>"), std::string::npos);
    const std::string daChave = std::string(" FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = '") + kChave + "'";
    EXPECT_EQ(LinhasBanco(*conn, "SELECT EVENTO, USUARIO" + daChave), (std::vector<std::string>{"1|DEMO"}));
    EXPECT_NE(Valor("SELECT WEBSERVICE_RETORNO" + daChave).find("<cStat>135</cStat>"), std::string::npos);
    EXPECT_EQ(editorAberto, 1);
}

TEST_F(Finalizacao, ARefusedConfirmationLeavesTheInvoiceSavedAndTheSaveClosed) {
    Autoridade();
    sefaz->StatusEvento = "650";
    sefaz->MotivoEvento = "Rejeicao: Evento de Ciencia da Operacao para NF-e Cancelada ou Denegada";
    Importa(Documento({kA}, "10.00"), [&](Tela& s) {
        runner->ClearRecord();
        EXPECT_EQ(Grava(s), "");
        const std::vector<std::string> textos = runner->MessageTexts();
        ASSERT_EQ(textos.size(), 2u);
        EXPECT_EQ(textos[0], std::string("Chave de Acesso ") + kChave +
                                 " não pode ser manifestada pelo seguinte motivo: Rejeicao: Evento de Ciencia da "
                                 "Operacao para NF-e Cancelada ou Denegada!");
        EXPECT_EQ(textos[1], "Documento 123 - A nota de entrada foi gravada, mas a importação não foi concluída.");
        // Saved once: the same click cannot write it again.
        EXPECT_FALSE(s.B_Grava->Enabled());
        runner->ClearRecord();
        EXPECT_EQ(Grava(s), "abandonado");
        EXPECT_EQ(runner->MessageTexts(), (std::vector<std::string>{"Documento 123 já foi importado."}));
    });
    EXPECT_EQ(Notas(), 1);
    EXPECT_EQ(Valor(std::string("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = '") + kChave + "'"),
              "0");
    EXPECT_EQ(editorAberto, 0);
}

TEST_F(Finalizacao, TheBatchSavesWithoutBoxesConfirmationOrEditorAndAFailedCloseIsItsError) {
    for (const bool fecha : {true, false}) {
        SCOPED_TRACE(fecha);
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        Cria(fecha ? Documento({kA}, "10.00") : ComOutraChave(Documento({kA}, "10.00")), "NFE", kChave);
        korva::vImportacaoMultiCte = true;
        tela->HabilitaDesabilitaImpostoEntradaAutomatico();
        tela->CarregaDadosNotaFiscal();
        tela->DefineDatas(rtl::EncodeDate(2026, 11, 18), rtl::EncodeDate(2026, 11, 19));
        tela->DefineCategoria("30");
        tela->edt_CategoriaEntradaExit(tela);
        runner->ClearRecord();
        const std::string erro = Grava(*tela);
        if (fecha) {
            EXPECT_EQ(erro, "");
        } else {
            // The editor's reason follows, so the batch's log tells what to correct.
            EXPECT_EQ(erro.rfind("Erro ao importar nota 123 - Multi CTe importado com inconsistências: "
                                 "Divergencia entre Chave de Acesso e Informação Digitada na Nota:", 0),
                      0u)
                << erro;
            EXPECT_NE(erro.find("Por Favor Corrija a Informação e Tente Novamente!"), std::string::npos) << erro;
            EXPECT_NE(erro.back(), '\n');
        }
        EXPECT_TRUE(runner->MessageTexts().empty());
        EXPECT_EQ(editorAberto, 0);
        // Committed before the close either way.
        EXPECT_EQ(Notas(), 1);
        tela->Free();
        tela = nullptr;
        korva::vImportacaoMultiCte = false;
    }
}

TEST_F(Finalizacao, AFailedCloseWarnsAndTheEditorStillOpensOnTheInvoice) {
    Importa(ComOutraChave(Documento({kA}, "10.00")), [&](Tela& s) {
        runner->ClearRecord();
        EXPECT_EQ(Grava(s), "");
        ASSERT_FALSE(runner->MessageTexts().empty());
        const std::string aviso = runner->MessageTexts().front();
        EXPECT_EQ(aviso.rfind("Documento 123 - Importado com inconsistências!\r\n"
                              "Divergencia entre Chave de Acesso e Informação Digitada na Nota:", 0),
                  0u)
            << aviso;
        EXPECT_NE(aviso.find("Por Favor Corrija a Informação e Tente Novamente!"), std::string::npos) << aviso;
    });
    EXPECT_EQ(editorAberto, 1);
    EXPECT_EQ(Notas(), 1);
}

TEST_F(Finalizacao, InsideTheHostsTransactionTheCloseWritesIntoItAndTheCommitStaysTheHosts) {
    JaConfirmada();
    const std::string linhasTributacao = Valor("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA");
    db::Database& base = db::Database::Get("Data_Base");
    base.StartTransaction();
    Executa("UPDATE KORVA_MAT.FORNECEDOR SET RAZAO_SOCIAL = 'ALTERADA PELO HOST' WHERE CODIGO_FORNECEDOR = 9810");
    Importa(Documento({kA}, "10.00"), [&](Tela& s) {
        runner->ClearRecord();
        EXPECT_EQ(Grava(s), "");
        ASSERT_FALSE(runner->MessageTexts().empty());
        EXPECT_EQ(runner->MessageTexts().front(), "Documento 123 - Dados Importados com sucesso.");
    });
    EXPECT_EQ(editorAberto, 1);
    EXPECT_TRUE(base.InTransaction());
    // The close evaluated the invoice and generated its tax lines, all in the host's transaction.
    const std::string daNota = " FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 123";
    EXPECT_NE(Valor("SELECT SITUACAO" + daNota), "A");
    EXPECT_NE(Valor("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA ="
                    " (SELECT SEQUENCIAL_NOTA_ENTRADA" + daNota + ")"),
              "0");
    EXPECT_EQ(Valor("SELECT RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 9810"), "ALTERADA PELO HOST");
    base.Rollback();
    EXPECT_EQ(Notas(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.TRIBUTACAO_ENTRADA"), linhasTributacao);
    EXPECT_EQ(Valor("SELECT RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 9810"),
              "FORJARIA TESTE LTDA");
}

TEST_F(Finalizacao, CostLinesTakeTheLastWarehouseAndATripLineGivesItsTripExpense) {
    JaConfirmada();
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET UTILIZA_DESPESA_VIAGEM = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30");
    Executa("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CONTA, CODIGO_EMPRESA, DESCRICAO) VALUES (3101, 1, 'DESPESAS GERAIS')");
    Importa(Documento({kA}, "10.00"), [&](Tela& s) {
        db::MemTable& d = *s.RxMDistribuicaoCusto;
        // A line of trip 55 and a line without trip, neither with warehouse or cost object.
        for (const bool viagem : {true, false}) {
            d.Append();
            d.FieldByName("ProdutoPara").SetAsString("1101");
            d.FieldByName("CodigoContaContabil").SetAsFloat(3101);
            d.FieldByName("CodigoCC").SetAsFloat(3101);
            d.FieldByName("Valor").SetAsFloat(viagem ? 6 : 4);
            if (viagem) {
                d.FieldByName("ID_VIAGEM").SetAsFloat(55);
                d.FieldByName("QUANTIDADE_OS_MANUTENCAO").SetAsFloat(2);
                d.FieldByName("VIAGEM_DESCONTAR_ADIANTAMENTO").SetAsFloat(1);
            }
            d.Post();
        }
        EXPECT_EQ(Grava(s), "");
    });
    EXPECT_EQ(LinhasBanco(*conn, "SELECT CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR,"
                                 " ID_VIAGEM FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA ="
                                 " (SELECT MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA)"
                                 // the editor's close adds a line of its own for the rest
                                 " AND CODIGO_EMPENHO = 3101 ORDER BY ID_OBJETO_CUSTO_ITEM_ENTRADA"),
              (std::vector<std::string>{"1101|1||3101|6|55", "1101|1||3101|4|"}));
    EXPECT_EQ(LinhasBanco(*conn, "SELECT ID_CTE_VIAGEM, VALOR, CODIGO_FORNECEDOR, QUANTIDADE, DESCONTA_ADIANTAMENTO,"
                                 " DEDUZIR_COMISSAO_MOTORISTA, ORIGEM FROM KORVA_FIS.CTE_VIAGEM_DESPESA WHERE ORIGEM = 'CI'"),
              (std::vector<std::string>{"55|6|9810|2|1|0|CI"}));
}

TEST_F(Finalizacao, TheAnimalOrdersPickedInThePanelAreLinkedInTheirOrder) {
    JaConfirmada();
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET EXIGE_ORDEM_COMPRA_ANIMAIS = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30");
    for (int id : {7701, 7702})
        Executa("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, VALOR_TOTAL, DATA_EMISSAO)"
                " VALUES (:i, 1, 500, SYSDATE)",
                {{"i", rtl::Variant(id)}});
    Importa(Documento({kA}, "10.00"), [&](Tela& s) {
        ASSERT_TRUE(s.gbOrdemCompraAnimais->Visible());
        for (int id : {7702, 7701}) {
            runner->OnForm("TF_PesquisaGlobal5", [&, id](ui::Form& f) {
                auto& d = static_cast<korva::TF_PesquisaGlobal5&>(f);
                ASSERT_TRUE(d.Query->Locate("Número", {rtl::Variant(id)}));
                ui::Application->UserClick(d.B_OK);
            });
            ui::Application->UserClick(s.btnAdicionaOcAnimais);
        }
        ASSERT_EQ(s.RxMemoryOcAnimais->RecordCount(), 2);
        EXPECT_EQ(Grava(s), "");
    });
    EXPECT_EQ(LinhasBanco(*conn, "SELECT G.ID_ORDEM_COMPRA_GADO FROM KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO G"
                                 " JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = G.SEQUENCIAL_NOTA_ENTRADA"
                                 " WHERE N.NOTA_ENTRADA = 123 ORDER BY G.ID_NOTA_ENTRADA_ORD_COMP_GADO"),
              (std::vector<std::string>{"7702", "7701"}));
}

TEST_F(Finalizacao, OccurrenceReportsAreLinkedAndTheFinancialRuleIsRequiredWhileShown) {
    JaConfirmada();
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30");
    Executa("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (61, 'COBRANCA', 'BO')");
    Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, ID_ESPECIE_COBRANCA) VALUES (7201, 61)");
    // The second report was refunded already ('R'): the save leaves it alone.
    Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, OPERACAO, SEQUENCIAL_PEDIDO,"
            " CODIGO_EMPRESA, NOTA_ENTRADA) VALUES (7101, 'I', 7201, 1, 0)");
    Executa("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, OPERACAO, SEQUENCIAL_PEDIDO,"
            " CODIGO_EMPRESA, NOTA_ENTRADA) VALUES (7102, 'R', 7201, 1, 0)");
    struct Caso {
        const char* nome;
        int imprime;              // the category's IMPRIME_NOTA_DEVOLUCAO
        bool mostra;              // the rule's start date reached
        int escolha;              // the clerk's choice, -1 for none
        const char* cobranca;     // the type of the order's charging species
        std::string erro;
        std::vector<std::string> boletins;
        const char* regra;        // stored, "" for no invoice
        int indice;               // the choice afterwards
        bool habilitada;
    };
    const Caso casos[] = {
        {"rule hidden, the category marks the report", 0, false, -1, "BO", "", {"7101|nota|1", "7102|-|0"}, "-", -1, true},
        {"compensation chosen", 1, true, 1, "BO", "", {"7101|nota|0", "7102|-|0"}, "C", 1, true},
        {"no rule chosen", 0, true, -1, "BO",
         "Erro ao importar nota 123 - 123 - Operação não realizada! A Regra Financeira deve ser informada.",
         {"7101|-|0", "7102|-|0"}, "", -1, true},
        {"paid by card: refunded whatever was chosen", 0, true, 1, "CT", "", {"7101|nota|1", "7102|-|0"}, "R", 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        Executa("UPDATE KORVA_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = NULL, NOTA_ENTRADA = 0");
        Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET IMPRIME_NOTA_DEVOLUCAO = :i WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30",
                {{"i", rtl::Variant(c.imprime)}});
        Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_NOVA_DEV_FINANCEIRA = " +
                std::string(c.mostra ? "TO_DATE('01/11/2026', 'DD/MM/YYYY')" : "NULL"));
        Executa("UPDATE KORVA_FIN.ESPECIE_COBRANCA SET TIPO = :t WHERE ID_ESPECIE_COBRANCA = 61",
                {{"t", rtl::Variant(c.cobranca)}});
        Importa(Documento({kA}, "10.00"), [&](Tela& s) {
            ASSERT_TRUE(s.gbBoletimOcorrencia->Visible());
            EXPECT_EQ(s.cxDB_RegraFinanceira->Visible(), c.mostra);
            for (int boletim : {7101, 7102}) {
                s.RxMemoryBO->Append();
                s.RxMemoryBO->FieldByName("ID_BOLETIM_OCORRENCIA_DEV").SetAsFloat(boletim);
                s.RxMemoryBO->FieldByName("SEQUENCIAL_PEDIDO").SetAsFloat(7201);
                s.RxMemoryBO->Post();
            }
            if (c.escolha >= 0) s.cxDB_RegraFinanceira->ItemIndex = c.escolha;
            EXPECT_EQ(Grava(s), c.erro);
            if (c.mostra) {
                EXPECT_EQ(s.cxDB_RegraFinanceira->ItemIndex(), c.indice);
                EXPECT_EQ(s.cxDB_RegraFinanceira->Enabled(), c.habilitada);
            }
        });
        tela->Free();
        tela = nullptr;
        EXPECT_EQ(LinhasBanco(*conn, "SELECT B.ID_BOLETIM_OCORRENCIA_DEV,"
                                     " CASE WHEN N.NOTA_ENTRADA = 123 THEN 'nota' ELSE '-' END, B.NOTA_ENTRADA"
                                     " FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B LEFT JOIN KORVA_MAT.NOTA_ENTRADA N"
                                     " ON N.SEQUENCIAL_NOTA_ENTRADA = B.SEQUENCIAL_NOTA_ENTRADA"
                                     " WHERE B.ID_BOLETIM_OCORRENCIA_DEV IN (7101, 7102) ORDER BY 1"),
                  c.boletins);
        EXPECT_EQ(Valor("SELECT NVL(REGRA_FINANCEIRA_DEVOLUCAO, '-') FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 123"),
                  c.regra);
    }
}

TEST_F(Finalizacao, TheMemosOrdersAreDeliveredAndUpdatedUntilTheClosingStartDate) {
    JaConfirmada();
    for (int numero : {880, 881})
        Executa("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_FORNECEDOR,"
                " CODIGO_EMPRESA, ENVIADA, APROVADO, DIRETA, VALOR_TOTAL) VALUES (2026, :n, 9810, 1, 1, 'S', 0, 10)",
                {{"n", rtl::Variant(numero)}});
    // The entry date is 19/11/2026: the server's update runs for entries before the setting, or without it.
    const std::pair<const char*, int> casos[] = {{"NULL", 2}, {"TO_DATE('01/12/2026', 'DD/MM/YYYY')", 2},
                                                 {"TO_DATE('19/11/2026', 'DD/MM/YYYY')", 0}};
    for (const auto& [inicio, chamadas] : casos) {
        SCOPED_TRACE(inicio);
        Executa("DELETE FROM KORVA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORVA_MAT.NOTA_ENTRADA");
        Executa("DELETE FROM KORVA.CHAMADA_PROCEDIMENTO");
        Executa(std::string("UPDATE KORVA.CONFIG_KORVA SET INICIO_BAIXA_OC_FECHAMENTO = ") + inicio);
        Importa(Documento({kA}, "10.00"), [&](Tela& s) {
            s.AdicionaOrdem("2026/881");
            s.AdicionaOrdem("2026/880");
            // A line that names no order is passed over.
            s.Memo_OrdemCompra->Lines.Add("2026/999");
            EXPECT_EQ(Grava(s), "");
        });
        tela->Free();
        tela = nullptr;
        const std::string nota = Valor("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 123");
        EXPECT_EQ(LinhasBanco(*conn, "SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE"
                                     " WHERE SEQUENCIAL_NOTA_ENTRADA = " + nota + " ORDER BY 2"),
                  (std::vector<std::string>{"2026|880", "2026|881"}));
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CHAMADA_PROCEDIMENTO WHERE PROCEDIMENTO ="
                        " 'KORVA_MAT.PKG_NOTA_ENTRADA.ATUALIZAORDEMCOMPRA' AND ARGUMENTO = " + nota),
                  std::to_string(chamadas));
        // The box quantities are updated for every save.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA.CHAMADA_PROCEDIMENTO WHERE PROCEDIMENTO ="
                        " 'KORVA_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA' AND ARGUMENTO = " + nota),
                  "1");
    }
}

TEST_F(Finalizacao, ReferencedDocumentsAreFoundAmongTheCompanysAndTheProducersInvoices) {
    JaConfirmada();
    const std::string k1 = "42261099888777000166550010000004561000004563";
    const std::string k2 = "42261099888777000166550010000004571000004579";
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET RELACIONAR_DOCUMENTOS = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 30");
    // The first key is both an incoming (found first) and an exit document of the company.
    for (int id : {8801, 8802})
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA) VALUES (:i, :k, 1)",
                {{"i", rtl::Variant(id)}, {"k", rtl::Variant(k1)}});
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_FISCAL) VALUES (5, 8801)");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL) VALUES (6, 8802)");
    Executa("INSERT INTO KORVA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, NUMERO, SERIE, ESPECIE, DATA_EMISSAO,"
            " VALOR_TOTAL) VALUES (8901, 55, '1', 'NFP', TO_DATE('10/11/2026', 'DD/MM/YYYY'), 100)");
    struct Referencia {
        std::string chave, modelo, valor;
    };
    Importa(Documento({kA}, "10.00"), [&](Tela& s) {
        const Referencia linhas[] = {{k1, "55", "0"}, {k2, "55", "0"}, {"", "04", "0"}, {"", "04", "150.00"}, {"", "57", "0"}};
        db::MemTable& d = *s.RxMemoryDocRelacionados;
        for (const Referencia& l : linhas) {
            d.Append();
            d.FieldByName("chaveacesso").SetAsString(l.chave);
            d.FieldByName("Mod").SetAsString(l.modelo);
            d.FieldByName("Valor").SetAsString(l.valor);
            d.FieldByName("Nota").SetAsFloat(55);
            d.FieldByName("serie").SetAsString("1");
            d.FieldByName("especie").SetAsString("NFP");
            d.FieldByName("DataEmissao").SetAsString("10/11/2026");
            d.Post();
        }
        EXPECT_EQ(Grava(s), "");
    });
    const std::string nota = Valor("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 123");
    // Key, kind, model, exit and incoming invoice, producer invoice, series, number, date.
    EXPECT_EQ(LinhasBanco(*conn, "SELECT CHAVE_ACESSO, TIPO, ESPECIE, NOTA_SAIDA_RELACIONADA, NOTA_ENTRADA_RELACIONADA,"
                                 " ID_NOTA_FISCAL_PRODUTOR, SERIE, NUMERO_DOCUMENTO, TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY')"
                                 " FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = " + nota +
                                 " ORDER BY ID_NOTA_ENTRADA_DOCUMENTOS"),
              (std::vector<std::string>{k1 + "|S|NFE|6|5||||", k2 + "|I|||||||", "|R|NFP|||8901|||",
                                        "|I|NFP||||1|55|10/11/2026", "||||||||"}));
    EXPECT_EQ(Valor("SELECT TIPO_DOCUMENTOS_RELACIONADOS FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = " + nota),
              "NS");
}

}  // namespace
}  // namespace tela_teste
