// The menu discs of every kind, read and demuxed by VOB id and by cell with either demuxer,
// named and moved as a job does it: the demux folders hold exactly the files each stage
// leaves, every stream is what the disc was made with, and the split VOBs join back.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/batch_file.h"
#include "core/batch_line.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/demux/cell_audio.h"
#include "pipeline/demux/demux_decrypter.h"
#include "pipeline/demux/demux_naming.h"
#include "pipeline/demux/demux_pgcdemux.h"
#include "pipeline/demux/demux_test_support.h"
#include "support/stream_probe.h"

extern char** environ;

namespace velundra {
namespace {

using testing::Probe;
using testing::ProbeStream;

using Names = std::set<std::string>;
using testing::FilesIn;
using testing::KeyValues;
using testing::ReadFile;
using testing::TestDisc;

// What the demux folders of each title set hold at the end, the same on both discs. "*"
// stands for a delay in whole milliseconds, which DVD Decrypter measures from the streams.
struct FolderSet {
    Names demuxed;
    Names cells;
};

const std::map<long, FolderSet>& DecrypterFiles() {
    static const std::map<long, FolderSet> files = {
        // Moving menu with AC3, still menu: no VOB id of several cells, so the still menu's
        // video moves to cell form.
        {1, {{"001.M2V", "001.VOB", "001-80-DELAY[*].AC3", "002.VOB"}, {"002_001.M2V"}}},
        // LPCM slide show and a VOB id of video and stills: split by cell.
        {2,
         {{"001.M2V", "001.VOB", "001DELAY[*].WAV", "002.M2V", "002.VOB", "002DELAY[*].WAV"},
          {"001_001.M2V", "001_001DELAY[*].WAV", "001_002.M2V", "001_002DELAY[*].WAV",
           "001_003.M2V", "001_003DELAY[*].WAV", "002_001.M2V", "002_001DELAY[*].WAV",
           "002_002.M2V", "002_002DELAY[*].WAV", "002_003.M2V", "002_003DELAY[*].WAV"}}},
        // MPEG audio slide show: split by cell.
        {3,
         {{"001.M2V", "001.VOB", "001DELAY[*].MP2"},
          {"001_001.M2V", "001_001DELAY[*].MP2", "001_002.M2V", "001_002DELAY[*].MP2",
           "001_003.M2V", "001_003DELAY[*].MP2", "001_004.M2V", "001_004DELAY[*].MP2"}}},
        // Moving menu and a still with MPEG audio: the still's streams move to cell form.
        {4,
         {{"001.M2V", "001.VOB", "001DELAY[*].MP2", "002.VOB"},
          {"002_001.M2V", "002_001DELAY[*].MP2"}}},
    };
    return files;
}

const std::map<long, FolderSet>& PgcDemuxFiles() {
    static const std::map<long, FolderSet> files = {
        {1, {{"001.m2v", "001.VOB", "001-80-DELAY[0].ac3", "002.VOB"}, {"002_001.M2V"}}},
        {2,
         {{"001.m2v", "001.VOB", "001DELAY[0].wav", "002.m2v", "002.VOB", "002DELAY[0].wav"},
          {"001_001.m2v", "001_001DELAY[0].wav", "001_002.m2v", "001_002DELAY[0].wav",
           "001_003.m2v", "001_003DELAY[0].wav", "002_001.m2v", "002_001DELAY[0].wav",
           "002_002.m2v", "002_002DELAY[0].wav", "002_003.m2v", "002_003DELAY[0].wav"}}},
        {3,
         {{"001.m2v", "001.VOB", "001DELAY[0].mpa"},
          {"001_001.m2v", "001_001DELAY[0].mpa", "001_002.m2v", "001_002DELAY[0].mpa",
           "001_003.m2v", "001_003DELAY[0].mpa", "001_004.m2v", "001_004DELAY[0].mpa"}}},
        // PgcDemux's .mpa is moved with the rest.
        {4,
         {{"001.m2v", "001.VOB", "001DELAY[0].mpa", "002.VOB"},
          {"002_001.M2V", "002_001DELAY[0].mpa"}}},
    };
    return files;
}

// A name against a pattern whose "*" stands for a whole number, possibly negative.
bool NameFits(const std::string& name, const std::string& pattern) {
    const std::size_t star = pattern.find('*');
    if (star == std::string::npos) {
        return name == pattern;
    }
    const std::string before = pattern.substr(0, star);
    const std::string after = pattern.substr(star + 1);
    if (name.size() <= before.size() + after.size() || !name.starts_with(before) ||
        !name.ends_with(after)) {
        return false;
    }
    std::string number = name.substr(before.size(), name.size() - before.size() - after.size());
    if (number.front() == '-') {
        number.erase(0, 1);
    }
    return !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
}

void ExpectFiles(const std::filesystem::path& folder, const Names& patterns) {
    const Names actual = FilesIn(folder);
    EXPECT_EQ(actual.size(), patterns.size()) << folder;
    for (const std::string& name : actual) {
        const bool fits = std::any_of(patterns.begin(), patterns.end(),
                                      [&](const std::string& p) { return NameFits(name, p); });
        EXPECT_TRUE(fits) << name << " in " << folder;
    }
}

// VOB id and cell (0 for the whole VOB id) from the first characters of a demux name.
std::pair<int, int> DemuxIds(const std::string& name) {
    const int vob = std::stoi(name.substr(0, 3));
    const int cell = name.size() > 7 && name[3] == '_' ? std::stoi(name.substr(4, 3)) : 0;
    return {vob, cell};
}

const char* CodecOf(const std::string& audio) {
    if (audio == "ac3") {
        return "ac3";
    }
    if (audio == "lpcm") {
        return "pcm_s16le";
    }
    return "mp2";
}

using Combination = std::tuple<const char*, bool>;  // the disc, and PgcDemux or not

class DemuxEndToEndTest : public testing::DemuxTest,
                          public ::testing::WithParamInterface<Combination> {
protected:
    void SetUp() override {
        DemuxTest::SetUp();
        UseLauncher();
        MountAsD(disc);
        if (pgcdemux) {
            InstallPgcDemux();
        } else {
            InstallDecrypter();
        }
        velundra::Run().Pgcdemux = pgcdemux;
        ReadDisc(disc);
    }

    // The VOB types the analysis gives the disc's VOB ids, from what they were made of.
    void TypeVobIds(long position) {
        const std::string ifo = position == 1 ? "vmg" : "vts[" + std::to_string(position - 1) + "]";
        Vob_Id& vobs = DiscVTS().Item(position).Vob_Id();
        for (std::int64_t v = 1; v <= vobs.Count(); ++v) {
            const std::string key = ifo + ".menu.vobid[" + std::to_string(v) + "]";
            const std::string kind = manifest.Get(key + ".kind");
            const bool audio = manifest.Get(key + ".audio") != "none";
            vobs.Item(v).Vob_Type = kind == "video"             ? "Video"
                                    : kind == "combo"           ? "Combo"
                                    : kind == "still" && !audio ? "StillMenu"
                                                                : "SlideShow";
        }
    }

    // The demux stages of one title set, in the run driver's order.
    void DemuxTitleSet(long position) {
        CurrentTitleSetIndex = static_cast<std::int16_t>(position);
        const std::string vobName = MenuVobName(position);
        UseTitleFolder(vobName);
        const std::string source = (disc.VideoTs() / vobName).string();
        TypeVobIds(position);
        Temp_Settings_Properties& run = velundra::Run();
        run.CurrentFolder = Demuxed().string();
        run.FolderSize =
            Currency::FromInteger(static_cast<std::int64_t>(std::filesystem::file_size(source)));

        workdir::RecreateEmptyFolder(Demuxed().string());
        ASSERT_FALSE(pgcdemux ? EnablePGCDemuxing(source, vobName, false)
                              : EnableDemuxing(source, vobName, false));
        if (!pgcdemux) {
            EnableFileRename(Demuxed().string());  // as the VOB analysis does
        }
        bool multiCell = false;
        for (VOB_ID_Properties& vob : DiscVTS().Item(position).Vob_Id()) {
            if (vob.Vob_Type != "Video" && !vob.Dummy && vob.CELL_ID().Count() > 1) {
                multiCell = true;
                break;
            }
        }
        if (!multiCell) {
            MoveCellAudio();
            return;
        }
        run.CurrentFolder = DemuxedCells().string();
        workdir::RecreateEmptyFolder(DemuxedCells().string());
        ASSERT_FALSE(pgcdemux ? EnablePGCDemuxing(source, vobName, true)
                              : EnableDemuxing(source, vobName, true));
        if (!pgcdemux) {
            EnableFileRename(DemuxedCells().string());
        }
    }

    // Every stream against what its VOB id or cell was made of.
    void CheckStreams(long position, const std::filesystem::path& folder) {
        const std::string ifo = position == 1 ? "vmg" : "vts[" + std::to_string(position - 1) + "]";
        for (const std::string& name : FilesIn(folder)) {
            const std::string kind = name.substr(name.size() - 3);
            if (kind == "VOB") {
                continue;
            }
            SCOPED_TRACE(name);
            const auto [vob, cell] = DemuxIds(name);
            const std::string key = ifo + ".menu.vobid[" + std::to_string(vob) + "]";
            const std::string part = cell == 0 ? key : key + ".cell[" + std::to_string(cell) + "]";
            const Probe probe = ProbeStream(folder / name, dir.path());
            if (kind == "M2V" || kind == "m2v") {
                EXPECT_EQ(probe.codec, "mpeg2video");
                EXPECT_EQ(probe.frames, manifest.Number(part + ".frames"));
                continue;
            }
            EXPECT_EQ(probe.codec, CodecOf(manifest.Get(key + ".audio")));
            // Within about an audio frame: AC3 and MPEG audio end on whole frames.
            EXPECT_NEAR(probe.seconds, std::stod(manifest.Get(part + ".seconds")), 0.04);
        }
    }

    // The split VOBs joined by a Copy /b batch, as the VOB analysis joins them for the
    // sub-picture stage: byte for byte the parts in name order.
    void CheckJoinedVobs(long position) {
        std::string parts;
        for (const std::string& name : FilesIn(Demuxed())) {
            if (name.ends_with(".VOB")) {
                parts += ReadFile(Demuxed() / name);
            }
        }
        const std::filesystem::path joined =
            workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Subtitles) + "/VTS_01_0.VOB";
        const std::filesystem::path batch = workdir::CreateSubBat(TitleFolder);
        WriteBatchFile(batch, {BatchLine::CopyJoin(Demuxed(), "*.VOB", joined)});
        EXPECT_EQ(CheckBatchFile(batch), std::vector<std::string>{});
        ShellAndWait(std::vector<std::string>{batch.string()}, 0);
        EXPECT_EQ(ReadFile(joined), parts);
        if (!pgcdemux) {
            // DVD Decrypter keeps each VOB id's packs as they were: together they are the menu.
            EXPECT_TRUE(ReadFile(joined) == ReadFile(disc.VideoTs() / MenuVobName(position)));
        }
    }

    TestDisc disc{std::get<0>(GetParam())};
    KeyValues manifest = disc.Manifest();
    bool pgcdemux = std::get<1>(GetParam());
};

TEST_P(DemuxEndToEndTest, EveryKindOfMenuVobIsDemuxedNamedAndMoved) {
    const std::map<long, FolderSet>& expected = pgcdemux ? PgcDemuxFiles() : DecrypterFiles();
    ASSERT_EQ(manifest.Number("title_sets") + 1, static_cast<long>(expected.size()));
    for (const auto& [position, files] : expected) {
        SCOPED_TRACE("title set position " + std::to_string(position));
        DemuxTitleSet(position);
        ExpectFiles(Demuxed(), files.demuxed);
        ExpectFiles(DemuxedCells(), files.cells);
        CheckStreams(position, Demuxed());
        CheckStreams(position, DemuxedCells());
        CheckJoinedVobs(position);
        // A VOB id has audio exactly when one of its streams was named as audio.
        const std::string ifo = position == 1 ? "vmg" : "vts[" + std::to_string(position - 1) + "]";
        Vob_Id& vobs = DiscVTS().Item(position).Vob_Id();
        for (std::int64_t v = 1; v <= vobs.Count(); ++v) {
            EXPECT_EQ(vobs.Item(v).Audio_Present,
                      manifest.Get(ifo + ".menu.vobid[" + std::to_string(v) + "].audio") != "none")
                << "VOB id " << v;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Discs, DemuxEndToEndTest,
                         ::testing::Combine(::testing::Values("menus_pal", "menus_ntsc"),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Combination>& info) {
                             return std::string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_PgcDemux" : "_DvdDecrypter");
                         });

}  // namespace
}  // namespace velundra
