// The command interpreter: one line at a time from /C, the console or
// redirected input, batch files with their parameters, redirection, the
// internal commands and programs found along PATH.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/command/command_syntax.h"
#include "platform/command/environment_block.h"

namespace hub::pc::command {

class Shell {
 public:
  explicit Shell(Environment& env) : env_(env) {}

  // /C: runs one line and the batch file it starts, if any.
  void RunOnce(const std::string& line);
  // Prompts and runs lines until EXIT or the end of input.
  void RunInteractive();
  // The return code of the last program that ran (0 before any).
  uint8_t ReturnCode() const { return lastReturn_; }

  // What the internal commands use.
  Environment& env() { return env_; }
  bool echo() const { return echo_; }
  void SetEcho(bool on) { echo_ = on; }
  void RequestExit() { exit_ = true; }
  // A line of standard input: the console through DOS buffered input, or the
  // redirected file; false at its end.
  bool ReadLine(std::string* line);
  std::string Prompt();
  void RunIf(const std::string& args);
  void RunCall(const std::string& args);
  void Shift();

 private:
  struct BatchFrame {
    std::string path;                 // its fully qualified DOS path
    std::vector<std::string> params;  // %0 (the name as typed), then the arguments
    size_t shift = 0;
    uint32_t offset = 0;              // where the next line starts
    bool ended = false;               // a Ctrl-Z was met
  };

  void Execute(const std::string& line);
  void Dispatch(const std::string& text, bool call);
  void RunProgram(const CommandWord& word, bool call);
  void StartBatch(const std::string& path, const CommandWord& word, bool call);
  void StepBatch();
  bool NextBatchLine(BatchFrame& frame, std::string* line);

  Environment& env_;
  std::vector<BatchFrame> batch_;
  bool echo_ = true;
  bool echoBeforeBatch_ = true;
  bool exit_ = false;
  bool inBatchLine_ = false;
  uint8_t lastReturn_ = 0;
};

}  // namespace hub::pc::command
