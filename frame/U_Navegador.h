// Web addresses handed to the desktop's browser, through the same
// replaceable executor as the files of U_KORVA.h (DefineExecutorArquivo,
// verb "url"), so that tests and batch runs see what would be opened.
#pragma once

#include <string>

namespace korva {

// Only an absolute http or https address with a host and without user
// information is handed over; true when it was.
bool AbreEndereco(const std::string& endereco);

}  // namespace korva
