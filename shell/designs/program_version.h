// The version text of program files: the built-in command Version, which
// shows the text after a program file's "VERSION" marker, and the shell's
// own version line in VERSION.TXT (the /V switch).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace hub::shell {

// The shell's version line, exactly these 24 bytes.
inline constexpr std::string_view kShellVersionLine = "HUBMAIN V4.20  05-JUN-92";

// The marker search over a file fed in blocks: "VERSION" (a byte that does
// not continue the match starts it again at the next byte), then any bytes
// up to a double quote, then the text up to the next double quote, of which
// the first 50 characters are kept. A file that ends inside the text keeps
// what was read.
class VersionMarkerScan {
 public:
  void Feed(std::string_view block);
  bool found() const { return state_ != State::Marker; }
  const std::string& text() const { return text_; }

 private:
  enum class State : uint8_t { Marker, OpenQuote, Text, Done };
  State state_ = State::Marker;
  size_t matched_ = 0;
  std::string text_;
};

// The message the Version command shows for a program text and a scan.
std::string VersionMessage(std::string_view programText, const VersionMarkerScan& scan, std::string_view path);

// The path of a program text: the text itself when it begins with "\" or a
// drive, else the DRELMEXE prefix and the text; it ends at its first blank.
// False when it would not fit.
bool ProgramPath(std::string_view programText, std::string& path);

// 2, or 0 when the file was not found ("<path> not found").
uint16_t ShowProgramVersion(std::string_view programText);

// DRELMEXE + "VERSION.TXT" with the version line, then the end of the
// program with exit code 0; a file that cannot be written is the fatal error
// "Unable to open VERSION.TXT".
[[noreturn]] void WriteVersionFile();
void DeleteVersionFile();

}  // namespace hub::shell
