#include "ui/main/ecl_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "core/file_helpers.h"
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
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string path;
        for (const std::string& line : platform::SplitLines(platform::FromAnsi(bytes))) {
            if (line.rfind("CCE", 0) != 0) {
                continue;
            }
            // The file names the program as the Windows tools see it.
            const std::string written = line.size() > 4 ? line.substr(4) : std::string();
            const std::string native = platform::NativePath(written);
            path = native.empty() ? written : native;
            Run().CCEPath = path;
            Options().CCEPath = path;
            VersionFile = path;
            DisplayVerInfo();
            Run().CCEVersion = FileVersionText;
        }
        if (path.empty() || !FileExists(path)) {
            platform::View().ShowMessage({MessageText(kCceMissing), "CCE Location Error",
                                          platform::MessageButtons::Ok,
                                          platform::MessageIcon::Exclamation});
            return;
        }
        const std::string description = GetFVinfo(path, "FileDescription");
        Run().CCEBasic = platform::UpperCase(description).find("BASIC") != std::string::npos;
        LogWindow("CCE Product selected is : " + description + " " + Run().CCEVersion, false);
        Run().ProductName = description;
    });
}

}  // namespace velundra::ui
