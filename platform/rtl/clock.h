// The clock service. Everything that asks for the current time, waits or
// measures elapsed time goes through the installed rtl::Clock, so tests can
// install a TestClock, set it and advance it instead of sleeping. The system
// clock is installed by default.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/rtl/datetime.h"

namespace rtl {

class Clock {
public:
    virtual ~Clock() = default;
    virtual TDateTime Now() = 0;                 // local wall time
    virtual TDateTime Today() { return DateOf(Now()); }
    virtual int64_t MonotonicMs() = 0;           // never goes back; origin unspecified
    virtual void Sleep(int64_t ms) = 0;
};

// The real clock: local time from the system, monotonic time from
// CLOCK_MONOTONIC, Sleep that really waits.
class SystemClock : public Clock {
public:
    TDateTime Now() override;
    int64_t MonotonicMs() override;
    void Sleep(int64_t ms) override;
};

// A clock that only moves when told to. Sleep advances it at once, so code
// that waits runs instantly under test.
class TestClock : public Clock {
public:
    explicit TestClock(TDateTime start = EncodeDateTime(2024, 1, 15, 10, 0, 0, 0));
    TDateTime Now() override;
    int64_t MonotonicMs() override;
    void Sleep(int64_t ms) override { Advance(ms); }

    void Advance(int64_t ms);
    void AdvanceSeconds(int64_t s) { Advance(s * 1000); }
    void AdvanceDays(int days) { Advance(static_cast<int64_t>(days) * 86400000); }
    // Moves the wall time only; the monotonic count stays, as when the
    // system time is set.
    void SetNow(TDateTime dt);
    // Called after every advance (outside the clock's lock), so that timers
    // waiting on this clock can fire what became due.
    std::function<void(int64_t ms)> OnAdvance;

private:
    std::mutex mutex_;
    TDateTime now_;
    int64_t mono_ = 0;
};

// The installed clock. SetClock does not take ownership; the clock must
// outlive its installation. ResetClock puts the system clock back.
Clock& GetClock();
void SetClock(Clock* clock);
void ResetClock();

// Installs a clock for a scope and restores the previous one on exit.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

// Shortcuts on the installed clock.
int64_t MonotonicMs();
void Sleep(int64_t ms);

}  // namespace rtl
