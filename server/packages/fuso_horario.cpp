// The time zones of the states, once for everything that writes a moment
// into a document: ZONA_HORARIA_UF, the zone of the time-zone database a
// state keeps its legal time in, and FUSO_HORARIO_UF, the state's offset
// now ("-04:00"), both null for a state not known; DATA_HORA_UF, a date
// of the server (SYSDATE, a row's date: the machine's wall time) as the
// instant it names, written in the state's zone with its offset at that
// instant ("2026-12-30T23:30:00-03:00"), in Brasília's zone for a state
// not known.
#include <string>

#include "platform/oracle/packages.h"
#include "platform/oracle/session.h"
#include "platform/oracle/template.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/timezone.h"
#include "server/packages/fuso_horario.h"

namespace server::packages {

namespace {

// The zone of each state: Brasília's for the south, south-east and the
// centre-west's Goiás and Distrito Federal; the north-east and Pará,
// Amapá and Tocantins at -03:00 without Brasília's past daylight time;
// Mato Grosso, Mato Grosso do Sul, Rondônia, Roraima and Amazonas at
// -04:00; Acre at -05:00.
const std::pair<const char*, const char*> kZonasUF[] = {
    {"AC", "America/Rio_Branco"}, {"AL", "America/Maceio"},      {"AM", "America/Manaus"},
    {"AP", "America/Belem"},      {"BA", "America/Bahia"},       {"CE", "America/Fortaleza"},
    {"DF", "America/Sao_Paulo"},  {"ES", "America/Sao_Paulo"},   {"GO", "America/Sao_Paulo"},
    {"MA", "America/Fortaleza"},  {"MG", "America/Sao_Paulo"},   {"MS", "America/Campo_Grande"},
    {"MT", "America/Cuiaba"},     {"PA", "America/Belem"},       {"PB", "America/Fortaleza"},
    {"PE", "America/Recife"},     {"PI", "America/Fortaleza"},   {"PR", "America/Sao_Paulo"},
    {"RJ", "America/Sao_Paulo"},  {"RN", "America/Fortaleza"},   {"RO", "America/Porto_Velho"},
    {"RR", "America/Boa_Vista"},  {"RS", "America/Sao_Paulo"},   {"SC", "America/Sao_Paulo"},
    {"SE", "America/Maceio"},     {"SP", "America/Sao_Paulo"},   {"TO", "America/Araguaina"}};

std::string TextoUF(const rtl::Variant& uf) { return uf.IsNullOrEmpty() ? std::string() : uf.AsString(); }

const char* ZonaDaUF(const std::string& uf) {
    const std::string sigla = rtl::UpperCase(rtl::Trim(uf));
    for (const auto& [s, zona] : kZonasUF)
        if (sigla == s) return zona;
    return nullptr;
}

}  // namespace

std::string ZonaHorariaUF(const std::string& uf) {
    const char* zona = ZonaDaUF(uf);
    return zona ? zona : "America/Sao_Paulo";
}

void RegisterFusoHorario() {
    using Args = std::vector<rtl::Variant>;
    ora::RegisterFunction(
        "KORVA_MAT.ZONA_HORARIA_UF", {{"P_UF"}},
        [](ora::Session&, Args& a) {
            const char* zona = ZonaDaUF(TextoUF(a[0]));
            return zona ? rtl::Variant(std::string(zona)) : rtl::Null();
        },
        ora::ValueKind::Text);
    ora::RegisterFunction(
        "KORVA_MAT.FUSO_HORARIO_UF", {{"P_UF"}},
        [](ora::Session&, Args& a) {
            const char* zona = ZonaDaUF(TextoUF(a[0]));
            if (!zona) return rtl::Null();
            return rtl::Variant(rtl::LocalToISO8601InZone(ora::SysDate(), zona).substr(19));
        },
        ora::ValueKind::Text);
    ora::RegisterFunction(
        "KORVA_MAT.DATA_HORA_UF", {{"P_DATA"}, {"P_UF"}},
        [](ora::Session&, Args& a) {
            if (a[0].IsNullOrEmpty()) return rtl::Null();
            return rtl::Variant(rtl::LocalToISO8601InZone(a[0].AsDateTime(), ZonaHorariaUF(TextoUF(a[1]))));
        },
        ora::ValueKind::Text);
}

}  // namespace server::packages
