#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "model/model.h"
#include "oracle/key_values.h"
#include "support/bytes.h"
#include "support/fake_view.h"
#include "support/test_env.h"

namespace velundra::testing {

// The two test discs made from plain streams, one of each standard.
inline const std::vector<std::string> kPlainDiscs = {"ntsc", "pal"};
inline constexpr std::size_t kSector = 2048;

// VIDEO_TS.IFO for DiscVTS position 1, VTS_nn_0.IFO for position n + 1.
inline std::string IfoFileName(long position) {
    if (position == 1) {
        return "VIDEO_TS.IFO";
    }
    char name[32];
    std::snprintf(name, sizeof name, "VTS_%02ld_0.IFO", position - 1);
    return name;
}

// The oracle's key prefix of an IFO: "vmg" or "vts[n]".
inline std::string IfoPrefix(long position) {
    return position == 1 ? "vmg" : "vts[" + std::to_string(position - 1) + "]";
}

// Absolute offset of menu PGC p of language unit l, from the oracle's dump.
inline std::size_t MenuPgcOffset(const KeyValues& dump, const std::string& prefix, int l, int p) {
    const std::string lu = prefix + ".menu.lu[" + std::to_string(l) + "]";
    return static_cast<std::size_t>(dump.Number(prefix + ".menu.pgci_ut_sector") * 2048 +
                                    dump.Number(lu + ".start_byte") +
                                    dump.Number(lu + ".pgc[" + std::to_string(p) + "].start_byte"));
}

// Every test starts from an empty job model with the options and run-state records in
// place, logging off and the program's end turned into an exception.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartJobModel();
        VideoStandard.clear();
        AppSettings.Clear();
        AppSettings.Add();
        RunState.Clear();
        RunState.Add();
        MainLog.Active(false);
        RecoveryLog.Active(false);
    }
    void TearDown() override {
        ReleaseModelAtProgramEnd();
        VideoStandard.clear();
        AppSettings.Clear();
        RunState.Clear();
        MainLog.Active(false);
        RecoveryLog.Active(false);
    }

    // Turns the main log on into a file of the test's folder.
    void LogToFile() {
        MainLog.File((dir / "Velundra.LOG").string());
        MainLog.Options(0);
        MainLog.SeverityLevel(1);
        Options().Default_Enable_Log = 1;
    }
    std::string MainLogText() const { return ReadFile(dir / "Velundra.LOG"); }

    // A copy of one IFO of a test disc in the test's folder, to patch.
    std::filesystem::path CopyOf(const std::string& disc, const std::string& ifo) {
        const auto target = dir / ifo;
        std::filesystem::copy_file(TestDisc(disc).VideoTs() / ifo, target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }

    TempDir dir;
    FakeView view;
    CatchProgramEnd ends;
};

}  // namespace velundra::testing
