// The progress log of the e-document screens (manager and in-process): one
// routine behind both screens' exibirLog.
#pragma once

#include <string>

#include "platform/ui/extctrls.h"

namespace korva {

// Appends the text as a line in the colour (bold for any colour but black),
// focuses the log when it can and lets pending messages run; when the
// setting CODIGO_PAIS_EMPRESA is 5860 a non-empty red (error) line is also
// shown in a warning box.
void ExibeLogEdoc(ui::ColorLog& log, const std::string& texto, ui::TColor cor);

}  // namespace korva
