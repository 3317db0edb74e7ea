/*
 * Shows a window with one row of choices per line and lets keys or the mouse change one byte per
 * row. The description is split and checked first; the dialog then borrows the parsed result and
 * the caller's bytes, draws the texts once and loops, repainting attributes before it waits for
 * each input event. Choices go straight into the caller's bytes, so Escape does not restore
 * earlier values.
 */
#include "editor/choice_dialog.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "editor/editor_attributes.h"
#include "editor/editor_input.h"
#include "editor/editor_help_viewer.h"
#include "editor/text_windows.h"

namespace hub::editor {
namespace {

// Only text closed by ';' becomes a field: "2;;x" gives "2" and an empty field, and the "x" is
// dropped. The views point into the caller's text.
std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t at = 0;
  for (size_t semi = text.find(';'); semi != std::string_view::npos; semi = text.find(';', at)) {
    fields.push_back(text.substr(at, semi - at));
    at = semi + 1;
  }
  return fields;
}

// The number must fill the whole field, so an empty field, " 3" and "3x" fail. A minus sign is
// accepted, which leaves range checks to the caller.
bool Number(std::string_view field, int* value) {
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), *value);
  return ec == std::errc() && end == field.data() + field.size();
}

class Dialog {
 public:
  Dialog(const ChoiceDescription& d, std::span<uint8_t> values) : d_(d), values_(values) {}

  uint16_t Run() {
    // Width 40 and 5 rows give left 19 and top 8, in a window of 42 by 9. The extra four lines are
    // the frame and a blank line above and below the rows.
    const int left = 39 - d_.width / 2, top = 12 - d_.rows / 2 - 2;
    w_ = OpenWindow(left, top, d_.width + 2, d_.rows + 4, EditorAttribute(kDialogText), true);
    DrawWindowFrame(*w_, EditorAttribute(kDialogFrame));
    const std::string title = d_.title.substr(0, size_t(d_.width));
    SetCursor(*w_, (d_.width + 2 - int(title.size())) / 2, 0);
    WriteText(*w_, title, EditorAttribute(kDialogFrame));
    for (int k = 0; k < d_.rows; ++k) {
      SetCursor(*w_, 1, k + 2);
      WriteText(*w_, d_.rowTexts[size_t(k)].substr(0, size_t(d_.width)), EditorAttribute(kDialogText));
    }
    const uint16_t code = Loop();
    CloseWindow(w_);
    return code;
  }

 private:
  // The row text's character at a choice position: the character the
  // position counts to in the text (the text is shown from window column 1,
  // so the word stands one cell into its field).
  char At(int row, int position) const {
    const std::string& t = d_.rowTexts[size_t(row)];
    const size_t i = size_t(position);
    // Drawing cuts the row text at the width, so positions from there on count as blank, as do
    // those past a short text. A blank means that the row lacks this choice.
    return i < t.size() && position < d_.width ? t[i] : ' ';
  }
  bool Offers(int row, int choice) const { return At(row, d_.positions[size_t(choice)]) != ' '; }
  bool Chosen(int row, int choice) const { return values_[size_t(row)] == choice; }

  uint8_t ChoiceAttribute(bool chosen) const {
    if (!IsColour()) return chosen ? 0x0F : 0x07;
    return uint8_t((EditorAttribute(kDialogText) & 0xF0) | (chosen ? 15 : 8));
  }

  void Show() {
    for (int k = 0; k < d_.rows; ++k) {
      const int row = k + 2;
      SetAttribute(*w_, row, 2, d_.positions[0] - 3, EditorAttribute(k == current_ ? kDialogSelection : kDialogText));
      for (int c = 0; c < d_.columns; ++c)
        SetAttribute(*w_, row, d_.positions[size_t(c)], d_.positions[size_t(c) + 1] - 1, ChoiceAttribute(Chosen(k, c)));
    }
  }

  // The choice whose field holds window column x, or -1.
  int ChoiceAt(int x) const {
    // Fields are half-open: with positions 10, 20 and closing entry 31, column 19 gives 0, column
    // 20 gives 1 and column 31 gives -1.
    for (int c = 0; c < d_.columns; ++c)
      if (x >= d_.positions[size_t(c)] && x < d_.positions[size_t(c) + 1]) return c;
    return -1;
  }

  void Step(int direction) {
    const int value = values_[size_t(current_)];
    // A value that names no column starts outside the row: Right then tries column 0 first, Left
    // the last one. There is no wrapping, and blank choices are skipped.
    int c = value < d_.columns ? value : (direction < 0 ? d_.columns : -1);
    for (c += direction; c >= 0 && c < d_.columns; c += direction) {
      if (Offers(current_, c)) {
        values_[size_t(current_)] = uint8_t(c);
        return;
      }
    }
  }

  void Letter(uint16_t key) {
    const char letter = char(std::toupper(key));
    for (int c = 0; c < d_.columns; ++c) {
      // The key was upper-cased but the text is compared as it stands, so a choice answers to its
      // capital first letter. The leftmost match wins.
      if (At(current_, d_.positions[size_t(c)]) == letter) {
        values_[size_t(current_)] = uint8_t(c);
        return;
      }
    }
    Beep();
  }

  // A press or a move: the row under the mouse becomes current and, with the
  // left button held, the choice under it chosen. True when the press made
  // the last row current.
  bool Point(const InputEvent& e) {
    const int row = e.row - w_->top;
    if (row < 2 || row > d_.rows + 1) return false;
    current_ = row - 2;
    if (e.buttons & kButtonLeft) {
      const int c = ChoiceAt(e.column - w_->left);
      if (c >= 0 && Offers(current_, c)) values_[size_t(current_)] = uint8_t(c);
    }
    return current_ == d_.rows - 1;
  }

  void RowHelp() {
    const std::string& t = d_.rowTexts[size_t(current_)];
    // With the first position at 12, the label is taken from characters 1 to 10, then stripped of
    // trailing blanks and colons to form the help topic.
    const size_t end = std::min(t.size(), size_t(std::max(d_.positions[0] - 1, 0)));
    std::string label = end > 1 ? t.substr(1, end - 1) : std::string();
    while (!label.empty() && (label.back() == ' ' || label.back() == ':')) label.pop_back();
    ShowHelp(d_.title, label, "");
  }

  uint16_t Loop() {
    for (;;) {
      Show();
      const InputEvent e = GetInput(true);
      if (e.kind == EventKind::Key) {
        const uint16_t key = e.key;
        if (key == kKeyUp) {
          if (current_ > 0) --current_;
        } else if (key == kKeyDown || key == ' ') {
          if (current_ < d_.rows - 1) ++current_;
        } else if (key == kKeyLeft) {
          Step(-1);
        } else if (key == kKeyRight) {
          Step(1);
        } else if (key >= 0x21 && key <= 0x7E) {
          Letter(key);
        } else if (key == kKeyEnter) {
          return kChoiceEnter;
        } else if (key == kKeyEscape) {
          // The last row is set to choice 1, Cancel by convention, so a caller that looks only at
          // the values also sees the cancellation.
          values_[size_t(d_.rows - 1)] = 1;
          return kChoiceEscape;
        } else if (key == kKeyAltH) {
          RowHelp();
        }
      } else if (e.Is(MouseAction::LeftPressed)) {
        if (Point(e)) return kChoiceClick;
      } else if (e.Is(MouseAction::Moved)) {
        // The result is ignored: dragging onto the last row may change its choice, but only a
        // fresh left press ends the dialog.
        Point(e);
      } else if (e.Is(MouseAction::RightPressed)) {
        Point(e);
        RowHelp();
      }
    }
  }

  const ChoiceDescription& d_;
  std::span<uint8_t> values_;
  Window w_;
  int current_ = 0;
};

}  // namespace

bool ParseChoiceDescription(std::string_view text, ChoiceDescription* d) {
  const std::vector<std::string_view> f = Fields(text);
  *d = ChoiceDescription{};
  if (f.size() < 3 || !Number(f[0], &d->rows) || !Number(f[1], &d->width) || !Number(f[2], &d->columns)) return false;
  if (d->rows < 1 || d->rows > kScreenRows - 4 || d->width < 1 || d->width > kScreenColumns - 2 || d->columns < 1)
    return false;
  // Three numbers, the positions, the title and the row texts: 2 rows of 3 choices need 9 fields.
  // Further fields are ignored.
  if (f.size() < size_t(3 + d->columns + 1 + d->rows)) return false;
  for (int c = 0; c < d->columns; ++c) {
    int p = 0;
    if (!Number(f[size_t(3 + c)], &p) || p < 3 || p > d->width) return false;
    // Positions must rise strictly, or the fields would overlap or be empty.
    if (!d->positions.empty() && p <= d->positions.back()) return false;
    d->positions.push_back(p);
  }
  // This closing entry lets the last choice's field end at the width without a special case.
  d->positions.push_back(d->width + 1);
  d->title = std::string(f[size_t(3 + d->columns)]);
  for (int k = 0; k < d->rows; ++k) d->rowTexts.emplace_back(f[size_t(4 + d->columns + k)]);
  return true;
}

uint16_t ChoiceDialog(std::string_view description, std::span<uint8_t> values) {
  ChoiceDescription d;
  // A bad description or too few value bytes answers as Escape, with no window opened and the
  // values untouched.
  if (!ParseChoiceDescription(description, &d) || values.size() < size_t(d.rows)) return kChoiceEscape;
  Dialog dialog(d, values);
  return dialog.Run();
}

}  // namespace hub::editor
