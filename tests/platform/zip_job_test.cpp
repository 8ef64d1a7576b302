// The zip job on the real libzip: what it packs is read back from the archive it wrote.
#include "platform/zip_job.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;
using platform::cZip;

// Parent folders are created first, so nested fixture paths need only one call. Binary mode keeps
// "\r\n" byte for byte, which the content and line-end checks rely on.
void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Entry name -> bytes (folders with an empty text); nullopt-like empty map when the
// archive cannot be opened. With a password, encrypted entries are read with it.
std::map<std::string, std::string> ReadBack(const fs::path& archive, const char* password = nullptr,
                                            std::string* comment = nullptr) {
    // Entries are keyed by name in a std::map, so they come out in byte order. "VTS_01/..." sorts
    // before "Velundra.LOG" because 'T' (0x54) comes before 'e' (0x65), and every expected name
    // list below is written in that order.
    std::map<std::string, std::string> entries;
    int error = 0;
    // If the archive is missing or cannot be opened, the empty map is returned. A test that
    // expects entries then fails on the comparison rather than crashing.
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (zip == nullptr) {
        return entries;
    }
    if (password != nullptr) {
        // The default password is used for each encrypted entry opened afterwards. With a wrong
        // one, zip_fopen_index fails and the entry is stored as "<unreadable>".
        zip_set_default_password(zip, password);
    }
    if (comment != nullptr) {
        int length = 0;
        // The comment comes back with its length rather than as a terminated string, so the copy
        // takes exactly that many bytes. An archive with no comment gives the empty text.
        const char* text = zip_get_archive_comment(zip, &length, 0);
        *comment = text != nullptr ? std::string(text, static_cast<std::size_t>(length)) : "";
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        std::string name = zip_get_name(zip, index, 0);
        std::string bytes;
        if (zip_file_t* file = zip_fopen_index(zip, index, 0)) {
            char buffer[4096];
            // Reads 4096 bytes at a time until zip_fread returns 0 at the end or a negative value
            // on error. The 70000-byte fixture takes 17 full reads and one of 368 bytes.
            for (zip_int64_t n; (n = zip_fread(file, buffer, sizeof buffer)) > 0;) {
                bytes.append(buffer, static_cast<std::size_t>(n));
            }
            zip_fclose(file);
        } else {
            bytes = "<unreadable>";
        }
        entries[name] = bytes;
    }
    // The archive was opened read-only, so discarding it closes it without writing anything back.
    zip_discard(zip);
    return entries;
}

// Names keep the map's sorted order, which is what lets tests compare against a fixed vector.
std::vector<std::string> Names(const std::map<std::string, std::string>& entries) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : entries) {
        names.push_back(name);
    }
    return names;
}

// A working folder as a job leaves it, with names in both cases.
class ZipJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        Write(dir / "Velundra.LOG", "main log\r\n");
        Write(dir / "notes.txt", "a note\n");
        Write(dir / "VTS_01/vts_01.avs", "script\r\n");
        Write(dir / "VTS_01/DEMUXED/deep/Index.LOG", "deep log");
        // At 70000 bytes this file is far larger than ReadBack's 4096-byte buffer, so its entry is
        // read back over many chunks.
        Write(dir / "VTS_01/subtitles/vts_01_0.vob", std::string(70000, 'v'));
        Write(dir / "VTS_01/SUBTITLES/other.vob", "not asked for");
        Write(dir / "SUBTITLES/VTS_01_0.VOB", "top level: the pattern asks for a folder above SUBTITLES");
        Write(dir / "VTS_01/movie.m2v", "video");
        job.BasePath(dir.path().string());
        job.ZipFile((dir / "Velundra_Files.zip").string());
        // Each progress event must carry a count of 1. The texts are kept so tests can pick out
        // the "adding" lines.
        job.Events.Progress = [this](std::int32_t count, const std::string& text) {
            EXPECT_EQ(count, 1);
            progress.push_back(text);
        };
    }

    // Turns on folder names and recursion and adds the four specs the packing tests share.
    // OptionsShapeTheEntries repeats the same specs on its own jobs.
    void SupportSpecs() {
        job.StoreFolderNames(true);
        job.RecurseSubDirs(true);
        for (const char* spec : {"*.log", "*.avs", "*.txt", "*/SUBTITLES/VTS_01_0.VOB"}) {
            job.AddFileSpec(spec);
        }
    }

    // One fixture instance exists per test, so the handler's capture of this stays valid for as
    // long as job can raise events.
    TempDir dir;
    cZip job;
    std::vector<std::string> progress;
};

TEST_F(ZipJobTest, PacksWhatTheSpecsMatchBelowTheBaseWithFolderNames) {
    SupportSpecs();
    // The working directory is recorded so the run can be shown to leave it where it was.
    const fs::path before = fs::current_path();
    job.Zip();
    ASSERT_TRUE(job.Success()) << job.Result();
    EXPECT_EQ(fs::current_path(), before);

    auto entries = ReadBack(dir / "Velundra_Files.zip");
    // Both .LOG files match the lower-case "*.log", so spec matching ignores case. Recursion finds
    // the three entries under VTS_01.
    EXPECT_EQ(Names(entries),
              (std::vector<std::string>{"VTS_01/DEMUXED/deep/Index.LOG", "VTS_01/subtitles/vts_01_0.vob",
                                        "VTS_01/vts_01.avs", "Velundra.LOG", "notes.txt"}));
    EXPECT_EQ(entries["VTS_01/subtitles/vts_01_0.vob"], std::string(70000, 'v'));
    EXPECT_EQ(entries["Velundra.LOG"], "main log\r\n");

    // One "adding" line per file, as the archive is written, with the holder's backslashes.
    std::vector<std::string> adding;
    for (const std::string& line : progress) {
        if (line.find("adding") != std::string::npos) {
            adding.push_back(line);
        }
    }
    // Five entries packed give five "adding" lines.
    EXPECT_EQ(adding.size(), 5u);
    // Progress texts use backslash separators, while the archive's entry names use forward
    // slashes.
    EXPECT_NE(std::find(adding.begin(), adding.end(), "  adding: VTS_01\\vts_01.avs"), adding.end());
}

TEST_F(ZipJobTest, OptionsShapeTheEntries) {
    struct Case {
        const char* what;
        std::function<void(cZip&)> set;
        std::vector<std::string> entries;
    };
    const std::vector<Case> cases = {
        {"without recursion a spec is followed name by name from the base folder",
         [](cZip& j) { j.StoreFolderNames(true); },
         {"VTS_01/subtitles/vts_01_0.vob", "Velundra.LOG", "notes.txt"}},
        {"a spec naming its folder, without recursion",
         [](cZip& j) { j.StoreFolderNames(true); j.AddFileSpec("vts_01/*.AVS"); },
         {"VTS_01/subtitles/vts_01_0.vob", "VTS_01/vts_01.avs", "Velundra.LOG", "notes.txt"}},
        {"without folder names the entries are the bare names",
         [](cZip& j) { j.RecurseSubDirs(true); },
         {"Index.LOG", "Velundra.LOG", "notes.txt", "vts_01.avs", "vts_01_0.vob"}},
        {"folder entries when asked for",
         [](cZip& j) { j.RecurseSubDirs(true); j.StoreFolderNames(true); j.StoreDirectories(true);
                       j.ClearFileSpecs(); j.AddFileSpec("*.avs"); },
         {"VTS_01/", "VTS_01/vts_01.avs"}},
    };
    // A fresh job per case keeps one case's options out of the next. Each starts from the same
    // four specs before its own setter runs.
    for (const Case& c : cases) {
        cZip fresh;
        fresh.BasePath(dir.path().string());
        fresh.ZipFile((dir / "out.zip").string());
        for (const char* spec : {"*.log", "*.avs", "*.txt", "*/SUBTITLES/VTS_01_0.VOB"}) {
            fresh.AddFileSpec(spec);
        }
        c.set(fresh);
        fresh.Zip();
        // The ASSERT stops the whole test at the first failing case, which is named by its text.
        ASSERT_TRUE(fresh.Success()) << c.what;
        EXPECT_EQ(Names(ReadBack(dir / "out.zip")), c.entries) << c.what;
    }
}

TEST_F(ZipJobTest, TheArchiveIsNeverPackedIntoItself) {
    job.RecurseSubDirs(true);
    job.StoreFolderNames(true);
    // With recursion, "*" would match the archive itself once the first run has written it.
    job.AddFileSpec("*");
    job.Zip();
    ASSERT_TRUE(job.Success());
    job.Zip();  // an archive from before stands where the new one goes
    ASSERT_TRUE(job.Success());
    auto entries = ReadBack(dir / "Velundra_Files.zip");
    EXPECT_EQ(entries.count("Velundra_Files.zip"), 0u);
    // The eight files written in SetUp, and nothing else: the earlier archive is not among them.
    EXPECT_EQ(entries.size(), 8u);
    // No file named after the archive plus a suffix may remain beside it after a successful run.
    for (const auto& e : fs::directory_iterator(dir.path())) {
        EXPECT_FALSE(e.path().filename().string().starts_with("Velundra_Files.zip.")) << e.path();
    }
}

TEST_F(ZipJobTest, HiddenFilesAndLinkedFoldersStayOut) {
    // Hidden by a leading dot, one in a hidden folder and one at the top; both match "*.log".
    Write(dir / ".cache/hidden.log", "hidden");
    Write(dir / ".hidden.log", "hidden");
    // If links were followed, a link back to the base folder would recurse without end, and one to
    // the root would walk the whole filesystem. The count of five below shows neither was entered.
    fs::create_directory_symlink(dir.path(), dir / "VTS_01/loop");
    fs::create_directory_symlink("/", dir / "root");
    SupportSpecs();
    job.Zip();
    ASSERT_TRUE(job.Success());
    EXPECT_EQ(ReadBack(dir / "Velundra_Files.zip").size(), 5u);

    // With hidden files included, the next run packs both dotted logs.
    job.IncludeSystemAndHiddenFiles(true);
    job.Zip();
    auto entries = ReadBack(dir / "Velundra_Files.zip");
    EXPECT_EQ(entries.count(".cache/hidden.log"), 1u);
    EXPECT_EQ(entries.count(".hidden.log"), 1u);
}

TEST_F(ZipJobTest, FailedRunsAreNoSuccessAndKeepAnEarlierArchive) {
    EXPECT_FALSE(job.Success()) << "nothing ran yet";
    // Before any run, Success is false and the result is kZipNotRun.
    EXPECT_EQ(job.Result(), cZip::kZipNotRun);

    // With no specs, the job answers kZipNothingToDo and creates no archive.
    job.Zip();  // no specs
    EXPECT_FALSE(job.Success());
    EXPECT_EQ(job.Result(), platform::kZipNothingToDo);
    EXPECT_FALSE(fs::exists(dir / "Velundra_Files.zip"));

    SupportSpecs();
    job.Zip();
    ASSERT_TRUE(job.Success());
    const std::string earlier = ReadFile(dir / "Velundra_Files.zip");

    // Cancelled while the second file is packed.
    int services = 0;
    // services counts the calls, and cancel is set on the second. The archive written by the
    // previous run must then survive unchanged.
    job.Events.Cancel = [&](const std::string&, bool& cancel) { cancel = ++services == 2; };
    job.Zip();
    EXPECT_FALSE(job.Success());
    EXPECT_EQ(job.Result(), platform::kZipAborted);
    EXPECT_EQ(ReadFile(dir / "Velundra_Files.zip"), earlier);
    // Cleared so that the following runs are not cancelled.
    job.Events.Cancel = nullptr;

    // A target whose folder is a file cannot be written, whoever runs the test.
    job.ZipFile((dir / "notes.txt" / "x.zip").string());
    job.Zip();
    EXPECT_FALSE(job.Success());
    // The unwritable target answers kZipCannotWrite rather than a generic failure.
    EXPECT_EQ(job.Result(), platform::kZipCannotWrite);

    // Neither the cancelled run nor the failed one may leave a temporary file beside the archive.
    for (const auto& e : fs::directory_iterator(dir.path())) {
        EXPECT_FALSE(e.path().filename().string().starts_with("Velundra_Files.zip.")) << e.path();
    }
}

TEST_F(ZipJobTest, AppendKeepsOtherEntriesAndDeleteTakesMatchesOut) {
    job.AddFileSpec("*.txt");
    job.Zip();
    job.ClearFileSpecs();
    job.AddFileSpec("*.LOG");
    // Without AllowAppend, this run replaces the archive, so notes.txt from the first run is gone.
    // Without recursion, "*.LOG" reaches only the top-level log.
    job.Zip();
    EXPECT_EQ(Names(ReadBack(dir / "Velundra_Files.zip")), std::vector<std::string>{"Velundra.LOG"});

    // With AllowAppend the archive is updated: Velundra.LOG stays and notes.txt is added.
    job.AllowAppend(true);
    job.ClearFileSpecs();
    job.AddFileSpec("*.txt");
    job.Zip();
    EXPECT_EQ(Names(ReadBack(dir / "Velundra_Files.zip")),
              (std::vector<std::string>{"Velundra.LOG", "notes.txt"}));

    job.ClearFileSpecs();
    job.AddFileSpec("*.log");
    // Delete removes the entries that match the current specs, so the lower-case "*.log" takes out
    // Velundra.LOG.
    job.Delete();
    EXPECT_TRUE(job.Success()) << "Delete leaves the last Zip's answer";
    EXPECT_EQ(Names(ReadBack(dir / "Velundra_Files.zip")), std::vector<std::string>{"notes.txt"});
}

TEST_F(ZipJobTest, LineEndsAreConvertedWhenAsked) {
    // The text holds a CRLF pair, a lone LF and a lone CR, then a 70000-byte run before a final
    // CRLF. Conversion is therefore also checked on a pair far into the file.
    Write(dir / "ends.txt", std::string("a\r\nb\nc\r") + std::string(70000, 'x') + "\r\n");
    job.AddFileSpec("ends.txt");
    job.ConvertCRLFToLF(true);
    // CRLF to LF turns only the pairs into LF; the lone CR and the lone LF stay as they are.
    job.Zip();
    EXPECT_EQ(ReadBack(dir / "Velundra_Files.zip")["ends.txt"],
              std::string("a\nb\nc\r") + std::string(70000, 'x') + "\n");
    job.ConvertCRLFToLF(false);
    // LF to CRLF gives the lone LF a CR but does not double the existing pairs. This run replaces
    // the archive from the run before.
    job.ConvertLFToCRLF(true);
    job.Zip();
    EXPECT_EQ(ReadBack(dir / "Velundra_Files.zip")["ends.txt"],
              std::string("a\r\nb\r\nc\r") + std::string(70000, 'x') + "\r\n");
}

TEST_F(ZipJobTest, PasswordAndCommentRequestsFollowTheRunsRules) {
    job.AddFileSpec("notes.txt");
    job.Encrypt(true);
    job.AddComment(true);
    std::vector<bool> confirms;
    // The answer has spaces on both sides, yet the archive opens with "secret", so they are
    // trimmed before use.
    std::string answer = "  secret  ";
    // The password is asked for twice, first without and then with confirm, each time with a
    // positive maximum length.
    job.Events.PasswordRequest = [&](std::string& password, std::int32_t max, bool confirm, bool&) {
        EXPECT_GT(max, 0);
        confirms.push_back(confirm);
        password = answer;
    };
    int comments = 0;
    job.Events.CommentRequest = [&](std::string& comment, bool&) {
        ++comments;
        // 300 characters are supplied, and the archive comment reads back cut to 255.
        comment = std::string(300, 'c');
    };
    job.Zip();
    ASSERT_TRUE(job.Success()) << job.Result();
    EXPECT_EQ(confirms, (std::vector<bool>{false, true}));
    std::string comment;
    EXPECT_EQ(ReadBack(dir / "Velundra_Files.zip", "secret", &comment)["notes.txt"], "a note\n");
    EXPECT_EQ(comment, std::string(255, 'c'));
    // With a wrong password the entry cannot be opened, so it reads as "<unreadable>".
    EXPECT_EQ(ReadBack(dir / "Velundra_Files.zip", "wrong")["notes.txt"], "<unreadable>");

    // An empty password cancels the run; the comment is then never asked for.
    confirms.clear();
    comments = 0;
    // Spaces alone trim to an empty password, which cancels the run after the first request.
    answer = "   ";
    job.Zip();
    EXPECT_FALSE(job.Success());
    EXPECT_EQ(confirms, std::vector<bool>{false});
    EXPECT_EQ(comments, 0);

    // The next run starts uncancelled and unconfirmed.
    confirms.clear();
    answer = "secret";
    job.Zip();
    EXPECT_TRUE(job.Success());
    EXPECT_EQ(confirms, (std::vector<bool>{false, true}));
}

TEST_F(ZipJobTest, TextsTooLongForTheHolderRaiseNoEvent) {
    // A relative path of more than 1024 bytes: its file is packed, its texts are not told.
    fs::path deep = dir.path();
    // Five folders of 240 letters plus a slash each give 1205 bytes. With "long.txt" that is 1213,
    // over the 1024-byte limit.
    std::string relative;
    for (int i = 0; i < 5; ++i) {
        const std::string name(240, static_cast<char>('a' + i));
        deep /= name;
        relative.append(name).push_back('/');
    }
    Write(deep / "long.txt", "x");
    int services = 0;
    // This handler only counts calls. It is expected to run for notes.txt and not for the long
    // path.
    job.Events.Cancel = [&](const std::string&, bool&) { ++services; };
    job.RecurseSubDirs(true);
    job.StoreFolderNames(true);
    job.AddFileSpec("*.txt");
    job.Zip();
    ASSERT_TRUE(job.Success());
    EXPECT_EQ(ReadBack(dir / "Velundra_Files.zip").count(relative + "long.txt"), 1u);
    EXPECT_EQ(services, 1) << "notes.txt only";
    // Likewise there is only one progress text, the one for notes.txt.
    EXPECT_EQ(progress.size(), 1u);
}

TEST(ZipJobAccessors, NewJobDefaultsAndEveryOptionReadsBackWhatWasWritten) {
    cZip job;
    EXPECT_FALSE(job.StoreDirectories());
    EXPECT_FALSE(job.StoreFolderNames());
    EXPECT_FALSE(job.RecurseSubDirs());
    EXPECT_EQ(job.MessageLevel(), 2);
    // A new job has NoDirectoryEntries and JunkFolderNames at 1 in the raw options, matching
    // StoreDirectories and StoreFolderNames reading false.
    EXPECT_EQ(job.Options().NoDirectoryEntries, 1);
    EXPECT_EQ(job.Options().JunkFolderNames, 1);
    EXPECT_EQ(job.FileSpecCount(), 0);
    EXPECT_TRUE(job.ZipFile().empty());
    EXPECT_TRUE(job.BasePath().empty());

    using Flag = std::pair<bool (cZip::*)() const, void (cZip::*)(bool)>;
    const std::vector<Flag> flags = {
        {&cZip::Encrypt, &cZip::Encrypt},
        {&cZip::AddComment, &cZip::AddComment},
        {&cZip::IncludeSystemAndHiddenFiles, &cZip::IncludeSystemAndHiddenFiles},
        {&cZip::StoreVolumeLabel, &cZip::StoreVolumeLabel},
        {&cZip::StoreDirectories, &cZip::StoreDirectories},
        {&cZip::StoreFolderNames, &cZip::StoreFolderNames},
        {&cZip::RecurseSubDirs, &cZip::RecurseSubDirs},
        {&cZip::UpdateOnlyIfNewer, &cZip::UpdateOnlyIfNewer},
        {&cZip::FreshenFiles, &cZip::FreshenFiles},
        {&cZip::ConvertCRLFToLF, &cZip::ConvertCRLFToLF},
        {&cZip::ConvertLFToCRLF, &cZip::ConvertLFToCRLF},
        {&cZip::AllowAppend, &cZip::AllowAppend},
    };
    // Each flag is set true, false, true, so a setter that only sets, only clears or toggles is
    // caught.
    for (const auto& [read, write] : flags) {
        for (bool value : {true, false, true}) {
            (job.*write)(value);
            EXPECT_EQ((job.*read)(), value);
        }
    }
    job.RecurseSubDirs(true);
    // The raw field for recursion holds 2 when it is on, not 1.
    EXPECT_EQ(job.Options().RecurseSubDirs, 2);
    job.Options().AllowAppend = 2;  // whatever else an archiver may leave there
    // A raw 2 in AllowAppend reads as false, so the getter does not take every nonzero value as
    // on.
    EXPECT_FALSE(job.AllowAppend());

    // Levels 0 to 2 are kept; 3 is ignored and leaves the previous level in place.
    for (std::int32_t level : {0, 1, 2}) {
        job.MessageLevel(level);
        EXPECT_EQ(job.MessageLevel(), level);
        job.MessageLevel(3);
        EXPECT_EQ(job.MessageLevel(), level);
    }

    job.AddFileSpec("*.log");
    job.AddFileSpec("*.avs");
    EXPECT_EQ(job.FileSpecCount(), 2);
    // FileSpec counts from 1: the second spec added is item 2, and 0 and 3 are out of range.
    EXPECT_EQ(job.FileSpec(2), "*.avs");
    EXPECT_THROW(job.FileSpec(0), std::out_of_range);
    EXPECT_THROW(job.FileSpec(3), std::out_of_range);
    job.ClearFileSpecs();
    EXPECT_EQ(job.FileSpecCount(), 0);
}

}  // namespace
}  // namespace velundra::testing
