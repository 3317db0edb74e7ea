#include "platform/clock/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/clock/calendar.h"
#include "platform/input/safe_point.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/testing/machine_rig.h"

namespace hub::pc::clock {
namespace {

constexpr uint16_t kGateCountTick = kGatePlatformTestBase + 0;
int gTicks = 0;
void CountTick(GateCall&) { ++gTicks; }
HUB_GATE(kGateCountTick, CountTick)

int64_t LocalSeconds(int y, int mo, int d, int h, int mi, int s) {
  return (int64_t(*DayNumber(y, mo, d)) + 3652) * 86400 + h * 3600 + mi * 60 + s;
}

class Clock : public ::testing::Test {
 protected:
  void Boot(int64_t start, bool virtualClock = true) {
    MachineConfig config;
    config.emsKB = 0;
    config.startTime = start;
    config.virtualClock = virtualClock;
    machine_ = std::make_unique<testing::TestMachine>(std::vector<std::string>{}, config);
    input::InitClockAndInput();
    gTicks = 0;
    SetVector(0x1C, RomGate(kGateCountTick));
  }
  void TearDown() override { machine_.reset(); }

  static Regs Dos(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
    Regs r;
    r.ax = ax;
    r.cx = cx;
    r.dx = dx;
    Int(0x21, r);
    return r;
  }
  static Date DosDate() {
    Regs r = Dos(0x2A00);
    return Date{r.cx, r.dh(), r.dl(), r.al()};
  }
  static TimeOfDay DosTime() {
    Regs r = Dos(0x2C00);
    return TimeOfDay{r.ch(), r.cl(), r.dh(), r.dl()};
  }

  std::unique_ptr<testing::TestMachine> machine_;
};

TEST(Calendar, DayNumbersAndDates) {
  struct Case {
    int y, m, d;
    uint32_t day;
    uint8_t weekday;
  } cases[] = {
      {1980, 1, 1, 0, 2},      {1980, 2, 29, 59, 5},    {1980, 12, 31, 365, 3},  {1981, 1, 1, 366, 4},
      {1991, 3, 15, 4091, 5},  {2000, 2, 29, 7364, 2},  {2024, 2, 29, 16130, 4}, {2099, 12, 31, 43829, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayNumber(c.y, c.m, c.d), c.day) << c.y << "-" << c.m << "-" << c.d;
    Date d = DateOfDay(c.day);
    EXPECT_EQ(d.year, c.y);
    EXPECT_EQ(d.month, c.m);
    EXPECT_EQ(d.day, c.d);
    EXPECT_EQ(d.weekday, c.weekday) << c.y << "-" << c.m << "-" << c.d;
  }
  for (auto [y, m, d] : {std::tuple{1999, 2, 29}, {1900, 1, 1}, {1979, 12, 31}, {2100, 1, 1}, {1991, 13, 1},
                         {1991, 4, 31}, {1991, 0, 10}, {1991, 1, 0}}) {
    EXPECT_FALSE(DayNumber(y, m, d)) << y << "-" << m << "-" << d;
  }
}

TEST(Calendar, TimesSurviveTheTickConversion) {
  struct Case {
    int h, m, s, cs;
  } cases[] = {{0, 0, 0, 0}, {0, 0, 0, 5}, {12, 0, 0, 0}, {13, 37, 42, 50}, {23, 59, 59, 99}};
  for (const Case& c : cases) {
    std::optional<uint32_t> ticks = TicksOfTime(c.h, c.m, c.s, c.cs);
    ASSERT_TRUE(ticks);
    ASSERT_LT(*ticks, kTicksPerDay);
    TimeOfDay t = TimeOfTicks(*ticks);
    int want = ((c.h * 60 + c.m) * 60 + c.s) * 100 + c.cs;
    int got = ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
    // A tick is 5.5 hundredths: the time read back is the set time or just
    // after it. The BIOS day of 1800B0h ticks ends 0.2 s early, so the last
    // moments of the day read as its last tick.
    EXPECT_GE(got, c.h == 23 ? want - 21 : want) << c.h << ":" << c.m;
    EXPECT_LE(got, want + 6) << c.h << ":" << c.m;
  }
  EXPECT_EQ(TimeOfTicks(kTicksPerDay - 1).hour, 23);
  for (auto [h, m, s, cs] : {std::tuple{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 100}}) {
    EXPECT_FALSE(TicksOfTime(h, m, s, cs));
  }
}

TEST_F(Clock, DateAndTimeStartFromTheGivenStart) {
  Boot(LocalSeconds(1991, 3, 15, 14, 30, 0));
  Date d = DosDate();
  EXPECT_EQ(d.year, 1991);
  EXPECT_EQ(d.month, 3);
  EXPECT_EQ(d.day, 15);
  EXPECT_EQ(d.weekday, 5);  // a Friday
  TimeOfDay t = DosTime();
  EXPECT_EQ(t.hour, 14);
  EXPECT_EQ(t.minute, 30);
  EXPECT_EQ(t.second, 0);
}

TEST_F(Clock, VirtualTimePassesOnlyAtIdlePolls) {
  Boot(LocalSeconds(1991, 3, 15, 10, 0, 0));
  const uint32_t start = TickCount();
  for (int i = 0; i < 50; ++i) Dos(0x3000);  // busy: DOS calls that do not wait
  EXPECT_EQ(gTicks, 0);
  EXPECT_EQ(TickCount(), start);
  // Waiting for a second with 2Ch takes the same number of polls every run.
  int polls = 1;
  while (DosTime().second == 0) ++polls;
  int expected = 1;
  while (TimeOfTicks(start + uint32_t(expected)).second == 0) ++expected;
  EXPECT_EQ(polls, expected);
  EXPECT_EQ(gTicks, polls);  // each tick went through INT 08h to INT 1Ch
  EXPECT_EQ(TickCount(), start + uint32_t(polls));
  EXPECT_EQ(TicksDelivered(), uint64_t(polls));
  Regs r;
  r.ax = 0x0000;
  Int(0x1A, r);  // 1Ah 00h polls too
  EXPECT_EQ((uint32_t(r.cx) << 16) | r.dx, start + uint32_t(polls) + 1);
}

TEST_F(Clock, MidnightMovesTheDosDateOn) {
  Boot(LocalSeconds(1991, 12, 31, 23, 59, 59));
  int polls = 0;
  while (DosTime().hour == 23) ASSERT_LT(++polls, 100);
  EXPECT_LT(TickCount(), 3u);
  Date d = DosDate();
  EXPECT_EQ(d.year, 1992);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.weekday, 3);
  EXPECT_EQ(DosDate().day, 1);  // once only
}

TEST_F(Clock, BiosTimeOfDayReportsMidnightOnce) {
  Boot(LocalSeconds(1991, 6, 1, 12, 0, 0));
  Regs r;
  r.ax = 0x0100;
  r.cx = uint16_t((kTicksPerDay - 1) >> 16);
  r.dx = uint16_t(kTicksPerDay - 1);
  Int(0x1A, r);
  r.ax = 0x0000;
  Int(0x1A, r);  // the poll's tick passes midnight
  EXPECT_EQ(r.cx, 0);
  EXPECT_EQ(r.dx, 0);
  EXPECT_EQ(r.al(), 1);
  r.ax = 0x0000;
  Int(0x1A, r);
  EXPECT_EQ(r.al(), 0);
  EXPECT_EQ(DosDate().day, 1);  // the program took the flag, as under DOS
}

TEST_F(Clock, SettingDateAndTime) {
  Boot(LocalSeconds(1991, 6, 1, 12, 0, 0));
  struct DateCase {
    uint16_t year;
    uint8_t month, day, al;
  } dates[] = {{2000, 2, 29, 0x00}, {1999, 2, 29, 0xFF}, {1979, 12, 31, 0xFF}, {2100, 1, 1, 0xFF},
               {1991, 13, 1, 0xFF}, {1980, 1, 1, 0x00}, {2099, 12, 31, 0x00}};
  for (const DateCase& c : dates) {
    Date before = DosDate();
    Regs r = Dos(0x2B00, c.year, uint16_t((c.month << 8) | c.day));
    EXPECT_EQ(r.al(), c.al) << c.year << "-" << int(c.month) << "-" << int(c.day);
    Date after = DosDate();
    if (c.al == 0) {
      EXPECT_EQ(after.year, c.year);
      EXPECT_EQ(after.month, c.month);
      EXPECT_EQ(after.day, c.day);
    } else {
      EXPECT_EQ(after.day, before.day);
      EXPECT_EQ(after.year, before.year);
    }
  }
  EXPECT_EQ(Dos(0x2B00, 2000, 0x021D).al(), 0);
  EXPECT_EQ(DosDate().weekday, 2);

  // The DESQview test: no DESQview, so the "date" is refused and nothing changes.
  EXPECT_EQ(Dos(0x2B01, 0x4445, 0x5351).al(), 0xFF);
  EXPECT_EQ(DosDate().year, 2000);

  struct TimeCase {
    uint8_t h, m, s, cs, al;
  } times[] = {{8, 15, 30, 0, 0x00}, {23, 59, 59, 99, 0x00}, {24, 0, 0, 0, 0xFF}, {12, 60, 0, 0, 0xFF},
               {12, 0, 60, 0, 0xFF}, {12, 0, 0, 100, 0xFF}};
  for (const TimeCase& c : times) {
    Regs r = Dos(0x2D00, uint16_t((c.h << 8) | c.m), uint16_t((c.s << 8) | c.cs));
    EXPECT_EQ(r.al(), c.al) << int(c.h) << ":" << int(c.m);
  }
  Dos(0x2D00, 0x080F, 0x1E00);
  TimeOfDay t = DosTime();
  EXPECT_EQ(t.hour, 8);
  EXPECT_EQ(t.minute, 15);
  EXPECT_EQ(t.second, 30);
}

TEST_F(Clock, RealClockFollowsHostTime) {
  Boot(0, false);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  SafePoint();
  // 200 ms is 3.6 ticks; at least three have been delivered.
  EXPECT_GE(gTicks, 3);
  EXPECT_EQ(uint64_t(gTicks), TicksDelivered());
}

}  // namespace
}  // namespace hub::pc::clock
