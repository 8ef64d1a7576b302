/*
 * Checks how version-resource text and the fixed file version are read from PE executables.
 * GetFVinfo takes a path and a string name. DisplayVerInfo reads the shared VersionFile and writes
 * FileVersionText. GetFVstring looks up a table and name in what ReadVersionData returned. Fixture
 * executables come from the build, and a test skips when one is absent. Damaged inputs are copies
 * of a fixture that are cut short or have one 16-bit field overwritten.
 */
#include "core/version_resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/pe_version_data.h"
#include "support/test_env.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;

// The executables made at build time by tests/fixtures/make_pe_fixtures.sh; empty when the
// cross tools were missing.
fs::path Fixture(const std::string& name) {
#ifdef VELUNDRA_PE_FIXTURES
    const fs::path file = fs::path(VELUNDRA_PE_FIXTURES) / name;
    if (fs::exists(file)) {
        return file;
    }
#endif
    // An empty path is what FIXTURE_OR_SKIP tests for; it comes back both when no fixture folder
    // was compiled in and when the named file is absent.
    return {};
}

// This is a macro rather than a function because GTEST_SKIP returns from the enclosing test body;
// used inside a loop, it ends the whole test at the first missing fixture, so later cases do not
// run either.
#define FIXTURE_OR_SKIP(var, name)                                    \
    const fs::path var = Fixture(name);                               \
    if (var.empty()) {                                                \
        GTEST_SKIP() << name << " was not made (MinGW-w64 missing?)"; \
    }

void WriteBytes(const fs::path& file, const std::string& bytes) {
    // Binary mode writes every byte as given, and the unnamed stream is closed at the end of the
    // statement.
    std::ofstream(file, std::ios::binary) << bytes;
}

// Widens ASCII to UTF-16LE by following each byte with a zero byte, so "AB" becomes A,0,B,0; keys
// in a version resource are stored that way, which lets find() locate them in the raw file.
std::string Utf16(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

// Stores value little-endian at offset at: 0x1234 puts 0x34 at at and 0x12 at at+1. The caller
// must keep at+1 inside bytes.
void PutU16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

class VersionResource : public ::testing::Test {
protected:
    // VersionFile and FileVersionText are shared state, written by the tests and read or written
    // by DisplayVerInfo; clearing them keeps one test's values out of later tests.
    void TearDown() override {
        VersionFile.clear();
        FileVersionText.clear();
    }
    TempDir dir;
};

TEST_F(VersionResource, DescriptionFromTheListedStringTable) {
    struct Case {
        const char* file;
        const char* name;
        std::string expected;
    } cases[] = {
        {"described64.exe", "FileDescription", "Sample Encoder Basic Edition"},
        {"described64.exe", "ProductName", "\xC3\x89" "chantillon Encoder"},
        // Listed as 0409 / 0000: found under 04090000, not under the table before it.
        {"codepage0.exe", "FileDescription", "Code Page Zero Tool"},
        {"nodescription.exe", "FileDescription", ""},
        {"noversion.exe", "FileDescription", ""},
        {"plain.exe", "FileDescription", ""},
        {"described32.exe", "FileDescription", "Sample Encoder Basic Edition"},
    };
    for (const auto& c : cases) {
        FIXTURE_OR_SKIP(file, c.file);
        EXPECT_EQ(GetFVinfo(file.string(), c.name), c.expected) << c.file << " " << c.name;
    }
}

TEST_F(VersionResource, FilesThatAreNoExecutablesHaveNoDescription) {
    WriteBytes(dir / "notes.txt", "FileDescription: not a program\r\n");
    WriteBytes(dir / "empty.exe", "");
    WriteBytes(dir / "mz.exe", "MZ");
    std::string badPointer(64, '\0');
    badPointer[0] = 'M';
    badPointer[1] = 'Z';
    // Bytes 0x3C to 0x3F hold the PE header offset little-endian; with F0 and 7F at its ends it
    // reads 0x7F0000F0, far beyond this 64-byte file.
    badPointer[0x3C] = '\xF0';  // the PE header would stand far past the end
    badPointer[0x3F] = '\x7F';
    WriteBytes(dir / "pointer.exe", badPointer);
    fs::create_directory(dir / "folder.exe");
    for (const char* name : {"notes.txt", "empty.exe", "mz.exe", "pointer.exe", "folder.exe",
                             "missing.exe"}) {
        EXPECT_EQ(GetFVinfo((dir / name).string(), "FileDescription"), "") << name;
    }
}

TEST_F(VersionResource, DisplayVerInfoWritesTheFixedFileVersion) {
    struct Case {
        const char* file;
        const char* expected;
    } cases[] = {
        {"described64.exe", "2.67.0.27"},
        {"codepage0.exe", "3.1.40000.65535"},
        {"described32.exe", "2.67.0.27"},
    };
    for (const auto& c : cases) {
        FIXTURE_OR_SKIP(file, c.file);
        FileVersionText = "previous";
        VersionFile = file.string();
        DisplayVerInfo();
        EXPECT_EQ(FileVersionText, c.expected) << c.file;
    }
}

TEST_F(VersionResource, DisplayVerInfoLeavesTheVersionWithoutResource) {
    FIXTURE_OR_SKIP(noVersion, "noversion.exe");
    FIXTURE_OR_SKIP(plain, "plain.exe");
    WriteBytes(dir / "notes.txt", "text");
    for (const fs::path& file : {noVersion, plain, dir / "notes.txt", dir / "missing.exe"}) {
        // FileVersionText is left as it was, not cleared, when the file has no version resource or
        // cannot be read as an executable.
        FileVersionText = "1.2.3.4";
        VersionFile = file.string();
        DisplayVerInfo();
        EXPECT_EQ(FileVersionText, "1.2.3.4") << file;
    }
}

TEST_F(VersionResource, GetFVstringLooksUpByTableAndName) {
    FIXTURE_OR_SKIP(file, "described64.exe");
    const auto data = ReadVersionData(file);
    ASSERT_TRUE(data.has_value());
    // The lower-case pair on the next line shows that the table key and the name are matched
    // without regard to case; an unknown table, an unknown name or empty data all give an empty
    // string.
    EXPECT_EQ(GetFVstring(*data, "040904B0", "FileDescription"), "Sample Encoder Basic Edition");
    EXPECT_EQ(GetFVstring(*data, "040904b0", "filedescription"), "Sample Encoder Basic Edition");
    EXPECT_EQ(GetFVstring(*data, "04070000", "FileDescription"), "");
    EXPECT_EQ(GetFVstring(*data, "040904B0", "CompanyName"), "");
    EXPECT_EQ(GetFVstring({}, "040904B0", "FileDescription"), "");
}

// Every cut of a real executable reads as no version resource, or (once the whole resource
// is in) as the right one; nothing is read past the end.
TEST_F(VersionResource, TruncatedExecutables) {
    FIXTURE_OR_SKIP(file, "described64.exe");
    const std::string whole = ReadFile(file);
    const std::size_t key = whole.find(Utf16("FileDescription"));
    ASSERT_NE(key, std::string::npos);
    const fs::path cut = dir / "cut.exe";
    for (std::size_t length = 0; length < whole.size(); length += 13) {
        WriteBytes(cut, whole.substr(0, length));
        const std::string description = GetFVinfo(cut.string(), "FileDescription");
        // A cut that ends at or before the first byte of the key cannot hold the description. Past
        // that point a partial resource may still read as empty, but never as other text.
        if (length <= key) {
            EXPECT_EQ(description, "") << "cut at " << length;
        } else {
            EXPECT_TRUE(description.empty() || description == "Sample Encoder Basic Edition")
                << "cut at " << length << ": " << description;
        }
        FileVersionText = "previous";
        VersionFile = cut.string();
        DisplayVerInfo();
        // DisplayVerInfo likewise either leaves the earlier value or writes the whole version,
        // never a part of it.
        EXPECT_TRUE(FileVersionText == "previous" || FileVersionText == "2.67.0.27")
            << "cut at " << length << ": " << FileVersionText;
    }
}

TEST_F(VersionResource, DamagedLengthsReadAsMissing) {
    FIXTURE_OR_SKIP(file, "described64.exe");
    const std::string whole = ReadFile(file);
    const std::size_t root = whole.find(Utf16("VS_VERSION_INFO"));
    const std::size_t description = whole.find(Utf16("FileDescription"));
    ASSERT_NE(root, std::string::npos);
    ASSERT_NE(description, std::string::npos);
    // A version block begins with three 16-bit words (its length, its value length and its type)
    // before its UTF-16 key, so each length field lies six bytes before the key found.
    const std::size_t lengthOfRoot = root - 6;
    const std::size_t lengthOfString = description - 6;

    struct Case {
        const char* what;
        std::size_t at;
        std::uint16_t value;
        const char* expected;
    } cases[] = {
        {"root longer than the resource", lengthOfRoot, 0xFFFF, ""},
        {"root shorter than its header", lengthOfRoot, 2, ""},
        {"string of length 0", lengthOfString, 0, ""},
        {"string past its table", lengthOfString, 0x7FFF, ""},
        {"string cut inside its key", lengthOfString, 10, ""},
    };
    for (const auto& c : cases) {
        std::string damaged = whole;
        PutU16(damaged, c.at, c.value);
        WriteBytes(dir / "damaged.exe", damaged);
        EXPECT_EQ(GetFVinfo((dir / "damaged.exe").string(), "FileDescription"), c.expected)
            << c.what;
    }
}

TEST_F(VersionResource, DamagedSectionCountReadsAsMissing) {
    FIXTURE_OR_SKIP(file, "described64.exe");
    std::string damaged = ReadFile(file);
    const auto pe = static_cast<std::size_t>(static_cast<unsigned char>(damaged[0x3C])) |
                    static_cast<std::size_t>(static_cast<unsigned char>(damaged[0x3D])) << 8;
    // The PE header's four-byte signature is followed by the two-byte machine field, so pe + 6 is
    // the section count.
    PutU16(damaged, pe + 6, 0xFFFF);  // 65535 section headers would need 2.6 MB
    WriteBytes(dir / "damaged.exe", damaged);
    EXPECT_EQ(GetFVinfo((dir / "damaged.exe").string(), "FileDescription"), "");
}

}  // namespace
}  // namespace velundra
