/*
 * Text helpers over UTF-8 byte strings: conversion to and from Windows-1252 through iconv, checks
 * for characters Windows-1252 cannot hold and for bytes that are not UTF-8, byte-limited cutting,
 * ASCII case folding and comparison, line splitting and UTF-16 decoding. Convert is the shared
 * iconv loop behind ToAnsi and FromAnsi, and FirstCharacterOutsideAnsi calls ToAnsi once per
 * character; every conversion opens and closes its own converter. The file writers convert to
 * Windows-1252 first, so characters outside it reach disk as '?'.
 */
#include "platform/text.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "platform/atomic_file.h"

namespace velundra::platform {
namespace {

// Only A to Z change; bytes of 0x80 and above pass through, so multibyte UTF-8 sequences are never
// altered by folding.
char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameLetter(char a, char b) {
    return FoldAscii(a) == FoldAscii(b);
}

using Converter = std::unique_ptr<void, int (*)(iconv_t)>;

// Failure throws std::system_error; on success the handle is closed by iconv_close when the
// returned owner goes, also on early return.
Converter OpenConverter(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::system_error(errno, std::generic_category(), "iconv_open");
    }
    return Converter(cd, iconv_close);
}

// Works in rounds of a 256-byte output buffer; unconvertible input never stops the loop but
// becomes one replacement character each, counted into replaced when given.
std::string Convert(std::string_view in, const char* to, const char* from, char replacement,
                    std::size_t* replaced = nullptr) {
    const Converter converter = OpenConverter(to, from);
    iconv_t cd = converter.get();
    std::string out;
    out.reserve(in.size());
    // iconv takes char** for its input but only reads through it.
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[256];
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        // iconv advances src and dst past what it did convert even when it fails, so the append
        // keeps the output produced before an error.
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) {
                // E2BIG only means the buffer filled; the loop flushes it and goes on.
                continue;
            }
            // A character the target cannot hold, or a broken sequence: skip one whole
            // character of the input and mark the gap.
            out.push_back(replacement);
            if (replaced != nullptr) {
                ++*replaced;
            }
            // From UTF-8 the lead byte and its continuation bytes go together, so "→" (E2 86 92)
            // gives skip 3 and a single '?'; from other encodings one byte, bounded by srcLeft
            // either way.
            std::size_t skip = 1;
            if (std::string_view(from) == "UTF-8") {
                while (skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) {
                    ++skip;
                }
            }
            src += skip;
            srcLeft -= skip;
        }
    }
    return out;
}

}  // namespace

std::string ToAnsi(std::string_view utf8) { return Convert(utf8, "WINDOWS-1252", "UTF-8", '?'); }

// The count is added to, not reset, so the caller's counter accumulates over calls.
std::string ToAnsi(std::string_view utf8, std::size_t& replaced) {
    return Convert(utf8, "WINDOWS-1252", "UTF-8", '?', &replaced);
}

std::string FromAnsi(std::string_view ansi) { return Convert(ansi, "UTF-8", "WINDOWS-1252", '?'); }

// ASCII characters are never tested; each character with a high lead byte is converted alone, and
// the first that needed a replacement is returned whole, so "a→b" yields "→"; an empty result
// means everything fits.
std::string FirstCharacterOutsideAnsi(std::string_view utf8) {
    std::size_t start = 0;
    while (start < utf8.size()) {
        std::size_t end = start + 1;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
            ++end;
        }
        const std::string_view character = utf8.substr(start, end - start);
        if (static_cast<unsigned char>(character.front()) >= 0x80) {
            std::size_t replaced = 0;
            ToAnsi(character, replaced);
            if (replaced != 0) {
                return std::string(character);
            }
        }
        start = end;
    }
    return {};
}

// iconv leaves src at the start of the offending sequence, so the offset is the bytes consumed:
// "ab\xFFc" gives 2, and a character cut short at the end gives its own start. The UTF-32LE output
// is thrown away.
std::optional<std::size_t> FirstByteOutsideUtf8(std::string_view text) {
    // iconv's UTF-8 decoder stops at the first byte that starts no character of the standard
    // (a stray byte, a form too long, a surrogate, beyond U+10FFFF, a character cut short).
    const Converter converter = OpenConverter("UTF-32LE", "UTF-8");
    iconv_t cd = converter.get();
    char* src = const_cast<char*>(text.data());
    std::size_t srcLeft = text.size();
    char buffer[256];
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) &&
            errno != E2BIG) {
            return text.size() - srcLeft;
        }
    }
    return std::nullopt;
}

// The result never exceeds max bytes and never ends inside a character: for "aé" (61 C3 A9) and
// max 2, text[2] is A9, so end falls to 1 and "a" is returned.
std::string CutToBytes(std::string_view text, std::size_t max) {
    if (text.size() <= max) {
        return std::string(text);
    }
    std::size_t end = max;
    // The byte after the cut continues a character (10xxxxxx): that character goes whole.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(text.substr(0, end));
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = FoldAscii(c);
    }
    return out;
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// The four-iterator std::equal also requires equal lengths.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameLetter);
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view head) {
    return text.size() >= head.size() && EqualsIgnoreCase(text.substr(0, head.size()), head);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() &&
           EqualsIgnoreCase(text.substr(text.size() - tail.size()), tail);
}

// The explicit empty check makes an empty part count as found even in empty text, where
// std::search would return end.
bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
    return part.empty() || std::search(text.begin(), text.end(), part.begin(), part.end(),
                                       SameLetter) != text.end();
}

// Returns -1 for anything that is not a hexadecimal digit.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Besides ASCII only the two-byte C3 forms change, e.g. "é" (C3 A9) becomes "É" (C3 89); "ÿ" (C3
// BF) stays, and a C3 at the very end is copied as is.
std::string UpperCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 'a' && c <= 'z') {
            out.push_back(static_cast<char>(c - 'a' + 'A'));
        } else if (c == 0xC3 && i + 1 < utf8.size()) {
            // U+00E0..U+00FE (but not U+00F7, the division sign) map to U+00C0..U+00DE.
            unsigned char d = static_cast<unsigned char>(utf8[i + 1]);
            out.push_back(static_cast<char>(c));
            out.push_back(static_cast<char>(d >= 0xA0 && d <= 0xBE && d != 0xB7 ? d - 0x20 : d));
            ++i;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// Counts every byte that is not a continuation byte, so "aé" (three bytes) counts 2 and each stray
// byte counts one.
std::size_t CharacterCount(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

// Splits at '\n' and drops one '\r' before it; the piece after the last '\n' is always added, so
// "a\r\nb\n" gives "a", "b" and "", and empty text gives one empty line.
std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos;
         end = text.find('\n', start)) {
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        start = end + 1;
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

void AppendAnsiText(const std::filesystem::path& file, std::string_view utf8Text) {
    const std::string bytes = ToAnsi(utf8Text);
    // Mode "ab" appends on each call and creates the file when absent.
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (f == nullptr) {
        throw std::system_error(errno, std::generic_category(), "cannot open " + file.string());
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // errno is saved now because fclose may overwrite it.
    const int writeError = errno;
    // A line mostly reaches the file only as it closes: a full or refusing disk says so there.
    const bool closed = std::fclose(f) == 0;
    const int closeError = errno;
    if (!written || !closed) {
        throw std::system_error(written ? closeError : writeError, std::generic_category(),
                                "cannot write " + file.string());
    }
}

void AppendAnsiLine(const std::filesystem::path& file, std::string_view utf8Line) {
    std::string line(utf8Line);
    // The line end goes in before conversion, so line and end reach the file in one write.
    line.append(kLineEnd);
    AppendAnsiText(file, line);
}

void WriteAnsiFile(const std::filesystem::path& file, std::string_view utf8Text) {
    WriteFileAtomically(file, ToAnsi(utf8Text));
}

// Surrogate pairs combine, e.g. D83D DE00 gives 0x1F600 and bytes F0 9F 98 80; a surrogate without
// its partner becomes U+FFFD.
std::string FromUtf16(std::u16string_view utf16) {
    std::string out;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // The ++i consumes the low half so it is not decoded again.
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace velundra::platform
