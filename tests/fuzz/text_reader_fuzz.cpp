// The editor's readers of text files: the lazy reader of a buffer and the
// reader that inserts a file into the text. The first byte picks the reader
// and, for the lazy one, how many lines are held before memory runs short
// and the buffer is saved; the rest is the file.
// Asserts beyond no crash: no line holds a line end; the lines are the
// file's bytes without its line ends (up to a Ctrl-Z, for the lazy reader);
// serials count from 1; and the saved file, read again, gives the same lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/buffer_file.h"
#include "editor/testing/scripted_front_end.h"
#include "editor/text_buffer.h"
#include "platform/testing/machine_rig.h"
#include "tests/fuzz/fuzz_support.h"

using namespace hub::typist;

namespace {

hub::pc::testing::TestMachine* gMachine = nullptr;
testing::ScriptedFrontEnd* gScreen = nullptr;

// Every line of the buffer, read to its end.
std::vector<std::string> AllLines(TextBuffer* b) {
  GoToEnd(b);
  GoToFirstLine(b);
  std::vector<std::string> lines;
  uint32_t serial = 1;
  for (const TextLine* l = b->below; l; l = l->next) {
    FUZZ_CHECK(l->serial == serial++);
    lines.emplace_back(l->text, size_t(l->length));
  }
  return lines;
}

void CheckNoLineEnds(const std::vector<std::string>& lines, bool ctrlZToo) {
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.find_first_of(ctrlZToo ? "\r\n\x1A" : "\r\n") == std::string::npos);
  }
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l;
  return s;
}

std::string WithoutLineEnds(std::string_view bytes) {
  std::string s;
  for (char c : bytes) {
    if (c != '\r' && c != '\n') s += c;
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gMachine = new hub::pc::testing::TestMachine();
  gScreen = new testing::ScriptedFrontEnd();
  hub::pc::SetFaultHandler(hub::fuzz::AbortOnFault);
  std::atexit([] {
    delete gScreen;
    delete gMachine;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 64 * 1024) return -1;
  const std::string_view file = hub::fuzz::AsText(data + 1, size - 1);
  gMachine->WriteFile("F.TXT", std::string(file));
  if (data[0] & 1) {
    std::vector<std::string> lines;
    const auto r = ReadFileLines("F.TXT", [&](const char* c, int32_t n) { lines.emplace_back(c, size_t(n)); });
    FUZZ_CHECK(r == ReadLinesResult::kRead);
    CheckNoLineEnds(lines, false);
    FUZZ_CHECK(Joined(lines) == WithoutLineEnds(file));
    return 0;
  }
  TextBuffer* b = FindOrCreateBuffer("F.TXT", true);
  FUZZ_CHECK(b != nullptr);
  const std::vector<std::string> lines = AllLines(b);
  CheckNoLineEnds(lines, true);
  FUZZ_CHECK(Joined(lines) == WithoutLineEnds(file.substr(0, file.find('\x1A'))));
  RemoveBuffer(b);

  // Held in part, saved unchanged, read again: the same lines.
  b = FindOrCreateBuffer("F.TXT", true);
  SetCurrentBuffer(b);
  for (int i = 0; i < (data[0] >> 1); ++i) LineDown(b);
  SetTextBudget(TextMemoryUsed() + kMemoryReserve - 1);
  FUZZ_CHECK(WriteBuffer(false) == kSaveWritten);
  SetTextBudget(kDefaultTextBudget);
  RemoveBuffer(b);
  SetCurrentBuffer(nullptr);
  b = FindOrCreateBuffer("F.TXT", true);
  FUZZ_CHECK(AllLines(b) == lines);
  RemoveBuffer(b);
  return 0;
}
