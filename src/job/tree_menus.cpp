#include "job/tree_menus.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "core/settings.h"
#include "job/pipeline_state.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/tracer.h"
#include "reader/source_tree.h"

namespace velundra {
namespace {

// Title-set nodes are keyed "chk" and their IFO's number in one or two digits.
bool IsTitleSetNode(const std::string& key) {
    return key.starts_with("chk") && (key.size() == 4 || key.size() == 5) &&
           key.find_first_not_of("0123456789", 3) == std::string::npos;
}

// The menu VOB of a node, found as the tools would find it: without regard to case.
std::optional<std::string> ExistingMenuVob(const std::string& path) {
    const std::filesystem::path p(path);
    if (!p.has_parent_path() || !p.has_filename()) {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> found =
        platform::FindIgnoringCase(p.parent_path(), p.filename());
    std::error_code ec;
    if (!found || !std::filesystem::is_regular_file(*found, ec)) {
        return std::nullopt;
    }
    return found->string();
}

// The menu VOB of a title-set node that is checked, when the node has one.
std::optional<std::string> CheckedMenuVob(platform::TreeView& tree, const std::string& key) {
    if (!IsTitleSetNode(key) || !tree.Checked(key)) {
        return std::nullopt;
    }
    return ExistingMenuVob(PathBeforeSize(platform::FullPath(tree, key)));
}

void SetEntry(std::size_t position, bool flag, const std::string& language) {
    SelectedIfoFlags.resize(position + 1);
    SelectedIfoLanguages.resize(position + 1);
    SelectedIfoFlags[position] = flag;
    SelectedIfoLanguages[position] = language;
}

}  // namespace

std::int16_t GetTreeMenus() {
    return OnErrorEnd(Proc{"ExecuteProgram", "GetTreeMenus"}, [] {
        platform::TreeView& tree = platform::View().SourceTree();
        const std::vector<std::string> nodes = platform::TreeOrder(tree);
        std::int16_t count = 0;
        std::size_t position = 0;
        SelectedIfoFlags.clear();
        SelectedIfoLanguages.clear();
        for (const std::string& key : nodes) {
            if (!IsTitleSetNode(key)) {
                continue;
            }
            const std::optional<std::string> vob = CheckedMenuVob(tree, key);
            // A title set without menus has no menu VOB (dvdauthor writes none): its entry is
            // kept, unselected, so that every later IFO keeps its own flag and language.
            if (!vob) {
                SetEntry(position++, false, "");
                continue;
            }
            ++count;
            SelectedMenuList.resize(static_cast<std::size_t>(count) + 1);
            SelectedMenuList[static_cast<std::size_t>(count)] = *vob;
            SetEntry(position, true, "");
            for (const std::string& child : nodes) {
                if (tree.Parent(child) == key && tree.Checked(child)) {
                    const std::string language = tree.Text(child);
                    SelectedIfoLanguages[position] = language;
                    Run().CurrentLanguage = language;
                }
            }
            ++position;
        }
        return count;
    });
}

std::vector<std::string> CheckedMenuVobs() {
    platform::TreeView& tree = platform::View().SourceTree();
    std::vector<std::string> vobs;
    for (const std::string& key : platform::TreeOrder(tree)) {
        if (std::optional<std::string> vob = CheckedMenuVob(tree, key)) {
            vobs.push_back(std::move(*vob));
        }
    }
    return vobs;
}

}  // namespace velundra
