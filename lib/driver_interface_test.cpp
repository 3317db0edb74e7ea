/*
 * Checks the driver jump table, the device-entry calls, the byte routines and the image loader
 * against fake drivers placed in the machine's memory. A fake records slot numbers, arguments and
 * registers in its own log block, and the tests read that block back with Peek16 instead of
 * trusting the caller's side. The order under test is: set a vector, bind it with
 * SetDriverToDisplay or SetDriverToPrinter, then call slots. Binding copies the chosen table's
 * words into the jump slots, so ExpectBoundTo compares those slots with a freshly built fake
 * image. The unbound state and the calls that end the program are checked through Run, by exit
 * code and printed text.
 */
#include "lib/driver_interface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "lib/driver_entry_record.h"
#include "lib/driver_loader.h"
#include "lib/testing/hubif_fakes_rig.h"
#include "lib/testing/hubif_rig.h"
#include "platform/machine/gates.h"
#include "platform/machine/memory.h"
#include "platform/machine/scratch.h"

namespace hub::lib {
namespace {

using pc::FarPtr;
using pc::Peek16;
using pc::Peek8;
using testing::HubIfMachine;

// Word k of a fake image's slot table (past slot 51 of a display driver: the
// bytes of its entry code).
uint16_t TableWord(unsigned slots, unsigned k) {
  // Builds the image afresh, so the expected words do not come from the memory under test. With 52
  // slots, word 52 is read 104 bytes past the table's start, which is already entry code.
  const std::vector<uint8_t> image = testing::FakeDriverImage(slots, 0);
  const size_t at = testing::kFakeTableOffset + 2 * k;
  // Low byte first, as the 8086 stores words: bytes 34 12 give 0x1234.
  return uint16_t(image[at] | (image[at + 1] << 8));
}

// A fake driver (52 slots) or formatter (57) with its call log.
struct Fake {
  uint16_t seg = 0, log = 0;
  Fake(unsigned slots) {
    // The log comes before the driver because PlaceFakeDriver needs its segment. AllocateBlock
    // counts in paragraphs, hence the division by 16.
    log = testing::AllocateBlock(testing::kLogBytes / 16);
    seg = testing::AllocateBlock(testing::kFakeParagraphs);
    testing::PlaceFakeDriver(seg, slots, log);
  }
  FarPtr table() const { return testing::FakeSlotTable(seg); }
  uint16_t Log(uint16_t field) const { return Peek16(FarPtr(log, field)); }
  // The counters are words, so slot 28 has its count 56 bytes past kLogSlotCalls.
  uint16_t Calls(unsigned slot) const { return Log(uint16_t(testing::kLogSlotCalls + 2 * slot)); }
  // Arguments of the latest call only, in the same order as the list handed to CallDriverSlot, so
  // the two vectors compare directly.
  std::vector<uint16_t> LastArgs() const {
    std::vector<uint16_t> args;
    for (unsigned i = 0; i < Log(testing::kLogLastArgCount); ++i) {
      args.push_back(Log(uint16_t(testing::kLogLastArgs + 2 * i)));
    }
    return args;
  }
};

// Checks the five bytes of each slot: opcode EA (far jump) at 0, the offset at 1 and the segment
// at 3. The loop covers all the jump slots even for a 52-slot display table, whose last five
// offsets are then whatever words follow the table.
void ExpectBoundTo(FarPtr table, unsigned slots, const std::string& what) {
  for (unsigned k = 0; k < kDriverSlotCount; ++k) {
    const FarPtr slot = DriverJumpSlot(DriverSlot(k));
    EXPECT_EQ(Peek8(slot), 0xEA) << what << " slot " << k;
    EXPECT_EQ(Peek16(slot + 1), TableWord(slots, k)) << what << " slot " << k;
    EXPECT_EQ(Peek16(slot + 3), table.seg) << what << " slot " << k;
  }
}

// A child starts with every slot a far call of DriverSlotNotSet; after
// binding every slot is a far jump through the table, slots 52-56 included.
TEST(DriverJumpTable, StartsUnboundAndBindingPatchesAll57Slots) {
  HubIfMachine m;
  std::string out;
  ASSERT_EQ(m.Run("DUMP", &out), 0) << out;
  std::istringstream lines(out);
  std::string line, section;
  std::map<std::string, std::vector<std::vector<std::string>>> rows;
  uint16_t boundSeg = 0;
  while (std::getline(lines, line)) {
    // getline strips only the LF, so the CR of a DOS line ending has to go before the words are
    // compared.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty()) continue;
    if (w[0] == "UNBOUND" || w[0] == "BOUND") {
      section = w[0];
      // The segment is the first four hex digits of the second word. The BOUND rows below need it
      // as their expected jump segment.
      if (w[0] == "BOUND") boundSeg = uint16_t(std::stoul(w[1].substr(0, 4), nullptr, 16));
    } else if (w[0] == "SLOT") {
      // A row belongs to the last heading seen, so the dump has to print UNBOUND or BOUND ahead of
      // its slots.
      rows[section].push_back(w);
    }
  }
  // Both counts must hold before the loop indexes the rows by slot number.
  ASSERT_EQ(rows["UNBOUND"].size(), kDriverSlotCount) << out;
  ASSERT_EQ(rows["BOUND"].size(), kDriverSlotCount) << out;
  const std::vector<std::string>& first = rows["UNBOUND"][0];
  for (unsigned k = 0; k < kDriverSlotCount; ++k) {
    const std::vector<std::string>& u = rows["UNBOUND"][k];
    ASSERT_EQ(u.size(), 9u) << line;
    // 9A is the far call opcode. The words after it must match those of slot 0, which shows that
    // the unbound slots share one target.
    EXPECT_EQ(u[2], "9A") << "slot " << k;
    EXPECT_EQ(std::vector<std::string>(u.begin() + 3, u.end()), std::vector<std::string>(first.begin() + 3, first.end()))
        << "slot " << k << " calls the same routine";
    EXPECT_EQ(u[8], testing::Hex4(pc::kGateLibDriverSlotNotSet)) << "slot " << k;

    const std::vector<std::string>& b = rows["BOUND"][k];
    const uint16_t word = TableWord(kDisplaySlotCount, k);
    // Memory order puts the low byte first: an offset of 0x1234 is expected as "34", "12", and the
    // segment follows in the same way.
    const std::vector<std::string> expected = {
        "SLOT", std::to_string(k), "EA", testing::Hex4(word).substr(2), testing::Hex4(word).substr(0, 2),
        testing::Hex4(boundSeg).substr(2), testing::Hex4(boundSeg).substr(0, 2)};
    EXPECT_EQ(b, expected) << "slot " << k;
  }
}

// gtest constructs the fixture anew for each test, so blocks and files set up by one test are not
// shared with the next.
class DriverInterfaceTest : public ::testing::Test {
 protected:
  HubIfMachine m;
};

TEST_F(DriverInterfaceTest, BindingFollowsTheChosenTable) {
  Fake display(kDisplaySlotCount), printer(kDriverSlotCount);
  SetDisplayVector(display.table());
  SetPrinterVector(printer.table());
  // The third case binds the display over the printer, which shows that a binding replaces all the
  // slots and leaves none of the printer's segment behind.
  struct Case {
    const char* what;
    void (*bind)();
    FarPtr table;
    unsigned slots;
  } cases[] = {
      {"display", SetDriverToDisplay, display.table(), kDisplaySlotCount},
      {"printer", SetDriverToPrinter, printer.table(), kDriverSlotCount},
      {"display again", SetDriverToDisplay, display.table(), kDisplaySlotCount},
  };
  for (const Case& c : cases) {
    c.bind();
    ExpectBoundTo(c.table, c.slots, c.what);
  }
  // A new display vector takes effect at the next binding only.
  Fake other(kDisplaySlotCount);
  // Both display fakes have the same table words, so only the segment check in ExpectBoundTo can
  // tell the old binding from the new one.
  SetDisplayVector(other.table());
  ExpectBoundTo(display.table(), kDisplaySlotCount, "before rebinding");
  SetDriverToDisplay();
  ExpectBoundTo(other.table(), kDisplaySlotCount, "rebound");
}

TEST_F(DriverInterfaceTest, DrawingCallsReachTheBoundSlotWithTheirArguments) {
  Fake display(kDisplaySlotCount);
  SetDisplayVector(display.table());
  SetDriverToDisplay();
  // The lists run from no arguments to nine words. 0xFFFD is -3 as a signed word and must arrive
  // with its bits unchanged.
  struct Case {
    DriverSlot slot;
    std::vector<uint16_t> args;
  } cases[] = {
      {DriverSlot::CloseGraphics, {}},
      {DriverSlot::SetColor, {15}},
      {DriverSlot::DrawLine, {1, 2, 0xFFFD, 4}},
      {DriverSlot::DrawText, {11, 0x1234, 0x0010, 40, 50}},  // highest index, far address, x, y
      {DriverSlot::DrawBitmap, {0x2000, 0x0100, 8, 2, 3, 4, 15, 7, 1}},
      {DriverSlot::ReadScreenRows, {0, 10, 0x3000, 0x0000}},
  };
  for (const Case& c : cases) {
    pc::Regs r;
    // A marker that has to survive the call: a slot takes its arguments from the list, and BX must
    // come back as it went in.
    r.bx = 0x5555;
    CallDriverSlot(c.slot, r, c.args.data(), unsigned(c.args.size()));
    const unsigned k = unsigned(c.slot);
    // The fake answers with kFakeSlotResult plus its slot number, so AX proves which slot replied
    // independently of the log.
    EXPECT_EQ(r.ax, testing::kFakeSlotResult + k) << DriverSlotName(c.slot);
    EXPECT_EQ(r.bx, 0x5555) << DriverSlotName(c.slot);
    EXPECT_EQ(display.Log(testing::kLogLastSlot), k) << DriverSlotName(c.slot);
    EXPECT_EQ(display.LastArgs(), c.args) << DriverSlotName(c.slot);
    // Each slot appears once in the cases, so a count of 1 also rules out a doubled call.
    EXPECT_EQ(display.Calls(k), 1) << DriverSlotName(c.slot);
  }
}

TEST_F(DriverInterfaceTest, SlotsPastTheDisplayTableServeAPrinterFormatter) {
  Fake printer(kDriverSlotCount);
  SetPrinterVector(printer.table());
  SetDriverToPrinter();
  // These are slots 52 to 56. They need the printer bound: with the display bound, the HIGHSLOT
  // cases of DriverSequenceErrors show that such a call ends the program.
  struct Case {
    DriverSlot slot;
    std::vector<uint16_t> args;
  } cases[] = {
      {DriverSlot::SetRasterBand, {1, 80, 0x4000, 0}},
      {DriverSlot::Reserved53, {1, 2}},
      {DriverSlot::Reserved54, {}},
      {DriverSlot::SetPlotScale, {1000, 500}},
      {DriverSlot::SetTextScale, {750}},
  };
  for (const Case& c : cases) {
    pc::Regs r;
    CallDriverSlot(c.slot, r, c.args.data(), unsigned(c.args.size()));
    EXPECT_EQ(printer.Log(testing::kLogLastSlot), unsigned(c.slot)) << DriverSlotName(c.slot);
    EXPECT_EQ(printer.LastArgs(), c.args) << DriverSlotName(c.slot);
  }
}

TEST_F(DriverInterfaceTest, DeviceEntriesGetTheirArgumentInRegisters) {
  const uint16_t log = testing::AllocateBlock(testing::kLogBytes / 16);
  const uint16_t device = testing::AllocateBlock(testing::kFakeDeviceParagraphs);
  // One fake device serves both interfaces, so it is built with the plotter's entry count to cover
  // both loops.
  testing::PlaceFakeDevice(device, kPlotterDeviceEntries, log);
  SetPrinterDeviceDriver(device);
  SetPlotterDeviceDriver(device);
  auto logged = [&](uint16_t field) { return Peek16(FarPtr(log, field)); };
  // Runs on through both loops, since printer and plotter calls land in the same log.
  uint16_t calls = 0;

  // Printer: only entry 3 takes its word, in BX.
  for (unsigned k = 0; k < kPrinterDeviceEntries; ++k) {
    pc::Regs r;
    // 0xBEEF shows whether BX was loaded: entry 3 must replace it with 0x1234, and the others must
    // leave it alone.
    r.bx = 0xBEEF;
    PrinterDeviceCall(k, r, 0x1234);
    EXPECT_EQ(logged(testing::kLogDeviceCalls), ++calls) << "printer " << k;
    EXPECT_EQ(logged(testing::kLogDeviceEntry), k) << "printer " << k;
    EXPECT_EQ(logged(testing::kLogDeviceBx), k == 3 ? 0x1234 : 0xBEEF) << "printer " << k;
  }
  // Plotter: a far address in ES:BX, a word in BX, or nothing.
  enum Pass { None, Far, Word };
  // Indexed by entry number. With the argument 0x56789ABC, entry 1 (Far) gets ES=0x5678 and
  // BX=0x9ABC, entry 4 (Word) gets BX=0x9ABC and keeps ES=0xCAFE, and entry 0 (None) keeps both
  // markers.
  const Pass passing[kPlotterDeviceEntries] = {None, Far,  Far,  None, Word, Word, Word, Word, Far, Far,
                                               Far,  Far,  Far,  Far,  None, None, Word, Word, None};
  for (unsigned k = 0; k < kPlotterDeviceEntries; ++k) {
    pc::Regs r;
    r.bx = 0xBEEF;
    r.es = 0xCAFE;
    PlotterDeviceCall(k, r, 0x56789ABC);
    EXPECT_EQ(logged(testing::kLogDeviceCalls), ++calls) << "plotter " << k;
    EXPECT_EQ(logged(testing::kLogDeviceEntry), k) << "plotter " << k;
    EXPECT_EQ(logged(testing::kLogDeviceBx), passing[k] == None ? 0xBEEF : 0x9ABC) << "plotter " << k;
    EXPECT_EQ(logged(testing::kLogDeviceEs), passing[k] == Far ? 0x5678 : 0xCAFE) << "plotter " << k;
  }
}

// Every misuse in the order of calls ends the program with 255 and its message.
TEST(DriverSequenceErrors, EachEndsTheProgramWith255AndItsMessage) {
  HubIfMachine m;
  const std::string slotNotSet =
      "\r\nDisplay/Printer Driver Routine called before SetDriverTo... call. Improper sequence.\r\n";
  // The SLOT cases take the first, a middle and the last slot, all unbound. The HIGHSLOT cases
  // differ in that the display is bound, so the message names the routine. PRINTERDEV 7 tests an
  // entry number out of range.
  struct Case {
    const char* tail;
    std::string message;
  } cases[] = {
      {"SLOT 0", slotNotSet},
      {"SLOT 28", slotNotSet},
      {"SLOT 56", slotNotSet},
      {"DISPLAY", "\r\nSet Display Driver Routine called before Set Vector call. Improper sequence.\r\n"},
      {"PRINTER", "\r\nSet Printer Driver Routine called before Set Vector call. Improper sequence.\r\n"},
      {"PRINTERDEV 0",
       "\r\nPrinter Device Driver Routine called before SetPrinterDeviceDriver call. Improper sequence.\r\n"},
      {"PRINTERDEV 3",
       "\r\nPrinter Device Driver Routine called before SetPrinterDeviceDriver call. Improper sequence.\r\n"},
      {"PLOTTERDEV 18",
       "\r\nPlotter Device Driver Routine called before SetPlotterDeviceDriver call. Improper sequence.\r\n"},
      {"HIGHSLOT 52",
       "\r\nPrinter Driver Routine SetRasterBand (slot 52) called while the Display Driver is bound. Improper "
       "sequence.\r\n"},
      {"HIGHSLOT 56",
       "\r\nPrinter Driver Routine SetTextScale (slot 56) called while the Display Driver is bound. Improper "
       "sequence.\r\n"},
      {"PRINTERDEV 7", "\r\nPrinter Device Driver entry 7 does not exist. Improper sequence.\r\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(m.Run(c.tail, &out), 0x00FF) << c.tail << out;
    // The whole output is compared, so text printed before or after the message fails the case
    // too.
    EXPECT_EQ(out, c.message) << c.tail;
  }
}

TEST_F(DriverInterfaceTest, ByteRoutinesOnMachineMemory) {
  // Two paragraphs are 32 bytes, enough for the 20-byte string of the compare checks.
  const uint16_t seg = testing::AllocateBlock(2);
  const FarPtr base(seg, 0);
  auto put = [&](const std::string& s) { pc::CopyToReal(base, s.data(), s.size()); };
  auto get = [&](size_t n) { return std::string(reinterpret_cast<const char*>(pc::RealAt(base, n)), n); };
  // The moves copy six bytes from offset 0 to offset 2. Going forward, the "ab" just written is
  // read again, giving "abababab"; going backward, the source is read before it is overwritten,
  // giving "ababcdef". MoveWords and FillWords count words, so 2 means four bytes, and 0x5958
  // lands as "XY" because the low byte goes first.
  struct Case {
    const char* what;
    void (*run)(FarPtr);
    std::string expected;
  } cases[] = {
      // An overlapping forward move repeats the first bytes, as REP MOVSB does.
      {"MoveBytes overlapping", [](FarPtr b) { MoveBytes(b, b + 2, 6); }, "ababababij"},
      {"MoveBytesBackward overlapping", [](FarPtr b) { MoveBytesBackward(b, b + 2, 6); }, "ababcdefij"},
      {"MoveBytes count 0", [](FarPtr b) { MoveBytes(b, b + 2, 0); }, "abcdefghij"},
      {"MoveWords", [](FarPtr b) { MoveWords(b + 6, b, 2); }, "ghijefghij"},
      {"FillBytes", [](FarPtr b) { FillBytes('x', b + 1, 3); }, "axxxefghij"},
      {"FillWords", [](FarPtr b) { FillWords(0x5958, b + 4, 2); }, "abcdXYXYij"},
      {"FillWords count 0", [](FarPtr b) { FillWords(0x5958, b, 0); }, "abcdefghij"},
  };
  for (const Case& c : cases) {
    put("abcdefghij");
    c.run(base);
    EXPECT_EQ(get(10), c.expected) << c.what;
  }
  // Two equal runs of ten digits, so the comparison at distance 10 starts out without a
  // difference.
  put("01234567890123456789");
  EXPECT_EQ(CompareBytes(base, base + 10, 10), 0xFFFF);   // equal
  EXPECT_EQ(CompareBytes(base, base + 10, 0), 0xFFFF);    // count 0
  // Offset 13 is index 3 of the second run, and that zero-based index is the expected result.
  // Index 0 is a possible difference too, so equality needs the separate value 0xFFFF.
  pc::Poke8(base + 13, 'Q');
  EXPECT_EQ(CompareBytes(base, base + 10, 10), 3);        // the fourth byte differs
}

TEST_F(DriverInterfaceTest, LoadDriverImageLoadsRelocatesAndCallsTheEntry) {
  const uint16_t log = testing::AllocateBlock(testing::kLogBytes / 16);
  m.WriteFile("DRV/FAKE.DRV", testing::FakeDriverFile(kDisplaySlotCount, log));
  const uint16_t seg = testing::AllocateBlock(testing::kFakeParagraphs);
  pc::Scratch name(64), record(sizeof(DriverEntryRecord));
  // Cleared so that the values checked after the loop can only come from the entry.
  std::memset(record.host(), 0, sizeof(DriverEntryRecord));
  EntryRecordAt(record.ptr()).magic = kDriverMagicQuiet;

  // Errors 2 and 3 are DOS's file not found and path not found. The case that calls the entry
  // stays last, because the checks after the loop read the record and log it leaves.
  struct Case {
    const char* path;
    bool callEntry;
    uint8_t error;
    uint16_t entryCalls;
  } cases[] = {
      {"C:\\DRV\\NONE.DRV", true, 2, 0},
      {"C:\\NODIR\\FAKE.DRV", true, 3, 0},
      {"C:\\DRV\\FAKE.DRV", false, 0, 0},
      {"C:\\DRV\\FAKE.DRV", true, 0, 1},
  };
  for (const Case& c : cases) {
    // The pattern makes a load visible: after a failure the first word must still be 0x5A5A.
    std::memset(pc::RealAt(FarPtr(seg, 0), testing::kFakeImageBytes), 0x5A, testing::kFakeImageBytes);
    pc::Poke16(FarPtr(log, testing::kLogEntryCalls), 0);
    pc::PokeString(name.ptr(), c.path);
    // No case expects 0xEE, so a loader that left the error unset would fail even where 0 is
    // expected.
    uint8_t error = 0xEE;
    LoadDriverImage(name.ptr(), seg, 0x1234, testing::kFakeParagraphs, c.callEntry, record.ptr(), true, error);
    EXPECT_EQ(error, c.error) << c.path;
    EXPECT_EQ(Peek16(FarPtr(log, testing::kLogEntryCalls)), c.entryCalls) << c.path;
    if (c.error) {
      EXPECT_EQ(Peek16(FarPtr(seg, 0)), 0x5A5A) << c.path << ": nothing loaded";
      continue;
    }
    // The relocation factor, not the load segment, is added to the listed word.
    EXPECT_EQ(Peek16(FarPtr(seg, testing::kFakeNameSegment)), 0x1234) << c.path;
    // The first table word keeps its value from the file, since only the listed word is relocated.
    EXPECT_EQ(Peek16(FarPtr(seg, testing::kFakeTableOffset)), testing::kFakeSlotGates) << c.path;
  }
  // What the entry reported.
  const DriverEntryRecord& filled = EntryRecordAt(record.ptr());
  EXPECT_EQ(filled.kind, 13);
  EXPECT_EQ(filled.slotTable.off, testing::kFakeTableOffset);
  EXPECT_EQ(filled.slotTable.seg, seg);
  EXPECT_EQ(filled.colourCount, 16);
  EXPECT_EQ(Peek16(FarPtr(log, testing::kLogEntryMagic)), 0xA55A);
}

}  // namespace
}  // namespace hub::lib
