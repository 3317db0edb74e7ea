#include "platform/command/redirect.h"

#include "platform/command/interpreter_services.h"
#include "platform/runtime/dos_calls.h"

namespace hub::pc::command {

ActiveRedirection::~ActiveRedirection() {
  Restore(1, &savedOutput_);
  Restore(0, &savedInput_);
}

bool ActiveRedirection::Redirect(uint16_t target, uint16_t file, int* saved) {
  uint16_t copy = 0;
  if (DosDuplicate(target, &copy) != 0) {
    DosClose(file);
    return false;
  }
  if (DosForceDuplicate(file, target) != 0) {
    DosClose(copy);
    DosClose(file);
    return false;
  }
  DosClose(file);
  *saved = copy;
  return true;
}

void ActiveRedirection::Restore(uint16_t target, int* saved) {
  if (*saved < 0) return;
  DosForceDuplicate(uint16_t(*saved), target);
  DosClose(uint16_t(*saved));
  *saved = -1;
}

bool ActiveRedirection::Apply(const Redirection& r) {
  uint16_t file = 0;
  if (!r.input.empty()) {
    if (DosOpen(r.input, kOpenRead, &file) != 0) {
      Err("File not found\r\n");
      return false;
    }
    if (!Redirect(0, file, &savedInput_)) {
      Err("Too many files open\r\n");
      return false;
    }
  }
  if (!r.output.empty()) {
    // ">>" appends to a file that exists and creates one that does not.
    uint16_t err = r.append ? DosOpen(r.output, kOpenWrite, &file) : 1;
    if (!err) DosSeek(file, 2, 0);
    else err = DosCreate(r.output, &file);
    if (err) {
      Restore(0, &savedInput_);
      Err("File creation error\r\n");
      return false;
    }
    if (!Redirect(1, file, &savedOutput_)) {
      Restore(0, &savedInput_);
      Err("Too many files open\r\n");
      return false;
    }
  }
  return true;
}

}  // namespace hub::pc::command
