/*
 * Reads the CCE encoder's control file, EclCCE.ini, and records the program path it names in both
 * the run state and the saved options, along with the program's file version, description and
 * whether it is the basic edition. OpenECLFile does the reading and reports a missing program.
 * CheckEclFileAtActivation runs at activation: it reads the file, copies it in from the Windows
 * folder, or logs that CCE is not the default encoder.
 */
#include "ui/main/ecl_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/file_helpers.h"
#include "core/startup.h"
#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/version_resource.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra::ui {
namespace {

constexpr int kCceMissing = 18;

}  // namespace

void OpenECLFile() {
    OnErrorEnd(Proc{"MainForm", "OpenECLFile"}, [] {
        const std::optional<std::filesystem::path> ini =
            platform::FindIgnoringCase(platform::ProgramFolder(), "EclCCE.ini");
        if (!ini) {
            return;
        }
        std::ifstream in(*ini, std::ios::binary);
        // The whole file is read as raw bytes and converted from the ANSI code page before it is
        // split, so non-ASCII path characters survive.
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string path;
        for (const std::string& line : platform::SplitLines(platform::FromAnsi(bytes))) {
            // Only lines starting with "CCE" count. Each one overwrites path, so when several are
            // present the last one wins.
            if (line.rfind("CCE", 0) != 0) {
                continue;
            }
            // The file names the program as the Windows tools see it.
            const std::string written = line.size() > 4 ? line.substr(4) : std::string();
            const std::string native = platform::NativePath(written);
            // When NativePath yields nothing, the text as written is kept.
            path = native.empty() ? written : native;
            Run().CCEPath = path;
            Options().CCEPath = path;
            Run().CCEVersion = FileVersionOf(path);
        }
        // An empty path covers both a file with no CCE line and a line with nothing after its
        // prefix.
        if (path.empty() || !FileExists(path)) {
            // What is known of an earlier program no longer holds: the encoder stage would
            // otherwise start the missing program directly, as that edition was started.
            Run().CCEBasic = false;
            Run().CCEVersion.clear();
            Run().ProductName.clear();
            platform::View().ShowMessage({MessageText(kCceMissing), "CCE Location Error",
                                          platform::MessageButtons::Ok,
                                          platform::MessageIcon::Exclamation});
            return;
        }
        const std::string description = GetFVinfo(path, "FileDescription");
        // The match is case-insensitive: a description such as "CCE Basic" sets CCEBasic.
        Run().CCEBasic = platform::UpperCase(description).find("BASIC") != std::string::npos;
        LogWindow("CCE Product selected is : " + description + " " + Run().CCEVersion, false);
        Run().ProductName = description;
    });
}

void CheckEclFileAtActivation(bool loadReadIt) {
    // Nothing is done unless UseCCE is exactly 1.
    if (Options().UseCCE != 1) {
        return;
    }
    const std::filesystem::path folder = platform::ProgramFolder();
    if (!platform::FindIgnoringCase(folder, "EclCCE.ini")) {
        const std::optional<std::filesystem::path> windows =
            WindowsFolder.empty() ? std::nullopt
                                  : platform::FindIgnoringCase(WindowsFolder, "EclCCE.ini");
        if (windows) {
            // Read at the next start, as the file is found then.
            std::error_code ignored;
            // A failed copy is ignored without any message. Either way, nothing is read during
            // this activation.
            std::filesystem::copy_file(*windows, folder / "EclCCE.ini", ignored);
        } else {
            LogWindow("CCE is not the default encoder", false);
            LogWindow(" ", false);
        }
        return;
    }
    if (!loadReadIt) {
        OpenECLFile();
    }
}

}  // namespace velundra::ui
