// What the Backup Design and Restore Design dialogs share: their rectangle
// (543 x 279 centred, or (48, 35)-(591, 314) on a screen smaller than
// 640 x 350), the double frame with the title, and the machine memory that
// holds one dialog's texts, character sets and values while it is open.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/machine/farptr.h"

namespace hub::pc {
class Scratch;
}

namespace hub::shell {

using hub::pc::FarPtr;

struct DialogRect {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
DialogRect DesignDialogRect();

// Opens the dialog's scope with a redraw that draws the frame and the title
// (at x 268 from the left, 10 pixels below the top) over a cleared rectangle.
void OpenDesignDialog(const DialogRect& rect, FarPtr title);
// The frame, the title and the scope's objects, once they are made.
void DrawDesignDialog();
void CloseDesignDialog();

// A bump area in the transfer area for the life of one dialog.
class DialogData {
 public:
  explicit DialogData(uint16_t bytes);
  ~DialogData();
  FarPtr Bytes(uint16_t n);  // zeroed
  FarPtr Counted(std::string_view text, uint8_t capacity = 0);
  // The 256-bit set of the characters an entry field takes.
  FarPtr DesignNameChars();
  FarPtr PathChars();  // file-name characters, "\" and ":"

 private:
  std::unique_ptr<pc::Scratch> area_;
  uint16_t used_ = 0;
};

std::string CountedText(FarPtr counted);
void SetCountedText(FarPtr counted, std::string_view text, uint8_t capacity);

}  // namespace hub::shell
