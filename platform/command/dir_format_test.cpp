#include "platform/command/dir_format.h"

#include <gtest/gtest.h>

namespace hub::pc::command {
namespace {

constexpr uint16_t Date(unsigned y, unsigned m, unsigned d) { return uint16_t(((y - 1980) << 9) | (m << 5) | d); }
constexpr uint16_t Time(unsigned h, unsigned m) { return uint16_t((h << 11) | (m << 5)); }

TEST(DirFormat, EntryLines) {
  struct Case {
    ListedFile file;
    const char* line;
  } cases[] = {
      {{"COMMAND.COM", 0x20, 47845, Date(1991, 4, 9), Time(5, 0)}, "COMMAND  COM     47845 04-09-91   5:00a"},
      {{"DOS", kAttrDirectory, 0, Date(1992, 1, 1), Time(12, 0)}, "DOS          <DIR>     01-01-92  12:00p"},
      {{".", kAttrDirectory, 0, Date(1992, 1, 1), Time(0, 7)}, ".            <DIR>     01-01-92  12:07a"},
      {{"..", kAttrDirectory, 0, Date(2001, 12, 31), Time(23, 59)}, "..           <DIR>     12-31-01  11:59p"},
      {{"README", 0, 0, Date(1980, 1, 1), Time(13, 5)}, "README               0 01-01-80   1:05p"},
      {{"BIG.DAT", 0, 123456789, Date(1999, 10, 20), Time(9, 30)}, "BIG      DAT 123456789 10-20-99   9:30a"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDirLine(c.file), c.line) << c.file.name;
}

TEST(DirFormat, SummaryLinesAlignTheirNumbers) {
  EXPECT_EQ(FormatFileCount(3, 47901), "        3 file(s)      47901 bytes");
  EXPECT_EQ(FormatBytesFree(12345678), "                    12345678 bytes free");
  EXPECT_EQ(FormatFileCount(0, 0).size() - 6, FormatBytesFree(0).size() - 11);
  EXPECT_EQ(FormatCopied(1), "        1 file(s) copied");
}

}  // namespace
}  // namespace hub::pc::command
