#include "core/version_resource.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/byte_reader.h"
#include "core/pe_version_data.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {

std::string VersionFile;
std::string FileVersionText;

namespace {

constexpr std::size_t kFixedInfoSize = 52;
constexpr std::uint16_t kTextValue = 1;

std::int64_t Align4(std::int64_t offset) { return (offset + 3) & ~std::int64_t{3}; }

// One node of the version data: a length, a value length, a type, a UTF-16 key, a value
// and child nodes, each part aligned to four bytes.
struct Block {
    std::int64_t end;
    std::u16string key;
    std::span<const std::uint8_t> value;
    std::uint16_t valueLength;
    std::int64_t children;
};

Block ParseBlock(std::span<const std::uint8_t> data, std::int64_t at, std::int64_t limit) {
    const std::int64_t length = ReadU16LE(data, at);
    const std::uint16_t valueLength = ReadU16LE(data, at + 2);
    const std::uint16_t type = ReadU16LE(data, at + 4);
    if (length < 6 || length > limit - at) {
        throw VError(kErrOutsideData, "Version block of " + std::to_string(length) +
                                          " bytes at offset " + std::to_string(at));
    }
    const std::int64_t end = at + length;
    const auto block = data.first(static_cast<std::size_t>(end));
    Block b{end, {}, {}, valueLength, 0};
    std::int64_t pos = at + 6;
    for (;; pos += 2) {
        const char16_t c = ReadU16LE(block, pos);
        if (c == 0) {
            break;
        }
        b.key.push_back(c);
    }
    const std::int64_t value = std::min(Align4(pos + 2), end);
    // Text values count UTF-16 units, others bytes. Some compilers count text in bytes too,
    // so the value is cut at the end of its block rather than refused.
    const std::int64_t valueBytes = std::min<std::int64_t>(
        type == kTextValue ? std::int64_t{valueLength} * 2 : valueLength, end - value);
    b.value = ReadSpan(block, value, valueBytes);
    b.children = Align4(value + valueBytes);
    return b;
}

// Keys compare without regard to case: "040904b0" is the usual spelling in resource scripts,
// "040904B0" the one the program builds.
bool SameKey(const std::u16string& key, std::string_view wanted) {
    return platform::EqualsIgnoreCase(platform::FromUtf16(key), wanted);
}

// The node at a path such as "\StringFileInfo\040904B0\FileDescription" ("\" is the root),
// or nothing when a step is missing or the data is damaged on the way.
std::optional<Block> Query(std::span<const std::uint8_t> data, std::string_view path) {
    try {
        Block node = ParseBlock(data, 0, static_cast<std::int64_t>(data.size()));
        while (!path.empty()) {
            if (path.front() == '\\') {
                path.remove_prefix(1);
                continue;
            }
            const auto cut = path.find('\\');
            const std::string_view step = path.substr(0, cut);
            path = cut == std::string_view::npos ? std::string_view() : path.substr(cut);
            std::optional<Block> found;
            // Each child is shorter than its parent, so the walk ends.
            for (std::int64_t at = node.children; at + 6 <= node.end;) {
                Block child = ParseBlock(data, at, node.end);
                if (SameKey(child.key, step)) {
                    found = std::move(child);
                    break;
                }
                at = Align4(child.end);
            }
            if (!found) {
                return std::nullopt;
            }
            node = std::move(*found);
        }
        return node;
    } catch (const VError&) {
        return std::nullopt;
    }
}

// A UTF-16 value up to its first NUL, in the program's UTF-8.
std::string TextUpToNul(std::span<const std::uint8_t> value) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
        const auto c = static_cast<char16_t>(value[i] | (value[i + 1] << 8));
        if (c == 0) {
            break;
        }
        text += c;
    }
    return platform::FromUtf16(text);
}

std::string Hex4(std::uint16_t v) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[(v >> 12) & 0xF], kDigits[(v >> 8) & 0xF], kDigits[(v >> 4) & 0xF],
            kDigits[v & 0xF]};
}

}  // namespace

std::string GetFVinfo(const std::string& file, std::string_view name) {
    return OnErrorEnd(Proc{"FVinfo", "GetFVinfo"}, [&] {
        const auto data = ReadVersionData(file);
        if (!data || data->empty()) {
            return std::string();
        }
        const auto translation = Query(*data, "\\VarFileInfo\\Translation");
        if (!translation || translation->value.size() < 4) {
            return std::string();
        }
        const std::string table =
            Hex4(ReadU16LE(translation->value, 0)) + Hex4(ReadU16LE(translation->value, 2));
        return GetFVstring(*data, table, name);
    });
}

std::string GetFVstring(std::span<const std::uint8_t> versionData, std::string_view tableName,
                        std::string_view name) {
    return OnErrorEnd(Proc{"FVinfo", "GetFVstring"}, [&] {
        const std::string path =
            "\\StringFileInfo\\" + std::string(tableName) + "\\" + std::string(name);
        const auto found = Query(versionData, path);
        if (!found || found->valueLength == 0) {
            return std::string();
        }
        return TextUpToNul(found->value);
    });
}

void DisplayVerInfo() {
    OnErrorEnd(Proc{"GlobalFunctions", "DisplayVerInfo"}, [] {
        const auto data = ReadVersionData(VersionFile);
        if (!data || data->empty()) {
            return;
        }
        const auto fixed = Query(*data, "\\");
        if (!fixed || fixed->value.size() < kFixedInfoSize) {
            return;
        }
        const std::uint32_t high = ReadU32LE(fixed->value, 8);
        const std::uint32_t low = ReadU32LE(fixed->value, 12);
        FileVersionText = std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
                          std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF);
    });
}

std::string FileVersionOf(const std::string& file) {
    FileVersionText.clear();
    VersionFile = file;
    DisplayVerInfo();
    return FileVersionText;
}

}  // namespace velundra
