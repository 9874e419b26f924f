// What the NF-e TXT generator tests share: an empty store with one company
// in Paraná issuing through the TXT file, its supplier, carrier, materials
// and natures, an incoming invoice written to measure with its items and
// entry taxes, the library holding the store as the host hands it over,
// the server clock at 07/03/2025 14:05:09, and the generator run as the
// register's print command runs it.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/U_KORVA.h"
#include "platform/oracle/driver.h"
#include "platform/rtl/datetime.h"
#include "platform/report/preview.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/scope.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "printing/U_NFe.h"
#include "support/biblioteca.h"
#include "support/loja.h"

namespace nfe_teste {

// A TDateTime counts days, with the time of day as the fraction, so adding the two parts gives one
// instant. Each call returns the same value, so stamps taken in a test can be compared exactly.
inline rtl::TDateTime Agora() { return rtl::EncodeDate(2025, 3, 7) + rtl::EncodeTime(14, 5, 9, 0); }

// One item of a test invoice; Null-able columns as SQL text ("NULL" for none).
struct ItemTeste {
    // The key and the material come first because tests fill them by position, as in ItemTeste
    // sal{50711, 501}; moving a field ahead of them would silently shift those values.
    int sequencial;
    int material;
    // The text fields are pasted into the INSERT as they stand, so a string must bring its own
    // quotes, and an expression such as 'A' || CHR(13) works too.
    std::string detalhes = "NULL";
    std::string unidade = "'KG'";
    // The total is not worked out from quantity and unit price; a test that changes one must set
    // the others.
    double quantidade = 1, unitario = 1, total = 1;
    std::string cst = "NULL";        // CODIGO_SITUACAO_TRIBUTARIA
    std::string base = "NULL";       // BASE_CALCULO_ICMS
    std::string aliquota = "NULL";   // ALIQUOTA_ICMS_NFE
    std::string icms = "NULL";       // VALOR_ICMS_NFE (and VALOR_ICMS)
    std::string ipi = "NULL";        // SITUACAO_TRIBUTARIA_IPI
    std::string valorIpi = "NULL", baseIpi = "NULL", aliquotaIpi = "NULL";
    std::string pis = "NULL";        // SITUACAO_TRIBUTARIA_PIS
    std::string basePis = "NULL", percentualPis = "NULL", valorPis = "NULL";
    std::string cofins = "NULL";     // SITUACAO_TRIBUTARIA_COFINS
    std::string baseCofins = "NULL", percentualCofins = "NULL", valorCofins = "NULL";
};

// Google Test builds a fresh object for each test, so the members start empty. A derived fixture
// picks the user or the demo store by overriding the two virtual methods, which SetUp calls once
// the object is complete.
class NFeTeste : public ::testing::Test {
protected:
    virtual std::string Usuario() const { return "KORVA"; }
    // The demo store instead of the test's own rows.
    virtual bool Demo() const { return false; }

    void SetUp() override {
        // A failed ASSERT leaves SetUp at once and Google Test then skips the test body; dlerror
        // adds the loader's own reason to the message.
        ASSERT_NE(teste::Biblioteca(), nullptr) << dlerror();
        ora::SetClock([] { return Agora(); });
        conn = Demo() ? teste::LojaDemo({{"USER NAME", Usuario()}}) : teste::LojaVazia({{"USER NAME", Usuario()}});
        // The folder carries the test's name, and whatever an earlier run left there is wiped, so
        // Arquivos() lists just what this run wrote.
        pasta = std::filesystem::path(::testing::TempDir()) /
                ("nfe_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(pasta);
        std::filesystem::create_directories(pasta);
        // The demo's NF-e invoice belongs to its branch in Paraná.
        if (Demo())
            Executa("UPDATE KORVA_VEN.PARAMETROS SET PASTA_DESTINO_NFE = '" + pasta.string() +
                    "' WHERE CODIGO_EMPRESA = 2");
        else
            Cadastros();
        // The session's company has to be the one whose PARAMETROS row points at pasta: 2 in the
        // demo store, 1 from Cadastros.
        Executa(Demo() ? "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;" : "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;");
        // dlsym returns an untyped address, so this cast has to repeat DBSync's parameters by
        // hand; the compiler can't notice a mismatch.
        auto dbSync = reinterpret_cast<void (*)(void*, void*, void*)>(dlsym(teste::Biblioteca(), "DBSync"));
        ASSERT_NE(dbSync, nullptr);
        // The library gets a bare pointer while conn keeps ownership, so the connection has to
        // outlive the test's calls into the library.
        dbSync(nullptr, conn.get(), nullptr);
        runner = std::make_unique<ui::HeadlessRunner>();
        abertos.clear();
        // Requests to open a file are noted as "verb target" in abertos instead of reaching the
        // previous handler. The lambda holds this, so it must not stay installed after the fixture
        // is gone.
        anterior = korva::DefineExecutorArquivo(
            [this](const std::string& verbo, const std::string& alvo) { abertos.push_back(verbo + " " + alvo); });
    }

    void TearDown() override {
        // The handler goes back first, since the recording one points into this object. The
        // connection is still open here and closes only when the members are destroyed.
        korva::DefineExecutorArquivo(anterior);
        runner.reset();
        ora::SetClock({});
    }

    void Executa(const std::string& sql) { conn->Prepare(sql)->Execute(); }
    // The value comes back as text, even for a count, hence comparisons such as == "0".
    std::string Valor(const std::string& sql) { return teste::PrimeiroValor(*conn, sql); }

    // The company (PR, issuing through the TXT file into `pasta`), its city
    // and the supplier's, the supplier, the carrier, the category, the
    // materials and the nature of the items.
    void Cadastros() {
        Executa("INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)"
                " VALUES (1, 'APUCARANA', 'PR', 4101408)");
        Executa("INSERT INTO KORVA_FIN.CIDADE (CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)"
                " VALUES (2, 'MARINGA', 'PR', 4115200)");
        // The company's row names no city: 86800-000 leads to city 1, APUCARANA. The supplier's
        // 87000-000 leads to city 2, MARINGA, the name its own row repeats.
        Executa("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('86800-000', 1)");
        Executa("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('87000-000', 2)");
        Executa("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, FANTASIA, CGC, UF, CEP, ENDERECO, NUMERO,"
                " BAIRRO, FONE, INSCRICAO_ESTADUAL, INSCRICAO_MUNICIPAL, CODIGO_CNAE, TIPO_PESSOA)"
                " VALUES (1, 'FRIGORÍFICO VALE DO IVAÍ LTDA', 'FRIGOVALE', '12.345.678/0001-95', 'PR', '86800-000',"
                " 'RODOVIA PR 444', '1500', 'DISTRITO INDUSTRIAL', '(44) 99876-5432', '901.23456-78', '12345',"
                " '1011201', 'J')");
        // The store may already hold the configuration row, and a second one would leave two, so
        // the row is inserted only when the table is empty and updated otherwise.
        if (Valor("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA") == "0")
            Executa("INSERT INTO KORVA.CONFIG_KORVA (RECUPERA_IPI) VALUES (1)");
        else
            Executa("UPDATE KORVA.CONFIG_KORVA SET RECUPERA_IPI = 1");
        // The folder is pasted between SQL quotes, so its path must not contain an apostrophe.
        Executa("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, VERSAO_XML_NFE, IDENTIFICACAO_AMBIENTE_NFE,"
                " TIPO_EMISSOR, PASTA_DESTINO_NFE, FORMATO_IMPRESSAO_DANFE, VERSAO_PROCESSO_EMISSAO_NFE,"
                " EXIBE_VALOR_FRETE_NFE, EXIBE_PESO_NFE_ENTRADA, CASA_DECIMAL_PESO_NFE, IMPRIME_DANFE_CONFERENCIA,"
                " IP_NFE, PORTA_NFE) VALUES (1, '4.00', 2, 2, '" + pasta.string() + "', 1, '4.01_b030', 1, 1, 3, 0,"
                " '127.0.0.1', '8080')");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, ATIVA, NOME, TIPO_ENTIDADE, CPF_CNPJ,"
                " RG_INSCRICAO, UF, CEP, ENDERECO, NUMERO, BAIRRO, CIDADE, FONE) VALUES (700, 700, 1,"
                " 'AGROPECUÁRIA SERRA AZUL LTDA', 'J', '98.765.432/0001-10', '1234567890', 'PR', '87000-000',"
                " 'AV BRASIL', '200', 'CENTRO', 'MARINGA', '4433221100')");
        // The supplier is two rows joined by ID_ENTIDADE 700. Its name is accented in ENTIDADE and
        // plain in FORNECEDOR, which lets the two sources be told apart.
        Executa("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, CGC, RAZAO_SOCIAL, UF)"
                " VALUES (700, 700, '98.765.432/0001-10', 'AGROPECUARIA SERRA AZUL LTDA', 'PR')");
        Executa("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, ATIVA, NOME, TIPO_ENTIDADE, CPF_CNPJ, UF)"
                " VALUES (800, 800, 1, 'TRANSPORTES RAPIDO NORTE LTDA', 'J', '11.222.333/0001-44', 'PR')");
        // Invoices refer to the carrier by key 30. The address and plate are on this row; entity
        // 800 has only the name, tax number and state.
        Executa("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL,"
                " ENDERECO, NUMERO, CIDADE, UF, PLACA, UF_PLACA, ID_ENTIDADE) VALUES (30, 'TRANSPORTES RAPIDO NORTE LTDA',"
                " '11.222.333/0001-44', 'ISENTO', 'RUA DAS FLORES', '55', 'LONDRINA', 'PR', 'ABC-1D23', 'PR', 800)");
        // An invoice reaches its document model through its category: NOTA_ENTRADA points to
        // category 10, which points to model 55.
        Executa("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO_MODELO_DOCUMENTO, DESCRICAO,"
                " ELETRONICO) VALUES (55, '55', 'NOTA FISCAL ELETRONICA', 1)");
        Executa("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO,"
                " ID_MODELO_DOCUMENTO_EFD) VALUES (10, 'COMPRA DE INSUMOS', 55)");
        Executa("INSERT INTO KORVA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM)"
                " VALUES (25, '2501.00.19')");
        Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA,"
                " ID_CLASSIFICACAO_FISCAL) VALUES (501, 'SAL GROSSO', 'KG', 25)");
        // Unlike 501, this material has no fiscal classification, so both the present and the
        // absent code are covered.
        Executa("INSERT INTO KORVA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA)"
                " VALUES (502, 'EMBALAGEM PLASTICA', 'UN')");
        Executa("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, NOME, OPERACAO)"
                " VALUES (1102, 'DE', 'COMPRA PARA COMERCIALIZAÇÃO', 'E')");
    }

    // An incoming invoice of supplier 700 with the carrier, issued 05/03/2025.
    void Nota(int sequencial, int numero, const std::string& extra = "") {
        // The header amounts are fixed, 1500 of products + 50 of freight = 1550, and don't follow
        // the items; a test with other items sets its own totals through extra.
        Executa("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, SERIE, CODIGO_EMPRESA,"
                " CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, FRETE,"
                " DESCONTOS, DESPESAS_ACESSORIAS, VALOR_TOTAL, TIPO_FRETE, SEQUENCIAL_TRANSPORTADORA, ESPECIE_VOLUMES,"
                " PESO_LIQUIDO, PESO_BRUTO, OBSERVACOES, OBSERVACOES_ADICIONAIS, SITUACAO) VALUES (" +
                std::to_string(sequencial) + ", " + std::to_string(numero) +
                ", '1', 1, 700, 10, TO_DATE('05/03/2025', 'DD/MM/YYYY'), TO_DATE('07/03/2025', 'DD/MM/YYYY'),"
                " 1500, 50, 0, 0, 1550, 'F', 30, 'CAIXA', 100.5, 110.25, 'ENTREGA NO' || CHR(13) || CHR(10) ||"
                " 'PATIO 2', 'PEDIDO 77', 'F')");
        // The extra text is a SET list such as "FRETE = 0, VALOR_TOTAL = 1500", applied over the
        // inserted row. An empty one is skipped because UPDATE ... SET WHERE isn't valid SQL.
        if (!extra.empty())
            Executa("UPDATE KORVA_MAT.NOTA_ENTRADA SET " + extra +
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = " + std::to_string(sequencial));
    }

    // The values are joined by position, so a new column needs its value at the same place in the
    // list. Nature 1102 and MODALIDADE_ICMS 3 are the same for every item, and icms is written
    // twice, once for each ICMS value column.
    void Item(int nota, const ItemTeste& i) {
        // std::to_string writes six decimals, so 16.5 goes in as 16.500000 and finer digits are
        // rounded away.
        auto n = [](double v) { return std::to_string(v); };
        Executa("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
                " DETALHES, UNIDADE_ENTRADA, QUANTIDADE_UND, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_NATUREZA_OPERACAO,"
                " CODIGO_SITUACAO_TRIBUTARIA, BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE, VALOR_ICMS,"
                " MODALIDADE_ICMS, SITUACAO_TRIBUTARIA_IPI, VALOR_IPI_NFE, BASE_CALCULO_IPI, ALIQUOTA_IPI_NFE,"
                " SITUACAO_TRIBUTARIA_PIS, BASE_CALCULO_PIS, ALIQUOTA_PERCENTUAL_PIS, VALOR_PIS_NFE,"
                " SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_COFINS, VALOR_COFINS_NFE)"
                " VALUES (" + std::to_string(i.sequencial) + ", " + std::to_string(nota) + ", " +
                std::to_string(i.material) + ", " + i.detalhes + ", " + i.unidade + ", " + n(i.quantidade) + ", " +
                n(i.unitario) + ", " + n(i.total) + ", 1102, " + i.cst + ", " + i.base + ", " + i.aliquota + ", " +
                i.icms + ", " + i.icms + ", 3, " + i.ipi + ", " + i.valorIpi + ", " + i.baseIpi + ", " +
                i.aliquotaIpi + ", " + i.pis + ", " + i.basePis + ", " + i.percentualPis + ", " + i.valorPis + ", " +
                i.cofins + ", " + i.baseCofins + ", " + i.percentualCofins + ", " + i.valorCofins + ")");
    }

    // The amount is stored as given, not summed from the items, and sequencial is the row's own
    // key, so it must differ across all invoices of a test.
    void Tributo(int sequencial, int nota, int tipo, double valor) {
        Executa("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,"
                " CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO) VALUES (" + std::to_string(sequencial) + ", " +
                std::to_string(nota) + ", " + std::to_string(tipo) + ", " + std::to_string(valor) + ")");
    }

    // Invoice 1234 (key 5071): salt taxed at 12 % with IPI and PIS/COFINS
    // "01", and packaging without any tax situation whose details carry a
    // separator and a line break.
    void NotaCompleta() {
        // The header goes in first, as the items and taxes below refer to it by key 5071.
        Nota(5071, 1234);
        ItemTeste sal{50711, 501};
        sal.quantidade = 100;
        sal.unitario = 10;
        sal.total = 1000;
        // The quotes keep this a string with its leading zeros; the PIS and COFINS situations
        // below are given as the bare number 1.
        sal.cst = "'000'";
        sal.base = "1000";
        sal.aliquota = "12";
        // The tax amounts agree with their bases: 1000 at 12 % is 120, at 5 % is 50, at 1.65 % is
        // 16.5 and at 7.6 % is 76. Change a base or rate and its amount together.
        sal.icms = "120";
        sal.ipi = "'050'";
        sal.valorIpi = "50";
        sal.baseIpi = "1000";
        sal.aliquotaIpi = "5";
        sal.pis = "1";
        sal.basePis = "1000";
        sal.percentualPis = "1.65";
        sal.valorPis = "16.5";
        sal.cofins = "1";
        sal.baseCofins = "1000";
        sal.percentualCofins = "7.6";
        sal.valorCofins = "76";
        Item(5071, sal);
        // The tax fields keep their NULL defaults, so this item takes the generator through the
        // path without taxes.
        ItemTeste embalagem{50712, 502};
        // Both characters matter to the file's layout: a carriage return passed through unchanged
        // would show up in Registros() as an extra record.
        embalagem.detalhes = "'EMBALAGEM|5KG' || CHR(13) || CHR(10) || 'FARDO'";
        embalagem.unidade = "'UN'";
        embalagem.quantidade = 50;
        embalagem.unitario = 10;
        // 1000 of salt and 500 of packaging make up the 1500 of products that Nota writes in the
        // header.
        embalagem.total = 500;
        Item(5071, embalagem);
        // These repeat the salt's IPI, PIS and COFINS amounts under type codes 2, 3 and 4; the
        // packaging adds nothing to them.
        Tributo(1, 5071, 2, 50);
        Tributo(2, 5071, 3, 16.5);
        Tributo(3, 5071, 4, 76);
    }

    // The register's call: the form owned by the caller, shown, one run, released.
    void Gera(const std::vector<int>& chaves, const std::string& tpnf = "ES", double nfini = -1,
              int funcaoEmissor = 1, const std::function<void(korva::TF_NFe&)>& antes = {}) {
        // The keys start at index 1: {5071, 5072} fills nronf[1] and nronf[2], and the count
        // passed on is 2. The list must not exceed what TNronf can hold.
        korva::TNronf nronf{};
        for (size_t i = 0; i < chaves.size(); ++i) nronf[i + 1] = chaves[i];
        auto* f = new korva::TF_NFe(nullptr);
        // The global is set before antes and Show run, so code that reaches the form through F_NFe
        // finds this instance.
        korva::F_NFe = f;
        // This is the test's chance to prepare the form before it is shown and run.
        if (antes) antes(*f);
        f->Show();
        // The guard runs whether gerarNFe returns or throws, so a test expecting an exception can
        // still read arquivo. The name has to be fetched before the delete, as it comes from the
        // form.
        rtl::ScopeExit solta([&] {
            arquivo = f->ArquivoGerado();
            delete f;
        });
        f->gerarNFe(nronf, static_cast<int>(chaves.size()), tpnf, nfini, funcaoEmissor);
    }

    // The files of the NF-e folder.
    std::vector<std::string> Arquivos() const {
        std::vector<std::string> nomes;
        for (const auto& e : std::filesystem::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
        // Directory iteration has no defined order; sorting lets a test compare the whole list.
        std::sort(nomes.begin(), nomes.end());
        return nomes;
    }

    // Declared first and therefore destroyed last, after the other members.
    std::unique_ptr<ora::OracleConnection> conn;
    std::unique_ptr<ui::HeadlessRunner> runner;
    std::filesystem::path pasta;
    // Holds what ArquivoGerado() returned at the end of the latest Gera; another run overwrites
    // it.
    std::string arquivo;
    std::vector<std::string> abertos;
    korva::ExecutorArquivo anterior;
};

// The file's records, one per line end (carriage return).
inline std::vector<std::string> Registros(const std::string& bytes) {
    std::vector<std::string> r;
    size_t ini = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\r') {
            r.push_back(bytes.substr(ini, i - ini));
            ini = i + 1;
        }
    // Text after the last return is kept as a record, so an unterminated ending stays visible; a
    // file that ends in a return gets no empty one, and empty input gives an empty list.
    if (ini < bytes.size()) r.push_back(bytes.substr(ini));
    return r;
}

}  // namespace nfe_teste
