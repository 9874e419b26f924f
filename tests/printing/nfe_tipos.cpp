// The NF-e TXT import file of the kinds other modules print: sales invoices
// with their load, order, delivery place and titles ("F"), stand-alone
// exit invoices ("A"), returns to a supplier ("DE"), customer returns
// ("DS"), cattle settlements ("FE") and cooperative members ("EC"), read
// from the invoices' own rows and their NF-e rows.
#include "tests/printing/nfe_apoio.h"

#include "printing/U_NFe_Msg.h"

namespace nfe_teste {
namespace {

std::string CampoTipos(const std::string& registro, int n) {
    size_t ini = 0;
    for (int i = 0; i < n; ++i) ini = registro.find('|', ini) + 1;
    return registro.substr(ini, registro.find('|', ini) - ini);
}

// The records whose tag is `tag`.
std::vector<std::string> ComTag(const std::vector<std::string>& registros, const std::string& tag) {
    std::vector<std::string> r;
    for (const std::string& l : registros)
        if (l.rfind(tag + "|", 0) == 0) r.push_back(l);
    return r;
}

const char* const kZVenda =
    "Z|CONFERIR LACRE|MERCADORIA PRODUZIDA POR FRIGORIFICO VALE DO IVAI LTDA SIF 1234. Romaneio: 441. "
    "Nro pedido: 8801. Seq.: 4. Motorista: JOSE CARLOS PEREIRA. Valor frete: 1.150,00. Nro lacre: 000123. "
    "MANTER REFRIGERADO. Cadastro SUFRAMA nro: 200100300 Validade: 31/12/2025. Esta NF-e acompanha selo fiscal "
    "nro. SF-99. PRODUTO INSPECIONADO.|";

class NFeTipos : public NFeTeste {
protected:
    void SetUp() override {
        NFeTeste::SetUp();
        Executa("UPDATE KORVA_FIS.EMPRESA SET SIF = '1234' WHERE CODIGO_EMPRESA = 1");
        Executa("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_SELO_FISCAL = 1 WHERE CODIGO_EMPRESA = 1");
        Executa("INSERT INTO KORVA_VEN.TEXTO_PRODUTOR_NFE (CNPJ) VALUES ('12345678000195')");
        // The customer, its delivery place, the order's category, the driver.
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, ATIVA, NOME, TIPO_ENTIDADE, CPF_CNPJ,"
                " RG_INSCRICAO, UF, CEP, ENDERECO, NUMERO, BAIRRO, CIDADE, FONE) VALUES (900, 900, 1,"
                " 'SUPERMERCADO BOA MESA LTDA', 'J', '22.333.444/0001-55', '9876543210', 'PR', '87000-000',"
                " 'RUA DAS PALMEIRAS', '80', 'ZONA 7', 'MARINGA', '(44) 3030-4040')");
        Executa("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC, UF, SUFRAMA,"
                " DATA_VALIDADE_SUFRAMA) VALUES (900, 900, 'SUPERMERCADO BOA MESA LTDA', '22.333.444/0001-55', 'PR',"
                " '200100300', TO_DATE('31/12/2025', 'DD/MM/YYYY'))");
        Executa("INSERT INTO KORVA_FIN.LOCAL_ENTREGA (ID_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO,"
                " CIDADE, UF, CEP, CNPJ_COBRANCA) VALUES (55, 900, 'AV COLOMBO', '5000', 'JARDIM UNIVERSITARIO',"
                " 'MARINGA', 'PR', '87000-000', '22.333.444/0002-36')");
        Executa("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, VALIDA_SUFRAMA)"
                " VALUES (3, 'VENDA ZONA FRANCA', 1)");
        Executa("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME) VALUES (77, 'JOSE CARLOS PEREIRA')");
    }

    // Sales invoice `numero` (key `chave`, NF-e `chave` + 2000) of order
    // `chave` - 6500 on load `romaneio`, with one item and two titles.
    void Venda(int chave, int numero, int romaneio = 441) {
        const std::string k = std::to_string(chave), nf = std::to_string(chave + 2000),
                          pedido = std::to_string(chave - 6500), r = std::to_string(romaneio);
        if (Valor("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = " + r) == "0")
            Executa("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SEQUENCIAL_TRANSPORTADORA,"
                    " PLACA_VEICULO, UF_PLACA, CODIGO_MOTORISTA, NUMERO_LACRE) VALUES (" + r +
                    ", 1, 30, 'QWE-9A87', 'PR', 77, '000123')");
        Executa("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE,"
                " SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, ID_LOCAL_ENTREGA, SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (" +
                pedido + ", 8801, 1, 900, " + r + ", 4, 55, 3)");
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NATUREZA_OPERACAO,"
                " FINALIDADE_EMISSAO, BASE_ICMS, VALOR_ICMS, BASE_ICMS_ST, VALOR_ICMS_ST, VALOR_PRODUTOS, VALOR_FRETE,"
                " VALOR_SEGURO, VALOR_DESCONTO, VALOR_II, VALOR_IPI, VALOR_PIS, VALOR_COFINS, VALOR_OUTRAS_DESPESAS,"
                " VALOR_TOTAL, MODALIDADE_FRETE, ESPECIE_VOLUMES, RNTC, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO) VALUES (" +
                nf + ", 1, 'VENDA DE PRODUÇÃO DO ESTABELECIMENTO', 1, 2000, 240, 0, 0, 2000, 1150, 0, 0, 0, 0, 33,"
                " 152, 0, 3150, 0, 'CAIXA', '12345678', " + std::to_string(numero) +
                ", '1', TO_DATE('06/03/2025', 'DD/MM/YYYY'))");
        Executa("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO,"
                " DESCRICAO, NCM, CFOP, UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, VALOR_FRETE, TAG_ICMS,"
                " MODALIDADE_BC, BASE_ICMS, ALIQUOTA_ICMS, VALOR_ICMS, CST_PIS, BASE_PIS, ALIQUOTA_PIS, VALOR_PIS,"
                " CST_COFINS, BASE_COFINS, ALIQUOTA_COFINS, VALOR_COFINS) VALUES (" + nf + "1, " + nf +
                ", 1, '3001', 'PICANHA BOVINA RESFRIADA', '02013000', 5101, 'KG', 100, 20, 2000, 1150, '000', 3,"
                " 2000, 12, 240, '01', 2000, 1.65, 33, '01', 2000, 7.6, 152)");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ESPECIE, NOTA_SAIDA, SERIE,"
                " SEQUENCIAL_PEDIDO, ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, DATA_EMISSAO, DATA_SAIDA,"
                " VALOR_TOTAL, OBSERVACOES, OBSERVACOES_CORPO, OBSERVACOES_ADICIONAIS, PESO_LIQUIDO, PESO_BRUTO,"
                " QUANTIDADE_VOLUMES, SELO_FISCAL) VALUES (" + k + ", 1, 'NFe', " + std::to_string(numero) + ", '1', " +
                pedido + ", " + nf + ", " + r +
                ", 900, TO_DATE('06/03/2025', 'DD/MM/YYYY'), TO_DATE('07/03/2025', 'DD/MM/YYYY'), 3150,"
                " 'CONFERIR ' || CHR(13) || CHR(10) || 'LACRE', 'MANTER REFRIGERADO', 'PRODUTO INSPECIONADO', 400,"
                " 420.5, 20, 'SF-99')");
        // One title of the invoice, one of its order.
        const struct {
            const char* sufixo;
            const char* vencimento;
            const char* ligacao;
        } titulos[] = {{"1", "05/04/2025", "SEQUENCIAL_NOTA_SAIDA"}, {"2", "05/05/2025", "SEQUENCIAL_PEDIDO"}};
        for (const auto& t : titulos) {
            const std::string id = k + t.sufixo;
            Executa("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE,"
                    " NUMERO_TITULO, DATA_VENCIMENTO, VALOR) VALUES (" + id + ", 1, 900, '" + std::to_string(numero) +
                    "-" + t.sufixo + "', TO_DATE('" + t.vencimento + "', 'DD/MM/YYYY'), 1575)");
            Executa(std::string("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (ID_RELACIONAMENTO,"
                                " SEQUENCIAL_TITULO_RECEBER, ") + t.ligacao + ") VALUES (" + id + ", " + id + ", " +
                    (std::string(t.ligacao) == "SEQUENCIAL_PEDIDO" ? pedido : k) + ")");
        }
    }

    // An exit NF-e (of invoice `chave`) that refers to sales NF-e 9101.
    void Referencia(int idNota, bool comChave = true) {
        Executa("UPDATE KORVA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = " +
                std::string(comChave ? "'41250312345678000195550010000045011000071018'" : "NULL") +
                " WHERE ID_NOTA_FISCAL = 9101");
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL, ID_NOTA_FISCAL_DEVOLVIDA) VALUES (" +
                std::to_string(idNota) + ", 9101)");
    }

    // A second exit invoice of customer 900 (or supplier 700) without order.
    void Saida(int chave, int numero, const std::string& extra, int finalidade = 1) {
        const std::string nf = std::to_string(chave + 2000);
        Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NATUREZA_OPERACAO,"
                " FINALIDADE_EMISSAO, VALOR_PRODUTOS, VALOR_TOTAL, MODALIDADE_FRETE) VALUES (" + nf +
                ", 1, 'OUTRA SAIDA', " + std::to_string(finalidade) + ", 10, 10, 9)");
        Executa("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ESPECIE, NOTA_SAIDA, SERIE,"
                " ID_NOTA_FISCAL, CODIGO_CLIENTE, DATA_EMISSAO) VALUES (" + std::to_string(chave) + ", 1, 'NFe', " +
                std::to_string(numero) + ", '1', " + nf + ", 900, TO_DATE('07/03/2025', 'DD/MM/YYYY'))");
        if (!extra.empty())
            Executa("UPDATE KORVA_MAT.NOTA_SAIDA SET " + extra + " WHERE SEQUENCIAL_NOTA_SAIDA = " +
                    std::to_string(chave));
    }

    std::vector<std::string> RegistrosDoArquivo() {
        EXPECT_EQ(Arquivos().size(), 1u);
        if (Arquivos().empty()) return {};
        return Registros(rtl::ReadFileBytes((pasta / Arquivos()[0]).string()));
    }

    // The message list of a run, as its rows' first column ("Nota: ...").
    std::vector<std::string> Recusadas(const std::function<void()>& corrida) {
        std::vector<std::string> notas;
        runner->OnForm("TF_NFe_Msg", [&](ui::Form& f) {
            auto& msg = static_cast<korva::TF_NFe_Msg&>(f);
            for (int i = 0; i < msg.StringGrid1->ItemCount(); ++i) notas.push_back(msg.StringGrid1->Item(i).Caption);
            f.ModalResult = ui::mrOk;
        });
        corrida();
        return notas;
    }
};

TEST_F(NFeTipos, ASalesInvoiceTakesItsNFeLoadOrderDeliveryPlaceAndTitles) {
    Venda(7101, 4501);
    Gera({7101}, "F");
    ASSERT_EQ(Arquivos(), std::vector<std::string>{"NFe_4501-4501_KORVA_07032025140509(Romaneio_441).txt"});
    const std::string chave = Valor("SELECT KORVA_MAT.CHAVE_ACESSO_NFE(7101, 'S') FROM DUAL");
    ASSERT_EQ(chave.size(), 44u);
    const std::vector<std::string> esperados = {
        "NOTA FISCAL|1|",
        "A|4.00|NFe" + chave + "|",
        "B|41|000007101|VENDA DE PRODUCAO DO ESTABELECIMENTO|1|55|1|4501|2025-03-06|2025-03-07|1|4101408|1|1|" +
            chave.substr(43, 1) + "|2|1|3|4.01_b030|",
        "C|FRIGORIFICO VALE DO IVAI LTDA|FRIGOVALE|9012345678| |12345|1011201|",
        "C02|12345678000195|",
        "C05|RODOVIA PR 444|1500| |DISTRITO INDUSTRIAL|4101408|Apucarana|PR|86800000|1058|BRASIL|44998765432|",
        "E|SUPERMERCADO BOA MESA LTDA|9876543210|200100300|",
        "E02|22333444000155|",
        "E05|RUA DAS PALMEIRAS|80| |ZONA 7|4115200|Maringa|PR|87000000|1058|BRASIL|4430304040|",
        "G|22333444000236|AV COLOMBO|5000| |JARDIM UNIVERSITARIO|4115200|Maringa|PR|",
        "H|1| |",
        "I|3001| |PICANHA BOVINA RESFRIADA|02013000| | |5101|KG|100.0000|20.0000|2000.00| |KG|100.0000|20.0000|"
        "1150.00| | |",
        "M|",
        "N|",
        "N02|0|00|3|2000.00|12.00|240.00|",
        "Q|",
        "Q02|01|2000.00|1.65|33.00|",
        "R|33.00|",
        "R02|2000.00|1.65|",
        "S|",
        "S02|01|2000.00|7.60|152.00|",
        "W|",
        "W02|2000.00|240.00|0.00|0.00|2000.00|1150.00|0.00|0.00|0.00|0.00|33.00|152.00|0.00|3150.00|",
        "X|0|",
        "X03|TRANSPORTES RAPIDO NORTE LTDA| |RUA DAS FLORES 55|PR|LONDRINA|",
        "X04|11222333000144|",
        "X18|ABC1D23|PR|12345678|",
        "X26|20|CAIXA| | |400.000|420.500|",
        "X33|000123|",
        "Y|",
        "Y02|4501|3150.00|0.00|3150.00|",
        "Y07|4501-1|2025-04-05|1575.00|",
        "Y07|4501-2|2025-05-05|1575.00|",
        kZVenda,
    };
    EXPECT_EQ(RegistrosDoArquivo(), esperados);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ARQUIVO_TEXTO_NFE WHERE SEQUENCIAL_NOTA_SAIDA = 7101"), "1");
}

// Each part of a sale's additional information follows its own data.
struct CasoInfCpl {
    const char* caso;
    const char* sql;
    const char* esperado;  // a piece of the Z record
    const char* ausente;   // a piece it must not hold ("" none)
};

class NFeInfCpl : public NFeTipos, public ::testing::WithParamInterface<CasoInfCpl> {};

TEST_P(NFeInfCpl, TheSalesAdditionalInformationFollowsItsData) {
    Executa("INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, NOME) VALUES (32, 639, 'ARGENTINA')");
    Venda(7101, 4501);
    Executa(GetParam().sql);
    Gera({7101}, "F");
    const auto registros = RegistrosDoArquivo();
    const auto z = ComTag(registros, "Z");
    ASSERT_EQ(z.size(), 1u);
    EXPECT_NE(z[0].find(GetParam().esperado), std::string::npos) << z[0];
    if (*GetParam().ausente) EXPECT_EQ(z[0].find(GetParam().ausente), std::string::npos) << z[0];
    if (std::string(GetParam().ausente) == "Valor frete") EXPECT_EQ(CampoTipos(ComTag(registros, "W02").at(0), 6), " ");
}

INSTANTIATE_TEST_SUITE_P(
    Partes, NFeInfCpl,
    ::testing::Values(
        CasoInfCpl{"firm", "UPDATE KORVA_VEN.TEXTO_PRODUTOR_NFE SET RAZAO_SOCIAL = 'FRIGOVALE ALIMENTOS'",
                   "Z|CONFERIR LACRE|MERCADORIA PRODUZIDA POR FRIGOVALE ALIMENTOS SIF 1234. Romaneio: 441.", "IVAI"},
        CasoInfCpl{"not_a_producer", "DELETE FROM KORVA_VEN.TEXTO_PRODUTOR_NFE",
                   "Z|CONFERIR LACRE|Romaneio: 441. Nro pedido: 8801.", "MERCADORIA"},
        CasoInfCpl{"no_inspection", "UPDATE KORVA_FIS.EMPRESA SET SIF = NULL",
                   "Z|CONFERIR LACRE|Romaneio: 441. Nro pedido: 8801.", "MERCADORIA"},
        CasoInfCpl{"foreign", "UPDATE KORVA_VEN.ENTIDADE SET ID_PAIS = 32 WHERE ID_ENTIDADE = 900",
                   "SIF 1234. Pais destino: ARGENTINA. Romaneio: 441.", "BRASIL."},
        CasoInfCpl{"suframa_expired",
                   "UPDATE KORVA_FIN.CLIENTE SET DATA_VALIDADE_SUFRAMA = TO_DATE('05/03/2025', 'DD/MM/YYYY')",
                   "MANTER REFRIGERADO. Esta NF-e acompanha selo fiscal nro. SF-99. PRODUTO INSPECIONADO.|",
                   "SUFRAMA"},
        CasoInfCpl{"suframa_not_checked", "UPDATE KORVA_VEN.CATEGORIA_PEDIDO SET VALIDA_SUFRAMA = 0",
                   "MANTER REFRIGERADO. Esta NF-e acompanha selo fiscal nro. SF-99.", "SUFRAMA"},
        CasoInfCpl{"no_stamps", "UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_SELO_FISCAL = 0",
                   "Validade: 31/12/2025. PRODUTO INSPECIONADO.|", "selo"},
        CasoInfCpl{"freight_hidden", "UPDATE KORVA_VEN.PARAMETROS SET EXIBE_VALOR_FRETE_NFE = 0",
                   "Motorista: JOSE CARLOS PEREIRA. Nro lacre: 000123.", "Valor frete"},
        CasoInfCpl{"public_body", "UPDATE KORVA_VEN.CATEGORIA_PEDIDO SET ORGAO_PUBLICO = 1",
                   "PRODUTO INSPECIONADO.VALOR DO ICMS DESCONTADO R$ 240,00 |", ""},
        CasoInfCpl{"no_driver_nor_seal", "UPDATE KORVA_VEN.ROMANEIO SET CODIGO_MOTORISTA = NULL, NUMERO_LACRE = NULL",
                   "Seq.: 4. Valor frete: 1.150,00. MANTER REFRIGERADO.", "lacre"}),
    [](const ::testing::TestParamInfo<CasoInfCpl>& i) { return std::string(i.param.caso); });

TEST_F(NFeTipos, SalesInvoicesInHomologationAreRenumberedFromTheFirstNumber) {
    Venda(7101, 31, 441);
    Venda(7102, 32, 442);
    Venda(7103, 33, 443);
    Gera({7103, 7101, 7102}, "F", 500);
    ASSERT_EQ(Arquivos().size(), 1u);
    EXPECT_EQ(Arquivos()[0], "NFe_500-502_KORVA_07032025140509(Romaneio_443).txt");
    const auto r = RegistrosDoArquivo();
    EXPECT_EQ(r[0], "NOTA FISCAL|3|");
    std::vector<std::string> numeros;
    for (const std::string& l : ComTag(r, "B")) numeros.push_back(CampoTipos(l, 7));
    EXPECT_EQ(numeros, (std::vector<std::string>{"500", "501", "502"}));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ARQUIVO_TEXTO_NFE"), "3");

    // In production, or without a first number, the invoices keep their own numbers.
    for (const auto& [ambiente, inicio] : {std::pair{1, 500.0}, std::pair{2, -1.0}}) {
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        Executa("UPDATE KORVA_VEN.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = " + std::to_string(ambiente));
        Gera({7101, 7102, 7103}, "F", inicio);
        ASSERT_EQ(Arquivos().size(), 1u);
        EXPECT_EQ(Arquivos()[0], "NFe_31-33_KORVA_07032025140509(Romaneio_443).txt");
    }
}

// A stand-alone invoice that complements a sale names it (by key, or by its
// fields when it has none) and says so in its additional information.
TEST_F(NFeTipos, AStandAloneComplementNamesTheSaleItComplements) {
    Venda(7101, 4501);
    Saida(7201, 4600, "ORIGEM = 'A'", 2);
    for (const bool comChave : {true, false}) {
        SCOPED_TRACE(comChave ? "with key" : "without key");
        Executa("DELETE FROM KORVA_NFE.NOTA_FISCAL_DEVOLUCAO");
        Referencia(9201, comChave);
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        Gera({7201}, "A");
        const auto r = RegistrosDoArquivo();
        ASSERT_GE(r.size(), 4u);
        EXPECT_EQ(r[3], comChave ? "B13|41250312345678000195550010000045011000071018|"
                                 : "B14|41|2503|12345678000195|55|1|4501|");
        EXPECT_EQ(ComTag(r, "E").at(0), "E|SUPERMERCADO BOA MESA LTDA|9876543210|200100300|");
        // No delivery place, seal or titles of its own.
        EXPECT_TRUE(ComTag(r, "G").empty());
        EXPECT_TRUE(ComTag(r, "X33").empty());
        EXPECT_EQ(ComTag(r, "Y"), std::vector<std::string>{"Y|"});
        // Complementary (finality 2) and paid at once: it has no receivables.
        EXPECT_EQ(CampoTipos(ComTag(r, "B").at(0), 16), "2");
        EXPECT_EQ(CampoTipos(ComTag(r, "B").at(0), 4), "0");
        EXPECT_TRUE(ComTag(r, "Y02").empty());
        EXPECT_EQ(ComTag(r, "Z").at(0),
                  "Z| | Nota Complementar referente a: Nota fiscal Nro. 4501 emitida em: 06/03/2025|");
    }
}

TEST_F(NFeTipos, AReturnToASupplierIsAddressedToTheSupplier) {
    Venda(7101, 4501);
    Saida(7301, 4700, "CODIGO_CLIENTE = NULL, CODIGO_FORNECEDOR = 700");
    Executa("INSERT INTO KORVA_MAT.NOTA_DEVOLUCAO (ID_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 7301)");
    Referencia(9301);
    Gera({7301}, "DE");
    const auto r = RegistrosDoArquivo();
    EXPECT_EQ(ComTag(r, "B13").size(), 1u);
    EXPECT_EQ(ComTag(r, "E").at(0), "E|AGROPECUARIA SERRA AZUL LTDA|1234567890| |");
    EXPECT_TRUE(ComTag(r, "Y").empty());

    // The same invoice is neither a sale nor a stand-alone invoice.
    for (const char* tipo : {"F", "A"}) {
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        EXPECT_EQ(Recusadas([&] { Gera({7301}, tipo); }), std::vector<std::string>{"Nota: 000004700"}) << tipo;
        EXPECT_TRUE(Arquivos().empty());
    }
}

TEST_F(NFeTipos, ACustomersReturnIsAddressedToTheCustomerAndNamesTheReturnedSale) {
    Venda(7101, 4501);
    NotaCompleta();
    // The return names both the supplier and the customer: the customer is
    // its addressee.
    Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_CLIENTE = 900, ID_NOTA_FISCAL = 9401"
            " WHERE SEQUENCIAL_NOTA_ENTRADA = 5071");
    Executa("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, FINALIDADE_EMISSAO) VALUES (9401, 1, 4)");
    Referencia(9401);
    // Not yet a return: the register's invoice is no customer's return.
    EXPECT_EQ(Recusadas([&] { Gera({5071}, "DS"); }), std::vector<std::string>{"Nota: 000001234"});
    EXPECT_TRUE(Arquivos().empty());

    Executa("INSERT INTO KORVA_VEN.DEVOLUCAO_CLIENTE (ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 5071)");
    Gera({5071}, "DS");
    const auto r = RegistrosDoArquivo();
    // Issued as a return.
    EXPECT_EQ(CampoTipos(ComTag(r, "B").at(0), 16), "4");
    EXPECT_EQ(ComTag(r, "B13"), std::vector<std::string>{"B13|41250312345678000195550010000045011000071018|"});
    EXPECT_EQ(ComTag(r, "E").at(0), "E|SUPERMERCADO BOA MESA LTDA|9876543210| |");
    EXPECT_EQ(ComTag(r, "Z").at(0), "Z| |PEDIDO 77. ENTREGA NOPATIO 2Entrada devolucao referente a: Nota fiscal Nro. "
                                     "4501 emitida em: 06/03/2025|");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORVA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 5071"),
              "1");
}

// Entry invoices of a cattle settlement, and of a cooperative member.
TEST_F(NFeTipos, SettlementAndMemberInvoicesAreTheOnesTheirKindSelects) {
    NotaCompleta();
    for (const char* tipo : {"FE", "EC"}) {
        EXPECT_EQ(Recusadas([&] { Gera({5071}, tipo); }), std::vector<std::string>{"Nota: 000001234"}) << tipo;
        EXPECT_TRUE(Arquivos().empty()) << tipo;
    }
    // The settlement of order 810 holds the invoice as the company's own;
    // the order has two producer's invoices and the settlement two payments.
    Executa("INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO) VALUES (61, 810)");
    Executa("INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO_NOTA_FISCAL, ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA,"
            " TIPO_NOTA) VALUES (1, 61, 5071, 'P')");
    for (const auto& [id, valor] : {std::pair{1, "7500"}, std::pair{2, "5000"}})
        Executa("INSERT INTO KORVA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, ID_ENTIDADE,"
                " NUMERO, VALOR_TOTAL) VALUES (" + std::to_string(id) + ", 810, 700, " + std::to_string(40 + id) +
                ", " + valor + ")");
    for (const auto& [id, vencimento] : {std::pair{771, "06/04/2025"}, std::pair{772, "06/05/2025"}}) {
        Executa("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
                " NUMERO_TITULO, DATA_VENCIMENTO, VALOR) VALUES (" + std::to_string(id) + ", 1, 700, '" +
                std::to_string(id) + "', TO_DATE('" + vencimento + "', 'DD/MM/YYYY'), 6250)");
        Executa("INSERT INTO KORVA_PEC.ACERTO_FORMA_PAGAMENTO (ID_ACERTO_FORMA_PAGAMENTO, ID_ACERTO,"
                " SEQUENCIAL_TITULO_PAGAR) VALUES (" + std::to_string(id) + ", 61, " + std::to_string(id) + ")");
    }
    Executa("INSERT INTO KORVA_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE) VALUES (5, 700)");
    for (const char* tipo : {"FE", "EC"}) {
        SCOPED_TRACE(tipo);
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        Gera({5071}, tipo);
        const auto r = RegistrosDoArquivo();
        ASSERT_GE(r.size(), 2u);
        EXPECT_EQ(r[1], "A|4.00|NFe" + Valor("SELECT KORVA_MAT.CHAVE_ACESSO_NFE(5071, 'E') FROM DUAL") + "|");
        EXPECT_EQ(ComTag(r, "E").at(0), "E|AGROPECUARIA SERRA AZUL LTDA|1234567890| |");
        EXPECT_EQ(ComTag(r, "N02").size(), 1u);
        EXPECT_EQ(ComTag(r, "Z").at(0),
                  std::string(tipo) == "FE"
                      ? "Z| |PEDIDO 77. ENTREGA NOPATIO 2 Valor total da(s) NFP(s): 12.500,00. Desdobramento da(s) "
                        "NPR(s).: 771 venc. 06/04/2025 6.250,00; 772 venc. 06/05/2025 6.250,00;|"
                      : "Z| |PEDIDO 77. ENTREGA NOPATIO 2|");
    }
}

}  // namespace
}  // namespace nfe_teste
