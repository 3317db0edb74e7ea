/*
 * Walks a byte position through the data-file image for an interpreter, with its state in one
 * shared gPosition. SetActionImage must come first, since both bounds start at 0 and
 * StartActionCode would then reject each address. Reads go through PeekActionByte, which checks
 * the bounds before it touches memory.
 */
#include "shell/screens/action_position.h"

#include <cstdlib>

#include "lib/exits.h"
#include "platform/machine/memory.h"

namespace hub::shell {
namespace {

struct PositionState {
  uint32_t imageStart = 0;  // linear addresses
  uint32_t imageEnd = 0;
  pc::FarPtr position;
  bool keepScreen = true;
};

PositionState gPosition;

// The end is exclusive: it is the first byte past those in use.
bool InsideImage(pc::FarPtr p) { return p.linear() >= gPosition.imageStart && p.linear() < gPosition.imageEnd; }

}  // namespace

void SetActionImage(const HubDataImage& image) {
  gPosition.imageStart = image.base.linear();
  gPosition.imageEnd = image.base.linear() + image.Used();
}

void StartActionCode(pc::FarPtr code) {
  if (!InsideImage(code)) ActionFatal(kIllegalTokenText);
  gPosition.position = code;
}

pc::FarPtr ActionPosition() { return gPosition.position; }

uint8_t PeekActionByte() {
  if (!InsideImage(gPosition.position)) ActionFatal(kIllegalTokenText);
  return pc::Peek8(gPosition.position);
}

uint8_t TakeActionByte() {
  const uint8_t b = PeekActionByte();
  gPosition.position = gPosition.position + 1;
  return b;
}

// A run of value that reaches the image's end is fatal, not a stop.
void SkipActionBytes(uint8_t value) {
  while (PeekActionByte() == value) gPosition.position = gPosition.position + 1;
}

void SetKeepScreen(bool keep) { gPosition.keepScreen = keep; }
bool KeepScreen() { return gPosition.keepScreen; }

void ActionFatal(const char* text) {
  lib::FatalErrorProc(text);
  std::abort();  // the fatal procedure does not return
}

}  // namespace hub::shell
