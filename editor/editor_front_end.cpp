/*
 * Keeps a borrowed pointer to the run's front end; asking for it before one is set ends the
 * program.
 */
#include "editor/editor_front_end.h"

#include <cstdio>
#include <cstdlib>

namespace hub::typist {
namespace {
EditorFrontEnd* gFrontEnd = nullptr;
}  // namespace

void SetFrontEnd(EditorFrontEnd* frontEnd) { gFrontEnd = frontEnd; }

EditorFrontEnd& FrontEnd() {
  if (!gFrontEnd) {
    std::fputs("TYPIST: no front end set\n", stderr);
    std::abort();
  }
  return *gFrontEnd;
}

}  // namespace hub::typist
