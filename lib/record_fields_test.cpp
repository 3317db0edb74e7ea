#include "lib/record_fields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace hub::lib {
namespace {

TEST(RecordFields, TextIntoAFieldIsCutAtItsSizeAndNulFilled) {
  struct Case {
    const char* text;
    std::string stored;  // all 8 bytes
    std::string read;
  } cases[] = {
      {"HUB", std::string("HUB\0\0\0\0\0", 8), "HUB"},
      {"HUBUNNES", "HUBUNNES", "HUBUNNES"},   // exactly full: no NUL
      {"HUBSUSPEND", "HUBSUSPE", "HUBSUSPE"},  // cut at the field's size
      {"", std::string(8, '\0'), ""},
  };
  for (const Case& c : cases) {
    char field[8];
    std::memset(field, 'x', sizeof field);
    SetFieldText(field, c.text);
    EXPECT_EQ(std::string(field, sizeof field), c.stored) << c.text;
    EXPECT_EQ(FieldText(field), c.read) << c.text;
  }
}

}  // namespace
}  // namespace hub::lib
