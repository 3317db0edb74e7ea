#include "launcher/capture_hook.h"

#include <gtest/gtest.h>

#include <functional>

#include "launcher/testing/resident_rig.h"
#include "launcher/testing/test_driver_rig.h"
#include "launcher/vectors.h"
#include "platform/dos/dos_kernel.h"
#include "platform/input/input_queue.h"
#include "platform/input/pc_key_names.h"
#include "platform/input/safe_point.h"
#include "platform/machine/gates.h"
#include "platform/machine/scratch.h"

namespace hub::launcher {
namespace {

using pc::FarPtr;
using pc::Regs;

Regs Dos(Regs r) {
  pc::dos::Dos(r);
  return r;
}

// One write of the text through a handle, as a program makes it.
Regs WriteHandle(uint16_t handle, const std::string& text) {
  pc::Scratch buf(text.size() + 1);
  std::memcpy(buf.host(), text.data(), text.size());
  Regs r;
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = uint16_t(text.size());
  r.ds = buf.ptr().seg;
  r.dx = buf.ptr().off;
  return Dos(r);
}

void Bytewise(const std::string& text) {
  for (char c : text) {
    Regs r = WriteHandle(1, std::string(1, c));
    EXPECT_FALSE(r.carry());
    EXPECT_EQ(r.ax, 1) << int(c);
  }
}

void Dollar(const std::string& text) {
  pc::Scratch buf(text.size() + 2);
  Regs r;
  r.ax = 0x0900;
  r.ds = pc::Scratch::PutString(buf, text + "$").seg;
  r.dx = buf.ptr().off;
  Dos(r);
}

void Characters(uint8_t ah, const std::string& text) {
  for (char c : text) {
    Regs r;
    r.set_ah(ah);
    r.set_dl(uint8_t(c));
    Dos(r);
  }
}

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::MachineConfig config;
    config.emsKB = 0;
    m_ = std::make_unique<pc::testing::TestMachine>(std::vector<std::string>{}, config);
    pc::input::InitClockAndInput();
    b_ = testing::MakeLauncherBlocks();
    SaveIVecs(b_.area);
  }
  ResidentData& D() { return ResidentAt(b_.resident); }

  // Creates the capture file for mode, runs the program's output with the
  // hook installed, closes the file again.
  void Capture(uint16_t mode, const std::function<void()>& program, uint16_t closeError = 0) {
    std::strcpy(D().chain.captureName, "CAP.TXT");
    D().chain.captureMode = mode;
    ASSERT_EQ(RedirectIO(b_.resident), 0);
    InstallCaptureHook(b_.resident);
    program();
    EXPECT_EQ(UnRedirectIO(b_.resident), closeError);
  }
  std::string File() { return m_->ReadFile("CAP.TXT"); }

  std::unique_ptr<pc::testing::TestMachine> m_;
  testing::LauncherBlocks b_;
};

TEST_F(CaptureTest, EveryOutputFunctionGivesTheSameBytes) {
  struct Case {
    const char* what;
    std::function<void()> program;
  } cases[] = {
      {"one write", [] { WriteHandle(1, "abc\r\n"); }},      {"one byte per write", [] { Bytewise("abc\r\n"); }},
      {"function 09h", [] { Dollar("abc\r\n"); }},           {"function 02h", [] { Characters(0x02, "abc\r\n"); }},
      {"function 06h", [] { Characters(0x06, "abc\r\n"); }}, {"standard error", [] { WriteHandle(2, "abc\r\n"); }},
  };
  for (const Case& c : cases) {
    Capture(0, c.program);
    EXPECT_EQ(File(), "abc\r\n") << c.what;
  }
  EXPECT_EQ(m_->ConsoleLog().find("abc"), std::string::npos) << "captured output reached DOS";
}

TEST_F(CaptureTest, LoneCarriageReturnDroppedAndLoneLineFeedDoubled) {
  Capture(0, [] {
    Bytewise("a\r\rb\n\nc");
    WriteHandle(1, "\r\n");  // two bytes in one write are kept as they are
  });
  EXPECT_EQ(File(), "ab\r\n\r\nc\r\n");
}

TEST_F(CaptureTest, PassThroughModeAndOtherHandlesReachDos) {
  Capture(1, [] {
    WriteHandle(1, "shown\r\n");
    Dollar("dollar\r\n");
  });
  EXPECT_EQ(File(), "");
  Capture(0, [] {
    Regs r = WriteHandle(4, "printer\r\n");  // PRN: not captured
    EXPECT_FALSE(r.carry());
  });
  EXPECT_EQ(File(), "");
  const std::string log = m_->ConsoleLog();
  EXPECT_NE(log.find("shown\r\ndollar\r\n"), std::string::npos) << log;
}

TEST_F(CaptureTest, ReadWithEchoCapturesTheCharacter) {
  Capture(0, [] {
    ASSERT_TRUE(pc::input::PushKey(*pc::input::KeyFromChar('q')));
    Regs r;
    r.ax = 0x0100;
    r = Dos(r);
    EXPECT_EQ(r.al(), 'q');
  });
  EXPECT_EQ(File(), "q");
}

// A failed write to the capture file reports the DOS error once; from then
// on console output goes to DOS again.
TEST_F(CaptureTest, WriteErrorIsReportedAndOutputFallsBackToDos) {
  Capture(
      0,
      [&] {
        Regs close;
        close.ax = 0x3E00;
        close.bx = D().captureHandle;
        Dos(close);
        Regs r = WriteHandle(1, "lost\r\n");
        EXPECT_TRUE(r.carry());
        EXPECT_EQ(r.ax, 6);
        EXPECT_EQ(lib::SharedAreaAt(b_.area).captureWriteError, 1);
        r = WriteHandle(1, "after\r\n");
        EXPECT_FALSE(r.carry());
        Characters(0x02, "two\r\n");
      },
      pc::dos::kErrInvalidHandle);
  const std::string log = m_->ConsoleLog();
  EXPECT_EQ(log.find("lost"), std::string::npos);
  EXPECT_NE(log.find("after\r\ntwo\r\n"), std::string::npos) << log;
}

// Mode 2: the box through the driver's slots. The stand-in driver records
// its calls; its screen is 640 x 480, so the box spans y 416 to 459.
class BoxTest : public CaptureTest {
 protected:
  void SetUp() override {
    CaptureTest::SetUp();
    m_->WriteFile("TEST.DRV", testing::TestDriverImage());
    lib::HubSharedArea& a = lib::SharedAreaAt(b_.area);
    a.driverLoadSegment = uint16_t(b_.area + lib::kDriverSegmentDelta);
    uint16_t block[2] = {a.driverLoadSegment, a.driverLoadSegment};
    pc::Scratch name(16), pb(4);
    std::memcpy(pb.host(), block, 4);
    Regs r;
    r.ax = 0x4B03;
    r.ds = pc::Scratch::PutString(name, "C:\\TEST.DRV").seg;
    r.dx = name.ptr().off;
    r.es = pb.ptr().seg;
    r.bx = pb.ptr().off;
    ASSERT_FALSE(Dos(r).carry());
    lib::DriverEntryRecord& rec = D().driverRecord;
    rec.magic = lib::kDriverMagicQuiet;
    const FarPtr at = HUB_RESIDENT_FIELD(b_.resident, driverRecord);
    Regs e;
    pc::FarCall(FarPtr(a.driverLoadSegment, 0), e, {at.seg, at.off});
    a.driverSlotTable = rec.slotTable;
    std::strcpy(D().pathBuffer, "C:\\T.EXE");
    D().commandTail[0] = 2;
    std::memcpy(D().commandTail + 1, " A\r", 3);
  }
  std::string Trace() {
    std::string t = testing::ReadTrace(lib::SharedAreaAt(b_.area).driverLoadSegment);
    Reset();
    return t;
  }
  void Reset() { pc::Poke16(FarPtr(lib::SharedAreaAt(b_.area).driverLoadSegment, testing::kTraceCountOffset), 0); }
  // The last trace line.
  static std::string Last(const std::string& t) {
    const size_t end = t.size() - 1;
    return t.substr(t.rfind('\n', end - 1) + 1, end - t.rfind('\n', end - 1) - 1);
  }
};

TEST_F(BoxTest, BannerBoxAndScrolling) {
  Capture(2, [&] {
    BoxMessage(b_.resident);
    EXPECT_EQ(Trace(),
              "S\nC 0 416 619 459\nK 4\nL 0 416 619 416\nL 619 416 619 459\nL 619 459 0 459\nL 0 459 0 416\nK 15\n");
    WriteHandle(1, "ab");
    EXPECT_EQ(Trace(), "T 8 456 a\nT 16 456 b\n");
    WriteHandle(1, "\r\nc");
    // The line feed scrolls: the inside cleared, the buffer drawn one row up.
    EXPECT_EQ(Trace(), "C 1 417 618 458\nT 8 446 a\nT 16 446 b\nT 8 456 c\n");
    Dollar("\r\n1\r\n2\r\n3\r\n");
    const std::string t = Trace();
    EXPECT_EQ(t.substr(t.rfind("C ")), "C 1 417 618 458\nT 8 426 1\nT 8 436 2\nT 8 446 3\n");
  });
  const std::string rule = "\r\n" + std::string(39, '-') + "\r\n";
  EXPECT_EQ(File(), rule + "Loading: C:\\T.EXE\r\nWith Parameters:  A" + rule + "ab\r\nc\r\n1\r\n2\r\n3\r\n");
}

// A line of 76 characters wraps: the 76th character moves the text up, and
// the next character is drawn on the bottom row of the box, not below it.
TEST_F(BoxTest, FullLineWrapsInsideTheBox) {
  Capture(2, [&] {
    BoxMessage(b_.resident);
    Reset();
    WriteHandle(1, std::string(75, 'x'));
    EXPECT_EQ(Last(Trace()), "T 600 456 x");
    WriteHandle(1, "y");
    const std::string t = Trace();
    EXPECT_EQ(t.substr(0, 16), "C 1 417 618 458\n");
    EXPECT_EQ(Last(t), "T 608 446 y");
    WriteHandle(1, "z");
    EXPECT_EQ(Trace(), "T 8 456 z\n");
  });
}

}  // namespace
}  // namespace hub::launcher
