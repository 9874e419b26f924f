/*
 * Checks the PIX payload text, the receiver and key rules, and the JSON bodies of charges, without
 * any network call. Payloads are compared whole against a known one or split into fields by
 * Campos, which also catches lengths that do not add up. Refused input must surface as an
 * exception, in several places with its exact message.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "banking/pix/pixBoleto.h"
#include "banking/pix/pixBrCode.h"
#include "banking/pix/pixPSP.h"
#include "platform/rtl/exception.h"

using namespace pix;

namespace {

// Top-level EMV fields of a payload, by id.
std::map<std::string, std::string> Campos(const std::string& p) {
    // Each field is a two-digit id, a two-digit length and the value: "5913Fulano de Tal" is id 59
    // with 13 characters, so the next field starts 17 further on. Templates such as 26 and 62 stay
    // unsplit in the map.
    std::map<std::string, std::string> m;
    size_t i = 0;
    while (i + 4 <= p.size()) {
        std::string id = p.substr(i, 2);
        size_t len = std::stoul(p.substr(i + 2, 2));
        m[id] = p.substr(i + 4, len);
        i += 4 + len;
    }
    // A length running past the end, or leftover characters too short for a header, leaves i
    // different from the size.
    EXPECT_EQ(i, p.size());
    return m;
}

}  // namespace

TEST(PixBrCode, Crc16OfCheckStringAndOfPublishedPayload) {
    EXPECT_EQ(CRC16CCITT("123456789"), "29B1");
    // The static example of the Banco Central's BR Code manual.
    const std::string publicado =
        "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
        "5913Fulano de Tal6008BRASILIA62070503***63041D3D";
    // The checksum covers everything before its own four digits, including the "6304" that
    // announces them.
    EXPECT_EQ(CRC16CCITT(publicado.substr(0, publicado.size() - 4)), "1D3D");
    TDadosBrCode d;
    d.Nome = "Fulano de Tal";
    d.Cidade = "BRASILIA";
    EXPECT_EQ(GerarBrCodeEstatico(d, "123e4567-e12b-12d1-a456-426655440000", ""), publicado);
}

TEST(PixBrCode, DynamicPayloadCarriesLocationTxidAndAmountRules) {
    TDadosBrCode d;
    d.Nome = "Padaria São João";
    d.Cidade = "São Paulo";
    d.CEP = "01310-100";
    std::string p = GerarBrCodeDinamico(d, " https://pix.itau.com.br/qr/v2/abc-123 ");
    auto f = Campos(p);
    EXPECT_EQ(f["00"], "01");
    EXPECT_EQ(f["26"], "0014br.gov.bcb.pix2529pix.itau.com.br/qr/v2/abc-123");
    EXPECT_EQ(f["59"], "Padaria Sao Joao");
    EXPECT_EQ(f["60"], "Sao Paulo");
    EXPECT_EQ(f["61"], "01310100");
    // Without a TxId the field carries "***"; without an amount, field 54 is left out altogether.
    EXPECT_EQ(f["62"], "0503***");
    EXPECT_EQ(f.count("54"), 0u);
    EXPECT_EQ(f["63"], CRC16CCITT(p.substr(0, p.size() - 4)));

    d.TxId = "TX1";
    d.Valor = 10.5;
    f = Campos(GerarBrCodeDinamico(d, "pix.example/loc/1"));
    EXPECT_EQ(f["62"], "0503TX1");
    EXPECT_EQ(f["54"], "10.50");

    // Field 54 takes 13 characters: the largest amount fits, past it (or
    // no number at all) nothing is built.
    d.Valor = 9999999999.99;
    EXPECT_EQ(Campos(GerarBrCodeDinamico(d, "pix.example/loc/1"))["54"], "9999999999.99");
    // 9999999999.995 rounds up to 10000000000.00, which takes 14 characters, one too many.
    for (double v : {9999999999.995, 1e30, 2.5e307, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
        d.Valor = v;
        EXPECT_THROW(GerarBrCodeDinamico(d, "pix.example/loc/1"), EACBrPixException) << v;
        EXPECT_THROW(GerarBrCodeEstatico(d, "chave@example.com", ""), EACBrPixException) << v;
    }
}

TEST(PixBrCode, ReceiverTextIsCleanedAndLimited) {
    TACBrPixRecebedor r;
    r.SetNome("  José da Silva Comércio de Alimentos ");
    // Trimming and accent removal come before the cut at 25 characters, so leading blanks use up
    // none of them. The city is cut at 15.
    EXPECT_EQ(r.Nome(), "Jose da Silva Comercio de");
    r.SetCidade("Ribeirão das Neves do Sul");
    EXPECT_EQ(r.Cidade(), "Ribeirao das Ne");
    r.SetCEP("30.130-000");
    EXPECT_EQ(r.CEP(), "30130000");
    // The tab and the euro sign become one space each, although the euro takes three bytes in
    // UTF-8; the line break is kept.
    EXPECT_EQ(RemoverAcentos("Ação\t€\n"), "Acao  \n");
    EXPECT_THROW(r.SetUF("XX"), EACBrPixException);
    r.SetUF(" MG ");
    EXPECT_EQ(r.UF(), "MG");
    EXPECT_THROW(r.SetCodCategoriaComerciante(99), EACBrPixException);
    r.SetCodCategoriaComerciante(5411);
    EXPECT_EQ(r.CodCategoriaComerciante(), 5411);
}

TEST(PixBrCode, KeyTypes) {
    // Valid keys sit beside near misses: a changed check digit, a phone one digit short, an
    // address without a domain, a UUID without hyphens.
    struct Caso {
        const char* chave;
        TACBrPIXTipoChave tipo;
    } casos[] = {
        {"52998224725", tchCPF},          {"52998224726", tchNenhuma},
        {"11222333000181", tchCNPJ},      {"11222333000182", tchNenhuma},
        {"+5511987654321", tchCelular},   {"+551198765432", tchNenhuma},
        {"fulano@exemplo.com.br", tchEmail}, {"fulano@", tchNenhuma},
        {"123e4567-e12b-12d1-a456-426655440000", tchAleatoria},
        {"123e4567e12b12d1a456426655440000", tchNenhuma}, {"", tchNenhuma},
    };
    for (const Caso& c : casos) EXPECT_EQ(DetectarTipoChave(c.chave), c.tipo) << c.chave;

    TPixCDPSPItau psp;
    try {
        psp.SetChavePIX("chave-errada");
        // FAIL records the failure and returns; it throws nothing, so the catch below cannot
        // swallow it.
        FAIL() << "no exception";
    } catch (const EACBrPixException& e) {
        EXPECT_EQ(e.Message, "Chave Inválida: chave-errada");
    }
    // Blanks are trimmed before the type is detected, and the trimmed key is what gets stored.
    psp.SetChavePIX(" 52998224725 ");
    EXPECT_EQ(psp.ChavePIX(), "52998224725");
    EXPECT_EQ(psp.TipoChave(), tchCPF);
}

TEST(PixBrCode, StaticPayloadCollectsMissingData) {
    TPixCDLoc c;
    try {
        // All problems arrive in one exception, a line each. An empty key counts twice, as missing
        // and as invalid.
        c.GerarQRCodeEstatico("", "", "", 0);
        FAIL() << "no exception";
    } catch (const EACBrPixException& e) {
        EXPECT_EQ(e.Message,
                  "Nome do Recebedor não informado\nCidade do Recebedor não informada\n"
                  "Chave Pix não informada\nChave Pix inválida\n");
    }
    try {
        // The dynamic code carries a location instead of a key, so just name and city are
        // demanded.
        c.GerarQRCodeDinamico("pix.example/loc/1");
        FAIL() << "no exception";
    } catch (const EACBrPixException& e) {
        EXPECT_EQ(e.Message, "Nome do Recebedor não informado\nCidade do Recebedor não informada\n");
    }
}

TEST(PixCobranca, DebtorRule) {
    // A blank name means no debtor at all, whatever the document says.
    EXPECT_TRUE(MontarDevedor("  ", "123.456.789-09").empty());
    EXPECT_EQ(MontarDevedor("Maria", "529.982.247-25").dump(), R"({"cpf":"52998224725","nome":"Maria"})");
    EXPECT_EQ(MontarDevedor("Loja", "11.222.333/0001-81").dump(), R"({"cnpj":"11222333000181","nome":"Loja"})");
    // "./-" has no digits left once punctuation is stripped, so it counts as no document.
    for (const char* doc : {"", "./-"}) {
        try {
            MontarDevedor("Maria", doc);
            FAIL() << "no exception for '" << doc << "'";
        } catch (const EACBrPixException& e) {
            EXPECT_EQ(e.Message, "Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ");
        }
    }
}

TEST(PixCobranca, ExpiryInSeconds) {
    rtl::TDateTime agora = rtl::EncodeDateTime(2024, 3, 10, 14, 0, 0, 0);
    // From 14:00 on the 10th to midnight on the 15th there are 4 whole days: 4 * 86400 + 172800 =
    // 518400. The part of a day is dropped.
    EXPECT_EQ(CalcularTempoExpiracao(agora, rtl::EncodeDate(2024, 3, 15)), 518400);
    EXPECT_EQ(CalcularTempoExpiracao(agora, rtl::EncodeDate(2024, 3, 10)), 172800);
    EXPECT_LT(CalcularTempoExpiracao(agora, rtl::EncodeDate(2024, 3, 8)), 172800);
    // Past due dates are not held at zero: three whole days back give -259200 + 172800 = -86400.
    EXPECT_LT(CalcularTempoExpiracao(agora, rtl::EncodeDate(2024, 3, 7)), 0);
    // Far due dates pass what 32 bits hold: 27,688 whole days to 2099-12-31.
    EXPECT_EQ(CalcularTempoExpiracao(agora, rtl::EncodeDate(2099, 12, 31)), 27688LL * 86400 + 172800);
    // A date is a plain double here, so values with no whole number of seconds can arrive and must
    // be refused, not converted.
    EXPECT_THROW(CalcularTempoExpiracao(agora, std::numeric_limits<double>::quiet_NaN()), rtl::EConvertError);
    EXPECT_THROW(CalcularTempoExpiracao(agora, 1e300), rtl::EConvertError);
}

TEST(PixCobranca, ChargeBodies) {
    TCobranca c;
    c.TempoExpiracao = 518400;
    c.ValorOriginal = 123.45678;
    c.CompradorNome = "Maria";
    c.CompradorDocumento = "529.982.247-25";
    // Comparing the dumped text fixes the order of the keys as well as their values. Amounts are
    // text with two decimals: 123.45678 becomes "123.46".
    EXPECT_EQ(CorpoCobrancaImediata("k", c).dump(),
              R"({"calendario":{"expiracao":518400},"devedor":{"cpf":"52998224725","nome":"Maria"},)"
              R"("valor":{"original":"123.46","modalidadeAlteracao":0},"chave":"k"})");

    // Clearing the name is enough to drop "devedor", though the document is still set.
    c.CompradorNome.clear();
    c.Vencimento = rtl::EncodeDate(2024, 5, 20);
    c.DiasPagarAposVenc = 30;
    c.ValorOriginal = 100;
    c.MultaModaliade = 2;
    c.MultaValorPerc = 2;
    c.DescontoModaliade = 2;
    c.DescontoValorPerc = 5;
    EXPECT_EQ(CorpoCobrancaVencimento("k", c).dump(),
              R"({"calendario":{"dataDeVencimento":"2024-05-20","validadeAposVencimento":30},)"
              R"("valor":{"original":"100.00","multa":{"modalidade":2,"valorPerc":"2.00"},)"
              R"("desconto":{"modalidade":2,"descontoDataFixa":[{"data":"2024-05-20","valorPerc":"5.00"}]}},"chave":"k"})");
    // Modality 2 wraps the percentage in a list dated with the due date; modality 3 puts it
    // directly in the discount.
    c.DescontoModaliade = 3;
    EXPECT_EQ(CorpoCobrancaVencimento("k", c)["valor"]["desconto"].dump(), R"({"modalidade":3,"valorPerc":"5.00"})");
}
