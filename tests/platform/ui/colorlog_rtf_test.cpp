// The coloured log as rich text: what it saves reads back with its colours
// and weights, and a log a rich edit of the original system stored (its
// colour table, bold, Windows-1252 escapes, generator group) loads as the
// same coloured lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/colorlog_rtf.h"

using namespace ui;

namespace {

TEST(ColorLogRtf, OsTextosSalvosVoltamComCoresNegritoEAcentos) {
    ColorLog log(nullptr);
    log.Add("   Iniciando o envio da NFC-e...", clBlack, fsBold);
    log.Add("   Atenção! Rejeição {chave} C:\\pasta", clRed, fsBold);
    log.Add("   Cupom autorizado – € 10,00", clGreen, 0);
    log.Add("", clWindowText, 0);
    log.Add("   linha comum", clWindowText, 0);
    const std::string rtf = SalvaLogRtf(log);
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
    // Windows-1252 escapes for the accented letters, no raw UTF-8.
    EXPECT_NE(rtf.find("Aten\\'e7\\'e3o"), std::string::npos);
    EXPECT_NE(rtf.find("\\red255\\green0\\blue0;"), std::string::npos);
    for (unsigned char c : rtf) EXPECT_LT(c, 0x80u);

    ColorLog lido(nullptr);
    CarregaLogRtf(lido, rtf);
    ASSERT_EQ(lido.Count(), log.Count());
    for (int i = 0; i < log.Count(); ++i) {
        EXPECT_EQ(lido.Lines(i).Text, log.Lines(i).Text) << i;
        EXPECT_EQ(lido.Lines(i).Color, log.Lines(i).Color) << i;
        EXPECT_EQ(lido.Lines(i).Style, log.Lines(i).Style) << i;
    }
}

TEST(ColorLogRtf, UmLogGravadoPorUmRichEditCarregaComSuasCores) {
    const std::string gravado =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}\r\n"
        "{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}\r\n"
        "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\cf1\\lang1046\\b\\f0\\fs16    Iniciando o "
        "envio da NFC-e...\\par\r\n"
        "\\cf2    Aten\\'e7\\'e3o! Rejei\\'e7\\'e3o: Duplicidade de NF-e\\par\r\n"
        "\\cf3\\b0    Cupom autorizado \\u8364?\\par\r\n"
        "}\r\n";
    ColorLog log(nullptr);
    log.Add("linha antiga", clBlue, 0);
    CarregaLogRtf(log, gravado);
    ASSERT_EQ(log.Count(), 3);
    EXPECT_EQ(log.Lines(0).Text, "   Iniciando o envio da NFC-e...");
    EXPECT_EQ(log.Lines(0).Color, clBlack);
    EXPECT_EQ(log.Lines(0).Style, fsBold);
    EXPECT_EQ(log.Lines(1).Text, "   Atenção! Rejeição: Duplicidade de NF-e");
    EXPECT_EQ(log.Lines(1).Color, clRed);
    EXPECT_EQ(log.Lines(1).Style, fsBold);
    EXPECT_EQ(log.Lines(2).Text, "   Cupom autorizado €");
    EXPECT_EQ(log.Lines(2).Color, clGreen);
    EXPECT_EQ(log.Lines(2).Style, 0u);
}

TEST(ColorLogRtf, UmTextoSemRtfCarregaComoLinhasSimples) {
    ColorLog log(nullptr);
    CarregaLogRtf(log, "   primeira\r\n   segunda");
    ASSERT_EQ(log.Count(), 2);
    EXPECT_EQ(log.Lines(1).Text, "   segunda");
    EXPECT_EQ(log.Lines(1).Color, clWindowText);
}

}  // namespace
