// VIDSETUP.DAT's reader on any text: the entry lines, each entry's menu
// description and the parse of each entry as if it were chosen.
// Asserts beyond no crash: entries lie inside the text, are at most 100, hold
// no CR and are no comments; a parsed entry's mode fits the template, and a
// refused one has a message.
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_support.h"
#include "vidsetup/mode_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return -1;
  const std::string_view text = hub::fuzz::AsText(data, size);
  const auto entries = hub::vidsetup::TableEntries(text);
  FUZZ_CHECK(entries.size() <= hub::vidsetup::kMaxTableEntries);
  for (std::string_view line : entries) {
    FUZZ_CHECK(line.data() >= text.data() && line.data() + line.size() <= text.data() + text.size());
    FUZZ_CHECK(line.size() >= 2 && line[0] != ';' && line.find('\r') == std::string_view::npos);
    FUZZ_CHECK(hub::vidsetup::EntryDescription(line).size() <= hub::vidsetup::kMaxEntryLine);
    hub::vidsetup::DisplayModeEntry e;
    std::string message;
    if (hub::vidsetup::ParseModeEntry(line, &e, &message)) {
      FUZZ_CHECK(hub::vidsetup::RowsFitTemplate(e.rows) && hub::vidsetup::SegmentFitsTemplate(e.columns, e.rows));
    } else {
      FUZZ_CHECK(!message.empty());
    }
  }
  return 0;
}
