/*
 * Decodes the menu video and audio attributes of an IFO into text tables and copies them into a
 * title set of DiscVTS. GetVideoInfo splits two attribute bytes into texts indexed by
 * VideoAttribute. AddVideoAttributes stores those texts in Video item 1 of the title set and
 * derives its display mode from aspect, pan-scan and letterboxing. GetAudioInfo builds one row per
 * menu audio stream, and AddAudioAttributes adds as many Audio items as Video item 1 counts. The
 * Get calls read only the image; the Add calls need the title set's Video item to exist.
 */
#include "reader/menu_attributes.h"

#include "core/log_writers.h"
#include "core/timecode.h"
#include "model/model.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr std::int64_t kVideoAttributesAt = 0x100;
constexpr std::int64_t kAudioCountAt = 0x103;
constexpr std::int64_t kAudioAttributesAt = 0x104;
constexpr std::int64_t kAudioEntrySize = 8;
constexpr std::int64_t kSubPictureCountAt = 0x155;

// A set bit forbids the display mode, a clear one allows it.
const char* Allowed(unsigned disallowedBit) {
    return disallowedBit != 0 ? "disallowed" : "allowed";
}

// code is two bits, so default covers 3; "NTSC" gives 480 or 240 lines, any other standard text
// 576 or 288.
std::string PictureSize(unsigned code, const std::string& standard) {
    const bool ntsc = standard == "NTSC";
    switch (code) {
        case 0:
            return std::string("720 x ") + (ntsc ? "480" : "576");
        case 1:
            return std::string("704 x ") + (ntsc ? "480" : "576");
        case 2:
            return std::string("352 x ") + (ntsc ? "480" : "576");
        default:
            return std::string("352 x ") + (ntsc ? "240" : "288");
    }
}

// code is the top three bits of a stream's first byte; 1, 5 and 7 give an empty coding.
std::string AudioCoding(unsigned code) {
    switch (code) {
        case 0:
            return "AC3";
        case 2:
            return "Mpeg1";
        case 3:
            return "Mpeg2";
        case 4:
            return "LPCM";
        case 6:
            return "DTS";
        default:
            return {};
    }
}

}  // namespace

VideoAttributeList GetVideoInfo(const IfoImage& image) {
    return OnErrorEnd(Proc{"NewCells", "GetVideoInfo"}, [&] {
        VideoAttributeList v;
        // Byte 0x100 holds the MPEG type in bits 7-6, the standard in 5-4, the aspect in 3-2,
        // pan-scan in bit 1 and letterbox in bit 0; e.g. 0x4C gives MPEG 2, NTSC, 16 : 9, both
        // allowed.
        const unsigned high = image.U8(kVideoAttributesAt);
        const unsigned low = image.U8(kVideoAttributesAt + 1);
        // Each table has four entries, so every two-bit field indexes inside it.
        static constexpr const char* kMpeg[] = {"MPEG 1", "MPEG 2", "", ""};
        static constexpr const char* kStandards[] = {"NTSC", "PAL", "", ""};
        static constexpr const char* kAspects[] = {"4 : 3", "notspecified", "reserved", "16 : 9"};
        v[kMpegType] = kMpeg[high >> 6];
        v[kStandard] = kStandards[(high >> 4) & 3];
        v[kAspect] = kAspects[(high >> 2) & 3];
        v[kPanScan] = Allowed((high >> 1) & 1);
        v[kLetterBox] = Allowed(high & 1);
        v[kLine21First] = (low & 0x80) != 0 ? "True" : "";
        v[kLine21Second] = (low & 0x40) != 0 ? "True" : "";
        v[kBitRate] = (low & 0x20) != 0 ? "CBR" : "VBR";
        // Picture size in bits 4-3 and letterboxed in bit 2, as the authoring tools write
        // them.
        v[kPictureSize] = PictureSize((low >> 3) & 3, v[kStandard]);
        v[kLetterBoxed] = (low & 0x04) != 0 ? "topandbottomcropped" : "";
        // The film bit only means something for PAL.
        v[kFilmMode] = (low & 0x01) != 0 && v[kStandard] == "PAL" ? "film" : "camera";
        // The stream counts are kept as decimal text; AddVideoAttributes parses them back with
        // stoi.
        v[kAudioCount] = std::to_string(image.U8(kAudioCountAt));
        v[kSubPictureCount] = std::to_string(image.U8(kSubPictureCountAt));

        WLF("video information");
        WLOG("Mpeg Type=" + v[kMpegType]);
        WLOG("Format=" + v[kStandard]);
        WLOG("Aspect Ratio=" + v[kAspect]);
        WLOG("PanScan=" + v[kPanScan]);
        WLOG("LetterBox=" + v[kLetterBox]);
        WLOG("Size=" + v[kPictureSize]);
        WLOG("Top&BottomCropped=" + v[kLetterBoxed]);
        WLFC();
        // The first IFO whose menus are read fixes the standard for the run.
        if (VideoStandard.empty()) {
            VideoStandard = v[kStandard];
        }
        return v;
    });
}

void AddVideoAttributes(std::int16_t position, const VideoAttributeList& v) {
    OnErrorEnd(Proc{"NewCells", "AddVideoAttributes"}, [&] {
        // Item 1 of Video is the one GetVOBTable adds; ReadIfo calls GetVOBTable first whenever
        // menus are read.
        Video_Properties& video = DiscVTS().Item(position).Video().Item(1);
        video.Aspect_Ratio = v[kAspect];
        video.Display_Pan_Scan = v[kPanScan] != "disallowed";
        video.Display_LetterBoxed = v[kLetterBox] != "disallowed";
        // The line-21 switches and LetterBoxed are only set here, never cleared.
        if (v[kLine21First] == "True") {
            video.Line_21_Switch_1 = true;
        }
        if (v[kLine21Second] == "True") {
            video.Line_21_Switch_2 = true;
        }
        video.Standard = v[kStandard];
        video.Mpeg_Type = v[kMpegType];
        video.Bitrate = v[kBitRate];
        video.Size = v[kPictureSize];
        if (v[kLetterBoxed] == "topandbottomcropped") {
            video.LetterBoxed = true;
        }
        video.Camera = v[kFilmMode];
        video.Audio_Quantity = static_cast<std::int16_t>(std::stoi(v[kAudioCount]));
        video.SubStream_Quantity = static_cast<std::int16_t>(std::stoi(v[kSubPictureCount]));

        if (video.Aspect_Ratio == "4 : 3") {
            video.Display_Mode = "4 : 3";
            video.Display = "4 : 3";
        } else if (video.Aspect_Ratio == "16 : 9") {
            if (!video.Display_Pan_Scan) {
                video.Display_Mode = "16 : 9";
                video.Display = "16 : 9";
            } else if (video.LetterBoxed) {
                video.Display_Mode = "16 : 9 (Pan-scan)";
                video.Display = "16 : 9";
            } else {
                video.Display_Mode = "4 : 3 (Pan-scan)";
                video.Display = "4 : 3";
            }
        }
        WLOG("Display Mode=" + video.Display_Mode);
    });
}

AudioAttributeTable GetAudioInfo(const IfoImage& image) {
    return OnErrorEnd(Proc{"NewCells", "GetAudioInfo"}, [&] {
        const std::uint8_t count = image.U8(kAudioCountAt);
        // The table has no header of its own: count 8-byte entries from 0x104 must fit in the
        // file.
        image.RequireTable(kAudioAttributesAt, 0, count, kAudioEntrySize,
                           "Menu audio attribute table");
        AudioAttributeTable table;
        table.reserve(count);
        for (std::int64_t i = 0; i < count; ++i) {
            const std::int64_t entry = kAudioAttributesAt + kAudioEntrySize * i;
            // Bytes 2-3 of each entry are the language code, turned into a name ignoring case.
            const std::string code = TwoCharacterCode(image.U8(entry + 2), image.U8(entry + 3));
            table.push_back(
                {AudioCoding(image.U8(entry) >> 5), DvdTables().LangCodeToLangNameAnyCase(code)});
        }
        WLF("Audio information");
        for (std::size_t i = 0; i < table.size(); ++i) {
            WLOG("AudioStream=" + std::to_string(i + 1));
            WLOG("Coding Mode=" + table[i].coding);
            WLOG("Language=" + table[i].language);
        }
        WLFC();
        return table;
    });
}

void AddAudioAttributes(std::int16_t position, const AudioAttributeTable& audio) {
    OnErrorEnd(Proc{"NewCells", "AddAudioAttributes"}, [&] {
        VTS_Properties& titleSet = DiscVTS().Item(position);
        // This count comes from the same byte 0x103 as the table's size, through the video
        // attribute text, so each index lies within audio.
        const std::int16_t count = titleSet.Video().Item(1).Audio_Quantity;
        for (std::int16_t i = 0; i < count; ++i) {
            const AudioAttributeRow& row = audio.at(static_cast<std::size_t>(i));
            titleSet.Audio().Add(row.coding, row.language);
        }
    });
}

}  // namespace velundra
