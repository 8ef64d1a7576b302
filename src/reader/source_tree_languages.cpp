#include "reader/source_tree_languages.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "core/byte_reader.h"
#include "core/file_helpers.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/text.h"
#include "platform/tracer.h"
#include "reader/source_tree_inputs.h"

namespace velundra {
namespace {

// Where the start sector of the menu language unit table stands.
constexpr std::int64_t kVmgmTableSector = 0xC8;  // VMGM_PGCI_UT in VIDEO_TS.IFO
constexpr std::int64_t kVtsmTableSector = 0xD0;  // VTSM_PGCI_UT in VTS_nn_0.IFO
constexpr std::int64_t kSectorSize = 2048;
constexpr std::int64_t kUnitEntrySize = 8;
constexpr std::int64_t kFirstUnitEntry = 8;

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw VError(53, "File not found: " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Discs mounted without their name extensions show names in lower case: the video
// manager's IFO is still the video manager's.
bool IsVideoManagerIfo(const std::string& ifoPath) {
    std::string name = ifoPath.substr(ifoPath.rfind('/') + 1);
    return platform::UpperCase(name).starts_with("VIDEO");
}

// Two units may carry one language (the same code twice, or codes the table does not know,
// which all name its default language): the later ones get keys of their own.
std::string LanguageKey(const platform::TreeView& tree, const std::string& language, int n,
                        std::int64_t unit) {
    std::string key = language + "Lang" + std::to_string(n);
    return tree.Exists(key) ? key + "#" + std::to_string(unit) : key;
}

// Every IFO loaded so far, not only this one. True when some node had the text.
bool CheckEveryNodeWithText(const std::string& text) {
    platform::TreeView& tree = platform::View().SourceTree();
    bool found = false;
    for (const std::string& key : platform::TreeOrder(tree)) {
        if (tree.Text(key) == text) {
            tree.SetChecked(key, true);
            found = true;
        }
    }
    return found;
}

// The menu language of the general settings, or of the run being resumed, wins.
void SelectFromSettings(const std::string& allKey) {
    platform::TreeView& tree = platform::View().SourceTree();
    const Temp_Settings_Properties& run = Run();
    const std::string chosen = platform::View().Text(platform::ViewText::SettingsMenuLanguage);
    const std::string wanted = run.Recover ? run.RecoveryLanguage : chosen;
    const bool allNodeHere = tree.Exists(allKey) && tree.Text(allKey).starts_with("ALL");
    if (chosen != "ALL") {
        if (CheckEveryNodeWithText(wanted) && allNodeHere &&
            (!run.Recover || run.RecoveryLanguage != "ALL")) {
            tree.SetChecked(allKey, false);
        }
    } else {
        CheckEveryNodeWithText(run.Recover ? run.RecoveryLanguage : "ALL");
        if (allNodeHere) {
            tree.SetChecked(allKey, true);
        }
    }
}

// The names of the languages of the IFO's menu language units, in their order.
std::vector<std::string> MenuLanguages(const std::string& ifoPath) {
    const std::vector<std::uint8_t> ifo = ReadWholeFile(platform::ActualPath(ifoPath));
    const std::span<const std::uint8_t> bytes(ifo);
    const std::uint32_t sector =
        ReadU32BE(bytes, IsVideoManagerIfo(ifoPath) ? kVmgmTableSector : kVtsmTableSector);
    // Sector 0: the IFO has no menus, so no language units either.
    const std::int64_t tableStart = static_cast<std::int64_t>(sector) * kSectorSize;
    const std::uint16_t units = sector == 0 ? 0 : ReadU16BE(bytes, tableStart);
    std::vector<std::string> languages;
    std::int64_t entry = tableStart + kFirstUnitEntry;
    for (int unit = 1; unit <= units; ++unit) {
        std::span<const std::uint8_t> code = ReadSpan(bytes, entry, 2);
        languages.push_back(
            DvdTables().LangCodeToLangNameAnyCase(std::string(code.begin(), code.end())));
        entry += kUnitEntrySize;
    }
    return languages;
}

}  // namespace

void GetIfoLanguages(const std::string& ifoPath, int n, int column) {
    OnErrorEnd(Proc{"Test", "GetIfoLanguages"}, [&] {
        if (!FileExists(ifoPath)) {
            return;
        }
        platform::TreeView& tree = platform::View().SourceTree();
        const Temp_Settings_Properties& run = Run();
        // The IFO is outside input: one that is damaged or cut short lists no languages, and
        // the job's checks refuse it by name; the program goes on.
        std::vector<std::string> languages;
        try {
            languages = MenuLanguages(ifoPath);
        } catch (const VError& e) {
            const std::string text = "The source disc's " + ifoPath +
                                     " is damaged or cut short (" + e.what() +
                                     "): its menu languages are not listed";
            WLOG(text);
            LogWindow(text, false);
            return;
        }
        const auto units = static_cast<std::int64_t>(languages.size());

        const bool vobExists = FileExists(StripExtension(ifoPath) + ".VOB");
        const std::string vobKey = "chk" + std::to_string(n);
        const std::string allKey = "ALLLang" + std::to_string(n);
        const std::string request =
            run.FrontEndFromINI ? IfoLanguageNames[kIfoLanguageRow].at(column) : std::string();
        bool allAdded = false;
        bool checkedChild = false;
        auto addAll = [&](bool checked) {
            if (!allAdded) {
                tree.Add(vobKey, allKey, "ALL");
                tree.SetChecked(allKey, checked);
                allAdded = true;
            }
        };

        for (std::int64_t unit = 1; unit <= units; ++unit) {
            const std::string& language = languages[static_cast<std::size_t>(unit - 1)];
            if (!vobExists) {
                continue;
            }
            const std::string key = LanguageKey(tree, language, n, unit);
            if (units == 1) {
                tree.Add(vobKey, key, language);
                tree.SetChecked(key, true);
                checkedChild = true;
            } else if (!run.FrontEndFromINI) {
                addAll(true);
                tree.Add(vobKey, key, language);
            } else if (request == "ALL") {
                addAll(true);
                checkedChild = true;
            } else {
                addAll(false);
                tree.Add(vobKey, key, language);
                if (platform::UpperCase(language) == request) {
                    tree.SetChecked(key, true);
                    checkedChild = true;
                }
            }
        }

        if (!run.FrontEndFromINI) {
            SelectFromSettings(allKey);
        } else if (!checkedChild && tree.Exists(allKey)) {
            // An IFO without language units has no ALL node to fall back on.
            tree.SetChecked(allKey, true);
        }
    });
}

}  // namespace velundra
