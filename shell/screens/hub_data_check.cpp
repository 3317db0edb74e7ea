/*
 * Proves that a raw image can be walked, by following its relative pointers from the header down
 * before anything is converted. Run tests the size and version, then the header's fields and the
 * logo, then goes down through screens, categories, buttons and text lists. Each pointer passes
 * through Field, which marks the bytes the pointer occupies, so a list that loops ends in a fault
 * instead of running on. The first fault stops the check and its text is returned; the image
 * itself is not written.
 */
#include "shell/screens/hub_data_check.h"

#include <cstring>
#include <vector>

#include "lib/hub_data_layout.h"

namespace hub::shell {
namespace {

using lib::TokenByte;

// Lies above every 16-bit offset, so it cannot be mistaken for a target; Field puts it in place of
// the file's NIL offset.
constexpr uint32_t kNil = 0xFFFFFFFF;

// Good for one Run: the marks stay set, so a second Run would report its first pointer as reached
// twice.
class Checker {
 public:
  explicit Checker(std::span<const uint8_t> bytes) : b_(bytes), n_(uint32_t(bytes.size())), marked_(bytes.size()) {}

  std::string_view Run() {
    // Word and Field index the bytes without a bounds test, so the header must be known to fit
    // before either is called.
    if (n_ < sizeof(lib::HubDataHeader)) return "the file is shorter than its header";
    if (Word(0) != lib::kHubDataVersion) return "the version is not 8";
    uint32_t any = 0;
    if (!Field(offsetof(lib::HubDataHeader, reserved), 1, any)) return fault_;
    if (!Field(offsetof(lib::HubDataHeader, runTime), 1, any)) return fault_;
    uint32_t start = 0;
    // The start-up screen is also reached through the list, which is no fault: marks go on a
    // pointer's own bytes, not on its target. A NIL start passes here but equals no listed screen,
    // so the last test refuses it.
    if (!Field(offsetof(lib::HubDataHeader, startScreen), sizeof(lib::ScreenRecord), start)) return fault_;
    if (!Logo()) return fault_;
    std::vector<uint32_t> screens;
    if (!Screens(screens)) return fault_;
    bool listed = false;
    for (uint32_t s : screens) listed = listed || s == start;
    if (!listed) return "the start-up screen is not one of the listed screens";
    return {};
  }

 private:
  bool Fail(std::string_view why) {
    fault_ = why;
    return false;
  }
  // Low byte first: 34h 12h gives 1234h. The caller guarantees that both bytes are inside.
  uint16_t Word(uint32_t at) const { return uint16_t(b_[at] | (b_[at + 1] << 8)); }

  // The pointer field at `at` (inside a record already checked): converted
  // once only, a zero segment word, NIL or a target with `need` bytes inside.
  bool Field(uint32_t at, uint32_t need, uint32_t& target) {
    // Marking bytes rather than whole fields also catches overlap: a pointer at 100 marks 100 to
    // 103, so one at 102 fails. NIL pointers are marked too.
    for (uint32_t i = at; i < at + 4; ++i) {
      if (marked_[i]) return Fail("a record or pointer is reached twice");
      marked_[i] = 1;
    }
    if (Word(at + 2) != 0) return Fail("a pointer has a non-zero segment word");
    const uint16_t off = Word(at);
    if (off == lib::kHubDataNilOffset) {
      target = kNil;
      return true;
    }
    // The sum is made in 32 bits, so a high offset cannot wrap round. With 1000 bytes and a need
    // of 20, offset 980 passes and 981 fails.
    if (uint32_t(off) + need > n_) return Fail("a pointer or its record lies past the end of the image");
    target = off;
    return true;
  }

  bool Text(uint32_t at) {
    uint32_t t = 0;
    if (!Field(at, 1, t)) return false;
    if (t != kNil && !std::memchr(&b_[t], 0, n_ - t)) return Fail("a text does not end inside the image");
    return true;
  }

  bool CountedText(uint32_t at) {
    uint32_t t = 0;
    if (!Field(at, 1, t)) return false;
    // The count byte and its text must fit: in 1000 bytes, a prompt at 990 may count 9 (990 + 1 +
    // 9 = 1000) but not 10.
    if (t != kNil && t + 1 + b_[t] > n_) return Fail("a prompt does not end inside the image");
    return true;
  }

  // Counted texts follow one another up to a zero count. The bytes 3 a b c 0 move t on by 4 and
  // stop there; a count that jumps past the end leaves the loop with t at or above n_.
  bool ChoiceList(uint32_t at) {
    uint32_t t = 0;
    if (!Field(at, 1, t)) return false;
    if (t == kNil) return true;
    while (t < n_ && b_[t] != 0) t += 1 + b_[t];
    if (t >= n_) return Fail("a choice list does not end inside the image");
    return true;
  }

  // A name of a DISPLAY, HELP or INTERNAL statement: its NUL and the NULs after it.
  bool SkipName(uint32_t& pos) {
    const void* nul = pos < n_ ? std::memchr(&b_[pos], 0, n_ - pos) : nullptr;
    if (!nul) return false;
    pos = uint32_t(static_cast<const uint8_t*>(nul) - b_.data());
    while (pos < n_ && b_[pos] == 0) ++pos;
    // False also when the NULs run to the end of the image, since a separator has to follow the
    // name.
    return pos < n_;
  }

  // An ActionCode is followed statement by statement to its ";". A byte the
  // interpreter refuses ends the check there: the interpreter reports it when
  // the code runs, and nothing it reads up to it lies outside.
  bool ActionCode(uint32_t t) {
    uint32_t pos = t;
    // Each turn reads one statement and the separator after it; only a comma leads to another
    // turn.
    for (;;) {
      if (pos >= n_) return Fail("an ActionCode does not end inside the image");
      const uint8_t op = b_[pos++];
      if (op == TokenByte(lib::kTokDisplay)) {
        if (pos >= n_) return Fail("an ActionCode does not end inside the image");
        if (b_[pos] != TokenByte(lib::kTokScreen)) return true;
        ++pos;
        if (!SkipName(pos)) return Fail("an ActionCode does not end inside the image");
      } else if (op == TokenByte(lib::kTokHelp) || op == TokenByte(lib::kTokInternal)) {
        if (!SkipName(pos)) return Fail("an ActionCode does not end inside the image");
      } else if (op == TokenByte(lib::kTokRun)) {
        if (pos >= n_) return Fail("an ActionCode does not end inside the image");
        if (b_[pos] == TokenByte(lib::kTokOnOff)) {
          if (++pos >= n_) return Fail("an ActionCode does not end inside the image");
          if (b_[pos] != TokenByte(lib::kTokOn) && b_[pos] != TokenByte(lib::kTokOff)) return true;
          ++pos;
        }
        // The invocation byte, the screen-mode byte and the command area.
        if (pos + 2 + lib::kRunCommandAreaSize > n_) return Fail("a RUN statement does not end inside the image");
        const uint8_t invocation = b_[pos];
        if (invocation >= lib::kTokenBase && invocation != TokenByte(lib::kTokOneShot) &&
            invocation != TokenByte(lib::kTokReInvokable))
          return true;
        pos += 2;
        // The NUL must be inside the area itself; one further on in the image does not count.
        if (!std::memchr(&b_[pos], 0, lib::kRunCommandAreaSize)) return Fail("a RUN command text has no NUL");
        pos += lib::kRunCommandAreaSize;
      } else {
        return true;
      }
      if (pos >= n_) return Fail("an ActionCode does not end inside the image");
      if (b_[pos] == TokenByte(lib::kTokSemicolon)) return true;
      if (b_[pos] != TokenByte(lib::kTokComma)) return true;
      ++pos;
    }
  }

  // A TextListNode list whose texts are plain texts or ActionCodes.
  bool List(uint32_t at, bool actions) {
    uint32_t node = 0;
    if (!Field(at, sizeof(lib::TextListNode), node)) return false;
    while (node != kNil) {
      uint32_t text = 0;
      if (actions) {
        if (!Field(node + offsetof(lib::TextListNode, text), 1, text)) return false;
        if (text != kNil && !ActionCode(text)) return false;
      } else if (!Text(node + offsetof(lib::TextListNode, text))) {
        return false;
      }
      // The address of the next field is worked out before Field overwrites node, so one variable
      // serves as both source and target.
      if (!Field(node + offsetof(lib::TextListNode, next), sizeof(lib::TextListNode), node)) return false;
    }
    return true;
  }

  bool Logo() {
    uint32_t logo = 0;
    if (!Field(offsetof(lib::HubDataHeader, logo), sizeof(lib::LogoRecord), logo)) return false;
    if (logo == kNil) return true;
    // Two 16-bit factors give at most 65535 * 65535 = 4294836225, which still fits in 32 bits.
    const uint32_t bytes = uint32_t(Word(logo + offsetof(lib::LogoRecord, rowBytes))) *
                           Word(logo + offsetof(lib::LogoRecord, rows));
    uint32_t bitmap = 0;
    // Refuses an oversized logo even when its bitmap pointer is NIL, a case Field would let
    // through.
    if (bytes > n_) return Fail("the logo bitmap lies past the end of the image");
    return Field(logo + offsetof(lib::LogoRecord, bitmap), bytes, bitmap);
  }

  bool Buttons(uint32_t at) {
    uint32_t b = 0;
    if (!Field(at, sizeof(lib::ButtonRecord), b)) return false;
    while (b != kNil) {
      using lib::ButtonRecord;
      // The order of the calls decides which fault is reported when a button has several.
      // configNames holds plain texts, the other two lists hold ActionCodes.
      if (!Text(b + offsetof(ButtonRecord, label)) || !ChoiceList(b + offsetof(ButtonRecord, choices)) ||
          !CountedText(b + offsetof(ButtonRecord, prompt)) || !List(b + offsetof(ButtonRecord, configNames), false) ||
          !List(b + offsetof(ButtonRecord, extraActions), true) || !List(b + offsetof(ButtonRecord, mainAction), true))
        return false;
      if (!Field(b + offsetof(ButtonRecord, next), sizeof(ButtonRecord), b)) return false;
    }
    return true;
  }

  bool Categories(uint32_t at) {
    uint32_t c = 0;
    if (!Field(at, sizeof(lib::CategoryRecord), c)) return false;
    while (c != kNil) {
      using lib::CategoryRecord;
      if (b_[c + offsetof(CategoryRecord, width)] == 0) return Fail("a category has width 0");
      if (!Buttons(c + offsetof(CategoryRecord, firstButton)) || !Text(c + offsetof(CategoryRecord, name))) return false;
      if (!Field(c + offsetof(CategoryRecord, next), sizeof(CategoryRecord), c)) return false;
    }
    return true;
  }

  bool Screens(std::vector<uint32_t>& screens) {
    uint32_t s = 0;
    if (!Field(offsetof(lib::HubDataHeader, firstScreen), sizeof(lib::ScreenRecord), s)) return false;
    while (s != kNil) {
      using lib::ScreenRecord;
      // Noted before its contents are checked; Run uses the collection only when the whole walk
      // succeeds.
      screens.push_back(s);
      if (!Categories(s + offsetof(ScreenRecord, firstCategory)) || !List(s + offsetof(ScreenRecord, actions), true) ||
          !Text(s + offsetof(ScreenRecord, name)) || !CountedText(s + offsetof(ScreenRecord, prompt)) ||
          !ChoiceList(s + offsetof(ScreenRecord, choices)))
        return false;
      if (!Field(s + offsetof(ScreenRecord, next), sizeof(ScreenRecord), s)) return false;
    }
    return true;
  }

  std::span<const uint8_t> b_;
  uint32_t n_;
  std::vector<uint8_t> marked_;
  std::string_view fault_;
};

}  // namespace

// The Checker is gone on return, but the view stays valid because the fault texts are string
// literals.
std::string_view HubDataFault(std::span<const uint8_t> bytes) { return Checker(bytes).Run(); }

}  // namespace hub::shell
