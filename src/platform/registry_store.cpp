/*
 * Keeps registry-style settings as one text file per root key, reading the file afresh for every
 * operation and handing whole new contents to a background writer. Load is the hub. It first
 * reports failed writes the worker left behind, then prefers contents still pending in the writer
 * over the disk. It turns an unreadable or unparsable file into an empty root, which it either
 * sets aside or marks unwritable. Modify runs a change on the loaded tree and queues the rewritten
 * text only when the change says it altered something. Every read and write method starts with
 * Load, so reports surface on the store's own thread.
 */
#include "platform/registry_store.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/durable.h"

namespace velundra::platform {

const char* RegistryRootName(std::uint32_t root) {
    switch (root) {
        case kClassesRoot:
            return "HKEY_CLASSES_ROOT";
        case kCurrentUser:
            return "HKEY_CURRENT_USER";
        case kLocalMachine:
            return "HKEY_LOCAL_MACHINE";
        default:
            return nullptr;
    }
}

std::string DescribeRegistryKey(std::uint32_t root, std::string_view keyPath) {
    const char* name = RegistryRootName(root);
    // An unknown root is named by its number, e.g. root 7 with path "A\B" gives "root 7\A\B".
    std::string out = name != nullptr ? name : "root " + std::to_string(root);
    if (!keyPath.empty()) {
        out += "\\";
        out += keyPath;
    }
    return out;
}

namespace {

std::string Describe(std::uint32_t root, std::string_view keyPath) {
    return DescribeRegistryKey(root, keyPath);
}

std::string DescribeValue(std::uint32_t root, std::string_view keyPath, std::string_view name) {
    return Describe(root, keyPath) + " value \"" + std::string(name) + "\"";
}

// Local time as YYYYMMDD-HHMMSS for the name a corrupt file is renamed to; 32 bytes hold its 15
// characters and the terminator.
std::string Stamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(Now());
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The process's writer of the settings: every store of the process shares it, so that each
// reads what the others changed before it reached the disk.
std::shared_ptr<BackgroundWriter> ProcessWriter() {
    // Built once, on first use, as a function-local static, so every store that is given no writer
    // shares this one. Its worker creates the folder chain and then replaces the file atomically
    // and durably.
    static const std::shared_ptr<BackgroundWriter> writer = std::make_shared<BackgroundWriter>(
        [](const std::filesystem::path& file, std::string_view bytes) {
            MakeFolders(file.parent_path());
            WriteFileAtomically(file, bytes, Flush::Durable);
        });
    return writer;
}

}  // namespace

bool WaitForSettingsWrites(std::chrono::milliseconds limit) {
    return ProcessWriter()->WaitForWrites(limit);
}

RegistryStore::RegistryStore(std::filesystem::path folder, RegistryReporter reporter,
                             std::shared_ptr<BackgroundWriter> writer)
    : folder_(std::move(folder)),
      reporter_(std::move(reporter)),
      writer_(writer ? std::move(writer) : ProcessWriter()),
      failures_(std::make_shared<BackgroundWriter::Failures>()) {}

std::filesystem::path RegistryStore::FileName(std::uint32_t root) {
    switch (root) {
        case kClassesRoot:
            return "classes_root.reg";
        case kCurrentUser:
            return "current_user.reg";
        case kLocalMachine:
            return "local_machine.reg";
        default:
            return {};
    }
}

void RegistryStore::WaitForWrites() const {
    writer_->WaitForWrites();
}

bool RegistryStore::Settle() {
    writer_->WaitForWrites();
    ReportFailedWrites();
    // The flag is cleared as it is read, so only the first Settle after a failure gives false, and
    // the next one gives true unless new failures arrive.
    return !std::exchange(failedSinceSettle_, false);
}

void RegistryStore::ReportFailedWrites() {
    for (const BackgroundWriter::Failure& failure : failures_->Take()) {
        failedSinceSettle_ = true;
        std::string what = failure.file.filename().string();
        // A file that matches a known root's file name is reported by the root's name, e.g.
        // current_user.reg as HKEY_CURRENT_USER; any other file keeps its file name.
        for (std::uint32_t root : {kClassesRoot, kCurrentUser, kLocalMachine}) {
            if (FileName(root) == failure.file.filename()) {
                what = RegistryRootName(root);
            }
        }
        Report("Registry: writing the changes to " + what + " failed: " + failure.what);
    }
}

void RegistryStore::Report(const std::string& text) {
    if (reporter_) {
        reporter_(text);
    }
}

void RegistryStore::ReportOnce(const std::string& text) {
    // insert gives false for a text already told, so each distinct message is reported at most
    // once in the store's life.
    if (reported_.insert(text).second) {
        Report(text);
    }
}

bool RegistryStore::SetAside(const std::filesystem::path& file, const std::string& reason) {
    const std::string base = file.string() + ".corrupt-" + Stamp();
    std::filesystem::path aside = base;
    std::error_code ec;
    // Picks the first free name: the base itself, then base-2, base-3 and so on. An error from
    // exists counts as free and ends the search.
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    // When the rename fails, Load marks the root unwritable, so the contents that could not be
    // parsed are not replaced by a write.
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        ReportOnce("Registry file " + file.string() + " cannot be read (" + reason +
                   ") and cannot be set aside (" + ec.message() +
                   "); it is left as it is and nothing is written to it");
        return false;
    }
    Report("Registry file " + file.string() + " cannot be read (" + reason + "); it was kept as " +
           aside.string() + " and the program goes on without its values");
    return true;
}

RegistryStore::Loaded RegistryStore::Load(std::uint32_t root) {
    // Done first so that a write the worker could not finish is reported on the store's thread at
    // its next use.
    ReportFailedWrites();
    Loaded loaded;
    const std::filesystem::path name = FileName(root);
    if (name.empty()) {
        loaded.writable = false;
        loaded.problem = "there is no such root key";
        return loaded;
    }
    const std::filesystem::path file = folder_ / name;
    // Our own contents on their way to the file are newer than the file.
    if (const std::optional<std::string> pending = writer_->Pending(file)) {
        loaded.root = ParseRegistryText(*pending);
        return loaded;
    }
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    // A missing file is an empty, writable root, and the first write creates it.
    if (status.type() == std::filesystem::file_type::not_found) {
        return loaded;
    }
    std::string text;
    bool read = false;
    // A status error, or anything other than a regular file, such as a folder, is treated as
    // unreadable.
    if (!ec && status.type() == std::filesystem::file_type::regular) {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // Only bad() marks a failed read; the eof and fail bits are normal after reading to
            // the end.
            read = !in.bad();
        }
    }
    if (!read) {
        loaded.writable = false;
        loaded.problem = file.string() + " exists but cannot be read";
        ReportOnce("Registry file " + loaded.problem + "; its values are not used");
        return loaded;
    }
    try {
        loaded.root = ParseRegistryText(text);
    } catch (const RegistryFormatError& e) {
        // Any partly built tree is dropped, so the root starts empty whether or not the file could
        // be moved aside.
        loaded.root = RegKey{};
        if (!SetAside(file, e.what())) {
            loaded.writable = false;
            loaded.problem = file.string() + " cannot be read and was not set aside";
        }
    }
    return loaded;
}

bool RegistryStore::Modify(std::uint32_t root, const std::string& what,
                           const std::function<bool(RegKey&)>& change) {
    Loaded loaded = Load(root);
    // Refused when the file could not be read or set aside, so a tree that lacks the file's values
    // never overwrites it.
    if (!loaded.writable) {
        Report("Registry: could not " + what + ": " + loaded.problem);
        return false;
    }
    // A change that altered nothing queues no write and still succeeds, e.g. writing the data a
    // value already holds.
    if (!change(loaded.root)) {
        return true;
    }
    // The whole root is serialised and queued. The writer's Pending then lets the next Load see
    // these contents before they reach the disk.
    writer_->Put(
        folder_ / FileName(root),
        RegistryText(loaded.root, std::string("Velundra registry: ") + RegistryRootName(root)),
        failures_);
    return true;
}

std::optional<RegValue> RegistryStore::Read(std::uint32_t root, std::string_view keyPath,
                                            std::string_view valueName) {
    Loaded loaded = Load(root);
    // Reads report no refusal: an unreadable file loads as an empty root, so it gives nullopt just
    // like a missing value.
    RegKey* key = FindKey(loaded.root, SplitKeyPath(keyPath));
    if (key == nullptr) {
        return std::nullopt;
    }
    RegNamedValue* value = FindValue(*key, valueName);
    if (value == nullptr) {
        return std::nullopt;
    }
    return value->value;
}

std::vector<std::string> RegistryStore::SubKeys(std::uint32_t root, std::string_view keyPath) {
    Loaded loaded = Load(root);
    std::vector<std::string> names;
    if (RegKey* key = FindKey(loaded.root, SplitKeyPath(keyPath))) {
        for (const auto& sub : key->subKeys) {
            names.push_back(sub.name);
        }
    }
    return names;
}

std::vector<RegNamedValue> RegistryStore::Values(std::uint32_t root, std::string_view keyPath) {
    Loaded loaded = Load(root);
    RegKey* key = FindKey(loaded.root, SplitKeyPath(keyPath));
    // Returned as a copy, because the loaded tree ends with this call.
    return key != nullptr ? key->values : std::vector<RegNamedValue>{};
}

namespace {

// Sets the value (keeping the spelling of a name already there); false when it already
// held exactly this.
bool Put(RegKey& key, std::string_view name, RegValue value) {
    if (RegNamedValue* existing = FindValue(key, name)) {
        // The defaulted == compares the type and the data, so an equal value gives false and
        // Modify queues no write.
        if (existing->value == value) {
            return false;
        }
        existing->value = std::move(value);
        return true;
    }
    key.values.push_back(RegNamedValue{std::string(name), std::move(value)});
    return true;
}

}  // namespace

bool RegistryStore::WriteValue(std::uint32_t root, std::string_view keyPath,
                               std::string_view valueName, const RegValue& value) {
    const std::string what = "store " + DescribeValue(root, keyPath, valueName);
    const auto path = SplitKeyPath(keyPath);
    // Checked before Modify, so a control character never reaches a section header, where the text
    // format could not hold it.
    if (!ValidKeyPath(path)) {
        Report("Registry: could not " + what + ": a key name holds a control character");
        return false;
    }
    return Modify(root, what,
                  [&](RegKey& top) { return Put(CreateKey(top, path), valueName, value); });
}

bool RegistryStore::WriteDword(std::uint32_t root, std::string_view keyPath,
                               std::string_view valueName, std::uint32_t number) {
    return WriteValue(root, keyPath, valueName, RegValue::Dword(number));
}

bool RegistryStore::WriteString(std::uint32_t root, std::string_view keyPath,
                                std::string_view valueName, std::string_view text) {
    return WriteValue(root, keyPath, valueName, RegValue::String(text));
}

bool RegistryStore::DeleteKey(std::uint32_t root, std::string_view keyPath) {
    const auto path = SplitKeyPath(keyPath);
    // An empty path, or one made only of backslashes, splits to nothing, which is the root itself;
    // a root is never deleted.
    if (path.empty()) {
        Report("Registry: could not delete " + Describe(root, keyPath) + ": a root key stays");
        return false;
    }
    return Modify(root, "delete " + Describe(root, keyPath),
                  [&](RegKey& top) { return RemoveKey(top, path); });
}

bool RegistryStore::DeleteValue(std::uint32_t root, std::string_view keyPath,
                                std::string_view valueName) {
    const auto path = SplitKeyPath(keyPath);
    return Modify(root, "delete " + DescribeValue(root, keyPath, valueName), [&](RegKey& top) {
        RegKey* key = FindKey(top, path);
        // With no such key there is nothing to delete: no write, and the result is true.
        if (key == nullptr) {
            return false;
        }
        auto before = key->values.size();
        // Removes every value whose name matches without regard to case; the size comparison tells
        // Modify whether anything went.
        std::erase_if(key->values,
                      [&](const RegNamedValue& v) { return SameRegName(v.name, valueName); });
        return key->values.size() != before;
    });
}

}  // namespace velundra::platform
