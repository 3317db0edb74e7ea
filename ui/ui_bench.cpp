// Speed of the toolkit's two hot paths: the repaint of a whole dialog (after
// every box) on the 640 x 480 and the 1024 x 768 drivers, and one empty poll
// of GetKey (DOS 06h, the buttons, the motion), which sets how closely the
// pointer follows the mouse.
//
// The toolkit's and the library's module state lives as long as the process,
// so one process runs on one machine: the first benchmark run picks the
// adapter, and a redraw benchmark of the other adapter needs a run of its
// own (--benchmark_filter=Wd).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "lib/dos_services.h"
#include "platform/machine/memory.h"
#include "ui/button.h"
#include "ui/check_box.h"
#include "ui/colour_row.h"
#include "ui/entry_field.h"
#include "ui/keyboard.h"
#include "ui/labelled_value.h"
#include "ui/object_manager.h"
#include "ui/option_group.h"
#include "ui/scrolling_list.h"
#include "ui/testing/ui_rig.h"

namespace hub::ui {
namespace {

using testing::UiRig;

// A dialog of every kind: two buttons, two entry fields, a check box, an
// option group of five items, a list of ten, a colour row and a labelled value.
void BuildDialog(UiRig& rig) {
  InitButtonClass();
  InitEntryFieldClass();
  InitCheckBoxClass();
  InitOptionGroupClass();
  InitListClass();
  InitColourRowClass();
  InitLabelledValueClass();
  OpenDialogScope(nullptr);
  CreateButton(20, 20, rig.PutCounted("OK"));
  CreateButton(130, 20, rig.PutCounted("Cancel"));
  const FarPtr letters = rig.Data(32);
  for (int i = 0; i < 32; ++i) pc::Poke8(letters + i, 0xFF);
  CreateEntryField(20, 70, rig.PutCounted("Name:"), rig.PutCounted("HUB", 20), letters, 16, lib::kNilPtr, 0);
  CreateEntryFieldMixedCase(20, 95, rig.PutCounted("Count:"), rig.PutCounted("12", 8), letters, 6, lib::kNilPtr, 0);
  CreateCheckBox(20, 120, rig.PutCounted("Recover"), rig.Data(1), lib::kNilPtr, 0);
  const FarPtr items = rig.Data(5 * OptionItem::kSize);
  for (int i = 0; i < 5; ++i) {
    pc::PokeFar(items + i * OptionItem::kSize + OptionItem::text, rig.PutCounted("Item " + std::to_string(i)));
    pc::PokeFar(items + i * OptionItem::kSize + OptionItem::dependents, lib::kNilPtr);
  }
  const FarPtr selected = rig.Data(1);
  pc::Poke8(selected, 2);
  CreateOptionGroup(20, 150, rig.PutCounted("Mode:"), 2, 100, selected, items, 5);
  const FarPtr array = rig.Data(40);
  for (int i = 0; i < 10; ++i) pc::PokeFar(array + 4 * i, rig.PutCounted("Entry " + std::to_string(i)));
  const FarPtr count = rig.Data(2), choice = rig.Data(2);
  pc::Poke16(count, 10);
  CreateList(360, 60, rig.PutCounted("Files"), lib::kNilPtr, 12, 3, choice, array, 9, count, lib::kNilPtr, 0);
  CreateColourRow(20, 230, rig.PutCounted("Colour"), rig.Data(1));
  CreateLabelledValue(20, 260, rig.PutCounted("Chosen:"), rig.PutCounted("Entry 3"));
}

struct Bench {
  pc::Adapter adapter;
  std::unique_ptr<UiRig> rig;
};
Bench gBench;

// The process's one machine, made on first use with the adapter asked for.
UiRig* Machine(benchmark::State& state, pc::Adapter adapter, const char* driver, bool withDialog) {
  if (!gBench.rig) {
    pc::MachineConfig config;
    config.adapter = adapter;
    gBench.adapter = adapter;
    gBench.rig = std::make_unique<UiRig>(config, driver, false);
    InitUIObjects();
    if (withDialog) BuildDialog(*gBench.rig);
  }
  if (gBench.adapter != adapter) {
    state.SkipWithError("another adapter's machine runs in this process: run this one on its own");
    return nullptr;
  }
  return gBench.rig.get();
}

void RedrawDialog(benchmark::State& state, pc::Adapter adapter, const char* driver) {
  if (!Machine(state, adapter, driver, true)) return;
  for (auto _ : state) RedrawAllObjects(true);
}

void BM_RedrawAllObjectsVga(benchmark::State& state) { RedrawDialog(state, pc::Adapter::Vga, "VIDSETUP.DRV"); }
void BM_RedrawAllObjectsWd(benchmark::State& state) { RedrawDialog(state, pc::Adapter::Wd90c00, "WDHIRES.DRV"); }
BENCHMARK(BM_RedrawAllObjectsVga);
BENCHMARK(BM_RedrawAllObjectsWd);

// The path of a GetKey poll that finds nothing: no character, no button
// change, no motion.
void BM_EmptyGetKeyPoll(benchmark::State& state) {
  if (!gBench.rig && !Machine(state, pc::Adapter::Vga, "VIDSETUP.DRV", true)) return;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lib::ReadKeyNoWait());
    uint16_t buttons = 0;
    lib::MouseButtons(buttons);
    benchmark::DoNotOptimize(PointerMotionKey());
  }
}
BENCHMARK(BM_EmptyGetKeyPoll);

}  // namespace
}  // namespace hub::ui

BENCHMARK_MAIN();
