/*
 * Builds two small text files in the install folder for outside encoder tools: a one-section ini
 * naming the CCE encoder path, and a fixed control list for a test encode. Each function builds
 * the whole text in memory with AddLine and then writes it in one call, inside OnErrorEnd with a
 * Proc naming the routine.
 */
#include "pipeline/video/encoder_side_files.h"

#include <filesystem>

#include "core/settings.h"
#include "formats/ecl_format.h"
#include "platform/folders.h"
#include "platform/process_runner.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// Fixed key=value lines copied unchanged into the [item] section after the per-path lines. They
// keep this order, and BlankClip changes none of them.
constexpr const char* kTestKeys[] = {
    "file_focused=0",   "video_type=1",        "width=720",          "height=576",
    "timecode=0x0000000", "tc_ref_frm=0",      "drop_frame=0",       "cbr_brate=3000",
    "opv_q_factor=60",  "opv_brate_min=0",     "opv_brate_max=9000", "vbr_brate_avg=6000",
    "vbr_brate_min=0",  "vbr_brate_max=9000",  "vbr_bias=30",        "vbr_pass=3",
    "create_new_vaf=0", "pulldown_detect=0",   "letter_box=0",       "panscan=0",
    "aspect_ratio=2",   "credits_tweak=0",     "credits_start=0x00000", "credits_brate=1000",
    "h_filter=1",       "h_filter_idx=8",      "use_filter=1",       "filter_val=4",
    "dither=0",         "dither_max=8",        "quality_prec=16",    "intra_dc_prec=2",
    "alternate_scan=1", "non_linear=1",        "progressive=0",      "gop_m=3",
    "gop_nm=5",         "gop_hdr=15",          "seq_hdr=1",          "seq_endcode=1",
    "dvd=0",            "all_closed_gop=0",    "fix_gop_length=0",   "fix_vbv_delay=0",
    "offset_line=1",    "half_width=0",        "half_height=0",      "uscc=0",
    "lum_level=1",      "packet_size=2048",    "frame_rate_idx=3",   "qmat_idx=0",
    "mpeg1=0",          "mpeg1_cps=0",         "brate_idx=7",        "stereo=2",
    "samples_per_sec=48000", "crc=1"};

// Ends every line, the last one included, with the platform's line end, so the written file always
// finishes with one.
void AddLine(std::string& text, std::string_view line) {
    text += line;
    text += platform::kLineEnd;
}

}  // namespace

void CreateECLFile(const std::string& ccePath) {
    // An error while building or writing is handed to OnErrorEnd under this Proc and does not
    // propagate to the caller.
    OnErrorEnd(Proc{"MainForm", "CreateECLFile"}, [&] {
        std::string text;
        AddLine(text, "[EclCCE]");
        AddLine(text, "CCE=" + ccePath);
        // The whole text goes out in one write, so a file is never left holding only part of its
        // lines.
        platform::WriteAnsiFile(platform::ProgramFolder() / "EclCCE.ini", text);
    });
}

void BlankClip() {
    OnErrorEnd(Proc{"CreateECL", "BlankClip"}, [&] {
        const std::filesystem::path install = platform::ProgramFolder();
        // The encoder reads these paths, so they are written as it sees them.
        const std::string base = platform::ToolPath((install / "SoftEncodeTest").string());
        std::string text;
        // The head line comes first and a blank line follows it, before the [item] section opens.
        AddLine(text, EclHeadLine(Run().ProductName));
        AddLine(text, "");
        AddLine(text, "[item]");
        AddLine(text, "title=" + base + ".avs");
        AddLine(text, "vid_out=0");
        AddLine(text, "vaf_out=0");
        AddLine(text, "aud_out=1");
        AddLine(text, "aud_mode=0");
        // Every path in the item shares the base name and differs only by extension. For example,
        // base X/SoftEncodeTest gives X/SoftEncodeTest.mpv here.
        AddLine(text, "vid_file0=" + base + ".mpv");
        AddLine(text, "vid_file1=" + base + ".mpv");
        AddLine(text, "vaf_file=" + base + ".vaf");
        AddLine(text, "aud_file=" + base + ".mpa");
        // The per-path lines come first and the fixed keys follow them, all in one [item] section.
        for (const char* key : kTestKeys) {
            AddLine(text, key);
        }
        AddLine(text, "");
        AddLine(text, "[file]");
        AddLine(text, "name=" + base + ".avs");
        // The [file] section names the same .avs as title= and gives its fixed frame range from
        // this braced list.
        for (const char* key :
             {"type=0", "frame_first=1000", "frame_last=1000", "encode_first=0", "encode_last=1000"}) {
            AddLine(text, key);
        }
        // The list is written beside the files it names, in the install folder.
        platform::WriteAnsiFile(install / "SoftEncodeTest.ecl", text);
    });
}

}  // namespace velundra
