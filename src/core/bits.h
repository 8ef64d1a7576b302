#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/currency.h"

namespace velundra {

// What ByteHandle gives back. The mode decides which form it holds; asking for another form
// raises a type-mismatch error.
class ByteValue {
public:
    using Storage = std::variant<std::vector<std::uint8_t>, std::vector<std::string>, std::string,
                                 Currency, std::int32_t>;

    explicit ByteValue(Storage value) : value_(std::move(value)) {}

    const std::vector<std::uint8_t>& Bytes() const;  // the empty mode and unknown modes
    const std::vector<std::string>& Texts() const;   // "H" and "B"
    const std::string& Text() const;                 // "BS" and "S"
    Currency Number() const;                         // "D"
    std::int32_t Signed() const;                     // "CS"

private:
    Storage value_;
};

// Reads count bytes of a byte image from offset (multi-byte numbers big-endian) in the form
// the mode names:
//   "D"  one unsigned number of 1 to 4 bytes, as a fixed-point value
//   "H"  one two-digit upper-case hexadecimal text per byte
//   "B"  one eight-character bit text per byte
//   "BS" the bit texts joined
//   "S"  the hexadecimal texts joined
//   "CS" the "S" text as a 32-bit signed number (1 to 4 bytes)
//   anything else: the byte values
// A read outside the image, a count below 1 or a "D"/"CS" read of more than four bytes is
// reported and ends the program.
ByteValue ByteHandle(std::span<const std::uint8_t> image, std::int32_t offset, std::int16_t count,
                     std::string_view mode);

// Binary digits of n, most significant first, left-padded with "0" to eight characters.
std::string dec2bin(std::int32_t n);
// Four bit characters per hexadecimal digit; any other character (lower case too) adds
// nothing.
std::string HexToBin(std::string_view hex);
// One decimal number per group of four bits: packed BCD 0010 0101 gives "25". With
// lastGroup set (non-zero) the caller's text is first cut to its last four characters.
std::string BintoInt(std::string& bits, std::int16_t lastGroup);
// The whole groups of four bits, counted from the right, as a 32-bit signed number; leading
// bits that do not fill a group are ignored.
std::int32_t BinToLong(std::string_view bits);
// "00" to "111" (two or three characters) as a number; anything else gives 0.
std::int16_t Bin2Dec(std::string_view bits);
// Left-padded with "0" to eight characters; a longer text gives an empty text.
std::string EightBit(std::string_view text);
std::string Pad_Byte(std::uint8_t byte);
// The bytes as one unsigned big-endian number.
Currency ByteArray2Long(std::span<const std::uint8_t> bytes);
// Pads the caller's text with "0" to 8 characters (wide 0) or 36 (wide non-zero) and
// returns it.
std::string Pad_Binary(std::string& text, std::int16_t wide);
// The text left-padded with at most ten "0" to length characters; a longer text keeps its
// last length characters.
std::string PadLength(std::string_view text, std::int16_t length);
// The number padded with "0" to three digits ("007"); four or more digits give an empty
// text. PadThreeDigits is the same without the tracer's notices.
std::string CreateVOBName(std::int16_t number);
std::string PadThreeDigits(std::int16_t number);

}  // namespace velundra
