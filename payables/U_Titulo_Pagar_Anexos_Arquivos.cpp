// The payable attachments' file routines.
#include "payables/U_Titulo_Pagar_Anexos_Arquivos.h"

#include <sys/stat.h>

#include <cmath>

#include "platform/rtl/paths.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

// Turns the file name stored with an attachment into something that can be written to disk and
// opened. The size check rests on the size lookup, whose -1 keeps a missing file or a folder from
// passing as an empty one. A stored name goes through the character cleaner twice, once for its
// stem and once for its extension, and the executable test looks only at the name, never at the
// content.
int64_t TamanhoArquivo(const std::string& caminho) {
    struct stat st {};
    if (caminho.empty() || ::stat(caminho.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool ArquivoDentroLimite(const std::string& caminho, int mebibytes) {
    const int64_t tamanho = TamanhoArquivo(caminho);
    // The limit is widened to 64 bits before multiplying; 2048 MiB is 2,147,483,648 bytes, one
    // more than an int holds.
    return tamanho >= 0 && tamanho <= static_cast<int64_t>(mebibytes) * 1048576;
}

std::string NomeArquivoTemporario(const std::string& stem) {
    std::string limpo = stem;
    for (char& c : limpo)
        if (std::string_view(" \"%*,./:<>?\\|").find(c) != std::string_view::npos) c = '_';
    return limpo;
}

std::string NomeArquivoAnexo(const std::string& nomeArquivo) {
    std::string nome = nomeArquivo;
    const size_t barra = nome.find_last_of("/\\");
    if (barra != std::string::npos) nome = nome.substr(barra + 1);
    const size_t ponto = nome.rfind('.');
    const std::string extensao = ponto == std::string::npos ? std::string() : nome.substr(ponto);
    // Traced: "docs/nota.v1.pdf" gives the base name "nota.v1.pdf", extension ".pdf" and stem
    // "nota.v1", cleaned to "nota_v1", so the result is "nota_v1.pdf".
    std::string stem = extensao.empty() ? nome : rtl::StringReplace(nome, extensao, "", rtl::rfReplaceAll);
    stem = NomeArquivoTemporario(stem);
    if (stem.empty()) stem = "anexo";
    // An extension made only of dots would name nothing.
    if (extensao.find_first_not_of('.') == std::string::npos) return stem;
    // The cleaner also replaces dots, so the leading one is cut off first and put back afterwards.
    return stem + NomeArquivoTemporario(extensao.substr(1)).insert(0, ".");
}

std::string PastaAnexos() {
    const std::string pasta = rtl::IncludeTrailingPathDelimiter(rtl::TempFolder()) + "TALVOREN/";
    rtl::ForceDirectories(pasta);
    return pasta;
}

bool TipoExecutavel(const std::string& nome) {
    static const char* const kTipos[] = {".exe", ".com", ".bat", ".cmd", ".scr", ".pif", ".msi", ".msp", ".cpl",
                                         ".vbs", ".vbe", ".js",  ".jse", ".wsf", ".wsh", ".ps1", ".hta", ".reg",
                                         ".lnk", ".jar", ".sh",  ".bash", ".zsh", ".csh", ".ksh", ".run", ".bin",
                                         ".appimage", ".desktop", ".py", ".pl", ".rb", ".php", ".deb", ".rpm"};
    // Trimming first lets "a.EXE " with a trailing blank still match ".exe".
    const std::string ext = rtl::LowerCase(rtl::ExtractFileExt(rtl::Trim(nome)));
    for (const char* t : kTipos)
        if (ext == t) return true;
    return false;
}

bool RecusaAnexoExecutavel(const std::string& nome) {
    if (!TipoExecutavel(nome)) return false;
    ui::MessageDlg("O anexo \"" + nome + "\" é um arquivo executável e não pode ser aberto!", ui::MsgDlgType::mtWarning,
                   ui::mbOK);
    return true;
}

int BufferAnexo(bool encontrado, double mib) {
    if (!encontrado) return 4096;
    // For 2.4 MiB: rounded to 2, plus 5, times 1024 gives 7168 KiB.
    return (static_cast<int>(std::lround(mib)) + 5) * 1024;
}

}  // namespace korva
