// Linux shows a disc's ISO 9660 names in lower case by default, and copies made from such a
// mount keep them. A lower-case copy of each test disc, every name in it lower-cased, must
// give the same source tree and the same model as the disc itself: only the case of the
// names in the paths may differ. (A disc with mixed names does not show the fault: a test
// of the menu-language scan covers that.)
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "ifo_test_support.h"
#include "platform/text.h"
#include "reader/ifo_reader.h"
#include "reader/source_tree.h"
#include "reader/source_tree_fixture.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::IfoFileName;
using testing::TestDisc;

using testing::kPlainDiscs;

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// target/video_ts holding the disc's files under their lower-case names.
fs::path LowerCaseCopy(const std::string& disc, const fs::path& target) {
    const fs::path folder = target / "video_ts";
    fs::create_directories(folder);
    for (const fs::directory_entry& e : fs::directory_iterator(TestDisc(disc).VideoTs())) {
        fs::copy_file(e.path(), folder / Lower(e.path().filename().string()));
    }
    return folder;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The source tree, node by node: key, marks, and the text with the folder taken out and
// the names upper-cased.
class LowerCaseTree : public testing::SourceTreeTest {
protected:
    std::vector<std::string> Snapshot(const std::string& folder) {
        std::vector<std::string> nodes;
        for (const std::string& key : platform::TreeOrder(Tree())) {
            std::string text = Tree().Text(key);
            Replace(text, folder, "<folder>");
            nodes.push_back(key + " " + Marks(key) + " " + platform::UpperCase(text));
        }
        return nodes;
    }
};

TEST_F(LowerCaseTree, ALowerCaseCopyGivesTheTreeOfTheDisc) {
    // Menus chosen by the kind of their names: a test of the names themselves.
    Options().AutoSelectVMG = 1;
    Options().AutoSelectVTS = 1;
    for (const std::string& disc : kPlainDiscs) {
        SCOPED_TRACE(disc);
        const std::string original = TestDisc(disc).VideoTs().string();
        ReLoadMenus(original);
        const std::vector<std::string> expected = Snapshot(original);
        ASSERT_GT(expected.size(), 4u);

        const fs::path copy = LowerCaseCopy(disc, dir / disc);
        ReLoadMenus(copy.string());
        EXPECT_EQ(Snapshot(copy.string()), expected);
        // The nodes name the files as they are, so that the run finds them.
        EXPECT_EQ(platform::FullPath(Tree(), "chk1").substr(0, copy.string().size() + 13),
                  copy.string() + "/video_ts.vob");

        // Read from the drive, whose folder is VIDEO_TS to the program.
        view.drives[platform::DriveListId::Source] = {(dir / disc).string()};
        view.selectedDrive[platform::DriveListId::Source] = 0;
        ReLoadMenus("");
        EXPECT_EQ(Snapshot(copy.string()), expected);
    }
}

// The model, field by field where the reader sets one, with the paths of the copy's IFOs
// put back to the disc's.
std::string ModelText() {
    std::ostringstream out;
    long position = 0;
    for (VTS_Properties& set : DiscVTS()) {
        out << "set " << ++position << " " << set.OriginalIfo << "\n";
        for (Video_Properties& video : set.Video()) {
            out << " video " << video.Standard << " " << video.Size << " " << video.Aspect_Ratio
                << " " << video.Display_Mode << " " << video.SubStream_Quantity << "\n";
            for (VobID_Properties& vob : video.VobId()) {
                for (CellID_Properties& cell : vob.CellId()) {
                    out << "  cell " << cell.Frames << " " << cell.BCD << " " << cell.CellPause
                        << " " << cell.CellCommand << " " << cell.Angle << " "
                        << cell.PGC_Number().Count() << "\n";
                }
            }
        }
        for (Audio_Properties& audio : set.Audio()) {
            out << " audio " << audio.Audio_Type << " " << audio.Language << "\n";
        }
        for (VOB_ID_Properties& vob : set.Vob_Id()) {
            out << " vob " << vob.Dummy << " " << vob.SUB_STREAM().Count() << "\n";
            for (CELL_ID_Properties& cell : vob.CELL_ID()) {
                out << "  cell " << cell.VTSM_START << " " << cell.VTSM_END << " " << cell.Frames
                    << "\n";
            }
        }
        for (Language_Properties& unit : set.Language()) {
            out << " unit " << unit.Language_Folder << " " << unit.PGC_Quantity << "\n";
            for (PGC_Number_Properties& pgc : unit.PGC_Number()) {
                out << "  pgc " << pgc.PGC_Type << " " << pgc.Palette_Number << " " << pgc.UOPString
                    << " " << pgc.GoUp_PGC << " " << pgc.Still_Time << "\n";
                for (PRE_COMMANDS_Properties& c : pgc.PRE_COMMANDS()) {
                    out << "   pre " << c.Command << "\n";
                }
                for (POST_COMMAND_Properties& c : pgc.POST_COMMAND()) {
                    out << "   post " << c.Command << "\n";
                }
                for (CELL_COMMAND_Properties& c : pgc.CELL_COMMAND()) {
                    out << "   cell " << c.Command << "\n";
                }
                for (PG_Properties& program : pgc.PG()) {
                    out << "   pg";
                    for (Cell_Ref_Properties& ref : program.cell_ref()) {
                        out << " " << ref.Vob_Id << "/" << ref.CELL_ID;
                    }
                    out << "\n";
                }
            }
        }
    }
    for (VTS_Properties& set : TitleVTS()) {
        for (TITLES_Properties& title : set.TITLES()) {
            out << "title " << title.TitleNumber << " " << title.VTS << " " << title.VTS_TTN << " "
                << title.Chapter_Count << " " << title.PGC_Number().Count() << "\n";
        }
    }
    out << "palettes " << PaletteList().Count() << " jumps " << TitleJumpList().Count() << "\n";
    return out.str();
}

class LowerCaseModel : public testing::ReaderTest {
protected:
    // The job's reading of a disc folder, its IFOs named as the program names them: the
    // model's text and the main log's.
    std::pair<std::string, std::string> Read(const fs::path& folder, long sets,
                                             const std::string& log) {
        StartJobModel();
        VideoStandard.clear();
        LogToFile();
        MainLog.File((dir / log).string());
        for (long position = 1; position <= sets + 1; ++position) {
            GetIFOParams((folder / IfoFileName(position)).string(), true, "ALL", position == 1);
        }
        return {ModelText(), testing::ReadFile(dir / log)};
    }
};

TEST_F(LowerCaseModel, ALowerCaseCopyGivesTheModelOfTheDisc) {
    for (const std::string& disc : kPlainDiscs) {
        SCOPED_TRACE(disc);
        const long sets = TestDisc(disc).Oracle().Number("title_sets");
        const fs::path original = TestDisc(disc).VideoTs();
        const auto [model, log] = Read(original, sets, disc + "-disc.log");
        ASSERT_TRUE(view.errors.empty());

        const fs::path copy = LowerCaseCopy(disc, dir / disc);
        auto [copyModel, copyLog] = Read(copy, sets, disc + "-copy.log");
        ASSERT_TRUE(view.errors.empty()) << view.errors[0];
        for (long position = 1; position <= sets + 1; ++position) {
            const std::string name = IfoFileName(position);
            const std::string copied = (copy / Lower(name)).string();
            const std::string read = (original / name).string();
            for (std::string* text : {&copyModel, &copyLog}) {
                Replace(*text, copied, read);
                // Framed log headings are in capitals.
                Replace(*text, platform::UpperCase(copied), platform::UpperCase(read));
            }
        }
        EXPECT_EQ(copyModel, model);
        EXPECT_EQ(copyLog, log);
        EXPECT_NE(model.find("pgc "), std::string::npos);
        EXPECT_NE(log.find("##FRAMES"), std::string::npos);
    }
}

}  // namespace
}  // namespace velundra
