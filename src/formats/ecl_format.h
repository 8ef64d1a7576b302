#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velundra {

// The five shapes of an encoder control list item, after the encoder editions that read them.
enum class EclLayout { V25, V26, V267, V27, Basic };

// Everything one item of a control list says, worked out by the list writer (make_ecl.h).
struct EclItem {
    EclLayout layout{EclLayout::V267};
    bool cceBasic{false};      // the Basic edition was detected (drops the output switches)
    std::string fileBase;      // script FileBase.avs, outputs FileBase.mpv/.vaf/.i32/.mpa
    std::int32_t encodeMode{0};
    std::int32_t pictureHeight{480};
    std::int32_t dropFrame{1};
    std::int32_t isPal{0};
    std::int32_t frameRateCode{4};
    std::int32_t aspectCode{0};
    std::string panScanLine;   // "panscan=0", or empty for a display mode outside the four
    std::int32_t maxBitrate{0};
    std::int32_t averageBitrate{0};
    std::int32_t qFactor{0};
    std::int32_t passes{0};
    std::int32_t hFilterOn{0};
    std::int32_t hFilterIndex{0};
    std::int32_t filterOn{0};
    std::int32_t filterStrength{0};
    std::int32_t ditherOn{0};
    std::int32_t ditherMax{0};
    std::int32_t qualityPrecision{0};
    std::int32_t pictureType{0};
    std::int32_t detailed{0};
    std::int32_t intra{8};     // intra DC precision in bits
    std::int32_t alternateScan{0};
    std::int32_t progressive{0};
    std::int32_t gopM{3};
    std::int32_t gopNM{5};
    std::int32_t sequence{0};
    std::int32_t compliant{0};
    std::int32_t closedGops{0};
    std::int32_t fixedGopLength{0};
    std::int32_t fieldOrder{0};  // 0 top field first
    bool closedCaptions{false};
    std::int32_t matrix{0};
    std::int32_t assetFrames{0};
};

// The "gop_hdr=" value of a GOP of M pictures between anchors and N/M anchor periods.
std::int32_t GetGopHeader(std::int32_t m, std::int32_t nm);

// The item's lines in order, from its "[item]" line to its last "[file]" key: no leading
// empty line, no markers, no chapter lines (the writer adds those).
std::vector<std::string> EclItemLines(const EclItem& item);

// The comment line that heads every list file.
std::string EclHeadLine(const std::string& productName);

}  // namespace velundra
