/*
 * Converts between a DataTree and the byte image of a data file, in both directions. Layout
 * appends records and texts to one growing byte vector and uses positions in it as pointers; links
 * to blocks written later are filled in afterwards. Reader follows those pointers from the header
 * and rebuilds the tree, checking bounds on the way. ReadDataFile then lays the rebuilt tree out
 * again and compares the bytes, so the order in which Layout appends its blocks is part of the
 * format: changing it makes images written before unreadable here.
 */
#include "tools/data_file/data_image.h"

#include <cstring>
#include <set>

#include "lib/hub_data_layout.h"

namespace hub::datafile {
namespace {

using lib::ButtonRecord;
using lib::CategoryRecord;
using lib::HubDataHeader;
using lib::LogoRecord;
using lib::ScreenRecord;
using lib::TextListNode;
using lib::TokenByte;

constexpr uint16_t kNil = lib::kHubDataNilOffset;

// The segment word is 0 in every pointer of the image, and Reader::Pointer refuses another value.
// The cast keeps 16 bits, so offsets are right only in an image below 64 KB; CompileDataSource
// refuses larger ones by its own limit.
pc::FarPtr Rel(uint32_t offset) { return pc::FarPtr(0, uint16_t(offset)); }

// The area of a text the shell may edit in place.
size_t AreaOf(const Text& t, size_t minimum) {
  // The minimum pads short texts and does not cut long ones: with 24, a label of 5 characters
  // takes 24 bytes and one of 30 takes 31. The reader steps over names with the same function, so
  // both sides agree on where the next byte lies.
  const size_t need = t.chars.size() + 1 + t.rest.size();
  return need > minimum ? need : minimum;
}

// Good for one run, since Run moves the finished bytes out. Blocks are addressed by offset and not
// by C++ pointer, because every append may reallocate the vector.
class Layout {
 public:
  std::vector<uint8_t> Run(const DataTree& tree) {
    // The header must be the first block, as the reader looks for it at offset 0. Its place is
    // reserved now and filled at the end, when the offsets of the logo and screens are known.
    const size_t header = Reserve(sizeof(HubDataHeader));
    HubDataHeader h{};
    h.version = lib::kHubDataVersion;
    // A zeroed pointer would refer to offset 0, the header itself, so absent targets need the
    // explicit NIL. The reader refuses an image in which reserved or runTime is anything else.
    h.reserved = h.runTime = h.logo = h.firstScreen = h.startScreen = Rel(kNil);
    h.headerColour = tree.headerColour;
    if (tree.logo) h.logo = Rel(LogoBlock(*tree.logo));
    std::vector<size_t> screens;
    for (const Screen& s : tree.screens) screens.push_back(ScreenBlock(s));
    for (size_t i = 0; i < screens.size(); ++i) {
      if (i + 1 < screens.size()) PutNext(screens[i] + offsetof(ScreenRecord, next), screens[i + 1]);
      const bool start = tree.startup ? tree.screens[i].name.chars == tree.startup->chars : i == 0;
      // Without a startup name the first screen is taken. With one, the first screen of that name
      // wins, and the pointer stays NIL if none matches.
      if (start && h.startScreen.off == kNil) h.startScreen = Rel(screens[i]);
    }
    if (!screens.empty()) h.firstScreen = Rel(screens[0]);
    Put(header, h);
    return std::move(out_);
  }

 private:
  size_t Reserve(size_t n) {
    const size_t at = out_.size();
    out_.resize(at + n, 0);
    return at;
  }
  // Copies the record exactly as it lies in memory, so the struct definitions are the file format.
  // The bytes must have been reserved before.
  template <class T>
  void Put(size_t at, const T& record) {
    std::memcpy(&out_[at], &record, sizeof(T));
  }
  // Overwrites one pointer field inside a record already stored, which is how a NIL link becomes a
  // link to a later block.
  void PutNext(size_t field, size_t target) {
    const pc::FarPtr p = Rel(target);
    std::memcpy(&out_[field], &p, sizeof(p));
  }
  void Bytes(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }

  // A NUL-terminated text in an area of at least `area` bytes.
  size_t TextBlock(const Text& t, size_t area = 0) {
    // Characters, NUL, rest, then zeros up to the area size: "AB" with the rest "xy" in an area of
    // 13 gives 5 bytes and 8 zeros.
    const size_t at = out_.size();
    Bytes(t.chars);
    out_.push_back(0);
    Bytes(t.rest);
    out_.resize(at + AreaOf(t, area), 0);
    return at;
  }
  uint16_t CountedBlock(const std::optional<Text>& t) {
    // A missing prompt gives NIL, but an empty one still gets a block of two zero bytes. The
    // length must fit one byte, which CountedOk sees to.
    if (!t) return kNil;
    const size_t at = out_.size();
    out_.push_back(uint8_t(t->chars.size()));
    Bytes(t->chars);
    out_.push_back(0);
    return uint16_t(at);
  }
  // The choices Yes and No become 3, Y, e, s, 2, N, o, 0. The closing 0 stands where the next
  // length would be, so an empty choice would end the list early.
  uint16_t ChoiceBlock(const std::vector<Text>& choices) {
    if (choices.empty()) return kNil;
    const size_t at = out_.size();
    for (const Text& c : choices) {
      out_.push_back(uint8_t(c.chars.size()));
      Bytes(c.chars);
    }
    out_.push_back(0);
    return uint16_t(at);
  }
  // Writes the statements as token bytes with commas between them and a semicolon at the end.
  // ActionAt parses exactly this sequence, so a change here needs its counterpart there.
  size_t ActionBlock(const Action& a, bool userButton) {
    const size_t at = out_.size();
    for (size_t i = 0; i < a.statements.size(); ++i) {
      const Statement& s = a.statements[i];
      if (i > 0) out_.push_back(TokenByte(lib::kTokComma));
      switch (s.kind) {
        case StatementKind::Display:
          out_.push_back(TokenByte(lib::kTokDisplay));
          out_.push_back(TokenByte(lib::kTokScreen));
          TextBlock(s.text);
          break;
        case StatementKind::Help:
          out_.push_back(TokenByte(lib::kTokHelp));
          TextBlock(s.text, userButton ? lib::kUserHelpAreaSize : 0);
          break;
        case StatementKind::Internal:
          out_.push_back(TokenByte(lib::kTokInternal));
          TextBlock(s.text);
          break;
        case StatementKind::Run:
          out_.push_back(TokenByte(lib::kTokRun));
          // A negative onOff writes neither token, and the invocation byte then follows RUN
          // directly.
          if (s.onOff >= 0) {
            out_.push_back(TokenByte(lib::kTokOnOff));
            out_.push_back(TokenByte(s.onOff ? lib::kTokOn : lib::kTokOff));
          }
          out_.push_back(s.invocation);
          out_.push_back(s.mode);
          TextBlock(s.text, lib::kRunCommandAreaSize);
          break;
      }
    }
    out_.push_back(TokenByte(lib::kTokSemicolon));
    return at;
  }
  // A TextListNode list: each node followed by its text.
  template <class Item, class Fn>
  uint16_t ListBlock(const std::vector<Item>& items, Fn text) {
    // Each node is reserved before its text is appended, so the order is node, text, node, text.
    // The text callback returns the offset of the block it wrote, and each new node is linked into
    // the one before it. An empty list yields NIL.
    uint16_t first = kNil;
    size_t previous = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const size_t node = Reserve(sizeof(TextListNode));
      TextListNode n{Rel(0), Rel(kNil)};
      n.text = Rel(text(items[i]));
      Put(node, n);
      if (i == 0) first = uint16_t(node);
      else PutNext(previous + offsetof(TextListNode, next), node);
      previous = node;
    }
    return first;
  }

  size_t LogoBlock(const Logo& logo) {
    const size_t at = Reserve(sizeof(LogoRecord));
    LogoRecord r{};
    r.colour = logo.colour;
    r.rowBytes = logo.rowBytes;
    r.rows = uint16_t(logo.rows.size());
    // Nothing has been appended since the record was reserved, so the current end is where the
    // first bitmap byte will go.
    r.bitmap = Rel(out_.size());
    for (const std::string& row : logo.rows) {
      for (size_t byte = 0; byte < logo.rowBytes; ++byte) {
        uint8_t bits = 0;
        for (size_t bit = 0; bit < 8; ++bit) {
          const size_t x = byte * 8 + bit;
          // The leftmost pixel is the highest bit: "#..#...." gives 80h + 10h = 90h. Pixels beyond
          // the end of a short row count as clear.
          if (x < row.size() && row[x] == '#') bits |= uint8_t(0x80 >> bit);
        }
        out_.push_back(bits);
      }
    }
    Put(at, r);
    return at;
  }

  size_t ButtonBlock(const Button& b) {
    const size_t at = Reserve(sizeof(ButtonRecord));
    const bool user = b.kind == lib::kButtonUser;
    ButtonRecord r{};
    r.next = Rel(kNil);
    // Each of these calls appends to the image, so their order fixes the order of the blocks in
    // the file: extra actions come before the main action. Reordering them changes the bytes that
    // ReadDataFile compares.
    r.label = Rel(TextBlock(b.label, user ? lib::kUserLabelAreaSize : 0));
    r.prompt = Rel(CountedBlock(b.prompt));
    r.choices = Rel(ChoiceBlock(b.choices));
    r.configNames = Rel(ListBlock(b.configNames, [&](const Text& t) { return TextBlock(t); }));
    r.extraActions = Rel(ListBlock(b.extraActions, [&](const Action& a) { return ActionBlock(a, user); }));
    r.mainAction = Rel(ListBlock(b.mainActions, [&](const Action& a) { return ActionBlock(a, user); }));
    r.enabled = b.enabled;
    r.hotKey = b.hotKey;
    r.left = b.frame.left;
    r.top = b.frame.top;
    r.right = b.frame.right;
    r.bottom = b.frame.bottom;
    r.row = b.row;
    r.column = b.column;
    r.kind = b.kind;
    r.toolSet = b.toolSet;
    Put(at, r);
    return at;
  }

  size_t CategoryBlock(const Category& c) {
    const size_t at = Reserve(sizeof(CategoryRecord));
    CategoryRecord r{};
    r.firstButton = r.next = Rel(kNil);
    r.name = Rel(TextBlock(c.name));
    r.left = c.frame.left;
    r.top = c.frame.top;
    r.right = c.frame.right;
    r.bottom = c.frame.bottom;
    r.height = c.height;
    r.width = c.width;
    r.borderColour = c.colours[0];
    r.normalColour = c.colours[1];
    r.highlightColour = c.colours[2];
    r.upperLeftColour = c.colours[3];
    r.lowerRightColour = c.colours[4];
    // The record has to be stored before the loop, because PutNext patches firstButton in place
    // and a later Put would set it back to NIL.
    Put(at, r);
    size_t previous = 0;
    for (size_t i = 0; i < c.buttons.size(); ++i) {
      const size_t b = ButtonBlock(c.buttons[i]);
      // The first button hangs on the category, each later one on the button before it; the last
      // keeps the NIL that ButtonBlock gave it.
      PutNext(i == 0 ? at + offsetof(CategoryRecord, firstButton) : previous + offsetof(ButtonRecord, next), b);
      previous = b;
    }
    return at;
  }

  size_t ScreenBlock(const Screen& s) {
    const size_t at = Reserve(sizeof(ScreenRecord));
    ScreenRecord r{};
    r.firstCategory = r.next = Rel(kNil);
    r.name = Rel(TextBlock(s.name));
    r.prompt = Rel(CountedBlock(s.prompt));
    r.choices = Rel(ChoiceBlock(s.choices));
    r.actions = Rel(ListBlock(s.actions, [&](const Action& a) { return ActionBlock(a, false); }));
    // Stored before the categories for the same reason as in CategoryBlock: the loop patches
    // firstCategory inside the stored record.
    Put(at, r);
    size_t previous = 0;
    for (size_t i = 0; i < s.categories.size(); ++i) {
      const size_t c = CategoryBlock(s.categories[i]);
      PutNext(i == 0 ? at + offsetof(ScreenRecord, firstCategory) : previous + offsetof(CategoryRecord, next), c);
      previous = c;
    }
    return at;
  }

  std::vector<uint8_t> out_;
};

// Reads records by following the pointers, every read checked against the
// image; a record reached twice is refused.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> b) : b_(b) {}

  bool Run(DataTree& tree, std::string& error) {
    HubDataHeader h{};
    if (!Record(0, h, false)) return Failed(error);
    // Fail notes the reason, then Failed copies it to the caller's string and supplies the false
    // that is returned.
    if (h.version != lib::kHubDataVersion) return Fail("the version word is not 8"), Failed(error);
    if (h.reserved.off != kNil || h.runTime.off != kNil) return Fail("header offset 2 or 14 is not NIL"), Failed(error);
    tree.headerColour = h.headerColour;
    if (h.logo.off != kNil && !ReadLogo(h.logo, tree)) return Failed(error);
    // A chain that loops back cannot run forever, since Record refuses an offset it has seen
    // before.
    for (pc::FarPtr s = h.firstScreen; s.off != kNil;) {
      ScreenRecord r{};
      if (!Pointer(s) || !Record(s.off, r)) return Failed(error);
      Screen screen;
      if (!String(r.name, screen.name) || !Counted(r.prompt, screen.prompt) || !Choices(r.choices, screen.choices) ||
          !Actions(r.actions, screen.actions, false))
        return Failed(error);
      // ReadCategory takes the pointer by reference and moves it on to the next category, so the
      // loop has no step of its own.
      for (pc::FarPtr c = r.firstCategory; c.off != kNil;) {
        Category category;
        if (!ReadCategory(c, category)) return Failed(error);
        screen.categories.push_back(std::move(category));
      }
      // Compared before s moves on. If no screen matches, startup stays unset; the new layout then
      // points to the first screen, and the byte comparison in ReadDataFile fails.
      if (s == h.startScreen) tree.startup = screen.name;
      tree.screens.push_back(std::move(screen));
      s = r.next;
    }
    return true;
  }

 private:
  bool Fail(std::string_view why) {
    // The first reason is kept, as it is the one closest to the cause.
    if (error_.empty()) error_ = why;
    return false;
  }
  bool Failed(std::string& error) {
    error = error_.empty() ? "the image cannot be read" : error_;
    return false;
  }
  bool Pointer(pc::FarPtr p) {
    // Looks at the segment word alone. NIL passes, so callers test for it where a target is
    // required or its absence has a meaning.
    if (p.seg != 0) return Fail("a pointer has a non-zero segment word");
    return true;
  }
  template <class T>
  bool Record(uint32_t at, T& r, bool once = true) {
    // The bounds are tested before anything is copied. Offsets are remembered without their type,
    // so a button and a list node at the same place also count as reached twice. Texts are not
    // recorded; a shared one shows up when ReadDataFile compares the bytes.
    if (at + sizeof(T) > b_.size()) return Fail("a record lies past the end of the image");
    if (once && !seen_.insert(at).second) return Fail("a record is reached twice");
    std::memcpy(&r, &b_[at], sizeof(T));
    return true;
  }
  // A text with its NUL; in an area of `area` bytes, what follows the NUL
  // inside it as the rest.
  bool String(pc::FarPtr p, Text& t, size_t area = 0) {
    if (!Pointer(p)) return false;
    if (p.off == kNil) return Fail("a text pointer is NIL");
    size_t end = p.off;
    while (end < b_.size() && b_[end] != 0) ++end;
    if (end >= b_.size()) return Fail("a text does not end inside the image");
    t.chars.assign(reinterpret_cast<const char*>(&b_[p.off]), end - p.off);
    t.rest.clear();
    const size_t areaEnd = p.off + area;
    if (areaEnd > end + 1) {
      if (areaEnd > b_.size()) return Fail("an in-place area lies past the end of the image");
      // Trailing zeros may be padding or the end of the rest, which look the same, so they are
      // dropped and the layout puts them back. In an area of 13 holding "HELP", NUL, "ab" and 6
      // zeros, the rest becomes "ab".
      size_t last = areaEnd;
      while (last > end + 1 && b_[last - 1] == 0) --last;
      t.rest.assign(reinterpret_cast<const char*>(&b_[end + 1]), last - end - 1);
    }
    return true;
  }
  bool Counted(pc::FarPtr p, std::optional<Text>& t) {
    if (!Pointer(p)) return false;
    if (p.off == kNil) return true;
    // Covers the length byte and the characters it announces. The NUL behind them is left to the
    // byte comparison in ReadDataFile.
    if (size_t(p.off) + 1 > b_.size() || size_t(p.off) + 1 + b_[p.off] > b_.size())
      return Fail("a prompt does not end inside the image");
    t = Text{std::string(reinterpret_cast<const char*>(&b_[p.off + 1]), b_[p.off]), {}, 0};
    return true;
  }
  bool Choices(pc::FarPtr p, std::vector<Text>& out) {
    if (!Pointer(p)) return false;
    if (p.off == kNil) return true;
    size_t at = p.off;
    while (at < b_.size() && b_[at] != 0) {
      const size_t len = b_[at];
      if (at + 1 + len > b_.size()) break;
      out.push_back(Text{std::string(reinterpret_cast<const char*>(&b_[at + 1]), len), {}, 0});
      // Steps over the length byte and its characters: a choice of 3 characters at offset 100 puts
      // the next length at 104.
      at += 1 + len;
    }
    if (at >= b_.size()) return Fail("a choice list does not end inside the image");
    return true;
  }
  // The name of a DISPLAY, HELP or INTERNAL statement, its area and the position after it.
  bool Name(size_t& at, Text& t, size_t area) {
    if (!String(Rel(uint32_t(at)), t, area)) return false;
    // Moves past the padding too, so that the caller finds the separator there: a user button's
    // HELP name of 4 characters advances by 13, any other by 5.
    at += AreaOf(t, area);
    return true;
  }
  bool ActionAt(pc::FarPtr p, Action& a, bool user) {
    if (!Pointer(p)) return false;
    if (p.off == kNil) return Fail("an action pointer is NIL");
    size_t at = p.off;
    // Each round takes one statement and the separator after it. The position is checked against
    // the image before each read, because the code has no length of its own and ends only at its
    // semicolon.
    for (;;) {
      if (at >= b_.size()) return Fail("an ActionCode does not end inside the image");
      Statement s;
      const uint8_t op = b_[at++];
      if (op == TokenByte(lib::kTokDisplay)) {
        s.kind = StatementKind::Display;
        if (at >= b_.size() || b_[at] != TokenByte(lib::kTokScreen)) return Fail("DISPLAY without SCREEN");
        ++at;
        if (!Name(at, s.text, 0)) return false;
      } else if (op == TokenByte(lib::kTokHelp)) {
        s.kind = StatementKind::Help;
        if (!Name(at, s.text, user ? lib::kUserHelpAreaSize : 0)) return false;
      } else if (op == TokenByte(lib::kTokInternal)) {
        s.kind = StatementKind::Internal;
        if (!Name(at, s.text, 0)) return false;
      } else if (op == TokenByte(lib::kTokRun)) {
        s.kind = StatementKind::Run;
        // Two bytes must be there before the optional ONOFF pair is looked at; the test after it
        // covers invocation, mode and the whole command area, 130 bytes.
        if (at + 2 > b_.size()) return Fail("a RUN statement does not end inside the image");
        if (b_[at] == TokenByte(lib::kTokOnOff)) {
          if (b_[at + 1] != TokenByte(lib::kTokOn) && b_[at + 1] != TokenByte(lib::kTokOff))
            return Fail("ONOFF without ON or OFF");
          s.onOff = b_[at + 1] == TokenByte(lib::kTokOn) ? 1 : 0;
          at += 2;
        }
        if (at + 2 + lib::kRunCommandAreaSize > b_.size()) return Fail("a RUN statement does not end inside the image");
        s.invocation = b_[at];
        s.mode = b_[at + 1];
        at += 2;
        // String searches for the NUL up to the end of the image, so a command that fills its area
        // without one would run into the following bytes.
        if (!std::memchr(&b_[at], 0, lib::kRunCommandAreaSize)) return Fail("a RUN command text has no NUL");
        if (!String(Rel(uint32_t(at)), s.text, lib::kRunCommandAreaSize)) return false;
        at += lib::kRunCommandAreaSize;
      } else {
        return Fail("an ActionCode holds a byte that starts no statement");
      }
      a.statements.push_back(std::move(s));
      if (at >= b_.size()) return Fail("an ActionCode does not end inside the image");
      const uint8_t sep = b_[at++];
      if (sep == TokenByte(lib::kTokSemicolon)) return true;
      if (sep != TokenByte(lib::kTokComma)) return Fail("an ActionCode statement is followed by no separator");
    }
  }
  // Walks a TextListNode chain and lets the callback turn each text pointer into an item. Items
  // are added in chain order, and a NIL pointer at the start gives an empty list.
  template <class Item, class Fn>
  bool ListOf(pc::FarPtr p, std::vector<Item>& out, Fn item) {
    while (true) {
      if (!Pointer(p)) return false;
      if (p.off == kNil) return true;
      TextListNode n{};
      if (!Record(p.off, n)) return false;
      Item it{};
      if (!item(n.text, it)) return false;
      out.push_back(std::move(it));
      p = n.next;
    }
  }
  bool Actions(pc::FarPtr p, std::vector<Action>& out, bool user) {
    return ListOf(p, out, [&](pc::FarPtr t, Action& a) { return ActionAt(t, a, user); });
  }
  bool ReadLogo(pc::FarPtr p, DataTree& tree) {
    LogoRecord r{};
    if (!Pointer(p) || !Record(p.off, r)) return false;
    // The tree has no place for this byte and the layout writes it as 0, so another value could
    // not be given back.
    if (r.unused1 != 0) return Fail("the logo record's byte 1 is not 0");
    Logo logo;
    logo.colour = r.colour;
    logo.rowBytes = r.rowBytes;
    if (!Pointer(r.bitmap) || r.bitmap.off == kNil) return Fail("the logo has no bitmap");
    const size_t bytes = size_t(r.rowBytes) * r.rows;
    if (r.bitmap.off + bytes > b_.size()) return Fail("the logo bitmap lies past the end of the image");
    for (size_t y = 0; y < r.rows; ++y) {
      std::string row;
      // Undoes the packing of LogoBlock: pixel 11 lies in byte 1 of its row under the mask 10h.
      for (size_t x = 0; x < size_t(r.rowBytes) * 8; ++x)
        row += (b_[r.bitmap.off + y * r.rowBytes + x / 8] & (0x80 >> (x % 8))) ? '#' : '.';
      logo.rows.push_back(std::move(row));
    }
    tree.logo = std::move(logo);
    return true;
  }
  bool ReadButton(pc::FarPtr& p, Button& b) {
    ButtonRecord r{};
    if (!Pointer(p) || !Record(p.off, r)) return false;
    // The kind has to be known before any text is read, as it decides the area sizes of the label
    // and the HELP names.
    const bool user = r.kind == lib::kButtonUser;
    b.enabled = r.enabled;
    b.hotKey = r.hotKey;
    b.frame = {r.left, r.top, r.right, r.bottom};
    b.row = r.row;
    b.column = r.column;
    b.kind = r.kind;
    b.toolSet = r.toolSet;
    const auto text = [&](pc::FarPtr t, Text& out) { return String(t, out); };
    if (!String(r.label, b.label, user ? lib::kUserLabelAreaSize : 0) || !Counted(r.prompt, b.prompt) ||
        !Choices(r.choices, b.choices) || !ListOf(r.configNames, b.configNames, text) ||
        !Actions(r.extraActions, b.extraActions, user) || !Actions(r.mainAction, b.mainActions, user))
      return false;
    // Moves the caller's pointer on to the next button, and only after the whole button has been
    // read.
    p = r.next;
    return true;
  }
  bool ReadCategory(pc::FarPtr& p, Category& c) {
    CategoryRecord r{};
    if (!Pointer(p) || !Record(p.off, r)) return false;
    c.frame = {r.left, r.top, r.right, r.bottom};
    c.height = r.height;
    c.width = r.width;
    // The order must match the indices 0 to 4 in CategoryBlock.
    c.colours = {r.borderColour, r.normalColour, r.highlightColour, r.upperLeftColour, r.lowerRightColour};
    if (!String(r.name, c.name)) return false;
    for (pc::FarPtr b = r.firstButton; b.off != kNil;) {
      Button button;
      if (!ReadButton(b, button)) return false;
      c.buttons.push_back(std::move(button));
    }
    p = r.next;
    return true;
  }

  // A view of the caller's bytes, which must outlive the reader; the tree receives copies.
  std::span<const uint8_t> b_;
  std::set<uint32_t> seen_;
  std::string error_;
};

}  // namespace

std::vector<uint8_t> LayOutDataFile(const DataTree& tree) { return Layout().Run(tree); }

bool ReadDataFile(std::span<const uint8_t> bytes, DataTree& tree, std::string& error) {
  // Results of an earlier read are cleared first. After a failure the tree may hold the part read
  // so far, so callers must go by the return value.
  tree = DataTree();
  if (!Reader(bytes).Run(tree, error)) return false;
  // Catches what the walk does not look at, such as gaps, shared texts or blocks in another order:
  // all of these change the bytes of a fresh layout.
  const std::vector<uint8_t> again = LayOutDataFile(tree);
  if (again.size() != bytes.size() || std::memcmp(again.data(), bytes.data(), bytes.size()) != 0) {
    // If one image is the beginning of the other, the offset reported is the length of the shorter
    // one.
    size_t at = 0;
    while (at < again.size() && at < bytes.size() && again[at] == bytes[at]) ++at;
    error = "the image is not laid out as this tool lays it out (first difference at offset ";
    error += std::to_string(at);
    error += ")";
    return false;
  }
  return true;
}

}  // namespace hub::datafile
