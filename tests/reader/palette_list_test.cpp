#include "reader/palette_list.h"

#include <gtest/gtest.h>

#include <array>

#include "ifo_test_support.h"

namespace velundra {
namespace {

using Colours = std::array<std::uint8_t, 64>;

// Sixteen colours (Y, Cr, Cb) made from a seed, each followed by an unused byte.
Colours MakeColours(std::uint8_t seed, std::uint8_t unused = 0) {
    Colours c{};
    for (std::size_t e = 0; e < 16; ++e) {
        c[4 * e] = static_cast<std::uint8_t>(16 + e * 10 + seed);
        c[4 * e + 1] = static_cast<std::uint8_t>(128 + e + seed);
        c[4 * e + 2] = static_cast<std::uint8_t>(128 - e - seed);
        c[4 * e + 3] = unused;
    }
    return c;
}

class DistinctPalettes : public testing::ReaderTest {};

TEST_F(DistinctPalettes, EachDistinctPaletteIsKeptOnceInTheYCrCbLayout) {
    const Colours first = MakeColours(0);
    EXPECT_EQ(NewCheckPalette(first), 1);
    ASSERT_EQ(PaletteList().Count(), 1);
    Palette& kept = PaletteList().Item(1).Palette();
    ASSERT_EQ(kept.Count(), 16);
    EXPECT_EQ(kept.Item(2).Y, first[4]);
    EXPECT_EQ(kept.Item(2).Cr, first[5]);
    EXPECT_EQ(kept.Item(2).Cb, first[6]);
    EXPECT_EQ(kept.Item(2).U, 0);
    EXPECT_EQ(kept.Item(2).V, 0);

    // The unused bytes take no part.
    EXPECT_EQ(NewCheckPalette(MakeColours(0, 0xFF)), 1);
    EXPECT_EQ(PaletteList().Count(), 1);

    // One component of one colour differs.
    Colours second = first;
    second[4 * 15 + 2] ^= 1;
    EXPECT_EQ(NewCheckPalette(second), 2);
    EXPECT_EQ(NewCheckPalette(second), 2);

    // Agreeing with palette 1 in some colours and with palette 2 in the others is neither.
    Colours mixed = MakeColours(5);
    std::copy_n(first.begin(), 32, mixed.begin());
    std::copy_n(second.begin() + 32, 32, mixed.begin() + 32);
    mixed[4 * 15 + 2] = first[4 * 15 + 2] ^ 2;
    EXPECT_EQ(NewCheckPalette(mixed), 3);
    EXPECT_EQ(PaletteList().Count(), 3);
}

TEST_F(DistinctPalettes, AShortColourTableIsReported) {
    const std::array<std::uint8_t, 60> shortTable{};
    EXPECT_THROW(NewCheckPalette(shortTable), ProgramEnded);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_NE(view.errors[0].find("NewCells.NewCheckPalette"), std::string::npos);
    EXPECT_EQ(PaletteList().Count(), 0);
}

}  // namespace
}  // namespace velundra
