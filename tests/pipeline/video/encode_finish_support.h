#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/job_state.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "job/encoder_choice.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/demux/demux_test_support.h"
#include "support/model_builder.h"
#include "support/stream_probe.h"

namespace velundra::testing {

// What the stages after the encoder runs need: revpulldown and the stock streams in the
// install folder, the encoder stand-ins noting their runs, and title sets whose assets
// carry an encode plan.
class EncodeFinishTest : public DemuxTest {
protected:
    void SetUp() override {
        DemuxTest::SetUp();
        UseLauncher();
        std::filesystem::create_symlink(Standin("revpulldown.exe"), install / "revpulldown.exe");
        for (const char* stock : {"PAL.mpv", "NTSC.mpv"}) {
            std::filesystem::copy_file(MediaFolder() / "video" / "stock" / stock, install / stock);
        }
        // Set after the base SetUp so the base cannot overwrite it; TearDown clears it again so
        // later fixtures start with no standard.
        VideoStandard = "PAL";
    }
    void TearDown() override {
        // Job-wide state outlives the test object, so it is reset here, before the base TearDown
        // runs.
        JobEncoder = VideoEncoder::None;
        RejigFlag = false;
        VideoStandard.clear();
        DemuxTest::TearDown();
    }

    VTS_Properties& TitleSet(int vobs, int cells, const std::string& displayMode) {
        VTS_Properties& titleSet = MadeTitleSet(vobs, cells, "");
        titleSet.Root = work.string();
        titleSet.OutputDir = TitleFolder;
        // Adds one video entry whose display mode the later stages read; the caller picks it, for
        // example "4 : 3".
        titleSet.Video().Add()->Display_Mode = displayMode;
        return titleSet;
    }
    std::string Folder(workdir::TitleSub sub) const { return workdir::InTitleFolder(TitleFolder, sub); }
    std::string Frameserving() const { return Folder(workdir::TitleSub::Frameserving); }
    std::string NewM2v() const { return Folder(workdir::TitleSub::NewM2v); }

    // A copy of a media stream (video/NAME) at path.
    static std::string CopyMedia(const std::string& name, const std::string& path) {
        std::filesystem::copy_file(MediaFolder() / "video" / name, path,
                                   std::filesystem::copy_options::overwrite_existing);
        return path;
    }
    // Sets the frame-rate code of the stream's first sequence header.
    static void SetRateCode(const std::string& path, int code) {
        // The frame-rate code is the low four bits of byte 7 after the 00 00 01 B3 start code:
        // four bytes of start code, then 12 bits of width and 12 of height, then 4 bits of aspect
        // ratio and 4 of rate. Only the first 4096 bytes are searched, so the header must start
        // there.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        std::string head(4096, '\0');
        f.read(head.data(), static_cast<std::streamsize>(head.size()));
        const std::size_t p = head.find(std::string("\0\0\1\xB3", 4));
        ASSERT_NE(p, std::string::npos);
        // A file shorter than 4096 bytes leaves the stream at end of file with its fail bit set;
        // without clear() the seek and the put would do nothing.
        f.clear();
        f.seekp(static_cast<std::streamoff>(p + 7));
        // Keeps the aspect-ratio nibble and replaces only the rate nibble, so code must be 0 to
        // 15; for example, code 3 on a byte of 0x24 gives 0x23.
        f.put(static_cast<char>((head[p + 7] & 0xF0) | code));
    }

    // The revpulldown runs, each as its TAB-separated arguments.
    std::vector<std::string> RevRuns() const { return ReadLines(dir / "rev_args.txt"); }
    static std::string Tabbed(const std::vector<std::string>& words) {
        std::string line;
        for (const std::string& w : words) {
            // Puts a TAB only between words: {"a", "b", "c"} gives "a\tb\tc".
            line += (line.empty() ? "" : "\t") + w;
        }
        return line;
    }
    Probe ProbeOf(const std::string& file) const { return ProbeStream(file, dir.path()); }
    // Drops everything up to the first blank. A line with no blank gives npos + 1, which wraps to
    // 0, so the whole line is kept.
    std::vector<std::string> LogTexts() const {
        std::vector<std::string> texts;
        for (const std::string& line : view.logLines) {
            texts.push_back(line.substr(line.find(' ') + 1));
        }
        return texts;
    }

    ScopedEnv revArgs{"STANDIN_REVPULLDOWN_ARGS", (dir / "rev_args.txt").string()};
    ScopedEnv encodeArgs{"STANDIN_ENCODE_ARGS", (dir / "encode_args.txt").string()};
};

}  // namespace velundra::testing
