#include "platform/command/critical_prompt.h"

#include <gtest/gtest.h>

namespace hub::pc::command {
namespace {

TEST(CriticalPrompt, MessageAndAnswersFollowTheFlags) {
  // Flags: bit 0 write, bit 3 fail, bit 4 retry, bit 5 ignore allowed; bit 7 a character device.
  struct Case {
    uint8_t flags, drive;
    uint16_t code;
    const char* message;
    const char* prompt;
  } cases[] = {
      {0x18, 0, 0x02, "\r\nNot ready reading drive A\r\n", "Abort, Retry, Fail?"},
      {0x39, 1, 0x00, "\r\nWrite protect error writing drive B\r\n", "Abort, Retry, Ignore, Fail?"},
      {0x00, 2, 0x0C, "\r\nGeneral failure reading drive C\r\n", "Abort?"},
      {0x98, 0, 0x09, "\r\nPrinter out of paper error\r\n", "Abort, Retry, Fail?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CriticalErrorMessage(c.flags, c.drive, c.code), c.message);
    EXPECT_EQ(CriticalErrorPrompt(c.flags), c.prompt);
  }
  struct Answer {
    uint8_t flags;
    char key;
    int answer;
  } answers[] = {
      {0x38, 'a', 2}, {0x38, 'R', 1}, {0x38, 'i', 0}, {0x38, 'f', 3},
      {0x00, 'r', -1}, {0x00, 'i', -1}, {0x00, 'f', -1}, {0x38, 'x', -1},
  };
  for (const Answer& a : answers) EXPECT_EQ(CriticalErrorAnswer(a.flags, a.key), a.answer) << a.key;
}

}  // namespace
}  // namespace hub::pc::command
