/*
 * Turns a data tree into source text by walking it from the header colour down through screens,
 * categories and buttons, adding one finished line at a time to a single string. Small helpers
 * make the text of each field, and Line alone adds the indent and the line end. A byte that has a
 * word in the source_words.h tables prints as that word and one without prints as a number, so an
 * unlisted value is not lost. Reading an image only puts a step in front: the tree it yields takes
 * the same path.
 */
#include "tools/data_file/source_printer.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "tools/data_file/data_image.h"
#include "tools/data_file/source_words.h"
#include "ui/key_names.h"

namespace hub::datafile {
namespace {

// Printable characters in quotes (a quote doubled), other bytes as $HH.
std::string Pieces(const std::string& bytes) {
  // The bytes A, quote, B, 0x0D, C come out as "A""B" $0D "C": open tells whether a quoted run is
  // under way, so a run is closed before a hex byte and a new one starts after it.
  std::string out;
  bool open = false;
  for (char c : bytes) {
    const uint8_t u = uint8_t(c);
    if (u >= 0x20 && u < 0x7F) {
      if (!open) {
        if (!out.empty()) out += ' ';
        out += '"';
        open = true;
      }
      out += c;
      if (c == '"') out += '"';
    } else {
      if (open) out += '"';
      open = false;
      char hex[8];
      // The first piece takes no blank in front. At its longest a piece is a blank, the dollar
      // sign, two digits and the NUL, which fits the buffer.
      std::snprintf(hex, sizeof(hex), "%s$%02X", out.empty() ? "" : " ", u);
      out += hex;
    }
  }
  if (open) out += '"';
  // An empty text still prints as a pair of quotes, so the keyword before it keeps its operand.
  return out.empty() ? "\"\"" : out;
}

std::string TextOf(const Text& t) {
  std::string out = Pieces(t.chars);
  // The keyword REST appears only when there are bytes to follow it; an empty rest leaves no trace
  // in the source.
  if (!t.rest.empty()) {
    out += " REST ";
    out += Pieces(t.rest);
  }
  return out;
}

// Texts joined (built by appending: no literal + string).
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

std::string WordOrNumber(std::string_view word, unsigned value) {
  return word.empty() ? std::to_string(value) : std::string(word);
}

// Invocation and mode stand side by side in a RUN line, so a bare number would not show which it
// is. A mode byte n without a word therefore prints as MODE n.
std::string WordOr(std::string_view word, std::string_view keyword, unsigned value) {
  if (!word.empty()) return std::string(word);
  std::string out(keyword);
  out += ' ';
  out += std::to_string(value);
  return out;
}

class Printer {
 public:
  std::string Run(const DataTree& tree) {
    Line(0, Join({"HEADERCOLOUR ", std::to_string(tree.headerColour)}));
    if (tree.startup) Line(0, Join({"STARTUP ", TextOf(*tree.startup)}));
    if (tree.logo) {
      std::string head = "LOGO COLOUR ";
      head += std::to_string(tree.logo->colour);
      head += " BYTES ";
      head += std::to_string(tree.logo->rowBytes);
      Line(0, head);
      for (const std::string& row : tree.logo->rows) Line(1, Join({"ROW \"", row, "\""}));
      Line(0, "END");
    }
    for (const Screen& s : tree.screens) ScreenOut(s);
    // Moving a member out saves copying the whole source, but it also means that a Printer is good
    // for one Run.
    return std::move(out_);
  }

 private:
  void Line(int depth, const std::string& text) {
    out_.append(size_t(depth) * 2, ' ');
    out_ += text;
    out_ += '\n';
  }
  std::string StatementOf(const Statement& s) {
    switch (s.kind) {
      case StatementKind::Display:
        return Join({"DISPLAY SCREEN ", TextOf(s.text)});
      case StatementKind::Help:
        return Join({"HELP ", TextOf(s.text)});
      case StatementKind::Internal:
        return Join({"INTERNAL ", TextOf(s.text)});
      case StatementKind::Run:
        break;
    }
    std::string out = "RUN ";
    // onOff has three states: below zero prints nothing, zero prints OFF and any other value
    // prints ON.
    if (s.onOff >= 0) out += s.onOff ? "ONOFF ON " : "ONOFF OFF ";
    out += WordOr(WordOfByte(kInvocationWords, s.invocation), "INVOKE", s.invocation);
    out += ' ';
    out += WordOr(WordOfByte(kModeWords, s.mode), "MODE", s.mode);
    out += ' ';
    out += TextOf(s.text);
    return out;
  }
  void ActionOut(int depth, std::string_view keyword, const Action& a) {
    std::string first(keyword);
    for (size_t i = 0; i < a.statements.size(); ++i) {
      // Statements after the first are indented by the keyword's length plus one, so under "MAIN "
      // they start five blanks further in. A comma ends each statement but the last and ties the
      // lines into one action.
      std::string text = i == 0 ? Join({first, " "}) : std::string(keyword.size() + 1, ' ');
      text += StatementOf(a.statements[i]);
      if (i + 1 < a.statements.size()) text += ',';
      Line(depth, text);
    }
  }
  static std::string HotKeyOf(uint16_t key) {
    if (key == 0) return "NONE";
    const uint16_t entry = ui::EntryOfKeyCode(key);
    const std::string_view name = ui::KeyNameOfIndex(entry);
    // The name is used only if its entry leads back to this very key code. Where another code
    // belongs to the entry, the name would stand for that other key, so the number is printed
    // instead.
    if (entry != 0 && !name.empty() && ui::KeyCodeOfEntry(entry) == key) return Pieces(std::string(name));
    return std::to_string(key);
  }
  static std::string FrameOf(const Rect& r) {
    std::string out = "FRAME ";
    for (int v : {r.left, r.top, r.right, r.bottom}) {
      out += std::to_string(v);
      out += ' ';
    }
    // The loop leaves a blank after each number; the last one is taken off here.
    out.pop_back();
    return out;
  }
  void ButtonOut(const Button& b) {
    Line(2, Join({"BUTTON ", TextOf(b.label)}));
    Line(3, Join({"KIND ", WordOrNumber(WordOfByte(kKindWords, b.kind), b.kind)}));
    Line(3, Join({"TOOLSET ", WordOrNumber(WordOfByte(kToolSetWords, b.toolSet), b.toolSet)}));
    Line(3, Join({"POSITION ", std::to_string(b.row), " ", std::to_string(b.column)}));
    Line(3, Join({"ENABLED ", std::to_string(b.enabled)}));
    Line(3, Join({"HOTKEY ", HotKeyOf(b.hotKey)}));
    Line(3, FrameOf(b.frame));
    if (b.prompt) Line(3, Join({"PROMPT ", TextOf(*b.prompt)}));
    for (const Text& t : b.choices) Line(3, Join({"CHOICE ", TextOf(t)}));
    for (const Text& t : b.configNames) Line(3, Join({"CONFIG ", TextOf(t)}));
    for (const Action& a : b.mainActions) ActionOut(3, "MAIN", a);
    for (const Action& a : b.extraActions) ActionOut(3, "EXTRA", a);
    Line(2, "END");
  }
  void ScreenOut(const Screen& s) {
    Line(0, Join({"SCREEN ", TextOf(s.name)}));
    if (s.prompt) Line(1, Join({"PROMPT ", TextOf(*s.prompt)}));
    for (const Text& t : s.choices) Line(1, Join({"CHOICE ", TextOf(t)}));
    for (const Action& a : s.actions) ActionOut(1, "ACTION", a);
    for (const Category& c : s.categories) {
      Line(1, Join({"CATEGORY ", TextOf(c.name)}));
      Line(2, Join({"SIZE ", std::to_string(c.height), " ", std::to_string(c.width)}));
      Line(2, FrameOf(c.frame));
      std::string colours = "COLOURS";
      for (uint8_t v : c.colours) {
        colours += ' ';
        colours += std::to_string(v);
      }
      Line(2, colours);
      for (const Button& b : c.buttons) ButtonOut(b);
      Line(1, "END");
    }
    Line(0, "END");
  }

  std::string out_;
};

}  // namespace

std::string PrintDataSource(const DataTree& tree) {
  // HotKeyOf looks names up during the walk, so the key names have to be set up before Run.
  ui::InitKeyNames();
  return Printer().Run(tree);
}

bool PrintDataFile(std::span<const uint8_t> image, std::string& source, std::string& error) {
  DataTree tree;
  // On failure the caller's source string is left as it was; it is assigned only once the image
  // has been read.
  if (!ReadDataFile(image, tree, error)) return false;
  source = PrintDataSource(tree);
  return true;
}

}  // namespace hub::datafile
