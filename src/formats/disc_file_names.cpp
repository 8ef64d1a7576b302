/*
 * Converts between DVD-Video file names and their place on a disc. ParseDiscFileName upper-cases a
 * name and checks its 8.3 shape, extension and title-set digits, and DiscFileNameText writes a
 * place back as a name in capitals. IfoTitleSet and RebuiltIfoName apply the parse to the last
 * component of a path and reject anything that is not an IFO. For every name the parse accepts,
 * writing it back gives the same name in capitals, so a rebuilt name differs from the source's
 * only in case.
 */
#include "formats/disc_file_names.h"

#include <cstdio>

#include "core/error_numbers.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<DiscFileKind> KindOf(std::string_view extension) {
    if (extension == "IFO") {
        return DiscFileKind::Ifo;
    }
    if (extension == "BUP") {
        return DiscFileKind::Bup;
    }
    if (extension == "VOB") {
        return DiscFileKind::Vob;
    }
    return std::nullopt;
}

}  // namespace

std::optional<DiscFileName> ParseDiscFileName(std::string_view name) {
    const std::string upper = platform::UpperCase(name);
    const std::string_view n = upper;
    // Every accepted name is exactly 12 characters with the dot at index 8, so the extension is
    // always the last three characters.
    if (n.size() != 12 || n[8] != '.') {
        return std::nullopt;
    }
    const std::optional<DiscFileKind> kind = KindOf(n.substr(9));
    if (!kind) {
        return std::nullopt;
    }
    // Any 12-character name with this prefix and a known extension is the video manager, with part
    // 0, whatever its kind.
    if (n.starts_with("VIDEO_TS")) {
        return DiscFileName{0, *kind, 0};
    }
    if (!n.starts_with("VTS_") || !IsDigit(n[4]) || !IsDigit(n[5]) || n[6] != '_' ||
        !IsDigit(n[7])) {
        return std::nullopt;
    }
    // Example: "vts_01_1.vob" becomes "VTS_01_1.VOB", which gives title set 1, part 1 and kind
    // Vob.
    const int titleSet = (n[4] - '0') * 10 + (n[5] - '0');
    const int part = n[7] - '0';
    // Title set 00 is refused, and only VOBs may have a part other than 0, so "VTS_01_1.IFO" gives
    // nothing.
    if (titleSet == 0 || (part != 0 && *kind != DiscFileKind::Vob)) {
        return std::nullopt;
    }
    return DiscFileName{titleSet, *kind, part};
}

std::string DiscFileNameText(const DiscFileName& file) {
    const char* extension = file.kind == DiscFileKind::Ifo   ? "IFO"
                            : file.kind == DiscFileKind::Bup ? "BUP"
                                                             : "VOB";
    char text[16];
    if (file.titleSet == 0) {
        std::snprintf(text, sizeof text, "VIDEO_TS.%s", extension);
    } else {
        std::snprintf(text, sizeof text, "VTS_%02d_%d.%s", file.titleSet, file.vob, extension);
    }
    return text;
}

int IfoTitleSet(const std::string& path) {
    // When the path has no '/', find_last_of returns npos and npos + 1 wraps to 0, so the whole
    // path is taken as the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    const std::optional<DiscFileName> file = ParseDiscFileName(name);
    if (!file || file->kind != DiscFileKind::Ifo) {
        throw VError(kErrInvalidCall, "Not the IFO of a video manager or title set: " + path);
    }
    return file->titleSet;
}

std::string RebuiltIfoName(const std::string& path) {
    return DiscFileNameText({IfoTitleSet(path), DiscFileKind::Ifo, 0});
}

}  // namespace velundra
