// Instants written in the zones of the time-zone database, whatever the
// machine's zone: each Brazilian zone around midnight, the past daylight
// time of Brasília, the footer's rules of both hemispheres, and names that
// are not zones.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/timezone.h"

using namespace rtl;

namespace {

TDateTime Utc(int y, int mo, int d, int h, int mi, int s) { return EncodeDateTime(y, mo, d, h, mi, s, 0); }

// The machine's wall time at a UTC instant, as the system clock reads it.
TDateTime ParedeDaMaquina(TDateTime utc) {
    const time_t t = static_cast<time_t>(DateTimeToUnix(utc));
    tm local{};
    localtime_r(&t, &local);
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec, 0);
}

TEST(Fuso, EachBrazilianZoneAroundMidnight) {
    struct Caso {
        TDateTime utc;
        const char* zona;
        const char* esperado;
    };
    const TDateTime meiaNoiteMenos30 = Utc(2026, 12, 31, 2, 30, 0);  // 23:30 in Brasília
    const Caso casos[] = {
        {meiaNoiteMenos30, "America/Sao_Paulo", "2026-12-30T23:30:00-03:00"},
        {meiaNoiteMenos30, "America/Fortaleza", "2026-12-30T23:30:00-03:00"},
        {meiaNoiteMenos30, "America/Recife", "2026-12-30T23:30:00-03:00"},
        {meiaNoiteMenos30, "America/Maceio", "2026-12-30T23:30:00-03:00"},
        {meiaNoiteMenos30, "America/Bahia", "2026-12-30T23:30:00-03:00"},
        {meiaNoiteMenos30, "America/Belem", "2026-12-30T23:30:00-03:00"},
        {meiaNoiteMenos30, "America/Araguaina", "2026-12-30T23:30:00-03:00"},
        {meiaNoiteMenos30, "America/Manaus", "2026-12-30T22:30:00-04:00"},
        {meiaNoiteMenos30, "America/Boa_Vista", "2026-12-30T22:30:00-04:00"},
        {meiaNoiteMenos30, "America/Porto_Velho", "2026-12-30T22:30:00-04:00"},
        {meiaNoiteMenos30, "America/Cuiaba", "2026-12-30T22:30:00-04:00"},
        {meiaNoiteMenos30, "America/Campo_Grande", "2026-12-30T22:30:00-04:00"},
        {meiaNoiteMenos30, "America/Rio_Branco", "2026-12-30T21:30:00-05:00"},
        {meiaNoiteMenos30, "America/Noronha", "2026-12-31T00:30:00-02:00"},
        {meiaNoiteMenos30, "UTC", "2026-12-31T02:30:00+00:00"},
        // The day turns at the zone's midnight, not at the machine's.
        {Utc(2026, 12, 31, 2, 59, 59), "America/Sao_Paulo", "2026-12-30T23:59:59-03:00"},
        {Utc(2026, 12, 31, 3, 0, 0), "America/Sao_Paulo", "2026-12-31T00:00:00-03:00"},
        {Utc(2026, 12, 31, 3, 59, 59), "America/Manaus", "2026-12-30T23:59:59-04:00"},
        {Utc(2026, 12, 31, 4, 0, 0), "America/Manaus", "2026-12-31T00:00:00-04:00"},
        {Utc(2027, 1, 1, 4, 59, 59), "America/Rio_Branco", "2026-12-31T23:59:59-05:00"},
        {Utc(2024, 2, 29, 2, 0, 0), "America/Sao_Paulo", "2024-02-28T23:00:00-03:00"},
        {Utc(2024, 3, 1, 2, 0, 0), "America/Sao_Paulo", "2024-02-29T23:00:00-03:00"},
        // Brasília's daylight time while it lasted, and its end at midnight
        // of 17 February 2019 (back to 23:00 of the 16th); the north-east
        // kept standard time, Cuiabá had its own.
        {Utc(2018, 12, 1, 12, 0, 0), "America/Sao_Paulo", "2018-12-01T10:00:00-02:00"},
        {Utc(2018, 12, 1, 12, 0, 0), "America/Fortaleza", "2018-12-01T09:00:00-03:00"},
        {Utc(2018, 12, 1, 12, 0, 0), "America/Cuiaba", "2018-12-01T09:00:00-03:00"},
        {Utc(2019, 2, 17, 1, 59, 59), "America/Sao_Paulo", "2019-02-16T23:59:59-02:00"},
        {Utc(2019, 2, 17, 2, 0, 0), "America/Sao_Paulo", "2019-02-16T23:00:00-03:00"},
        {Utc(2018, 11, 4, 2, 59, 59), "America/Sao_Paulo", "2018-11-03T23:59:59-03:00"},
        {Utc(2018, 11, 4, 3, 0, 0), "America/Sao_Paulo", "2018-11-04T01:00:00-02:00"},
        // Beyond the file's transitions the footer's rule holds, north and south.
        {Utc(2040, 7, 1, 12, 0, 0), "America/New_York", "2040-07-01T08:00:00-04:00"},
        {Utc(2040, 1, 15, 12, 0, 0), "America/New_York", "2040-01-15T07:00:00-05:00"},
        {Utc(2040, 1, 15, 0, 0, 0), "Australia/Sydney", "2040-01-15T11:00:00+11:00"},
        {Utc(2040, 7, 1, 0, 0, 0), "Australia/Sydney", "2040-07-01T10:00:00+10:00"},
        {Utc(2040, 7, 1, 0, 0, 0), "America/Sao_Paulo", "2040-06-30T21:00:00-03:00"},
        {Utc(2026, 6, 1, 12, 0, 0), "Asia/Kolkata", "2026-06-01T17:30:00+05:30"},
    };
    for (const Caso& c : casos) EXPECT_EQ(ISO8601InZone(c.utc, c.zona), c.esperado) << c.zona;
    // The milliseconds of the instant are dropped, never rounded up.
    EXPECT_EQ(ISO8601InZone(EncodeDateTime(2026, 12, 31, 2, 59, 59, 999), "America/Sao_Paulo"),
              "2026-12-30T23:59:59-03:00");
    const ZonedTime z = UTCToZone(meiaNoiteMenos30, "America/Manaus");
    EXPECT_EQ(z.offsetMinutes, -240);
    EXPECT_EQ(DateTimeToUnix(z.wall), DateTimeToUnix(Utc(2026, 12, 30, 22, 30, 0)));
}

TEST(Fuso, NamesOutsideTheDatabaseAreRefused) {
    ZonedTime z;
    for (const char* nome : {"", "America/Nowhere", "../../etc/passwd", "/etc/localtime", "America/../UTC",
                             "America/Sao_Paulo/", "America//Sao_Paulo", "-03:00", "America/Sao Paulo"})
        EXPECT_FALSE(TryUTCToZone(Utc(2026, 1, 1, 0, 0, 0), nome, z)) << nome;
    EXPECT_THROW(ISO8601InZone(Utc(2026, 1, 1, 0, 0, 0), "Brasil/Nada"), EConvertError);
}

// The clock reads the machine's wall time: whatever the machine's zone, the
// instant it names is written in the zone asked for.
TEST(Fuso, TheClocksInstantInAnyMachineZone) {
    const TDateTime instante = Utc(2026, 12, 31, 2, 30, 0);
    const TDateTime parede = ParedeDaMaquina(instante);
    EXPECT_EQ(DateTimeToUnix(LocalToUTC(parede)), DateTimeToUnix(instante));
    EXPECT_EQ(LocalToISO8601InZone(parede, "America/Sao_Paulo"), "2026-12-30T23:30:00-03:00");
    TestClock relogio(parede);
    ScopedClock instalado(relogio);
    EXPECT_EQ(NowISO8601InZone("America/Sao_Paulo"), "2026-12-30T23:30:00-03:00");
    EXPECT_EQ(NowISO8601InZone("America/Manaus"), "2026-12-30T22:30:00-04:00");
    EXPECT_EQ(DateTimeToUnix(NowUTC()), DateTimeToUnix(instante));
    relogio.AdvanceSeconds(30 * 60);
    EXPECT_EQ(NowISO8601InZone("America/Sao_Paulo"), "2026-12-31T00:00:00-03:00");
    // A written moment reads back as the same instant, and as the machine's
    // wall time for the store.
    EXPECT_EQ(DateTimeToUnix(ISO8601ToUTC(NowISO8601InZone("America/Rio_Branco"))),
              DateTimeToUnix(IncMinute(instante, 30)));
    EXPECT_EQ(DateTimeToUnix(UTCToLocal(instante)), DateTimeToUnix(parede));
    TDateTime lida = 0;
    ASSERT_TRUE(TryISO8601ToLocal("2026-12-30T22:30:00-04:00", lida));
    EXPECT_EQ(DateTimeToUnix(lida), DateTimeToUnix(parede));
    ASSERT_TRUE(TryISO8601ToLocal("2026-12-30T22:30:00", lida));
    EXPECT_EQ(DateTimeToUnix(lida), DateTimeToUnix(Utc(2026, 12, 30, 22, 30, 0)));
    EXPECT_FALSE(TryISO8601ToLocal("30/12/2026 22:30", lida));
}

}  // namespace
