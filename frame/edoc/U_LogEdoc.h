// The progress log of the e-document screens (manager and in-process): one
// routine behind both screens' exibirLog.
#pragma once

#include <string>

#include "platform/ui/extctrls.h"

namespace korva {

// Which lines also come up in a warning box when the setting
// CODIGO_PAIS_EMPRESA is 5860: only the red (error) ones, or every
// non-empty line whatever its colour (the in-process screen).
enum class AvisoLogEdoc { LinhaErro, TodaLinha };

// Appends the text as a line in the colour (bold for any colour but black),
// focuses the log when it can and lets pending messages run; with country
// code 5860 the lines `aviso` names are also shown in a warning box.
void ExibeLogEdoc(ui::ColorLog& log, const std::string& texto, ui::TColor cor,
                  AvisoLogEdoc aviso = AvisoLogEdoc::LinhaErro);

}  // namespace korva
