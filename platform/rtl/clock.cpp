// The installed clock and its two implementations. The pointer is atomic so
// that a worker thread reading the time while a test installs its clock sees
// one or the other, never a torn value.
#include "platform/rtl/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace rtl {

TDateTime SystemClock::Now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    const int ms = static_cast<int>(ts.tv_nsec / 1000000);
    TDateTime date = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second reads as :59.
    TDateTime time = EncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, ms);
    return date + time;
}

int64_t SystemClock::MonotonicMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SystemClock::Sleep(int64_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TestClock::TestClock(TDateTime start) : now_(start) {}

TDateTime TestClock::Now() {
    std::lock_guard<std::mutex> lock(mutex_);
    return now_;
}

int64_t TestClock::MonotonicMs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return mono_;
}

void TestClock::Advance(int64_t ms) {
    if (ms <= 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        now_ = IncMilliSecond(now_, ms);
        mono_ += ms;
    }
    if (OnAdvance) OnAdvance(ms);
}

void TestClock::SetNow(TDateTime dt) {
    std::lock_guard<std::mutex> lock(mutex_);
    now_ = dt;
}

namespace {

SystemClock& TheSystemClock() {
    static SystemClock clock;
    return clock;
}

std::atomic<Clock*>& Installed() {
    static std::atomic<Clock*> clock{&TheSystemClock()};
    return clock;
}

}  // namespace

Clock& GetClock() { return *Installed().load(); }

void SetClock(Clock* clock) { Installed().store(clock ? clock : &TheSystemClock()); }

void ResetClock() { Installed().store(&TheSystemClock()); }

ScopedClock::ScopedClock(Clock& clock) : previous_(Installed().exchange(&clock)) {}

ScopedClock::~ScopedClock() { Installed().store(previous_); }

int64_t MonotonicMs() { return GetClock().MonotonicMs(); }

void Sleep(int64_t ms) { GetClock().Sleep(ms); }

}  // namespace rtl
