/*
 * Walks a loaded data-file image by fixed byte offsets, following far pointers from the header to
 * its screens and from there to categories. Links are read from machine memory at each step, and a
 * pointer counts as NIL by its offset alone. The colour setters write straight into the image.
 */
#include "shell/screens/hub_data_walk.h"

#include "platform/machine/memory.h"

namespace hub::shell {
namespace {

using pc::FarPtr;

// Field offsets of the data file's records.
constexpr uint16_t kHeaderFirstScreen = 6;
constexpr uint16_t kHeaderColour = 22;
constexpr uint16_t kCategoryName = 0;
constexpr uint16_t kCategoryNext = 18;
constexpr uint16_t kCategoryBorder = 22;
constexpr uint16_t kNodeNext = 4;

constexpr size_t kNameLimit = 255;

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // Without a NUL, find gives npos and substr keeps the whole view.
  a = a.substr(0, a.find('\0'));
  b = b.substr(0, b.find('\0'));
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperCase(a[i]) != UpperCase(b[i])) return false;
  return true;
}

void SetHeaderColour(FarPtr image, uint8_t colour) { pc::Poke8(image + kHeaderColour, colour); }
FarPtr FirstScreen(FarPtr image) { return pc::PeekFar(image + kHeaderFirstScreen); }

// The link to the next category is read after visit returns, so the callback may change colours
// but must leave that link intact.
void ForEachCategory(FarPtr image, const std::function<void(FarPtr)>& visit) {
  for (FarPtr screen = FirstScreen(image); !IsNilPointer(screen); screen = ReadScreen(screen).next)
    for (FarPtr c = ReadScreen(screen).firstCategory; !IsNilPointer(c); c = pc::PeekFar(c + kCategoryNext)) visit(c);
}

std::string CategoryName(FarPtr category) {
  const FarPtr name = pc::PeekFar(category + kCategoryName);
  return IsNilPointer(name) ? std::string() : pc::PeekString(name, kNameLimit);
}

// The bytes lie in another order than the parameters: border at 22, then normal, highlighted,
// upper left and lower right at 23 to 26.
void SetCategoryColours(FarPtr category, uint8_t normal, uint8_t highlighted, uint8_t upperLeft, uint8_t lowerRight,
                        uint8_t border) {
  pc::Poke8(category + kCategoryBorder, border);
  pc::Poke8(category + kCategoryBorder + 1, normal);
  pc::Poke8(category + kCategoryBorder + 2, highlighted);
  pc::Poke8(category + kCategoryBorder + 3, upperLeft);
  pc::Poke8(category + kCategoryBorder + 4, lowerRight);
}

ScreenFields ReadScreen(FarPtr s) {
  return {pc::PeekFar(s), pc::PeekFar(s + 4), pc::PeekFar(s + 8), pc::PeekFar(s + 12), pc::PeekFar(s + 16),
          pc::PeekFar(s + 20)};
}

ButtonFields ReadButton(FarPtr b) {
  return {pc::PeekFar(b),      pc::PeekFar(b + 4),  pc::PeekFar(b + 8),  pc::PeekFar(b + 12), pc::PeekFar(b + 16),
          pc::PeekFar(b + 20), pc::Peek8(b + 24), pc::Peek8(b + 37), pc::Peek8(b + 38)};
}

// For n = 3 two links are followed; n = 0 gives NIL even when the list has nodes.
FarPtr ListNode(FarPtr first, unsigned n) {
  FarPtr node = first;
  for (unsigned i = 1; i < n && !IsNilPointer(node); ++i) node = pc::PeekFar(node + kNodeNext);
  return n == 0 ? kNilPointer : node;
}

FarPtr NodeText(FarPtr node) { return pc::PeekFar(node); }

}  // namespace hub::shell
