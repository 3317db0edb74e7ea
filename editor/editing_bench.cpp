// Searching and typing in a 100 MB text of 60-character lines on a platform
// drive: a search from the top for a string the text does not hold, against
// `grep -c` of it ("ratio" is our time over grep's); and one character typed
// and taken back on the last line against the same on the first ("ratio" is
// last over first, expected 1).
#include <chrono>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "editor/line_editing.h"
#include "editor/search_replace.h"
#include "editor/testing/scripted_front_end.h"
#include "editor/text_buffer.h"
#include "editor/view_state.h"
#include "platform/testing/machine_rig.h"

namespace hub::typist {
namespace {

constexpr size_t kLineChars = 60;
constexpr size_t kFileBytes = 100u * 1000u * 1000u;

void WriteText(const pc::testing::TestMachine& m) {
  std::string line;
  for (size_t i = 0; i < kLineChars; ++i) line += char('a' + i % 26);
  line += "\r\n";
  std::string text;
  text.reserve(kFileBytes + line.size());
  while (text.size() + line.size() <= kFileBytes) text += line;
  m.WriteFile("BIG.TXT", text);
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_FailingSearchFromTopAgainstGrepC(benchmark::State& state) {
  pc::testing::TestMachine m;
  testing::ScriptedFrontEnd screen;
  WriteText(m);
  std::string grep = "grep -c 'needle' '";
  grep += m.HostPath("BIG.TXT");
  grep += "' > /dev/null";
  Texts().search = "needle";
  double ours = 0, tool = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    TextBuffer* b = FindOrCreateBuffer("BIG.TXT", true);
    SetCurrentBuffer(b);
    ResetView();
    if (Search(false)) state.SkipWithError("found what is not there");
    ours += Seconds(t0);
    state.PauseTiming();
    SetCurrentBuffer(nullptr);
    RemoveBuffer(b);
    const auto t1 = std::chrono::steady_clock::now();
    // grep -c answers 1 when nothing matches.
    if (std::system(grep.c_str()) == -1) state.SkipWithError("grep did not run");
    tool += Seconds(t1);
    state.ResumeTiming();
  }
  ResetSearchTexts();
  state.counters["ratio"] = ours / tool;
}
BENCHMARK(BM_FailingSearchFromTopAgainstGrepC)->Unit(benchmark::kMillisecond)->Iterations(2);

// Seconds for `rounds` characters typed in the middle of the current line,
// each taken back.
double TypeAndTakeBack(int rounds) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    View().position = 30;
    TypeCharacter('Q');
    Backspace();
  }
  return Seconds(t0);
}

void BM_TypedCharacterLastLineAgainstFirst(benchmark::State& state) {
  pc::testing::TestMachine m;
  testing::ScriptedFrontEnd screen;
  WriteText(m);
  TextBuffer* b = FindOrCreateBuffer("BIG.TXT", true);
  SetCurrentBuffer(b);
  ResetView();
  const int32_t last = GoToEnd(b);
  constexpr int kRounds = 100000;
  double first = 0, end = 0;
  for (auto _ : state) {
    GoToLineNumber(b, last);
    end += TypeAndTakeBack(kRounds);
    GoToFirstLine(b);
    first += TypeAndTakeBack(kRounds);
  }
  SetCurrentBuffer(nullptr);
  RemoveAllBuffers();
  state.counters["ratio"] = end / first;
}
BENCHMARK(BM_TypedCharacterLastLineAgainstFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace hub::typist

BENCHMARK_MAIN();
