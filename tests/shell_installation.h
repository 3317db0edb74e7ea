// A copy of the default installation under the runner for HUBMAIN's
// end-to-end runs: stand-ins for the suite's tools, the adapter, scripts whose
// "SNAPSHOT" steps take raw snapshots, and the comparison of a snapshot with
// its committed reference picture (HUB_UPDATE_REFERENCE=1 writes it anew).
// Its users define HUB_DIST_DIR and HUB_REFERENCE_DIR.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/hubpc/snapshot.h"
#include "tests/e2e_support.h"

namespace hub::e2e {

inline constexpr char kCfg[] = "PROJECTS/TEMPLATE/HUB.CFG";
// The start-up screen's own choices are Designs, Vendor, Suspend and Exit;
// the pointer starts over no button.
inline constexpr char kExitFromScreen[] = "wait\nkey Enter\nwait\nkey Down\nkey Down\nkey Down\nkey Enter\n";

struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  int Lit(int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += pixels.at(size_t(y) * size_t(width) + size_t(x)) != 0;
    return n;
  }
};

class Installation {
 public:
  Installation() {
    std::filesystem::copy(HUB_DIST_DIR, t.c(), std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  // Stand-ins for the suite's probed programs.
  void StandIns() {
    for (const char* name : {"QUILL.EXE", "EVALWAVE.EXE", "HOLETAP.EXE", "GAT.EXE", "SOCKETIN.EXE"}) t.Write(std::string("HUB/EXE/") + name, "#!/bin/sh\nexit 0\n", true);
  }
  void Adapter(const std::string& adapter, const std::string& driver) {
    adapter_ = adapter;
    std::string cfg = t.Read(kCfg);
    cfg.replace(cfg.find("'VIDSETUP.DRV'"), 14, "'" + driver + "'");
    t.Write(kCfg, cfg);
  }
  // Each "SNAPSHOT" step of the script takes a raw snapshot.
  RunResult Run(const std::string& script, const std::vector<std::string>& tail = {},
                const std::vector<std::string>& options = {}, const std::string& program = "C:\\HUB\\EXE\\DRELM.EXE") {
    const std::string text = WithSnapshotSteps(t, script, shots_);
    t.Write("script.txt", text + "quit\n");
    std::vector<std::string> args = {"--headless", "--config", t.Path("HUBPC.CFG"), "--mount", "C:=" + t.c(),
                                     "--adapter", adapter_, "--console-log", t.LogPath(), "--script",
                                     t.Path("script.txt")};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(program);
    args.insert(args.end(), tail.begin(), tail.end());
    return RunHubpc(args);
  }
  Frame Shot(size_t n) const {
    Frame f;
    std::string err;
    EXPECT_TRUE(pc::runner::ReadRaw(shots_.at(n), &f.width, &f.height, &f.pixels, &err)) << err;
    return f;
  }
  // The snapshot equals the reference picture of that name.
  void ExpectReference(size_t n, const std::string& name) const {
    const std::string got = t.Read(std::filesystem::relative(shots_.at(n), t.c()).string());
    const std::string reference = std::string(HUB_REFERENCE_DIR) + "/shell/" + name + ".raw.gz";
    if (std::getenv("HUB_UPDATE_REFERENCE")) {
      std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
      EXPECT_TRUE(WriteGzFile(reference, got)) << reference;
      return;
    }
    const std::string want = ReadGzFile(reference);
    ASSERT_FALSE(want.empty()) << "no reference picture " << reference;
    EXPECT_TRUE(got == want) << name << " differs from its reference picture";
  }
  bool Logged(const std::string& text) const { return t.Log().find(text) != std::string::npos; }

  Tree t;

 private:
  std::string adapter_ = "vga";
  std::vector<std::string> shots_;
};

}  // namespace hub::e2e
