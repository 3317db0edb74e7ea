// The RUN executor: command texts expanded into the chain list, the capture
// mode and screen around the chain, the dialog switches, the command
// interpreter, ONOFF, the results, the commands refused whole, the failure
// box and the malformed statements.
#include "shell/screens/run_executor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/dos_services.h"
#include "lib/environment_settings.h"
#include "platform/machine/memory.h"
#include "shell/screens/action_position.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/testing/shell_rig.h"
#include "ui/keyboard.h"
#include "ui/ui_colours.h"

namespace hub::shell {
namespace {

using testing::ImageFixture;
using testing::LastChain;
using testing::RunBytes;
using testing::ShellRig;

// Video modes expected while the chain runs. Capture mode 1 closes graphics first and gives text
// mode; capture modes 0, 2 and 3 stay in graphics mode.
constexpr uint8_t kTextMode = 0x03;
constexpr uint8_t kGraphicsMode = 0x12;

// The colours are globals, so tests that compare dialog switches set them first. The one-digit
// values 8 and 7 also show the padding to two digits.
void DefaultColours() {
  ui::ColourCount = 16;
  ui::DialogDarkColour = 8;
  ui::BoxFrameColour = 10;
  ui::DialogLightColour = 15;
  ui::DialogFaceColour = 7;
  ui::TextColour = 15;
  ui::DisabledTextColour = 8;
}

// The statements after their first RUN byte, ended by ";".
pc::FarPtr PutStatements(ImageFixture& image, const std::string& bytes) {
  const pc::FarPtr code = image.Put(bytes + testing::kEndByte);
  image.Bind();
  // ReadProgramChain expects to start just after a RUN byte, hence the step of one. The returned
  // pointer still names the RUN byte itself, which lets a test work out positions from it.
  StartActionCode(code + 1);
  return code;
}

// One row of the table: the statement bytes, then what the recorded chain must hold. The defaults
// describe an ordinary button whose chain succeeds.
struct ChainCase {
  const char* what;
  std::string statements;
  std::vector<std::string> commands;
  uint16_t mode;
  // The video mode recorded when the chain runs, not the one after the screen is restored.
  uint8_t video;
  uint8_t kind = 0;
  uint8_t result = kResultChainRan;
  // Variables added for this row; DRELMEXE can be used without being listed here.
  std::vector<std::string> env = {};
};

TEST(RunExecutor, ChainsInTheSharedArea) {
  ShellRig rig;
  ImageFixture image;
  SetDesignName("TEMPLATE");
  DefaultColours();
  const std::string comma(1, testing::kCommaByte);
  // The arguments of RunBytes after the text are the mode byte, the ONOFF state (1 on, 0 off, -1
  // for no ONOFF) and the invocation byte. The default mode gives capture mode 0, as 8Eh does: 8Eh
  // less 80h is token 14.
  const ChainCase cases[] = {
      {"a variable without its backslash gets one", RunBytes("$(TOOLS)x.exe a"), {"C:\\TOOLS\\X.EXE a"}, 0,
       kGraphicsMode, 0, kResultChainRan, {"TOOLS=C:\\TOOLS"}},
      {"a variable with one keeps it; an unset one gives nothing", RunBytes("$(DRELMEXE)x.exe $(NONE)p"),
       {"C:\\HUB\\EXE\\X.EXE p"}, 0, kGraphicsMode},
      {"the design name and commas", RunBytes("net ? -o ?.NET,x"), {"NET TEMPLATE -o TEMPLATE.NET x"}, 0,
       kGraphicsMode},
      {"blanks before and between the words", RunBytes("  sim   -q  a"), {"SIM -q  a"}, 0, kGraphicsMode},
      {"an empty program word is a blank", RunBytes(""), {"  "}, 0, kGraphicsMode},
      {"mode 15", RunBytes("a/b", 0x8F), {"A/B "}, 1, kTextMode},
      {"mode 16", RunBytes("a", 0x90), {"A "}, 2, kGraphicsMode},
      {"mode 17", RunBytes("a", 0x91), {"A "}, 3, kGraphicsMode},
      {"mode 18", RunBytes("cc src.c -l", 0x92), {"CC src.c -l"}, 2, kGraphicsMode},
      {"mode 42 turns slashes into hyphens", RunBytes("x/y.exe p/q", 0xAA), {"X-Y.EXE p-q"}, 1, kTextMode},
      {"mode 43 too", RunBytes("x/y.exe p/q", 0xAB), {"X-Y.EXE p-q"}, 2, kGraphicsMode},
      {"03h in the mode position is dropped and gives mode 1", RunBytes("tool.exe", 0x03), {"TOOL.EXE "}, 1,
       kTextMode},
      {"another text byte there is the program word's first", RunBytes("b.exe", 'a'), {"AB.EXE "}, 1, kTextMode},
      {"03h inside a text is dropped", RunBytes("t\x03.exe a\x03 b"), {"T.EXE a b"}, 0, kGraphicsMode},
      {"a dialog program gets /C and the colours", RunBytes("emu_c.exe f"), {"EMU_C.EXE f/C16081015071508"}, 0,
       kGraphicsMode},
      {"OneShot, ReInvokable or a text byte as invocation byte", RunBytes("a", 0x8E, -1, 0xAE) + comma +
                                                                     RunBytes("b", 0x8E, -1, 'x'),
       {"A ", "B "}, 0, kGraphicsMode},
      {"a user button goes through COMSPEC", RunBytes("edit.exe notes.txt"),
       {"C:\\COMMAND.COM /C EDIT.EXE notes.txt"}, 0, kGraphicsMode, 1, kResultUserChainRan},
      {"so does a batch file", RunBytes("make.bat all"), {"C:\\COMMAND.COM /C MAKE.BAT all"}, 0, kGraphicsMode},
      {"RUN after a comma joins the chain; the first statement's mode counts",
       RunBytes("a", 0x90) + comma + RunBytes("b", 0x8F), {"A ", "B "}, 2, kGraphicsMode},
      {"ONOFF ON runs, OFF is left out but its mode still counts",
       RunBytes("a", 0x8F, 0) + comma + RunBytes("b", 0x8E, 1), {"B "}, 1, kTextMode},
      {"OFF in the middle and at the end",
       RunBytes("a", 0x8E, 1) + comma + RunBytes("b", 0x8E, 0) + comma + RunBytes("c") + comma +
           RunBytes("d", 0x8E, 0),
       {"A ", "C "}, 0, kGraphicsMode},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.what);
    rig.SetEnvironment(c.env);
    // Clears the record, so a row that runs nothing cannot pass on the chain of the row before.
    LastChain() = {};
    PutStatements(image, c.statements);
    EXPECT_EQ(RunProgramChain(image.image(), c.kind), c.result);
    // The position must have reached the end byte, which shows that the statements were consumed
    // along with their padding.
    EXPECT_EQ(PeekActionByte(), uint8_t(testing::kEndByte));
    EXPECT_EQ(LastChain().runs, 1u);
    EXPECT_EQ(LastChain().callerId, "HUB");
    EXPECT_EQ(LastChain().captureName, "#HUB_OUT.TXT");
    EXPECT_EQ(LastChain().captureMode, c.mode);
    EXPECT_EQ(LastChain().commands, c.commands);
    EXPECT_EQ(LastChain().videoMode, c.video);
    EXPECT_FALSE(KeepScreen());
    // RunProgramChain has just cleared the flag; setting it again makes the check above mean
    // something for the next row.
    SetKeepScreen(true);
  }
}

TEST(RunExecutor, DialogSwitchesFollowPrscAndRevmsy) {
  ShellRig rig;
  ImageFixture image;
  rig.WriteFile("PROJ/TEMPLATE/HUB.CFG", "PRSC = 1 REVMSY = 3 CNTEXT = 14");
  ApplyHubConfig(image.image(), false);
  // Set after the configuration is applied, so CNTEXT = 14 does not show up in the expected
  // switches.
  DefaultColours();
  // A value different from the other six shows its place: the sixth pair of digits becomes 09.
  ui::TextColour = 9;
  PutStatements(image, RunBytes("$(DRELMEXE)gat_c.exe /x"));
  RunProgramChain(image.image(), 0);
  // The switches follow "/x" without a blank, with /P from PRSC, then /Y from REVMSY, then the
  // colours.
  EXPECT_EQ(LastChain().commands, std::vector<std::string>{"C:\\HUB\\EXE\\GAT_C.EXE /x/P/Y/C16081015070908"});
}

TEST(RunExecutor, TheCaptureNameIsRedirAsTheChainHeaderHoldsIt) {
  ShellRig rig;
  ImageFixture image;
  rig.WriteFile("PROJ/TEMPLATE/HUB.CFG", "REDIR = 'C:\\LOGS\\TOOLS.TXT'");
  ApplyHubConfig(image.image(), true);
  // Hands the configured name to the library, where RunProgramChain picks it up through
  // CaptureFileName.
  lib::ReadEnvironment(ConfiguredCaptureFileName());
  PutStatements(image, RunBytes("a"));
  RunProgramChain(image.image(), 0);
  // The configured name is cut to its first 12 characters.
  EXPECT_EQ(LastChain().captureName, "C:\\LOGS\\TOOL");
  EXPECT_STREQ(lib::CaptureFileName(), "C:\\LOGS\\TOOL");  // what View/Output and Configure use
}

TEST(RunExecutor, NothingSwitchedOnRunsNothing) {
  ShellRig rig;
  ImageFixture image;
  const std::string comma(1, testing::kCommaByte);
  PutStatements(image, RunBytes("a", 0x8E, 0) + comma + RunBytes("b", 0x8F, 0));
  EXPECT_EQ(RunProgramChain(image.image(), 0), kResultDone);
  EXPECT_EQ(LastChain().runs, 0u);
  // The return for an empty chain comes before the flag is cleared, so the screen is still kept.
  EXPECT_TRUE(KeepScreen());
}

TEST(RunExecutor, TheChainEndsAtAnythingButRunAfterAComma) {
  ShellRig rig;
  ImageFixture image;
  const std::string comma(1, testing::kCommaByte);
  const pc::FarPtr code =
      PutStatements(image, RunBytes("a") + comma + RunBytes("b") + comma + testing::HelpBytes("TOPIC"));
  EXPECT_EQ(RunProgramChain(image.image(), 0), kResultChainRan);
  EXPECT_EQ(LastChain().commands, (std::vector<std::string>{"A ", "B "}));
  // Each RUN statement is 131 bytes long, so two of them and the comma between them put the second
  // comma 263 bytes after the first RUN byte.
  EXPECT_EQ(ActionPosition(), code + 2 * 131 + 1);  // at the comma before HELP
  EXPECT_EQ(PeekActionByte(), uint8_t(testing::kCommaByte));
}

TEST(RunExecutor, HubCReReadsHubCfgAfterTheChain) {
  ShellRig rig;
  ImageFixture image;
  rig.WriteFile("PROJ/TEMPLATE/HUB.CFG", "PRSC = 0");
  ApplyHubConfig(image.image(), false);
  // The file changes after it was applied, so the new values below can only come from the re-read
  // that HUB_C.EXE causes.
  rig.WriteFile("PROJ/TEMPLATE/HUB.CFG", "CHDR = 9 PRSC = 1");
  PutStatements(image, RunBytes("hub_c.exe", 0x8F));
  RunProgramChain(image.image(), 0);
  // CHDR is written into the data image itself, at offset 22, while PRSC has to reach both the
  // setting and the keyboard's input flags.
  EXPECT_EQ(pc::Peek8(image.base() + 22), 9);
  EXPECT_TRUE(PrintScreenDisabled());
  EXPECT_TRUE(ui::InputFlags.printScreenDisabled);
}

TEST(RunExecutor, AFailedChainShowsItsBox) {
  ShellRig rig;
  ImageFixture image;
  const std::string comma(1, testing::kCommaByte);
  // Any value other than 0 counts as a failed chain.
  testing::SetChainResult(0x0001);
  PutStatements(image, RunBytes("a") + comma + RunBytes("b"));
  // The keys are queued beforehand, because the box waits for them inside RunProgramChain.
  ShellRig::Keys({"Home", "Enter"});  // OK closes the box
  EXPECT_EQ(RunProgramChain(image.image(), 0), kResultFailed);
  // No key left over means that the box opened and read them; the result alone would not show
  // that.
  EXPECT_FALSE(lib::KeyReady());
  EXPECT_EQ(LastChain().runs, 1u);
}

TEST(RunExecutor, FailureTexts) {
  ShellRig rig;
  ImageFixture image;
  const std::string comma(1, testing::kCommaByte);
  // These rows only read the chain and never run it. In the second the switched-off statement
  // still makes it a chain, and in the third 92h is the compiler mode, so the first parameter word
  // is the source.
  struct Case {
    std::string statements;
    const char* text;
    const char* source;
  } cases[] = {
      {RunBytes("a"), "The program did not complete successfully", ""},
      {RunBytes("a", 0x8E, 0) + comma + RunBytes("b"), "The program chain did not complete successfully", ""},
      {RunBytes("gatc design.src -v", 0x92), "The compiler did not complete successfully", "design.src"},
  };
  for (const Case& c : cases) {
    PutStatements(image, c.statements);
    const ProgramChain chain = ReadProgramChain(0);
    EXPECT_EQ(ChainFailureText(chain), c.text);
    EXPECT_EQ(ChainFailureSource(chain), c.source) << c.text;
  }
}

// Nothing runs when a command would be cut or refused: result 1 and the box.
TEST(RunExecutor, OverLongCommandsRunNothing) {
  ShellRig rig;
  ImageFixture image;
  DefaultColours();
  const std::string comma(1, testing::kCommaByte);
  std::string full;  // eleven commands of 120 characters: more than the 1280-byte list holds
  // Each command is 6 + 114 = 120 characters with a tail of 115, within both limits, so only their
  // total of 1320 can cause the refusal.
  for (int i = 0; i < 11; ++i) full += (i ? comma : "") + RunBytes("p.exe " + std::string(114, 'x'));
  // LONG is 63 characters and gains a backslash, making 64. The rows then add up to 6 + 64 + 59 =
  // 129 and 2 + 64 + 62 = 128 with a tail of 127. The switches add 16 to a command of 120, for a
  // tail of 127, and "C:\COMMAND.COM /C " adds 18 to one of 116.
  struct Case {
    const char* what;
    std::string statements;
    std::vector<std::string> env = {};
  } cases[] = {
      {"a command of 129 characters", RunBytes("a.exe $(LONG)" + std::string(59, 'x')),
       {"LONG=" + std::string(63, 'L')}},
      {"a tail of 127 characters in a command of 128", RunBytes("a $(LONG)" + std::string(62, 'x')),
       {"LONG=" + std::string(63, 'L')}},
      {"the dialog switches push the tail over", RunBytes("emu_c.exe " + std::string(110, 'x'))},
      {"COMSPEC pushes the command over", RunBytes("b.bat " + std::string(110, 'x'))},
      {"the chain list is full", full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig.SetEnvironment(c.env);
    PutStatements(image, c.statements);
    ShellRig::Keys({"Home", "Enter"});
    EXPECT_EQ(RunProgramChain(image.image(), 0), kResultFailed);
    EXPECT_FALSE(lib::KeyReady());
    // The record is not cleared between rows, so a chain run by any row would show here.
    EXPECT_EQ(LastChain().runs, 0u);
  }
  // The longest that fits runs: 128 characters, a tail of 126.
  rig.SetEnvironment({"LONG=" + std::string(63, 'L')});
  // "AB " is 3 characters, the variable 64 and the rest 61, 128 in all; the tail starts at the
  // blank after two characters and is 126.
  PutStatements(image, RunBytes("ab $(LONG)" + std::string(61, 'x')));
  EXPECT_EQ(RunProgramChain(image.image(), 0), kResultChainRan);
  // Stops the test here if the list is not one command long, before the index below is used.
  ASSERT_EQ(LastChain().commands.size(), 1u);
  EXPECT_EQ(LastChain().commands[0].size(), 128u);
}

TEST(RunExecutor, MalformedStatementsAreFatal) {
  ShellRig rig;
  // The first three rows fail on a wrong token: 8Eh after ONOFF, 8Eh as the option, and 99h, token
  // 25, which has no capture mode. The others run out of bytes in the text, in a variable's name,
  // after ONOFF and before the option.
  struct Case {
    std::string bytes;  // after the RUN byte; the image ends with them
    const char* text;
  } cases[] = {
      {"\xA0\x8E\xAD\x8E" "a", "An OnToken or an OffToken was expected"},
      {"\x8E\x8E" "a", "OnOff or OneShot/ReInvokable token expected"},
      {"\xAD\x99" "a", "A ScreenMode token was expected"},
      {"\xAD\x8E" "text without its NUL", kIllegalTokenText},
      {"\xAD\x8E" "a.exe $(NAME", kIllegalTokenText},
      {"\xA0", kIllegalTokenText},
      {"", kIllegalTokenText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new image for each row, so no bytes of an earlier row can follow the short one.
    ImageFixture image(0x400);
    const pc::FarPtr code = image.Put("\xA3" + c.bytes);
    image.Bind();
    // The outer parentheses make the two calls a single macro argument, and the position is set
    // before the chain is read.
    EXPECT_SHELL_ENDS(rig, (StartActionCode(code + 1), RunProgramChain(image.image(), 0)), 19, std::string(c.text) + "\r\n");
  }
}

}  // namespace
}  // namespace hub::shell
