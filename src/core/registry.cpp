#include "core/registry.h"

#include <functional>
#include <memory>

#include "core/log.h"
#include "core/responsive_io.h"
#include "platform/folders.h"
#include "platform/process_runner.h"
#include "platform/registry_store.h"
#include "platform/tracer.h"
#include "platform/wine_registry.h"

namespace velundra {
namespace {

constexpr const char* kRegistryModule = "CloseDown";

// Problems of the store go straight to the main log, whatever the logging switch, and a
// main log that cannot be written must not take the program down with it.
void ReportToMainLog(const std::string& text) {
    try {
        MainLog.output(text, 9);
    } catch (...) {
    }
}

// The store stands for the system registry, so there is one for the program; it follows
// the configuration folder should that change (tests point it elsewhere). The old folder's
// writes land first, their failures told, so that none arrives in a folder already left.
platform::RegistryStore& Store() {
    static std::unique_ptr<platform::RegistryStore> store;
    auto folder = platform::ConfigFolder();
    if (!store || store->Folder() != folder) {
        if (store) {
            store->Settle();
        }
        store = std::make_unique<platform::RegistryStore>(folder, ReportToMainLog);
    }
    return *store;
}

// Our own keys live under Software\Velundra; the explorer verbs of the classes root are
// ours too. Every other key belongs to an outside program (its install folder, its options)
// and must be where that program, run by the launcher, reads it.
bool IsOwnKey(std::uint32_t root, std::string_view keyPath) {
    if (root == platform::kClassesRoot) {
        return true;
    }
    const std::vector<std::string> path = platform::SplitKeyPath(keyPath);
    return path.size() >= 2 && platform::SameRegName(path[0], "Software") &&
           platform::SameRegName(path[1], "Velundra");
}

// Where a value lives: nullptr for our store, else the launcher's registry. Without a
// launcher there is no other registry, which each main log is told once.
platform::WineRegistry* OutsideRegistry(std::uint32_t root, std::string_view keyPath) {
    if (IsOwnKey(root, keyPath)) {
        return nullptr;
    }
    if (platform::Launcher().empty()) {
        static std::string toldIn;
        if (toldIn != MainLog.File()) {
            toldIn = MainLog.File();
            ReportToMainLog(
                "Registry: no launcher for Windows programs, so the values of "
                "their keys (" +
                platform::DescribeRegistryKey(root, keyPath) +
                " and others) are kept in Velundra's own settings");
        }
        return nullptr;
    }
    static platform::WineRegistry wine(ReportToMainLog);
    return &wine;
}

// Waits for the settings' writes as `run` runs the wait; what failed goes to the main log.
bool Flush(const std::function<void(const std::function<void()>&)>& run) {
    return OnErrorEnd(Proc{kRegistryModule, "FlushSettings"}, [&] {
        platform::RegistryStore& store = Store();
        run([&store] { store.WaitForWrites(); });
        return store.Settle();
    });
}

}  // namespace

std::string getstring(std::uint32_t root, std::string_view keyPath, std::string_view valueName) {
    return OnErrorEnd(Proc{kRegistryModule, "getstring"}, [&] {
        auto* outside = OutsideRegistry(root, keyPath);
        auto value = outside != nullptr ? outside->Read(root, keyPath, valueName)
                                        : Store().Read(root, keyPath, valueName);
        if (!value || value->type != platform::RegType::String) {
            return std::string();
        }
        return value->text.substr(0, value->text.find('\0'));
    });
}

std::int32_t getdword(std::uint32_t root, std::string_view keyPath, std::string_view valueName) {
    return OnErrorEnd(Proc{kRegistryModule, "getdword"}, [&] {
        auto* outside = OutsideRegistry(root, keyPath);
        auto value = outside != nullptr ? outside->Read(root, keyPath, valueName)
                                        : Store().Read(root, keyPath, valueName);
        if (!value || value->type != platform::RegType::Dword) {
            return std::int32_t{0};
        }
        return static_cast<std::int32_t>(value->number);
    });
}

bool HasDword(std::uint32_t root, std::string_view keyPath, std::string_view valueName) {
    return OnErrorEnd(Proc{kRegistryModule, "HasDword"}, [&] {
        auto* outside = OutsideRegistry(root, keyPath);
        auto value = outside != nullptr ? outside->Read(root, keyPath, valueName)
                                        : Store().Read(root, keyPath, valueName);
        return value && value->type == platform::RegType::Dword;
    });
}

bool savestring(std::uint32_t root, std::string_view keyPath, std::string_view valueName,
                std::string_view text) {
    return OnErrorEnd(Proc{kRegistryModule, "savestring"}, [&] {
        auto* outside = OutsideRegistry(root, keyPath);
        return outside != nullptr ? outside->WriteString(root, keyPath, valueName, text)
                                  : Store().WriteString(root, keyPath, valueName, text);
    });
}

bool SaveDword(std::uint32_t root, std::string_view keyPath, std::string_view valueName,
               std::int32_t number) {
    return OnErrorEnd(Proc{kRegistryModule, "SaveDword"}, [&] {
        const auto data = static_cast<std::uint32_t>(number);
        auto* outside = OutsideRegistry(root, keyPath);
        return outside != nullptr ? outside->WriteDword(root, keyPath, valueName, data)
                                  : Store().WriteDword(root, keyPath, valueName, data);
    });
}

bool DeleteKey(std::uint32_t root, std::string_view keyPath) {
    return OnErrorEnd(Proc{kRegistryModule, "DeleteKey"}, [&] {
        auto* outside = OutsideRegistry(root, keyPath);
        return outside != nullptr ? outside->DeleteKey(root, keyPath)
                                  : Store().DeleteKey(root, keyPath);
    });
}

bool FlushSettings() {
    return Flush([](const std::function<void()>& step) { step(); });
}

bool FlushSettingsLettingEventsRun() {
    return Flush([](const std::function<void()>& step) { DoLettingEventsRun(step); });
}

}  // namespace velundra
