// The TX2 text of an NF-e built by the shown manager screen from the
// tables: the field lines of a row, whole notes against golden texts (also
// stored on the note), the header and item rules that matter most, the
// payment-code refusal before its force date, the key check and the
// technical responsible's hash.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/zip/zip.h"
#include "tests/edoc/common/tx2_exportacao_casos.h"
#include "tests/edoc/manager/apoio.h"
#include "tests/support/fuso.h"

using namespace korva;

namespace {

const char* const kChave = "42261212345678000195550010000009011000009010";

class TX2 : public gerenciador_teste::TelaGerenciador {
protected:
    void SetUp() override {
        TelaGerenciador::SetUp();
        // Each test names the technical notes in force for it.
        Executa("DELETE FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA");
        Executa("UPDATE KORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = CODIGO_CIDADE WHERE CODIGO_CIDADE IN (4204202, 4206652)");
        Executa("UPDATE KORVA_FIS.EMPRESA SET ENDERECO = 'RODOVIA SC 283', NUMERO = 'KM 5', BAIRRO = 'INDUSTRIAL',"
                " CEP = '89800-000', FONE = '(49) 3322-1100', INSCRICAO_ESTADUAL = '254.000.111', FANTASIA = 'KORVA',"
                " TIPO_PESSOA = 'J', REGIME_TRIBUTARIO = 3 WHERE CODIGO_EMPRESA = 1");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, ENDERECO, NUMERO, BAIRRO,"
                " CEP, UF, E_MAIL) VALUES (98900, 'FRIGORIFICO CLIENTE LTDA', '22.333.444/0001-05', '255.111.222',"
                " 'AVENIDA GETULIO VARGAS', '1200', 'CENTRO', '89817-000', 'SC', ' compras@cliente.com.br ')");
        Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, NOME, CONSUMIDOR_FINAL) VALUES"
                " (98900, 98900, 'FRIGORIFICO CLIENTE LTDA', 0)");
        Executa("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (98901, 'CARTEIRA', 'CA')");
    }

    // An exit NF-e of company 1 to the customer, with its totals and one
    // receivable; `extra` sets more columns of the note.
    void Nota(int id, const std::string& extra = "") {
        Executa(std::string("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE,"
                            " FORMA_EMISSAO, SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, ID_ENTIDADE_DEST, NOME_DEST,"
                            " DATA_EMISSAO, DATA_SAIDA, VALOR_TOTAL, NATUREZA_OPERACAO, FINALIDADE_EMISSAO,"
                            " SENHA_CHAVE_ACESSO, BASE_ICMS, VALOR_ICMS, VALOR_PRODUTOS, MODALIDADE_FRETE, ORIGEM,"
                            " INFORMACOES_COMPLEMENTARES) VALUES (") +
                std::to_string(id) + ", '" + kChave +
                "', 1, 1, 1, 'D', 1, 901, '1', 98900, 'FRIGORIFICO CLIENTE LTDA',"
                " TO_DATE('" + teste::TextoBrasiliaNaMaquina(2026, 12, 17, 10, 30, 0) + "', 'DD/MM/YYYY HH24:MI:SS'),"
                " TO_DATE('" + teste::TextoBrasiliaNaMaquina(2026, 12, 17, 11, 0, 0) + "', 'DD/MM/YYYY HH24:MI:SS'),"
                " 1500, 'VENDA DE MERCADORIA', 1, 90101,"
                " 1500, 180, 1500, 9, 'F', 'PEDIDO 77' || CHR(13) || CHR(10) || '  ENTREGA IMEDIATA ')");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                " CODIGO_CLIENTE, ID_ESPECIE_COBRANCA) VALUES (" + std::to_string(id) + ", 1, 901, " + std::to_string(id) +
                ", 98900, 98901)");
        Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, DATA_VENCIMENTO, VALOR)"
                " VALUES (" + std::to_string(id) + ", '901-1', TO_DATE('16/01/2027', 'DD/MM/YYYY'), 1500)");
        Executa("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER,"
                " SEQUENCIAL_NOTA_SAIDA) VALUES (" + std::to_string(id) + ", " + std::to_string(id) + ", " +
                std::to_string(id) + ")");
        if (!extra.empty()) Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET " + extra + " WHERE ID_NOTA_FISCAL = " + std::to_string(id));
    }
    // One item of the note: number, tag, quantity, unit value and more columns.
    void Item(int nota, int numero, const std::string& tag, const std::string& colunas = "",
              const std::string& valores = "") {
        Executa("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO, DESCRICAO,"
                " NCM, CFOP, UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, EAN, TAG_ICMS, MODALIDADE_BC,"
                " BASE_ICMS, ALIQUOTA_ICMS, VALOR_ICMS, TAG_IPI, CST_PIS, BASE_PIS, ALIQUOTA_PIS, VALOR_PIS, CST_COFINS,"
                " BASE_COFINS, ALIQUOTA_COFINS, VALOR_COFINS" + colunas + ") VALUES (" +
                std::to_string(nota * 10 + numero) + ", " + std::to_string(nota) + ", " + std::to_string(numero) +
                ", '10" + std::to_string(numero) + "', 'CORTE BOVINO " + std::to_string(numero) +
                "', '02013000', 5101, 'KG', 50, 15, 750, '7891234567895', '" + tag +
                "', 3, 750, 12, 90, '53', '01', 750, 1.65, 12.38, '01', 750, 7.6, 57" + valores + ")");
    }

    // A fuel product with two origins: Santa Catarina and imported from Paraná.
    void Combustivel(int produto) {
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO) VALUES (" + std::to_string(produto) +
                ", 'OLEO DIESEL')");
        for (int o = 1; o <= 2; ++o)
            Executa("INSERT INTO KORVA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL (ID_PRODUTO_ORIGEM_COMBUSTIVEL, SEQUENCIAL_PRODUTO,"
                    " INDICADOR_IMPORTACAO, UF_ORIGEM, PERCENTUAL_ORIGEM) VALUES (" + std::to_string(produto * 10 + o) +
                    ", " + std::to_string(produto) + ", " + std::to_string(o - 1) + ", '" + (o == 1 ? "SC" : "PR") +
                    "', 50)");
    }

    // Shows the screen on the note and builds its TX2 there.
    // The environment the screen shows (its status refresh's label).
    std::string ambiente = "Homologação";

    TNFe Monta(int id, std::string* erro = nullptr, std::string* log = nullptr) {
        TNFe nfe;
        nfe.id_nota = id;
        TF_eDoc* tela = Tela();
        runner.OnForm("TF_eDoc", [&](ui::Form& f) {
            auto& e = static_cast<TF_eDoc&>(f);
            e.lblAmbiente->Caption = ambiente;
            try {
                e.montarTX2NFe(nfe);
            } catch (const rtl::EAbort&) {
                if (erro) *erro = "<abortado>";
            } catch (const std::exception& x) {
                if (erro) *erro = x.what();
            }
            if (log) *log = e.RichProgresso->Text();
            f.Close();
        });
        tela->gerenciarNFe(id);
        return nfe;
    }

    static std::vector<std::string> Linhas(const TNFe& n) {
        std::vector<std::string> r;
        for (int i = 0; i < n.NFe.Count(); ++i) r.push_back(n.NFe[i]);
        return r;
    }
    static bool Tem(const TNFe& n, const std::string& linha) {
        const auto l = Linhas(n);
        return std::find(l.begin(), l.end(), linha) != l.end();
    }
    static bool TemCampo(const TNFe& n, const std::string& campo) {
        for (const std::string& l : Linhas(n))
            if (l.rfind(campo + "=", 0) == 0) return true;
        return false;
    }
    static int Conta(const TNFe& n, const std::string& linha) {
        const auto l = Linhas(n);
        return static_cast<int>(std::count(l.begin(), l.end(), linha));
    }

    // The text against its golden file in tests/data/edoc/tx2 (written
    // when KORVA_GRAVA_TX2 is set, to review and keep).
    void ConfereGolden(const TNFe& n, const std::string& arquivo) {
        const std::filesystem::path p = std::filesystem::path(KORVA_TEST_DATA) / "edoc" / "tx2" / arquivo;
        const std::string texto = n.NFe.Text();
        if (std::getenv("KORVA_GRAVA_TX2")) {
            std::ofstream(p, std::ios::binary) << texto;
        }
        std::ifstream in(p, std::ios::binary);
        ASSERT_TRUE(in.good()) << p;
        const std::string esperado((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(texto, esperado);
    }
};

}  // namespace

TEST_F(TX2, ARowBecomesFieldLinesWithoutNullsOnOneTrimmedLineEachAndWithoutItsKey) {
    NotaPropria(9891, "D", 891);
    std::vector<std::string> linhas;
    TF_eDoc* tela = Tela();
    runner.OnForm("TF_eDoc", [&](ui::Form& f) {
        db::Query* q = CriaConsulta(&f, "Q_Teste");
        q->SQL.SetText("SELECT '4.00' \"versao_A02\", :NATOP \"natOp_B04\", NULL \"xCpl_E08\", ' ' \"CNPJ_E02\","
                       " 77 \"id_nota\" FROM DUAL");
        q->ParamByName("NATOP").SetValue(rtl::Variant(std::string("VENDA\r\n  DE MERCADORIA ")));
        q->Open();
        rtl::TStringList tx2;
        TF_eDoc::adicionarCamposTX2(tx2, *q);
        for (int i = 0; i < tx2.Count(); ++i) linhas.push_back(tx2[i]);
        f.Close();
    });
    tela->gerenciarNFe(9891);
    EXPECT_EQ(linhas, (std::vector<std::string>{"versao_A02=4.00", "natOp_B04=VENDA DE MERCADORIA", "CNPJ_E02="}));
}

TEST_F(TX2, AHomologationSaleGoesOutAsItsGoldenTextAndIsStoredOnTheNote) {
    Nota(9901);
    Item(9901, 1, "000");
    // The second item: a fuel with two origins (not sent on the 4.00 layout)
    // and a drawback act on its service item without indirect export.
    Combustivel(99012);
    Item(9901, 2, "060", ", SEQUENCIAL_PRODUTO, BASE_ST_RETIDO, VALOR_ST_RETIDO", ", 99012, 750, 30");
    Executa("INSERT INTO KORVA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, ID_ITEM_NOTA,"
            " NUMERO_DRAWBACK) VALUES (99012, 9901, 99012, '20190012345')");
    const TNFe nfe = Monta(9901);
    EXPECT_EQ(nfe.chave_acesso, kChave);
    // Homologation: the recipient's name is the authority's fixed text.
    EXPECT_TRUE(Tem(nfe, "xNome_E04=NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"));
    EXPECT_TRUE(Tem(nfe, "idDest_B11a=1"));
    // The order's collection species of type CA pays with code 05.
    EXPECT_TRUE(Tem(nfe, "TPAG_YA02=05"));
    EXPECT_EQ(Conta(nfe, "INCLUIRPARTE=LA18"), 0);
    EXPECT_EQ(Conta(nfe, "INCLUIRPARTE=detExport"), 1);
    EXPECT_EQ(Conta(nfe, "INCLUIRPARTE=ExportInd"), 0);
    EXPECT_TRUE(Tem(nfe, "nDraw_I51=20190012345"));
    EXPECT_TRUE(Tem(nfe, "infCpl_Z03=PEDIDO 77 ENTREGA IMEDIATA"));
    ConfereGolden(nfe, "nfe_venda_homologacao.tx2");
    EXPECT_EQ(Valor("SELECT ARQUIVO_TX2 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9901"), nfe.NFe.Text());
}

TEST_F(TX2, AForeignRecipientOfASimplifiedCompanyGetsItsGoldenTextWithTheBoxesOfKelmiro) {
    Executa("UPDATE KORVA_FIS.EMPRESA SET REGIME_TRIBUTARIO = 1 WHERE CODIGO_EMPRESA = 1");
    Executa("UPDATE KORVA_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 1 WHERE CODIGO_EMPRESA = 1");
    Executa("UPDATE KORVA_VEN.ENTIDADE SET UF = 'EX', CPF_CNPJ = 'AR-30711', CEP = NULL WHERE ID_ENTIDADE = 98900");
    Executa("DELETE FROM KORVA.PARAMETERS");
    Executa("INSERT INTO KORVA.PARAMETERS (NAME, VALUE) VALUES ('Kelmiro', NULL)");
    Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, APURACAO_QUANTIDADE_EXPEDIDA,"
            " QUANTIDADE_EMBALAGEM) VALUES (99021, 'CAIXA DE CORTES', 1, 10)");
    Nota(9902);
    Item(9902, 1, "102", ", SEQUENCIAL_PRODUTO", ", 99021");
    const TNFe nfe = Monta(9902);
    EXPECT_TRUE(Tem(nfe, "idDest_B11a=3"));
    EXPECT_TRUE(Tem(nfe, "CNPJ_E02="));
    EXPECT_TRUE(Tem(nfe, "xNome_E04=FRIGORIFICO CLIENTE LTDA"));
    EXPECT_TRUE(Tem(nfe, "orig_N11=0"));
    EXPECT_FALSE(TemCampo(nfe, "CST_N12"));
    EXPECT_TRUE(Tem(nfe, "CSOSN_N12a=102"));
    EXPECT_TRUE(Tem(nfe, "uCom_I09=CX"));
    EXPECT_TRUE(Tem(nfe, "qCom_I10=5.0000"));
    EXPECT_TRUE(Tem(nfe, "vUnCom_I10a=150.0000000000"));
    ConfereGolden(nfe, "nfe_exterior_simples.tx2");
}

// Kelmiro's boxes carry the product's highest box EAN (standard 14) of the
// note's company when it is a valid GTIN; else the item's own EAN.
TEST_F(TX2, KelmirosBoxesCarryTheProductsValidBoxEanOfTheNotesCompany) {
    Executa("DELETE FROM KORVA.PARAMETERS");
    Executa("INSERT INTO KORVA.PARAMETERS (NAME, VALUE) VALUES ('Kelmiro', NULL)");
    struct Caso {
        std::vector<std::string> eans;  // "company:standard:EAN"
        const char* esperado;
    } casos[] = {
        {{"1:14:17891234567892", "1:14:07891234567893", "1:13:7891234567895"}, "cEAN_I03=17891234567892"},
        {{"1:14:17891234567890"}, "cEAN_I03=7891234567895"},  // wrong check digit
        {{"2:14:27891234567899"}, "cEAN_I03=7891234567895"},  // another company's
        {{}, "cEAN_I03=7891234567895"},
    };
    int nota = 9980;
    for (const Caso& c : casos) {
        const std::string produto = std::to_string(nota * 10);
        Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, APURACAO_QUANTIDADE_EXPEDIDA,"
                " QUANTIDADE_EMBALAGEM) VALUES (" + produto + ", 'CAIXA DE CORTES', 1, 10)");
        int id = 0;
        for (const std::string& e : c.eans)
            Executa("INSERT INTO KORVA_VEN.PRODUTO_EAN (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, PADRAO, EAN)"
                    " VALUES (" + produto + std::to_string(++id) + ", " + produto + ", " + e.substr(0, 1) + ", '" +
                    e.substr(2, 2) + "', '" + e.substr(5) + "')");
        Nota(nota);
        Item(nota, 1, "000", ", SEQUENCIAL_PRODUTO", ", " + produto);
        const TNFe nfe = Monta(nota);
        EXPECT_TRUE(Tem(nfe, c.esperado)) << nota;
        EXPECT_TRUE(Tem(nfe, "uCom_I09=CX")) << nota;
        ++nota;
    }
}

TEST_F(TX2, APaymentCodeOfTheNewMeansBeforeItsForceDateSendsTheNoteBackToTyping) {
    Executa("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_NOTA, VERSAO, MODELO, AMBIENTE, DATA_VIGENCIA)"
            " VALUES ('2020.006', '1', '55', 'H', TRUNC(SYSDATE) + 30)");
    struct Caso {
        const char* nome;
        const char* rotulo;       // the environment the screen shows
        const char* gerenciador;  // the one of the manager's NFC-e status
        bool recusa;
        size_t consultasStatus;
    };
    const Caso casos[] = {
        {"the screen's environment", "Homologação", "Produção", true, 0},
        // A screen that has not shown the status asks the manager.
        {"the manager's environment", "", "Homologação", true, 1},
        {"the manager in production", "", "Produção", false, 1},
        {"no environment anywhere: production", "", "", false, 1},
    };
    int id = 9903;
    for (const Caso& c : casos) {
        ambiente = c.rotulo;
        gerenciador.AmbienteNFCe = c.gerenciador;
        const size_t antes = gerenciador.Pedidos("nfce/status").size();
        Nota(id, "FORMA_PGTO_SEFAZ = '16', SITUACAO = 'P'");
        Item(id, 1, "000");
        std::string erro, log;
        const TNFe nfe = Monta(id, &erro, &log);
        EXPECT_EQ(gerenciador.Pedidos("nfce/status").size() - antes, c.consultasStatus) << c.nome;
        const std::string situacao =
            Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " + std::to_string(id));
        if (c.recusa) {
            EXPECT_EQ(erro, "<abortado>") << c.nome;
            EXPECT_NE(log.find("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir"
                               " do dia "),
                      std::string::npos)
                << c.nome << log;
            EXPECT_NE(log.find(" para o ambiente de Homologação."), std::string::npos) << c.nome << log;
            EXPECT_EQ(situacao, "D") << c.nome;
        } else {
            EXPECT_EQ(erro, "") << c.nome;
            EXPECT_EQ(log.find("Atenção! Os Códigos de Meio de Pagamento"), std::string::npos) << c.nome << log;
            EXPECT_TRUE(Tem(nfe, "TPAG_YA02=16")) << c.nome;
            EXPECT_NE(situacao, "D") << c.nome;
        }
        ++id;
    }
}

// The same entry-category check as the in-process screen's.
TEST_F(TX2, AnEntryNoteOfACategoryWithoutReversalIsRefused) {
    Executa("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO,"
            " ATUALIZA_ESTOQUE_ENTRADA) VALUES (7, 'DEVOLUCAO SIMBOLICA', 'N')");
    Nota(9906, "TIPO_DOCUMENTO = 0, ORIGEM = 'ES', CATEGORIA = 7");
    Item(9906, 1, "000");
    std::string erro;
    Monta(9906, &erro);
    EXPECT_EQ(erro,
              "Atenção! Operação não permitida! É necessário parametrizar o Tipo de Movimentação de Estorno(Saída) na "
              "Categoria da Nota!\rCategoria de Entrada: 7-DEVOLUCAO SIMBOLICA");
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET TIPO_MOVIMENTACAO_CANCELAMENTO = 12"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 7");
    erro.clear();
    std::string log;
    Monta(9906, &erro, &log);
    EXPECT_EQ(erro, "");
    EXPECT_NE(log.find("Categoria da Nota de Entrada Validada!!"), std::string::npos);
}

// The manager writes the first taxpayer observation's fields in the header,
// without the part's block lines, and no RCDC mark.
TEST_F(TX2, TheOrdersBranchObservationGoesInTheHeader) {
    Nota(9907);
    Item(9907, 1, "000");
    Executa("INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE) VALUES (9907, 77)");
    Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, OBS_CONT, ID_CONTAINER) VALUES"
            " (9907, 1, 'FILIAL CHAPECO', 9907)");
    Executa("INSERT INTO KORVA_VEN.PARAMETROS_EXPORTACAO (CODIGO_EMPRESA, INCLUIR_RCDC) VALUES (1, 1)");
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = 9907 WHERE SEQUENCIAL_NOTA_SAIDA = 9907");
    const TNFe nfe = Monta(9907);
    EXPECT_TRUE(Tem(nfe, "xCampo_Z05=Filial"));
    EXPECT_TRUE(Tem(nfe, "xTexto_Z06=FILIAL CHAPECO"));
    EXPECT_FALSE(Tem(nfe, "xCampo_Z05=RCDC"));
    EXPECT_FALSE(Tem(nfe, "INCLUIRPARTE=OBSCONT"));
}

TEST_F(TX2, ANoteWithoutKeyIsRefused) {
    Nota(9904, "CHAVE_ACESSO = ' '");
    std::string erro;
    const TNFe nfe = Monta(9904, &erro);
    EXPECT_EQ(erro, "Atenção! A Chave de acesso não foi gerada corretamente!");
    EXPECT_EQ(Valor("SELECT NVL(TO_CHAR(ARQUIVO_TX2), 'nada') FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9904"),
              "nada");
}

TEST_F(TX2, TheTechnicalResponsibleHashIsTheBase64OfTheSha1OfTheCodeAndTheKey) {
    Executa("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_NOTA, VERSAO, MODELO, AMBIENTE, DATA_VIGENCIA)"
            " VALUES ('2020.005', '1.20', '55', 'H', TRUNC(SYSDATE) - 1)");
    Executa("UPDATE KORVA_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = 1, ID_CSRT_RESP_TECNICO = 1 WHERE CODIGO_EMPRESA = 1");
    Nota(9905);
    Item(9905, 1, "000");
    ::setenv("KORVA_CSRT_CODIGO", "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO", 1);
    std::string log;
    const TNFe nfe = Monta(9905, nullptr, &log);
    ::unsetenv("KORVA_CSRT_CODIGO");
    const TSha1Digest d = Sha1Texto(std::string("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO") + kChave);
    EXPECT_TRUE(Tem(nfe, "idCSRT_ZD08=1"));
    EXPECT_TRUE(Tem(nfe, "hashCSRT_ZD09=" + zipx::Base64Encode(d.data(), d.size())));
    EXPECT_EQ(nfe.NFe.Text().find("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"), std::string::npos);
    EXPECT_EQ(log.find("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"), std::string::npos);

    // Without the installation's code the clerk is told why no hash goes out.
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = NULL WHERE ID_NOTA_FISCAL = 9905");
    const TNFe semCodigo = Monta(9905, nullptr, &log);
    EXPECT_FALSE(TemCampo(semCodigo, "hashCSRT_ZD09"));
    EXPECT_NE(log.find("Atenção! O código CSRT do responsável técnico não está configurado nesta instalação"),
              std::string::npos)
        << log;
}

// The traceability group goes for companies on the 3.x layout only, with
// the first batch of the item that has batches, inside that item.
TEST_F(TX2, TheTraceabilityGroupCarriesTheItemsFirstBatchOnThe3xLayout) {
    Nota(9908);
    Item(9908, 1, "000");
    Item(9908, 2, "000");
    Executa("INSERT INTO KORVA_NFE.ITEM_NOTA_RASTRO (ID_ITEM_NOTA_RASTRO, ID_ITEM_NOTA, NUMERO_LOTE, QUANTIDADE_LOTE,"
            " DATA_FABRICACAO, DATA_VALIDADE) VALUES (990812, 99081, 'L2612-02', 12, TO_DATE('03/12/2026', 'DD/MM/YYYY'),"
            " TO_DATE('03/03/2027', 'DD/MM/YYYY'))");
    Executa("INSERT INTO KORVA_NFE.ITEM_NOTA_RASTRO (ID_ITEM_NOTA_RASTRO, ID_ITEM_NOTA, NUMERO_LOTE, QUANTIDADE_LOTE,"
            " DATA_FABRICACAO, DATA_VALIDADE) VALUES (990811, 99081, 'L2612-01', 10.5, TO_DATE('01/12/2026', 'DD/MM/YYYY'),"
            " TO_DATE('01/03/2027', 'DD/MM/YYYY'))");
    const std::vector<std::string> grupo{"INCLUIRPARTE=I80", "nLote_I81=L2612-01", "qLote_I82=10.500",
                                         "dFab_I83=2026-12-01", "dVal_I84=2027-03-01", "SALVARPARTE=I80"};
    struct Caso {
        const char* versao;
        bool escreve;
    } casos[] = {{"3.10", true}, {"4.00", false}};
    for (const Caso& c : casos) {
        Executa(std::string("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_XML_NFE = '") + c.versao + "' WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = NULL, SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 9908");
        const std::vector<std::string> l = Linhas(Monta(9908));
        const auto item2 = std::find(l.begin(), l.end(), "nItem_H02=2");
        ASSERT_NE(item2, l.end()) << c.versao;
        const auto inicio = std::find(l.begin(), l.end(), "INCLUIRPARTE=I80");
        EXPECT_EQ(std::count(l.begin(), l.end(), "INCLUIRPARTE=I80"), c.escreve ? 1 : 0) << c.versao;
        if (!c.escreve) continue;
        ASSERT_LT(inicio, item2) << c.versao;
        EXPECT_EQ(std::vector<std::string>(inicio, std::min(inicio + 6, l.end())), grupo) << c.versao;
        EXPECT_EQ(*(inicio + 6), "SALVARITEM");
    }
}

// The fuel's origins go for companies on the 3.x layout only, one part
// each inside the fuel's item.
TEST_F(TX2, TheFuelOriginsGoOnThe3xLayoutOnly) {
    Nota(9909);
    Combustivel(99091);
    Item(9909, 1, "060", ", SEQUENCIAL_PRODUTO", ", 99091");
    Item(9909, 2, "000");
    const std::vector<std::string> partes{"INCLUIRPARTE=LA18", "indImport_LA19=0", "cUFOrig_LA20=42",
                                          "pOrig_LA21=50.0000", "SALVARPARTE=LA18", "INCLUIRPARTE=LA18",
                                          "indImport_LA19=1", "cUFOrig_LA20=41", "pOrig_LA21=50.0000",
                                          "SALVARPARTE=LA18"};
    struct Caso {
        const char* versao;
        bool escreve;
    } casos[] = {{"3.10", true}, {"4.00", false}};
    for (const Caso& c : casos) {
        Executa(std::string("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_XML_NFE = '") + c.versao + "' WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = NULL, SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 9909");
        const std::vector<std::string> l = Linhas(Monta(9909));
        EXPECT_EQ(std::count(l.begin(), l.end(), "INCLUIRPARTE=LA18"), c.escreve ? 2 : 0) << c.versao;
        if (!c.escreve) continue;
        const auto inicio = std::find(l.begin(), l.end(), "INCLUIRPARTE=LA18");
        ASSERT_LT(inicio, std::find(l.begin(), l.end(), "nItem_H02=2")) << c.versao;
        EXPECT_EQ(std::vector<std::string>(inicio, std::min(inicio + 10, l.end())), partes) << c.versao;
    }
}

// The export parts of an item from each of their sources (the manual
// note's export rows, the order's, the container's, a return's) and the
// drawback act of the service item or the order.
TEST_F(TX2, TheExportPartsOfAnItemComeFromEachOfTheirSources) {
    int nota = 9950;
    for (const tx2_exportacao::Caso& c : tx2_exportacao::Casos()) {
        ++nota;
        Executa("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_XML_NFE = '4.00' WHERE CODIGO_EMPRESA = 1");
        Nota(nota);
        Item(nota, 1, "000");
        tx2_exportacao::Montagem m([&](const std::string& sql) { Executa(sql); }, nota);
        const std::vector<std::string> esperado = c.prepara(m);
        std::string erro;
        const TNFe nfe = Monta(nota, &erro);
        EXPECT_EQ(erro, "") << c.nome;
        EXPECT_EQ(tx2_exportacao::PartesDoItem(Linhas(nfe)), esperado) << c.nome;
    }
}

// The header carries the first taxpayer observation only, as bare fields:
// the branch text before the container value, the early-slaughter map of
// the note's cattle settlement when alone.
TEST_F(TX2, TheFirstTaxpayerObservationGoesInTheHeader) {
    Executa("INSERT INTO KORVA_VEN.PARAMETROS_EXPORTACAO (CODIGO_EMPRESA, INCLUI_VALOR_CONTAINER_XML) VALUES (1, 1)");
    struct Caso {
        int nota;
        const char* obsCont;  // the order's branch text (NULL: none)
        const char* mapa;     // the settlement's map (NULL: no settlement)
        std::vector<std::string> campos;
    } casos[] = {
        {9910, "FILIAL CHAPECO", nullptr, {"xCampo_Z05=Filial", "xTexto_Z06=FILIAL CHAPECO"}},
        {9911, nullptr, nullptr, {"xCampo_Z05=ValorContainer", "xTexto_Z06=1520.50"}},
        {9912, nullptr, "MS-2026-0042", {"xCampo_Z05=Precoce_MS", "xTexto_Z06=MS-2026-0042"}},
    };
    for (const Caso& c : casos) {
        const std::string id = std::to_string(c.nota);
        Nota(c.nota);
        Item(c.nota, 1, "000");
        Executa("INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, VALOR_COBERTURA) VALUES (" + id + ", 1520.5)");
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, OBS_CONT, ID_CONTAINER) VALUES (" + id +
                ", 1, " + (c.obsCont ? std::string("'") + c.obsCont + "'" : std::string("NULL")) + ", " + id + ")");
        Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = " + id + " WHERE SEQUENCIAL_NOTA_SAIDA = " + id);
        if (c.mapa) {
            Executa("UPDATE KORVA_VEN.PEDIDO SET ID_CONTAINER = NULL WHERE SEQUENCIAL_PEDIDO = " + id);
            Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
                    " NOTA_ENTRADA, SERIE, ID_NOTA_FISCAL) VALUES (" + id + ", 1, 98900, 77, '1', " + id + ")");
            Executa("INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, NUMERO_MAPA_INCENTIVO_PRECOCE) VALUES (" + id + ", '" +
                    c.mapa + "')");
            Executa("INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA,"
                    " TIPO_NOTA) VALUES (" + id + ", " + id + ", " + id + ", 'P')");
        }
        const TNFe nfe = Monta(c.nota);
        std::vector<std::string> campos;
        for (const std::string& l : Linhas(nfe))
            if (l.rfind("xCampo_Z05=", 0) == 0 || l.rfind("xTexto_Z06=", 0) == 0) campos.push_back(l);
        EXPECT_EQ(campos, c.campos) << c.nota;
        EXPECT_FALSE(Tem(nfe, "INCLUIRPARTE=OBSCONT")) << c.nota;
    }
}

// A return of a fiscal-printer coupon and of an NFC-e refers to each once,
// by its own kind: the printer's model, series and coupon number, the
// NFC-e by its key.
TEST_F(TX2, ReturnedCouponsAreReferencedByTheirKind) {
    const std::string nfce = "42261112345678000195650010000045121000045126";
    Executa("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO_MODELO_DOCUMENTO, DESCRICAO)"
            " VALUES (9965, '65', 'NFC-E')");
    Executa("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO_MODELO_DOCUMENTO, DESCRICAO)"
            " VALUES (9962, '2D', 'CUPOM FISCAL')");
    Nota(9920, "FINALIDADE_EMISSAO = 4");
    Item(9920, 1, "000");
    Nota(9921, "SITUACAO = 'A', ID_MODELO_DOCUMENTO_EFD = 9965, CHAVE_ACESSO = '" + nfce + "'");
    Nota(9922, "ID_MODELO_DOCUMENTO_EFD = 9962, CHAVE_ACESSO = NULL, SERIE = '7', NUMERO_DOCUMENTO = 4512");
    for (const char* devolvida : {"9921", "9922"})
        Executa(std::string("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_DEVOLVIDA)"
                            " VALUES (9920, ") + devolvida + ")");
    const std::vector<std::string> l = Linhas(Monta(9920));
    std::vector<std::vector<std::string>> partes;
    for (auto i = std::find(l.begin(), l.end(), "INCLUIRPARTE=Nref"); i != l.end();
         i = std::find(i, l.end(), "INCLUIRPARTE=Nref")) {
        const auto fim = std::find(i, l.end(), "SALVARPARTE=Nref");
        partes.emplace_back(i + 1, fim);
        i = fim;
    }
    EXPECT_EQ(partes, (std::vector<std::vector<std::string>>{{"mod_BA21=2D", "nECF_BA22=007", "nCOO_BA23=4512"},
                                                             {"refNFe_BA02=" + nfce}}));
}

// The ICMS withheld on the carrier's freight goes only when a value was
// withheld, with the issuer's town as the place of the taxable event.
TEST_F(TX2, TheCarriersWithheldIcmsGoesOnlyWithAValue) {
    const std::vector<std::string> grupo{"vServ_X12=120.00", "vBCRet_X13=120.00", "pICMSRet_X14=12.0000",
                                         "vICMSRet_X15=14.40", "CFOP_X16=5932", "cMunFG_X17=4204202"};
    struct Caso {
        int nota;
        const char* valor;  // the ICMS withheld
        bool escreve;
    } casos[] = {{9930, "14.4", true}, {9931, "0", false}, {9932, "NULL", false}};
    for (const Caso& c : casos) {
        Nota(c.nota, std::string("RET_TRANSP_VALOR_SERVICO = 120, RET_TRANSP_BASE_ICMS = 120,"
                                 " RET_TRANSP_ALIQUOTA_ICMS = 12, RET_TRANSP_CFOP = 5932, RET_TRANSP_VALOR_ICMS = ") +
                         c.valor);
        Item(c.nota, 1, "000");
        std::vector<std::string> campos;
        for (const std::string& l : Linhas(Monta(c.nota)))
            for (const char* id : {"_X12=", "_X13=", "_X14=", "_X15=", "_X16=", "_X17="})
                if (l.find(id) != std::string::npos) campos.push_back(l);
        EXPECT_EQ(campos, c.escreve ? grupo : std::vector<std::string>{}) << c.valor;
    }
}

// The trailer of the note's load: the second one when there are two, the
// master load's when the cargo was transhipped, as a bare plate with the
// fleet's state for it; none for a load without trailer or a note without load.
TEST_F(TX2, TheTrailerIsTheLoadsOrItsMasterLoads) {
    Executa("INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, UF_PLACA) VALUES (9940, 'RHX-2B41', 'PR')");
    Executa("INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, UF_PLACA) VALUES (9941, 'QJA4C22', 'SC')");
    Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, PLACA_CARRETA, PLACA_CARRETA2) VALUES"
            " (9950, 'MMM1A11', 'rhx-2b41')");
    Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, PLACA_CARRETA) VALUES (9951, 'QJA.4C22')");
    Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, SEQUENCIAL_ROMANEIO_MESTRE, TRANSBORDO_CARGA,"
            " PLACA_CARRETA) VALUES (9952, 9951, 1, 'ZZZ9Z99')");
    Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (9953)");
    struct Caso {
        int nota;
        const char* romaneio;  // the note's load (NULL: none)
        std::vector<std::string> campos;
    } casos[] = {{9940, "9950", {"placa_X23=RHX2B41", "UF_X24=PR"}},
                 {9941, "9952", {"placa_X23=QJA4C22", "UF_X24=SC"}},
                 {9942, "9953", {}},
                 {9943, nullptr, {}}};
    for (const Caso& c : casos) {
        Nota(c.nota);
        Item(c.nota, 1, "000");
        if (c.romaneio)
            Executa(std::string("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_ROMANEIO = ") + c.romaneio +
                    " WHERE SEQUENCIAL_NOTA_SAIDA = " + std::to_string(c.nota));
        std::vector<std::string> campos;
        for (const std::string& l : Linhas(Monta(c.nota)))
            if (l.find("_X23=") != std::string::npos || l.find("_X24=") != std::string::npos) campos.push_back(l);
        EXPECT_EQ(campos, c.campos) << c.nota;
    }
}

// The single-phase totals to withhold and withheld go with a value, or as
// zeros for a note with a single-phase item.
TEST_F(TX2, TheSinglePhaseWithheldTotalsGoWithAValueOrASinglePhaseItem) {
    const std::vector<std::string> valores{"qBCMonoReten_W06c1=10.00", "vICMSMonoReten_W06d=1.50",
                                           "qBCMonoRet_W06d1=20.00", "vICMSMonoRet_W06e=3.00"};
    const std::vector<std::string> zeros{"qBCMonoReten_W06c1=0.00", "vICMSMonoReten_W06d=0.00",
                                         "qBCMonoRet_W06d1=0.00", "vICMSMonoRet_W06e=0.00"};
    struct Caso {
        int nota;
        bool comValores;
        const char* tag;  // the item's ICMS tag
        std::vector<std::string> campos;
    } casos[] = {{9960, true, "000", valores}, {9961, false, "000", {}}, {9962, false, "002", zeros}};
    for (const Caso& c : casos) {
        Nota(c.nota, c.comValores ? "QTD_BC_MONO_RETENCAO = 10, VALOR_ICMS_MONO_RETENCAO = 1.5, QTD_BC_MONO_RETIDO = 20,"
                                    " VALOR_ICMS_MONO_RETIDO = 3"
                                  : "");
        Item(c.nota, 1, c.tag);
        std::vector<std::string> campos;
        for (const std::string& l : Linhas(Monta(c.nota)))
            for (const char* id : {"_W06c1=", "_W06d=", "_W06d1=", "_W06e="})
                if (l.find(id) != std::string::npos) campos.push_back(l);
        EXPECT_EQ(campos, c.campos) << c.nota;
    }
}

// The ICMS fields of the tax situations that carry more than a base and a
// rate, by layout: CST 60's consumer rate goes with its retained base (the
// layout wants them together) and its retained fund only when retained;
// a deferral, a single-phase value or a destination state's rate that is
// missing writes none of its fields; the 3.x layout has no consumer rate
// and sends the destination state's share on the rate alone.
TEST_F(TX2, TheIcmsFieldsOfEachTaxSituationFollowTheirDataAndTheLayout) {
    const std::vector<std::string> ids{"_N26a=", "_N26b=", "_N27a=", "_N27b=", "_N27d=", "_N14a=", "_N16A=",
                                       "_N16B=", "_N16C=", "_N37a=", "_N38=",  "_N39=",  "_NA03=", "_NA04=",
                                       "_NA05=", "_NA07=", "_NA09=", "_NA11=", "_NA13=", "_NA15=", "_NA17="};
    const std::string difal = ", ALIQUOTA_INTERNA_UF_DESTINO, BASE_ICMS_UF_DESTINO, ALIQUOTA_INTERESTADUAL,"
                              " VALOR_ICMS_UF_DESTINO, VALOR_FCP_UF_DESTINO";
    struct Caso {
        const char* versao;
        const char* tag;
        std::string colunas, valores;
        std::vector<std::string> campos;
    } casos[] = {
        {"4.00", "060", ", BASE_ST_RETIDO, VALOR_ST_RETIDO", ", 750, 30", {"pST_N26a=0.0000"}},
        {"3.10", "060", ", BASE_ST_RETIDO, VALOR_ST_RETIDO, ALIQUOTA_ST_CONSUMIDOR, VALOR_FCP_ST_RETIDO",
         ", 750, 30, 17, 2", {}},
        {"4.00", "051", ", REDUCAO_BC, CODIGO_AJUSTE_REDUCAO_BC", ", 10, 'SC850001'", {}},
        {"4.00", "002", ", QTD_BC_MONO, ALIQUOTA_AD_REM", ", 100, 1.2", {}},
        // Not a final consumer in another state: the 4.00 layout sends no share.
        {"4.00", "000", difal, ", 19.5, 750, 12, 56.25, 0", {}},
        {"3.10", "000", difal, ", 19.5, 750, 12, 56.25, 0",
         {"vBCUFDest_NA03=750.00", "pFCPUFDest_NA05=0.0000", "pICMSUFDest_NA07=19.5000", "pICMSInter_NA09=12.00",
          "pICMSInterPart_NA11=100.0000", "vFCPUFDest_NA13=0.00", "vICMSUFDest_NA15=56.25",
          "vICMSUFRemet_NA17=0.00"}},
    };
    int nota = 9970;
    for (const Caso& c : casos) {
        Executa(std::string("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_XML_NFE = '") + c.versao + "' WHERE CODIGO_EMPRESA = 1");
        Nota(nota);
        Item(nota, 1, c.tag, c.colunas, c.valores);
        std::vector<std::string> campos;
        for (const std::string& l : Linhas(Monta(nota)))
            for (const std::string& id : ids)
                if (l.find(id) != std::string::npos) campos.push_back(l);
        EXPECT_EQ(campos, c.campos) << c.versao << " " << c.tag;
        ++nota;
    }
}

// The keyless references of an entry note, by layout: the complemented
// model-1 invoice as a model "01" reference, a listed note of a company
// and a producer's note typed on the incoming invoice as producer
// references (model "04"), in the B-numbered fields
// on layout 2 (with the model-1 invoice's number, which its reference
// needs) and the BA-numbered ones on the others.
TEST_F(TX2, KeylessReferencesTakeTheirLayoutsFields) {
    Executa("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO_MODELO_DOCUMENTO, DESCRICAO)"
            " VALUES (9901, '01', 'NOTA FISCAL MODELO 1')");
    Executa("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, CGC, RAZAO_SOCIAL, UF)"
            " VALUES (9931, 98900, '98.765.432/0001-10', 'FRIGORIFICO CLIENTE LTDA', 'PR')");
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF) VALUES (9932, 'JOSE DA SILVA',"
            " '529.982.247-25', 'PR')");
    Executa("INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE, ID_CIDADE,"
            " INSCRICAO_PRODUTOR) VALUES (9932, 'FAZENDA BOA VISTA', 9932, 4204202, '254.123.456')");
    Nota(9930, "TIPO_DOCUMENTO = 0, FINALIDADE_EMISSAO = 2");
    Item(9930, 1, "000");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA,"
            " SERIE, DATA_EMISSAO, ID_MODELO_DOCUMENTO_EFD) VALUES (9931, 1, 9931, 500, '1',"
            " TO_DATE('10/11/2026', 'DD/MM/YYYY'), 9901)");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA,"
            " SERIE, NOTA_COMPLEMENTO, SERIE_COMPLEMENTO, ID_NOTA_FISCAL) VALUES (9930, 1, 9931, 501, '1', 500, '1', 9930)");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
            " NUMERO, SERIE, DATA_EMISSAO, NP_MODELO_DOCUMENTO_FISCAL, NP_ID_ENTIDADE, NP_ID_PROPRIEDADE_RURAL)"
            " VALUES (9931, 9930, 'P', 1523, '2', TO_DATE('01/12/2026', 'DD/MM/YYYY'), 6, 9932, 9932)");
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, EMITENTE, SITUACAO, TIPO_DOCUMENTO,"
            " NUMERO_DOCUMENTO, SERIE, ID_ENTIDADE_DEST, DATA_EMISSAO) VALUES (9933, 1, 0, 'F', 0, 4411, 'U', 98900,"
            " TO_DATE('20/11/2026', 'DD/MM/YYYY'))");
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_DEVOLVIDA) VALUES (9930, 9933)");
    const struct {
        const char* versao;
        std::vector<std::vector<std::string>> partes;
    } casos[] = {
        {"2.00",
         {{"cUF_B15=41", "AAMM_B16=2611", "CNPJ_B17=98765432000110", "mod_B18=01", "serie_B19=1", "nNF_B20=500"},
          {"cUF_B20b=42", "AAMM_B20c=2611", "CNPJ_B20d=22333444000105", "IE_B20f=255111222", "mod_B20g=04",
           "serie_B20h=0", "nNF_B20ha=4411"},
          {"cUF_B20b=42", "AAMM_B20c=2612", "CPF_B20e=52998224725", "IE_B20f=254123456", "mod_B20g=04",
           "serie_B20h=2", "nNF_B20ha=1523"}}},
        {"4.00",
         {{"cUF_BA04=41", "AAMM_BA05=2611", "CNPJ_BA06=98765432000110", "mod_BA07=01", "serie_BA08=1",
           "nNF_BA09=500"},
          {"cUF_BA11=42", "AAMM_BA12=2611", "CNPJ_BA13=22333444000105", "IE_BA15=255111222", "mod_BA16=04",
           "serie_BA17=0", "nNF_BA18=4411"},
          {"cUF_BA11=42", "AAMM_BA12=2612", "CPF_BA14=52998224725", "IE_BA15=254123456", "mod_BA16=04",
           "serie_BA17=2", "nNF_BA18=1523"}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.versao);
        Executa(std::string("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_XML_NFE = '") + c.versao +
                "' WHERE CODIGO_EMPRESA = 1");
        const std::vector<std::string> l = Linhas(Monta(9930));
        std::vector<std::vector<std::string>> partes;
        for (auto i = std::find(l.begin(), l.end(), "INCLUIRPARTE=Nref"); i != l.end();
             i = std::find(i, l.end(), "INCLUIRPARTE=Nref")) {
            const auto fim = std::find(i, l.end(), "SALVARPARTE=Nref");
            partes.emplace_back(i + 1, fim);
            i = fim;
        }
        EXPECT_EQ(partes, c.partes);
    }
}
