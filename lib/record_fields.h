// Access to the byte records that programs share in machine memory: a record
// is a packed struct read and written by field name at its far address, and a
// text field is a fixed char array.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/machine/farptr.h"
#include "platform/machine/memory.h"

namespace hub::lib {

// The record of type T at p (bounds-checked against the address space).
template <class T>
T& RecordAt(pc::FarPtr p) {
  static_assert(alignof(T) == 1, "a record in machine memory is packed");
  return *reinterpret_cast<T*>(pc::RealAt(p, sizeof(T)));
}

// The far address of a member of the record at base (by offset: the records
// are packed, so no reference to a member is taken).
#define HUB_FIELD_ADDRESS(Type, base, member) \
  (::hub::pc::FarPtr((base).seg, uint16_t((base).off + offsetof(Type, member))))

// A text field's characters up to its first NUL (all of them when it has none).
template <size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

// Stores a text in a field as an array assignment: at most N characters, the
// rest NUL-filled. A field read as a NUL-terminated text therefore holds at
// most N - 1 characters; the writers of such fields keep their texts shorter.
template <size_t N>
void SetFieldText(char (&field)[N], std::string_view text) {
  const size_t n = text.size() < N ? text.size() : N;
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, N - n);
}

}  // namespace hub::lib
