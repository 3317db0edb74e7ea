// The data file as a tree: what the source describes and the printer shows,
// every byte of each record the shell reads or changes. The compiler lays a
// tree out as a HubDataFile; the printer reads one back into a tree.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hub::datafile {

// A text and, for the in-place areas (RUN command areas, user-button labels
// and HELP names), what the area holds after the text's NUL up to its last
// non-zero byte (what an edit in place left behind).
struct Text {
  std::string chars;
  std::string rest;
  int line = 0;
};

enum class StatementKind : uint8_t { Display, Help, Internal, Run };

struct Statement {
  StatementKind kind = StatementKind::Run;
  Text text;               // screen name, help name, command name or command text
  int onOff = -1;          // RUN: -1 no ONOFF, 0 OFF, 1 ON
  uint8_t invocation = 0;  // RUN: the invocation byte
  uint8_t mode = 0;        // RUN: the screen-mode byte (a token byte or 03h)
  int line = 0;
};

struct Action {
  std::vector<Statement> statements;
  int line = 0;
};

struct Rect {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
};

struct Button {
  Text label;
  std::optional<Text> prompt;
  std::vector<Text> choices;
  std::vector<Action> mainActions;
  std::vector<Action> extraActions;
  std::vector<Text> configNames;
  uint8_t enabled = 1;
  uint16_t hotKey = 0;
  Rect frame;
  uint8_t row = 1, column = 1;
  uint8_t kind = 0;
  uint8_t toolSet = 24;  // ANY
  int line = 0;
};

struct Category {
  Text name;
  Rect frame;
  uint8_t height = 1, width = 1;
  // border, normal, highlighted, upper-left bevel, lower-right bevel
  std::array<uint8_t, 5> colours = {4, 8, 12, 15, 7};
  std::vector<Button> buttons;
  int line = 0;
};

struct Screen {
  Text name;
  std::optional<Text> prompt;
  std::vector<Text> choices;
  std::vector<Action> actions;
  std::vector<Category> categories;
  int line = 0;
};

struct Logo {
  uint8_t colour = 15;
  uint16_t rowBytes = 0;
  std::vector<std::string> rows;  // rowBytes * 8 characters each, '#' a set bit, '.' a clear one
  int line = 0;
};

struct DataTree {
  uint8_t headerColour = 0;
  std::optional<Text> startup;  // the start-up screen's name; the first screen when absent
  std::optional<Logo> logo;
  std::vector<Screen> screens;
};

}  // namespace hub::datafile
