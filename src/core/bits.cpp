/*
 * Converts bytes and texts of bit or hex digits between forms. Each public function wraps its work
 * in OnErrorEnd or TraceScope with a Proc that names it. ByteHandle reads a run of count bytes of
 * an image through ReadSpan and returns it as a ByteValue in the form chosen by mode. ByteValue's
 * accessors throw a type-mismatch VError when asked for a form the value does not hold.
 * Conversions to numbers throw an overflow VError above 32 unsigned bits.
 */
#include "core/bits.h"

#include <algorithm>

#include "core/byte_reader.h"
#include "core/error_numbers.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr Proc Traced(const char* name) { return Proc{"GlobalFunctions", name}; }

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

std::string HexOfByte(std::uint8_t b) {
    // 0x3C gives "3C", always two uppercase digits.
    return {kHexDigits[b >> 4], kHexDigits[b & 0x0F]};
}

// Builds digits by repeated halving and pads to at least 8: 5 gives "00000101", while 300 gives
// the nine digits "100101100".
std::string BitsOf(std::int32_t n) {
    std::string text;
    do {
        text.insert(0, std::to_string(n % 2));
        n /= 2;
    } while (n != 0);
    if (text.size() < 8) {
        text.insert(0, 8 - text.size(), '0');
    }
    return text;
}

// The value of one to four bit characters, or -1 when the text is not such a group.
int GroupValue(std::string_view group) {
    // "101" gives 5. An empty group, one of five or more characters, or any character other than 0
    // and 1 gives -1.
    if (group.empty() || group.size() > 4) {
        return -1;
    }
    int value = 0;
    for (char c : group) {
        if (c != '0' && c != '1') {
            return -1;
        }
        value = value * 2 + (c - '0');
    }
    return value;
}

[[noreturn]] void Overflow() { throw VError(kErrOverflow, "Overflow"); }

// A big-endian run of bytes as an unsigned number that must fit 32 bits.
std::uint32_t Unsigned32(std::span<const std::uint8_t> bytes) {
    // Leading zero bytes never overflow. {0x01, 0x00} gives 256, and the value is checked after
    // every byte.
    std::uint64_t value = 0;
    for (std::uint8_t b : bytes) {
        value = (value << 8) | b;
        if (value > 0xFFFFFFFFu) {
            Overflow();
        }
    }
    return static_cast<std::uint32_t>(value);
}

// 7 gives "007" and 42 gives "042", while four or more characters, such as 1000, give an empty
// text.
std::string ThreeDigits(std::int16_t number) {
    std::string text = std::to_string(number);
    switch (text.size()) {
        case 1:
            return "00" + text;
        case 2:
            return "0" + text;
        case 3:
            return text;
        default:
            return {};
    }
}

}  // namespace

const std::vector<std::uint8_t>& ByteValue::Bytes() const {
    if (const auto* v = std::get_if<std::vector<std::uint8_t>>(&value_)) {
        return *v;
    }
    throw VError(kErrTypeMismatch, "Type mismatch: not a byte array");
}

const std::vector<std::string>& ByteValue::Texts() const {
    if (const auto* v = std::get_if<std::vector<std::string>>(&value_)) {
        return *v;
    }
    throw VError(kErrTypeMismatch, "Type mismatch: not an array of texts");
}

const std::string& ByteValue::Text() const {
    if (const auto* v = std::get_if<std::string>(&value_)) {
        return *v;
    }
    throw VError(kErrTypeMismatch, "Type mismatch: not a text");
}

Currency ByteValue::Number() const {
    if (const auto* v = std::get_if<Currency>(&value_)) {
        return *v;
    }
    throw VError(kErrTypeMismatch, "Type mismatch: not an unsigned number");
}

std::int32_t ByteValue::Signed() const {
    if (const auto* v = std::get_if<std::int32_t>(&value_)) {
        return *v;
    }
    throw VError(kErrTypeMismatch, "Type mismatch: not a signed number");
}

ByteValue ByteHandle(std::span<const std::uint8_t> image, std::int32_t offset, std::int16_t count,
                     std::string_view mode) {
    return OnErrorEnd(Traced("ByteHandle"), [&] {
        if (count < 1) {
            throw VError(kErrOutsideData,
                         "Subscript out of range: count " + std::to_string(count) +
                             " at offset " + std::to_string(offset));
        }
        // The check above guarantees at least one byte is asked for.
        const auto run = ReadSpan(image, offset, count);
        if (mode == "D") {
            if (count > 4) {
                Overflow();
            }
            return ByteValue(ByteArray2Long(run));
        }
        if (mode == "CS") {
            if (count > 4) {
                Overflow();
            }
            return ByteValue(static_cast<std::int32_t>(Unsigned32(run)));
        }
        // "H" and "B" give one text per byte, while "BS" and "S" give one joined text. Modes are
        // compared with case, and any other mode returns the raw bytes.
        if (mode == "H" || mode == "B") {
            std::vector<std::string> texts;
            texts.reserve(run.size());
            for (std::uint8_t b : run) {
                texts.push_back(mode == "H" ? HexOfByte(b) : BitsOf(b));
            }
            return ByteValue(std::move(texts));
        }
        if (mode == "BS" || mode == "S") {
            std::string text;
            for (std::uint8_t b : run) {
                text += mode == "BS" ? BitsOf(b) : HexOfByte(b);
            }
            return ByteValue(std::move(text));
        }
        return ByteValue(std::vector<std::uint8_t>(run.begin(), run.end()));
    });
}

std::string dec2bin(std::int32_t n) {
    return OnErrorEnd(Traced("dec2bin"), [&] { return BitsOf(n); });
}

std::string HexToBin(std::string_view hex) {
    // Only uppercase hex digits are recognised, and anything else is skipped: "A1" gives
    // "10100001", while "a1" gives only "0001".
    return OnErrorEnd(Traced("HexToBin"), [&] {
        std::string bits;
        for (char c : hex) {
            const auto digit = kHexDigits.find(c);
            if (digit == std::string_view::npos) {
                continue;
            }
            for (int bit = 3; bit >= 0; --bit) {
                bits += ((digit >> bit) & 1) != 0 ? '1' : '0';
            }
        }
        return bits;
    });
}

std::string BintoInt(std::string& bits, std::int16_t lastGroup) {
    return OnErrorEnd(Traced("BintoInt"), [&] {
        if (bits.empty()) {
            return std::string();
        }
        // A nonzero lastGroup cuts the caller's string down to its last four bits.
        if (lastGroup != 0 && bits.size() > 4) {
            bits.erase(0, bits.size() - 4);
        }
        std::string digits;
        // Each group of four, plus a shorter last group, becomes one decimal number, and the
        // numbers are joined: "10101" gives 10 and 1, that is "101". A group holding other
        // characters is dropped.
        for (std::size_t pos = 0; pos < bits.size(); pos += 4) {
            const int value = GroupValue(std::string_view(bits).substr(pos, 4));
            if (value >= 0) {
                digits += std::to_string(value);
            }
        }
        return digits;
    });
}

std::int32_t BinToLong(std::string_view bits) {
    return OnErrorEnd(Traced("BinToLong"), [&] {
        std::uint64_t value = 0;
        // Groups are cut from the right, so leading bits short of a group drop out.
        const std::size_t skipped = bits.size() % 4;
        for (std::size_t pos = skipped; pos + 4 <= bits.size(); pos += 4) {
            const int digit = GroupValue(bits.substr(pos, 4));
            if (digit < 0) {
                continue;
            }
            value = (value << 4) | static_cast<std::uint64_t>(digit);
            // More than eight significant groups overflow. Exactly 32 one bits give 0xFFFFFFFF,
            // which is returned as -1.
            if (value > 0xFFFFFFFFu) {
                Overflow();
            }
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    });
}

std::int16_t Bin2Dec(std::string_view bits) {
    return OnErrorEnd(Traced("Bin2Dec"), [&]() -> std::int16_t {
        // Only two or three characters are read: "11" gives 3 and "101" gives 5. Any other length,
        // or a character other than a bit, gives 0.
        if (bits.size() < 2 || bits.size() > 3) {
            return 0;
        }
        const int value = GroupValue(bits);
        return static_cast<std::int16_t>(value < 0 ? 0 : value);
    });
}

std::string EightBit(std::string_view text) {
    return OnErrorEnd(Traced("EightBit"), [&] {
        // "101" becomes "00000101". Text longer than 8 gives an empty result instead of being cut.
        if (text.size() > 8) {
            return std::string();
        }
        return std::string(8 - text.size(), '0').append(text);
    });
}

std::string Pad_Byte(std::uint8_t byte) {
    return OnErrorEnd(Traced("Pad_Byte"), [&] { return HexOfByte(byte); });
}

Currency ByteArray2Long(std::span<const std::uint8_t> bytes) {
    // The four-byte limit is not checked here, so longer runs pass when their leading bytes are
    // zero.
    return OnErrorEnd(Traced("ByteArray2Long"),
                      [&] { return Currency::FromInteger(Unsigned32(bytes)); });
}

std::string Pad_Binary(std::string& text, std::int16_t wide) {
    return OnErrorEnd(Traced("Pad_Binary"), [&] {
        // Any nonzero wide pads to 36. The caller's string is changed and a copy returned, and
        // longer text is left as it is.
        const std::size_t width = wide == 0 ? 8 : 36;
        if (text.size() < width) {
            text.insert(0, width - text.size(), '0');
        }
        return text;
    });
}

std::string PadLength(std::string_view text, std::int16_t length) {
    return OnErrorEnd(Traced("PadLength"), [&] {
        if (length < 0) {
            throw VError(kErrInvalidCall, "Invalid procedure call or argument: length " +
                                              std::to_string(length));
        }
        // Ten zeros in front, then the last length characters: "123" with 5 gives "00123", and 0
        // gives an empty text.
        const std::string padded = std::string(10, '0').append(text);
        const auto keep = std::min<std::size_t>(static_cast<std::size_t>(length), padded.size());
        return padded.substr(padded.size() - keep);
    });
}

std::string CreateVOBName(std::int16_t number) {
    // Unlike the other functions this one is traced without OnErrorEnd. PadThreeDigits gives the
    // same result untraced.
    TraceScope scope(Traced("CreateVOBName"));
    return ThreeDigits(number);
}

std::string PadThreeDigits(std::int16_t number) { return ThreeDigits(number); }

}  // namespace velundra
