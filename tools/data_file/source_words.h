// The source's words for the bytes of a button's kind and tool set and of a
// RUN statement's invocation and screen-mode bytes, both ways.
#pragma once
#include <cstdint>
#include <string_view>
#include <utility>

#include "lib/hub_data_layout.h"

namespace hub::datafile {

using WordByte = std::pair<std::string_view, uint8_t>;

// A byte missing from this table is not an error when printing: WordOfByte gives an empty word and
// the printer falls back to the number.
inline constexpr WordByte kKindWords[] = {
    {"STANDARD", lib::kButtonStandard}, {"USER", lib::kButtonUser}, {"VENDOR", lib::kButtonVendor}};
inline constexpr WordByte kToolSetWords[] = {{"CAP", lib::kTokCap}, {"EMU", lib::kTokEmu}, {"LAY", lib::kTokLay},
                                             {"GAT", lib::kTokGat}, {"WIZ", lib::kTokWiz}, {"ANY", lib::kTokAny},
                                             {"NOT", lib::kTokNot}, {"QRX", lib::kTokQrx}};
// TokenByte brings each token down to the single byte that a statement holds, which is what
// WordOfByte compares with.
inline constexpr WordByte kInvocationWords[] = {{"ONESHOT", lib::TokenByte(lib::kTokOneShot)},
                                                {"REINVOKABLE", lib::TokenByte(lib::kTokReInvokable)}};
inline constexpr WordByte kModeWords[] = {
    {"MODE0", lib::TokenByte(lib::kTokMode0)},
    {"MODE1", lib::TokenByte(lib::kTokMode1)},
    {"MODE2", lib::TokenByte(lib::kTokMode2)},
    {"MODE3", lib::TokenByte(lib::kTokMode3)},
    {"MODE2REPORT", lib::TokenByte(lib::kTokMode2Report)},
    {"MODE1HYPHENS", lib::TokenByte(lib::kTokMode1Hyphens)},
    {"MODE2HYPHENS", lib::TokenByte(lib::kTokMode2Hyphens)},
    {"NOMODE", lib::kNoScreenModeByte},
};

// The byte comes back as an int so that -1 can mean an unknown word without clashing with a byte
// from 0 to 255. The match is exact, case included.
template <size_t N>
constexpr int ByteOfWord(const WordByte (&table)[N], std::string_view word) {
  for (const WordByte& w : table) {
    if (w.first == word) return w.second;
  }
  return -1;
}
// The first entry with the byte wins, so if two words shared one byte, only the earlier would be
// printed while both could still be read.
template <size_t N>
constexpr std::string_view WordOfByte(const WordByte (&table)[N], uint8_t byte) {
  for (const WordByte& w : table) {
    if (w.second == byte) return w.first;
  }
  return {};
}

// A caller must test for -1 before narrowing the result to a byte, since -1 would turn into 255.
constexpr int KindOfWord(std::string_view w) { return ByteOfWord(kKindWords, w); }
constexpr int ToolSetOfWord(std::string_view w) { return ByteOfWord(kToolSetWords, w); }
constexpr int InvocationOfWord(std::string_view w) { return ByteOfWord(kInvocationWords, w); }
constexpr int ModeOfWord(std::string_view w) { return ByteOfWord(kModeWords, w); }

}  // namespace hub::datafile
