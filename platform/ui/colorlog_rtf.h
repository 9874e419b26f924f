// The coloured log (ColorLog) as rich text, the way a rich edit saves and
// loads itself, so that a log kept in the database by the original system
// reads back with its colours and one written here reads there.
#pragma once

#include <string>

#include "platform/ui/extctrls.h"

namespace ui {

// RTF 1 in the Windows-1252 code page: a colour table of the lines'
// colours (system colours as the automatic colour), \b for bold lines, one
// \par a line.
std::string SalvaLogRtf(const ColorLog& log);
// Replaces the log's lines by those of a rich text: a paragraph is a line,
// its colour and weight those in force at its first character; fonts, the
// style sheet and other destinations are skipped. A text that is not rich
// text is taken as plain lines.
void CarregaLogRtf(ColorLog& log, const std::string& rtf);

}  // namespace ui
