// Instants and the wall times of named zones. The clock (clock.h) reads the
// machine's local wall time; a document or a peer's answer writes the
// instant in a zone of its own (the issuer's state, the authority's), with
// that zone's real offset at the instant, whatever the machine's zone.
//
// The zones are the IANA names of the system's time-zone database
// ("America/Sao_Paulo"), read from its compiled files (/usr/share/zoneinfo,
// or $TZDIR) once per zone and kept; the process's TZ is never changed, so
// any thread may ask at any time.
#pragma once

#include <string>

#include "platform/rtl/datetime.h"

namespace rtl {

// A wall time and its offset from UTC in minutes (-180 in Brasília).
struct ZonedTime {
    TDateTime wall = 0;
    int offsetMinutes = 0;
};

// The machine's local wall time (the clock's Now(), the store's SYSDATE)
// as the UTC instant it names, by the system's zone.
TDateTime LocalToUTC(TDateTime localWall);
// A UTC instant as the machine's local wall time, the form the store keeps.
TDateTime UTCToLocal(TDateTime utc);
// The instant of the installed clock, in UTC.
TDateTime NowUTC();
// An ISO 8601 moment as the machine's wall time: brought from its offset
// when it carries one, as written when not; false when it does not read.
bool TryISO8601ToLocal(const std::string& text, TDateTime& out);

// The UTC instant as wall time and offset of the zone; false when the zone
// is not a name of the database (or its file does not read).
bool TryUTCToZone(TDateTime utc, const std::string& zone, ZonedTime& out);
// The same; an unknown zone raises EConvertError.
ZonedTime UTCToZone(TDateTime utc, const std::string& zone);

// "2026-12-31T23:30:00-03:00": the UTC instant in the zone, to the second.
std::string ISO8601InZone(TDateTime utc, const std::string& zone);
// The machine's local wall time written in the zone.
std::string LocalToISO8601InZone(TDateTime localWall, const std::string& zone);
// The installed clock's instant written in the zone.
std::string NowISO8601InZone(const std::string& zone);

}  // namespace rtl
