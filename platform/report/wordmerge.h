// Word-processor files merged without a word processor: a DOCX (Office
// Open XML) or ODT (OpenDocument text) file is a zip of XML parts, and a
// placeholder "<<NAME>>" is text inside them. The word processor splits the
// text of a paragraph into runs wherever formatting, spelling marks or an
// edit history fall, so a placeholder typed once may be spread over several
// runs; the merge joins each paragraph's text, finds the placeholders there
// and writes each value into the run where its placeholder began, keeping
// that run's formatting. Everything else in the file is copied unchanged.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace report {

enum class WordFormat { None, Docx, Odt };

// The format by the file's content, not its name: a zip holding
// "word/document.xml" is DOCX, a zip whose "mimetype" names an OpenDocument
// text is ODT; anything else (a binary .doc, a damaged file) is None.
WordFormat DetectWordFormat(std::string_view file);

// The merged file. `values` maps field names in upper case to their text;
// placeholders match the names without regard to case, a placeholder whose
// name is not among them stays as it is, and a value is never searched
// again (a value holding a placeholder keeps it). Raises EReportError for a
// file of format None.
std::string MergeWordDocument(std::string_view file, const std::map<std::string, std::string>& values);

// The same on one XML part (the text parts of the file): exposed for the
// format's own tests and for callers that hold the part already.
std::string MergeWordXml(std::string_view xml, WordFormat format, const std::map<std::string, std::string>& values);

}  // namespace report
