/*
 * Runs a self-contained test in the program folder to decide whether SoftEncode needs its registry
 * keys deleted before each run. RunTest chains the steps: CCE encodes a blank clip's audio,
 * BeSweet converts it to WAV, and SoftEncode encodes that WAV three times from a batch file. The
 * outcome is judged by SoftEncodeClosed, a flag shared with the wait code, which is set when a
 * hanging SoftEncode had to be closed. A hang leads to a second pass with a registry-deleting call
 * before each run. SoftEncodeTest marks the run as a test for its whole span.
 */
#include "pipeline/video/soft_encode_stability.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/batch_line.h"
#include "core/file_helpers.h"
#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "core/system_folders.h"
#include "pipeline/video/encoder_side_files.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

constexpr int kCceNotAvailable = 29;

constexpr const char* kClip =
    "BlankClip(length=1000, width=720, height=576, fps=25, color=$000000, audio_rate=48000, "
    "stereo=true, sixteen_bit=true)";

// The SoftEncode parameter file that every test run reads through its -P option.
constexpr const char* kIniLines[] = {
    "[Parameters]", "DataRate=224",      "SampleRate=0",    "UseLFE=Off",
    "CodeMode=2",   "BSMode=0",          "DlgNorm=-27dB",   "DolbySurround=0",
    "CopyRight=On", "Original=On",       "CompressionType=1", "Deemphasis=Off",
    "DCFilter=On",  "BandWidthFilter=On", "RFCmpInUse=On",
};

// The test's files, all in the program folder.
struct TestFiles {
    fs::path folder = platform::ProgramFolder();
    fs::path File(const std::string& name) const { return folder / name; }
    fs::path Encoding(int k) const {
        return File("SoftEncodeTest" + std::to_string(k) + ".AC3");
    }
};

void WriteLines(const fs::path& file, std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += platform::kLineEnd;
    }
    platform::WriteAnsiFile(file, text);
}

bool Exists(const fs::path& file) { return platform::FindIgnoringCase(file).has_value(); }

// Outputs of an earlier test must not pass for this one's.
void RemoveOutputs(const TestFiles& files) {
    std::vector<fs::path> outputs = {files.File("SoftEncodeTest.mpa"),
                                     files.File("SoftEncodeTest.wav")};
    // The three SoftEncode outputs SoftEncodeTest1 to SoftEncodeTest3.AC3 are cleared as well, so
    // AnyEncoding later cannot find one left from an earlier test.
    for (int k = 1; k <= 3; ++k) {
        outputs.push_back(files.Encoding(k));
    }
    for (const fs::path& output : outputs) {
        if (const auto found = platform::FindIgnoringCase(output)) {
            fs::remove(*found);
        }
    }
}

void CouldNotRun(const std::string& step) {
    const std::string text = "SoftEncode test could not run: " + step;
    LogWindow(text, false);
    platform::View().ShowMessage({text, "SoftEncode Stability Test", platform::MessageButtons::Ok,
                                  platform::MessageIcon::Exclamation});
}

// Encodes the clip's audio with CCE, as the encoding stage starts it; false when it could
// not be started (told already).
bool EncodeClipAudio(const TestFiles& files) {
    const Temp_Settings_Properties& run = Run();
    const std::string list = platform::ToolPath(files.File("SoftEncodeTest.ecl").string());
    // CCE 2.7 and the Basic edition are run directly on the list. Any other version goes through
    // EclCCE in the program folder, with extra flags.
    if (run.CCEVersion.substr(0, 3) == "2.7" || run.CCEBasic) {
        if (run.CCEPath.empty() || !FileExists(run.CCEPath)) {
            CouldNotRun("CCE");
            return false;
        }
        ShellAndWait(std::vector<std::string>{run.CCEPath, "-ecl", list, "-batch"},
                     kMinimisedNoFocus);
        return true;
    }
    const auto front = platform::FindIgnoringCase(files.folder, "EclCCE.exe");
    if (!front) {
        // This path shows the standard not-available message instead of CouldNotRun, yet it still
        // returns NotRun.
        platform::View().ShowMessage({MessageText(kCceNotAvailable), "",
                                      platform::MessageButtons::Ok,
                                      platform::MessageIcon::None});
        return false;
    }
    ShellAndWait(std::vector<std::string>{front->string(), "-ecl", list, "-batch", "-nocancel",
                                          "-hideshutdown"},
                 kMinimisedNoFocus);
    return true;
}

// SoftEncode run k over the test's WAV; every path quoted, so a folder with a blank stays
// one argument.
BatchLine EncodeLine(const TestFiles& files, int k) {
    const fs::path wav = files.File("SoftEncodeTest.wav");
    return BatchLine::Program(Options().Audio_SoftEncode_Path)
        .Text(" -A -P ")
        .Path(files.File("SoftEncodeTest.ini"))
        .Text(" -o ")
        .Path(files.Encoding(k))
        .Text(" -L ")
        .Path(wav)
        .Text(" -R ")
        .Path(wav)
        .Text(" -N");
}

bool AnyEncoding(const TestFiles& files) {
    for (int k = 1; k <= 3; ++k) {
        if (Exists(files.Encoding(k))) {
            return true;
        }
    }
    return false;
}

void RunBatch(const fs::path& file) {
    ShellAndWait(std::vector<std::string>{file.string()}, kHidden);
}

SoftEncodeTestResult RunTest() {
    const TestFiles files;
    LogWindow("Creating initial mpa file", false);
    RemoveOutputs(files);
    // The clip script and the list that CCE is given must be in place before the encoder runs;
    // success is judged only by the .mpa it leaves.
    WriteLines(files.File("SoftEncodeTest.avs"), {kClip});
    BlankClip();
    if (!EncodeClipAudio(files)) {
        return SoftEncodeTestResult::NotRun;
    }
    if (!Exists(files.File("SoftEncodeTest.mpa"))) {
        CouldNotRun("CCE");
        return SoftEncodeTestResult::NotRun;
    }

    LogWindow("Converting mpa to wav file", false);
    const fs::path convert = files.File("SoftEncodeTest.bat");
    // BeSweet is run from a batch file and checked by its output alone, because ShellAndWait's
    // result is not looked at.
    WriteBatchFile(convert, {BatchLine::Program(files.folder / "AC3" / "BeSweet.exe")
                                 .Text(" -core( -input ")
                                 .Path(files.File("SoftEncodeTest.mpa"))
                                 .Text(" -output ")
                                 .Path(files.File("SoftEncodeTest.wav"))
                                 .Text(" -2ch ) -ota( -fs 48000 )")});
    RunBatch(convert);
    if (!Exists(files.File("SoftEncodeTest.wav"))) {
        CouldNotRun("BeSweet");
        return SoftEncodeTestResult::NotRun;
    }

    std::string ini;
    for (const char* line : kIniLines) {
        ini += line;
        ini += platform::kLineEnd;
    }
    platform::WriteAnsiFile(files.File("SoftEncodeTest.ini"), ini);

    // A run line without a program is no line the batch interpreter runs at all.
    const std::string& soft = Options().Audio_SoftEncode_Path;
    // Without this check a missing program would write run lines that do nothing, and the lack of
    // a hang would be read as a healthy SoftEncode.
    if (soft.empty() || !FileExists(soft)) {
        CouldNotRun("SoftEncode");
        return SoftEncodeTestResult::NotRun;
    }
    LogWindow("Starting First Pass (no registry fix applied)", false);
    const fs::path runFile = files.File("SoftEncodeTest_Run.bat");
    WriteBatchFile(runFile, {EncodeLine(files, 1), EncodeLine(files, 2), EncodeLine(files, 3)});
    RunBatch(runFile);

    SoftEncodeTestResult result = SoftEncodeTestResult::FixNotRequired;
    // No hang alone is not enough: at least one .AC3 must exist, or SoftEncode never really ran
    // and the setting is left as it was.
    if (!SoftEncodeClosed) {
        if (!AnyEncoding(files)) {
            CouldNotRun("SoftEncode");
            return SoftEncodeTestResult::NotRun;
        }
        Options().Audio_DeleteRegistryKey = 0;
        LogWindow("Registry Fix not required, settings adjusted", false);
    } else {
        // The flag is cleared before the second pass, so the check after it sees only a hang that
        // happened in that pass.
        SoftEncodeClosed = false;
        LogWindow("Encoding Failed - Starting Second Pass (with registry fix)", false);
        const fs::path regedit = files.File("RegEdit.bat");
        const BatchLine fix = BatchLine::Call(regedit);
        // The run file is rewritten so that RegEdit.bat is called before each of the three runs;
        // that file and the .reg it imports are written before the batch runs.
        WriteBatchFile(runFile, {fix, EncodeLine(files, 1), fix, EncodeLine(files, 2), fix,
                                 EncodeLine(files, 3)});
        WriteBatchFile(regedit, {BatchLine::Program(fs::path(GetWinDir()) / "regedit.exe")
                                     .Text(" /S ")
                                     .Path(files.File("SoftEncode.reg"))});
        // In REGEDIT4 a key name starting with "-" deletes that key, so the import removes
        // SoftEncode's keys under both machine and user.
        WriteLines(files.File("SoftEncode.reg"),
                   {"REGEDIT4", " ", "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Sonic Foundry\\Soft Encode]",
                    " ", "[-HKEY_CURRENT_USER\\Software\\Sonic Foundry\\Soft Encode]"});
        RunBatch(runFile);
        if (SoftEncodeClosed) {
            // The fix is still the best there is; the user may want to know it did not help.
            LogWindow("SoftEncode hung again with the registry fix applied", false);
        }
        // The fix is switched on after any hang in the first pass, whatever the second pass
        // showed.
        Options().Audio_DeleteRegistryKey = 1;
        LogWindow("Registry Fix required, settings adjusted", false);
        result = SoftEncodeTestResult::FixRequired;
    }
    LogWindow("Finished Test", false);
    return result;
}

}  // namespace

SoftEncodeTestResult SoftEncodeTest() {
    return OnErrorEnd(Proc{"MainForm", "SoftEncodeTest"}, [] {
        Run().SoftTest = true;
        // A flag left from an earlier test would send this one to its second pass.
        SoftEncodeClosed = false;
        struct EndTest {
            // The destructor clears SoftTest on every way out of RunTest, early returns and thrown
            // errors alike.
            ~EndTest() { Run().SoftTest = false; }
        } endTest;
        return RunTest();
    });
}

}  // namespace velundra
