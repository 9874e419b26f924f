// The NF-e payment groups both screens write after the items (the card
// payment of the order, else the note's own payment code, and the
// intermediary by technical note "2020.006" and the payer/receiver CNPJs
// by "2023.004"), and the series check of a natural-person issuer, on the
// embedded store.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "edoc/common/U_eDocTX2NFe.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/stringlist.h"
#include "support/loja.h"

using namespace korva;

namespace pagamento_nfe_teste {

const char* const kIndicador = "indIntermed_b25c=1";

class PagamentoNFe : public ::testing::Test {
protected:
    void SetUp() override {
        conn = teste::LojaVazia();
        database = std::make_unique<db::Database>("Data_Base", "ORACLE");
        database->Adopt(conn.get());
        for (const char* sql : {
                 "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, TIPO_PESSOA) VALUES (1, 'KORVA',"
                 " '7.654.321/0001-09', 'J')",
                 "INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, CNPJ_INTERMEDIADOR,"
                 " IDENTIFICACAO_PERFIL) VALUES (78, 'MARKETPLACE', '33444555000166', 'LOJA-FRIGO-01')",
                 "INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, TIPO_INTEGRACAO_API)"
                 " VALUES (1, 'MAQUININHA', 'CT', 4)",
                 "INSERT INTO KORVA_FIN.CREDENCIADORA_CARTAO (ID_CREDENCIADORA_CARTAO, DESCRICAO, TIPO_INTEGRACAO_API,"
                 " CNPJ) VALUES (1, 'CIELO', 4, '1.027.058/0001-91')",
                 "INSERT INTO KORVA_FIN.CREDENCIADORA_CARTAO (ID_CREDENCIADORA_CARTAO, DESCRICAO, TIPO_INTEGRACAO_API,"
                 " CNPJ) VALUES (2, 'OUTRA', 5, '99.999.999/0001-99')",
             })
            Executa(sql);
        for (const auto& [id, tipo] : std::vector<std::pair<int, const char*>>{{2, "AV"}, {3, "CO"}, {4, "CH"}, {5, "BO"}})
            Executa("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO) VALUES (" + std::to_string(id) +
                    ", '" + tipo + "')");
        ctx.empresa = 1;
        ctx.modelo = "55";
        ctx.ambiente = "H";
        ctx.nomeAmbiente = "Homologação";
        ctx.saida = true;
        ctx.log = [this](const std::string& l) { log.push_back(l); };
    }
    void TearDown() override {
        database.reset();
        conn.reset();
    }
    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    std::string Valor(const std::string& sql) {
        auto st = conn->Prepare(sql);
        st->Execute();
        if (!st->Fetch()) return "<nenhuma linha>";
        return st->Value(0).IsNullOrEmpty() ? "<null>" : st->Value(0).AsString();
    }
    void Vigencia(const char* nota, const char* versao, const std::string& data) {
        Executa(std::string("INSERT INTO KORVA_PDV.NOTA_TECNICA_VIGENCIA (CODIGO_NOTA, VERSAO, MODELO, AMBIENTE,"
                            " DATA_VIGENCIA) VALUES ('") +
                nota + "', '" + versao + "', '55', 'H', " + data + ")");
    }
    // Note 10 of company 1 (1 exit, 0 entry), with the order's collection
    // species and `extra` columns of the note.
    void Nota(int tipoDocumento, int especie, const std::string& extra = "") {
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, TIPO_DOCUMENTO,"
                " FINALIDADE_EMISSAO, VALOR_TOTAL, CATEGORIA) VALUES (10, 1, 'P', " +
                std::to_string(tipoDocumento) + ", 1, 1234.5, 78)");
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, ID_ESPECIE_COBRANCA, CODIGO_EMPRESA) VALUES (20, " +
                (especie ? std::to_string(especie) : std::string("NULL")) + ", 1)");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO)"
                " VALUES (30, 10, 20)");
        // Two receivables of the invoice, on accounts of two agencies; the
        // first falls due first.
        for (const auto& [n, cnpj, uf, vencimento] :
             std::vector<std::tuple<int, const char*, const char*, const char*>>{
                 {1, "04.902.979/0001-44", "SC", "DATE '2027-01-16'"},
                 {2, "60.701.190/0001-04", "SP", "DATE '2027-02-15'"}}) {
            const std::string i = std::to_string(n);
            Executa("INSERT INTO KORVA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, CNPJ, UF)"
                    " VALUES (5" + i + ", 756, '310" + i + "', '" + cnpj + "', '" + uf + "')");
            Executa("INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA,"
                    " CODIGO_EMPRESA) VALUES (4" + i + ", 5" + i + ", 1)");
            Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, DATA_VENCIMENTO,"
                    " VALOR, SEQUENCIAL_CONTA_CORRENTE) VALUES (6" + i + ", '901-" + i + "', " + vencimento +
                    ", 617.25, 4" + i + ")");
            Executa("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO, SEQUENCIAL_TITULO_RECEBER,"
                    " SEQUENCIAL_NOTA_SAIDA) VALUES (7" + i + ", 6" + i + ", 30)");
        }
        if (!extra.empty()) Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET " + extra + " WHERE ID_NOTA_FISCAL = 10");
    }
    void Transacao(const char* bandeira) {
        Executa(std::string("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO,"
                            " SEQUENCIAL_PEDIDO, BANDEIRA, CODIGO_AUTORIZACAO) VALUES (1, 20, 'VISA', 'VELHA')"));
        Executa(std::string("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO,"
                            " SEQUENCIAL_PEDIDO, BANDEIRA, CODIGO_AUTORIZACAO) VALUES (2, 20, '") +
                bandeira + "', 'AUT-42')");
    }
    // The header line and the payment groups after it.
    std::vector<std::string> Pagamento(bool indicador = true) {
        rtl::TStringList tx2;
        tx2.Add("INCLUIR");
        tx2.Add(indicador ? kIndicador : "indIntermed_b25c=0");
        adicionarPagamentoNFe(tx2, 10, ctx);
        std::vector<std::string> r;
        for (int i = 1; i < tx2.Count(); ++i) r.push_back(tx2[i]);
        return r;
    }
    static std::vector<std::string> Grupo(const std::vector<std::string>& l, const std::string& nome) {
        std::vector<std::string> r;
        bool dentro = false;
        for (const std::string& s : l) {
            if (s == "INCLUIRPARTE=" + nome) dentro = true;
            if (dentro) r.push_back(s);
            if (s == "SALVARPARTE=" + nome) dentro = false;
        }
        return r;
    }

    ContextoPagamentoTX2 ctx;
    std::vector<std::string> log;
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<db::Database> database;
};

TEST_F(PagamentoNFe, OCartaoDoPedidoLevaBandeiraAutorizacaoEOCnpjConformeANota) {
    struct Caso {
        const char* nome;
        int tipoDocumento;
        bool indicador;
        bool notaVigente;  // "2020.006" 1 and 1.10 since 2021
        std::vector<std::string> ya;
        bool yb;
        const char* extra = "";  // more columns of the note
        bool nota120 = false;    // "2020.006" 1.20 in force too
    };
    // The card's lines; with the indicator the intermediary rides along.
    auto ya = [&](std::vector<std::string> l, bool indicador = false) {
        l.insert(l.begin(), "INCLUIRPARTE=YA");
        for (const char* s : {"TBAND_YA06=03", "CAUT_YA07=AUT-42", "VTROCO_YA09=0.00"}) l.push_back(s);
        if (indicador)
            for (const char* s : {"CNPJ_YB02=33444555000166", "idCadIntTran_YB03=LOJA-FRIGO-01"}) l.push_back(s);
        l.push_back("SALVARPARTE=YA");
        return l;
    };
    const char* const outros = "FORMA_PGTO_SEFAZ = '99', DESC_MEIO_PAGAMENTO_SEFAZ = 'VALE DO FRIGORIFICO'";
    const std::vector<Caso> casos{
        {"saída pelo intermediador", 1, true, true,
         ya({"TPAG_YA02=03", "VPAG_YA03=1234.50", "TPINTEGRA_YA04A=1", "CNPJ_YA05=33444555000166"}, true), true},
        {"saída sem intermediador", 1, false, true,
         ya({"TPAG_YA02=03", "VPAG_YA03=1234.50", "TPINTEGRA_YA04A=1", "CNPJ_YA05=01027058000191"}), false},
        {"entrada com o indicador", 0, true, true, ya({"TPAG_YA02=03", "VPAG_YA03=1234.50"}, true), false},
        {"antes da nota: a credenciadora", 1, false, false,
         ya({"TPAG_YA02=03", "VPAG_YA03=1234.50", "TPINTEGRA_YA04A=1", "CNPJ_YA05=01027058000191"}), false},
        {"entrada antes da nota", 0, false, false, ya({"TPAG_YA02=03", "VPAG_YA03=1234.50", "CNPJ_YA05=01027058000191"}),
         false},
        {"outros com a nota 1.20: a descrição", 1, false, true,
         ya({"TPAG_YA02=99", "xPag_YA02a=VALE DO FRIGORIFICO", "VPAG_YA03=1234.50", "TPINTEGRA_YA04A=1",
             "CNPJ_YA05=01027058000191"}),
         false, outros, true},
        {"outros antes da nota 1.20", 1, false, true,
         ya({"TPAG_YA02=99", "VPAG_YA03=1234.50", "TPINTEGRA_YA04A=1", "CNPJ_YA05=01027058000191"}), false, outros},
        {"crédito com descrição", 1, false, true,
         ya({"TPAG_YA02=03", "VPAG_YA03=1234.50", "TPINTEGRA_YA04A=1", "CNPJ_YA05=01027058000191"}), false,
         "DESC_MEIO_PAGAMENTO_SEFAZ = 'VALE DO FRIGORIFICO'", true},
    };
    for (const Caso& c : casos) {
        SetUp();
        if (c.notaVigente) {
            Vigencia("2020.006", "1", "DATE '2021-04-05'");
            Vigencia("2020.006", "1.10", "DATE '2021-04-05'");
        }
        if (c.nota120) Vigencia("2020.006", "1.20", "DATE '2021-04-05'");
        Nota(c.tipoDocumento, 1, c.extra);
        Transacao("AMEREICAN EXPRESS");
        ctx.saida = c.tipoDocumento == 1;
        const auto l = Pagamento(c.indicador);
        EXPECT_EQ(Grupo(l, "YA"), c.ya) << c.nome;
        EXPECT_EQ(!Grupo(l, "YB").empty(), c.yb) << c.nome;
        // The card path leaves the header's indicator alone.
        EXPECT_EQ(l[0], c.indicador ? kIndicador : "indIntermed_b25c=0") << c.nome;
        TearDown();
    }
    SetUp();
}

TEST_F(PagamentoNFe, ABandeiraDaTransacaoViraOCodigoDaTabela) {
    struct Caso {
        const char* bandeira;
        const char* codigo;
    };
    for (const Caso& c : {Caso{"visa", "01"}, Caso{"AMERICAN EXPRESS", "03"}, Caso{"Banes Card", "11"},
                          Caso{"HIPER", "17"}, Caso{"TICKET", "27"}, Caso{"NUBANK", "99"}}) {
        SetUp();
        Nota(1, 1);
        Transacao(c.bandeira);
        const auto l = Pagamento(false);
        EXPECT_NE(std::find(l.begin(), l.end(), std::string("TBAND_YA06=") + c.codigo), l.end()) << c.bandeira;
        TearDown();
    }
    SetUp();
}

TEST_F(PagamentoNFe, ANota2023004LevaOsCnpjsDoPagadorEDoRecebedor) {
    struct Caso {
        const char* nome;
        const char* pessoa;
        int pais;
        std::vector<std::string> campos;
        // Without a card: the order's collection species (3 is a bank slip)
        // and a statement run before.
        int especie = 1;
        const char* antes = nullptr;
        bool vigente = true;
    };
    const std::vector<std::string> agencia{"CNPJPag_YA03c=04902979000144", "UFPag_YA03d=SC"};
    for (const Caso& c :
         {Caso{"jurídica", "J", 1058, {"CNPJPag_YA03c=01027058000191", "CNPJReceb_YA07a=07654321000109"}},
          Caso{"física", "F", 1058, {"CNPJPag_YA03c=01027058000191"}},
          Caso{"Paraguai", "J", 5860, {"CNPJPag_YA03c=01027058000191", "CNPJReceb_YA07a=7654321000109"}},
          Caso{"boleto: a agência do primeiro título", "J", 1058, agencia, 3},
          Caso{"boleto: o primeiro vencimento decide", "J", 1058, {"CNPJPag_YA03c=60701190000104", "UFPag_YA03d=SP"}, 3,
               "UPDATE KORVA_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = DATE '2027-03-17'"
               " WHERE SEQUENCIAL_TITULO_RECEBER = 61"},
          Caso{"boleto numa agência sem CNPJ", "J", 1058, {}, 3,
               "UPDATE KORVA_FIN.AGENCIA SET CNPJ = NULL WHERE SEQUENCIAL_AGENCIA = 51"},
          Caso{"boleto numa agência de 11 dígitos", "J", 1058, {}, 3,
               "UPDATE KORVA_FIN.AGENCIA SET CNPJ = '123.456.789-09' WHERE SEQUENCIAL_AGENCIA = 51"},
          Caso{"boleto antes da nota", "J", 1058, {}, 3, nullptr, false},
          Caso{"à vista", "J", 1058, {}, 2}}) {
        SetUp();
        if (c.vigente) Vigencia("2023.004", "1.11", "DATE '2024-01-01'");
        Executa(std::string("UPDATE KORVA_FIS.EMPRESA SET TIPO_PESSOA = '") + c.pessoa + "'");
        Executa("DELETE FROM KORVA.CONFIG_KORVA");
        Executa("INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA) VALUES (" + std::to_string(c.pais) + ")");
        Nota(1, c.especie);
        if (c.especie == 1) Transacao("ELO");
        if (c.antes) Executa(c.antes);
        std::vector<std::string> campos;
        for (const std::string& s : Pagamento(false))
            if (s.rfind("CNPJPag_", 0) == 0 || s.rfind("CNPJReceb_", 0) == 0 || s.rfind("UFPag_", 0) == 0)
                campos.push_back(s);
        EXPECT_EQ(campos, c.campos) << c.nome;
        TearDown();
    }
    SetUp();
}

TEST_F(PagamentoNFe, UmCodigoNovoUmDiaAntesDaNotaVoltaANotaParaDigitacao) {
    struct Caso {
        const char* nome;
        bool cartao;
    };
    for (const Caso& c : {Caso{"cartão", true}, Caso{"código da nota", false}}) {
        SetUp();
        Vigencia("2020.006", "1", "TRUNC(SYSDATE) + 1");
        Nota(1, c.cartao ? 1 : 2, "FORMA_PGTO_SEFAZ = '17'");
        if (c.cartao) Transacao("VISA");
        rtl::TStringList tx2;
        tx2.Add("INCLUIR");
        EXPECT_THROW(adicionarPagamentoNFe(tx2, 10, ctx), rtl::EAbort) << c.nome;
        EXPECT_EQ(tx2.Count(), 1) << c.nome;
        ASSERT_EQ(log.size(), 1u) << c.nome;
        EXPECT_EQ(log[0], "Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia " +
                              Valor("SELECT TO_CHAR(TRUNC(SYSDATE) + 1, 'DD/MM/YYYY') FROM DUAL") +
                              " 00:00:00 para o ambiente de Homologação.")
            << c.nome;
        EXPECT_EQ(Valor("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 10"), "D") << c.nome;
        // From the date on the code goes.
        Executa("UPDATE KORVA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = TRUNC(SYSDATE)");
        log.clear();
        const auto l = Pagamento(false);
        EXPECT_NE(std::find(l.begin(), l.end(), "TPAG_YA02=17"), l.end()) << c.nome;
        EXPECT_TRUE(log.empty()) << c.nome;
        TearDown();
    }
    SetUp();
}

TEST_F(PagamentoNFe, SemCartaoOCodigoVemDaNotaOuDaEspecieDeCobranca) {
    struct Caso {
        const char* nome;
        int tipoDocumento;
        int especie;
        const char* extra;
        std::vector<std::string> ya;
        bool nota120 = false;  // "2020.006" 1.20 in force
    };
    const char* const outros = "FORMA_PGTO_SEFAZ = '99', DESC_MEIO_PAGAMENTO_SEFAZ = 'CREDITO NA CONTA DO PRODUTOR'";
    const std::vector<Caso> casos{
        {"cobrança", 1, 3, "", {"TPAG_YA02=15", "VPAG_YA03=1234.50"}},
        {"à vista", 1, 2, "", {"TPAG_YA02=01", "VPAG_YA03=1234.50"}},
        {"cheque", 1, 4, "", {"TPAG_YA02=02", "VPAG_YA03=1234.50"}},
        {"outra espécie", 1, 5, "", {"TPAG_YA02=99", "VPAG_YA03=1234.50"}},
        {"sem espécie", 1, 0, "", {"TPAG_YA02=99", "VPAG_YA03=1234.50"}},
        {"entrada", 0, 3, "", {"TPAG_YA02=99", "VPAG_YA03=1234.50"}},
        {"devolução", 1, 3, "FINALIDADE_EMISSAO = 4", {"TPAG_YA02=90", "VPAG_YA03=0.00"}},
        {"código da nota", 1, 3, "FORMA_PGTO_SEFAZ = '04'", {"TPAG_YA02=04", "VPAG_YA03=1234.50", "TPINTEGRA_YA04a=1"}},
        {"sem pagamento", 1, 3, "FORMA_PGTO_SEFAZ = '90'", {"TPAG_YA02=90", "VPAG_YA03=0.00"}},
        {"outros com a nota 1.20: a descrição", 1, 3, outros,
         {"TPAG_YA02=99", "XPAG_YA02A=CREDITO NA CONTA DO PRODUTOR", "VPAG_YA03=1234.50"}, true},
        {"outros antes da nota 1.20", 1, 3, outros, {"TPAG_YA02=99", "VPAG_YA03=1234.50"}},
        {"descrição com outro código", 1, 2, "DESC_MEIO_PAGAMENTO_SEFAZ = 'CREDITO NA CONTA DO PRODUTOR'",
         {"TPAG_YA02=01", "VPAG_YA03=1234.50"}, true},
    };
    for (const Caso& c : casos) {
        SetUp();
        if (c.nota120) Vigencia("2020.006", "1.20", "DATE '2021-04-05'");
        Nota(c.tipoDocumento, c.especie, c.extra);
        ctx.saida = c.tipoDocumento == 1;
        std::vector<std::string> ya = c.ya;
        ya.insert(ya.begin(), "INCLUIRPARTE=YA");
        ya.push_back("SALVARPARTE=YA");
        const auto l = Pagamento(false);
        EXPECT_EQ(Grupo(l, "YA"), ya) << c.nome;
        TearDown();
    }
    SetUp();
}

TEST_F(PagamentoNFe, SemCartaoOIndicadorSoFicaComANotaEmVigorDepoisDe2021) {
    struct Caso {
        const char* nome;
        const char* vigencia;  // of "2020.006" 1 and 1.10; null: none
        bool fica;
    };
    for (const Caso& c : {Caso{"sem vigência", nullptr, false}, Caso{"vigência em 01/01/2021", "DATE '2021-01-01'", false},
                          Caso{"vigência futura", "TRUNC(SYSDATE) + 30", false},
                          Caso{"em vigor", "DATE '2021-04-05'", true}}) {
        SetUp();
        if (c.vigencia) {
            Vigencia("2020.006", "1", c.vigencia);
            Vigencia("2020.006", "1.10", c.vigencia);
        }
        Nota(1, 3);
        const auto l = Pagamento(true);
        EXPECT_EQ(l[0] == kIndicador, c.fica) << c.nome;
        const auto ya = Grupo(l, "YA");
        EXPECT_EQ(std::find(ya.begin(), ya.end(), "TPINTEGRA_YA04a=1") != ya.end(), c.fica) << c.nome;
        EXPECT_EQ(std::find(ya.begin(), ya.end(), "CNPJ_YA05=33444555000166") != ya.end(), c.fica) << c.nome;
        const std::vector<std::string> yb{"INCLUIRPARTE=YB", "CNPJ_YB02=33444555000166",
                                          "idCadIntTran_YB03=LOJA-FRIGO-01", "SALVARPARTE=YB"};
        EXPECT_EQ(Grupo(l, "YB"), c.fica ? yb : std::vector<std::string>()) << c.nome;
        TearDown();
    }
    SetUp();
}

TEST_F(PagamentoNFe, NoLeiaute3SemCartaoNaoHaGrupoDePagamento) {
    Executa("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, VERSAO_XML_NFE) VALUES (1, '3.10')");
    Nota(1, 3);
    EXPECT_TRUE(Grupo(Pagamento(false), "YA").empty());
    // The card payment goes on any layout.
    Executa("UPDATE KORVA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 1");
    Transacao("VISA");
    EXPECT_FALSE(Grupo(Pagamento(false), "YA").empty());
}

TEST(SerieEmitente, APessoaFisicaEmiteSoNasSeries920a969) {
    struct Caso {
        int serie;
        bool pessoaFisica;
        bool aceita;
    };
    for (const Caso& c : {Caso{919, true, false}, Caso{970, true, false}, Caso{1, true, false}, Caso{920, true, true},
                          Caso{969, true, true}, Caso{919, false, true}, Caso{1, false, true}}) {
        std::string erro;
        try {
            validarSerieEmitentePessoaFisica(c.serie, c.pessoaFisica);
        } catch (const std::exception& e) {
            erro = e.what();
        }
        if (c.aceita)
            EXPECT_EQ(erro, "") << c.serie;
        else
            EXPECT_EQ(erro, "Atenção! Série " + std::to_string(c.serie) +
                                " não permitida para emitente Pessoa Física. Para este tipo de emitente utilize série"
                                " entre 920 e 969")
                << c.serie;
    }
}

}  // namespace pagamento_nfe_teste
