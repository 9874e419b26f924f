// The zone of the time-zone database a state keeps its legal time in
// (fuso_horario.cpp), for the packages that write a document's moments.
#pragma once

#include <string>

namespace server::packages {

// "America/Manaus" for "AM"; Brasília's zone for a state not known.
std::string ZonaHorariaUF(const std::string& uf);

}  // namespace server::packages
