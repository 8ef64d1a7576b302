/*
 * Asks the platform layer about the machine's drives and hands the answers back through shared
 * globals (label, free space, first fixed drive) and through the main view's drive lists.
 * sListAllDrives drives the rest: it walks fGetDrives, sorts each root by the text fDriveType
 * gives, fills the lists and then makes the selections. Each public helper runs inside OnErrorEnd
 * under this module's name.
 */
#include "core/drive_helpers.h"

#include <optional>

#include "core/settings.h"
#include "platform/drives.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/tracer.h"

namespace velundra {

std::string FirstFixedDrive;
std::string VolumeLabel;
float FreeGigabytes = 0;

namespace {

constexpr const char* kDriveHelpersModule = "GlobalFunctions";

// sListAllDrives compares these exact texts, so changing one changes which drives it lists.
std::string TypeText(platform::DriveType type) {
    switch (type) {
        case platform::DriveType::Unknown:
            return "Unknown Drive Type";
        case platform::DriveType::Missing:
            return "Drive does not exist";
        case platform::DriveType::Removable:
            return "Removable Media";
        case platform::DriveType::Fixed:
            return "Fixed Drive";
        case platform::DriveType::Network:
            return "Network Drive";
        case platform::DriveType::Optical:
            return "CD Rom";
        case platform::DriveType::Ram:
            return "Ram Disk";
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

// Disc file systems mounted without their extensions show names in lower case.
bool HoldsDvdVideo(const std::string& root) {
    // Both IFO names must be found, whatever their case, for the drive to count as holding a DVD.
    return platform::FindIgnoringCase(root, "VIDEO_TS/VIDEO_TS.IFO").has_value() &&
           platform::FindIgnoringCase(root, "VIDEO_TS/VTS_01_0.IFO").has_value();
}

// Selecting an entry that is not there would fail: such a selection is left out.
void SelectIfPresent(platform::DriveListId list, int index) {
    if (index >= 0 && index < platform::View().DriveCount(list)) {
        platform::View().SelectDrive(list, index);
    }
}

}  // namespace

void volumename(const std::string& driveRoot) {
    OnErrorEnd(Proc{kDriveHelpersModule, "volumename"}, [&] {
        std::optional<platform::Drive> drive = platform::FindDrive(driveRoot);
        // A root that FindDrive does not know leaves an empty label; the next line keeps only the
        // text before the first NUL, or the whole text when there is none.
        VolumeLabel = drive ? platform::ReadVolumeLabel(drive->device) : std::string();
        VolumeLabel = VolumeLabel.substr(0, VolumeLabel.find('\0'));
    });
}

std::int32_t FreeSpace(const std::string& driveOrFolder) {
    return OnErrorEnd(Proc{kDriveHelpersModule, "FreeSpace"}, [&] {
        std::optional<std::uint64_t> bytes = platform::FreeBytes(driveOrFolder);
        double free = bytes ? static_cast<double>(*bytes) : 0.0;
        // Example: 3,221,225,472 free bytes give 3.0; a path the platform cannot measure gives 0.
        FreeGigabytes = static_cast<float>(free / 1024 / 1024 / 1024);
        return std::int32_t{0};
    });
}

std::vector<std::string> fGetDrives() {
    return OnErrorEnd(Proc{kDriveHelpersModule, "fGetDrives"}, [] {
        std::vector<std::string> roots;
        for (const platform::Drive& d : platform::ListDrives()) {
            roots.push_back(platform::DriveRoot(d.name));
        }
        return roots;
    });
}

std::string fDriveType(const std::string& driveRoot) {
    return OnErrorEnd(Proc{kDriveHelpersModule, "fDriveType"}, [&] {
        std::optional<platform::Drive> drive = platform::FindDrive(driveRoot);
        // A root that FindDrive does not know is reported as missing.
        return TypeText(drive ? drive->type : platform::DriveType::Missing);
    });
}

void sListAllDrives(bool skipSelection, bool wizardList) {
    OnErrorEnd(Proc{kDriveHelpersModule, "sListAllDrives"}, [&] {
        using platform::DriveListId;
        platform::MainView& view = platform::View();
        const DriveListId sourceList = wizardList ? DriveListId::Wizard : DriveListId::Source;
        int cdCount = 0;
        // firstDvd and tempDrive are positions among the optical drives only, in the order
        // sourceList receives them; both stay 0 when nothing matches, so the first entry is
        // chosen.
        int firstDvd = 0;
        int tempDrive = 0;
        int dvdCount = 0;
        bool fixedSeen = false;
        const std::string wanted = platform::DriveName(Run().TempDrive);
        for (const std::string& root : fGetDrives()) {
            const std::string type = fDriveType(root);
            const std::string name = platform::DriveName(root);
            if (type == "CD Rom") {
                view.AddDrive(sourceList, name);
                view.AddDrive(DriveListId::SettingsSource, name);
                if (HoldsDvdVideo(root)) {
                    if (dvdCount == 0) {
                        // Example: optical drives A, B and C, with discs only in B and C, give
                        // firstDvd 1.
                        firstDvd = cdCount;
                    }
                    ++dvdCount;
                }
                // An empty TempDrive name never matches, which leaves tempDrive at 0.
                if (!wanted.empty() && wanted == name) {
                    tempDrive = cdCount;
                }
                ++cdCount;
            } else if (type == "Fixed Drive") {
                // Only the first fixed drive met sets FirstFixedDrive; later ones just join the
                // destination list.
                if (!fixedSeen) {
                    FirstFixedDrive = root;
                    fixedSeen = true;
                }
                view.AddDrive(DriveListId::SettingsDestination, name);
            }
        }
        // The lists are filled either way; only the selections are skipped.
        if (skipSelection) {
            return;
        }
        if (wizardList) {
            SelectIfPresent(DriveListId::Wizard, firstDvd);
        } else if (Run().LoadOnly) {
            // LoadOnly is cleared on use, so the temp drive is chosen once and later calls fall
            // back to the first DVD.
            Run().LoadOnly = false;
            SelectIfPresent(DriveListId::Source, tempDrive);
        } else {
            SelectIfPresent(DriveListId::Source, firstDvd);
        }
        // The settings' selections come last, so with SourceSet equal to 1 the saved source drive
        // replaces whatever the branch above chose.
        SelectIfPresent(DriveListId::SettingsSource, Options().SourceDrive);
        if (Options().SourceSet == 1) {
            SelectIfPresent(DriveListId::Source, Options().SourceDrive);
        }
        SelectIfPresent(DriveListId::SettingsDestination, Options().DestDrive);
    });
}

}  // namespace velundra
