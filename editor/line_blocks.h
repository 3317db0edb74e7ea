// Host memory for the lines read from files. Their records and texts are
// carved from large blocks, records from the front and texts from the back,
// so reading a line allocates nothing of its own, pays no per-allocation
// overhead, and a file's records lie side by side for the walks. A block is
// freed once none of its records is in use; the one being filled is reused.
// The text budget is charged by the caller, as for any other line. Under
// AddressSanitizer whatever is not handed out stays poisoned, and texts are
// kept apart, so overruns and stale uses are still caught.
#pragma once
#include <cstdint>

namespace hub::typist {

struct LineRoom {
  void* record = nullptr;  // room for one TextLine; null when n does not fit a block
  char* text = nullptr;    // n bytes, null when n is 0
};

LineRoom TakeLineRoom(int32_t n);
// Whether p points into a block (a record or a text from TakeLineRoom).
bool InLineBlock(const void* p);
// Hands back a record from TakeLineRoom, with the n bytes of text it was
// given when text still points at them; false when the record is not from a
// block.
bool GiveBackLineRoom(void* record, const char* text, int32_t n);

}  // namespace hub::typist
