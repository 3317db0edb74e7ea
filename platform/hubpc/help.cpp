/*
 * Builds the usage and version texts, the usage from one constant table of options. HelpText walks
 * the table twice, first to find the longest form and then to print every row padded to that
 * width, while OptionTable hands the same rows to other callers. A row added to the table shows up
 * in the usage by itself, but the parser does not read this table and must be taught the option
 * separately.
 */
#include "platform/hubpc/help.h"

#include <algorithm>
#include <cstring>

namespace hub::pc::runner {
namespace {

// The help test looks for each form in the README, so a change here needs the same change there.
constexpr OptionHelp kOptions[] = {
    {"--mount L:=DIR", "host folder DIR as drive L (C: is required)"},
    {"--set NAME=VALUE", "a DOS environment variable (the DOS environment holds only these)"},
    {"--config FILE", "options from FILE, one per line, # comments"},
    {"--cwd L:\\PATH", "current drive and directory at start (default C:\\)"},
    {"--date YYYY-MM-DD[THH:MM:SS]", "local date and time the clock starts from"},
    {"--console-log FILE", "append everything written to CON to FILE (-: standard output)"},
    {"--headless", "no window (also when no display is available); CON goes to standard output"},
    {"--script FILE", "headless input script"},
    {"--snapshot-dir DIR", "folder the snapshot key saves into (default: the current folder)"},
    {"--adapter vga|ega|wd90c00|hercules", "the graphics card (default vga)"},
    {"--no-mouse", "no mouse driver"},
    {"--ems KB", "EMS pool size (0: no EMS driver)"},
    {"--ems-version 3.2|4.0", "the EMS version"},
    {"--ems-fail AH:STATUS", "the EMS function AH fails once with STATUS (tests)"},
    {"--floppy A:=DIR[,KB[,ro]]", "a diskette (360, 720, 1200 or 1440 KB; ro: write-protected); A:=none: empty"},
    {"-h, --help", "print this help and exit"},
    {"--version", "print the version and exit"},
};

}  // namespace

// The span points into static storage, so it stays valid for the whole run.
std::span<const OptionHelp> OptionTable() { return kOptions; }

std::string HelpText() {
  size_t width = 0;
  for (const OptionHelp& o : kOptions) width = std::max(width, std::strlen(o.form));
  std::string text =
      "usage: hubpc [OPTIONS] [--] PROGRAM [ARGUMENT...]\n"
      "Boots the virtual PC, runs PROGRAM (a DOS path on a mounted drive) with the\n"
      "arguments, joined by blanks, as its command tail, and exits with its return code.\n"
      "\n";
  for (const OptionHelp& o : kOptions) {
    std::string form = o.form;
    // Meanings start in one column, two blanks after the longest form. That is the --adapter form
    // with 34 characters, so the 14 of "--mount L:=DIR" are followed by 22 blanks.
    text += "  " + form + std::string(width + 2 - form.size(), ' ') + o.meaning + "\n";
  }
  text +=
      "\n"
      "Drive Z: holds the command interpreter COMMAND.COM. In the window, Ctrl-Alt-P\n"
      "saves a snapshot and Ctrl-Pause is Ctrl-Break. A bad option or a program that\n"
      "cannot be started gives exit status 125. A run in which the bell rang ends\n"
      "with one line on standard error giving the number of beeps.\n";
  return text;
}

std::string VersionText() { return std::string("hubpc (HUB) ") + HUB_VERSION; }

}  // namespace hub::pc::runner
