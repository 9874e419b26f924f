// What both e-document screens do alike when they print or preview their
// documents: the pending test (no authorised representation yet), the
// outcome message of a print run, a file name from the database reduced to
// its last part, and the merged "<prefix><ddmmyyyyhhmmss>.pdf" of the
// temporary folder handed to the viewer or the printer by path, and the
// company logo a report takes the first time it prints.
#pragma once

#include <string>
#include <vector>

namespace db {
class Dataset;
}
namespace report {
class ImageElement;
}

namespace korva {

// A document without an authorised representation yet: not authorised
// ("A") and of normal emission (form 1).
bool DocumentoPendenteImpressao(db::Dataset& documento);

// The numbers joined by ", ".
std::string JuntaNumerosImpressao(const std::vector<std::string>& numeros);

// The outcome of a print run: nothing printed, the warning naming the
// skipped documents; some printed and some skipped, that warning and
// "OS outros Documentos Selecionados foram impressos!"; everything printed,
// "Documentos impressos na impressora padrão!".
void MensagemResultadoImpressao(const std::vector<std::string>& naoImpressos, bool impresso);

// A file name the database or a peer gives, without any folder it may
// carry; "", "." and ".." raise.
std::string NomeArquivoImpressao(const std::string& nome);

// The access key as the name of a document's file (key + extensao): only a
// key of 44 digits names a file; anything else raises, naming the key.
std::string NomeArquivoChave(const std::string& chave, const std::string& extensao);

// Merges the PDF files, in order, into prefixo + the current date and time
// as ddmmyyyyhhnnss + ".pdf" of the temporary folder and hands the merged
// file by path to the printer (imprimir) or to the PDF viewer; returns its
// path. A print that did not happen (the clerk was told why) raises EAbort.
std::string EntregaPdfsMesclados(const std::vector<std::string>& arquivos, const std::string& prefixo, bool imprimir);

// The logo of a report, put in the first time the report prints in the
// life of its screen (the image's Tag says so) and kept for later runs; a
// hidden image gets none, and a logo that cannot be read leaves the report
// without it.
void CarregaLogotipoRelatorio(report::ImageElement* imagem);

}  // namespace korva
