// The palette replacement pairs the language units and program chains of a repaired IFO
// with the model's languages and program chains and writes the source's colours back. Small
// images of known layout; every byte but the colours must come back unchanged.
#include <optional>
#include <vector>

#include "model/model.h"
#include "pipeline/authoring/damaged_ifo.h"
#include "pipeline/authoring/ifo_test_images.h"
#include "pipeline/authoring/palette_replacement.h"
#include "pipeline/pipeline_fixture.h"

namespace velundra {
namespace {

using testing::Bytes;
using testing::PipelineTest;
using testing::PutU16;
using testing::PutU32;

constexpr std::size_t kPgcSize = 0xEC;

// An IFO image whose menu program chain table (at sector 1) holds one language unit per
// entry of `units`, each with program chains of the given cell counts; every colour table
// entry reads 00 AA AA AA.
struct MenuImage {
    Bytes bytes;
    std::vector<std::vector<std::size_t>> pgcs;  // byte offset of each unit's program chains

    MenuImage(bool videoManager, const std::vector<std::vector<int>>& units) {
        bytes.assign(2 * testing::kSectorBytes, 0x55);
        PutU32(bytes, 0xC8, 0);
        PutU32(bytes, 0xD0, 0);
        PutU32(bytes, videoManager ? 0xC8 : 0xD0, 1);
        const std::size_t table = testing::kSectorBytes;
        PutU16(bytes, table, static_cast<std::uint16_t>(units.size()));
        std::size_t at = 8 + 8 * units.size();
        for (std::size_t i = 0; i < units.size(); ++i) {
            PutU32(bytes, table + 8 + 8 * i + 4, static_cast<std::uint32_t>(at));
            const std::size_t unit = table + at;
            PutU16(bytes, unit, static_cast<std::uint16_t>(units[i].size()));
            std::size_t pgcAt = 8 + 8 * units[i].size();
            pgcs.emplace_back();
            for (std::size_t j = 0; j < units[i].size(); ++j) {
                PutU32(bytes, unit + 8 + 8 * j + 4, static_cast<std::uint32_t>(pgcAt));
                const std::size_t pgc = unit + pgcAt;
                bytes[pgc + 3] = static_cast<std::uint8_t>(units[i][j]);
                for (std::size_t k = 0; k < 16; ++k) {
                    bytes[pgc + 0xA4 + 4 * k] = 0;
                    std::fill_n(bytes.begin() + static_cast<long>(pgc + 0xA5 + 4 * k), 3, 0xAA);
                }
                pgcs.back().push_back(pgc);
                pgcAt += kPgcSize;
            }
            at += pgcAt;
        }
    }
};

// The colours model program chain p of language l is given: Y, Cr and Cb told apart.
std::uint8_t Y(int l, int p, int k) {
    return static_cast<std::uint8_t>(16 + 40 * l + 8 * p + k);
}
std::uint8_t Cr(int l, int p, int k) {
    return static_cast<std::uint8_t>(Y(l, p, k) + 1);
}
std::uint8_t Cb(int l, int p, int k) {
    return static_cast<std::uint8_t>(Y(l, p, k) + 2);
}

class PaletteReplacementTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            DiscVTS().Add(0, "", "", "");
        }
    }

    // Languages of the model item; per language its program chains, true for one with a
    // palette (a program chain without cells has none).
    void Model(std::int64_t item, const std::vector<std::vector<bool>>& languages) {
        Language& list = DiscVTS().Item(item).Language();
        list.Clear();
        for (std::size_t l = 0; l < languages.size(); ++l) {
            auto language = list.Add(static_cast<std::int16_t>(languages[l].size()), "en");
            for (std::size_t p = 0; p < languages[l].size(); ++p) {
                auto pgc = language->PGC_Number().Add(0);
                for (int k = 0; languages[l][p] && k < 16; ++k) {
                    const int li = static_cast<int>(l + 1), pi = static_cast<int>(p + 1);
                    pgc->Palette().Add(Y(li, pi, k), Cr(li, pi, k), Cb(li, pi, k), 0, 0);
                }
            }
        }
    }
};

// Where the colours of one program chain of the image come from.
struct From {
    int language;  // 0: its own colours stay
    int pgc;
};

TEST_F(PaletteReplacementTest, UnitsAndProgramChainsTakeTheirModelPalettes) {
    struct Case {
        const char* what;
        std::vector<std::vector<int>> units;  // cells per program chain
        std::vector<std::vector<bool>> model;
        std::vector<std::vector<From>> expected;
    };
    const std::vector<Case> cases = {
        {"as many units as languages: a language without menus leaves its unit alone",
         {{1, 1}, {1}},
         {{true, true}, {}},
         {{{1, 1}, {1, 2}}, {{0, 0}}}},
        {"three units against two languages: the third takes the second's",
         {{2}, {1}, {1}},
         {{true}, {true}},
         {{{1, 1}}, {{2, 1}}, {{2, 1}}}},
        {"more units than languages: each takes the next language with menus",
         {{1}, {1}},
         {{}, {}, {true}},
         {{{3, 1}}, {{3, 1}}}},
        {"a program chain without cells, one the model keeps no palette for, a surplus one",
         {{1, 0, 1, 1}},
         {{true, true, false}},
         {{{1, 1}, {0, 0}, {0, 0}, {0, 0}}}},
        {"no language has menus", {{1}, {1}}, {{}, {}, {}}, {{{0, 0}}, {{0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model(2, c.model);
        const MenuImage image(false, c.units);
        Bytes expected = image.bytes;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            for (std::size_t j = 0; j < c.expected[i].size(); ++j) {
                const From f = c.expected[i][j];
                for (int k = 0; f.language && k < 16; ++k) {
                    const std::size_t entry =
                        image.pgcs[i][j] + 0xA4 + 4 * static_cast<std::size_t>(k);
                    expected[entry + 1] = Y(f.language, f.pgc, k);
                    expected[entry + 2] = Cr(f.language, f.pgc, k);
                    expected[entry + 3] = Cb(f.language, f.pgc, k);
                }
            }
        }
        EXPECT_EQ(ReplacePalette("/d/VIDEO_TS/VTS_01_0.IFO", image.bytes), expected);
    }
}

// A source program chain without cells has no palette in the model; dvdauthor writes such
// menus (commands only), and asking the model for it used to end the program.
TEST_F(PaletteReplacementTest, AMenuWithoutSourcePaletteKeepsItsColoursAndIsLogged) {
    Model(2, {{false}});
    const MenuImage image(false, {{1}});
    EXPECT_EQ(ReplacePalette("/d/VIDEO_TS/VTS_01_0.IFO", image.bytes), image.bytes);
    EXPECT_NE(MainLogText().find("keeps its colours: the source PGC has no palette"),
              std::string::npos);
}

// The kind and model item come from the file name alone, in any case: a video manager kept
// under a folder whose name holds "VTS" once took a title set's table and item.
TEST_F(PaletteReplacementTest, TheFileNameNamesTheModelItemAndTable) {
    struct Case {
        const char* path;
        bool videoManager;
        std::int64_t item;
    };
    for (const Case& c :
         {Case{"/d/VTS_backup/VIDEO_TS/VIDEO_TS.IFO", true, 1},
          Case{"/d/video_ts/video_ts.ifo", true, 1}, Case{"/d/VIDEO_TS/vts_02_0.ifo", false, 3}}) {
        SCOPED_TRACE(c.path);
        for (std::int64_t i = 1; i <= 3; ++i) {
            Model(i, {{i == c.item}});
        }
        const MenuImage image(c.videoManager, {{1}});
        const Bytes out = ReplacePalette(c.path, image.bytes);
        const std::size_t entry = image.pgcs[0][0] + 0xA4;
        EXPECT_EQ(out[entry + 1], Y(1, 1, 0));
        EXPECT_EQ(out[entry + 63], Cb(1, 1, 15));
    }
}

TEST_F(PaletteReplacementTest, AColourOutsideAByteOrAPathThatNamesNoIfoEndsTheProgram) {
    Model(2, {{true}});
    DiscVTS().Item(2).Language().Item(1).PGC_Number().Item(1).Palette().Item(3).U = 300;
    EXPECT_THROW(ReplacePalette("/d/VIDEO_TS/VTS_01_0.IFO", MenuImage(false, {{1}}).bytes),
                 ProgramEnded);

    Model(2, {{true}});
    EXPECT_THROW(ReplacePalette("/d/VIDEO_TS/VTS_01_1.VOB", MenuImage(false, {{1}}).bytes),
                 ProgramEnded);
}

// The image comes from the authoring tool: a table outside it is the file's fault, which the
// IFO repair refuses, naming the file and the offset.
TEST_F(PaletteReplacementTest, ATableOutsideTheImageIsRefusedNamingTheFileAndOffset) {
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"language units beyond the image", testing::kSectorBytes, 500u << 16, "Subscript"},
        {"a unit that starts beyond the image", testing::kSectorBytes + 12, 0x100000, "unit 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model(2, {{true}});
        MenuImage image(false, {{1}});
        PutU32(image.bytes, c.at, c.value);
        try {
            ReplacePalette("/d/VIDEO_TS/VTS_01_0.IFO", image.bytes);
            ADD_FAILURE() << "not refused";
        } catch (const DamagedIfo& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("/d/VIDEO_TS/VTS_01_0.IFO"), std::string::npos) << what;
            EXPECT_NE(what.find("offset"), std::string::npos) << what;
            EXPECT_NE(what.find(c.named), std::string::npos) << what;
        }
        EXPECT_TRUE(view.errors.empty());
    }
}

}  // namespace
}  // namespace velundra
