// The menu discs through the demux and the VOB analysis with the job's sub-picture steps and
// the stand-ins of the ripper and the converters: every VOB id gets, per stream and cell,
// the bitmap records of the spumux scripts the disc was made from, with the presentation
// time stamps libdvdread finds on their packets; a job stopped after the converter and
// resumed reaches the same records without running the tools again.
#include <dvdread/dvd_reader.h>
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/job_state.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "job/recovery_log.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/analysis/scene_times.h"
#include "pipeline/analysis/subpicture_steps.h"
#include "pipeline/analysis/vob_analysis.h"
#include "pipeline/demux/demux_decrypter.h"
#include "pipeline/demux/demux_pgcdemux.h"
#include "pipeline/demux/demux_test_support.h"
#include "support/dvdread_handles.h"

namespace velundra {
namespace {

using testing::DvdClose;
using testing::FileClose;
using testing::QuietDvdLog;

namespace fs = std::filesystem;
using testing::KeyValues;
using testing::TestDisc;

// (VOB id, cell id, sub-picture stream) -> the time stamps of the units that begin there, in
// file order: a unit begins with the packet that carries a time stamp; its place is that of
// the navigation pack before it.
using UnitStamps = std::map<std::tuple<int, int, int>, std::vector<std::int32_t>>;
UnitStamps SubpictureStamps(const fs::path& disc, int domain) {
    static const dvd_logger_cb logger{QuietDvdLog};
    std::unique_ptr<dvd_reader_t, DvdClose> dvd(DVDOpen2(nullptr, &logger, disc.c_str()));
    std::unique_ptr<dvd_file_t, FileClose> vob(DVDOpenFile(dvd.get(), domain, DVD_READ_MENU_VOBS));
    UnitStamps stamps;
    if (!vob) {
        return stamps;
    }
    const ssize_t sectors = DVDFileSize(vob.get());
    std::vector<unsigned char> b(2048);
    int vobId = 0;
    int cellId = 0;
    for (ssize_t s = 0; s < sectors; ++s) {
        EXPECT_EQ(DVDReadBlocks(vob.get(), static_cast<int>(s), 1, b.data()), 1);
        if (b[0x26] == 0 && b[0x27] == 0 && b[0x28] == 1 && b[0x29] == 0xBF) {
            dsi_t dsi{};
            navRead_DSI(&dsi, b.data() + 0x407);
            vobId = dsi.dsi_gi.vobu_vob_idn;
            cellId = dsi.dsi_gi.vobu_c_idn;
            continue;
        }
        std::size_t at = 14 + (b[13] & 7);
        while (at + 9 < b.size() && b[at] == 0 && b[at + 1] == 0 && b[at + 2] == 1) {
            const int id = b[at + 3];
            const std::size_t length = (b[at + 4] << 8) | b[at + 5];
            const std::size_t payload = at + 9 + b[at + 8];
            if (id == 0xBD && (b[at + 7] & 0x80) && payload < b.size() && b[payload] >= 0x20 &&
                b[payload] <= 0x3F) {
                const std::uint32_t pts = ((b[at + 9] >> 1) & 7u) << 30 | b[at + 10] << 22 |
                                          (b[at + 11] >> 1) << 15 | b[at + 12] << 7 |
                                          b[at + 13] >> 1;
                stamps[{vobId, cellId, b[payload] - 0x20}].push_back(
                    static_cast<std::int32_t>(pts));
            }
            at += 6 + length;
        }
    }
    return stamps;
}

// How many units each spumux script of a clip gives (its <spu> elements), by stream.
std::map<int, int> SpumuxUnits(const std::string& disc, const std::string& clip) {
    std::map<int, int> units;
    const std::string base = clip.substr(0, clip.rfind('.'));
    for (int s = 0; s < 32; ++s) {
        const fs::path xml = testing::TestDiscsFolder() / "media" / disc /
                             (base + ".s" + std::to_string(s) + ".xml");
        if (!fs::exists(xml)) {
            continue;
        }
        const std::string text = testing::ReadFile(xml);
        int count = 0;
        for (std::size_t at = text.find("<spu "); at != std::string::npos;
             at = text.find("<spu ", at + 1)) {
            ++count;
        }
        units[s] = count;
    }
    return units;
}

// The start of each unit of a clip's spumux scripts, in seconds, by stream.
std::map<int, std::vector<double>> SpumuxStarts(const std::string& disc, const std::string& clip) {
    std::map<int, std::vector<double>> starts;
    const std::string base = clip.substr(0, clip.rfind('.'));
    for (int s = 0; s < 32; ++s) {
        const fs::path xml = testing::TestDiscsFolder() / "media" / disc /
                             (base + ".s" + std::to_string(s) + ".xml");
        if (!fs::exists(xml)) {
            continue;
        }
        const std::string text = testing::ReadFile(xml);
        for (std::size_t at = text.find("<spu "); at != std::string::npos;
             at = text.find("<spu ", at + 1)) {
            EXPECT_EQ(text.find(" end=", at), text.find(" end=\"", text.find('>', at)))
                << "a unit with an end";
            const std::size_t start = text.find("start=\"", at) + 7;
            const std::string t = text.substr(start, text.find('"', start) - start);
            starts[s].push_back(std::stoi(t.substr(0, 2)) * 3600 + std::stoi(t.substr(3, 2)) * 60 +
                                std::stod(t.substr(6)));
        }
    }
    return starts;
}

// A BMP file's height.
std::int32_t BitmapHeight(const fs::path& file) {
    const std::string bytes = testing::ReadFile(file);
    if (bytes.size() < 26) {
        return 0;
    }
    std::int32_t h = 0;
    for (int i = 3; i >= 0; --i) {
        h = h << 8 | static_cast<std::uint8_t>(bytes[22 + static_cast<std::size_t>(i)]);
    }
    return h;
}

// A time text's frames at a rate, by position.
int Frames(const std::string& t, int rate) {
    return ((std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2))) * 60 +
            std::stoi(t.substr(6, 2))) * rate + std::stoi(t.substr(t.size() - 2));
}
std::string Time(int frames, int rate, char separator) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d%c%02d", frames / (rate * 3600),
                  frames / (rate * 60) % 60, frames / rate % 60, separator, frames % rate);
    return text;
}

using Combination = std::tuple<const char*, bool>;  // the disc, and PgcDemux or not

class SubpictureDiscTest : public testing::DemuxTest,
                           public ::testing::WithParamInterface<Combination> {
protected:
    void SetUp() override {
        DemuxTest::SetUp();
        UseLauncher();
        MountAsD(disc);
        InstallStreamTester();
        InstallIndexers();
        for (const char* tool : {"vsrip.exe", "vsconv.exe", "vobsub2scc.exe"}) {
            fs::create_symlink(testing::Standin(tool), install / tool);
        }
        if (pgcdemux) {
            InstallPgcDemux();
        } else {
            InstallDecrypter();
        }
        Prepare();
        RecoveryLog.File((dir / "recovery.log").string());
        RecoveryLog.Options(0);
        RecoveryLog.SeverityLevel(0);
    }

    // A fresh program's model of the disc and options, as a job (or a resumed one) starts.
    void Prepare() {
        StartJobModel();
        velundra::Run().Pgcdemux = pgcdemux;
        Options().DGDecode = 1;
        Options().ExamineHighlights = 1;
        ReadDisc(disc);
    }

    std::string Key(long position, std::int64_t v) const {
        return (position == 1 ? std::string("vmg") : "vts[" + std::to_string(position - 1) + "]") +
               ".menu.vobid[" + std::to_string(v) + "]";
    }

    void Demux(long position) {
        CurrentTitleSetIndex = static_cast<std::int16_t>(position);
        const std::string vobName = MenuVobName(position);
        UseTitleFolder(vobName);
        const std::string source = (disc.VideoTs() / vobName).string();
        workdir::RecreateEmptyFolder(Demuxed().string());
        ASSERT_FALSE(pgcdemux ? EnablePGCDemuxing(source, vobName, false)
                              : EnableDemuxing(source, vobName, false));
    }

    // The title set's records against the spumux scripts and libdvdread's time stamps; how
    // many bitmaps there are.
    std::size_t CheckRecords(long position) {
        Vob_Id& vobs = DiscVTS().Item(position).Vob_Id();
        const UnitStamps stamps = SubpictureStamps(disc.folder, static_cast<int>(position - 1));
        std::size_t bitmaps = 0;
        for (std::int64_t v = 1; v <= vobs.Count(); ++v) {
            SCOPED_TRACE("VOB id " + std::to_string(v));
            VOB_ID_Properties& vob = vobs.Item(v);
            const std::map<int, int> units =
                SpumuxUnits(manifest.Get("disc"), manifest.Get(Key(position, v) + ".file"));
            const std::int64_t streams = units.empty() ? 0 : units.rbegin()->first + 1;
            EXPECT_EQ(vob.SUB_STREAM().Count(), streams);
            if (vob.SUB_STREAM().Count() != streams) {
                continue;
            }
            EXPECT_EQ(vob.HighLight_Present, !units.empty());
            for (const auto& [s, count] : units) {
                CELL_DETAILS& cells = vob.SUB_STREAM().Item(s + 1).CELL_DETAILS();
                EXPECT_EQ(cells.Count(), vob.CELL_ID().Count());
                // Every unit of the clips starts at 0: in the VOB id's first cell.
                for (std::int64_t c = 1; c <= cells.Count(); ++c) {
                    SCOPED_TRACE("stream " + std::to_string(s) + " cell " + std::to_string(c));
                    bmp& records = cells.Item(c).bmp();
                    EXPECT_EQ(records.Count(), c == 1 ? count : 0);
                    EXPECT_EQ(vob.CELL_ID().Item(c).Bmps, c == 1);
                    const auto found = stamps.find({static_cast<int>(v), static_cast<int>(c), s});
                    EXPECT_EQ(found != stamps.end(), c == 1);
                    if (found == stamps.end() ||
                        static_cast<std::int64_t>(found->second.size()) != records.Count()) {
                        if (found != stamps.end()) {
                            ADD_FAILURE() << found->second.size() << " units on the disc, "
                                          << records.Count() << " records";
                        }
                        continue;
                    }
                    for (std::int64_t b = 1; b <= records.Count(); ++b) {
                        EXPECT_EQ(records.Item(b).PTSstamp, found->second[b - 1]);
                        ++bitmaps;
                    }
                }
            }
        }
        std::size_t units = 0;
        for (const auto& [place, list] : stamps) {
            units += list.size();
        }
        EXPECT_EQ(bitmaps, units);
        return bitmaps;
    }

    // The run driver's sub-picture steps after the analysis, as a job runs them: the scene
    // step, then the rewrite, the loading and the display-mode check.
    bool LoadSubpictures(std::int16_t chains) {
        EnableScenes();
        const std::int16_t streams = velundra::Run().StreamCount;
        // As the run driver runs them.
        if (RewritesSubpictureScripts()) {
            JobCheckSstFor2SecondBmp(chains, streams);
        }
        const bool failed = JobProcessSst(chains, streams);
        JobCheckDisplayMode();
        return failed;
    }

    // Every loaded event of the title set against the unit of the spumux script it came
    // from: a unit starts at its spumux start (zero under the threshold of the target
    // standard), runs to its cell's end (the units have no end and are the last of their
    // cell) and lasts the difference; the bitmap it names is there, resized to the target's
    // height for a conversion. Streams no event used carry the dummy bitmap. Answers the
    // number of events checked.
    //
    // The times are checked for the first VOB id with sub-pictures only: the ripper counts
    // the times of a later VOB id of the same chain on from the chain's start, and the time
    // rules take them as they come (a later still menu's event starts after its cell ends).
    int CheckLoadedEvents(long position) {
        const bool pal = VideoStandard == "PAL";
        const bool converted = Options().Conversion == 1;
        const bool ntscTarget = pal == converted;
        const int rate = ntscTarget ? 30 : 25;
        const char separator = ntscTarget ? ':' : ';';
        const int threshold = ntscTarget ? 20 : 16;
        Vob_Id& vobs = DiscVTS().Item(position).Vob_Id();
        int events = 0;
        bool timesChecked = false;
        for (std::int64_t v = 1; v <= vobs.Count(); ++v) {
            VOB_ID_Properties& vob = vobs.Item(v);
            const bool checkTimes = !timesChecked && vob.SUB_STREAM().Count() > 0;
            timesChecked = timesChecked || checkTimes;
            const auto starts =
                SpumuxStarts(manifest.Get("disc"), manifest.Get(Key(position, v) + ".file"));
            for (std::int64_t s = 1; s <= vob.SUB_STREAM().Count(); ++s) {
                SUB_STREAM_Properties& stream = vob.SUB_STREAM().Item(s);
                const auto unit = starts.find(static_cast<int>(s - 1));
                EXPECT_EQ(stream.StreamUsed, unit != starts.end());
                for (std::int64_t c = 1; c <= stream.CELL_DETAILS().Count(); ++c) {
                    bmp& records = stream.CELL_DETAILS().Item(c).bmp();
                    for (std::int64_t b = 1; b <= records.Count(); ++b) {
                        SCOPED_TRACE("VOB id " + std::to_string(v) + " stream " +
                                     std::to_string(s) + " cell " + std::to_string(c));
                        const BMP_Properties& r = records.Item(b);
                        EXPECT_TRUE(fs::exists(r.FilePath)) << r.FilePath;
                        if (!stream.StreamUsed) {
                            EXPECT_EQ(fs::path(r.FilePath).filename(), "Dummy.bmp");
                            continue;
                        }
                        if (unit == starts.end() ||
                            b > static_cast<std::int64_t>(unit->second.size())) {
                            ADD_FAILURE() << "an event with no spumux unit";
                            continue;
                        }
                        const int start = static_cast<int>(unit->second[b - 1] * rate + 0.5);
                        const std::string expectedStart =
                            Time(start < threshold ? 0 : start, rate, separator);
                        // The cell's end in the source standard, its frame field rescaled
                        // to the target's rate for a conversion.
                        const std::string cellEnd = vob.CELL_ID().Item(c).Track_Duration;
                        int endFrames = std::stoi(cellEnd.substr(cellEnd.size() - 2));
                        if (converted && endFrames > 0) {
                            endFrames = static_cast<int>(
                                std::nearbyint(endFrames * (pal ? 1.1988 : 0.8341675)));
                        }
                        char end[64];
                        std::snprintf(end, sizeof end, "%s%c%02d", cellEnd.substr(0, 8).c_str(),
                                      separator, endFrames);
                        if (checkTimes) {
                            EXPECT_EQ(r.Track_Start_Time_To_Video, expectedStart);
                            EXPECT_EQ(r.EndFrame, end);
                            EXPECT_EQ(r.Track_Duration,
                                      Time(Frames(end, rate) - Frames(expectedStart, rate), rate,
                                           separator));
                        }
                        EXPECT_EQ(r.Resolution, ntscTarget ? "NTSC" : "PAL");
                        if (converted) {
                            EXPECT_TRUE(r.FilePath.ends_with(".New.bmp")) << r.FilePath;
                            EXPECT_EQ(BitmapHeight(r.FilePath), ntscTarget ? 478 : 574);
                            EXPECT_EQ(r.ConvertedSubSizeY, ntscTarget ? 478 : 574);
                        }
                        ++events;
                    }
                }
            }
        }
        return events;
    }

    void TearDown() override {
        RecoveryLog.Active(false);
        DemuxTest::TearDown();
    }
    std::string RecoveryLogText() const { return testing::ReadFile(dir / "recovery.log"); }

    TestDisc disc{std::get<0>(GetParam())};
    KeyValues manifest = disc.Manifest();
    bool pgcdemux = std::get<1>(GetParam());
    testing::ScopedEnv ripArgs{"STANDIN_VSRIP_ARGS", (dir / "vsrip.txt").string()};
    testing::ScopedEnv convertArgs{"STANDIN_VSCONV_ARGS", (dir / "vsconv.txt").string()};
};

TEST_P(SubpictureDiscTest, BitmapRecordsFollowTheSpumuxScriptsWithTheirTimeStamps) {
    const long positions = manifest.Number("title_sets") + 1;
    std::size_t bitmaps = 0;
    for (long position = 1; position <= positions; ++position) {
        SCOPED_TRACE("title set position " + std::to_string(position));
        Demux(position);
        const std::int16_t chains = VobAnalysis(JobSubpictureStages());
        EXPECT_EQ(chains, 1);
        bitmaps += CheckRecords(position);
    }
    // The video manager's two button menus.
    EXPECT_EQ(bitmaps, 2u);
    // Every title set's rip and conversion were done, and said so.
    const std::string tags = RecoveryLogText();
    std::size_t done = 0;
    for (std::size_t at = 0; (at = tags.find("VOBSUB\r\nVSCONV\r\n", at)) != std::string::npos;
         ++at) {
        ++done;
    }
    EXPECT_EQ(done, static_cast<std::size_t>(positions));
}

TEST_P(SubpictureDiscTest, AJobStoppedAfterTheConverterResumesToTheSameRecords) {
    Demux(1);
    SubpictureStages stopping = JobSubpictureStages();
    stopping.convertSubs = [convert = stopping.convertSubs](std::int16_t chains) {
        const std::int16_t streams = convert(chains);
        StopFlag = true;
        LoopAbortFlag = true;
        return streams;
    };
    EXPECT_EQ(VobAnalysis(stopping), 0);
    EXPECT_TRUE(fs::exists(dir / "vsrip.txt"));
    EXPECT_TRUE(fs::exists(dir / "vsconv.txt"));
    const std::string tags = RecoveryLogText();
    ASSERT_NE(tags.find("VOBSUB\r\n"), std::string::npos);
    ASSERT_NE(tags.find("VSCONV\r\n"), std::string::npos);

    // The resumed job: a fresh model, the stages up to the conversion done for this title.
    StopFlag = false;
    LoopAbortFlag = false;
    fs::remove(dir / "vsrip.txt");
    fs::remove(dir / "vsconv.txt");
    Prepare();
    CurrentTitleSetIndex = 1;
    Temp_Settings_Properties& run = velundra::Run();
    run.Recover = true;
    run.RecoveryVTS = 1;
    run.RecoveryModule = kStageSubpictureConv;
    EXPECT_EQ(VobAnalysis(JobSubpictureStages()), 1);
    EXPECT_FALSE(fs::exists(dir / "vsrip.txt"));
    EXPECT_FALSE(fs::exists(dir / "vsconv.txt"));
    EXPECT_EQ(velundra::Run().StreamCount, 1);
    EXPECT_EQ(CheckRecords(1), 2u);
}

TEST_P(SubpictureDiscTest, LoadedEventsFollowTheirSpumuxUnitsUnderTheTimeRules) {
    fs::create_symlink(testing::Standin("BitmapResize.exe"), install / "BitmapResize.exe");
    // The source's own standard, and for the PAL disc also a job that makes it NTSC.
    std::vector<int> conversions = {0};
    if (manifest.Get("disc") == "menus_pal") {
        conversions.push_back(1);
    }
    for (const int conversion : conversions) {
        SCOPED_TRACE("conversion " + std::to_string(conversion));
        Prepare();
        Options().Conversion = static_cast<std::int16_t>(conversion);
        Options().Default_RewriteSST = 1;
        const long positions = manifest.Number("title_sets") + 1;
        int events = 0;
        for (long position = 1; position <= positions; ++position) {
            SCOPED_TRACE("title set position " + std::to_string(position));
            Demux(position);
            const std::int16_t chains = VobAnalysis(JobSubpictureStages());
            ASSERT_FALSE(LoadSubpictures(chains)) << testing::ReadFile(dir / "Velundra.LOG");
            events += CheckLoadedEvents(position);
            if (position == 1) {
                // The rewrite ran from the converter's script, kept beside it.
                EXPECT_TRUE(fs::exists(workdir::ScriptBackup(
                    workdir::SubpictureScript(TitleFolder, 1, 0))));
            }
        }
        EXPECT_EQ(events, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Discs, SubpictureDiscTest,
                         ::testing::Values(Combination{"menus_pal", true},
                                           Combination{"menus_ntsc", false}),
                         [](const ::testing::TestParamInfo<Combination>& info) {
                             return std::string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_PgcDemux" : "_DvdDecrypter");
                         });

}  // namespace
}  // namespace velundra
