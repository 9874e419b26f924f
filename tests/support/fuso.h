// Moments of Brasília put into a test's store. The store keeps the
// machine's wall time (SYSDATE, a row's dates) and the documents write its
// instant in the issuer's zone; a test whose golden documents say
// "10:30:00-03:00" stores the machine's wall time of that instant, so that
// they hold in any zone the machine runs in.
#pragma once

#include <string>

#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/timezone.h"

namespace teste {

// A wall time of Brasília (-03:00) as the machine's wall time.
inline rtl::TDateTime BrasiliaNaMaquina(int ano, int mes, int dia, int hora, int minuto, int segundo) {
    return rtl::UTCToLocal(rtl::IncHour(rtl::EncodeDateTime(ano, mes, dia, hora, minuto, segundo, 0), 3));
}

// The same as a date text of the store ("dd/mm/yyyy hh:nn:ss", for TO_DATE).
inline std::string TextoBrasiliaNaMaquina(int ano, int mes, int dia, int hora, int minuto, int segundo) {
    return rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", BrasiliaNaMaquina(ano, mes, dia, hora, minuto, segundo));
}

}  // namespace teste
