// The TX2 text of an NF-e built by the shown in-process screen from the
// tables: the consumption-tax reform's groups by the issue date, the
// delivery place, the referenced documents written once, the billing
// blocks, and the refusals before a note is written (blank key, an
// individual issuer's series, an entry category without reversal).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Funcoes.h"
#include "platform/db/database.h"
#include "platform/fiscal/conversor_tx2.h"
#include "platform/zip/zip.h"
#include "platform/rtl/exception.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "platform/xml/xml.h"
#include "support/loja.h"
#include "tests/edoc/common/tx2_exportacao_casos.h"
#include "tests/edoc/native/base_nativa.h"
#include "tests/support/fuso.h"

using namespace korva;

namespace tx2_nativo_teste {

const char* const kChave = "42261212345678000195550010000009011000009010";
const char* const kChaveDevolvida = "42261112345678000195550010000008001000008004";

class TX2Nativo : public base_nativa::BaseNativa {
protected:
    void SetUp() override {
        BaseNativa::SetUp();
        Executa("DELETE FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA");
        Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE('01/01/2026', 'DD/MM/YYYY')");
        Executa("UPDATE KORVA_FIS.EMPRESA SET TIPO_PESSOA = 'J' WHERE CODIGO_EMPRESA = 1");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, ENDERECO, NUMERO, BAIRRO,"
                " CEP, UF) VALUES (98900, 'FRIGORIFICO CLIENTE LTDA', '22.333.444/0001-05', '255.111.222',"
                " 'AVENIDA GETULIO VARGAS', '1200', 'CENTRO', '89817-000', 'SC')");
        Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, NOME, CONSUMIDOR_FINAL) VALUES"
                " (98900, 98900, 'FRIGORIFICO CLIENTE LTDA', 0)");
    }

    // An exit NF-e of company 1 issued on `emissao`; `extra` sets more columns.
    void Nota(int id, const std::string& emissao = "17/12/2026", const std::string& extra = "",
              const std::string& chave = kChave) {
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, EMITENTE, FORMA_EMISSAO,"
                " SITUACAO, TIPO_DOCUMENTO, NUMERO_DOCUMENTO, SERIE, ID_ENTIDADE_DEST, NOME_DEST, DATA_EMISSAO,"
                " VALOR_TOTAL, NATUREZA_OPERACAO, FINALIDADE_EMISSAO, VALOR_PRODUTOS, MODALIDADE_FRETE, ORIGEM) VALUES (" +
                std::to_string(id) + ", " + (chave.empty() ? std::string("NULL") : "'" + chave + "'") +
                ", 1, 1, 1, 'D', 1, 901, '1', 98900, 'FRIGORIFICO CLIENTE LTDA', TO_DATE('" +
                teste::TextoBrasiliaNaMaquina(std::stoi(emissao.substr(6, 4)), std::stoi(emissao.substr(3, 2)),
                                              std::stoi(emissao.substr(0, 2)), 10, 30, 0) +
                "', 'DD/MM/YYYY HH24:MI:SS'), 750, 'VENDA', 1, 750, 9, 'F')");
        // The key's numeric code (positions 36 to 43).
        if (chave.size() == 44)
            Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SENHA_CHAVE_ACESSO = " + chave.substr(35, 8) +
                    " WHERE ID_NOTA_FISCAL = " + std::to_string(id));
        if (!extra.empty()) Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET " + extra + " WHERE ID_NOTA_FISCAL = " + std::to_string(id));
    }
    void Item(int nota, int numero, const std::string& extra = "") {
        const std::string id = std::to_string(nota * 10 + numero);
        Executa("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO, DESCRICAO,"
                " NCM, CFOP, UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, TAG_ICMS, TAG_IPI, CST_PIS, CST_COFINS)"
                " VALUES (" + id + ", " + std::to_string(nota) + ", " + std::to_string(numero) + ", '10" +
                std::to_string(numero) + "', 'CORTE BOVINO', '02013000', 5101, 'KG', 50, 15, 750, '000', '53', '01', '01')");
        if (!extra.empty()) Executa("UPDATE KORVA_NFE.ITEM_NOTA SET " + extra + " WHERE ID_ITEM_NOTA = " + id);
    }
    // The IBS/CBS data of an item.
    static std::string Reforma() {
        return "CST_IBS_CBS = '000', CCLASS_TRIB = '000001', BASE_CALCULO_IBS_CBS = 750, ALIQUOTA_IBS_UF = 0.1,"
               " VALOR_IBS_UF = 0.75, ALIQUOTA_IBS_MUN = 0, VALOR_IBS_MUN = 0, VALOR_IBS = 0.75, ALIQUOTA_CBS = 0.9,"
               " VALOR_CBS = 6.75, VITEM = 757.5";
    }
    static std::string TotaisReforma() {
        return "BASE_CALCULO_IBS_CBS = 750, VALOR_TOTAL_IBS_UF = 0.75, VALOR_TOTAL_IBS_MUN = 0, VALOR_TOTAL_IBS = 0.75,"
               " VALOR_TOTAL_CBS = 6.75, VNFTOT = 757.5";
    }
    void LocalEntrega(int nota) {
        Executa("INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)"
                " SELECT 8877, 'CHAPECO', 'SC', 4204202 FROM DUAL"
                " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.CIDADE WHERE CODIGO_CIDADE = 8877)");
        Executa("INSERT INTO KORVA_FIN.LOCAL_ENTREGA (ID_LOCAL_ENTREGA, CODIGO_CLIENTE, CNPJ_COBRANCA, RAZAO_SOCIAL,"
                " ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CODIGO_CIDADE, CEP)"
                " SELECT 77, 98900, '22.333.444/0002-88', 'CLIENTE FILIAL', 'RUA DA FILIAL', '10', 'CENTRO',"
                " 'OUTRA', 'PR', 8877, '89801-000' FROM DUAL"
                " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.LOCAL_ENTREGA WHERE ID_LOCAL_ENTREGA = 77)");
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SEQUENCIAL_LOCAL_ENTREGA = 77 WHERE ID_NOTA_FISCAL = " +
                std::to_string(nota));
    }
    // A receivable of the note's exit invoice due `dias` after the issue.
    void Parcela(int nota, int sequencial, int dias) {
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                " CODIGO_CLIENTE) SELECT " + std::to_string(nota) + ", 1, 901, " + std::to_string(nota) +
                ", 98900 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
                std::to_string(nota) + ")");
        Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, DATA_VENCIMENTO, VALOR)"
                " SELECT " + std::to_string(sequencial) + ", '901-" + std::to_string(sequencial) +
                "', TRUNC(DATA_EMISSAO) + " + std::to_string(dias) + ", 375 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " +
                std::to_string(nota));
        Executa("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER,"
                " SEQUENCIAL_NOTA_SAIDA) VALUES (" + std::to_string(sequencial) + ", " + std::to_string(sequencial) + ", " +
                std::to_string(nota) + ")");
    }

    // A production batch of an item (dates 'DD/MM/YYYY').
    void Lote(int item, int id, const std::string& numero, const std::string& quantidade, const std::string& fabricacao,
              const std::string& validade) {
        Executa("INSERT INTO KORVA_NFE.ITEM_NOTA_RASTRO (ID_ITEM_NOTA_RASTRO, ID_ITEM_NOTA, NUMERO_LOTE, QUANTIDADE_LOTE,"
                " DATA_FABRICACAO, DATA_VALIDADE) VALUES (" + std::to_string(id) + ", " + std::to_string(item) + ", '" +
                numero + "', " + quantidade + ", TO_DATE('" + fabricacao + "', 'DD/MM/YYYY'), TO_DATE('" + validade +
                "', 'DD/MM/YYYY'))");
    }

    // Builds the note's TX2 on the shown screen; the error text, if any.
    TNFe Monta(int id, std::string* erro = nullptr, std::string* log = nullptr,
               const std::function<void(TF_eDoc_Nativo&, TNFe&)>& prepara = {}) {
        TNFe nfe;
        nfe.id_nota = id;
        NaTela(9301, [&](TF_eDoc_Nativo& t) {
            t.lblAmbiente->Caption = "Homologação";
            if (prepara) prepara(t, nfe);
            try {
                t.montarTX2NFe(nfe);
            } catch (const std::exception& x) {
                if (erro) *erro = x.what();
            }
            if (log) *log = t.RichProgresso->Text();
        });
        if (!erro) {
            EXPECT_TRUE(nfe.NFe.Count() > 0);
        }
        return nfe;
    }
    static std::vector<std::string> Linhas(const TNFe& n) {
        std::vector<std::string> r;
        for (int i = 0; i < n.NFe.Count(); ++i) r.push_back(n.NFe[i]);
        return r;
    }
    // The lines whose field id begins with one of the prefixes ("W3" ...).
    static std::vector<std::string> Campos(const TNFe& n, const std::vector<std::string>& ids) {
        std::vector<std::string> r;
        for (const std::string& l : Linhas(n)) {
            const auto igual = l.find('='), sub = l.find('_');
            if (igual == std::string::npos || sub == std::string::npos || sub > igual) continue;
            const std::string id = l.substr(sub + 1, igual - sub - 1);
            for (const std::string& p : ids)
                if (id.rfind(p, 0) == 0) r.push_back(l);
        }
        return r;
    }
    static int Conta(const TNFe& n, const std::string& linha) {
        const auto l = Linhas(n);
        return static_cast<int>(std::count(l.begin(), l.end(), linha));
    }
    // The text against its golden file in tests/data/edoc/tx2 (written
    // when KORVA_GRAVA_TX2 is set, to review and keep).
    static void ConfereGolden(const TNFe& n, const std::string& arquivo) {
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

TEST_F(TX2Nativo, ReformGroupsFollowTheIssueDateAndTheData) {
    // Reform on, with IBS/CBS data: the totals, the item groups and the item total.
    Nota(98801, "17/12/2026", TotaisReforma());
    Item(98801, 1, Reforma());
    const TNFe com = Monta(98801);
    EXPECT_EQ(Campos(com, {"W35", "W41", "W47", "W56", "W60"}),
              (std::vector<std::string>{"vBCIBSCBS_W35=750.00", "vIBSUF_W41=0.75", "vIBS_W47=0.75", "vCBS_W56=6.75",
                                        "vNFTot_W60=757.50"}));
    EXPECT_EQ(Campos(com, {"UB13", "UB14", "UB16", "UB18", "UB56", "UB67", "VB01"}),
              (std::vector<std::string>{"CST_UB13=000", "cClassTrib_UB14=000001", "vBC_UB16=750.00",
                                        "pIBSUF_UB18=0.1000", "pCBS_UB56=0.9000", "vCBS_UB67=6.75",
                                        "vItem_VB01=757.50"}));
    EXPECT_TRUE(Campos(com, {"UB27", "UB28", "UB82"}).empty());  // no reduction flag, no government purchaser

    // Issued before the reform's start: none of them, nor the delivery place or the government purchase.
    Nota(98802, "17/12/2025", TotaisReforma(), "42251212345678000195550010000009021000009020");
    Item(98802, 1, Reforma());
    LocalEntrega(98802);
    Executa("UPDATE KORVA_FIN.CLIENTE SET TPENTEGOV = 1, REDUTOR_TPENTE = 10, TIPO_OPER_TPENTE = 1");
    const TNFe antes = Monta(98802);
    EXPECT_TRUE(Campos(antes, {"W35", "W38", "W4", "W5", "W60", "UB", "VB", "G0", "G1", "B32", "B33", "B34"}).empty());

    // Reform on, a delivery place and no IBS/CBS data: the G lines, no W or UB.
    Nota(98803, "17/12/2026", "", "42261212345678000195550010000009031000009030");
    Item(98803, 1);
    LocalEntrega(98803);
    const TNFe local = Monta(98803);
    // (the town and state come from the place's city row, not from its own text)
    EXPECT_EQ(Campos(local, {"G02", "G03", "G07", "G08", "G09", "G10"}),
              (std::vector<std::string>{"CNPJ_G02=22333444000288", "xNome_G02b=CLIENTE FILIAL",
                                        "xLgr_G03=RUA DA FILIAL", "cMun_G07=4204202", "xMun_G08=CHAPECO",
                                        "UF_G09=SC", "CEP_G10=89801000"}));
    EXPECT_TRUE(Campos(local, {"W35", "W60", "UB", "VB"}).empty());
    // ... and the government purchase of that customer.
    EXPECT_EQ(Campos(local, {"B32", "B33", "B34"}),
              (std::vector<std::string>{"tpEnteGov_B32=1", "pRedutor_B33=10.0000", "tpOperGov_B34=1"}));
}

TEST_F(TX2Nativo, AReturnedNoteReferencedByAnItemIsNoReferencedDocument) {
    // The returned note, and the return note whose first item gives it back.
    Nota(98810, "10/11/2026", "", kChaveDevolvida);
    Item(98810, 1);
    Nota(98811, "17/12/2026");
    Item(98811, 1);
    Item(98811, 2);
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_DEVOLVIDA) VALUES (98811, 98810)");
    const TNFe nfe = Monta(98811);
    // Each item names the returned note and its item there ...
    EXPECT_EQ(Conta(nfe, std::string("chaveAcesso_VC02=") + kChaveDevolvida), 2);
    EXPECT_EQ(Conta(nfe, "nitem_VC03=1"), 1);  // only the product the returned note has
    // ... and the key goes in no Nref part, whatever item named it last.
    EXPECT_EQ(Conta(nfe, "INCLUIRPARTE=Nref"), 0);
    EXPECT_EQ(Conta(nfe, std::string("refNFe_BA02=") + kChaveDevolvida), 0);

    // Before the reform the items name no document and the key is a reference.
    Executa("UPDATE KORVA.CONFIG_KORVA SET INICIO_REFORMA_TRIBUTARIA = TO_DATE('01/01/2027', 'DD/MM/YYYY')");
    const TNFe antes = Monta(98811);
    EXPECT_EQ(Conta(antes, std::string("chaveAcesso_VC02=") + kChaveDevolvida), 0);
    EXPECT_EQ(Conta(antes, "INCLUIRPARTE=Nref"), 1);
    EXPECT_EQ(Conta(antes, std::string("refNFe_BA02=") + kChaveDevolvida), 1);
}

TEST_F(TX2Nativo, BillingBlocks) {
    struct Caso {
        std::vector<int> dias;  // instalments, days after the issue
        int blocos;             // COBRANCA blocks: the invoice and its duplicates
    } casos[] = {
        {{}, 0},       // no invoice row: no COBRANCA at all
        {{0}, 1},      // one instalment due on the issue date: no duplicate
        {{30}, 2},     // one due later: its duplicate
        {{0, 30}, 3},  // two: both
    };
    int id = 98820;
    for (const Caso& c : casos) {
        ++id;
        Nota(id);
        Item(id, 1);
        int s = id * 10;
        for (int d : c.dias) Parcela(id, ++s, d);
        const TNFe nfe = Monta(id);
        EXPECT_EQ(Conta(nfe, "INCLUIRCOBRANCA"), c.blocos) << c.dias.size();
        EXPECT_EQ(Conta(nfe, "SALVARCOBRANCA"), c.blocos);
    }
}

TEST_F(TX2Nativo, RefusalsBeforeANoteIsWritten) {
    // A blank key.
    Nota(98830, "17/12/2026", "", "");
    Item(98830, 1);
    std::string erro;
    Monta(98830, &erro);
    EXPECT_EQ(erro, "Atenção! A Chave de acesso não foi gerada corretamente!");

    // An individual issuer: only series 920 to 969.
    Nota(98831);
    Item(98831, 1);
    Executa("UPDATE KORVA_FIS.EMPRESA SET TIPO_PESSOA = 'F' WHERE CODIGO_EMPRESA = 1");
    struct Serie {
        const char* serie;
        const char* erro;
    } series[] = {
        {"1", "Atenção! Série 1 não permitida para emitente Pessoa Física. Para este tipo de emitente utilize série entre "
              "920 e 969"},
        {"919", "Atenção! Série 919 não permitida para emitente Pessoa Física. Para este tipo de emitente utilize série "
                "entre 920 e 969"},
        {"920", ""},
        {"969", ""},
        {"970", "Atenção! Série 970 não permitida para emitente Pessoa Física. Para este tipo de emitente utilize série "
                "entre 920 e 969"},
    };
    for (const Serie& s : series) {
        Executa(std::string("UPDATE KORVA_NFE.NOTA_FISCAL SET SERIE = '") + s.serie + "' WHERE ID_NOTA_FISCAL = 98831");
        erro.clear();
        const TNFe nfe = Monta(98831, &erro);
        EXPECT_EQ(erro, s.erro) << s.serie;
        if (!*s.erro) {
            EXPECT_EQ(nfe.NFe[nfe.NFe.Count() - 1], "SALVAR");
        }
    }
    Executa("UPDATE KORVA_FIS.EMPRESA SET TIPO_PESSOA = 'J' WHERE CODIGO_EMPRESA = 1");

    // An entry note whose category moves no stock and has no reversal movement.
    Executa("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO,"
            " ATUALIZA_ESTOQUE_ENTRADA) VALUES (7, 'DEVOLUCAO SIMBOLICA', 'N')");
    Nota(98832, "17/12/2026", "TIPO_DOCUMENTO = 0, ORIGEM = 'ES', CATEGORIA = 7");
    Item(98832, 1);
    std::string log;
    erro.clear();
    Monta(98832, &erro, &log);
    EXPECT_EQ(erro,
              "Atenção! Operação não permitida! É necessário parametrizar o Tipo de Movimentação de Estorno(Saída) na "
              "Categoria da Nota!\rCategoria de Entrada: 7-DEVOLUCAO SIMBOLICA");
    EXPECT_NE(log.find("Validando Categoria da Nota de Entrada"), std::string::npos);
    // With the reversal movement set the note is written.
    Executa("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET TIPO_MOVIMENTACAO_CANCELAMENTO = 12"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 7");
    erro.clear();
    Monta(98832, &erro, &log);
    EXPECT_EQ(erro, "");
    EXPECT_NE(log.find("Categoria da Nota de Entrada Validada!!"), std::string::npos);
}

TEST_F(TX2Nativo, TheTextIsStoredOnTheNoteAndTheKeyComesFromTheHeader) {
    Nota(98840);
    Item(98840, 1);
    const TNFe nfe = Monta(98840);
    EXPECT_EQ(nfe.chave_acesso, kChave);
    EXPECT_EQ(nfe.NFe[0], "INCLUIR");
    EXPECT_EQ(Conta(nfe, "INCLUIRITEM"), 1);
    auto st = conn->Prepare("SELECT ARQUIVO_TX2 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 98840");
    st->Execute();
    ASSERT_TRUE(st->Fetch());
    EXPECT_EQ(st->Value(0).AsString(), nfe.NFe.Text());
}

TEST_F(TX2Nativo, AKeyFromAComplementAndAProducerNoteIsOneReference) {
    const std::string chave = "42261098765432000110550010000005001000005007";
    // An entry note for an incoming invoice that complements the supplier's
    // invoice 500, and names the same document as a producer note.
    Nota(98850, "17/12/2026", "TIPO_DOCUMENTO = 0");
    Item(98850, 1);
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA,"
            " SERIE, CHAVE_ACESSO_NFE) VALUES (98851, 1, 98900, 500, '1', '" + chave + "')");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA,"
            " SERIE, NOTA_COMPLEMENTO, SERIE_COMPLEMENTO, ID_NOTA_FISCAL) VALUES (98852, 1, 98900, 501, '1', 500, '1', 98850)");
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
            " NUMERO, SERIE, CHAVE_ACESSO) VALUES (98853, 98852, 'P', 500, '1', '" + chave + "')");
    const TNFe nfe = Monta(98850);
    EXPECT_EQ(Conta(nfe, "INCLUIRPARTE=Nref"), 1);
    EXPECT_EQ(Conta(nfe, "refNFe_BA02=" + chave), 1);
    EXPECT_EQ(Conta(nfe, "REFNFE_BA02=" + chave), 0);

    // A second producer note of its own key is a reference of its own.
    const std::string outra = "42261098765432000110550010000005021000005020";
    Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO,"
            " NUMERO, SERIE, CHAVE_ACESSO) VALUES (98854, 98852, 'P', 502, '1', '" + outra + "')");
    const TNFe duas = Monta(98850);
    EXPECT_EQ(Conta(duas, "INCLUIRPARTE=Nref"), 2);
    EXPECT_EQ(Conta(duas, "REFNFE_BA02=" + outra), 1);
}

// A complemented invoice without key: a complementary note's model 01
// document is a model "01" reference and an adjustment note's a producer
// reference (model "04", the supplier's registration); any other purpose,
// or a keyless electronic model, references nothing.
TEST_F(TX2Nativo, AKeylessComplementedInvoiceIsAModel01OrAProducerReference) {
    Executa("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO_MODELO_DOCUMENTO, DESCRICAO,"
            " ELETRONICO) VALUES (98801, '01', 'NOTA FISCAL MODELO 1', 0)");
    Executa("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO_MODELO_DOCUMENTO, DESCRICAO,"
            " ELETRONICO) VALUES (98855, '55', 'NOTA FISCAL ELETRONICA', 1)");
    Executa("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, CGC, RAZAO_SOCIAL, UF)"
            " VALUES (98901, 98900, '98.765.432/0001-10', 'FRIGORIFICO CLIENTE LTDA', 'PR')");
    const std::vector<std::string> modelo01{"INCLUIRPARTE=Nref", "cUF_BA04=41", "AAMM_BA05=2611",
                                            "CNPJ_BA06=98765432000110", "mod_BA07=01", "serie_BA08=1",
                                            "nNF_BA09=500", "SALVARPARTE=Nref"};
    struct Caso {
        int finalidade;
        int modelo;
        const char* serie;
        std::vector<std::string> linhas;
        const char* versao = "4.00";
    } casos[] = {
        {2, 98801, "1",
         {"INCLUIRPARTE=Nref", "cUF_BA04=41", "AAMM_BA05=2611", "CNPJ_BA06=98765432000110", "mod_BA07=01",
          "serie_BA08=1", "nNF_BA09=500", "SALVARPARTE=Nref"}},
        {3, 98801, "A",
         {"INCLUIRPARTE=Nref", "cUF_BA11=41", "AAMM_BA12=2611", "CNPJ_BA13=98765432000110", "IE_BA15=255111222",
          "mod_BA16=04", "serie_BA17=0", "nNF_BA18=500", "SALVARPARTE=Nref"}},
        {1, 98801, "1", {}},
        {2, 98855, "1", {}},
        // The 3.x layout: any keyless one with a CNPJ.
        {3, 98855, "1", modelo01, "3.10"},
    };
    int id = 98840;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.finalidade) + "/" + std::to_string(c.modelo) + "/" + c.versao);
        Executa(std::string("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_XML_NFE = '") + c.versao + "' WHERE CODIGO_EMPRESA = 1");
        Nota(id, "17/12/2026", "TIPO_DOCUMENTO = 0, FINALIDADE_EMISSAO = " + std::to_string(c.finalidade));
        Item(id, 1);
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
                " NOTA_ENTRADA, SERIE, DATA_EMISSAO, ID_MODELO_DOCUMENTO_EFD) VALUES (" + std::to_string(id * 10 + 1) +
                ", 1, 98901, 500, '" + c.serie + "', TO_DATE('10/11/2026', 'DD/MM/YYYY'), " + std::to_string(c.modelo) +
                ")");
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
                " NOTA_ENTRADA, SERIE, NOTA_COMPLEMENTO, SERIE_COMPLEMENTO, ID_NOTA_FISCAL) VALUES (" +
                std::to_string(id * 10 + 2) + ", 1, 98901, 501, '1', 500, '" + c.serie + "', " + std::to_string(id) + ")");
        const std::vector<std::string> l = Linhas(Monta(id));
        const auto inicio = std::find(l.begin(), l.end(), "INCLUIRPARTE=Nref");
        std::vector<std::string> parte;
        if (inicio != l.end()) parte.assign(inicio, std::find(inicio, l.end(), "SALVARPARTE=Nref") + 1);
        EXPECT_EQ(parte, c.linhas);
        // Each case's supplier invoices stay its own.
        Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_FORNECEDOR = 0 WHERE SEQUENCIAL_NOTA_ENTRADA IN (" +
                std::to_string(id * 10 + 1) + ", " + std::to_string(id * 10 + 2) + ")");
        ++id;
    }
}

// What the screen writes is what the NF-e component converts: the TX2 of
// a reform-era note with its items, billing and payment becomes an enviNFe
// document that passes its schema, with the groups where the layout puts them.
TEST_F(TX2Nativo, TheTextConvertsIntoASchemaValidDocument) {
    Nota(98860, "17/12/2026",
         TotaisReforma() + ", VALOR_DIFERIMENTO_IBS_UF = 0, VALOR_IBS_UF_DEVOLVIDO = 0, VALOR_DIFERIMENTO_IBS_MUN = 0,"
                           " VALOR_IBS_MUN_DEVOLVIDO = 0, VALOR_DIFERIMENTO_CBS = 0, VALOR_CBS_DEVOLVIDO = 0,"
                           " VALOR_TOTAL_PRESUMIDO_IBS = 0, VALOR_TOTAL_PRESUMIDO_IBS_SUS = 0,"
                           " VALOR_TOTAL_PRESUMIDO_CBS = 0, VALOR_TOTAL_PRESUMIDO_CBS_SUS = 0,"
                           // ICMS withheld on the carrier's freight
                           " RET_TRANSP_VALOR_SERVICO = 120, RET_TRANSP_BASE_ICMS = 120, RET_TRANSP_ALIQUOTA_ICMS = 12,"
                           " RET_TRANSP_VALOR_ICMS = 14.4, RET_TRANSP_CFOP = 5932",
         "42261212345678000195550010000009601000009605");
    Item(98860, 1, Reforma());
    Item(98860, 2);
    LocalEntrega(98860);
    Parcela(98860, 988601, 30);
    // The animal transit guide typed on the exit invoice.
    Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET GTA_UF = 'SC', GTA_SERIE = 'A', GTA_NUMERO = '4471203'"
            " WHERE ID_NOTA_FISCAL = 98860");
    // The towns of the issuer and the recipient by their postcodes.
    Executa("UPDATE KORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = CODIGO_CIDADE WHERE CODIGO_CIDADE IN (4204202, 4206652)");
    Executa("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) SELECT '89802-140', 4204202 FROM DUAL"
            " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.CEP WHERE CEP = '89802-140')");
    Executa("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_PROCESSO_EMISSAO_NFE = 'Korva 4.00' WHERE CODIGO_EMPRESA = 1");
    Lote(988602, 988601, "L2612-01", "10.5", "01/12/2026", "01/03/2027");
    const TNFe nfe = Monta(98860);
    // The whole text, block by block in this screen's order.
    ConfereGolden(nfe, "nfe_reforma_nativa.tx2");
    fiscal::TspdNFe componente(nullptr);
    componente.DiretorioEsquemas = std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas";
    std::string xml;
    try {
        xml = fiscal::ConverterLoteParaXml(componente, nfe.NFe.Text(), fiscal::lkTXTDataSet, fiscal::pl_010b, false);
    } catch (const std::exception& e) {
        FAIL() << e.what() << "\n" << nfe.NFe.Text();
    }
    for (const char* trecho : {"<entrega><CNPJ>22333444000288</CNPJ>", "<cobr><fat>", "<dup><nDup>001</nDup>",
                               "<pag><detPag>", "<IBSCBSTot><vBCIBSCBS>750.00</vBCIBSCBS>", "<vNFTot>757.50</vNFTot>",
                               "<det nItem=\"2\">",
                               "<guiaTransito><tpGuia>1</tpGuia><UFGuia>SC</UFGuia><serieGuia>A</serieGuia>"
                               "<nGuia>4471203</nGuia></guiaTransito>",
                               "<retTransp><vServ>120.00</vServ><vBCRet>120.00</vBCRet><pICMSRet>12.0000</pICMSRet>"
                               "<vICMSRet>14.40</vICMSRet><CFOP>5932</CFOP><cMunFG>",
                               "<rastro><nLote>L2612-01</nLote><qLote>10.500</qLote><dFab>2026-12-01</dFab>"
                               "<dVal>2027-03-01</dVal></rastro>"})
        EXPECT_NE(xml.find(trecho), std::string::npos) << trecho << "\n" << xml;
}

// The ICMS of the tax situations that carry more than a base and a rate:
// the retained ST of CST 60 with its poverty fund, the deferral of CST 51
// with the reduced base's benefit code, the single-phase fuel ICMS of each
// of its four tags, and the destination state's share of a final consumer
// in another state; the text converts into a schema-valid document.
TEST_F(TX2Nativo, TheIcmsOfEachTaxSituationGoesIntoItsGroup) {
    Executa("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_NOTA, VERSAO, MODELO, AMBIENTE, DATA_VIGENCIA)"
            " VALUES ('2019.001', '1.62', '55', 'H', TRUNC(SYSDATE) - 1)");
    // A final consumer without state registration in Curitiba, Paraná.
    Executa("INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)"
            " SELECT 4106902, 'CURITIBA', 'PR', 4106902 FROM DUAL"
            " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.CIDADE WHERE CODIGO_CIDADE = 4106902)");
    Executa("UPDATE KORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = 4106902 WHERE CODIGO_CIDADE = 4106902");
    Executa("DELETE FROM KORVA_FIN.CEP WHERE CEP = '80010-000'");
    Executa("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('80010-000', 4106902)");
    Executa("UPDATE KORVA_VEN.ENTIDADE SET UF = 'PR', CEP = '80010-000', RG_INSCRICAO = NULL WHERE ID_ENTIDADE = 98900");
    Nota(98870, "17/12/2026", "INDICADOR_IE_DEST = 9", "42261212345678000195550010000009601000009605");
    struct Caso {
        const char* tag;
        std::string colunas;
        std::string grupo;  // the item's ICMS group in the document
    } casos[] = {
        {"060",
         "BASE_ST_RETIDO = 100, VALOR_ST_RETIDO = 12, ALIQUOTA_ST_CONSUMIDOR = 17, VALOR_ICMS_SUBSTITUTO = 5,"
         " BASE_FCP_ST_RETIDO = 100, ALIQUOTA_FCP_ST_RETIDO = 2, VALOR_FCP_ST_RETIDO = 2",
         "<ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>100.00</vBCSTRet><pST>17.0000</pST>"
         "<vICMSSubstituto>5.00</vICMSSubstituto><vICMSSTRet>12.00</vICMSSTRet><vBCFCPSTRet>100.00</vBCFCPSTRet>"
         "<pFCPSTRet>2.0000</pFCPSTRet><vFCPSTRet>2.00</vFCPSTRet><vBCSTDest>0.00</vBCSTDest>"
         "<vICMSSTDest>0.00</vICMSSTDest></ICMSST>"},
        {"051",
         "MODALIDADE_BC = 3, REDUCAO_BC = 10, BASE_ICMS = 675, ALIQUOTA_ICMS = 12, VALOR_ICMS = 54,"
         " VALOR_ICMS_OPERACAO = 81, PERCENTUAL_DIFERIMENTO = 33.3333, VALOR_ICMS_DIFERIDO = 27,"
         " CODIGO_AJUSTE_REDUCAO_BC = 'SC850001'",
         "<ICMS51><orig>0</orig><CST>51</CST><modBC>3</modBC><pRedBC>10.0000</pRedBC><cBenefRBC>SC850001</cBenefRBC>"
         "<vBC>675.00</vBC><pICMS>12.0000</pICMS><vICMSOp>81.00</vICMSOp><pDif>33.3333</pDif>"
         "<vICMSDif>27.00</vICMSDif><vICMS>54.00</vICMS></ICMS51>"},
        {"002", "QTD_BC_MONO = 100, ALIQUOTA_AD_REM = 1.2, VALOR_ICMS_MONO = 120",
         "<ICMS02><orig>0</orig><CST>02</CST><qBCMono>100.0000</qBCMono><adRemICMS>1.2000</adRemICMS>"
         "<vICMSMono>120.00</vICMSMono></ICMS02>"},
        {"015",
         "QTD_BC_MONO = 100, ALIQUOTA_AD_REM = 1.2, VALOR_ICMS_MONO = 120, QTD_BC_MONO_RETENCAO = 100,"
         " ALIQUOTA_AD_REM_RETENCAO = 0.5, VALOR_ICMS_MONO_RETENCAO = 50, PERCENTUAL_REDUCAO_AD_REM = 10,"
         " MOTIVO_REDUCAO_AD_REM = 1",
         "<ICMS15><orig>0</orig><CST>15</CST><qBCMono>100.0000</qBCMono><adRemICMS>1.2000</adRemICMS>"
         "<vICMSMono>120.00</vICMSMono><qBCMonoReten>100.0000</qBCMonoReten><adRemICMSReten>0.5000</adRemICMSReten>"
         "<vICMSMonoReten>50.00</vICMSMonoReten><pRedAdRem>10.00</pRedAdRem><motRedAdRem>1</motRedAdRem></ICMS15>"},
        {"053",
         "QTD_BC_MONO = 100, ALIQUOTA_AD_REM = 1.2, VALOR_ICMS_MONO_OPERACAO = 120, PERCENTUAL_DIFERIMENTO_MONO = 50,"
         " VALOR_ICMS_MONO_DIFERIDO = 60, VALOR_ICMS_MONO = 60",
         "<ICMS53><orig>0</orig><CST>53</CST><qBCMono>100.0000</qBCMono><adRemICMS>1.2000</adRemICMS>"
         "<vICMSMonoOp>120.00</vICMSMonoOp><pDif>50.0000</pDif><vICMSMonoDif>60.00</vICMSMonoDif>"
         "<vICMSMono>60.00</vICMSMono></ICMS53>"},
        {"061", "QTD_BC_MONO_RETIDO = 100, ALIQUOTA_AD_REM_RETIDO = 1.2, VALOR_ICMS_MONO_RETIDO = 120",
         "<ICMS61><orig>0</orig><CST>61</CST><qBCMonoRet>100.0000</qBCMonoRet><adRemICMSRet>1.2000</adRemICMSRet>"
         "<vICMSMonoRet>120.00</vICMSMonoRet></ICMS61>"},
        {"000",
         "MODALIDADE_BC = 3, BASE_ICMS = 750, ALIQUOTA_ICMS = 12, VALOR_ICMS = 90, BASE_ICMS_UF_DESTINO = 750,"
         " BASE_FCP_UF_DESTINO = 750, ALIQUOTA_FCP_UF_DESTINO = 2, ALIQUOTA_INTERNA_UF_DESTINO = 19.5,"
         " ALIQUOTA_INTERESTADUAL = 12, PERCENTUAL_PARTILHA = 100, VALOR_FCP_UF_DESTINO = 15,"
         " VALOR_ICMS_UF_DESTINO = 56.25, VALOR_ICMS_UF_REMETENTE = 0",
         "<ICMSUFDest><vBCUFDest>750.00</vBCUFDest><vBCFCPUFDest>750.00</vBCFCPUFDest><pFCPUFDest>2.0000</pFCPUFDest>"
         "<pICMSUFDest>19.5000</pICMSUFDest><pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"
         "<vFCPUFDest>15.00</vFCPUFDest><vICMSUFDest>56.25</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>"},
    };
    int numero = 0;
    for (const Caso& c : casos) Item(98870, ++numero, std::string("TAG_ICMS = '") + c.tag + "', " + c.colunas);
    // A deferral without its code sends none: the layout takes no "0".
    Item(98870, ++numero, "TAG_ICMS = '051', MODALIDADE_BC = 3, REDUCAO_BC = 10, BASE_ICMS = 675, ALIQUOTA_ICMS = 12,"
                          " VALOR_ICMS = 54, PERCENTUAL_DIFERIMENTO = 20");
    // The towns of the issuer and the recipient by their postcodes.
    Executa("UPDATE KORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = CODIGO_CIDADE WHERE CODIGO_CIDADE IN (4204202, 4206652)");
    Executa("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) SELECT '89802-140', 4204202 FROM DUAL"
            " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.CEP WHERE CEP = '89802-140')");
    Executa("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_PROCESSO_EMISSAO_NFE = 'Korva 4.00' WHERE CODIGO_EMPRESA = 1");
    const TNFe nfe = Monta(98870);
    fiscal::TspdNFe componente(nullptr);
    componente.DiretorioEsquemas = std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas";
    std::string xml;
    try {
        xml = fiscal::ConverterLoteParaXml(componente, nfe.NFe.Text(), fiscal::lkTXTDataSet, fiscal::pl_010b, false);
    } catch (const std::exception& e) {
        FAIL() << e.what() << "\n" << nfe.NFe.Text();
    }
    for (const Caso& c : casos) EXPECT_NE(xml.find(c.grupo), std::string::npos) << c.tag << "\n" << xml;
    // Only the final consumer's item had the destination state's rate.
    EXPECT_EQ(Conta(nfe, "pICMSInter_NA09=12.00"), 1);
    EXPECT_NE(xml.find("<pICMS>12.0000</pICMS><vICMSOp>0.00</vICMSOp><pDif>20.0000</pDif><vICMSDif>0.00</vICMSDif>"),
              std::string::npos)
        << xml;
    EXPECT_EQ(Conta(nfe, "cBenefRBC_N14a=SC850001"), 1);
}

// The taxpayer observations of a billing note: the order's branch text and,
// for a container export of a company that asks for it, the RCDC mark.
TEST_F(TX2Nativo, ObservationsOfTheOrderAndTheContainerExport) {
    Nota(98880);
    Item(98880, 1, "SEQUENCIAL_PRODUTO = 98881");
    Item(98880, 2, "SEQUENCIAL_PRODUTO = 98882");
    Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CLASSIFICACAO) VALUES (98881, 'PRI')");
    Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CLASSIFICACAO) VALUES (98882, 'PRI')");
    Executa("INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, NUMERO_CONTAINER) VALUES (98883, 7701, 'MSKU1234565')");
    Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, OBS_CONT, ID_CONTAINER) VALUES"
            " (98884, 1, 'FILIAL CHAPECO', 98883)");
    Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
            " SEQUENCIAL_PEDIDO) VALUES (98880, 1, 901, 98880, 98884)");
    auto partes = [&] {
        std::vector<std::string> r;
        bool dentro = false;
        for (const std::string& l : Linhas(Monta(98880))) {
            if (l == "INCLUIRPARTE=OBSCONT") dentro = true;
            if (dentro) r.push_back(l);
            if (l == "SALVARPARTE=OBSCONT") dentro = false;
        }
        return r;
    };
    // Without the export parameter: the branch only.
    EXPECT_EQ(partes(), (std::vector<std::string>{"INCLUIRPARTE=OBSCONT", "xCampo_Z05=Filial",
                                                  "xTexto_Z06=FILIAL CHAPECO", "SALVARPARTE=OBSCONT"}));
    Executa("INSERT INTO KORVA_VEN.PARAMETROS_EXPORTACAO (CODIGO_EMPRESA, INCLUIR_RCDC) VALUES (1, 1)");
    const std::vector<std::string> rcdc{"INCLUIRPARTE=OBSCONT", "xCampo_Z05=Filial", "xTexto_Z06=FILIAL CHAPECO",
                                        "SALVARPARTE=OBSCONT",  "INCLUIRPARTE=OBSCONT", "xCampo_Z05=RCDC",
                                        "xTexto_Z06=S",         "SALVARPARTE=OBSCONT"};
    EXPECT_EQ(partes(), rcdc);
    // A by-product among the items: "N".
    Executa("UPDATE KORVA_VEN.PRODUTO SET CLASSIFICACAO = 'SUB' WHERE SEQUENCIAL_PRODUTO = 98882");
    std::vector<std::string> sub = rcdc;
    sub[6] = "xTexto_Z06=N";
    EXPECT_EQ(partes(), sub);
    // A container not yet on an invoice: no mark.
    Executa("UPDATE KORVA_VEN.CONTAINER SET ID_INVOICE = NULL WHERE ID_CONTAINER = 98883");
    EXPECT_EQ(partes().size(), 4u);
}

// The technical responsible's hash is of the note's own key, also when the
// batch's record still holds the previous note's; the printer goes with the
// note only when the user prints through the chosen one.
TEST_F(TX2Nativo, TheHashIsOfThisNotesKeyAndThePrinterGoesWhenTheUserPrintsThroughIt) {
    const std::string codigo = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
    Executa("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_NOTA, VERSAO, MODELO, AMBIENTE, DATA_VIGENCIA)"
            " VALUES ('2020.005', '1.20', '55', 'H', TRUNC(SYSDATE) - 1)");
    Executa("UPDATE KORVA_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = 1, ID_CSRT_RESP_TECNICO = 1 WHERE CODIGO_EMPRESA = 1");
    Nota(98890);
    Item(98890, 1);
    ::setenv("KORVA_CSRT_CODIGO", codigo.c_str(), 1);
    struct Caso {
        int usa;
        const char* impressora;
        bool vai;
    } casos[] = {{1, "HP-EXPEDICAO", true}, {0, "HP-EXPEDICAO", false}, {1, "", false}};
    for (const Caso& c : casos) {
        std::string log;
        const TNFe nfe = Monta(98890, nullptr, &log, [&](TF_eDoc_Nativo& t, TNFe& n) {
            n.chave_acesso = kChaveDevolvida;  // the batch's previous note
            t.Q_UsuarioPreferencias->FieldByName("UTILIZA_IMPRESSAO_EDOC").SetValue(rtl::Variant(c.usa));
            t.Q_UsuarioPreferencias->FieldByName("IMPRESSORA").SetValue(rtl::Variant(std::string(c.impressora)));
        });
        const TSha1Digest d = Sha1Texto(codigo + kChave);
        EXPECT_EQ(Conta(nfe, "hashCSRT_ZD09=" + zipx::Base64Encode(d.data(), d.size())), 1);
        EXPECT_EQ(nfe.NFe.Text().find(codigo), std::string::npos);
        EXPECT_EQ(log.find(codigo), std::string::npos);
        EXPECT_EQ(Conta(nfe, std::string("impressora=") + c.impressora), c.vai ? 1 : 0) << c.usa << c.impressora;
    }
    ::unsetenv("KORVA_CSRT_CODIGO");
}

// The presumed credit goes only for a company that sends it, for an item
// with a value, once its technical note is in force.
TEST_F(TX2Nativo, ThePresumedCreditGroupFollowsTheCompanyTheValueAndTheNote) {
    Nota(98895);
    Item(98895, 1, "CODIGO_CREDITO_PRESUMIDO = 'SC810001', ALIQUOTA_CREDITO_PRESUMIDO = 3, VALOR_CREDITO_PRESUMIDO = 22.5");
    Item(98895, 2);
    const std::vector<std::string> grupo{"INCLUIRPARTE=I05G", "cCredPresumido_I05h=SC810001",
                                         "pCredPresumido_I05i=3.0000", "vCredPresumido_I05j=22.50", "SALVARPARTE=I05G"};
    auto parte = [&] {
        const std::vector<std::string> l = Linhas(Monta(98895));
        const auto i = std::find(l.begin(), l.end(), "INCLUIRPARTE=I05G");
        return i == l.end() ? std::vector<std::string>{} : std::vector<std::string>(i, std::min(i + 5, l.end()));
    };
    struct Caso {
        const char* envia;  // the company's switch (NULL: no row)
        bool vigente;
        bool escreve;
    } casos[] = {{nullptr, true, false}, {"0", true, false}, {"1", false, false}, {"1", true, true}};
    for (const Caso& c : casos) {
        Executa("DELETE FROM KORVA_FIS.PARAMETRO_LIVROS WHERE CODIGO_EMPRESA = 1");
        if (c.envia)
            Executa(std::string("INSERT INTO KORVA_FIS.PARAMETRO_LIVROS (CODIGO_EMPRESA, ENVIA_GRUPO_CRED_PRESUMIDO_XML)"
                                " VALUES (1, ") + c.envia + ")");
        Executa("DELETE FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA WHERE CODIGO_NOTA = '2019.001'");
        if (c.vigente)
            Executa("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_NOTA, VERSAO, MODELO, AMBIENTE, DATA_VIGENCIA)"
                    " VALUES ('2019.001', '1.62', '55', 'H', TRUNC(SYSDATE) - 1)");
        EXPECT_EQ(parte(), c.escreve ? grupo : std::vector<std::string>{}) << (c.envia ? c.envia : "-") << c.vigente;
    }
    // The group sits in the item that has it.
    const std::vector<std::string> l = Linhas(Monta(98895));
    EXPECT_LT(std::find(l.begin(), l.end(), "INCLUIRPARTE=I05G") - l.begin(),
              std::find(l.begin(), l.end(), "nItem_H02=2") - l.begin());
}

// An imported item of an entry note carries its import declaration with
// the additions inside it; an item bought at home carries none.
TEST_F(TX2Nativo, AnImportedItemCarriesItsDeclarationWithItsAdditions) {
    Nota(98870, "17/12/2026", "TIPO_DOCUMENTO = 0");
    Item(98870, 1, "SEQUENCIAL_ITEM_ENTRADA = 988701");
    Item(98870, 2);
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF) VALUES (98871, 'EXPORTADORA URUGUAIA',"
            " NULL, 'EX')");
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, NUMERO_DI,"
            " DATA_REGISTRO_DI, LOCAL_DESEMBARACO, UF_DESEMBARACO, DATA_DESEMBARACO, TPVIA_TRANSPORTE_INTERMEDIARIO,"
            " IMPORT_VALOR_ADICIONAL_RENOV, IMPORT_TIPO_INTERMEDIADOR, ID_ENTIDADE_EXPORTADOR, NUMERO_ACDRAW) VALUES"
            " (988701, 98872, '2612345678', TO_DATE('02/12/2026', 'DD/MM/YYYY'), 'PORTO DE ITAJAI', 'SC',"
            " TO_DATE('05/12/2026', 'DD/MM/YYYY'), 1, 125.5, 1, 98871, '20260000123')");
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA_ADICAO (ID_ITEM_ENTRADA_ADICAO, SEQUENCIAL_ITEM_ENTRADA, NUMERO_ADICAO,"
            " CODIGO_FABRICANTE, DESCONTO) VALUES (988712, 988701, 2, 98871, 0)");
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA_ADICAO (ID_ITEM_ENTRADA_ADICAO, SEQUENCIAL_ITEM_ENTRADA, NUMERO_ADICAO,"
            " CODIGO_FABRICANTE, DESCONTO) VALUES (988711, 988701, 1, 98871, 10)");
    const std::vector<std::string> linhas = Linhas(Monta(98870));
    const auto inicio = std::find(linhas.begin(), linhas.end(), "INCLUIRPARTE=DI");
    ASSERT_NE(inicio, linhas.end());
    const auto fim = std::find(inicio, linhas.end(), "SALVARPARTE=DI");
    ASSERT_NE(fim, linhas.end());
    EXPECT_EQ(std::vector<std::string>(inicio, fim + 1),
              (std::vector<std::string>{"INCLUIRPARTE=DI", "nDI_I19=2612345678", "dDI_I20=2026-12-02",
                                        "xLocDesemb_I21=PORTO DE ITAJAI", "UFDesemb_I22=SC", "dDesemb_I23=2026-12-05",
                                        "tpViaTransp_I23a=1", "vAFRMM_I23b=125.50", "tpIntermedio_I23c=1",
                                        "cExportador_I24=98871", "INCLUIRPARTE=ADI", "nAdicao_I26=1", "nSeqAdic_I27=1",
                                        "cFabricante_I28=98871", "vDescDI_I29=10.00", "nDraw_I29a=20260000123",
                                        "SALVARPARTE=ADI", "INCLUIRPARTE=ADI", "nAdicao_I26=2", "nSeqAdic_I27=2",
                                        "cFabricante_I28=98871", "nDraw_I29a=20260000123", "SALVARPARTE=ADI",
                                        "SALVARPARTE=DI"}));
    // The declaration sits in the first item, and only there.
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), "INCLUIRPARTE=DI"), 1);
    EXPECT_LT(inicio - linhas.begin(), std::find(linhas.begin(), linhas.end(), "nItem_H02=2") - linhas.begin());
}

}  // namespace tx2_nativo_teste

namespace tx2_nativo_teste {

// The export parts of an item from each of their sources (the manual
// note's export rows, the order's, the container's, a return's) and the
// drawback act of the service item or the order.
TEST_F(TX2Nativo, TheExportPartsOfAnItemComeFromEachOfTheirSources) {
    int nota = 98950;
    for (const tx2_exportacao::Caso& c : tx2_exportacao::Casos()) {
        ++nota;
        Executa("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_XML_NFE = '4.00' WHERE CODIGO_EMPRESA = 1");
        Nota(nota);
        Item(nota, 1);
        tx2_exportacao::Montagem m([&](const std::string& sql) { Executa(sql); }, nota);
        const std::vector<std::string> esperado = c.prepara(m);
        std::string erro;
        const TNFe nfe = Monta(nota, &erro);
        EXPECT_EQ(erro, "") << c.nome;
        EXPECT_EQ(tx2_exportacao::PartesDoItem(Linhas(nfe)), esperado) << c.nome;
    }
}

// The fuel's origins go whatever the company's XML layout, one part each
// inside the fuel's item.
TEST_F(TX2Nativo, TheFuelOriginsGoOnEveryLayout) {
    Nota(98855);
    Item(98855, 1, "SEQUENCIAL_PRODUTO = 988551");
    Item(98855, 2);
    Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO) VALUES (988551, 'OLEO DIESEL')");
    Executa("INSERT INTO KORVA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL (ID_PRODUTO_ORIGEM_COMBUSTIVEL, SEQUENCIAL_PRODUTO,"
            " INDICADOR_IMPORTACAO, UF_ORIGEM, PERCENTUAL_ORIGEM) VALUES (9885512, 988551, 1, 'PR', 40)");
    Executa("INSERT INTO KORVA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL (ID_PRODUTO_ORIGEM_COMBUSTIVEL, SEQUENCIAL_PRODUTO,"
            " INDICADOR_IMPORTACAO, UF_ORIGEM, PERCENTUAL_ORIGEM) VALUES (9885511, 988551, NULL, 'SC', 60)");
    const std::vector<std::string> partes{"INCLUIRPARTE=LA18", "indImport_LA19=0", "cUFOrig_LA20=42",
                                          "pOrig_LA21=60.0000", "SALVARPARTE=LA18", "INCLUIRPARTE=LA18",
                                          "indImport_LA19=1", "cUFOrig_LA20=41", "pOrig_LA21=40.0000",
                                          "SALVARPARTE=LA18"};
    for (const char* versao : {"4.00", "3.10"}) {
        Executa(std::string("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_XML_NFE = '") + versao + "' WHERE CODIGO_EMPRESA = 1");
        const std::vector<std::string> l = Linhas(Monta(98855));
        EXPECT_EQ(std::count(l.begin(), l.end(), "INCLUIRPARTE=LA18"), 2) << versao;
        const auto inicio = std::find(l.begin(), l.end(), "INCLUIRPARTE=LA18");
        ASSERT_LT(inicio, std::find(l.begin(), l.end(), "nItem_H02=2")) << versao;
        EXPECT_EQ(std::vector<std::string>(inicio, std::min(inicio + 10, l.end())), partes) << versao;
    }
}

// An imported fuel carries its import declaration once, before its
// origins: no second, empty declaration follows the origins (the layout
// refuses a declaration without its number), and the document converts
// with one DI and the origins inside the fuel group.
TEST_F(TX2Nativo, AnImportedFuelCarriesItsDeclarationOnceBeforeItsOrigins) {
    Nota(98875, "17/12/2026", "TIPO_DOCUMENTO = 0", "42261212345678000195550010000009751000009751");
    Item(98875, 1,
         "SEQUENCIAL_ITEM_ENTRADA = 988751, SEQUENCIAL_PRODUTO = 988751, DESCRICAO = 'OLEO DIESEL B S10',"
         " NCM = '27101921', CODIGO_ANP = 820101034, DESCRICAO_ANP = 'OLEO DIESEL B S10 - COMUM', UF_CONSUMO = 'SC'");
    Executa("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO) VALUES (988751, 'OLEO DIESEL B S10')");
    Executa("INSERT INTO KORVA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL (ID_PRODUTO_ORIGEM_COMBUSTIVEL, SEQUENCIAL_PRODUTO,"
            " INDICADOR_IMPORTACAO, UF_ORIGEM, PERCENTUAL_ORIGEM) VALUES (9887511, 988751, 1, 'SC', 100)");
    Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF) VALUES (98876, 'REFINERIA DEL PLATA',"
            " NULL, 'EX')");
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, NUMERO_DI,"
            " DATA_REGISTRO_DI, LOCAL_DESEMBARACO, UF_DESEMBARACO, DATA_DESEMBARACO, TPVIA_TRANSPORTE_INTERMEDIARIO,"
            " IMPORT_VALOR_ADICIONAL_RENOV, IMPORT_TIPO_INTERMEDIADOR, ID_ENTIDADE_EXPORTADOR) VALUES"
            " (988751, 98877, '2612345999', TO_DATE('02/12/2026', 'DD/MM/YYYY'), 'PORTO DE SAO FRANCISCO DO SUL', 'SC',"
            " TO_DATE('05/12/2026', 'DD/MM/YYYY'), 1, 310.25, 1, 98876)");
    Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA_ADICAO (ID_ITEM_ENTRADA_ADICAO, SEQUENCIAL_ITEM_ENTRADA, NUMERO_ADICAO,"
            " CODIGO_FABRICANTE, DESCONTO) VALUES (988752, 988751, 1, 98876, 0)");
    Executa("UPDATE KORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = CODIGO_CIDADE WHERE CODIGO_CIDADE IN (4204202, 4206652)");
    Executa("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) SELECT '89802-140', 4204202 FROM DUAL"
            " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.CEP WHERE CEP = '89802-140')");
    Executa("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_PROCESSO_EMISSAO_NFE = 'Korva 4.00' WHERE CODIGO_EMPRESA = 1");
    const TNFe nfe = Monta(98875);
    const std::vector<std::string> l = Linhas(nfe);
    EXPECT_EQ(std::count(l.begin(), l.end(), "INCLUIRPARTE=DI"), 1);
    EXPECT_EQ(std::count(l.begin(), l.end(), "SALVARPARTE=DI"), 1);
    const auto di = std::find(l.begin(), l.end(), "INCLUIRPARTE=DI");
    const auto origem = std::find(l.begin(), l.end(), "INCLUIRPARTE=LA18");
    ASSERT_NE(origem, l.end());
    EXPECT_LT(di, origem);
    EXPECT_EQ(*(di + 1), "nDI_I19=2612345999");

    fiscal::TspdNFe componente(nullptr);
    componente.DiretorioEsquemas = std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas";
    std::string xml;
    try {
        xml = fiscal::ConverterLoteParaXml(componente, nfe.NFe.Text(), fiscal::lkTXTDataSet, fiscal::pl_010b, false);
    } catch (const std::exception& e) {
        FAIL() << e.what() << "\n" << nfe.NFe.Text();
    }
    const xml::Document d = xml::Document::Parse(xml);
    const xml::Namespaces ns{{"n", xml::kNFeNamespace}};
    EXPECT_EQ(d.Select("//n:det/n:prod/n:DI", ns).size(), 1u) << xml;
    EXPECT_TRUE(d.SelectFirst("//n:det/n:prod/n:DI/n:adi/n:cFabricante", ns)) << xml;
    EXPECT_TRUE(d.SelectFirst("//n:det/n:prod/n:comb/n:origComb[n:indImport='1'][n:cUFOrig='42']", ns)) << xml;
}

// The natural gas of a fuel: the LPG share of any ANP product, the
// national and imported shares and the unit value of natural gas for
// vehicles (210203001) only, each when positive; and the recipient's
// address complement. The text converts with them where the layout puts them.
TEST_F(TX2Nativo, TheNaturalGasSharesOfAFuelAndTheRecipientsComplement) {
    Executa("UPDATE KORVA_VEN.ENTIDADE SET COMPLEMENTO = 'SALA 3' WHERE ID_ENTIDADE = 98900");
    Nota(98878, "17/12/2026", "", "42261212345678000195550010000009781000009781");
    const std::string gas = "CODIGO_ANP = 210203001, DESCRICAO_ANP = 'GAS NATURAL VEICULAR', UF_CONSUMO = 'SC'";
    const struct {
        std::string item;
        std::vector<std::string> linhas;
    } casos[] = {
        {gas + ", ANP_PERCENTUAL_MIXGN = 60, ANP_PERCENTUAL_PGNN = 70, ANP_PERCENTUAL_PGNI = 30, VALOR_UNITARIO = 15",
         {"pGLP_LA03a=60.0000", "pGNn_LA03b=70.0000", "pGNi_LA03c=30.0000", "vPart_LA03d=15.00"}},
        {gas + ", ANP_PERCENTUAL_MIXGN = 0, ANP_PERCENTUAL_PGNN = 100, ANP_PERCENTUAL_PGNI = 0, VALOR_UNITARIO = 15",
         {"pGNn_LA03b=100.0000", "vPart_LA03d=15.00"}},
        // Another fuel: the LPG share alone.
        {"CODIGO_ANP = 210202001, DESCRICAO_ANP = 'GLP', UF_CONSUMO = 'SC', ANP_PERCENTUAL_MIXGN = 40,"
         " ANP_PERCENTUAL_PGNN = 70, ANP_PERCENTUAL_PGNI = 30",
         {"pGLP_LA03a=40.0000"}},
        // No ANP product: none.
        {"ANP_PERCENTUAL_MIXGN = 40, ANP_PERCENTUAL_PGNN = 70", {}},
    };
    Item(98878, 1);
    Executa("UPDATE KORVA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = CODIGO_CIDADE WHERE CODIGO_CIDADE IN (4204202, 4206652)");
    Executa("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) SELECT '89802-140', 4204202 FROM DUAL"
            " WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.CEP WHERE CEP = '89802-140')");
    Executa("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_PROCESSO_EMISSAO_NFE = 'Korva 4.00' WHERE CODIGO_EMPRESA = 1");
    fiscal::TspdNFe componente(nullptr);
    componente.DiretorioEsquemas = std::string(KORVA_SOURCE_DIR) + "/platform/fiscal/esquemas";
    for (const auto& c : casos) {
        SCOPED_TRACE(c.item);
        Executa("UPDATE KORVA_NFE.ITEM_NOTA SET CODIGO_ANP = NULL, DESCRICAO_ANP = NULL, UF_CONSUMO = NULL, " + c.item +
                " WHERE ID_ITEM_NOTA = 988781");
        const TNFe nfe = Monta(98878);
        EXPECT_EQ(Campos(nfe, {"LA03a", "LA03b", "LA03c", "LA03d"}), c.linhas);
        EXPECT_EQ(Conta(nfe, "xCpl_E08=SALA 3"), 1);
        std::string xml;
        try {
            xml = fiscal::ConverterLoteParaXml(componente, nfe.NFe.Text(), fiscal::lkTXTDataSet, fiscal::pl_010b, false);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << nfe.NFe.Text();
            continue;
        }
        EXPECT_NE(xml.find("<enderDest><xLgr>AVENIDA GETULIO VARGAS</xLgr><nro>1200</nro><xCpl>SALA 3</xCpl>"),
                  std::string::npos)
            << xml;
        if (!c.linhas.empty()) {
            EXPECT_NE(xml.find("</descANP><p"), std::string::npos) << xml;
        }
    }
}

// The authorised readers of the note and the series of a company.
TEST_F(TX2Nativo, AuthorisedReaderParts) {
    Nota(98850);
    Item(98850, 1);
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL_AUTORIZA_XML (ID_NOTA_FISCAL, CPF_CNPJ) VALUES (98850, '07.654.321/0001-09')");
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL_AUTORIZA_XML (ID_NOTA_FISCAL, CPF_CNPJ) VALUES (98850, '123.456.789-09')");
    // A company may use series 919.
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SERIE = '919' WHERE ID_NOTA_FISCAL = 98850");
    std::string erro;
    const TNFe nfe = Monta(98850, &erro);
    EXPECT_EQ(erro, "");
    std::vector<std::string> autxml;
    bool dentro = false;
    for (const std::string& s : Linhas(nfe)) {
        if (s == "INCLUIRPARTE=AUTXML") dentro = true;
        if (dentro) autxml.push_back(s);
        if (s == "SALVARPARTE=AUTXML") dentro = false;
    }
    EXPECT_EQ(autxml, (std::vector<std::string>{"INCLUIRPARTE=AUTXML", "CNPJ_GA02=07654321000109", "SALVARPARTE=AUTXML",
                                                "INCLUIRPARTE=AUTXML", "CPF_GA03=12345678909", "SALVARPARTE=AUTXML"}));
}

// The payment groups by technical note "2020.006" of the company in
// homologation: the new card codes before their date stop the note, the
// intermediary indicator goes where the note is not in force, and the
// intermediary of the order category goes in the YB group where it is.
TEST_F(TX2Nativo, PaymentGroupsAndTheIntermediaryFollowTheTechnicalNote) {
    auto vigencia = [&](const char* versao, const char* data) {
        Executa(std::string("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_NOTA, VERSAO, MODELO, AMBIENTE,"
                            " DATA_VIGENCIA) VALUES ('2020.006', '") +
                versao + "', '55', 'H', TO_DATE('" + data + "', 'DD/MM/YYYY'))");
    };
    Executa("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, CNPJ_INTERMEDIADOR,"
            " IDENTIFICACAO_PERFIL) VALUES (78, 'VENDA MARKETPLACE', '33444555000166', 'LOJA-FRIGO-01')");
    Executa("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (8802, 'MAQUININHA', 'CT')");
    // The intermediary's note of a marketplace sale, with and without a card.
    auto nota = [&](int id, bool cartao, const std::string& meio) {
        Nota(id, "17/12/2026", "UTILIZA_INTERMEDIADOR = 1, CATEGORIA = 78, FORMA_PGTO_SEFAZ = '" + meio + "'",
             "42261212345678000195550010000" + std::to_string(id) + "1000009011");
        Item(id, 1);
        if (!cartao) return;
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, ID_ESPECIE_COBRANCA, CODIGO_EMPRESA)"
                " VALUES (" + std::to_string(id) + ", " + std::to_string(id) + ", 8802, 1)");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                " SEQUENCIAL_PEDIDO) VALUES (" + std::to_string(id) + ", 1, 901, " + std::to_string(id) + ", " +
                std::to_string(id) + ")");
    };
    auto grupo = [](const TNFe& n, const std::string& nome) {
        std::vector<std::string> r;
        bool dentro = false;
        for (const std::string& s : Linhas(n)) {
            if (s == "INCLUIRPARTE=" + nome) dentro = true;
            if (dentro) r.push_back(s);
            if (s == "SALVARPARTE=" + nome) dentro = false;
        }
        return r;
    };

    // Card code 17 before its date: the red line, the note back in typing, nothing stored.
    vigencia("1.10", "01/04/2021");
    vigencia("1", "01/01/2030");
    nota(98861, true, "17");
    Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 98861");
    std::string erro, log;
    Monta(98861, &erro, &log);
    EXPECT_NE(log.find("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia "
                       "01/01/2030 00:00:00 para o ambiente de Homologação."),
              std::string::npos)
        << log;
    auto st = conn->Prepare("SELECT SITUACAO, ARQUIVO_TX2 FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 98861");
    st->Execute();
    ASSERT_TRUE(st->Fetch());
    EXPECT_EQ(st->Value(0).AsString(), "D");
    EXPECT_TRUE(st->Value(1).IsNullOrEmpty());

    // No card, the note's date on 01/01/2021: the indicator goes and no YB.
    Executa("DELETE FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA");
    vigencia("1.10", "01/01/2021");
    vigencia("1", "01/01/2021");
    nota(98862, false, "03");
    const TNFe sem = Monta(98862);
    EXPECT_EQ(Conta(sem, "indIntermed_b25c=1"), 0);
    EXPECT_TRUE(grupo(sem, "YB").empty());
    EXPECT_FALSE(grupo(sem, "YA").empty());

    // In force since after 2021: the indicator stays and the category's intermediary goes.
    Executa("DELETE FROM KORVA_PDV.NOTA_TECNICA_VIGENCIA");
    vigencia("1.10", "05/04/2021");
    vigencia("1", "05/04/2021");
    nota(98863, false, "03");
    const TNFe com = Monta(98863);
    EXPECT_EQ(Conta(com, "indIntermed_b25c=1"), 1);
    EXPECT_EQ(grupo(com, "YB"), (std::vector<std::string>{"INCLUIRPARTE=YB", "CNPJ_YB02=33444555000166",
                                                         "idCadIntTran_YB03=LOJA-FRIGO-01", "SALVARPARTE=YB"}));
}

}  // namespace tx2_nativo_teste

namespace tx2_nativo_teste {

// The traceability group carries the first batch of the item that has
// batches, inside that item, whatever the company's XML layout.
TEST_F(TX2Nativo, TheTraceabilityGroupCarriesTheItemsFirstBatch) {
    Nota(98840);
    Item(98840, 1);
    Item(98840, 2);
    Lote(988401, 988402, "L2612-02", "12", "03/12/2026", "03/03/2027");
    Lote(988401, 988401, "L2612-01", "10.5", "01/12/2026", "01/03/2027");
    const std::vector<std::string> grupo{"INCLUIRPARTE=I80",     "nLote_I81=L2612-01",   "qLote_I82=10.500",
                                         "dFab_I83=2026-12-01", "dVal_I84=2027-03-01", "SALVARPARTE=I80",
                                         "SALVARITEM"};
    for (const char* versao : {"4.00", "3.10"}) {
        Executa(std::string("UPDATE KORVA_VEN.PARAMETROS SET VERSAO_XML_NFE = '") + versao + "' WHERE CODIGO_EMPRESA = 1");
        const std::vector<std::string> l = Linhas(Monta(98840));
        EXPECT_EQ(std::count(l.begin(), l.end(), "INCLUIRPARTE=I80"), 1) << versao;
        const auto inicio = std::find(l.begin(), l.end(), "INCLUIRPARTE=I80");
        const auto item2 = std::find(l.begin(), l.end(), "nItem_H02=2");
        ASSERT_NE(inicio, l.end()) << versao;
        EXPECT_LT(inicio, item2) << versao;
        EXPECT_EQ(std::vector<std::string>(inicio, std::min(inicio + 7, l.end())), grupo) << versao;
    }
}

}  // namespace tx2_nativo_teste

namespace tx2_nativo_teste {

// Each further source of referenced documents, on the note it belongs to:
// what goes out, in source order, and what it leaves out (an incoming
// invoice not yet closed, a related exit note the note returns, a coupon
// that is no plain returned document). The returns are issued before the
// reform, so that no item refers to the returned notes itself.
TEST_F(TX2Nativo, TheFurtherReferenceSourcesWriteTheirDocumentsOnce) {
    // A distinct 44-digit key for each number below 1000.
    auto chave = [](int n) { return "42261112345678000195550010000007" + std::to_string(1000 + n).substr(1) + "100000007"; };
    Executa("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO_MODELO_DOCUMENTO, DESCRICAO)"
            " VALUES (98865, '65', 'NFC-E')");
    Executa("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO_MODELO_DOCUMENTO, DESCRICAO)"
            " VALUES (98862, '2D', 'CUPOM FISCAL')");
    // An order whose container ships goods bought for indirect export: one
    // incoming invoice closed, one still open.
    auto containerExportacao = [&](int pedido, int nota) {
        Executa("INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, NUMERO_CONTAINER, EXPORTACAO_INDIRETA) VALUES (" +
                std::to_string(pedido) + ", 'MSKU7654321', 1)");
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, ID_CONTAINER) VALUES (" +
                std::to_string(pedido) + ", 1, " + std::to_string(pedido) + ")");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                " CODIGO_CLIENTE, SEQUENCIAL_PEDIDO) VALUES (" + std::to_string(nota) + ", 1, 901, " + std::to_string(nota) +
                ", 98900, " + std::to_string(pedido) + ")");
        int n = 0;
        for (const char* situacao : {"F", "A"}) {
            const std::string entrada = std::to_string(pedido * 10 + ++n);
            Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
                    " NOTA_ENTRADA, SERIE, SITUACAO, CHAVE_ACESSO_NFE) VALUES (" + entrada + ", 1, 98900, " + entrada +
                    ", '1', '" + situacao + "', '" + chave(pedido % 100 + n) + "')");
            Executa("INSERT INTO KORVA_VEN.CONTAINER_EXPORT_INDIRETA (ID_CONTAINER_EXPORT_INDIRETA, ID_CONTAINER,"
                    " SEQUENCIAL_NOTA_ENTRADA) VALUES (" + entrada + ", " + std::to_string(pedido) + ", " + entrada + ")");
        }
    };
    auto devolve = [&](int nota, int devolvida) {
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_DEVOLVIDA) VALUES (" +
                std::to_string(nota) + ", " + std::to_string(devolvida) + ")");
    };
    auto ref = [](const std::string& k) { return std::vector<std::string>{"refNFe_BA02=" + k}; };
    struct Caso {
        const char* nome;
        int nota;
        std::function<void()> prepara;
        std::vector<std::vector<std::string>> partes;
    } casos[] = {
        {"exportação indireta", 98800, [&] {
             Nota(98800);
             containerExportacao(98801, 98800);
         }, {ref(chave(2))}},
        {"documentos da nota de saída", 98802, [&] {
             Nota(98802);
             Nota(98803, "10/12/2026", "SITUACAO = 'A'", chave(3));
             Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                     " CODIGO_CLIENTE) VALUES (98802, 1, 901, 98802, 98900)");
             Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA_DOCUMENTOS (ID_NOTA_SAIDA_DOCUMENTOS, SEQUENCIAL_NOTA_SAIDA,"
                     " CHAVE_ACESSO) VALUES (1, 98802, '" + chave(4) + "')");
             Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA_DOCUMENTOS (ID_NOTA_SAIDA_DOCUMENTOS, SEQUENCIAL_NOTA_SAIDA,"
                     " ID_NOTA_FISCAL) VALUES (2, 98802, 98803)");
             // The same document typed a second time goes once.
             Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA_DOCUMENTOS (ID_NOTA_SAIDA_DOCUMENTOS, SEQUENCIAL_NOTA_SAIDA,"
                     " CHAVE_ACESSO) VALUES (3, 98802, '" + chave(3) + "')");
         }, {ref(chave(4)), ref(chave(3))}},
        {"notas de saída relacionadas à entrada", 98804, [&] {
             Nota(98804, "17/12/2025", "TIPO_DOCUMENTO = 0");
             Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
                     " NOTA_ENTRADA, SERIE, ID_NOTA_FISCAL) VALUES (98804, 1, 98900, 804, '1', 98804)");
             int documento = 0;
             for (int saida : {98805, 98806, 98807}) {
                 Nota(saida, "10/12/2026", saida == 98807 ? "SITUACAO = 'C'" : "SITUACAO = 'A'", chave(saida % 100));
                 Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA,"
                         " ID_NOTA_FISCAL, CODIGO_CLIENTE) VALUES (" + std::to_string(saida) + ", 1, " +
                         std::to_string(saida % 1000) + ", " + std::to_string(saida) + ", 98900)");
                 Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA,"
                         " TIPO, NOTA_SAIDA_RELACIONADA) VALUES (" + std::to_string(++documento) + ", 98804, 'S', " +
                         std::to_string(saida) + ")");
             }
             // 98806 is returned: it goes as the returned note, not again as a
             // related one; the cancelled 98807 goes not at all.
             devolve(98804, 98806);
         }, {ref(chave(6)), ref(chave(5))}},
        {"cupons devolvidos", 98808, [&] {
             Nota(98808, "17/12/2025", "FINALIDADE_EMISSAO = 4");
             Nota(98809, "10/12/2026", "SITUACAO = 'A', ID_MODELO_DOCUMENTO_EFD = 98865", chave(9));
             Nota(98810, "10/12/2026", "ID_MODELO_DOCUMENTO_EFD = 98862, SERIE = '7', NUMERO_DOCUMENTO = 4512", "");
             devolve(98808, 98809);
             devolve(98808, 98810);
         }, {{"mod_BA21=2D", "nECF_BA22=007", "nCOO_BA23=4512"}, ref(chave(9))}},
        {"devolução de exportação indireta", 98811, [&] {
             Nota(98811, "17/12/2025", "FINALIDADE_EMISSAO = 4");
             Nota(98812, "10/12/2026", "SITUACAO = 'A'", chave(12));
             containerExportacao(98813, 98812);
             devolve(98811, 98812);
         }, {ref(chave(12)), ref(chave(14)), ref(chave(15))}},
    };
    for (const Caso& c : casos) {
        c.prepara();
        Item(c.nota, 1);
        const std::vector<std::string> l = Linhas(Monta(c.nota));
        std::vector<std::vector<std::string>> partes;
        for (auto i = l.begin(); i != l.end(); ++i) {
            if (*i != "INCLUIRPARTE=Nref") continue;
            const auto fim = std::find(i, l.end(), "SALVARPARTE=Nref");
            partes.emplace_back(i + 1, fim);
            i = fim;
            if (i == l.end()) break;
        }
        EXPECT_EQ(partes, c.partes) << c.nome;
    }
}

}  // namespace tx2_nativo_teste

namespace tx2_nativo_teste {

// The early-slaughter map of the cattle settlement and the container's
// coverage value go as taxpayer observations when there is one to tell.
TEST_F(TX2Nativo, TheEarlySlaughterMapAndTheContainerValueAreObservations) {
    // An entry note of a cattle purchase whose settlement has `mapa`.
    auto compraGado = [&](int nota, const char* mapa) {
        Nota(nota, "17/12/2026", "TIPO_DOCUMENTO = 0");
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
                " NOTA_ENTRADA, SERIE, ID_NOTA_FISCAL) VALUES (" + std::to_string(nota) + ", 1, 98900, 77, '1', " +
                std::to_string(nota) + ")");
        Executa("INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, NUMERO_MAPA_INCENTIVO_PRECOCE) VALUES (" + std::to_string(nota) +
                ", " + (mapa ? std::string("'") + mapa + "'" : std::string("NULL")) + ")");
        Executa("INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA,"
                " TIPO_NOTA) VALUES (" + std::to_string(nota) + ", " + std::to_string(nota) + ", " +
                std::to_string(nota) + ", 'P')");
    };
    // An export sale whose container is covered for 1520.50.
    auto exportacao = [&](int nota) {
        Nota(nota);
        Executa("INSERT INTO KORVA_VEN.CONTAINER (ID_CONTAINER, NUMERO_CONTAINER, VALOR_COBERTURA) VALUES (" +
                std::to_string(nota) + ", 'MSKU1234565', 1520.5)");
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, ID_CONTAINER) VALUES (" +
                std::to_string(nota) + ", 1, " + std::to_string(nota) + ")");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL,"
                " SEQUENCIAL_PEDIDO) VALUES (" + std::to_string(nota) + ", 1, 901, " + std::to_string(nota) + ", " +
                std::to_string(nota) + ")");
    };
    auto parametro = [&](int inclui) {
        Executa("DELETE FROM KORVA_VEN.PARAMETROS_EXPORTACAO WHERE CODIGO_EMPRESA = 1");
        Executa("INSERT INTO KORVA_VEN.PARAMETROS_EXPORTACAO (CODIGO_EMPRESA, INCLUI_VALOR_CONTAINER_XML) VALUES (1, " +
                std::to_string(inclui) + ")");
    };
    struct Caso {
        const char* nome;
        int nota;
        std::function<void()> prepara;
        std::vector<std::string> partes;
    } casos[] = {
        {"acerto com mapa", 98821, [&] { compraGado(98821, "MS-2026-0042"); },
         {"INCLUIRPARTE=OBSCONT", "xCampo_Z05=Precoce_MS", "xTexto_Z06=MS-2026-0042", "SALVARPARTE=OBSCONT"}},
        {"acerto sem mapa", 98822, [&] { compraGado(98822, nullptr); }, {}},
        {"container com o parâmetro", 98823, [&] { exportacao(98823); parametro(1); },
         {"INCLUIRPARTE=OBSCONT", "xCampo_Z05=ValorContainer", "xTexto_Z06=1520.50", "SALVARPARTE=OBSCONT"}},
        {"container sem o parâmetro", 98824, [&] { exportacao(98824); parametro(0); }, {}},
    };
    for (const Caso& c : casos) {
        c.prepara();
        Item(c.nota, 1);
        std::vector<std::string> r;
        bool dentro = false;
        for (const std::string& l : Linhas(Monta(c.nota))) {
            if (l == "INCLUIRPARTE=OBSCONT") dentro = true;
            if (dentro) r.push_back(l);
            if (l == "SALVARPARTE=OBSCONT") dentro = false;
        }
        EXPECT_EQ(r, c.partes) << c.nome;
    }
}

}  // namespace tx2_nativo_teste
