/*
 * Turns one EclItem into the key=value lines of an encoder control list item, in one of five
 * layouts. EclItemLines walks a fixed order of keys and uses its put helper to keep or drop each
 * line according to layout flags. It hands the runs that differ most by layout to FilterBlock,
 * IntraBlock and constant line tables, and GetGopHeader supplies gop_hdr by looking up the GOP
 * shape. The output depends only on the item, and no state is kept between calls.
 */
#include "formats/ecl_format.h"

#include <initializer_list>
#include <utility>

namespace velundra {
namespace {

using L = EclLayout;

// Linear search of a short braced list of layouts, used to test membership in a group such as the
// two 2.6 editions.
bool In(L layout, std::initializer_list<L> set) {
    for (L one : set) {
        if (one == layout) {
            return true;
        }
    }
    return false;
}

// Writes "key=value" with the value in decimal. For example, Key("height", 576) gives
// "height=576".
std::string Key(const char* key, std::int64_t value) {
    return std::string(key) + "=" + std::to_string(value);
}

// The encoder edition's own filter and quality keys.
void FilterBlock(const EclItem& it, std::vector<std::string>& out) {
    // The keys and their order differ by layout. V25 writes quality_prec before the filter keys,
    // the 2.6 editions write it last, and Basic writes nothing here; its own quality key comes
    // later in EclItemLines.
    switch (it.layout) {
    case L::V26:
    case L::V267:
        out.push_back(Key("use_filter", it.filterOn));
        out.push_back(Key("filter_val", it.filterStrength));
        out.push_back(Key("dither", it.ditherOn));
        out.push_back(Key("dither_max", it.ditherMax));
        out.push_back(Key("quality_prec", it.qualityPrecision));
        break;
    case L::V27:
        // V27 has no item fields for these horizontal filter settings, so they are written as
        // constants before the vertical filter values taken from the item.
        for (const char* line : {"h_filter_strength=100", "h_filter_idx2=0", "h_filter_hpf=0",
                                 "h_filter_hpf_idx=5", "h_filter_hpf_strength=25",
                                 "h_filter_hpf_idx2=0"}) {
            out.emplace_back(line);
        }
        out.push_back(Key("v_filter", it.filterOn));
        out.push_back(Key("v_filter_val", it.filterStrength));
        out.push_back(Key("dither", it.ditherOn));
        out.push_back(Key("dither_Y_max", it.ditherMax));
        out.emplace_back("dither_C_max=4");
        out.push_back(Key("q_char_f", it.qualityPrecision));
        break;
    case L::V25:
        out.push_back(Key("quality_prec", it.qualityPrecision));
        out.push_back(Key("use_filter", it.filterOn));
        out.push_back(Key("filter_val", it.filterStrength));
        break;
    case L::Basic:
        break;
    }
}

void IntraBlock(const EclItem& it, std::vector<std::string>& out) {
    // The item holds the precision in bits and the list wants it offset from 8. For example, intra
    // 10 gives d = 2.
    const std::int32_t d = it.intra - 8;
    // V25 always writes -1, whatever the item's precision.
    if (it.layout == L::V25) {
        out.emplace_back("intra_dc_prec=-1");
    } else if (it.layout == L::V27) {
        // V27 writes two ceiling keys instead of the offset. Intra 8 (d 0) gives 1 for both. Intra
        // 9 (d 1) gives 9_max=113 and 10_max=1. Anything higher gives 113 for both.
        out.emplace_back(d == 0 ? "intra_dc_precision_9_max=1" : "intra_dc_precision_9_max=113");
        out.emplace_back(d == 0 || d == 1 ? "intra_dc_precision_10_max=1"
                                          : "intra_dc_precision_10_max=113");
    } else {
        out.push_back(Key("intra_dc_prec", d));
    }
}

// Fixed V27 settings with no counterpart in EclItem. They are appended as a block after the
// blanking lines.
constexpr const char* kBlock27[] = {
    "resize=0",        "interpolation=0",    "adjust_q_matrix=1", "last_frame_should_be_I=1",
    "24p_to_60i=0",    "411_to_422=0",       "pulldown_auto_rebuild=0", "q_scale_type=1",
    "pict_name=Natural 3", "no_move=0",      "i32_32=0",          "force_black=0",
    "force_monochrome=0", "fill=0",          "fill_Y_val=16",     "fill_C_val=128",
    "fill_lines_top=30", "fill_lines_bottom=30", "deinterlace=0", "sde_custom_config=0"};

}  // namespace

// gop_m and gop_nm are looked up together as a pair. For example, m 3 with nm 5 gives 15, m 2 with
// nm 4 gives 8, and any pair not in the table gives 9.
std::int32_t GetGopHeader(std::int32_t m, std::int32_t nm) {
    struct Row {
        std::int32_t m, nm, header;
    };
    static constexpr Row kRows[] = {{1, 1, 15}, {1, 3, 15}, {1, 5, 15}, {3, 1, 15}, {3, 5, 15},
                                    {1, 2, 14}, {2, 1, 14}, {1, 4, 12}, {2, 2, 12}, {2, 3, 12},
                                    {3, 2, 12}, {3, 4, 12}, {2, 5, 10}, {2, 4, 8}};
    for (const Row& row : kRows) {
        if (row.m == m && row.nm == nm) {
            return row.header;
        }
    }
    return 9;
}

std::string EclHeadLine(const std::string& productName) {
    return "; " + productName + " -- Encoder Control List";
}

std::vector<std::string> EclItemLines(const EclItem& it) {
    const L ly = it.layout;
    const bool basic = ly == L::Basic;
    const bool v27 = ly == L::V27;
    const bool v25 = ly == L::V25;
    // These flags are computed once so that each line below can state the layouts it belongs to.
    const bool v26s = In(ly, {L::V26, L::V267});  // 2.6 and 2.67
    std::vector<std::string> out;
    // Appends the line only when its condition holds. It does not check the line's contents, so an
    // empty panScanLine still adds an empty line for the layouts that write it.
    auto put = [&out](bool when, std::string line) {
        if (when) {
            out.push_back(std::move(line));
        }
    };

    out.emplace_back("[item]");
    put(true, "title=" + it.fileBase + ".avs");
    // The output switches are dropped whenever the Basic edition was detected, whatever layout the
    // item carries.
    put(!it.cceBasic, "vid_out=1");
    put(!it.cceBasic, "vaf_out=1");
    put(v27, "i32_out=0");
    put(v27, "i32_pulldown_prg_thres=80");
    put(v27, "i32_pulldown_rpt_val_thres=6");
    put(true, "aud_out=0");
    put(!v25, "aud_mode=0");
    put(true, "vid_file0=" + it.fileBase + ".mpv");
    put(!basic, "vid_file1=" + it.fileBase + ".mpv");
    put(true, "vaf_file=" + it.fileBase + ".vaf");
    put(v27, "i32_file=" + it.fileBase + ".i32");
    put(true, "aud_file=" + it.fileBase + ".mpa");
    put(true, "file_focused=0");
    // The key naming the encode mode differs per layout: ve_exec_mode for V27, vmode for V25, and
    // video_type for the rest.
    if (v27) {
        out.emplace_back("xe_exec_mode=0");
        out.push_back(Key("ve_exec_mode", it.encodeMode));
    } else if (v25) {
        out.emplace_back("encode_mode=0");
        out.push_back(Key("vmode", it.encodeMode));
    } else {
        out.push_back(Key("video_type", it.encodeMode));
    }
    put(true, "width=720");
    put(true, Key("height", it.pictureHeight));
    // Timecode keys: V27 writes ref_tc and ref_frm, Basic writes tc_offset and tc_ref_frm, and V25
    // and the 2.6 editions write timecode. The 2.6 editions then also add tc_ref_frm on the next
    // line.
    if (v27) {
        out.emplace_back("ref_tc=0");
        out.emplace_back("ref_frm=0");
    } else if (basic) {
        out.emplace_back("tc_offset=0");
        out.emplace_back("tc_ref_frm=0");
    } else {
        out.emplace_back("timecode=0x0000000");
    }
    put(v26s, "tc_ref_frm=0");
    put(!v25, Key("drop_frame", it.dropFrame));
    // An asset of 0 or 1 frames gets a constant-rate bitrate of 7500 instead of its average. Two
    // or more frames use averageBitrate.
    put(true, Key("cbr_brate", it.assetFrames > 1 ? it.averageBitrate : 7500));
    put(!basic, Key("opv_q_factor", it.qFactor));
    put(!basic, "opv_brate_min=0");
    put(!basic, Key("opv_brate_max", it.maxBitrate));
    put(true, Key("vbr_brate_avg", it.averageBitrate));
    put(true, "vbr_brate_min=0");
    put(true, Key("vbr_brate_max", it.maxBitrate));
    put(!basic, "vbr_bias=30");
    put(!basic, Key("vbr_pass", it.passes));
    put(v26s || v27, "create_new_vaf=1");
    put(!v25, "pulldown_detect=0");
    put(!v25, "letter_box=0");
    put(v26s || v27, it.panScanLine);
    put(true, Key("aspect_ratio", it.aspectCode));
    put(v26s, "credits_tweak=0");
    put(v26s, "credits_start=0x00000");
    put(v26s, "credits_brate=1000");
    put(v26s || v27, Key("h_filter", it.hFilterOn));
    put(v26s || v27, Key("h_filter_idx", it.hFilterIndex));
    FilterBlock(it, out);
    IntraBlock(it, out);
    put(true, Key("alternate_scan", it.alternateScan));
    put(v25 || v26s, "non_linear=1");
    put(true, Key("progressive", it.progressive));
    put(true, Key("gop_m", it.gopM));
    put(true, Key("gop_nm", it.gopNM));
    put(true, Key("gop_hdr", GetGopHeader(it.gopM, it.gopNM)));
    put(true, Key("seq_hdr", it.sequence));
    put(true, "seq_endcode=1");
    // V27 and Basic always write dvd=1. The other layouts write the item's compliant value.
    put(true, v27 || basic ? std::string("dvd=1") : Key("dvd", it.compliant));
    put(true, Key("all_closed_gop", it.closedGops));
    put(true, Key("fix_gop_length", it.fixedGopLength));
    put(!v25, "fix_vbv_delay=0");
    // Field order: V25 and V26 write it as top_first. V27 and Basic fix top_first=1 and carry the
    // order in offset_line. V267 writes offset_line alone.
    if (ly == L::V25 || ly == L::V26) {
        out.push_back(Key("top_first", it.fieldOrder));
    } else if (v27 || basic) {
        out.emplace_back("top_first=1");
        out.push_back(Key("offset_line", it.fieldOrder));
    } else {
        out.push_back(Key("offset_line", it.fieldOrder));
    }
    put(true, "half_width=0");
    put(true, "half_height=0");
    put(ly == L::V267 || v27, it.closedCaptions ? "uscc=1" : "uscc=0");
    put(v25, "fast_mode=0");
    put(true, "lum_level=1");
    put(true, "packet_size=2048");
    put(true, Key("frame_rate_idx", it.frameRateCode));
    // Basic repeats the frame-rate code under a second key.
    put(basic, Key("frame_rate_idx2", it.frameRateCode));
    put(v26s || v27, Key("qmat_idx", it.matrix));
    if (ly == L::V267 || v27) {
        for (const char* line :
             {"blanking=0", "blank_top=0", "blank_bottom=0", "blank_left=0", "blank_right=0"}) {
            out.emplace_back(line);
        }
    }
    if (v27) {
        out.insert(out.end(), std::begin(kBlock27), std::end(kBlock27));
    }
    // Basic writes crop, resize and picture keys that no other layout has. These include
    // pict_qchar, which carries the qualityPrecision that FilterBlock skips for Basic.
    if (basic) {
        for (const char* line :
             {"deinterlace=0", "crop_enable=0", "crop_top=0", "crop_left=0", "crop_right=0",
              "crop_bottom=0", "resize_enable=0", "resize_width=0", "resize_height=0",
              "resize_intplt=2", "remove_vaf=1"}) {
            out.emplace_back(line);
        }
        out.push_back(Key("pict_type", it.pictureType));
        out.emplace_back("pict_complexity=2");
        out.push_back(Key("pict_qchar", it.qualityPrecision));
        out.push_back(Key("filter_on", it.detailed));
        out.push_back(Key("is_pal", it.isPal));
    }
    if (v27) {
        out.emplace_back("ve_mpeg1=0");
    } else {
        out.emplace_back("mpeg1=0");
        out.emplace_back("mpeg1_cps=0");
    }
    put(true, "brate_idx=7");
    put(true, "stereo=2");
    // The audio rate follows the layout, 48000 for V27 and Basic and 44100 for the others. It is
    // not taken from the item.
    put(true, v27 || basic ? "samples_per_sec=48000" : "samples_per_sec=44100");
    put(true, "crc=1");

    // Basic has no blank line and no "[file]" header, so its file keys follow the item keys
    // directly.
    if (!basic) {
        out.emplace_back("");
        out.emplace_back("[file]");
    }
    put(true, "name=" + it.fileBase + ".avs");
    if (v27) {
        out.emplace_back("stream_no=0");
    } else if (!basic) {
        out.emplace_back("type=0");
    }
    // V27 omits frame_first and frame_last. Every layout bounds the encode from 0 to assetFrames.
    put(!v27, "frame_first=0");
    put(!v27, Key("frame_last", it.assetFrames));
    put(true, "encode_first=0");
    put(true, Key("encode_last", it.assetFrames));
    return out;
}

}  // namespace velundra
