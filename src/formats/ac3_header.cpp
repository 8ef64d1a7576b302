/*
 * Reads the header of the first AC-3 sync frame of a file and derives sample rate, nominal bit
 * rate, channel layout, LFE flag and playing time from it. dec2bin turns the header bytes into
 * text of '0' and '1' characters, each field is cut out as a substring and BitValue reads it as a
 * number. The frame length from the code table divides the file length into a frame count, and
 * NewAudio2time turns that count into a video timecode. For NTSC it clears the conversion option
 * for that call through a scoped guard. Each public routine runs its body through OnErrorEnd with
 * its own procedure name.
 */
#include "formats/ac3_header.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "core/bits.h"
#include "core/error_numbers.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr const char* kAc3HeaderModule = "AssetProcess";

// The header fields used end with byte 8: sync word, CRC, rate and size codes, then bsid,
// bsmod, acmod and what follows acmod up to the LFE bit.
constexpr std::size_t kHeaderBytes = 9;

// One row serves two frame-size codes: code / 2 picks the row, and only at 44.1 kHz does the odd
// code of a pair differ in size.
struct FrameSize {
    std::int16_t kbps;
    std::int16_t words32;  // 16-bit words per sync frame at 32 kHz
    std::int16_t words44;  // at 44.1 kHz for the even code; the odd code adds one word
    std::int16_t words48;  // at 48 kHz
};

// The frame size code table of the AC-3 standard, one row per pair of codes.
constexpr std::array<FrameSize, 19> kFrameSizes = {{
    {32, 96, 69, 64},        {40, 120, 87, 80},       {48, 144, 104, 96},
    {56, 168, 121, 112},     {64, 192, 139, 128},     {80, 240, 174, 160},
    {96, 288, 208, 192},     {112, 336, 243, 224},    {128, 384, 278, 256},
    {160, 480, 348, 320},    {192, 576, 417, 384},    {224, 672, 487, 448},
    {256, 768, 557, 512},    {320, 960, 696, 640},    {384, 1152, 835, 768},
    {448, 1344, 975, 896},   {512, 1536, 1114, 1024}, {576, 1728, 1253, 1152},
    {640, 1920, 1393, 1280},
}};
// Codes 0 to 37 fill the 19 rows two by two. Codes 38 to 63 fit in six bits but have no row.
constexpr int kLastFrameSizeCode = 37;

// Indexed by the three-bit acmod value, 0 to 7.
constexpr std::array<const char*, 8> kChannelModes = {"1 : 1", "1 : 0", "2 : 0", "3 : 0",
                                                      "2 : 1", "3 : 1", "2 : 2", "3 : 2"};

// Reads the text most significant bit first, and any character but '1' counts as 0: "101" gives 5.
int BitValue(std::string_view bits) {
    int value = 0;
    for (char c : bits) {
        value = value * 2 + (c == '1' ? 1 : 0);
    }
    return value;
}

const char* SampleRateText(std::string_view fscod) {
    if (fscod == "00") {
        return "48";
    }
    if (fscod == "01") {
        return "44.1";
    }
    if (fscod == "10") {
        return "32";
    }
    return "reserved";
}

std::int32_t NominalBitRate(std::string_view frmsizecod) {
    const int code = BitValue(frmsizecod);
    // Code 37 gives row 18, 640 kbit/s. Codes from 38 give 0, which IsCorruptAc3 treats as
    // corrupt.
    return code <= kLastFrameSizeCode ? kFrameSizes[static_cast<std::size_t>(code / 2)].kbps : 0;
}

// The negated test also rejects NaN, which fails both comparisons.
std::int32_t CheckedFrames(double value) {
    if (!(value >= std::numeric_limits<std::int32_t>::min() &&
          value <= std::numeric_limits<std::int32_t>::max())) {
        throw VError(kErrOverflow, "Overflow: AC3 frame count " + std::to_string(value));
    }
    return static_cast<std::int32_t>(value);
}

// The timecode routines treat the time as that of an NTSC disc that is not converted while
// the option is held at 0; it is 1 again afterwards, also when the call fails.
class NtscWithoutConversion {
public:
    // Remembers whether it cleared the option, so the destructor writes 1 back only in that case.
    NtscWithoutConversion() : active_(ConvertsStandard()) {
        if (active_) {
            Options().Conversion = 0;
        }
    }
    ~NtscWithoutConversion() {
        if (active_) {
            Options().Conversion = 1;
        }
    }
    NtscWithoutConversion(const NtscWithoutConversion&) = delete;
    NtscWithoutConversion& operator=(const NtscWithoutConversion&) = delete;

private:
    bool active_;
};

// Its reserved rate and zero bit rate both make IsCorruptAc3 report the file as corrupt.
AudioSourceCheck BadStream() {
    return {"reserved", 0, "", false, "1"};
}

}  // namespace

bool IsCorruptAc3(const AudioSourceCheck& check) {
    return check.sampleRate == "reserved" || check.bitRate == 0;
}

// Table entries are 16-bit words, hence the doubling. Code 20 (row 10) at 48 kHz gives 384 × 2 =
// 768 bytes, and code 21 at 44.1 kHz gives (417 + 1) × 2 = 836.
std::int32_t GetFrameLength(std::string_view fscod, std::string_view frmsizecod) {
    return OnErrorEnd(Proc{kAc3HeaderModule, "GetFrameLength"}, [&]() -> std::int32_t {
        const int code = BitValue(frmsizecod);
        if (code > kLastFrameSizeCode) {
            return 0;
        }
        const FrameSize& row = kFrameSizes[static_cast<std::size_t>(code / 2)];
        if (fscod == "10") {
            return row.words32 * 2;
        }
        if (fscod == "01") {
            return (row.words44 + code % 2) * 2;
        }
        if (fscod == "00") {
            return row.words48 * 2;
        }
        return 0;
    });
}

ChannelLayout GetCHLFE(std::string_view bits) {
    return OnErrorEnd(Proc{kAc3HeaderModule, "GetCHLFE"}, [&] {
        // The latest LFE bit any acmod reaches is the 16th character, so 20 characters cover every
        // case.
        if (bits.size() < 20) {
            throw VError(kErrInvalidCall, "AC3 header bits too short: " + std::string(bits));
        }
        const std::string_view acmod = bits.substr(8, 3);
        // The LFE bit follows acmod and the mix levels and surround mode that acmod brings.
        std::size_t position = 12;
        // position counts from 1, so 12 is the character right after acmod. For acmod 011 the two
        // centre-level bits move it to 14, while 001 has no centre. A first bit of 1 (surround)
        // adds two, and 010 adds two for its surround mode.
        if (acmod.back() == '1' && acmod != "001") {
            position = 14;
        }
        if (acmod.front() == '1') {
            position += 2;
        }
        if (acmod == "010") {
            position += 2;
        }
        return ChannelLayout{kChannelModes[static_cast<std::size_t>(BitValue(acmod))],
                             bits[position - 1] == '1'};
    });
}

std::string NewAudio2time(std::int32_t frames, bool fullLength) {
    return OnErrorEnd(Proc{kAc3HeaderModule, "NewAudio2time"}, [&] {
        // A partial time ends one video frame earlier.
        const std::int32_t offset = fullLength ? 0 : -1;
        if (VideoStandard != "NTSC") {
            // At 1.25 AC3 frames per video frame, 1000 frames give 800, or 799 without fullLength.
            std::int32_t count = CheckedFrames(std::nearbyint(frames / 1.25) + offset);
            return ConvertFrame2Time(count, -1, 25, -1, 0, 0, 0);
        }
        std::int32_t count = CheckedFrames(std::nearbyint(frames / 1.042709376) + offset);
        // The guard is built after the count and lives until ConvertFrame2Time returns, so the
        // option is restored even when that call throws.
        NtscWithoutConversion ntsc;
        return ConvertFrame2Time(count, -1, 30, -1, 0, 0, -1);
    });
}

AudioSourceCheck CheckAudioSource(const std::string& path, bool fullLength) {
    return OnErrorEnd(Proc{kAc3HeaderModule, "CheckAudioSource"}, [&] {
        WLOG("\tChecking Audio File : " + path);
        std::error_code error;
        // file_size reports its error through error instead of throwing. A failure leads to the
        // bad-stream result below.
        const std::uintmax_t length = std::filesystem::file_size(path, error);
        std::array<std::uint8_t, kHeaderBytes> header{};
        std::ifstream in(path, std::ios::binary);
        if (error || !in ||
            !in.read(reinterpret_cast<char*>(header.data()),
                     static_cast<std::streamsize>(header.size()))) {
            // Demuxers leave empty or cut-off files behind when a stream breaks off.
            WLOG("\tAudio file missing or too short for an AC3 header : " + path);
            return BadStream();
        }
        in.close();

        // Byte 4 holds the two-bit rate code followed by the six-bit frame-size code. Bytes 0 to 3
        // (sync word and CRC) are not examined.
        const std::string rateAndSize = dec2bin(header[4]);
        const std::string fscod = rateAndSize.substr(0, 2);
        const std::string frmsizecod = rateAndSize.substr(2, 6);
        std::string bits;
        for (std::size_t i = 5; i <= 8; ++i) {
            bits += dec2bin(header[i]);
        }

        AudioSourceCheck check;
        check.sampleRate = SampleRateText(fscod);
        check.bitRate = NominalBitRate(frmsizecod);
        const std::int32_t frameLength = GetFrameLength(fscod, frmsizecod);
        const ChannelLayout layout = GetCHLFE(bits);
        check.channels = layout.channels;
        check.lfe = layout.lfe;
        // The file length is divided by the frame length and rounded: 768000 bytes of 768-byte
        // frames give 1000 frames.
        if (frameLength > 0) {
            const std::int32_t frames =
                CheckedFrames(std::nearbyint(static_cast<double>(length) / frameLength));
            check.endTime = NewAudio2time(frames, fullLength);
        } else {
            // An unknown frame length (reserved rate or code above 37) gives the end time "1".
            check.endTime = "1";
        }
        return check;
    });
}

}  // namespace velundra
