// The payable attachments' file routines: the stored-size limit, the name
// a stored attachment is written under and the read buffer.
#include <gtest/gtest.h>

#include <string>

#include "payables/U_Titulo_Pagar_Anexos_Arquivos.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/paths.h"

namespace {

TEST(AnexosTituloPagar, TheLimitAcceptsExactly25MiB) {
    const std::string pasta = korva::PastaAnexos();
    const std::string arquivo = rtl::SafeJoin(pasta, "limite.bin");
    rtl::WriteFileBytes(arquivo, std::string(26214400, 'x'));
    EXPECT_EQ(korva::TamanhoArquivo(arquivo), 26214400);
    EXPECT_TRUE(korva::ArquivoDentroLimite(arquivo, 25));
    rtl::WriteFileBytes(arquivo, std::string(26214401, 'x'));
    EXPECT_FALSE(korva::ArquivoDentroLimite(arquivo, 25));
    rtl::DeleteFile(arquivo);
    EXPECT_EQ(korva::TamanhoArquivo(arquivo), -1);
    EXPECT_FALSE(korva::ArquivoDentroLimite(arquivo, 25));
    EXPECT_EQ(korva::TamanhoArquivo(pasta), -1);  // a folder is no file
}

TEST(AnexosTituloPagar, StoredNamesAreCutToTheirBaseNameAndCleaned) {
    const struct {
        const char* armazenado;
        const char* escrito;
    } casos[] = {
        {"nota.fiscal.pdf", "nota_fiscal.pdf"},
        {"a b:c?.txt", "a_b_c_.txt"},
        {"x.pdf.pdf", "x.pdf"},
        {"../../x", "x"},
        {"/etc/passwd", "passwd"},
        {"C:\\Temp\\boleto.pdf", "boleto.pdf"},
        {"..", "anexo"},
        {"", "anexo"},
        {"semextensao", "semextensao"},
    };
    for (const auto& c : casos) EXPECT_EQ(korva::NomeArquivoAnexo(c.armazenado), c.escrito) << c.armazenado;
    EXPECT_EQ(korva::NomeArquivoTemporario(" \"%*,./:<>?\\|ok"), "_____________ok");
}

TEST(AnexosTituloPagar, TheReadBufferFollowsTheStoredSize) {
    EXPECT_EQ(korva::BufferAnexo(true, 20), 25 * 1024);
    EXPECT_EQ(korva::BufferAnexo(true, 0), 5 * 1024);  // 0.4 MiB rounds to 0
    EXPECT_EQ(korva::BufferAnexo(false, 0), 4096);
    const std::string pasta = korva::PastaAnexos();
    EXPECT_EQ(pasta, rtl::IncludeTrailingPathDelimiter(rtl::TempFolder()) + "TALVOREN/");
    EXPECT_TRUE(rtl::DirectoryExists(pasta));
}

}  // namespace
