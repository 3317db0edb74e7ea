#include "platform/dos/file_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace hub::pc::dos {
namespace {

// Runs each test in a fixed time zone (POSIX rules, no zone database needed).
class FileTime : public ::testing::Test {
 protected:
  void UseZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  void SetUp() override {
    const char* old = std::getenv("TZ");
    hadZone_ = old != nullptr;
    if (hadZone_) oldZone_ = old;
    UseZone("UTC0");
  }
  void TearDown() override {
    if (hadZone_) {
      setenv("TZ", oldZone_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool hadZone_ = false;
  std::string oldZone_;
};

std::time_t Utc(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return timegm(&t);
}

TEST_F(FileTime, PacksInTwoSecondUnitsAndClampsToTheDosRange) {
  struct Case {
    std::time_t host;
    uint16_t date, time;
  };
  const Case cases[] = {
      {Utc(1980, 1, 1, 0, 0, 0), 0x0021, 0x0000},
      {Utc(1980, 1, 1, 0, 0, 1), 0x0021, 0x0000},
      {Utc(2024, 2, 29, 13, 45, 31), (44 << 9) | (2 << 5) | 29, (13 << 11) | (45 << 5) | 15},
      {Utc(1999, 12, 31, 23, 59, 59), (19 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
      {Utc(2107, 12, 31, 23, 59, 59), 0xFF9F, 0xBF7D},
      {Utc(1979, 12, 31, 23, 59, 59), 0x0021, 0x0000},  // before 1980: 1980-01-01
      {0, 0x0021, 0x0000},
      {-86400LL * 365 * 500, 0x0021, 0x0000},
      {Utc(2108, 1, 1, 0, 0, 0), 0xFF9F, 0xBF7D},
      {static_cast<std::time_t>(1) << 62, 0xFF9F, 0xBF7D},  // beyond what localtime handles
  };
  for (const Case& c : cases) {
    const DosDateTime packed = PackDosDateTime(c.host);
    EXPECT_EQ(packed.date, c.date) << c.host;
    EXPECT_EQ(packed.time, c.time) << c.host;
  }
}

TEST_F(FileTime, UsesLocalTime) {
  UseZone("XST-5");  // five hours ahead of UTC
  const DosDateTime packed = PackDosDateTime(Utc(1999, 12, 31, 20, 30, 0));
  EXPECT_EQ(packed.date, (20 << 9) | (1 << 5) | 1);  // 2000-01-01
  EXPECT_EQ(packed.time, (1 << 11) | (30 << 5));
  EXPECT_EQ(UnpackDosDateTime(packed), Utc(1999, 12, 31, 20, 30, 0));
}

TEST_F(FileTime, RoundTrips) {
  const std::time_t hosts[] = {
      Utc(1980, 1, 1, 0, 0, 0),     Utc(1991, 6, 15, 8, 7, 6), Utc(2000, 2, 29, 12, 0, 58),
      Utc(2038, 1, 19, 3, 14, 8),   Utc(2107, 12, 31, 12, 0, 0),
  };
  for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
    UseZone(zone);
    for (std::time_t host : hosts) {
      EXPECT_EQ(UnpackDosDateTime(PackDosDateTime(host)), host) << zone << " " << host;
      EXPECT_EQ(UnpackDosDateTime(PackDosDateTime(host + 1)), host) << "odd second";
    }
    // Both passes through the hour that repeats when summer time ends pack alike and
    // come back as the same moment.
    const DosDateTime first = PackDosDateTime(Utc(2023, 10, 29, 0, 30, 0));
    const DosDateTime second = PackDosDateTime(Utc(2023, 10, 29, 1, 30, 0));
    if (std::string(zone) != "UTC0") {
      EXPECT_EQ(first, second);
      ASSERT_TRUE(UnpackDosDateTime(first).has_value());
      EXPECT_EQ(PackDosDateTime(*UnpackDosDateTime(first)), first);
    }
  }
}

TEST_F(FileTime, RefusesFieldsOutOfRange) {
  struct Case {
    uint16_t date, time;
    bool valid;
  };
  const uint16_t goodDate = (43 << 9) | (3 << 5) | 14;  // 2023-03-14
  const uint16_t goodTime = (10 << 11) | (20 << 5) | 5;
  const Case cases[] = {
      {goodDate, goodTime, true},
      {(43 << 9) | (0 << 5) | 14, goodTime, false},   // month 0
      {(43 << 9) | (13 << 5) | 14, goodTime, false},  // month 13
      {(43 << 9) | (3 << 5) | 0, goodTime, false},    // day 0
      {(43 << 9) | (4 << 5) | 31, goodTime, false},   // 31 April
      {(43 << 9) | (2 << 5) | 29, goodTime, false},   // 29 February 2023
      {(44 << 9) | (2 << 5) | 29, goodTime, true},    // 29 February 2024
      {(120 << 9) | (2 << 5) | 29, goodTime, false},  // 2100 is no leap year
      {goodDate, (24 << 11), false},
      {goodDate, (23 << 11) | (60 << 5), false},
      {goodDate, (23 << 11) | (59 << 5) | 30, false},
      {0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnpackDosDateTime({c.date, c.time}).has_value(), c.valid)
        << std::hex << c.date << " " << c.time;
  }
}

}  // namespace
}  // namespace hub::pc::dos
