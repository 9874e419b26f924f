// Remittance and return files of the collection, compared byte for byte with
// fixtures built field by field from the bank layouts
// (tests/data/banking/gerar_arquivos.py builds them from the same titles).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "banking/slip/gbRegras.h"
#include "titulos_teste.h"

using namespace gbCobranca;
namespace fs = std::filesystem;

namespace {

std::string Ler(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    if (!f) throw std::runtime_error("cannot open " + p.string());
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void Gravar(const fs::path& p, const std::string& dados) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << dados;
}

fs::path Fixture(const char* nome) { return fs::path(KORVA_TEST_DATA) / "banking" / nome; }

std::string Mensagem(const std::function<void()>& f) {
    try {
        f();
    } catch (const rtl::Exception& e) {
        return e.Message;
    }
    return "(nenhum erro)";
}

class Arquivos : public ::testing::Test {
protected:
    void SetUp() override {
        pasta_ = fs::temp_directory_path() /
                 ("korva_banking_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(pasta_);
        fs::create_directories(pasta_);
    }
    void TearDown() override { fs::remove_all(pasta_); }

    static void Cedente(TgbTitulo& t, const std::string& banco) {
        auto& ced = t.Cedente;
        ced.TipoInscricao = tiPessoaJuridica;
        ced.NumeroCPFCGC = "12345678000199";
        ced.Nome = "Indústria São João Ltda";
        ced.CodigoCedente = "123456";
        ced.DigitoCodigoCedente = "7";
        ced.ContaBancaria.Banco.SetCodigo(banco);
        ced.ContaBancaria.CodigoAgencia = "1234";
        ced.ContaBancaria.DigitoAgencia = "5";
        ced.ContaBancaria.NumeroConta = "67890";
        ced.ContaBancaria.DigitoConta = "1";
    }

    static void Sacado(TgbPessoa& s, TTipoInscricao tipo, const char* doc, const char* nome, const char* rua,
                       const char* numero, const char* comp, const char* bairro, const char* cep,
                       const char* cidade, const char* uf) {
        s.TipoInscricao = tipo;
        s.NumeroCPFCGC = doc;
        s.Nome = nome;
        s.Endereco.Rua = rua;
        s.Endereco.Numero = numero;
        s.Endereco.Complemento = comp;
        s.Endereco.Bairro = bairro;
        s.Endereco.CEP = cep;
        s.Endereco.Cidade = cidade;
        s.Endereco.Estado = uf;
    }

    // The three titles of the fixtures.
    void Preencher(TgbCobranca& cob, const std::string& banco) {
        cob.DataArquivo = rtl::EncodeDateTime(2025, 3, 1, 14, 30, 15, 0);
        cob.NumeroArquivo = 42;
        TgbTitulo t;
        Cedente(t, banco);
        t.Carteira = "01";
        t.DataDocumento = rtl::EncodeDate(2025, 3, 1);

        t.NossoNumero = "1234";
        t.SeuNumero = "NF100-1";
        t.NumeroDocumento = "100/1";
        t.DataVencimento = rtl::EncodeDate(2025, 3, 10);
        t.ValorDocumento = teste::Reais(15050);
        t.EspecieDocumento = edDuplicataMercantil;
        t.ValorMoraJuros = teste::Reais(150);
        t.DataProtesto = t.DataVencimento + 45;
        t.DataBaixa = t.DataVencimento + 120;
        t.Instrucoes = {"Não receber após o vencimento", "Multa de 2%"};
        Sacado(t.Sacado, tiPessoaFisica, "12345678901", "José da Silva", "Rua das Flores", "10", "Apto 5",
               "Centro", "01234567", "São Paulo", "SP");
        cob.Titulos().Add(t);

        t.NossoNumero = "1235";
        t.SeuNumero = "NF100-2";
        t.NumeroDocumento = "100/2";
        t.TipoOcorrencia = toRemessaBaixar;
        t.EmissaoBoleto = ebBancoEmite;
        t.AceiteDocumento = adSim;
        t.DataVencimento = rtl::EncodeDate(2025, 4, 10);
        t.ValorDocumento = teste::Reais(123456);
        t.EspecieDocumento = edRecibo;
        t.ValorMoraJuros = teste::Reais(25);
        t.DataMoraJuros = rtl::EncodeDate(2025, 4, 11);
        t.ValorDesconto = teste::Reais(1000);
        t.DataDesconto = rtl::EncodeDate(2025, 4, 1);
        t.DataProtesto = 0;
        t.DataBaixa = 0;
        t.Instrucoes.clear();
        Sacado(t.Sacado, tiPessoaJuridica, "98765432000110", "Comércio Ávila S/A", "Av. Brasil", "2000", "",
               "Jardim América", "80000", "Curitiba", "PR");
        cob.Titulos().Add(t);

        t.NossoNumero = "1236";
        t.SeuNumero = "NF100-3";
        t.NumeroDocumento = "100/3";
        t.TipoOcorrencia = toRemessaAlterarVencimento;
        t.EmissaoBoleto = ebClienteEmite;
        t.AceiteDocumento = adNao;
        t.DataVencimento = rtl::EncodeDate(2025, 5, 10);
        t.ValorDocumento = teste::Reais(99);
        t.EspecieDocumento = edAluguel;
        t.ValorMoraJuros = teste::Reais(0);
        t.DataMoraJuros = 0;
        t.ValorDesconto = teste::Reais(0);
        t.DataDesconto = 0;
        t.ValorIOF = teste::Reais(10);
        t.ValorAbatimento = teste::Reais(500);
        Sacado(t.Sacado, tiOutro, "ABC123", "Fulano", "Estrada", "s/n", "km 3", "Rural", "", "Interior", "MG");
        cob.Titulos().Add(t);
    }

    fs::path pasta_;
};

}  // namespace

TEST_F(Arquivos, CaixaCnab240MatchesFixture) {
    TgbCobranca cob;
    Preencher(cob, "104");
    cob.LayoutArquivo = laCNAB240;
    cob.NomeArquivo = (pasta_ / "remessa.rem").string();
    ASSERT_TRUE(cob.GerarRemessa());
    EXPECT_EQ(cob.TipoMovimento, tmRemessa);
    std::string gerado = Ler(cob.NomeArquivo);
    EXPECT_EQ(gerado, Ler(Fixture("caixa240_remessa.rem")));

    // Spot checks of the layout rules the fixture carries.
    std::vector<std::string> linhas;
    for (std::size_t i = 0; i < gerado.size(); i += 242) {
        ASSERT_EQ(gerado.substr(i + 240, 2), "\r\n");
        linhas.push_back(gerado.substr(i, 240));
    }
    ASSERT_EQ(linhas.size(), 10u);
    EXPECT_EQ(linhas[3].substr(8, 5), "00002");
    EXPECT_EQ(linhas[7].substr(8, 5), "00006");
    EXPECT_EQ(linhas[8].substr(17, 6), "000008");
    EXPECT_EQ(linhas[9].substr(23, 6), "000010");
    EXPECT_EQ(linhas[2].substr(117, 24), "100000000000000000000150");  // interest without date
    EXPECT_EQ(linhas[6].substr(117, 24), "4" + std::string(23, '0'));   // no interest
    EXPECT_EQ(linhas[2].substr(220, 7), "1451120");                     // protest 45, write-off 120 days
    EXPECT_EQ(linhas[4].substr(220, 7), "3002000");

    cob.TipoMovimento = tmRemessaTeste;
    ASSERT_TRUE(cob.GerarRemessa());
    EXPECT_EQ(cob.TipoMovimento, tmRemessaTeste);
    EXPECT_EQ(Ler(cob.NomeArquivo), Ler(Fixture("caixa240_remessa_teste.rem")));
    EXPECT_EQ(Ler(cob.NomeArquivo).substr(191, 20), "REMESSA-TESTE       ");
}

TEST_F(Arquivos, CaixaCnab240OfAHundredThousandTitlesIsSplitIntoLots) {
    // A year of a company's slips in one remittance: more titles than one
    // lot's five-digit record numbering holds (49,999 titles of two segments).
    constexpr int kTitulos = 100000;
    TgbCobranca cob;
    cob.LayoutArquivo = laCNAB240;
    cob.DataArquivo = rtl::EncodeDateTime(2025, 3, 1, 14, 30, 15, 0);
    cob.NumeroArquivo = 43;
    cob.NomeArquivo = (pasta_ / "remessa.rem").string();
    TgbTitulo t;
    Cedente(t, "104");
    t.DataDocumento = rtl::EncodeDate(2025, 3, 1);
    t.DataVencimento = rtl::EncodeDate(2025, 4, 1);
    Sacado(t.Sacado, tiPessoaFisica, "12345678901", "José da Silva", "Rua das Flores", "10", "", "Centro",
           "01234567", "São Paulo", "SP");
    for (int i = 0; i < kTitulos; ++i) {
        t.NossoNumero = std::to_string(i + 1);
        t.ValorDocumento.scaled = (100 + i % 997) * 10000LL;
        cob.Titulos().Add(t);
    }
    ASSERT_TRUE(cob.GerarRemessa());

    const std::string gerado = Ler(cob.NomeArquivo);
    std::vector<std::string> linhas;
    for (std::size_t i = 0; i < gerado.size(); i += 242) {
        ASSERT_EQ(gerado.substr(i + 240, 2), "\r\n");
        linhas.push_back(gerado.substr(i, 240));
    }
    // File header, three lots of header + details + trailer, file trailer.
    ASSERT_EQ(linhas.size(), 2u + 3 * 2 + 2u * kTitulos);
    EXPECT_EQ(linhas.front().substr(3, 5), "00000");
    EXPECT_EQ(linhas.back().substr(3, 5), "99999");
    EXPECT_EQ(linhas.back().substr(17, 6), "000003");  // lots
    EXPECT_EQ(linhas.back().substr(23, 6), std::to_string(linhas.size()));

    // Every lot: its number on each of its records, its details numbered
    // from 1, its trailer counting them; every title once, in order, with
    // its amount.
    const int esperados[] = {49999, 49999, 2};
    std::size_t i = 1;
    long long proximo = 1, centavos = 0, centavosEsperados = 0;
    for (int lote = 1; lote <= 3; ++lote) {
        SCOPED_TRACE("lote " + std::to_string(lote));
        char numero[5];
        std::snprintf(numero, sizeof numero, "%04d", lote);
        ASSERT_EQ(linhas[i].substr(3, 5), std::string(numero) + "1");
        EXPECT_EQ(linhas[i].substr(8, 3), "R01");
        EXPECT_EQ(linhas[i].substr(183, 8), "00000043");
        ++i;
        int registros = 0;
        while (linhas[i][7] == '3') {
            ++registros;
            ASSERT_EQ(linhas[i].substr(3, 4), numero);
            ASSERT_EQ(std::stoi(linhas[i].substr(8, 5)), registros) << i;
            ASSERT_EQ(linhas[i][13], registros % 2 ? 'P' : 'Q') << i;
            if (linhas[i][13] == 'P') {
                ASSERT_EQ(std::stoll(linhas[i].substr(46, 11)), proximo) << i;
                centavos += std::stoll(linhas[i].substr(85, 15));
                centavosEsperados += (100 + (proximo - 1) % 997) * 100LL;
                ++proximo;
            }
            ++i;
        }
        EXPECT_EQ(registros, 2 * esperados[lote - 1]);
        ASSERT_EQ(linhas[i].substr(3, 5), std::string(numero) + "5");
        EXPECT_EQ(std::stoi(linhas[i].substr(17, 6)), registros + 2);
        ++i;
    }
    EXPECT_EQ(i, linhas.size() - 1);
    EXPECT_EQ(proximo, kTitulos + 1);
    EXPECT_EQ(centavos, centavosEsperados);
}

TEST(Cnab240, AFileHoldsTheTitlesItsSixDigitRecordCountAllows) {
    using gbCobranca::regras::LotesCnab240;
    using gbCobranca::regras::RegistrosCnab240;
    // 499,988 titles: 999,976 details, 10 lots of header and trailer and the
    // file's own two records make 999,998 of the trailer's 999,999; one title
    // more would make 1,000,000.
    EXPECT_EQ(RegistrosCnab240(499988, 2), 999998);
    const auto lotes = LotesCnab240(499988, 2);
    ASSERT_EQ(lotes.size(), 10u);
    EXPECT_EQ(lotes.back().Numero, 10);
    EXPECT_EQ(lotes.back().Primeiro, 9 * 49999);
    EXPECT_EQ(lotes.back().Titulos, 499988 - 9 * 49999);
    EXPECT_EQ(LotesCnab240(49999, 2).size(), 1u);
    EXPECT_EQ(LotesCnab240(50000, 2).size(), 2u);
    EXPECT_EQ(Mensagem([] { LotesCnab240(499989, 2); }),
              "A remessa tem 499.989 títulos e um arquivo CNAB 240 comporta no máximo 499.988 (999.999 "
              "registros). Gere os títulos em mais de uma remessa.");
}

TEST_F(Arquivos, CaixaCnab400AndItauMatchFixtures) {
    TgbCobranca caixa;
    Preencher(caixa, "104");
    caixa.LayoutArquivo = laCNAB400;
    for (int i = 0; i < caixa.Titulos().Count(); ++i) caixa.Titulos()[i].TipoOcorrencia = toRemessaRegistrar;
    caixa.NomeArquivo = (pasta_ / "caixa.rem").string();
    ASSERT_TRUE(caixa.GerarRemessa());
    EXPECT_EQ(Ler(caixa.NomeArquivo), Ler(Fixture("caixa400_remessa.rem")));

    TgbCobranca itau;
    Preencher(itau, "341");
    itau.NomeArquivo = (pasta_ / "itau.rem").string();
    ASSERT_TRUE(itau.GerarRemessa());
    std::string gerado = Ler(itau.NomeArquivo);
    EXPECT_EQ(gerado, Ler(Fixture("itau400_remessa.rem")));
    EXPECT_EQ(gerado.substr(402 + 394, 6), "000002");
    EXPECT_EQ(gerado.substr(4 * 402 + 394, 6), "000005");
    EXPECT_EQ(gerado.substr(46, 30), "INDUSTRIA SAO JOAO LTDA       ");
    EXPECT_EQ(gerado.substr(402 + 173, 6), "000000");        // no discount date
    EXPECT_EQ(gerado.substr(2 * 402 + 173, 6), "010425");    // discount until 01/04/25

    // Bank 653: the same layout under its number and its name cut to 15.
    TgbCobranca b653;
    Preencher(b653, "653");
    b653.NomeArquivo = (pasta_ / "653.rem").string();
    ASSERT_TRUE(b653.GerarRemessa());
    std::string h653 = Ler(b653.NomeArquivo).substr(0, 400);
    EXPECT_EQ(h653.substr(76, 18), "653BANCO INDUSVAL ");
    EXPECT_EQ(h653.substr(0, 76), gerado.substr(0, 76));
}

TEST_F(Arquivos, RemittanceFailuresWriteNoFile) {
    const std::string nome = (pasta_ / "remessa.rem").string();
    Gravar(nome, "anterior");
    {
        TgbCobranca cob;
        cob.NomeArquivo = nome;
        EXPECT_EQ(Mensagem([&] { cob.GerarRemessa(); }),
                  "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");
    }
    {
        TgbCobranca cob;
        Preencher(cob, "999");
        cob.NomeArquivo = nome;
        EXPECT_EQ(Mensagem([&] { cob.GerarRemessa(); }),
                  "Processamento de arquivos remessa / retorno para o banco 999 não está disponível");
    }
    {   // A second title of another bank, after the first title's lines were built.
        TgbCobranca cob;
        Preencher(cob, "104");
        cob.LayoutArquivo = laCNAB240;
        cob.Titulos()[1].Cedente.ContaBancaria.Banco.SetCodigo("237");
        cob.NomeArquivo = nome;
        EXPECT_EQ(Mensagem([&] { cob.GerarRemessa(); }),
                  "O título (Nosso Número: 1235) não pertence ao banco 104 (Caixa Econ. Federal)");
        cob.LayoutArquivo = laCNAB400;
        EXPECT_EQ(Mensagem([&] { cob.GerarRemessa(); }), "Titulo não pertence ao banco 104 - Caixa Econ. Federal");
    }
    {   // Commands the layouts have no code for.
        TgbCobranca cob;
        Preencher(cob, "104");
        cob.Titulos()[0].TipoOcorrencia = toRemessaDebitarEmConta;
        cob.NomeArquivo = nome;
        cob.LayoutArquivo = laCNAB240;
        const char* esperado = "Ocorrência inválida em remessa - Nosso número: 1234 / Seu número: NF100-1";
        EXPECT_EQ(Mensagem([&] { cob.GerarRemessa(); }), esperado);
        // The CNAB 400 layout only registers: any other command, a write-off
        // included, is refused instead of reaching the bank as a new registration.
        cob.LayoutArquivo = laCNAB400;
        EXPECT_EQ(Mensagem([&] { cob.GerarRemessa(); }), esperado);
        cob.Titulos()[0].TipoOcorrencia = toRemessaBaixar;
        EXPECT_EQ(Mensagem([&] { cob.GerarRemessa(); }), esperado);
    }
    {
        TgbCobranca cob;
        Preencher(cob, "341");
        cob.Titulos()[2].TipoOcorrencia = toRemessaConcederDesconto;
        cob.NomeArquivo = nome;
        EXPECT_EQ(Mensagem([&] { cob.GerarRemessa(); }),
                  "Ocorrência inválida em remessa - Nosso número: 1236 / Seu número: NF100-3");
        cob.Titulos()[2].TipoOcorrencia = toRemessaRegistrar;
        cob.Titulos()[1].Cedente.ContaBancaria.Banco.SetCodigo("653");
        EXPECT_EQ(Mensagem([&] { cob.GerarRemessa(); }), "Titulo não pertence ao banco 341 - Banco Itaú S.A.");
    }
    {   // A protest term the two-digit field cannot hold is refused, not cut.
        TgbCobranca cob;
        Preencher(cob, "104");
        cob.LayoutArquivo = laCNAB240;
        cob.Titulos()[0].DataProtesto = cob.Titulos()[0].DataVencimento + 145;
        cob.NomeArquivo = nome;
        EXPECT_THROW(cob.GerarRemessa(), rtl::Exception);
    }
    {   // A rule that answers false writes nothing.
        TgbCobranca cob;
        Preencher(cob, "104");
        cob.LayoutArquivo = laOutro;
        cob.NomeArquivo = nome;
        EXPECT_FALSE(cob.GerarRemessa());
        TgbCobranca bradesco;
        Preencher(bradesco, "237");
        bradesco.NomeArquivo = nome;
        EXPECT_FALSE(bradesco.GerarRemessa());
    }
    EXPECT_EQ(Ler(nome), "anterior");
    EXPECT_FALSE(fs::exists(nome + ".tmp"));
}

TEST_F(Arquivos, CaixaCnab240Return) {
    TgbCobranca cob;
    cob.NomeArquivo = Fixture("caixa240_retorno.ret").string();
    ASSERT_TRUE(cob.LerRetorno());
    EXPECT_EQ(cob.LayoutArquivo, laCNAB240);
    EXPECT_EQ(cob.TipoMovimento, tmRetorno);
    EXPECT_EQ(cob.NumeroArquivo, 42);
    EXPECT_EQ(cob.DataArquivo, rtl::EncodeDate(2025, 3, 5));
    ASSERT_EQ(cob.Titulos().Count(), 4);
    const TgbTitulo& a = cob.Titulos()[0];
    EXPECT_EQ(a.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(a.NossoNumero, "0000001234");
    EXPECT_EQ(a.SeuNumero, "0000NF100-1");
    EXPECT_EQ(a.DataVencimento, rtl::EncodeDate(2025, 3, 10));
    EXPECT_EQ(a.ValorDocumento.scaled, 1505000);
    EXPECT_EQ(a.ValorDespesaCobranca.scaled, 25000);
    EXPECT_EQ(a.ValorMoraJuros.scaled, 10000);
    EXPECT_EQ(a.DataCredito, rtl::EncodeDate(2025, 3, 12));
    EXPECT_EQ(a.Sacado.TipoInscricao, tiPessoaFisica);
    EXPECT_EQ(a.Sacado.Nome, "JOSE DA SILVA");
    EXPECT_EQ(a.Cedente.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(a.Cedente.Nome, "INDUSTRIA SAO JOAO LTDA");
    EXPECT_EQ(a.Cedente.ContaBancaria.Banco.Codigo(), "104");
    EXPECT_EQ(a.Cedente.ContaBancaria.NumeroConta, "000000067890");
    const TgbTitulo& b = cob.Titulos()[1];
    EXPECT_EQ(b.TipoOcorrencia, toRetornoRegistroConfirmado);
    EXPECT_EQ(b.DataCredito, 0);   // zeros: not paid yet, no date
    EXPECT_EQ(b.Sacado.TipoInscricao, tiPessoaJuridica);
    const TgbTitulo& c = cob.Titulos()[2];
    EXPECT_EQ(c.TipoOcorrencia, toRetornoRegistroRecusado);
    EXPECT_EQ(c.MotivoRejeicaoComando, "A1B2C3D4E5");
    EXPECT_EQ(c.Sacado.TipoInscricao, tiOutro);
    // A T segment without its U keeps the previous title's U values.
    const TgbTitulo& d = cob.Titulos()[3];
    EXPECT_EQ(d.TipoOcorrencia, toRetornoOutrasOcorrencias);
    EXPECT_EQ(d.NossoNumero, "0000001237");
    EXPECT_EQ(d.ValorMoraJuros.scaled, c.ValorMoraJuros.scaled);
    EXPECT_EQ(d.DataCredito, c.DataCredito);
}

TEST_F(Arquivos, Cnab400Returns) {
    TgbCobranca cob;
    cob.NomeArquivo = Fixture("caixa400_retorno.ret").string();
    ASSERT_TRUE(cob.LerRetorno());
    EXPECT_EQ(cob.LayoutArquivo, laCNAB400);
    EXPECT_EQ(cob.NumeroArquivo, 42);
    EXPECT_EQ(cob.DataArquivo, rtl::EncodeDate(2025, 3, 5));
    ASSERT_EQ(cob.Titulos().Count(), 3);
    EXPECT_EQ(cob.Titulos()[0].TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(cob.Titulos()[0].ValorDocumento.scaled, 1505000);
    EXPECT_EQ(cob.Titulos()[0].DataCredito, rtl::EncodeDate(2025, 3, 12));
    EXPECT_EQ(cob.Titulos()[1].TipoOcorrencia, toRetornoRegistroRecusado);
    EXPECT_EQ(cob.Titulos()[1].MotivoRejeicaoComando, "099");
    EXPECT_EQ(cob.Titulos()[1].DataCredito, 0);
    EXPECT_EQ(cob.Titulos()[2].TipoOcorrencia, toRetornoOutrasOcorrencias);
    EXPECT_EQ(cob.Titulos()[2].DataCredito, 0);   // blanks: no date

    TgbCobranca itau;
    itau.NomeArquivo = Fixture("itau400_retorno.ret").string();
    ASSERT_TRUE(itau.LerRetorno());
    EXPECT_EQ(itau.DataArquivo, rtl::EncodeDate(1970, 1, 1));
    EXPECT_EQ(itau.NumeroArquivo, 42);
    ASSERT_EQ(itau.Titulos().Count(), 3);
    const TgbTitulo& a = itau.Titulos()[0];
    EXPECT_EQ(a.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(a.NossoNumero, "00001234");
    EXPECT_EQ(a.Carteira, "109");
    EXPECT_EQ(a.EspecieDocumento, edDuplicataMercantil);
    EXPECT_EQ(a.Cedente.CodigoCedente, "67890");
    EXPECT_EQ(a.Cedente.DigitoCodigoCedente, "1");
    EXPECT_EQ(a.Cedente.Nome, "INDUSTRIA SAO JOAO LTDA");
    EXPECT_EQ(a.Cedente.ContaBancaria.Banco.Codigo(), "341");
    EXPECT_EQ(a.Sacado.TipoInscricao, tiOutro);
    EXPECT_EQ(a.ValorIOF.scaled, 1000);
    EXPECT_EQ(a.ValorAbatimento.scaled, 2000);
    EXPECT_EQ(a.ValorDesconto.scaled, 3000);
    EXPECT_EQ(a.ValorMoraJuros.scaled, 4000);
    EXPECT_EQ(a.ValorOutrosCreditos.scaled, 5000);
    EXPECT_EQ(a.DataCredito, rtl::EncodeDate(2025, 3, 12));
    EXPECT_EQ(itau.Titulos()[1].TipoOcorrencia, toRetornoLiquidado);   // 08
    EXPECT_EQ(itau.Titulos()[1].EspecieDocumento, edOutros);           // blanks
    EXPECT_EQ(itau.Titulos()[1].DataCredito, 0);
    EXPECT_EQ(itau.Titulos()[2].TipoOcorrencia, toRetornoOutrasOcorrencias);  // 47
    EXPECT_EQ(itau.Titulos()[2].EspecieDocumento, edNotaDebito);
    EXPECT_EQ(itau.Titulos()[2].DataCredito, rtl::EncodeDate(2069, 1, 1));

    // Text fields arrive in the bank's 8-bit encoding and are kept as UTF-8.
    std::string dados = Ler(Fixture("itau400_retorno.ret"));
    dados.replace(402 + 324, 5, "JOS\xC9 ");
    Gravar(pasta_ / "latin1.ret", dados);
    itau.NomeArquivo = (pasta_ / "latin1.ret").string();
    ASSERT_TRUE(itau.LerRetorno());
    EXPECT_EQ(itau.Titulos()[0].Sacado.Nome.substr(0, 5), "JOSÉ");
}

TEST_F(Arquivos, ReturnFailures) {
    auto arquivo = [this](const std::string& nome, const std::vector<std::string>& linhas) {
        std::string dados;
        for (const auto& l : linhas) dados += l + "\r\n";
        Gravar(pasta_ / nome, dados);
        return (pasta_ / nome).string();
    };
    std::string itau = Ler(Fixture("itau400_retorno.ret"));
    std::string cabecalho = itau.substr(0, 400);

    TgbCobranca cob;
    cob.NomeArquivo = (pasta_ / "nenhum.ret").string();
    EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }), "O arquivo " + cob.NomeArquivo + " não foi localizado");

    cob.NomeArquivo = arquivo("curto.ret", {cabecalho, "9"});
    cob.LayoutArquivo = laCNAB240;
    EXPECT_FALSE(cob.LerRetorno());
    EXPECT_EQ(cob.LayoutArquivo, laCNAB240);
    EXPECT_EQ(cob.Titulos().Count(), 0);

    cob.NomeArquivo = arquivo("239.ret", {std::string(239, ' '), "1", "9"});
    EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }),
              cob.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240 ou CNAB400");
    EXPECT_EQ(cob.LayoutArquivo, laOutro);

    cob.NomeArquivo = arquivo("remessa.ret", {std::string(240, '1'), "1", "9"});
    EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }),
              cob.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240");
    cob.NomeArquivo = arquivo("remessa400.ret", {std::string(400, ' '), "1", "9"});
    EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }),
              cob.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400");

    std::string h999 = cabecalho;
    h999.replace(76, 3, "999");
    cob.NomeArquivo = arquivo("999.ret", {h999, "1", "9"});
    EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }),
              "Processamento de arquivos remessa / retorno para o banco 999 não está disponível");

    // Bank 104 told a 300-character return directly.
    TLinhas trezentos = {std::string(300, ' '), "1", "9"};
    TgbCobranca direto;
    EXPECT_EQ(Mensagem([&] { CriarRegraBanco("104")->LerRetorno(direto, trezentos); }),
              "Tamanho de registro inválido: 300");
    EXPECT_EQ(direto.LayoutArquivo, laOutro);
    EXPECT_EQ(Mensagem([&] { CriarRegraBanco("104")->LerRetorno(direto, {}); }),
              "O retorno está vazio. Não há dados para processar");
    // The 341 class given a return of bank 237.
    std::string h237 = cabecalho;
    h237.replace(76, 3, "237");
    EXPECT_EQ(Mensagem([&] { CriarRegraBanco("341")->LerRetorno(direto, {h237, "1", "9"}); }),
              "Este não é um retorno de cobrança do banco 341 - Banco Itaú S.A.");

    // A record cut short (or run long) is refused at its layout's size
    // before any of its fields is read.
    auto linhasDe = [this](const char* fixture, std::size_t tamanho) {
        std::string dados = Ler(Fixture(fixture));
        std::vector<std::string> linhas;
        for (std::size_t i = 0; i + tamanho <= dados.size(); i += tamanho + 2) linhas.push_back(dados.substr(i, tamanho));
        return linhas;
    };
    std::vector<std::string> caixa = linhasDe("caixa240_retorno.ret", 240);
    ASSERT_GE(caixa.size(), 6u);
    struct Corte {
        std::vector<std::string> linhas;
        const char* mensagem;
    } cortes[] = {
        {{caixa[0], caixa[1], caixa[2].substr(0, 76), caixa[caixa.size() - 2], caixa.back()},
         "Tamanho de registro diferente de 240 bytes. Tamanho = 76 bytes"},
        {{caixa[0], caixa[1].substr(0, 195), caixa[2], caixa[caixa.size() - 2], caixa.back()},
         "Tamanho de registro diferente de 240 bytes. Tamanho = 195 bytes"},
        {{caixa[0], caixa[1], caixa[2], caixa[3].substr(0, 150), caixa[caixa.size() - 2], caixa.back()},
         "Tamanho de registro diferente de 240 bytes. Tamanho = 150 bytes"},
        {{caixa[0], caixa[1], caixa[2] + " ", caixa[caixa.size() - 2], caixa.back()},
         "Tamanho de registro diferente de 240 bytes. Tamanho = 241 bytes"},
    };
    for (std::size_t k = 0; k < std::size(cortes); ++k) {
        cob.NomeArquivo = arquivo("cortado" + std::to_string(k) + ".ret", cortes[k].linhas);
        EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }), cortes[k].mensagem) << k;
    }
    for (const char* fixture : {"itau400_retorno.ret", "caixa400_retorno.ret"}) {
        std::vector<std::string> l400 = linhasDe(fixture, 400);
        l400[1] = l400[1].substr(0, 296);
        cob.NomeArquivo = arquivo("cortado400.ret", l400);
        EXPECT_EQ(Mensagem([&] { cob.LerRetorno(); }),
                  "Tamanho de registro diferente de 400 bytes. Tamanho = 296 bytes") << fixture;
    }

    // A detail that cannot be read stops the whole read, and nothing of
    // the file is kept.
    std::vector<std::string> linhas;
    for (std::size_t i = 0; i + 2 <= itau.size(); i += 402) linhas.push_back(itau.substr(i, 400));
    linhas[2].replace(152, 13, "12345ABC00000");
    cob.NomeArquivo = arquivo("ruim.ret", linhas);
    EXPECT_THROW(cob.LerRetorno(), rtl::EConvertError);
    EXPECT_EQ(cob.Titulos().Count(), 0);
}

TEST_F(Arquivos, Report) {
    TgbCobranca vazio;
    EXPECT_EQ(vazio.GerarRelatorio().size(), 9u);

    TgbCobranca cob;
    TgbTitulo t;
    Cedente(t, "341");
    t.NossoNumero = "1234";
    t.ValorDocumento = teste::Reais(10000);
    t.ValorDespesaCobranca = teste::Reais(250);
    t.ValorMoraJuros = teste::Reais(100);
    t.ValorDesconto = teste::Reais(1000);
    t.DataCredito = rtl::EncodeDate(2025, 3, 12);
    Sacado(t.Sacado, tiOutro, "ABC123", "Fulano", "", "", "", "", "", "", "");
    cob.Titulos().Add(t);
    TLinhas r = cob.GerarRelatorio();
    auto tem = [&r](const std::string& linha) { return std::find(r.begin(), r.end(), linha) != r.end(); };
    EXPECT_TRUE(tem("Tipo ocorrência  : Registrar o título no banco"));
    EXPECT_TRUE(tem("Nosso número     : 1234"));
    EXPECT_TRUE(tem("Valor documento  : 100,00"));
    EXPECT_TRUE(tem("Valor desconto   : 10,00"));
    EXPECT_TRUE(tem("Valor mora/juros : 1,00"));
    EXPECT_TRUE(tem("Data crédito     : 12/03/2025"));
    // 100,00 - 2,50 - 10,00 + 1,00
    EXPECT_TRUE(tem("Valor do crédito : 88,50"));
    EXPECT_TRUE(tem(" Nome / CNPJ     : Indústria São João Ltda / 12.345.678/0001-99"));
    EXPECT_TRUE(tem(" Banco/Ag./Conta : 341-7 - Banco Itaú S.A. / 1234 / 67890-1"));
    EXPECT_TRUE(tem(" Código cedente  : 123456-7"));
    EXPECT_TRUE(tem(" Nome / Inscrição: Fulano / ABC123"));
    for (const auto& l : r) EXPECT_EQ(l.find("Vr. desconto/dia"), std::string::npos);
    EXPECT_EQ(r.back(), std::string(80, '-'));
}
