/*
 * Compiles the text source of a data file into its binary image. The source is parsed into a
 * DataTree, the tree is checked against what the image format can hold, and only a tree that
 * passes is laid out and measured against the size limit. Rules does the checking: it gathers the
 * screen names first, then descends from screens through categories and buttons to single
 * statements. It stops at the first refusal, whose line and reason go into the caller's error
 * string.
 */
#include "tools/data_file/data_compiler.h"

#include <set>

#include "lib/hub_data_layout.h"
#include "tools/data_file/data_image.h"
#include "tools/data_file/source_parser.h"
#include "tools/data_file/source_words.h"

namespace hub::datafile {
namespace {

constexpr unsigned kBandColumns = 6;
constexpr unsigned kBands = 2;

class Rules {
 public:
  explicit Rules(std::string& error) : error_(error) {}

  bool Check(const DataTree& tree) {
    if (tree.screens.empty()) return Refuse(1, "a source without a screen");
    // Every name goes into names_ before any screen is looked into, because a DISPLAY statement
    // may name a screen that comes later in the source.
    for (const Screen& s : tree.screens) {
      if (!names_.insert(s.name.chars).second) return Refuse(s.name.line, "a screen name used twice");
    }
    if (tree.startup && !TextOk(*tree.startup)) return false;
    const Screen* start = &tree.screens.front();
    if (tree.startup) {
      start = nullptr;
      for (const Screen& s : tree.screens) {
        if (s.name.chars == tree.startup->chars) start = &s;
      }
      if (!start) return Refuse(tree.startup->line, "a start-up screen that no SCREEN names");
    }
    bool buttons = false;
    for (const Category& c : start->categories) buttons = buttons || !c.buttons.empty();
    if (!buttons) return Refuse(tree.startup ? tree.startup->line : start->line, "a start-up screen without a button");
    if (tree.logo) {
      for (const std::string& row : tree.logo->rows) {
        if (row.size() != size_t(tree.logo->rowBytes) * 8 || row.find_first_not_of("#.") != std::string::npos)
          return Refuse(tree.logo->line, "a logo row is not BYTES x 8 pixels of # and .");
      }
    }
    for (const Screen& s : tree.screens) {
      if (!ScreenOk(s)) return false;
    }
    return true;
  }

 private:
  bool Refuse(int line, std::string_view what) {
    error_ = "line ";
    error_ += std::to_string(line);
    error_ += ": ";
    error_ += what;
    return false;
  }

  // A text of the tree; area is the size of its in-place area (0: none).
  bool TextOk(const Text& t, size_t area = 0) {
    for (char c : t.chars) {
      if (uint8_t(c) >= 0x80) return Refuse(t.line, "a text byte of 80h or above");
      // The image ends a text at its first NUL, so a NUL among the characters would cut the text
      // short.
      if (c == 0) return Refuse(t.line, "a text holds a NUL byte");
    }
    if (!t.rest.empty()) {
      if (area == 0) return Refuse(t.line, "REST belongs to a text edited in place");
      // The area holds the characters, their NUL and the rest: in 13 bytes, a name of 8 characters
      // leaves room for 4 REST bytes.
      if (t.chars.size() + 1 + t.rest.size() > area) return Refuse(t.line, "the REST bytes do not fit the text's area");
    }
    return true;
  }
  bool CountedOk(const Text& t) {
    // The layout stores the length in a single byte, so 256 characters would be written as a
    // length of 0.
    if (t.chars.size() > 255) return Refuse(t.line, "a prompt or choice over 255 characters");
    return TextOk(t);
  }
  // A choice's length byte of 0 would end the list.
  bool ChoicesOk(const std::vector<Text>& choices) {
    for (const Text& t : choices) {
      if (t.chars.empty()) return Refuse(t.line, "an empty choice");
      if (!CountedOk(t)) return false;
    }
    return true;
  }

  // Needs names_ to be complete. A RUN leaves the switch for the checks below it, while the other
  // kinds return inside. The user flag matters for HELP alone: its name has an in-place area, and
  // so may carry REST bytes, only within a user button.
  bool StatementOk(const Statement& s, bool user) {
    switch (s.kind) {
      case StatementKind::Display:
        if (!TextOk(s.text)) return false;
        if (!names_.count(s.text.chars)) return Refuse(s.line, "a DISPLAY of no screen");
        return true;
      case StatementKind::Help:
        if (s.text.chars.size() > lib::kHelpNameMax) return Refuse(s.line, "a HELP name over 12 characters");
        return TextOk(s.text, user ? lib::kUserHelpAreaSize : 0);
      case StatementKind::Internal:
        return TextOk(s.text);
      case StatementKind::Run:
        break;
    }
    if (s.text.chars.size() > lib::kRunCommandMaxText) return Refuse(s.line, "a command text over 126 characters");
    if (WordOfByte(kModeWords, s.mode).empty())
      return Refuse(s.line, "a mode byte other than a screen-mode token or 03h");
    // Values below the token base pass as plain numbers; from the base on, the byte must have a
    // word in the table.
    if (s.invocation >= lib::kTokenBase && WordOfByte(kInvocationWords, s.invocation).empty())
      return Refuse(s.line, "an invocation byte other than ONESHOT, REINVOKABLE or one below 80h");
    return TextOk(s.text, lib::kRunCommandAreaSize);
  }
  bool ActionOk(const Action& a, bool user) {
    for (const Statement& s : a.statements) {
      if (!StatementOk(s, user)) return false;
    }
    return true;
  }

  bool ButtonOk(const Button& b, const Category& c) {
    const bool user = b.kind == lib::kButtonUser;
    if (!TextOk(b.label, user ? lib::kUserLabelAreaSize : 0)) return false;
    if (b.prompt && !CountedOk(*b.prompt)) return false;
    if (!ChoicesOk(b.choices)) return false;
    for (const Text& t : b.configNames) {
      if (!TextOk(t)) return false;
    }
    if (b.mainActions.empty()) return Refuse(b.line, "a button without main action");
    if (user) {
      const Action& main = b.mainActions.front();
      // A negative onOff means the statement has no ONOFF part, so both ON and OFF are refused
      // here.
      if (b.mainActions.size() != 1 || main.statements.size() != 1 ||
          main.statements[0].kind != StatementKind::Run || main.statements[0].onOff >= 0)
        return Refuse(main.line, "a user button whose main action is not one RUN without ONOFF");
    }
    for (const Action& a : b.mainActions) {
      if (!ActionOk(a, user)) return false;
    }
    for (const Action& a : b.extraActions) {
      if (!ActionOk(a, user)) return false;
    }
    // A user button may have three choices before extra action nodes are needed, other buttons
    // two: with one extra action the limits are 4 and 3 choices.
    const size_t fixed = user ? 3 : 2;
    if (b.choices.size() > fixed + b.extraActions.size()) return Refuse(b.line, "fewer action nodes than choices");
    if (b.row < 1 || b.row > c.height || b.column < 1 || b.column > c.width)
      return Refuse(b.line, "a position outside its category");
    return true;
  }

  bool ScreenOk(const Screen& s) {
    if (!TextOk(s.name)) return false;
    if (s.prompt && !CountedOk(*s.prompt)) return false;
    if (!ChoicesOk(s.choices)) return false;
    for (const Action& a : s.actions) {
      if (!ActionOk(a, false)) return false;
    }
    if (s.choices.size() > s.actions.size()) return Refuse(s.line, "fewer action nodes than choices");
    // Categories fill a band in source order and are not split. With widths 4, 3, 3 and 1, the
    // first 3 would make 7 columns and so opens band 1, the second 3 fills that band to 6, and the
    // 1 would need band 2 and is refused.
    unsigned band = 0, used = 0;
    for (const Category& c : s.categories) {
      if (!TextOk(c.name)) return false;
      if (c.width < 1 || c.width > kBandColumns) return Refuse(c.line, "a width outside 1-6");
      if (c.height < 1 || c.height > 4) return Refuse(c.line, "a height outside 1-4");
      if (used + c.width > kBandColumns) {
        ++band;
        used = 0;
      }
      if (band >= kBands) return Refuse(c.line, "categories that two bands of six columns cannot hold");
      used += c.width;
      for (const Button& b : c.buttons) {
        if (!ButtonOk(b, c)) return false;
      }
    }
    return true;
  }

  std::string& error_;
  std::set<std::string> names_;
};

}  // namespace

bool CheckDataTree(const DataTree& tree, std::string& error) { return Rules(error).Check(tree); }

bool CompileDataSource(std::string_view source, std::vector<uint8_t>& image, std::string& error) {
  DataTree tree;
  if (!ParseDataSource(source, tree, error) || !CheckDataTree(tree, error)) return false;
  image = LayOutDataFile(tree);
  if (image.size() <= lib::kHubDataMaxSize) return true;
  // Name the screen with which the image passes the limit.
  DataTree part = tree;
  // The copy keeps the logo and header settings, so each round measures a complete file with one
  // more screen. The start-up screen may still be absent from it, which leaves a pointer NIL but
  // does not change the size.
  part.screens.clear();
  for (const Screen& s : tree.screens) {
    part.screens.push_back(s);
    if (LayOutDataFile(part).size() > lib::kHubDataMaxSize) {
      error = "line ";
      error += std::to_string(s.line);
      error += ": the data file passes 48,500 bytes with this screen";
      return false;
    }
  }
  error = "the data file passes 48,500 bytes";
  return false;
}

}  // namespace hub::datafile
