// What the screens that run stored document models share: the check that a
// model's stored statement is one query, a field's text in a merged
// document, the configured converter's argument vector, and the office
// suite that converts word-processor files when none is configured.
#pragma once

#include <string>
#include <vector>

namespace db {
class Field;
}

namespace korva::modelo {

// Comments and quoted texts aside, the statement starts with SELECT or
// WITH, holds no second statement and locks no rows.
bool ApenasConsulta(const std::string& sql);
// Null empty, dates as dd/mm/yyyy with the time only when it is not
// midnight, numbers with the decimal comma and no thousands separator.
std::string TextoCampo(const db::Field& f);
// The program and arguments of a configured converter, {arquivo} and
// {pasta} standing for the document and its folder; split at blanks, so no
// shell ever reads a document's name.
std::vector<std::string> ArgumentosConversor(const std::string& comando, const std::string& arquivo);

// The office suite's program that converts documents without a screen
// ("soffice", LibreOffice); tests point it elsewhere.
__attribute__((visibility("default"))) std::string& ProgramaEscritorio();
// Its full path when it is installed (a path, or found on PATH), else "".
__attribute__((visibility("default"))) std::string EscritorioInstalado();
// The binary Word format (.doc): an OLE compound file.
bool DocumentoWordBinario(const std::string& conteudo);
// `arquivo` converted by the office suite into `formato` ("pdf", "docx")
// beside it, in a profile of its own and within a time limit; the new
// file's path. Raises rtl::Exception with the clerk's message.
std::string ConverteComEscritorio(const std::string& arquivo, const std::string& formato);
// The file that goes to the printer queue for a merged document: the
// configured converter's PDF (CONVERSOR_IMPRESSAO_DOCUMENTO), else the
// office suite's. Raises rtl::Exception when neither can convert it.
std::string ArquivoParaImpressao(const std::string& arquivo);
// Whether a merged document can be made printable at all; when not,
// `mensagem` says what to install or configure.
bool ConversorImpressaoDisponivel(std::string& mensagem);

}  // namespace korva::modelo
