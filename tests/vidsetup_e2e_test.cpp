// VIDSETUP under the runner on a copy of the driver folder: the drivers it
// writes, its messages and exit codes, and its screens as raw snapshots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers/display/image/template_patch.h"
#include "platform/hubpc/snapshot.h"
#include "tests/e2e_support.h"

namespace hub::e2e {
namespace {

std::string Installed(const std::string& name) {
  Tree t;
  t.InstallProgram(std::string(HUB_DRIVER_DIR) + "/" + name, name);
  return t.Read(name);
}

// C: holds VIDSETUP.EXE, VIDSETUP.DRV and VIDSETUP.DAT of the installation.
void Install(const Tree& t) {
  t.InstallProgram(VIDSETUP_BINARY, "VIDSETUP.EXE");
  t.InstallProgram(std::string(HUB_DRIVER_DIR) + "/VIDSETUP.DRV", "VIDSETUP.DRV");
  t.InstallProgram(std::string(HUB_DRIVER_DIR) + "/VIDSETUP.DAT", "VIDSETUP.DAT");
}

RunResult RunVidsetup(const Tree& t, const std::string& script, std::vector<std::string> extra = {}) {
  t.Write("script.txt", script);
  std::vector<std::string> args = {"--headless", "--mount", "C:=" + t.c(), "--console-log", t.LogPath(),
                                   "--script", t.Path("script.txt")};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back("C:\\VIDSETUP.EXE");
  return RunHubpc(args);
}

struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
};

Shot ReadShot(const std::string& path) {
  Shot s;
  std::string err;
  EXPECT_TRUE(pc::runner::ReadRaw(path, &s.w, &s.h, &s.px, &err)) << err;
  return s;
}

// The lit pixels of text cells [fromColumn, toColumn) of one text row (80 x 25 cells).
int LitInRow(const Shot& s, int row, int fromColumn, int toColumn) {
  if (s.w == 0) return 0;
  const int cw = s.w / 80, ch = s.h / 25;
  int lit = 0;
  for (int y = row * ch; y < (row + 1) * ch; ++y)
    for (int x = fromColumn * cw; x < toColumn * cw; ++x) lit += s.px[size_t(y) * size_t(s.w) + size_t(x)] != 0;
  return lit;
}

// Whether n text cells at (rowA, columnA) show what n cells at (rowB, columnB) show.
bool SameCells(const Shot& s, int rowA, int columnA, int rowB, int columnB, int n) {
  if (s.w == 0) return false;
  const int cw = s.w / 80, ch = s.h / 25;
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < n * cw; ++x)
      if (s.px[size_t(rowA * ch + y) * size_t(s.w) + size_t(columnA * cw + x)] !=
          s.px[size_t(rowB * ch + y) * size_t(s.w) + size_t(columnB * cw + x)])
        return false;
  return true;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

uint16_t Word(const std::string& f, size_t at) { return uint16_t(uint8_t(f[at]) | uint8_t(f[at + 1]) << 8); }
size_t Parameters(const std::string& f) { return 512 + Word(f, 512 + 3); }

TEST(VidsetupE2E, TheVesaLineWritesVesa800ByteForByte) {
  // The second name is the one the driver is first written under.
  for (const char* name : {"VESA800.DRV", "VIDSETUP.$$$"}) {
    SCOPED_TRACE(name);
    Tree t;
    Install(t);
    RunResult r = RunVidsetup(t, std::string("wait\nkey Enter\nwait\ntext \"3\"\nkey Enter\nwait\ntext \"Q\"\nwait\ntext \"") +
                                     name + "\"\nkey Enter\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(t.Exists(name));
    EXPECT_TRUE(t.Read(name) == Installed("VESA800.DRV")) << "differs from the installed VESA800";
    EXPECT_TRUE(t.Read("VIDSETUP.DRV") == Installed("VIDSETUP.DRV")) << "the template was written";
    EXPECT_NE(t.Log().find("Vidsetup - Ready to create updated Display Driver for:\r\n   VESA      Super VGA 800x600 16 color"),
              std::string::npos)
        << t.Log();
    EXPECT_NE(t.Log().find("Writing Updated Driver to disk."), std::string::npos);
  }
}

TEST(VidsetupE2E, SpecialEntryRefusesTooLargeScreensAndWritesARemappedDriverThatDraws) {
  Tree t;
  Install(t);
  const std::string refused = t.Path("refused.raw"), tall = t.Path("tall.raw"), accepted = t.Path("accepted.raw");
  RunResult r = RunVidsetup(t,
                    "wait\nkey Enter\nwait\ntext \"S\"\nwait\n"
                    "text \"1024\"\nkey Enter\nwait\ntext \"768\"\nkey Enter\nwait\nsnapshot " + refused + "\n"
                    "text \"640\"\nkey Enter\nwait\ntext \"601\"\nkey Enter\nwait\nsnapshot " + tall + "\n"
                    "text \"800\"\nkey Enter\nwait\ntext \"600\"\nkey Enter\nwait\nsnapshot " + accepted + "\n"
                    "text \"6A\"\nkey Enter\nwait\nkey Enter\nwait\nkey Enter\nwait\n"
                    "text \"R\"\nwait\ntext \"U\"\nwait\ntext \"NEW.DRV\"\nkey Enter\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Shot a = ReadShot(refused), b = ReadShot(accepted), c = ReadShot(tall);
  const int message = int(std::strlen("Product of Rows*Cols/8 > 64K segment. Please re-Enter."));
  EXPECT_GT(LitInRow(a, 7, 0, message), 0) << "the 64K message";
  EXPECT_EQ(LitInRow(a, 7, message, 80), 0);
  const int rowsMessage = int(std::strlen("Number of Screen Rows > 600. Please re-Enter."));
  EXPECT_GT(LitInRow(c, 7, rowsMessage - 1, rowsMessage), 0) << "the rows message";
  EXPECT_EQ(LitInRow(c, 7, rowsMessage, 80), 0);
  EXPECT_EQ(LitInRow(b, 7, 0, 80), 0) << "the message line is blanked after 800 x 600";

  const std::string f = t.Read("NEW.DRV");
  ASSERT_EQ(f.size(), Installed("VIDSETUP.DRV").size());
  const size_t at = Parameters(f);
  const uint16_t words[] = {600 * 100 + 200, 600 * 100 + 232, 800, 600, 100, 0x6A, 0};
  for (size_t i = 0; i < std::size(words); ++i) EXPECT_EQ(Word(f, at + 2 * i), words[i]) << "word " << i;
  EXPECT_EQ(uint8_t(f[at + 14]), 0xFF);
  const uint8_t palette[17] = {15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15};
  EXPECT_EQ(std::memcmp(f.data() + at + 15, palette, 17), 0);
  EXPECT_NE(f.find(std::string("Modified Generic Driver") + '\0'), std::string::npos);
  std::string outside;
  EXPECT_TRUE(display::SameOutsideTemplateFields(Bytes(Installed("VIDSETUP.DRV")), Bytes(f), &outside)) << outside;

  // The written driver loads and draws in mode 6Ah.
  Tree d;
  d.InstallProgram(DRVPIC_BINARY, "DRVPIC.EXE");
  d.Write("DRV/NEW.DRV", f);
  const std::string shot = d.Path("shot.raw");
  d.Write("script.txt", "wait\nsnapshot " + shot + "\nkey Enter\n");
  RunResult p = RunHubpc({"--headless", "--mount", "C:=" + d.c(), "--script", d.Path("script.txt"), "C:\\DRVPIC.EXE",
                          "C:\\DRV\\NEW.DRV"});
  ASSERT_EQ(p.status, 0) << p.err;
  const Shot s = ReadShot(shot);
  EXPECT_EQ(s.w, 800);
  EXPECT_EQ(s.h, 600);
  size_t lit = 0;
  for (uint8_t v : s.px) lit += v != 0;
  EXPECT_GT(lit, 0u);
}

TEST(VidsetupE2E, PaletteCommandsAndAnEntryValueGiveTheWrittenPalette) {
  Tree t;
  Install(t);
  const std::string shot = t.Path("palette.raw");
  RunResult r = RunVidsetup(t,
                    "wait\nkey Enter\nwait\ntext \"1\"\nkey Enter\nwait\n"
                    "text \"R\"\nwait\ntext \"M\"\nwait\ntext \"N\"\nwait\n"
                    "text \"3\"\nkey Enter\nwait\ntext \"300\"\nkey Enter\nwait\nsnapshot " + shot + "\n"
                    "text \"17\"\nkey Enter\nwait\ntext \"U\"\nwait\ntext \"PAL.DRV\"\nkey Enter\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string f = t.Read("PAL.DRV");
  ASSERT_FALSE(f.empty());
  const size_t at = Parameters(f);
  EXPECT_EQ(uint8_t(f[at + 14]), 0xFF);
  const uint8_t palette[17] = {0, 1, 2, 44, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
  EXPECT_EQ(std::memcmp(f.data() + at + 15, palette, 17), 0) << "300 keeps its low byte; R and M undone by N";
  std::string outside;
  EXPECT_TRUE(display::SameOutsideTemplateFields(Bytes(Installed("VIDSETUP.DRV")), Bytes(f), &outside)) << outside;

  // Index 3 (row 6) now shows the colour of 44 AND 0Fh, Light Red, as the
  // normal colour of index 12 (row 15) reads, and is marked changed.
  const Shot s = ReadShot(shot);
  EXPECT_TRUE(SameCells(s, 6, 30, 15, 10, 14)) << "the current colour of index 3";
  EXPECT_FALSE(SameCells(s, 6, 30, 6, 10, 14));
  EXPECT_GT(LitInRow(s, 6, 50, 57), 0) << "Changed";
  EXPECT_EQ(LitInRow(s, 7, 50, 57), 0);
}

TEST(VidsetupE2E, EndingsWithoutADriver) {
  struct Case {
    const char* name;
    const char* table;    // nullptr: the installed one
    int templateKind;  // 0 installed, 1 missing, 2 no MZ, 3 fields outside the file, 4 longer than 32768 bytes
    const char* script;
    std::vector<std::string> extra;
    int status;
    const char* logged;
  } cases[] = {
      {"quit at the menu", nullptr, 0, "wait\nkey Enter\nwait\ntext \"Q\"\n", {}, 0,
       "Vidsetup - Exiting with no updating.\r\n"},
      {"quit at an empty table", ";no entries\r\n", 0, "wait\nkey Enter\nwait\ntext \"Q\"\n", {}, 0,
       "Vidsetup - Exiting with no updating.\r\n"},
      {"no template", nullptr, 1, "wait\nkey Enter\n", {}, 2, "\r\nMSDOS Error #  2 File Not Found"},
      {"template without MZ", nullptr, 2, "wait\nkey Enter\n", {}, 11, "\r\nMSDOS Error # 11 Bad Format"},
      {"template fields outside the file", nullptr, 3, "wait\nkey Enter\n", {}, 11, "\r\nMSDOS Error # 11 Bad Format"},
      {"template too long", nullptr, 4, "wait\nkey Enter\n", {}, 11, "\r\nMSDOS Error # 11 Bad Format"},
      {"damaged chosen line", "'Good',640,480,12H,0,\r\n'Bad',640 ,480,12H,0,\r\n",
       0, "wait\nkey Enter\nwait\ntext \"2\"\nkey Enter\n", {}, 13,
       "\r\n Token in VIDSETUP.DAT File not proper Decimal.\r\nToken:/640 /"},
      {"too many rows", "'Tall',640,700,12H,0,\r\n", 0, "wait\nkey Enter\nwait\ntext \"1\"\nkey Enter\n", {},
       13, " Mode in VIDSETUP.DAT File not supported by the driver.\r\nLine: 'Tall',640,700,12H,0,"},
      {"system date before 1985", nullptr, 0, "", {"--date", "1984-06-01"}, 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    Install(t);
    if (c.table) t.Write("VIDSETUP.DAT", c.table);
    const std::string vga = Installed("VIDSETUP.DRV");
    if (c.templateKind == 1) std::remove(t.Path("VIDSETUP.DRV").c_str());
    if (c.templateKind == 2) t.Write("VIDSETUP.DRV", "ZM" + vga.substr(2));
    if (c.templateKind == 3) t.Write("VIDSETUP.DRV", vga.substr(0, Parameters(vga) + 16));
    if (c.templateKind == 4) t.Write("VIDSETUP.DRV", vga + std::string(32769 - vga.size(), '\0'));
    RunResult r = RunVidsetup(t, c.script, c.extra);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(t.Log().find(c.logged), std::string::npos) << t.Log();
    EXPECT_FALSE(t.Exists("DISPLAYX.DRV"));
    EXPECT_FALSE(t.Exists("VIDSETUP.$$$"));
  }
}

TEST(VidsetupE2E, TheTemplateNameIsRefusedInAnyCase) {
  Tree t;
  Install(t);
  const std::string shot = t.Path("refused.raw");
  RunResult r = RunVidsetup(t, "wait\nkey Enter\nwait\ntext \"1\"\nkey Enter\nwait\ntext \"Q\"\nwait\n"
                       "text \"vidsetup.drv\"\nkey Enter\nwait\nsnapshot " + shot + "\ntext \"OTHER.DRV\"\nkey Enter\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Shot s = ReadShot(shot);
  EXPECT_GT(LitInRow(s, 3, 0, 49), 0) << "the refusal under the field";
  EXPECT_TRUE(t.Read("VIDSETUP.DRV") == Installed("VIDSETUP.DRV"));
  EXPECT_TRUE(t.Exists("OTHER.DRV"));
}

TEST(VidsetupE2E, AWriteThatDoesNotFitKeepsTheEarlierFile) {
  Tree t;
  Install(t);
  const std::string disk = t.Path("../disk");
  t.Write("../disk/FILLER.BIN", std::string(350 * 1024, 'F'));
  t.Write("../disk/OUT.DRV", "the earlier driver");
  RunResult r = RunVidsetup(t, "wait\nkey Enter\nwait\ntext \"1\"\nkey Enter\nwait\ntext \"Q\"\nwait\ntext \"A:OUT.DRV\"\nkey Enter\n",
                    {"--floppy", "A:=" + disk + ",360"});
  EXPECT_EQ(r.status, 14) << r.err;
  EXPECT_NE(t.Log().find("\r\nMSDOS Error # 14 Disk Is Full"), std::string::npos) << t.Log();
  EXPECT_EQ(t.Read("../disk/OUT.DRV"), "the earlier driver");
  EXPECT_FALSE(t.Exists("../disk/VIDSETUP.$$$"));
}

// The text cells of one row that show anything, from a column on.
int LitCells(const Shot& s, int row, int fromColumn) {
  int cells = 0;
  for (int c = fromColumn; c < 80; ++c) cells += LitInRow(s, row, c, c + 1) > 0;
  return cells;
}

TEST(VidsetupE2E, MenuPagesMoveWithMoreUpAndDown) {
  // Entry n's description is n characters long, so a row's lit cells after
  // the number tell which entry it shows.
  std::string table;
  for (int n = 1; n <= 25; ++n) table.append("'").append(size_t(n), 'X').append("',640,480,12H,0,\r\n");
  Tree t;
  Install(t);
  t.Write("VIDSETUP.DAT", table);
  std::string script = "wait\nkey Enter\nwait\n";
  const char* steps[] = {"", "text \"M\"\n", "text \"M\"\n", "key Up\n", "key Down\n"};
  for (size_t i = 0; i < std::size(steps); ++i)
    script += std::string(steps[i]) + "wait\nsnapshot " + t.Path("page" + std::to_string(i) + ".raw") + "\n";
  RunResult r = RunVidsetup(t, script + "text \"Q\"\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const int shown[][2] = {{1, 20}, {6, 25}, {1, 20}, {1, 20}, {2, 21}};
  for (size_t i = 0; i < std::size(shown); ++i) {
    const Shot s = ReadShot(t.Path("page" + std::to_string(i) + ".raw"));
    EXPECT_EQ(LitCells(s, 1, 5), shown[i][0]) << "first entry after step " << i;
    EXPECT_EQ(LitCells(s, 20, 5), shown[i][1]) << "last entry after step " << i;
  }
}

TEST(VidsetupE2E, TheMenuShowsOnAMonochromeAdapter) {
  Tree t;
  Install(t);
  const std::string shot = t.Path("menu.raw");
  RunResult r = RunVidsetup(t, "wait\nkey Enter\nwait\nsnapshot " + shot + "\ntext \"Q\"\n", {"--adapter", "hercules"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Shot s = ReadShot(shot);
  EXPECT_GT(LitInRow(s, 0, 0, 35), 0) << "the title";
  EXPECT_GT(LitInRow(s, 3, 0, 40), 0) << "the third entry";
  EXPECT_EQ(LitInRow(s, 4, 0, 80), 0) << "nothing after the last entry";
  EXPECT_GT(LitInRow(s, 22, 0, 60), 0) << "the prompt";
}

}  // namespace
}  // namespace hub::e2e
