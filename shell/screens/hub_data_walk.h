// The reads and small writes the shell's actions and settings make on a
// loaded data-file image: its screens, categories, buttons and text lists,
// reached through the absolute far pointers of the loaded tree.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/machine/farptr.h"

namespace hub::shell {

constexpr bool IsNilPointer(hub::pc::FarPtr p) { return p.off == 0xFFFF; }
constexpr hub::pc::FarPtr kNilPointer{0, 0xFFFF};

// Same length up to the NUL and the same letters, a-z counted equal to A-Z.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

void SetHeaderColour(hub::pc::FarPtr image, uint8_t colour);
hub::pc::FarPtr FirstScreen(hub::pc::FarPtr image);

// Every category of every screen, in file order.
void ForEachCategory(hub::pc::FarPtr image, const std::function<void(hub::pc::FarPtr)>& visit);
std::string CategoryName(hub::pc::FarPtr category);
void SetCategoryColours(hub::pc::FarPtr category, uint8_t normal, uint8_t highlighted, uint8_t upperLeft,
                        uint8_t lowerRight, uint8_t border);

struct ScreenFields {
  hub::pc::FarPtr name, prompt, choices, actions, firstCategory, next;
};
ScreenFields ReadScreen(hub::pc::FarPtr screen);

struct ButtonFields {
  hub::pc::FarPtr label, prompt, choices, extraActions, configNames, mainAction;
  uint8_t enabled;
  uint8_t kind;
  uint8_t toolSet;
};
ButtonFields ReadButton(hub::pc::FarPtr button);

// The n-th node (from 1) of a text list, or NIL when the list is shorter.
hub::pc::FarPtr ListNode(hub::pc::FarPtr first, unsigned n);
hub::pc::FarPtr NodeText(hub::pc::FarPtr node);

}  // namespace hub::shell
