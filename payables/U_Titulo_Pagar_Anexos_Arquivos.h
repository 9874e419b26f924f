// The file routines of the payable attachments: a file's size and the
// stored-size limit, the name a stored attachment is written under (its
// base name, the characters a file name may not hold replaced) inside the
// library's private temporary folder, and the large-object buffer of the
// connection that reads it back.
#pragma once

#include <cstdint>
#include <string>

namespace korva {

// Size of the file in bytes; -1 when there is no such file.
int64_t TamanhoArquivo(const std::string& caminho);
// The file exists and holds at most `mebibytes` × 1,048,576 bytes.
bool ArquivoDentroLimite(const std::string& caminho, int mebibytes);
// The stem with each of  "%*,./:<>?\|  (and the blank) replaced by "_".
std::string NomeArquivoTemporario(const std::string& stem);
// The name a stored NOME_ARQUIVO is written under: its base name (folder
// parts of either separator dropped), its extension (from the last ".")
// removed wherever it occurs, the stem cleaned and the extension put back
// once; "anexo" stands for a stem that comes out empty.
std::string NomeArquivoAnexo(const std::string& nomeArquivo);
// The folder attachments are opened from: the private temporary folder's
// "TALVOREN/", created with its missing parents.
std::string PastaAnexos();
// A type the desktop would run rather than show (programs, scripts,
// installers, shortcuts), by the name's extension.
bool TipoExecutavel(const std::string& nome);
// Every screen that opens an attachment asks this first: for a type the
// desktop would run it tells the user so and returns true (open nothing).
bool RecusaAnexoExecutavel(const std::string& nome);
// The read buffer in KiB for a stored content of `mib` MiB (rounded):
// (mib + 5) × 1024; 4096 when the attachment was not found.
int BufferAnexo(bool encontrado, double mib);

}  // namespace korva
