// The editor program's test machine: the screen rig with the engine's state
// started afresh, the screen front end installed and the default key table.
#pragma once
#include <string>
#include <vector>

#include "editor/screen_front_end.h"
#include "editor/testing/screen_rig.h"
#include "editor/text_buffer.h"

namespace hub::typist::testing {

class ProgramRig : public editor::testing::ScreenRig {
 public:
  explicit ProgramRig(pc::MachineConfig config = {});
  ~ProgramRig();
  // One full-screen window showing `buffer` from its first line.
  static void Show(TextBuffer* buffer);
  // A buffer made in the editor with these lines, shown.
  static TextBuffer* ShowLines(const std::string& name, const std::vector<std::string>& lines);

 private:
  ScreenFrontEnd frontEnd_;
};

}  // namespace hub::typist::testing
