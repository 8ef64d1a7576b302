/*
 * Builds the preview's tree of VOB IDs from the disc model and records each stripping choice as
 * Dummy and ForcedStrip on the model's VOB records. LoadFiles chooses between a fresh listing
 * (VobStripCheck decides) and a reuse listing driven by an earlier pass's strip list read through
 * ParseDummyVobs. It then tallies the audio of multi-cell stills and the new video. NodeCheck
 * applies later check-box changes to the model and totals. CheckForced and WriteDummyVobs carry
 * the dummy marks to the title sets and to the strip list file. Node keys and texts built here are
 * parsed back by TitleSetOfNode and VobOfNode, so their formats must stay in step.
 */
#include "ui/preview/asset_tree.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "job/vob_stripping.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/atomic_file.h"
#include "platform/file_search.h"
#include "platform/tracer.h"
#include "ui/preview/asset_files.h"

namespace velundra::ui {
namespace {

namespace fs = std::filesystem;

constexpr Proc kLoadFiles{"PreviewM2v", "LoadFiles"};
constexpr Proc kCheckForced{"PreviewM2v", "CheckForced"};
constexpr Proc kWriteDummyVobs{"PreviewM2v", "WriteDummyVobs"};

constexpr const char* kQuestion = "Automatically dummy files to match previous pass?";
constexpr int kQuestionEntry = 40;

std::string TitleSetKey(std::int64_t titleSet) {
    // DiscVTS position 1 is the video manager; position t above 1 is keyed by the name of t - 1,
    // so a key for t = 3 uses CreateVOBName(2). TitleSetOfNode adds the 1 back.
    return titleSet == 1 ? "VIDEO_TS" : "VTS_" + CreateVOBName(static_cast<std::int16_t>(titleSet - 1));
}

std::string VobText(std::int64_t vob) {
    // VobOfNode reads the VOB position back from the text after this first '=', up to any second
    // '='.
    return "VOBID=" + CreateVOBName(static_cast<std::int16_t>(vob));
}

// Adds the title-set node before the first VOB ID node of its title set.
void AddNode(AssetTree& tree, std::int64_t titleSet, AssetNode node) {
    // Find is a linear scan, so the title-set node is created only on that title set's first VOB
    // ID. It always sits ahead of its children in nodes, with an empty parent key and its key
    // doubling as its text.
    const std::string parent = TitleSetKey(titleSet);
    if (tree.Find(parent) == nullptr) {
        tree.nodes.push_back({parent, "", parent, 1, 0, false});
    }
    node.parentKey = parent;
    tree.nodes.push_back(std::move(node));
}

// For example, title set 1, VOB ID 3, suffix "NO" gives "VIDEO_TS:3NO". NodeCheck refuses any key
// containing "NO".
std::string NodeKey(std::int64_t titleSet, std::int64_t vob, const char* suffix) {
    return TitleSetKey(titleSet) + ":" + std::to_string(vob) + suffix;
}

std::string StrippedText(std::int16_t titleSet, std::int16_t vob) {
    // The part after the second '=' tells whether VobStripCheck would have chosen this VOB ID
    // itself. VobOfNode stops at that '=', so either wording parses the same.
    return VobText(vob) +
           (VobStripCheck(titleSet, vob) ? "=Removing Warning/Intro" : "=Stripping Asset");
}

// Spaces are trimmed from both ends, then the whole rest must parse as one int32: " 12 " gives 12,
// while "12a" or "" fails. On failure from_chars leaves number unchanged, so callers that ignore
// the result keep their starting 0.
bool ParseNumber(std::string_view text, std::int32_t& number) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A linear scan for each VOB ID; a pair listed twice counts the same as once.
bool Listed(const std::vector<DummyVob>& dummies, std::int64_t titleSet, std::int64_t vob) {
    for (const DummyVob& dummy : dummies) {
        if (dummy.titleSet == titleSet && dummy.vob == vob) {
            return true;
        }
    }
    return false;
}

// One VOB ID of either listing that is not taken again from a strip list.
void ListVob(AssetTree& tree, PreviewTotals& totals, std::int16_t t, std::int16_t v,
             bool deferChecks) {
    // The checks run in order: an existing dummy, then a non-video VOB ID without exactly one
    // cell, get locked "NO" nodes and add nothing to the totals. Anything else gets a checkable
    // node.
    VOB_ID_Properties& vob = DiscVTS().Item(t).Vob_Id().Item(v);
    if (vob.Dummy) {
        AddNode(tree, t, {NodeKey(t, v, "NO"), "", VobText(v) + " is UnReferenced -> Pre-Stripped",
                          3, 0, false});
        return;
    }
    const bool video = vob.Vob_Type == "Video";
    if (!video && vob.CELL_ID().Count() != 1) {
        AddNode(tree, t, {NodeKey(t, v, "NO"), "", VobText(v) + " Requires CELL Processing", 3, 0,
                          false});
        return;
    }
    // Video nodes carry no suffix and single-cell stills carry "CELL".
    const char* suffix = video ? "" : "CELL";
    if (!VobStripCheck(t, v)) {
        // A kept VOB ID: picture 2 marks a menu, and its audio is tallied as staying on the disc.
        AddNode(tree, t, {NodeKey(t, v, suffix), "", VobText(v), vob.IsMenu ? 2 : 1, 4, false});
        TallyVobAudio(totals, t, v, false, false);
        return;
    }
    const std::string key = NodeKey(t, v, suffix);
    // Stripped automatically, so it is shown checked and its audio is not tallied. Only the fresh
    // listing queues the key for checking again once the window is up.
    AddNode(tree, t, {key, "", VobText(v) + "=Removing Warning/Intro", 1, 4, true});
    if (deferChecks) {
        AddDeferredCheck(tree, key);
    }
    // Set on the model at once, so LoadFiles' still-audio loop and WriteDummyVobs treat this VOB
    // ID as a dummy.
    vob.Dummy = true;
    vob.ForcedStrip = true;
}

}  // namespace

// Returns the first node with the key. The pointer is into nodes and goes stale after any
// push_back.
AssetNode* AssetTree::Find(const std::string& key) {
    for (AssetNode& node : nodes) {
        if (node.key == key) {
            return &node;
        }
    }
    return nullptr;
}

// Only title-set nodes are parents, so NodeCheck uses this to refuse them.
bool AssetTree::HasChildren(const std::string& key) const {
    for (const AssetNode& node : nodes) {
        if (node.parentKey == key) {
            return true;
        }
    }
    return false;
}

std::vector<DummyVob> ParseDummyVobs(const std::string& contents) {
    std::vector<DummyVob> dummies;
    std::istringstream lines(contents);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Blank lines are counted too, so logged numbers match the file's lines.
        ++number;
        // WriteDummyVobs ends lines with CR LF, and LoadFiles reads the file in binary.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        const auto comma = line.find(',');
        DummyVob dummy;
        const std::string first = line.substr(0, comma);
        const std::string second = comma == std::string::npos ? "" : line.substr(comma + 1);
        const std::string secondField = second.substr(0, second.find(','));
        // Each field needs more than four characters and is read after its first four, the length
        // of the "VTS=" and "VOB=" prefixes WriteDummyVobs writes. The prefixes themselves are not
        // checked. "VTS=2,VOB=5" gives (2, 5), and anything after a second comma is ignored.
        if (comma == std::string::npos || first.size() <= 4 || secondField.size() <= 4 ||
            !ParseNumber(std::string_view(first).substr(4), dummy.titleSet) ||
            !ParseNumber(std::string_view(secondField).substr(4), dummy.vob)) {
            // One damaged line must not cost the whole earlier selection.
            WLOG("Passing over unreadable line " + std::to_string(number) + " of DummyVobs.txt: " +
                 line);
            continue;
        }
        dummies.push_back(dummy);
    }
    return dummies;
}

std::string DummyVobsPath() {
    // The root of DiscVTS item 1 serves as the run's folder.
    const fs::path path = fs::path(DiscVTS().Item(1).Root) / std::string(workdir::kDummyVobs);
    return platform::ActualPath(path.string());
}

void AddDeferredCheck(AssetTree& tree, const std::string& key) {
    // The trailing empty entry is overwritten with the key and a new empty one is added. This
    // relies on the vector holding at least one entry, as its default does.
    tree.DeferredCheckKeys.back() = key;
    tree.DeferredCheckKeys.emplace_back();
}

void LoadTreeViewFiles(AssetTree& tree, PreviewTotals& totals) {
    VTS& discs = DiscVTS();
    for (std::int64_t t = 1; t <= discs.Count(); ++t) {
        // Aborted title sets get no nodes at all.
        if (discs.Item(t).Abort) {
            continue;
        }
        const auto vobs = discs.Item(t).Vob_Id().Count();
        for (std::int64_t v = 1; v <= vobs; ++v) {
            ListVob(tree, totals, static_cast<std::int16_t>(t), static_cast<std::int16_t>(v), true);
        }
    }
}

// Unlike the fresh listing, aborted title sets are not skipped here.
void LoadReuseListing(AssetTree& tree, PreviewTotals& totals,
                      const std::vector<DummyVob>& dummies) {
    VTS& discs = DiscVTS();
    for (std::int64_t t = 1; t <= discs.Count(); ++t) {
        const auto vobs = discs.Item(t).Vob_Id().Count();
        for (std::int64_t v = 1; v <= vobs; ++v) {
            const auto ts = static_cast<std::int16_t>(t);
            const auto vs = static_cast<std::int16_t>(v);
            VOB_ID_Properties& vob = discs.Item(t).Vob_Id().Item(v);
            // Unlisted VOB IDs still go through ListVob, so VobStripCheck can strip them, but no
            // checks are deferred.
            if (vob.Dummy || !Listed(dummies, t, v)) {
                ListVob(tree, totals, ts, vs, false);
                continue;
            }
            // A listed VOB ID is stripped whatever its type or cell count. Picture 1 means
            // VobStripCheck agrees with the earlier choice and 2 means it does not; no audio is
            // tallied.
            const bool automatic = VobStripCheck(ts, vs);
            AddNode(tree, t,
                    {NodeKey(t, v, vob.Vob_Type == "Video" ? "" : "CELL"), "",
                     StrippedText(ts, vs), automatic ? 1 : 2, 4, true});
            vob.Dummy = true;
            vob.ForcedStrip = true;
        }
    }
}

void LoadFiles(AssetTree& tree, PreviewTotals& totals,
               const std::function<bool(const std::string& question)>& ask) {
    OnErrorEnd(kLoadFiles, [&] {
        // Under AlternateGUI the question comes from message entry 40, with the English text as
        // its default.
        const std::string question = Run().AlternateGUI ? MessageText(kQuestionEntry, kQuestion)
                                                        : std::string(kQuestion);
        const std::string path = DummyVobsPath();
        // ask is called only when the strip list exists, so the user is never asked about a
        // missing file.
        if (!FileExists(path) || !ask(question)) {
            LoadTreeViewFiles(tree, totals);
        } else {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream contents;
            contents << in.rdbuf();
            LoadReuseListing(tree, totals, ParseDummyVobs(contents.str()));
        }
        // The audio of kept stills of several cells, which have no strippable node.
        VTS& discs = DiscVTS();
        for (std::int64_t t = 1; t <= discs.Count(); ++t) {
            if (discs.Item(t).Abort) {
                continue;
            }
            const auto vobs = discs.Item(t).Vob_Id().Count();
            for (std::int64_t v = 1; v <= vobs; ++v) {
                VOB_ID_Properties& vob = discs.Item(t).Vob_Id().Item(v);
                // A dummy's audio is not on the disc: counting it would count it twice
                // should the user reinstate it.
                if (vob.Vob_Type != "Video" && vob.CELL_ID().Count() > 1 && !vob.Dummy) {
                    TallyVobAudio(totals, static_cast<std::int16_t>(t),
                                  static_cast<std::int16_t>(v), false, false);
                }
            }
        }
        // Run last, after every VOB ID has its final Dummy mark.
        TallyNewVideo(totals);
    });
}

std::int16_t TitleSetOfNode(const AssetTree& tree, const AssetNode& node) {
    for (const AssetNode& parent : tree.nodes) {
        if (parent.key == node.parentKey) {
            // A "VTS..." parent holds a name after its first '_', which is parsed and raised by 1,
            // undoing TitleSetKey. "VIDEO_TS", an unparsable name or a missing parent all give 1.
            if (parent.text.rfind("VTS", 0) == 0) {
                const auto underscore = parent.text.find('_');
                std::int32_t number = 0;
                ParseNumber(std::string_view(parent.text).substr(underscore + 1), number);
                return static_cast<std::int16_t>(number + 1);
            }
            return 1;
        }
    }
    return 1;
}

std::int16_t VobOfNode(const AssetNode& node) {
    // With no second '=', the length wraps to a huge value that substr clips to the end of the
    // text. A failed parse gives VOB ID 0.
    const auto first = node.text.find('=');
    const auto second = node.text.find('=', first + 1);
    std::int32_t number = 0;
    ParseNumber(std::string_view(node.text).substr(first + 1, second - first - 1), number);
    return static_cast<std::int16_t>(number);
}

void NodeCheck(AssetTree& tree, PreviewTotals& totals, const std::string& key, bool checked) {
    AssetNode* node = tree.Find(key);
    // Unknown keys are ignored.
    if (node == nullptr) {
        return;
    }
    // A refused check clears the mark and leaves the model alone. The pending flags and
    // RefusedNodeKey let the widget undo the tick it already shows.
    if (tree.HasChildren(key) || key.find("NO") != std::string::npos) {
        tree.RefusedCheckPending = true;
        tree.VobNodeSelected = false;
        node->checked = false;
        tree.NodeCheckPending = true;
        tree.RefusedNodeKey = key;
        return;
    }
    tree.VobNodeSelected = true;
    const std::int16_t i = TitleSetOfNode(tree, *node);
    const std::int16_t j = VobOfNode(*node);
    tree.CurrentVtsItem = i;
    VOB_ID_Properties& record = DiscVTS().Item(i).Vob_Id().Item(j);
    // The log name is built from DiscVTS positions through CreateVOBName.
    const std::string name = "VTS=" + CreateVOBName(i) + "_VOB=" + CreateVOBName(j);
    node->checked = checked;
    // Only a change of the mark moves the totals, so that they always match the marks.
    if (checked && !record.Dummy) {
        record.Dummy = true;
        record.ForcedStrip = true;
        WLOG(name + " has been removed");
        node->text = StrippedText(i, j);
        // Stripping tallies the audio with the flag set and takes this VOB ID's video share off;
        // reinstating does the reverse with +1. A repeated mark changes only node->checked.
        TallyVobAudio(totals, i, j, true, false);
        ApplyVobVideoShare(totals, VobVideoShareOf(i, j), -1);
    } else if (!checked && record.Dummy) {
        record.Dummy = false;
        record.ForcedStrip = false;
        WLOG(name + " has been reinstated");
        node->text = VobText(j);
        TallyVobAudio(totals, i, j, false, false);
        ApplyVobVideoShare(totals, VobVideoShareOf(i, j), +1);
    }
    // Both paths that reach here count as an accepted check.
    tree.NodeCheckPending = true;
    tree.RefusedCheckPending = false;
}

void CheckForced() {
    OnErrorEnd(kCheckForced, [] {
        for (VTS_Properties& titleSet : DiscVTS()) {
            for (VOB_ID_Properties& vob : titleSet.Vob_Id()) {
                if (vob.ForcedStrip) {
                    // A title set is marked if any of its VOB IDs is ForcedStrip.
                    titleSet.ForcedStrip = true;
                }
            }
        }
    });
}

void WriteDummyVobs() {
    OnErrorEnd(kWriteDummyVobs, [] {
        std::string lines;
        VTS& discs = DiscVTS();
        // Positions are 1-based and include aborted title sets, in the "VTS=t,VOB=v" form
        // ParseDummyVobs reads. With no dummies an empty file is still written.
        for (std::int64_t t = 1; t <= discs.Count(); ++t) {
            Vob_Id& vobs = discs.Item(t).Vob_Id();
            for (std::int64_t v = 1; v <= vobs.Count(); ++v) {
                if (vobs.Item(v).Dummy) {
                    lines += "VTS=" + std::to_string(t) + ",VOB=" + std::to_string(v) + "\r\n";
                }
            }
        }
        // Written whole under a temporary name and renamed: a stop mid-write keeps the old list.
        platform::WriteFileAtomically(DummyVobsPath(), lines);
    });
}

}  // namespace velundra::ui
