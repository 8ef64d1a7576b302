#include "core/bits.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/byte_reader.h"
#include "support/fake_view.h"
#include "support/test_env.h"

namespace velundra {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ByteHandle, UnsignedNumbersBigEndian) {
    struct Case {
        Bytes image;
        std::int32_t offset;
        std::int16_t count;
        std::int64_t expected;
    } cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0, 4, 4294967295},
        {{0x00, 0x00, 0x01, 0x00}, 0, 4, 256},
        {{0x12, 0x34}, 0, 2, 4660},
        {{0xFF, 0xFF}, 0, 2, 65535},
        {{0x80}, 0, 1, 128},
        {{0x00, 0xAB, 0xCD, 0xEF, 0x01}, 1, 3, 0xABCDEF},
        {{0x00, 0xAB, 0xCD, 0xEF, 0x01}, 4, 1, 1},
    };
    for (const auto& c : cases) {
        // Offset 1, count 3 of 00 AB CD EF 01 gives 0xABCDEF. Four FF bytes give 4294967295, with
        // no sign.
        Currency n = ByteHandle(c.image, c.offset, c.count, "D").Number();
        EXPECT_EQ(n, Currency::FromInteger(c.expected)) << "offset " << c.offset;
    }
}

TEST(ByteHandle, SignedNumberFromHexText) {
    struct Case {
        Bytes image;
        std::int32_t expected;
    } cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF}, -1},
        {{0x80, 0x00, 0x00, 0x00}, std::numeric_limits<std::int32_t>::min()},
        {{0x7F, 0xFF, 0xFF, 0xFF}, 2147483647},
        {{0xFF, 0xFF}, 65535},  // only a four-byte read can be negative
        {{0x0A}, 10},
    };
    for (const auto& c : cases) {
        // With CS, four bytes wrap into the signed 32-bit range, so 80 00 00 00 gives the minimum.
        EXPECT_EQ(ByteHandle(c.image, 0, static_cast<std::int16_t>(c.image.size()), "CS").Signed(),
                  c.expected);
    }
}

TEST(ByteHandle, TextModes) {
    const Bytes image{0x01, 0x23, 0x45, 0xE5};
    // S joins the bytes as uppercase hex, H gives two digits per byte, and B eight bits per byte.
    // BS joins the bits, so 01 23 gives 0000000100100011.
    EXPECT_EQ(ByteHandle(image, 0, 4, "S").Text(), "012345E5");
    EXPECT_EQ(ByteHandle(image, 2, 2, "S").Text(), "45E5");
    EXPECT_EQ(ByteHandle(image, 0, 4, "H").Texts(),
              (std::vector<std::string>{"01", "23", "45", "E5"}));
    EXPECT_EQ(ByteHandle(Bytes{0x0A}, 0, 1, "B").Texts(), std::vector<std::string>{"00001010"});
    EXPECT_EQ(ByteHandle(image, 3, 1, "B").Texts(), std::vector<std::string>{"11100101"});
    EXPECT_EQ(ByteHandle(image, 0, 2, "BS").Text(), "0000000100100011");
}

TEST(ByteHandle, OtherModesGiveThePlainBytes) {
    const Bytes image{0x01, 0x23, 0x45, 0xE5};
    // "L" is passed by one caller; modes are compared with case.
    for (const char* mode : {"", "L", "d", "s", "X"}) {
        EXPECT_EQ(ByteHandle(image, 1, 3, mode).Bytes(), (Bytes{0x23, 0x45, 0xE5})) << mode;
    }
}

TEST(ByteHandle, AskingForTheWrongFormIsATypeMismatch) {
    const Bytes image{0x01, 0x02};
    try {
        (void)ByteHandle(image, 0, 2, "S").Number();
        FAIL() << "no error";
    } catch (const VError& e) {
        // Asking a text mode for a number fails with error 13.
        EXPECT_EQ(e.Number(), 13);
    }
}

// Every refused read is reported with the offset and ends the program.
TEST(ByteHandle, RefusedReadsAreReportedAndEndTheProgram) {
    // Against this 16-byte image, the cases are refused: an end past byte 16, a negative offset,
    // the largest offset, a count of 0 or below, and five bytes read as a number.
    const Bytes image(16, 0xAA);
    struct Case {
        std::int32_t offset;
        std::int16_t count;
        const char* mode;
        std::string inReport;
    } cases[] = {
        {16, 1, "D", "offset 16"},
        {15, 2, "D", "offset 15"},
        {12, 5, "", "offset 12"},
        {-1, 1, "S", "offset -1"},
        {std::numeric_limits<std::int32_t>::max(), 4, "D", "offset 2147483647"},
        {0, 0, "", "count 0"},
        {0, -3, "H", "count -3"},
        {0, 5, "D", "Overflow"},
        {0, 5, "CS", "Overflow"},
    };
    for (const auto& c : cases) {
        testing::CatchProgramEnd catcher;
        testing::FakeView view;
        EXPECT_THROW((void)ByteHandle(image, c.offset, c.count, c.mode), ProgramEnded);
        ASSERT_EQ(view.errors.size(), 1u);
        EXPECT_NE(view.errors[0].find(c.inReport), std::string::npos) << view.errors[0];
        EXPECT_NE(view.errors[0].find("GlobalFunctions.ByteHandle"), std::string::npos);
    }
}

TEST(ByteReader, ReadsInsideTheDataAndRefusesOutside) {
    const Bytes data{0x12, 0x34, 0x56, 0x78, 0x9A};
    EXPECT_EQ(ReadU8(data, 4), 0x9A);
    EXPECT_EQ(ReadU16BE(data, 0), 0x1234);
    EXPECT_EQ(ReadU16LE(data, 0), 0x3412);
    EXPECT_EQ(ReadU32BE(data, 1), 0x3456789Au);
    EXPECT_EQ(ReadU32LE(data, 1), 0x9A785634u);
    // A zero-length span exactly at the end is allowed.
    EXPECT_TRUE(ReadSpan(data, 5, 0).empty());

    struct Case {
        std::int64_t offset;
        int width;
    } refused[] = {
        {5, 1}, {4, 2}, {2, 4}, {-1, 1}, {std::numeric_limits<std::int64_t>::max(), 2},
    };
    for (const auto& c : refused) {
        try {
            // Every read past the end, before the start, or at the largest offset raises
            // kErrOutsideData, with the offset in its text.
            c.width == 1   ? (void)ReadU8(data, c.offset)
            : c.width == 2 ? (void)ReadU16BE(data, c.offset)
                           : (void)ReadU32LE(data, c.offset);
            ADD_FAILURE() << "offset " << c.offset << " read";
        } catch (const VError& e) {
            EXPECT_EQ(e.Number(), kErrOutsideData);
            EXPECT_NE(std::string(e.what()).find("offset " + std::to_string(c.offset)),
                      std::string::npos)
                << e.what();
        }
    }
    EXPECT_THROW((void)ReadSpan(data, 1, std::numeric_limits<std::int64_t>::max()), VError);
}

TEST(BitTexts, Dec2Bin) {
    EXPECT_EQ(dec2bin(0), "00000000");
    EXPECT_EQ(dec2bin(5), "00000101");
    EXPECT_EQ(dec2bin(255), "11111111");
    EXPECT_EQ(dec2bin(256), "100000000");
}

TEST(BitTexts, HexToBin) {
    EXPECT_EQ(HexToBin("E5"), "11100101");
    // Only uppercase hex digits convert. Lowercase e and other characters add nothing, so e5 gives
    // 0101.
    EXPECT_EQ(HexToBin("e5"), "0101");
    EXPECT_EQ(HexToBin("09AF"), "0000100110101111");
    EXPECT_EQ(HexToBin(""), "");
    EXPECT_EQ(HexToBin("G-"), "");
}

TEST(BitTexts, BintoIntReadsGroupsOfFour) {
    // Each group of four bits becomes its decimal value, so 1010 1111 gives 1015. With lastGroup
    // -1, the text is cut to its last four bits and only those are read, so 00100101 gives 5 and
    // leaves 0101.
    struct Case {
        std::string bits;
        std::int16_t lastGroup;
        std::string expected;
        std::string bitsAfter;
    } cases[] = {
        {"00100101", 0, "25", "00100101"},
        {"00000101", 0, "05", "00000101"},
        {"10101111", 0, "1015", "10101111"},
        {"00100101", -1, "5", "0101"},
        {"011", -1, "3", "011"},
        {"0010010", 0, "22", "0010010"},  // the last group is short
        {"0010x101", 0, "2", "0010x101"},  // a group with another character adds nothing
        {"", -1, "", ""},
    };
    // Each case is copied, since BintoInt may shorten the text it is given.
    for (auto c : cases) {
        EXPECT_EQ(BintoInt(c.bits, c.lastGroup), c.expected) << c.bitsAfter;
        EXPECT_EQ(c.bits, c.bitsAfter);
    }
}

TEST(BitTexts, BinToLong) {
    EXPECT_EQ(BinToLong("00010010"), 18);
    EXPECT_EQ(BinToLong("111110000"), 240);
    EXPECT_EQ(BinToLong(""), 0);
    // Thirty-two bits are read as a signed 32-bit value, so all ones give -1.
    EXPECT_EQ(BinToLong(std::string(32, '1')), -1);
    EXPECT_EQ(BinToLong("1" + std::string(31, '0')), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(BinToLong(std::string(36, '0') + "0101"), 5);  // leading zeros do not overflow

    EXPECT_EQ(BinToLong("1" + std::string(32, '0')), 0);  // the 33rd bit is short of a group

    testing::CatchProgramEnd catcher;
    testing::FakeView view;
    // The value 2^32 does not fit and ends the program.
    EXPECT_THROW((void)BinToLong("0001" + std::string(32, '0')), ProgramEnded);
}

TEST(BitTexts, Bin2Dec) {
    // Only two- or three-character texts of 0 and 1 convert. One character, four characters, empty
    // text or any other digit give 0.
    const std::pair<const char*, std::int16_t> cases[] = {
        {"00", 0}, {"01", 1}, {"10", 2},  {"11", 3},  {"100", 4}, {"101", 5}, {"110", 6},
        {"111", 7}, {"001", 1}, {"010", 2}, {"011", 3}, {"000", 0}, {"0", 0},   {"1", 0},
        {"1010", 0}, {"", 0},  {"2", 0},
    };
    for (const auto& [bits, expected] : cases) {
        EXPECT_EQ(Bin2Dec(bits), expected) << bits;
    }
}

TEST(Padding, EightBitPadLengthPadBinaryPadByte) {
    EXPECT_EQ(EightBit("101"), "00000101");
    EXPECT_EQ(EightBit(""), "00000000");
    EXPECT_EQ(EightBit("11110000"), "11110000");
    // A text longer than eight gives empty.
    EXPECT_EQ(EightBit("111100001"), "");

    EXPECT_EQ(PadLength("A", 2), "0A");
    EXPECT_EQ(PadLength("ABC", 2), "BC");
    EXPECT_EQ(PadLength("7", 14), "00000000007");  // never more than ten zeros
    EXPECT_EQ(PadLength("7", 0), "");

    std::string text = "101";
    // Pad_Binary pads the text in place, to 8 with 0 and to 36 with 1.
    EXPECT_EQ(Pad_Binary(text, 0), "00000101");
    EXPECT_EQ(text, "00000101");
    text = "1";
    EXPECT_EQ(Pad_Binary(text, 1), std::string(35, '0') + "1");

    EXPECT_EQ(Pad_Byte(0x0A), "0A");
    EXPECT_EQ(Pad_Byte(0xE5), "E5");
}

TEST(Numbers, ByteArray2Long) {
    // A five-byte array is accepted while its first byte is zero, and ends the program otherwise.
    EXPECT_EQ(ByteArray2Long(Bytes{0xFF, 0xFF, 0xFF, 0xFF}), Currency::FromInteger(4294967295));
    EXPECT_EQ(ByteArray2Long(Bytes{0x00, 0x00, 0x00, 0x00, 0x2A}), Currency::FromInteger(42));

    testing::CatchProgramEnd catcher;
    testing::FakeView view;
    EXPECT_THROW((void)ByteArray2Long(Bytes{0x01, 0x00, 0x00, 0x00, 0x00}), ProgramEnded);
}

TEST(VobNames, ThreeDigits) {
    const std::pair<std::int16_t, const char*> cases[] = {
        {0, "000"}, {7, "007"}, {42, "042"}, {123, "123"}, {999, "999"}, {1000, ""}, {32767, ""},
    };
    for (const auto& [n, expected] : cases) {
        // Both give three digits with leading zeros, and empty from 1000 up.
        EXPECT_EQ(CreateVOBName(n), expected) << n;
        EXPECT_EQ(PadThreeDigits(n), expected) << n;
    }
}

}  // namespace
}  // namespace velundra
