#include "core/registry.h"

#include <memory>

#include "core/log.h"
#include "platform/folders.h"
#include "platform/registry_store.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr const char* kModule = "CloseDown";

// Problems of the store go straight to the main log, whatever the logging switch, and a
// main log that cannot be written must not take the program down with it.
void ReportToMainLog(const std::string& text) {
    try {
        MainLog.output(text, 9);
    } catch (...) {
    }
}

// The store stands for the system registry, so there is one for the program; it follows
// the configuration folder should that change (tests point it elsewhere).
platform::RegistryStore& Store() {
    static std::unique_ptr<platform::RegistryStore> store;
    auto folder = platform::ConfigFolder();
    if (!store || store->Folder() != folder) {
        store = std::make_unique<platform::RegistryStore>(folder, ReportToMainLog);
    }
    return *store;
}

}  // namespace

std::string getstring(std::uint32_t root, std::string_view keyPath, std::string_view valueName) {
    return OnErrorEnd(Proc{kModule, "getstring"}, [&] {
        auto value = Store().Read(root, keyPath, valueName);
        if (!value || value->type != platform::RegType::String) {
            return std::string();
        }
        return value->text.substr(0, value->text.find('\0'));
    });
}

std::int32_t getdword(std::uint32_t root, std::string_view keyPath, std::string_view valueName) {
    return OnErrorEnd(Proc{kModule, "getdword"}, [&] {
        auto value = Store().Read(root, keyPath, valueName);
        if (!value || value->type != platform::RegType::Dword) {
            return std::int32_t{0};
        }
        return static_cast<std::int32_t>(value->number);
    });
}

bool savestring(std::uint32_t root, std::string_view keyPath, std::string_view valueName,
                std::string_view text) {
    return OnErrorEnd(Proc{kModule, "savestring"},
                      [&] { return Store().WriteString(root, keyPath, valueName, text); });
}

bool SaveDword(std::uint32_t root, std::string_view keyPath, std::string_view valueName,
               std::int32_t number) {
    return OnErrorEnd(Proc{kModule, "SaveDword"}, [&] {
        return Store().WriteDword(root, keyPath, valueName, static_cast<std::uint32_t>(number));
    });
}

bool DeleteKey(std::uint32_t root, std::string_view keyPath) {
    return OnErrorEnd(Proc{kModule, "DeleteKey"}, [&] { return Store().DeleteKey(root, keyPath); });
}

}  // namespace velundra
