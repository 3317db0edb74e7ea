/*
 * Turns the text of a data file source into a DataTree by recursive descent with one token of
 * lookahead. ParseDataSource clears the tree and passes it to Parser, whose block methods fill it
 * while Lexer cuts the text into tokens on demand. A method that reads a value or block expects
 * tok_ on its first token and leaves it on the token after its last. The first error is written as
 * "line N: what" and false travels up through the callers, so the tree is complete only when the
 * result is true.
 */
#include "tools/data_file/source_parser.h"

#include <cstdint>
#include <vector>

#include "lib/hub_data_layout.h"
#include "tools/data_file/source_words.h"
#include "ui/key_names.h"

namespace hub::datafile {
namespace {

enum class Tok : uint8_t { Word, Number, String, Byte, Comma, End };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // word, or string / byte contents
  // Six digits at most reach this field, which a long holds on any platform.
  long number = 0;
  int line = 0;
};

// Keeps a view of the source, not a copy, so the text has to outlive the lexer.
class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s) {}

  // Returns false only for a malformed token, with the error filled in. The end of the text is a
  // success that yields an End token, again on each further call.
  bool Next(Token& t, std::string& error) {
    Skip();
    // The token is reused by the caller, and the string branch appends to text, so the old
    // contents have to go first. The line is taken after Skip, so it is the token's own.
    t = Token();
    t.line = line_;
    if (at_ >= s_.size()) return true;
    const char c = s_[at_];
    if (c == ',') {
      ++at_;
      t.kind = Tok::Comma;
      return true;
    }
    if (c == '"') {
      t.kind = Tok::String;
      for (++at_;; ++at_) {
        if (at_ >= s_.size() || s_[at_] == '\n') return Error(error, "a text is not closed on its line");
        if (s_[at_] == '"') {
          // A doubled quote stands for one quote, so "a""b" reads as a"b. The step here and the
          // loop's own step together pass both characters. Two texts to be joined therefore need a
          // space between them.
          if (at_ + 1 < s_.size() && s_[at_ + 1] == '"') {
            t.text += '"';
            ++at_;
            continue;
          }
          ++at_;
          return true;
        }
        t.text += s_[at_];
      }
    }
    if (c == '$') {
      if (at_ + 2 >= s_.size() || !Hex(s_[at_ + 1]) || !Hex(s_[at_ + 2]))
        return Error(error, "a byte is written $ and two hexadecimal digits");
      t.kind = Tok::Byte;
      t.text = char(HexValue(s_[at_ + 1]) * 16 + HexValue(s_[at_ + 2]));
      at_ += 3;
      // A third digit or a letter directly behind is refused, so $E9A is not read as E9h followed
      // by a word.
      if (at_ < s_.size() && WordChar(s_[at_])) return Error(error, "a byte is written $ and two hexadecimal digits");
      return true;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      size_t end = at_ + (c == '-' ? 1 : 0);
      const size_t digits = end;
      while (end < s_.size() && s_[end] >= '0' && s_[end] <= '9') ++end;
      // Refuses a lone minus sign, a number that runs into a word such as 12AB, and more than six
      // digits, which keeps stol from overflowing. 999999 passes here and fails the range check in
      // Parser::Number.
      if (end == digits || end - digits > 6 || (end < s_.size() && WordChar(s_[end])))
        return Error(error, "a number is malformed");
      t.kind = Tok::Number;
      t.number = std::stol(std::string(s_.substr(at_, end - at_)));
      at_ = end;
      return true;
    }
    // A digit has been taken by the number branch already, so a word cannot start with one but may
    // contain some, as MODE0 does.
    if (WordChar(c)) {
      size_t end = at_;
      while (end < s_.size() && WordChar(s_[end])) ++end;
      t.kind = Tok::Word;
      t.text = std::string(s_.substr(at_, end - at_));
      at_ = end;
      return true;
    }
    return Error(error, "a character that starts nothing");
  }

 private:
  static bool WordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  }
  static bool Hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
  // Needs a character that Hex has accepted. Setting bit 20h makes a capital letter small, so E
  // becomes e and gives 4 + 10 = 14.
  static int HexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
  // Uses the current line. An unclosed text stops before its newline is consumed, so the line
  // named is the one it was opened on.
  bool Error(std::string& error, std::string_view what) {
    error = "line ";
    error += std::to_string(line_);
    error += ": ";
    error += what;
    return false;
  }
  void Skip() {
    while (at_ < s_.size()) {
      const char c = s_[at_];
      if (c == '\n') {
        // Newlines are consumed here and nowhere else, as a text cannot span lines, so this count
        // is exact. A # comment stops in front of its newline for the same reason.
        ++line_;
        ++at_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++at_;
      } else if (c == '#') {
        while (at_ < s_.size() && s_[at_] != '\n') ++at_;
      } else {
        break;
      }
    }
  }

  std::string_view s_;
  size_t at_ = 0;
  int line_ = 1;
};

class Parser {
 public:
  Parser(std::string_view source, std::string& error) : lex_(source), error_(error) {}

  // Accepts the top-level entries in any order. A repeated HEADERCOLOUR, STARTUP or LOGO replaces
  // the earlier one, while screens add up in source order. An empty source succeeds with no
  // screens.
  bool File(DataTree& tree) {
    if (!Advance()) return false;
    while (tok_.kind != Tok::End) {
      if (Is("HEADERCOLOUR")) {
        if (!Advance() || !Byte(tree.headerColour)) return false;
      } else if (Is("STARTUP")) {
        Text t;
        if (!Advance() || !TextValue(t)) return false;
        tree.startup = t;
      } else if (Is("LOGO")) {
        Logo logo;
        logo.line = tok_.line;
        if (!Advance() || !Expect("COLOUR") || !Byte(logo.colour) || !Expect("BYTES") || !Word16(logo.rowBytes))
          return false;
        while (Is("ROW")) {
          Text row;
          if (!Advance() || !TextValue(row)) return false;
          // The length of a row is not compared with rowBytes at this point.
          logo.rows.push_back(row.chars);
        }
        if (!Expect("END")) return false;
        tree.logo = std::move(logo);
      } else if (Is("SCREEN")) {
        Screen s;
        if (!ScreenBlock(s)) return false;
        tree.screens.push_back(std::move(s));
      } else {
        return Error("HEADERCOLOUR, STARTUP, LOGO or SCREEN expected");
      }
    }
    return true;
  }

 private:
  bool Advance() { return lex_.Next(tok_, error_); }
  // The kind is compared too, so a quoted "END" is a text and does not close a block. Keywords are
  // case-sensitive.
  bool Is(std::string_view word) const { return tok_.kind == Tok::Word && tok_.text == word; }
  // Names the line of the token that did not fit, which may be further down than the field that
  // was left incomplete.
  bool Error(std::string_view what) {
    error_ = "line ";
    error_ += std::to_string(tok_.line);
    error_ += ": ";
    error_ += what;
    return false;
  }
  bool Expect(std::string_view word) {
    if (!Is(word)) {
      std::string what(word);
      what += " expected";
      return Error(what);
    }
    return Advance();
  }
  // Both limits are included. Because the next token is read before success is reported, the
  // wrappers below store their result only if that token is well formed too.
  bool Number(long low, long high, long& value) {
    if (tok_.kind != Tok::Number) return Error("a number expected");
    if (tok_.number < low || tok_.number > high) return Error("a number out of range");
    value = tok_.number;
    return Advance();
  }
  bool Byte(uint8_t& out) {
    long v = 0;
    if (!Number(0, 255, v)) return false;
    out = uint8_t(v);
    return true;
  }
  bool Word16(uint16_t& out) {
    long v = 0;
    if (!Number(0, 65535, v)) return false;
    out = uint16_t(v);
    return true;
  }
  bool Signed16(int16_t& out) {
    long v = 0;
    if (!Number(-32768, 32767, v)) return false;
    out = int16_t(v);
    return true;
  }
  // && works from left to right and stops at the first failure, which fixes the order as left,
  // top, right, bottom.
  bool FrameValue(Rect& r) { return Signed16(r.left) && Signed16(r.top) && Signed16(r.right) && Signed16(r.bottom); }
  // Strings and $HH bytes, joined.
  bool Pieces(std::string& out) {
    if (tok_.kind != Tok::String && tok_.kind != Tok::Byte) return Error("a text expected");
    while (tok_.kind == Tok::String || tok_.kind == Tok::Byte) {
      out += tok_.text;
      if (!Advance()) return false;
    }
    return true;
  }
  bool TextValue(Text& t) {
    t.line = tok_.line;
    if (!Pieces(t.chars)) return false;
    // REST is accepted after any text here, whether or not that text has an area edited in place.
    if (Is("REST")) return Advance() && Pieces(t.rest);
    return true;
  }

  // The parts of a RUN have a fixed order: an optional ONOFF with its value, the invocation, the
  // screen mode and the command text, as in RUN ONOFF ON ONESHOT MODE0 "A.EXE".
  bool StatementValue(Statement& s) {
    s.line = tok_.line;
    if (Is("DISPLAY")) {
      s.kind = StatementKind::Display;
      return Advance() && Expect("SCREEN") && TextValue(s.text);
    }
    if (Is("HELP")) {
      s.kind = StatementKind::Help;
      return Advance() && TextValue(s.text);
    }
    if (Is("INTERNAL")) {
      s.kind = StatementKind::Internal;
      return Advance() && TextValue(s.text);
    }
    if (!Is("RUN")) return Error("DISPLAY, HELP, INTERNAL or RUN expected");
    s.kind = StatementKind::Run;
    if (!Advance()) return false;
    if (Is("ONOFF")) {
      if (!Advance()) return false;
      if (Is("ON")) s.onOff = 1;
      else if (Is("OFF")) s.onOff = 0;
      else return Error("ON or OFF expected");
      if (!Advance()) return false;
    }
    // INVOKE and MODE take a plain number from 0 to 255, so INVOKE 200 passes the parser. MODE0
    // does not match MODE below, because whole words are compared.
    if (Is("INVOKE")) {
      if (!Advance() || !Byte(s.invocation)) return false;
    } else {
      const int invocation = tok_.kind == Tok::Word ? InvocationOfWord(tok_.text) : -1;
      if (invocation < 0) return Error("ONESHOT, REINVOKABLE or INVOKE expected");
      s.invocation = uint8_t(invocation);
      if (!Advance()) return false;
    }
    if (Is("MODE")) {
      if (!Advance() || !Byte(s.mode)) return false;
    } else {
      const int mode = tok_.kind == Tok::Word ? ModeOfWord(tok_.text) : -1;
      if (mode < 0) return Error("a screen mode expected");
      s.mode = uint8_t(mode);
      if (!Advance()) return false;
    }
    return TextValue(s.text);
  }
  // Reads one or more statements separated by commas. A comma promises another statement, so one
  // at the end is an error.
  bool ActionValue(Action& a) {
    a.line = tok_.line;
    for (;;) {
      Statement s;
      if (!StatementValue(s)) return false;
      a.statements.push_back(std::move(s));
      if (tok_.kind != Tok::Comma) return true;
      if (!Advance()) return false;
    }
  }

  // The fields may come in any order. CHOICE, MAIN, EXTRA and CONFIG add to their lists, while the
  // other fields overwrite an earlier value or the default. If the text ends early, the End token
  // matches no field, so the loop stops with an error.
  bool ButtonBlock(Button& b) {
    b.line = tok_.line;
    if (!Advance() || !TextValue(b.label)) return false;
    while (!Is("END")) {
      if (Is("PROMPT")) {
        Text t;
        if (!Advance() || !TextValue(t)) return false;
        b.prompt = t;
      } else if (Is("CHOICE")) {
        b.choices.emplace_back();
        if (!Advance() || !TextValue(b.choices.back())) return false;
      } else if (Is("MAIN")) {
        b.mainActions.emplace_back();
        if (!Advance() || !ActionValue(b.mainActions.back())) return false;
      } else if (Is("EXTRA")) {
        b.extraActions.emplace_back();
        if (!Advance() || !ActionValue(b.extraActions.back())) return false;
      } else if (Is("CONFIG")) {
        b.configNames.emplace_back();
        if (!Advance() || !TextValue(b.configNames.back())) return false;
      } else if (Is("ENABLED")) {
        if (!Advance() || !Byte(b.enabled)) return false;
      } else if (Is("HOTKEY")) {
        if (!Advance() || !HotKey(b.hotKey)) return false;
      } else if (Is("FRAME")) {
        if (!Advance() || !FrameValue(b.frame)) return false;
      } else if (Is("POSITION")) {
        if (!Advance() || !Byte(b.row) || !Byte(b.column)) return false;
      } else if (Is("KIND")) {
        if (!Advance()) return false;
        const int kind = tok_.kind == Tok::Word ? KindOfWord(tok_.text) : -1;
        if (kind >= 0) {
          b.kind = uint8_t(kind);
          if (!Advance()) return false;
        } else if (!Byte(b.kind)) {
          return false;
        }
      } else if (Is("TOOLSET")) {
        if (!Advance()) return false;
        const int set = tok_.kind == Tok::Word ? ToolSetOfWord(tok_.text) : -1;
        if (set >= 0) {
          b.toolSet = uint8_t(set);
          if (!Advance()) return false;
        } else if (!Byte(b.toolSet)) {
          return false;
        }
      } else {
        return Error("a button field or END expected");
      }
    }
    return Advance();
  }
  // Takes NONE as 0, a number as the code itself, or a quoted name that is looked up. Digits in
  // quotes are therefore a key name, not a code.
  bool HotKey(uint16_t& key) {
    if (Is("NONE")) {
      key = 0;
      return Advance();
    }
    if (tok_.kind == Tok::Number) return Word16(key);
    if (tok_.kind != Tok::String) return Error("NONE, a key name or a key code expected");
    ui::KeyNameRecord r;
    r.name = tok_.text;
    // The record carries the name in and the entry out, and entry 0 counts as not found.
    if (!ui::FindKeyName(r) || r.entry == 0) return Error("no key has that name");
    key = ui::KeyCodeOfEntry(r.entry);
    return Advance();
  }

  bool CategoryBlock(Category& c) {
    c.line = tok_.line;
    if (!Advance() || !TextValue(c.name)) return false;
    while (!Is("END")) {
      if (Is("SIZE")) {
        // Height comes before width, so SIZE 1 4 is one high and four wide. The parser checks just
        // the byte range.
        if (!Advance() || !Byte(c.height) || !Byte(c.width)) return false;
      } else if (Is("FRAME")) {
        if (!Advance() || !FrameValue(c.frame)) return false;
      } else if (Is("COLOURS")) {
        if (!Advance()) return false;
        // The array has five elements, so COLOURS needs five numbers, and a sixth is refused as an
        // unexpected field.
        for (uint8_t& colour : c.colours) {
          if (!Byte(colour)) return false;
        }
      } else if (Is("BUTTON")) {
        c.buttons.emplace_back();
        if (!ButtonBlock(c.buttons.back())) return false;
      } else {
        return Error("SIZE, FRAME, COLOURS, BUTTON or END expected");
      }
    }
    return Advance();
  }

  // The name comes first and is required. The choices and actions are kept in separate lists in
  // source order, and their counts are not compared here.
  bool ScreenBlock(Screen& s) {
    s.line = tok_.line;
    if (!Advance() || !TextValue(s.name)) return false;
    while (!Is("END")) {
      if (Is("PROMPT")) {
        Text t;
        if (!Advance() || !TextValue(t)) return false;
        s.prompt = t;
      } else if (Is("CHOICE")) {
        s.choices.emplace_back();
        if (!Advance() || !TextValue(s.choices.back())) return false;
      } else if (Is("ACTION")) {
        s.actions.emplace_back();
        if (!Advance() || !ActionValue(s.actions.back())) return false;
      } else if (Is("CATEGORY")) {
        s.categories.emplace_back();
        if (!CategoryBlock(s.categories.back())) return false;
      } else {
        return Error("PROMPT, CHOICE, ACTION, CATEGORY or END expected");
      }
    }
    return Advance();
  }

  Lexer lex_;
  // Refers to the caller's string, so the message is in place when File returns false.
  std::string& error_;
  Token tok_;
};

}  // namespace

bool ParseDataSource(std::string_view source, DataTree& tree, std::string& error) {
  // Runs before parsing because HotKey looks up key names while the source is being read.
  ui::InitKeyNames();
  tree = DataTree();
  return Parser(source, error).File(tree);
}

}  // namespace hub::datafile
