/*
 * Shows the running machine in an SDL window on the calling thread while its program runs on
 * another. Each round of the loop drains the host events into the input queue, leaves if the user
 * closed the window, then renders the machine's screen and presents it. The loop ends when
 * programDone turns true, or when the quit event has set closed.
 */
#include <string>
#include <vector>

#include "platform/hubpc/frontend.h"
#include "platform/hubpc/sdl_loader.h"
#include "platform/hubpc/snapshot.h"
#include "platform/hubpc/window_keys.h"
#include "platform/input/input_queue.h"
#include "platform/video/machine_video.h"

namespace hub::pc::runner {
namespace {

void Push(const std::vector<input::KeyStroke>& strokes) {
  for (const input::KeyStroke& k : strokes) input::PushKey(k);
}

}  // namespace

// False means that no window was opened and *error says why. True covers both normal ends, so the
// caller looks at closed to tell a closed window from a finished program.
bool RunWindow(const std::atomic<bool>& programDone, std::atomic<bool>& closed, const std::string& snapshotDir,
               std::string* error) {
  if (!LoadSdl(error)) return false;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_Window* win = SDL_CreateWindow("HUB", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768,
                                     SDL_WINDOW_RESIZABLE);
  SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, 0) : nullptr;
  if (!ren) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    if (win) SDL_DestroyWindow(win);
    SDL_Quit();
    return false;
  }
  SDL_SetRelativeMouseMode(SDL_TRUE);
  SDL_StartTextInput();
  SDL_Texture* tex = nullptr;
  int texW = 0, texH = 0;
  // The buttons held now: a press or release changes one bit and the whole mask is pushed. Left
  // then right down gives 1, then 3; releasing left leaves 2.
  uint8_t buttons = 0;
  // The title names a snapshot just saved until this tick.
  constexpr Uint32 kTitleNoteMs = 4000;
  Uint32 titleNoteUntil = 0;
  video::Frame frame;
  WindowKeys keys;
  while (!programDone) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          closed = true;
          break;
        case SDL_KEYDOWN:
          if ((e.key.keysym.mod & KMOD_CTRL) && (e.key.keysym.mod & KMOD_ALT) && e.key.keysym.sym == SDLK_p) {
            std::string path, why;
            // With no slash in the path, find_last_of gives npos, and npos + 1 wraps to 0, so the
            // whole name is kept.
            std::string note = TakeNumberedSnapshot(snapshotDir, &path, &why)
                                   ? "saved " + path.substr(path.find_last_of('/') + 1)
                                   : "no snapshot: " + why;
            SDL_SetWindowTitle(win, ("HUB - " + note).c_str());
            titleNoteUntil = SDL_GetTicks() + kTitleNoteMs;
          } else {
            Push(keys.KeyDown(e.key.keysym.sym, e.key.keysym.mod));
          }
          break;
        case SDL_KEYUP:
          keys.KeyUp();
          break;
        case SDL_TEXTINPUT:
          Push(keys.Text(e.text.text));
          break;
        case SDL_MOUSEMOTION:
          input::PushMouseMotion(int16_t(e.motion.xrel), int16_t(e.motion.yrel));
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          uint8_t bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 4;
          buttons = e.type == SDL_MOUSEBUTTONDOWN ? uint8_t(buttons | bit) : uint8_t(buttons & ~bit);
          input::PushMouseButtons(buttons);
          break;
        }
        default:
          break;
      }
    }
    if (closed) break;
    // Zero means no note is showing. SDL_TICKS_PASSED compares by signed difference, so the
    // deadline still works when the 32-bit tick count wraps.
    if (titleNoteUntil && SDL_TICKS_PASSED(SDL_GetTicks(), titleNoteUntil)) {
      SDL_SetWindowTitle(win, "HUB");
      titleNoteUntil = 0;
    }
    video::RenderMachineFrame(frame);
    if (frame.width > 0 && frame.height > 0) {
      // A new frame size needs a new texture and logical size: a 320x200 frame gets 320x240, which
      // SDL scales to the window with its shape kept.
      if (!tex || texW != frame.width || texH != frame.height) {
        if (tex) SDL_DestroyTexture(tex);
        tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
        texW = frame.width;
        texH = frame.height;
        // The PC's screen is 4:3 whatever its pixel count.
        SDL_RenderSetLogicalSize(ren, texW, texW * 3 / 4);
      }
      SDL_UpdateTexture(tex, nullptr, frame.rgb.data(), frame.width * 3);
      SDL_RenderClear(ren);
      SDL_RenderCopy(ren, tex, nullptr, nullptr);
      SDL_RenderPresent(ren);
    }
    SDL_Delay(16);
  }
  if (tex) SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(ren);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return true;
}

}  // namespace hub::pc::runner
