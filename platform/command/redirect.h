// Redirection of standard input and output around one command: the file is
// opened or created, the standard handle saved with 45h and replaced with 46h,
// and put back when the command is done.
#pragma once
#include "platform/command/command_syntax.h"

namespace hub::pc::command {

class ActiveRedirection {
 public:
  ActiveRedirection() = default;
  ~ActiveRedirection();
  ActiveRedirection(const ActiveRedirection&) = delete;
  ActiveRedirection& operator=(const ActiveRedirection&) = delete;

  // Redirects as the line asks; false, with the message printed and nothing
  // left redirected, when a file cannot be opened or created.
  bool Apply(const Redirection& r);

 private:
  bool Redirect(uint16_t target, uint16_t file, int* saved);
  void Restore(uint16_t target, int* saved);

  int savedInput_ = -1;
  int savedOutput_ = -1;
};

}  // namespace hub::pc::command
