#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/preview/preview_totals.h"

namespace velundra::ui {

// One node of the preview's asset tree. A title-set node has an empty parent key; a VOB ID
// node's key is the title set's key + ":" + its position, with "CELL" for a still played
// through its first cell or "NO" for a locked node.
struct AssetNode {
    std::string key;
    std::string parentKey;
    std::string text;
    int picture{0};          // 1 no menu, 2 menu, 3 locked, 4 viewing
    int selectedPicture{0};  // 0: none
    bool checked{false};
};

// The tree and its bookkeeping, apart from the widget that shows it.
struct AssetTree {
    std::vector<AssetNode> nodes;
    // Keys the fresh listing checked, checked again once the window is up; always ends with
    // one empty entry.
    std::vector<std::string> DeferredCheckKeys{""};
    bool NodeCheckPending{false};
    bool RefusedCheckPending{false};
    std::string RefusedNodeKey;
    bool VobNodeSelected{false};
    std::int16_t CurrentVtsItem{1};

    AssetNode* Find(const std::string& key);
    bool HasChildren(const std::string& key) const;
};

// The strip list of an earlier pass: DiscVTS position and VOB ID position of each line that
// reads as one; a line that does not is logged and passed over.
struct DummyVob {
    std::int32_t titleSet{0};
    std::int32_t vob{0};
};
std::vector<DummyVob> ParseDummyVobs(const std::string& contents);

// The path of the strip list: the run's root folder + "DummyVobs.txt" (found whatever its
// case when it exists).
std::string DummyVobsPath();

void AddDeferredCheck(AssetTree& tree, const std::string& key);

// Fills the tree from the model and counts the totals (without showing them). With a strip
// list in the root folder, ask(question) decides whether its choices are taken again.
void LoadFiles(AssetTree& tree, PreviewTotals& totals,
               const std::function<bool(const std::string& question)>& ask);
// The fresh listing alone.
void LoadTreeViewFiles(AssetTree& tree, PreviewTotals& totals);
// The reuse listing of an earlier pass's strip list.
void LoadReuseListing(AssetTree& tree, PreviewTotals& totals, const std::vector<DummyVob>& dummies);

// The user set (checked) or cleared a node's check box. Strips or reinstates its VOB ID in
// the model with its log line, or refuses a title-set or locked node (its mark is cleared).
// The node's text and mark are updated in the tree; the caller recomputes the totals.
void NodeCheck(AssetTree& tree, PreviewTotals& totals, const std::string& key, bool checked);

// The title set of a VOB ID node (DiscVTS position) and the VOB ID position from its text.
std::int16_t TitleSetOfNode(const AssetTree& tree, const AssetNode& node);
std::int16_t VobOfNode(const AssetNode& node);

// Marks every title set that holds a stripped VOB ID (never clears a mark).
void CheckForced();
// Writes the strip list anew: one line "VTS=i,VOB=j" per dummy VOB ID, CR LF, replacing the
// old list in one step.
void WriteDummyVobs();

}  // namespace velundra::ui
