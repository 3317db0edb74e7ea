/*
 * Gives shell tests a machine to run on and data to run with. ShellRig builds a shared area,
 * publishes its segment in the environment and initialises the shell's modules against it;
 * ImageFixture writes a data file image record by record, and the functions ending in Bytes encode
 * single actions for it. Chains and alert boxes are not carried out but recorded by RecordChain
 * and TakeShownBox in variables of this file, which tests read back. The rig's constructor empties
 * those records, so a test must create its rig before it causes anything to be recorded.
 */
#include "shell/screens/testing/shell_rig.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "lib/environment_settings.h"
#include "lib/exits.h"
#include "lib/hub_interface.h"
#include "lib/record_fields.h"
#include "lib/shared_area.h"
#include "platform/dos/dos_process.h"
#include "platform/machine/machine.h"
#include "platform/machine/memory.h"
#include "platform/runtime/dos_calls.h"
#include "shell/screens/action_interpreter.h"
#include "shell/screens/action_position.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/run_executor.h"
#include "ui/alert_boxes.h"
#include "ui/object_manager.h"

namespace hub::shell::testing {
namespace {

constexpr FarPtr kNil{0, 0xFFFF};

// A paragraph is 16 bytes. The block is zeroed because DOS hands out memory with its old contents,
// and a failed allocation throws instead of returning a segment.
uint16_t Allocate(uint16_t paragraphs) {
  uint16_t segment = 0;
  if (pc::DosAllocate(paragraphs, &segment)) throw std::runtime_error("no DOS memory for the shell rig");
  std::memset(pc::RealAt(FarPtr(segment, 0), uint32_t(paragraphs) * 16), 0, uint32_t(paragraphs) * 16);
  return segment;
}

// Fills up with zero bytes, and cuts a text that is longer than the field.
std::string Padded(std::string_view text, size_t size) {
  std::string s(text);
  s.resize(size, '\0');
  return s;
}

std::vector<ShownBox> gBoxes;

std::string CountedAt(FarPtr t) {
  std::string text(pc::Peek8(t), '\0');
  if (!text.empty()) pc::CopyFromReal(text.data(), t + 1, text.size());
  return text;
}

// Stands in for the toolkit's screen recalculation and ignores its two flags. Each call adds one
// entry for the alert level in use at that moment, with the texts copied out of the machine's
// memory so that they outlast the box.
void TakeShownBox(bool, bool) {
  const ui::AlertLevel& l = ui::AlertLevelRecord(ui::AlertLevelInUse());
  ShownBox box;
  for (uint16_t i = 0; i < l.lineCount; ++i) box.lines.push_back(CountedAt(l.lines[i]));
  if (!lib::IsNil(l.name1)) box.name1 = CountedAt(l.name1);
  if (!lib::IsNil(l.name2)) box.name2 = CountedAt(l.name2);
  gBoxes.push_back(box);
}

RecordedChain gLast;
uint16_t gResult = 0;

}  // namespace

// SetEnvironment adds HUBSEG to these, since the segment is not known until the shared area has
// been allocated.
const std::vector<std::string> kShellEnvironment = {
    "DRELMUSER=C:\\USER\\", "DRELMEXE=C:\\HUB\\EXE\\", "DRELMPROJ=C:\\PROJ\\", "DRELMHUB=C:\\HUB\\",
    "COMSPEC=C:\\COMMAND.COM",
};

// Saves the machine's memory together with the state stored behind it; the destructor writes all
// of it back. Variables of the test program itself, such as gBoxes, are not covered.
MachineSnapshot::MachineSnapshot()
    : saved_(reinterpret_cast<const char*>(pc::Machine::Base()), pc::kStateOffset + pc::kStateSize) {}

MachineSnapshot::~MachineSnapshot() { std::memcpy(pc::Machine::Base(), saved_.data(), saved_.size()); }

ImageFixture::ImageFixture(uint16_t capacity) : capacity_(capacity) {
  // Rounds up to whole paragraphs: 100 bytes take 7, which is 112 bytes.
  base_ = FarPtr(Allocate(uint16_t((capacity + 15) / 16)), 0);
  Put(std::string(24, '\0'));
  pc::Poke16(base_, 8);
  Header(kNil, kNil);
}

// Describes the image as filled so far, so take it, or call Bind, after the last Put.
HubDataImage ImageFixture::image() const { return HubDataImage{base_, base_ + used_, capacity_}; }

void ImageFixture::Bind() const { SetActionImage(image()); }

FarPtr ImageFixture::Put(std::string_view bytes) {
  // Added in 32 bits or more, so the sum cannot wrap around and pass the test. The bytes then go
  // directly behind the previous ones, without alignment.
  if (uint32_t(used_) + bytes.size() > capacity_) throw std::runtime_error("image fixture full");
  const FarPtr at = base_ + used_;
  pc::CopyToReal(at, bytes.data(), bytes.size());
  used_ = uint16_t(used_ + bytes.size());
  return at;
}

FarPtr ImageFixture::Text(std::string_view text) { return Put(std::string(text) + '\0'); }

// Each choice is a length byte and its characters, and a zero length ends the list: "Yes" and "No"
// take 4 + 3 + 1 = 8 bytes.
FarPtr ImageFixture::Choices(const std::vector<std::string>& choices) {
  std::string bytes;
  for (const std::string& c : choices) {
    bytes += char(c.size());
    bytes += c;
  }
  bytes += '\0';
  return Put(bytes);
}

FarPtr ImageFixture::List(const std::vector<FarPtr>& texts) {
  FarPtr next = kNil;
  // Runs from last to first, because a node stores the address of its successor, which must exist
  // already. The last node made is the head, and an empty list gives nil.
  for (size_t i = texts.size(); i-- > 0;) {
    const FarPtr node = Put(std::string(8, '\0'));
    pc::PokeFar(node, texts[i]);
    pc::PokeFar(node + 4, next);
    next = node;
  }
  return next;
}

FarPtr ImageFixture::Screen(std::string_view name, FarPtr choices, FarPtr actions, FarPtr firstCategory,
                            FarPtr next) {
  const FarPtr nameText = Text(name);
  // The explicit length keeps the terminator in the string: a count byte, six letters and a zero.
  const FarPtr prompt = Put(std::string("\x06Screen\0", 8));
  const FarPtr s = Put(std::string(24, '\0'));
  pc::PokeFar(s, nameText);
  pc::PokeFar(s + 4, prompt);
  pc::PokeFar(s + 8, choices);
  pc::PokeFar(s + 12, actions);
  pc::PokeFar(s + 16, firstCategory);
  pc::PokeFar(s + 20, next);
  return s;
}

FarPtr ImageFixture::Category(std::string_view name, FarPtr firstButton, FarPtr next) {
  const FarPtr nameText = Text(name);
  const FarPtr c = Put(std::string(27, '\0'));
  pc::PokeFar(c, nameText);
  pc::Poke8(c + 12, 1);
  pc::Poke8(c + 13, 1);
  pc::PokeFar(c + 14, firstButton);
  pc::PokeFar(c + 18, next);
  // Gives these five bytes a value that differs from the zeros the record starts with.
  for (int i = 22; i < 27; ++i) pc::Poke8(c + i, 0xEE);
  return c;
}

FarPtr ImageFixture::Button(const ButtonSpec& spec) {
  const FarPtr label = Text("Tool");
  // The literal is split because B is a hex digit and would otherwise become part of the escape
  // before it.
  const FarPtr prompt = Put(std::string("\x06" "Button\0", 8));
  const FarPtr b = Put(std::string(43, '\0'));
  pc::PokeFar(b, label);
  pc::PokeFar(b + 4, prompt);
  pc::PokeFar(b + 8, spec.choices);
  pc::PokeFar(b + 12, spec.extraActions);
  pc::PokeFar(b + 16, kNil);
  pc::PokeFar(b + 20, spec.mainAction);
  pc::Poke8(b + 24, spec.enabled);
  pc::Poke8(b + 35, 1);
  pc::Poke8(b + 36, 1);
  pc::Poke8(b + 37, spec.kind);
  pc::Poke8(b + 38, spec.toolSet);
  // The last pointer takes bytes 39 to 42 and so fills the record's 43 bytes exactly; bytes 25 to
  // 34 stay zero.
  pc::PokeFar(b + 39, spec.next);
  return b;
}

// May be called again once the screens exist: it rewrites the five pointers in bytes 2 to 21 and
// leaves the word at 0 alone.
void ImageFixture::Header(FarPtr firstScreen, FarPtr startScreen) {
  pc::PokeFar(base_ + 2, kNil);
  pc::PokeFar(base_ + 6, firstScreen);
  pc::PokeFar(base_ + 10, startScreen);
  pc::PokeFar(base_ + 14, kNil);
  pc::PokeFar(base_ + 18, kNil);
}

std::string RunBytes(std::string_view text, uint8_t mode, int onOff, uint8_t invocation) {
  std::string s(1, char(0xA3));
  // A negative onOff leaves the pair out, which makes the action 131 bytes long; 0 or 1 adds two
  // bytes for 133.
  if (onOff >= 0) {
    s += char(0xA0);
    s += char(onOff ? 0x9E : 0x9F);
  }
  s += char(invocation);
  s += char(mode);
  s += Padded(text, 128);
  return s;
}

std::string DisplayBytes(std::string_view screen) {
  std::string s = "\x8C\xA4";
  s += screen;
  s += std::string(3, '\0');
  return s;
}

std::string HelpBytes(std::string_view topic) {
  std::string s = "\x9A";
  s += topic;
  // Pads the topic to 13 bytes but adds at least one zero: "EDIT" gets nine, a topic of 13 or more
  // characters gets one.
  s += std::string(topic.size() < 13 ? 13 - topic.size() : 1, '\0');
  return s;
}

std::string InternalBytes(std::string_view command) {
  std::string s = "\x9C";
  s += command;
  s += std::string(2, '\0');
  return s;
}

ShellRig::ShellRig(const std::vector<std::string>& env) {
  area_ = FarPtr(Allocate(lib::kSharedAreaParagraphs), 0);
  lib::HubSharedArea& a = lib::SharedAreaAt(area_.seg);
  a.layoutVersion = lib::kSharedAreaVersion;
  a.chainListStart = lib::kChainListStart;
  // Start and end are equal, so the chain list begins empty.
  a.chainListEnd = lib::kChainListStart;
  a.driverSlotTable = SlotTable();
  env_ = env;
  // Needs area_ and env_, and must come before ReadEnvironment and HUBInitComm, which depend on
  // the variables set here.
  SetEnvironment({});
  lib::FatalErrorProc = lib::FatalError;
  lib::InitEnvironment();
  lib::InitHubInterface();
  InitActionInterpreter();
  lib::ReadEnvironment(ConfiguredCaptureFileName());
  if (!lib::HUBInitComm()) throw std::runtime_error("the shared area was not found");
  // The recorders go in after the modules have been initialised, so that no initialisation can
  // replace them.
  ChainRunner = RecordChain;
  lib::ApplProcVars.RecalculateScreen = TakeShownBox;
  // Seven characters and the terminator.
  ui::HelpDirectory = Data(8);
  pc::PokeString(ui::HelpDirectory, "C:\\HLP\\");
  // A help file without topics: a box names the topic it did not find.
  WriteFile("HLP/DRELMHUB.HLP", std::string("00000008\0\0\0\0", 12));
  gBoxes.clear();
  gLast = RecordedChain{};
  gResult = 0;
}

void ShellRig::SetEnvironment(const std::vector<std::string>& extra) {
  char hubSeg[16];
  std::snprintf(hubSeg, sizeof hubSeg, "HUBSEG=%04X", area_.seg);
  // Starts from env_ on each call, so the extras of an earlier call are gone. A segment of 2A4h
  // appears as "HUBSEG=02A4".
  std::vector<std::string> vars = env_;
  vars.insert(vars.end(), extra.begin(), extra.end());
  vars.push_back(hubSeg);
  pc::dos::SetRootEnvironment(vars);
}

// Queues the keys that dismiss the boxes, so call it before the code that shows them.
void ExpectBoxes(unsigned count) {
  for (unsigned i = 0; i < count; ++i) ShellRig::Keys({"PgDn", "Home", "Enter"});
}
std::vector<ShownBox>& ShownBoxes() { return gBoxes; }

void PickChoice(unsigned n) {
  if (n == 0) {
    ShellRig::Keys({"Esc"});
    return;
  }
  // The selection is taken to start on the first choice, so choice 3 needs two Downs and Enter; 0
  // leaves with Esc.
  for (unsigned i = 1; i < n; ++i) ShellRig::Keys({"Down"});
  ShellRig::Keys({"Enter"});
}

RecordedChain& LastChain() { return gLast; }
void SetChainResult(uint16_t result) { gResult = result; }

// Takes the place of running a chain: notes what the shared area asks for and answers with the
// result set beforehand. The run count adds up, while the other fields describe the latest run.
void RecordChain(FarPtr area) {
  lib::HubSharedArea& a = lib::SharedAreaAt(area.seg);
  ++gLast.runs;
  gLast.callerId = lib::FieldText(a.chainCallerId);
  gLast.captureName = lib::FieldText(a.captureFileName);
  gLast.captureMode = a.captureMode;
  gLast.commands.clear();
  for (uint16_t at = a.chainListStart; at < a.chainListEnd;) {
    const std::string command = pc::PeekString(FarPtr(area.seg, at), lib::kChainCommandListSize);
    gLast.commands.push_back(command);
    // Steps over the text and its terminator: "AB" and "C" lie at offsets 0 and 3 from the start,
    // and the list ends at 5.
    at = uint16_t(at + command.size() + 1);
  }
  // The BIOS keeps the current video mode at 40h:49h, so a test can see which mode was active when
  // the chain ran.
  gLast.videoMode = pc::Peek8(FarPtr(0x40, 0x49));
  a.chainResult = gResult;
}

}  // namespace hub::shell::testing
