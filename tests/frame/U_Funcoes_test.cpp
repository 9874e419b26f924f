// Text, number, check-digit and digest routines: tables of known answers,
// including public bank-slip and access-key examples.
#include <gtest/gtest.h>

#include <cstring>

#include "frame/U_Funcoes.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"

using namespace korva;

TEST(Funcoes, PaddingAndBlanks) {
    EXPECT_EQ(CompletaZerosEsquerda("123", 6), "000123");
    EXPECT_EQ(CompletaZerosEsquerda("1234567", 6), "1234567");
    EXPECT_EQ(CompletaZerosEsquerda("", 3), "000");
    EXPECT_EQ(AlinhaDireita("ab", 5), "   ab");
    EXPECT_EQ(AlinhaDireita("ação", 6), "  ação");  // counts characters, not bytes
    EXPECT_EQ(AlinhaDireita("abc", 0), "abc");
    EXPECT_EQ(RemoveEspacosEsquerda("   ab"), "ab");
    EXPECT_EQ(RemoveEspacosDireita("ab  "), "ab");
    EXPECT_EQ(RemoveEspacos("  a b  "), "a b");
    EXPECT_EQ(RemoveEspacos("\ta\t"), "\ta\t");  // only code 32
    EXPECT_EQ(RemoveEspacos("   "), "");
    EXPECT_EQ(RepeteCaractere(U'=', 3), "===");
    EXPECT_EQ(RepeteCaractere(U'ç', 2), "çç");
    EXPECT_EQ(RepeteCaractere(U'x', -1), "");
    EXPECT_EQ(SomenteDigitos("12.345.678/0001-90"), "12345678000190");
    EXPECT_EQ(NumeroCom14Digitos("12.345.678/0001-90"), "12345678000190");
    EXPECT_EQ(NumeroCom14Digitos("123.456.789-09"), "00012345678909");
    EXPECT_EQ(NumeroCom14Digitos(""), "00000000000000");
    EXPECT_EQ(TrocaCaractere("a.b.ç", U'.', U'ç'), "açbçç");
    EXPECT_EQ(RemoveTrecho("abcdef", 2, 3), "aef");
    EXPECT_EQ(RemoveTrecho("açãof", 2, 2), "aof");
}

TEST(Funcoes, RemoveAcentosFollowsItsTable) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", ""},
        {"ÀÁÂÃÄÅÆ", "AAAAAAA"},
        {"Ç ç ¢", "C c c"},
        {"ÈÉÊË èéêë", "EEEE eeee"},
        {"ÌÍÎÏ¡ ìíîï", "IIIII iiii"},
        {"Ð Ñ ñ", "D N n"},
        {"ÒÓÔÕÖØ òóôõöø§°º", "OOOOOO ooooooooo"},
        {"ÙÚÛ ùúûµ", "UUU uuuu"},
        {"ÝŸ ýÿ¥", "YY yyy"},
        {"ß", "b"},
        {"àáâãäåæ¦ª", "aaaaaaaaa"},
        {"m² m³", "m2 m3"},
        {"ŒœŠŽžƒ", "RSSZzf"},
        {"a\"b'c£¤©¬±¶¼½¾¿Þ÷þ”†‡d", "a b c                d"},
        // Kept as they are: ×, Ü, ð, ü and plain text.
        {"×Üðü", "×Üðü"},
        {"São Paulo - Açaí", "Sao Paulo - Acai"},
    };
    for (const Case& c : cases) EXPECT_EQ(RemoveAcentos(c.in), c.out) << c.in;
}

TEST(Funcoes, ConverteTextoValorNeedsTheCommaSeparator) {
    EXPECT_DOUBLE_EQ(ConverteTextoValor("1.234,56", -1), 1234.56);
    EXPECT_DOUBLE_EQ(ConverteTextoValor("1.234.567", -1), 1234567);
    EXPECT_DOUBLE_EQ(ConverteTextoValor("abc", -1), -1);
    EXPECT_DOUBLE_EQ(ConverteTextoValor("", 7.5), 7.5);
    rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
    const rtl::FormatSettings saved = fs;
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ',';
    double ponto = ConverteTextoValor("1.234,56", -1);
    double simples = ConverteTextoValor("12.5", -1);
    fs = saved;
    EXPECT_DOUBLE_EQ(ponto, -1);
    EXPECT_DOUBLE_EQ(simples, -1);
}

TEST(Funcoes, ArredondaCasasRoundsTheBinaryValueHalfToEven) {
    struct Case {
        uint8_t casas;
        double valor, esperado;
    };
    const Case cases[] = {
        {2, 0.125, 0.12},  {2, 0.135, 0.14}, {2, 0.375, 0.38}, {2, 2.675, 2.67},
        {2, 1.005, 1.00},  {0, 2.5, 2.0},    {0, 3.5, 4.0},    {0, -2.5, -2.0},
        {2, -0.125, -0.12}, {3, 1.2345, 1.234}, {2, 10.0, 10.0}, {4, 0.00005, 0.0001},  // the binary value lies above the half
        {2, 1234567.891, 1234567.89},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ArredondaCasas(c.casas, c.valor), c.esperado)
            << int(c.casas) << " " << c.valor;
}

TEST(Funcoes, DateTimeAndNullHelpers) {
    TDataHoraDecomposta partes;
    DecompoeDataHora(partes, rtl::EncodeDateTime(2024, 2, 29, 23, 58, 7, 123));
    EXPECT_EQ(partes.Ano, 2024);
    EXPECT_EQ(partes.Mes, 2);
    EXPECT_EQ(partes.Dia, 29);
    EXPECT_EQ(partes.Hora, 23);
    EXPECT_EQ(partes.Minuto, 58);
    EXPECT_EQ(partes.Segundo, 7);
    EXPECT_EQ(partes.Milissegundo, 123);

    EXPECT_EQ(NvlVariant(rtl::Null(), 5), rtl::Variant(5));
    EXPECT_EQ(NvlVariant("x", 5), rtl::Variant("x"));
    EXPECT_TRUE(NvlVariant(rtl::Variant(), 5).IsEmpty());  // only Null is replaced

    auto caminho = CaminhoModulo();
    ASSERT_NE(caminho, nullptr);
    EXPECT_GT(std::strlen(caminho.get()), 0u);
    EXPECT_LE(std::strlen(caminho.get()), 260u);
    EXPECT_EQ(caminho.get()[0], '/');  // a full path, whatever the working folder
}

TEST(Funcoes, BarCodeGeneralCheckDigit) {
    struct Case {
        const char* codigo;
        bool valido;
    };
    const Case cases[] = {
        {"00193373700000001000500940144816060680935031", true},
        {"23797404300001240200448056168623793601105800", true},
        {"00194373700000001000500940144816060680935031", false},  // digit 5 altered
        {"00193373700000001000500940144816060680935032", false},  // last digit altered
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(DigitoCodigoBarras(c.codigo), c.valido) << c.codigo;
    EXPECT_THROW(DigitoCodigoBarras("0019337370000000100050094014481606068093503X"),
                 rtl::EConvertError);
}

TEST(Funcoes, TypedLineFieldCheckDigits) {
    struct Case {
        const char* linha;
        bool valida;
    };
    const Case cases[] = {
        {"00190500954014481606906809350314337370000000100", true},
        {"23790448095616862379336011058009740430000124020", true},
        {"00190500944014481606906809350314337370000000100", false},  // field 1
        {"00190500954014481606806809350314337370000000100", false},  // field 2
        {"00190500954014481606906809350324337370000000100", false},  // field 3
        // The general digit, due factor and value are not checked here.
        {"00190500954014481606906809350314000000000000000", true},
        {"0019050095401448160690680935031433737000000010", false},  // 46 digits
    };
    for (const Case& c : cases) EXPECT_EQ(ValidaLinhaDigitavel(c.linha), c.valida) << c.linha;
}

TEST(Funcoes, Modulo11Variants) {
    struct Pesos27 {
        const char* numero;
        const char* digito;
    };
    const Pesos27 p27[] = {{"1", "9"}, {"0000001", "9"}, {"1234567", "4"},
                           {"0", "0"}, {"9", "4"},       {"25", "6"}};
    for (const Pesos27& c : p27) EXPECT_EQ(DigitoModulo11Pesos27(c.numero), c.digito) << c.numero;

    // Access keys: the 44th digit is the modulo 11 of the first 43 with weights 2..9.
    struct Chave {
        const char* chave;
        bool valida;
        const char* resto;
    };
    const Chave chaves[] = {
        {"41170706117473000150550010000463202612756525", true, "6"},
        {"26180875335849000115550010000016871192213331", true, "10"},  // remainder 10 gives 1
        {"42210775277525000178550030000266631762885493", true, "8"},
        {"43120178408960000182570010000000041000000047", false, "7"},  // 11 - 7 is 4
        {"35190611111111111111570040000222221000222222", false, "4"},
    };
    for (const Chave& c : chaves) {
        std::string k = c.chave;
        EXPECT_EQ(DigitoModulo11Pesos(k.substr(0, 43), 9, false) == k.substr(43), c.valida) << k;
        EXPECT_EQ(DigitoModulo11Pesos(k.substr(0, 43), 9, true), c.resto) << k;
    }
    // Remainders 0 and 1 give 0.
    EXPECT_EQ(DigitoModulo11Pesos("0", 9, false), "0");
    EXPECT_EQ(DigitoModulo11Pesos("5", 9, true), "10");  // 5 x 2 = 10
    EXPECT_EQ(DigitoModulo11Pesos("5", 9, false), "1");
    EXPECT_EQ(DigitoModulo11Pesos("6", 9, true), "1");   // 12 mod 11
    EXPECT_EQ(DigitoModulo11Pesos("6", 9, false), "0");
    // A lower top weight restarts sooner: 1,1,1 with weights 2,3,2 sums 7.
    EXPECT_EQ(DigitoModulo11Pesos("111", 3, true), "7");
    EXPECT_EQ(DigitoModulo11Pesos("111", 9, true), "9");
}

TEST(Funcoes, DigitoModuloSkipsNonDigits) {
    struct Case {
        const char* digitos;
        int modulo;
        int esperado;
    };
    const Case cases[] = {
        {"0063504142", 10, 9}, {"0063504142", 11, 1}, {"261533", 10, 4}, {"261533", 11, 9},
        {"2615-33", 11, 9},    {"26.15.33", 10, 4},   {"", 10, 0},       {"0000", 11, 0},
        {"1234-5", 11, 5},     {"5", 11, 1},          // remainder 10 gives 1
        {"6", 11, 0},          // remainder 1 gives 0
        {"5", 10, 9},          // the product 10 counts as 1
        {"0063504142", 7, 0},  // only 10 and 11 are known
    };
    for (const Case& c : cases)
        EXPECT_EQ(DigitoModulo(c.digitos, c.modulo), c.esperado) << c.digitos << " " << c.modulo;
}

TEST(Funcoes, Sha1AndItsTextForms) {
    struct Case {
        const char* texto;
        const char* hex;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        // Technical-responsible code followed by an access key (hashCSRT input).
        {"K7P2Q9X441170706117473000150550010000463202612756525",
         "a96a8879000af59ef694b37e06b434e515d447a7"},
    };
    for (const Case& c : cases) EXPECT_EQ(HexSha1(Sha1Texto(c.texto)), c.hex) << c.texto;
    // Characters up to 255 are single bytes: "ção" hashes as E7 E3 6F.
    EXPECT_EQ(Base64Texto("ção"), "v+Dl");
    EXPECT_THROW(Sha1Texto("€"), rtl::EConvertError);
}

TEST(Funcoes, Base64TextoUsesTheDigitsFirstAlphabet) {
    struct Case {
        const char* texto;
        const char* codificado;
    };
    const Case cases[] = {
        {"abc", "OM9Z"}, {"ab", "OM8"}, {"a", "OG"}, {"", ""}, {"Man", "JM5k"},
    };
    for (const Case& c : cases) EXPECT_EQ(Base64Texto(c.texto), c.codificado) << c.texto;
    // "+" and "/" end the alphabet: 0xFB 0xFF encodes as 62, 63, then 60.
    EXPECT_EQ(Base64Texto("\xc3\xbb\xc3\xbf"), "+/y");
    EXPECT_THROW(Base64Texto("€"), rtl::EConvertError);
}
