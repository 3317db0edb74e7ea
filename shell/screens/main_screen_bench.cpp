// Speed of a full main-screen redraw (title bar, frames, categories, every
// button with its bevel, face and label, the start-up logo) against one
// full-screen FillRectangle on the same driver, as a ratio, on the 640 x 480
// and the 1024 x 768 drivers.
//
// The toolkit's and the library's module state lives as long as the process,
// so one process runs on one machine: run each adapter's benchmark on its
// own (--benchmark_filter=Vga, --benchmark_filter=Wd).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "lib/hub_data_layout.h"
#include "shell/screens/hub_config.h"
#include "shell/screens/main_screen.h"
#include "shell/screens/testing/shell_rig.h"
#include "ui/driver_slots.h"
#include "ui/ui_colours.h"

namespace hub::shell {
namespace {

constexpr pc::FarPtr kNil{0, 0xFFFF};

// Three categories of twelve, six and four buttons on the start-up screen.
void BuildScreen(testing::ImageFixture& image) {
  pc::FarPtr nextCategory = kNil;
  const int counts[] = {12, 6, 4};
  const int widths[] = {3, 2, 1};
  for (int c = 2; c >= 0; --c) {
    pc::FarPtr next = kNil;
    for (int b = counts[c] - 1; b >= 0; --b) {
      testing::ImageFixture::ButtonSpec fields;
      fields.next = next;
      next = image.Button(fields);
      lib::ButtonRecord& r = lib::ButtonRecordAt(next);
      r.label = image.Text("Button/" + std::to_string(b));
      r.row = uint8_t(b / widths[c] + 1);
      r.column = uint8_t(b % widths[c] + 1);
    }
    nextCategory = image.Category(c == 0 ? "Tool Sets" : c == 1 ? "Editors" : "User", next, nextCategory);
    lib::CategoryRecordAt(nextCategory).width = uint8_t(widths[c]);
    lib::CategoryRecordAt(nextCategory).height = 4;
  }
  const pc::FarPtr screen = image.Screen("Main", kNil, kNil, nextCategory, kNil);
  image.Header(screen, screen);
}

struct Bench {
  pc::Adapter adapter;
  std::unique_ptr<ui::testing::UiRig> rig;
  std::unique_ptr<testing::ImageFixture> image;
};
Bench gBench;

void Redraw(benchmark::State& state, pc::Adapter adapter, const char* driver) {
  if (!gBench.rig) {
    pc::MachineConfig config;
    config.adapter = adapter;
    gBench.adapter = adapter;
    gBench.rig = std::make_unique<ui::testing::UiRig>(config, driver, false);
    InitHubConfig();
    SetDesignName("TEMPLATE");
    ui::ColourCount = 16;
    gBench.image = std::make_unique<testing::ImageFixture>();
    BuildScreen(*gBench.image);
    LayOutScreens(gBench.image->image());
    for (pc::FarPtr c = lib::ScreenRecordAt(CurrentScreen()).firstCategory; !lib::IsNil(c);
         c = lib::CategoryRecordAt(c).next) {
      for (pc::FarPtr b = lib::CategoryRecordAt(c).firstButton; !lib::IsNil(b); b = lib::ButtonRecordAt(b).next) {
        lib::ButtonRecordAt(b).enabled = 1;
      }
    }
    PrepareMainScreen();
  }
  if (gBench.adapter != adapter) {
    state.SkipWithError("another adapter's machine runs in this process: run this one on its own");
    return;
  }
  int16_t maxX = 0, maxY = 0;
  ui::slots::GetScreenSize(maxX, maxY);
  using Clock = std::chrono::steady_clock;
  Clock::duration redraw{}, fill{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    DrawMainScreen(true);
    const auto t1 = Clock::now();
    ui::slots::SetColor(8);
    ui::slots::FillRectangle(0, 0, maxX, maxY - 10);
    const auto t2 = Clock::now();
    redraw += t1 - t0;
    fill += t2 - t1;
  }
  state.counters["ratio"] = double(redraw.count()) / double(fill.count() ? fill.count() : 1);
}

void BM_MainScreenRedrawVga(benchmark::State& state) { Redraw(state, pc::Adapter::Vga, "VIDSETUP.DRV"); }
void BM_MainScreenRedrawWd(benchmark::State& state) { Redraw(state, pc::Adapter::Wd90c00, "WDHIRES.DRV"); }
BENCHMARK(BM_MainScreenRedrawVga);
BENCHMARK(BM_MainScreenRedrawWd);

}  // namespace
}  // namespace hub::shell

BENCHMARK_MAIN();
