#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scenarist/section_writers.h"
#include "script_test_support.h"

namespace velundra::testing {

// The three data-folder writers run on their own, as CreateSCP runs them for one batch.
class DataFolderTest : public ScriptTest {
protected:
    // The data folder written to a file of its own and read back.
    ScriptCheck WriteDataFolder() {
        const auto file = dir / ("data" + std::to_string(++written_) + ".SCP");
        {
            ScriptFile script(file);
            GenerateVideoData(script);
            GenerateAudioData(script);
            GenerateSubData(script);
            script.Finish();
        }
        return CheckScript(ReadFile(file), {.wholeScript = false, .references = false});
    }

    // The one asset folder of that name ("Video Assets", "Audio Assets", "SubPicture Assets").
    static const ScriptNode* Folder(const ScriptCheck& check, const std::string& name) {
        const ScriptNode* section = check.Section("Data Folder");
        const ScriptNode* list = section != nullptr ? section->Child("Data") : nullptr;
        if (list == nullptr) {
            return nullptr;
        }
        for (const ScriptNode* folder : list->Children("Item", "Data Folder")) {
            if (folder->Get("Name") == name) {
                return folder->Child("Data");
            }
        }
        return nullptr;
    }

    // The assets of a folder in file order.
    static std::vector<const ScriptNode*> Assets(const ScriptCheck& check,
                                                 const std::string& folder) {
        const ScriptNode* list = Folder(check, folder);
        return list != nullptr ? list->Children("Item") : std::vector<const ScriptNode*>{};
    }

    static std::vector<std::string> Names(const std::vector<const ScriptNode*>& assets) {
        std::vector<std::string> names;
        for (const ScriptNode* asset : assets) {
            names.push_back(asset->Get("Name"));
        }
        return names;
    }

    // The asset of that name anywhere in the data folder, or nullptr.
    static const ScriptNode* Asset(const ScriptCheck& check, const std::string& name) {
        for (const char* folder : {"Video Assets", "Audio Assets", "SubPicture Assets"}) {
            for (const ScriptNode* asset : Assets(check, folder)) {
                if (asset->Get("Name") == name) {
                    return asset;
                }
            }
        }
        return nullptr;
    }

    // The keys of the asset's lines in order.
    static std::vector<std::string> LineKeys(const ScriptNode& asset) {
        std::vector<std::string> keys;
        for (const auto& child : asset.children) {
            keys.push_back(child->key);
        }
        return keys;
    }

private:
    int written_{0};
};

}  // namespace velundra::testing
