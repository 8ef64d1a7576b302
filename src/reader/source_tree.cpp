#include "reader/source_tree.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/drive_helpers.h"
#include "core/file_helpers.h"
#include "core/file_lists.h"
#include "core/settings.h"
#include "model/model.h"
#include "platform/drives.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/text.h"
#include "platform/tracer.h"
#include "reader/source_tree_inputs.h"
#include "reader/source_tree_languages.h"

namespace velundra {
namespace {

constexpr const char* kSourceTreeModule = "Test";
constexpr const char* kRootKey = "chk";
constexpr std::string_view kSizeMark = " - ";
constexpr std::string_view kNoSize = "N/A";

// Selection thresholds count megabytes of 1000 x 1024 bytes; the sizes shown count 1024 x 1024.
constexpr std::int64_t kThresholdMegabyte = 1024000;
constexpr std::int64_t kShownMegabyte = 1048576;

// A whole or decimal number ("10", " 0 ", "2.5"); anything else is a type mismatch, as a
// text that is no number has always been.
double NumberFromText(const std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    std::size_t last = text.find_last_not_of(' ');
    double value = 0;
    if (first != std::string::npos) {
        const char* end = text.data() + last + 1;
        auto [ptr, ec] = std::from_chars(text.data() + first, end, value);
        if (ec == std::errc() && ptr == end) {
            // Beyond this the threshold in bytes no longer fits its fixed-point field.
            if (!std::isfinite(value) || std::abs(value) > 1e8) {
                throw VError(6, "Overflow: a threshold of " + text + " MB");
            }
            return value;
        }
    }
    throw VError(13, "Type mismatch: \"" + text + "\" is no number");
}

// Exact: the length is a whole number of bytes, so halves are found without rounding error.
std::string MegabytesText(std::int64_t length) {
    std::int64_t hundredths = length * 100 / kShownMegabyte;
    std::int64_t rest = length * 100 % kShownMegabyte;
    if (rest * 2 > kShownMegabyte || (rest * 2 == kShownMegabyte && hundredths % 2 == 1)) {
        ++hundredths;
    }
    std::string text = std::to_string(hundredths / 100);
    std::int64_t fraction = hundredths % 100;
    if (fraction != 0) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) {
            text += static_cast<char>('0' + fraction % 10);
        }
    }
    return text;
}

// The size that follows a size mark, alone or followed by further node texts.
bool StartsWithSize(std::string_view tail) {
    if (tail.starts_with(kNoSize)) {  // "N/A" holds the path separator itself
        return tail.size() == kNoSize.size() || tail[kNoSize.size()] == '/';
    }
    std::string_view token = tail.substr(0, tail.find('/'));
    if (!token.ends_with("MB") || token.size() < 3) {
        return false;
    }
    token.remove_suffix(2);
    return token.find_first_not_of("0123456789.") == std::string_view::npos;
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// The disc's name for a folder source. Drive letters named discs on Windows; here the disc is
// the folder that holds VIDEO_TS (the chosen folder's parent when it is a VIDEO_TS folder,
// else the chosen folder): a disc or disc image mounted there goes by its volume label, any
// other folder by its own name, in capitals. Empty for the root of the file system.
std::string DiscNameOfFolder(const std::string& sourceFolder) {
    std::filesystem::path holder(sourceFolder);
    if (platform::UpperCase(NameOf(sourceFolder)) == "VIDEO_TS") {
        holder = holder.parent_path();
    }
    if (std::optional<platform::Drive> drive = platform::FindDrive(holder.string());
        drive && drive->type == platform::DriveType::Optical) {
        std::string label = platform::ReadVolumeLabel(drive->device);
        if (!label.empty()) {
            return label;
        }
    }
    return platform::UpperCase(holder.filename().string());
}

// Names the disc after its folder and proposes an output folder of that name, unless
// something of that name exists already.
void NameDiscAfterFolder(const std::string& sourceFolder) {
    platform::MainView& view = platform::View();
    const std::string name = DiscNameOfFolder(sourceFolder);
    view.SetText(platform::ViewText::DiscName, name);
    if (name.empty()) {
        return;
    }
    std::string output = Options().Default_OutputDestination == 0
                             ? FirstFixedDrive + name
                             : fGetSpecialFolder(kDocumentsFolderId) + "/" + name;
    view.SetText(platform::ViewText::OutputFolder, output);
    ChosenOutputPath = view.Text(platform::ViewText::OutputFolder);
    if (FileExists(output)) {
        view.SetText(platform::ViewText::OutputFolder, "");
        ChosenOutputPath.clear();
    }
}

// The recovery log names the menu VOBs as the disc spelt them; the disc may be a copy
// whose names differ in case.
bool InRecoveryMenuList(const std::string& vobPath) {
    const std::string path = platform::UpperCase(vobPath);
    for (const std::string& name : RecoveryMenuList) {
        if (!name.empty() && path.find(platform::UpperCase(name)) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The column of IfoLanguageNames that names the IFO of a menu VOB node text, if any.
std::optional<int> ScriptColumnFor(const std::string& name) {
    std::string id = platform::UpperCase(name).starts_with("VIDEO") ? "VIDEOTS" : name.substr(4, 2);
    const std::vector<std::string>& ids = IfoLanguageNames[kIfoIdRow];
    for (std::size_t k = 0; k < ids.size(); ++k) {
        if (ids[k] == id) {
            return static_cast<int>(k);
        }
    }
    return std::nullopt;
}

void Mark(const std::string& key, bool checked, bool expanded) {
    platform::TreeView& tree = platform::View().SourceTree();
    tree.SetExpanded(key, expanded);
    tree.SetChecked(key, checked);
}

void AddRoot(const std::string& folder) {
    platform::TreeView& tree = platform::View().SourceTree();
    tree.Add("", kRootKey, folder);
    tree.SetExpanded(kRootKey, true);
    SourceTreeRoot().Item(1).MainFolderKey = kRootKey;
    tree.SetChecked(kRootKey, true);
}

void AddMenuVob(const std::string& entry, int n) {
    platform::TreeView& tree = platform::View().SourceTree();
    const std::string vobPath = PathBeforeSize(entry);
    const std::string name = NameOf(vobPath) + entry.substr(vobPath.size());
    const std::string ifoPath = StripExtension(vobPath) + ".IFO";
    const std::string key = kRootKey + std::to_string(n);
    tree.Add(kRootKey, key, name);

    if (!FileExists(vobPath)) {
        tree.SetExpanded(key, false);
        return;
    }
    const Temp_Settings_Properties& run = Run();
    const Settings_Properties& options = Options();
    if (run.FrontEndFromINI) {
        if (std::optional<int> column = ScriptColumnFor(name)) {
            Mark(key, true, true);
            GetIfoLanguages(ifoPath, n, *column);
        } else {
            tree.SetExpanded(key, false);
        }
        return;
    }
    GetInfoF(vobPath);
    const std::int32_t size = InfoFileSize;
    if (size == 0) {
        Mark(key, false, false);
        return;
    }
    const bool withinThreshold = Currency::FromInteger(size) <= options.Default_Threshold;
    if ((withinThreshold && !run.Recover) || (options.AutoSelectConversion == 1 && !run.Recover) ||
        (run.Recover && InRecoveryMenuList(vobPath))) {
        Mark(key, true, true);
        GetIfoLanguages(ifoPath, n, 0);
        return;
    }
    if (size < 0) {
        return;
    }
    GetIfoLanguages(ifoPath, n, 0);
    // Disc names compare without regard to case, as the disc's own file system does.
    const std::string upper = platform::UpperCase(name);
    const bool autoSelect =
        (upper.find("VTS") != std::string::npos && options.AutoSelectVTS == 1) ||
        (upper.find("VIDEO_TS.VOB") != std::string::npos && options.AutoSelectVMG == 1);
    if (autoSelect && !run.Recover) {
        Mark(key, true, true);
    } else {
        tree.SetExpanded(key, false);
    }
}

}  // namespace

std::string PathBeforeSize(const std::string& text) {
    std::size_t mark = text.rfind(kSizeMark);
    if (mark == std::string::npos) {
        return text;
    }
    std::string_view tail = std::string_view(text).substr(mark + kSizeMark.size());
    return StartsWithSize(tail) ? text.substr(0, mark) : text;
}

void ReLoadMenus(const std::string& sourceFolder) {
    OnErrorEnd(Proc{kSourceTreeModule, "ReLoadMenus"}, [&] {
        platform::MainView& view = platform::View();
        platform::TreeView& tree = view.SourceTree();

        if (SourceTreeRoot().Count() > 0) {
            ReleaseSourceTreeRoot();
        }
        SourceTreeRoot().Add();

        if (Run().Threshold == 0) {
            double megabytes = NumberFromText(view.Text(platform::ViewText::SettingsThreshold));
            Options().Default_Threshold = Currency::FromDouble(megabytes * kThresholdMegabyte);
        } else {
            Options().Default_Threshold = Currency::FromInteger(Run().Threshold);
        }

        view.SetText(platform::ViewText::SourceFolder, "");
        tree.Clear();
        SourceTreeBytes = Currency{};

        std::string folder;
        if (!AutomationSourceDrive.empty()) {
            folder = platform::DriveRoot(AutomationSourceDrive) + "VIDEO_TS";
            view.SetDriveText(platform::DriveListId::Source,
                              platform::DriveName(AutomationSourceDrive));
        } else if (!sourceFolder.empty()) {
            folder = WithoutTrailingSlash(sourceFolder);
        } else {
            std::string drive = view.SelectedDrive(platform::DriveListId::Source);
            folder = drive.empty() ? std::string() : platform::DriveRoot(drive) + "VIDEO_TS";
        }
        // The folder as the disc spells it (drives mounted on Linux often show names in
        // lower case), for everything that lists or opens files below it.
        folder = platform::ActualPath(folder);
        if (folder.empty() || !FileExists(folder + "/VIDEO_TS.IFO")) {
            return;
        }

        Run().RemainingFiles = Currency{};
        std::vector<std::string> entries = GetInputFiles(folder);
        int n = 0;
        SourceTreeBytes = Run().RemainingFiles;
        for (std::size_t i = 1; i < entries.size(); ++i, ++n) {
            LoadTreeView(entries[i], n, entries[i] != folder);
        }

        if (sourceFolder.empty()) {
            volumename(view.SelectedDrive(platform::DriveListId::Source));
            view.SetText(platform::ViewText::DiscName, VolumeLabel);
        } else {
            NameDiscAfterFolder(WithoutTrailingSlash(sourceFolder));
        }

        // Small menus are worth rebuilding by default; so are the root and the VOBs that
        // could not be measured.
        for (const std::string& key : platform::TreeOrder(tree)) {
            GetInfoF(PathBeforeSize(platform::FullPath(tree, key)));
            if (Currency::FromInteger(InfoFileSize) <= Options().Default_Threshold &&
                !Run().Recover) {
                if (key.starts_with(kRootKey)) {
                    tree.SetChecked(key, true);
                }
                tree.SetExpanded(key, true);
            }
            tree.Select(kRootKey);
        }
    });
}

std::vector<std::string> GetInputFiles(const std::string& folder) {
    return OnErrorEnd(Proc{kSourceTreeModule, "GetInputFiles"}, [&] {
        InputVobList = {"", folder};
        platform::View().SetText(platform::ViewText::SourceFolder, folder);
        GetFileCount(folder, "INPUT");

        std::vector<std::string> entries{"", InputVobList[1]};
        for (std::size_t i = 2; i < InputVobList.size(); ++i) {
            std::string path = folder + "/" + InputVobList[i];
            std::error_code ec;
            std::uintmax_t bytes = std::filesystem::is_regular_file(path, ec)
                                       ? std::filesystem::file_size(path, ec)
                                       : 0;
            // The length as the signed 32-bit number it has always been read as.
            std::int32_t length =
                ec ? 0 : static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes));
            entries.push_back(length > 0
                                  ? path + std::string(kSizeMark) + MegabytesText(length) + "MB"
                                  : path + std::string(kSizeMark) + std::string(kNoSize));
        }
        return entries;
    });
}

void LoadTreeView(const std::string& entry, int n, bool isFile) {
    OnErrorEnd(Proc{kSourceTreeModule, "LoadTreeView"}, [&] {
        if (isFile) {
            AddMenuVob(entry, n);
        } else {
            AddRoot(entry);
        }
    });
}

}  // namespace velundra
