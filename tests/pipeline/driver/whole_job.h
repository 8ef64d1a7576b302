#pragma once

// A whole job on a test disc as a user would start it, every outside program a stand-in:
// the program's install folder with the stand-ins where the job looks for them, the options
// of a user who encodes with CCE through EclCCE and authors with Scenarist, the source tree
// loaded from the disc with every menu checked, and the chosen output folder. Shared by the
// tests that run a job in their own process and by the job runner (tests/runner), which
// runs one in a process of its own from a job file.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/registry.h"
#include "core/settings.h"
#include "oracle/key_values.h"
#include "pipeline/job_protocol.h"
#include "pipeline/recovery_offers.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "reader/source_tree.h"
#include "reader/source_tree_inputs.h"
#include "support/fake_view.h"
#include "support/processes.h"
#include "support/standin_list.h"

namespace velundra::testing {

// What a job file holds, one "key=value" a line:
//   source=<VIDEO_TS folder>     output=<working folder>     disc_name=<volume label>
//   uncheck=<tree key>           a title-set node ("chk2") left out; may repeat
//   option.<name>=<number>       an option of the table in SetJobOption; may repeat
//   resume=<recovery log>        resume after the last step that log offers
//   demuxer=decrypter            demux with DVD Decrypter (else PgcDemux)
struct JobFile {
    std::string source;
    std::string output;
    std::string discName;
    std::vector<std::string> unchecked;
    std::map<std::string, long> options;
    std::string resume;
    bool decrypter{false};
};

inline void WriteJobFile(const std::filesystem::path& file, const JobFile& job) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "source=" << job.source << "\noutput=" << job.output << "\ndisc_name=" << job.discName
        << "\n";
    for (const std::string& key : job.unchecked) {
        out << "uncheck=" << key << "\n";
    }
    for (const auto& [name, value] : job.options) {
        out << "option." << name << "=" << value << "\n";
    }
    if (!job.resume.empty()) {
        out << "resume=" << job.resume << "\n";
    }
    if (job.decrypter) {
        out << "demuxer=decrypter\n";
    }
}

inline JobFile ReadJobFile(const std::filesystem::path& file) {
    JobFile job;
    for (const std::string& line : ReadLines(file)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "source") {
            job.source = value;
        } else if (key == "output") {
            job.output = value;
        } else if (key == "disc_name") {
            job.discName = value;
        } else if (key == "uncheck") {
            job.unchecked.push_back(value);
        } else if (key.starts_with("option.")) {
            job.options[key.substr(7)] = std::stol(value);
        } else if (key == "resume") {
            job.resume = value;
        } else if (key == "demuxer") {
            job.decrypter = value == "decrypter";
        } else {
            throw std::runtime_error("unknown job file key: " + key);
        }
    }
    return job;
}

// The options a job file may set, by their field names.
inline void SetJobOption(Settings_Properties& o, const std::string& name, long value) {
    static const std::map<std::string, std::int16_t Settings_Properties::*> kFields = {
        {"Sce_Compile_Option", &Settings_Properties::Sce_Compile_Option},
        {"MakeISO", &Settings_Properties::MakeISO},
        {"SourceCopy", &Settings_Properties::SourceCopy},
        {"Reverse", &Settings_Properties::Reverse},
        {"NoCopy", &Settings_Properties::NoCopy},
        {"EnableReBuilder", &Settings_Properties::EnableReBuilder},
        {"ScenaidMode", &Settings_Properties::ScenaidMode},
        {"Muxman", &Settings_Properties::Muxman},
        {"SingleMXP", &Settings_Properties::SingleMXP},
        {"Conversion", &Settings_Properties::Conversion},
        {"No_ReEncode", &Settings_Properties::No_ReEncode},
        {"DeleteTempFiles", &Settings_Properties::DeleteTempFiles},
        {"Default_Close_Velundra", &Settings_Properties::Default_Close_Velundra},
        {"Default_Kolmu", &Settings_Properties::Default_Kolmu},
    };
    const auto field = kFields.find(name);
    if (field == kFields.end()) {
        throw std::runtime_error("unknown job option: " + name);
    }
    o.*(field->second) = static_cast<std::int16_t>(value);
}

// Every stand-in of a real job where the job looks for it (tests/standins/program_folder.txt),
// and the stock streams a title set's dummy title is made from.
inline void InstallStandins(const std::filesystem::path& install) {
    namespace fs = std::filesystem;
    InstallProgramFolderStandins(install);
    const fs::path stock = std::filesystem::path(std::getenv("VELUNDRA_MEDIA")) / "video" / "stock";
    for (const char* name : {"PAL.mpv", "NTSC.mpv"}) {
        if (!fs::exists(install / name)) {
            fs::copy_file(stock / name, install / name);
        }
    }
}

// DVD Decrypter in a folder of its own, recorded in its registry key, and the source disc
// as wine's drive D:, from which it reads the disc.
inline void InstallDecrypter(const JobFile& job, const std::filesystem::path& install) {
    namespace fs = std::filesystem;
    const fs::path folder = install.parent_path() / "DVD Decrypter";
    fs::create_directories(folder);
    if (!fs::exists(folder / "DVDDecrypter.exe")) {
        fs::create_symlink(Standin("DVDDecrypter.exe"), folder / "DVDDecrypter.exe");
    }
    savestring(HKEY_CURRENT_USER, "Software\\DVD Decrypter", "InstallDirectory",
               platform::ToolPath(folder.string()));
    const fs::path drives = fs::path(std::getenv("WINEPREFIX")) / "dosdevices";
    fs::create_directories(drives);
    fs::remove(drives / "d:");
    fs::create_directory_symlink(fs::path(job.source).parent_path(), drives / "d:");
}

// The options and run state of the job's user: CCE through EclCCE re-encodes every asset
// (stills too), SoftEncode makes the AC-3 audio, PgcDemux demuxes (or DVD Decrypter),
// Scenarist 3.0 authors in its default mode, an image is made. Then the job file's options.
inline void ConfigureJobOptions(const JobFile& job, const std::filesystem::path& install) {
    Settings_Properties& o = Options();
    o.UseCCE = 1;
    o.CCEPath = Standin("CCE.exe");
    o.CCE_Average_Bitrate = 6000;
    o.Default_Encode = 0;
    o.EncodeStills = 1;
    o.Intra = 9;
    o.m = 3;
    o.N = 4;
    o.Audio_Bitrate = 192;
    o.Audio_SoftEncode_Path = (install / "SoftEncode" / "Sftencdd.exe").string();
    o.ScenaristVersion = "3.0";
    o.Sce_Compile_Option = 3;
    o.MakeISO = 1;
    o.Default_Save_Settings = 1;
    Temp_Settings_Properties& run = Run();
    run.Pgcdemux = !job.decrypter;
    if (job.decrypter) {
        InstallDecrypter(job, install);
    }
    run.CCEVersion = "2.67";
    run.CCEPath = Standin("CCE.exe");
    for (const auto& [name, value] : job.options) {
        SetJobOption(o, name, value);
    }
}

// The main window as the user leaves it before pressing go: the disc loaded into the source
// tree, every title set with a menu checked (all its languages) but those the job file
// leaves out, the disc's name shown and the output folder chosen.
inline void ChooseJobInWindow(FakeView& view, const JobFile& job) {
    view.texts[platform::ViewText::SettingsThreshold] = "100000";
    view.texts[platform::ViewText::SettingsMenuLanguage] = "ALL";
    view.texts[platform::ViewText::MainCaption] = "Velundra";
    ReLoadMenus(job.source);
    for (const std::string& key : job.unchecked) {
        view.tree.SetChecked(key, false);
    }
    view.texts[platform::ViewText::DiscName] = job.discName;
    ChosenOutputPath = job.output;
}

// What the recovery dialog does with the recovery log of an interrupted job before the job
// starts again: the menu VOBs and the menu language the log names become the source tree's
// selection, the stage gates are armed after the chosen step, and the go button reads
// "Begin Recovery". The job file gives the rest of the window as for a first start.
inline void ResumeInWindow(FakeView& view, const JobFile& job, const RecoveryLogRead& log,
                           const RecoveryOffer& chosen) {
    RecoveryMenuList = {""};
    RecoveryMenuList.insert(RecoveryMenuList.end(), log.menuVobs.begin(), log.menuVobs.end());
    Run().RecoveryLanguage = log.language;
    ArmRecoveryAt(chosen);
    ChooseJobInWindow(view, job);
    view.texts[platform::ViewText::Go] = "Begin Recovery";
}

inline const char* JobEndName(JobEnd end) {
    switch (end) {
        case JobEnd::NothingToDo:
            return "nothing to do";
        case JobEnd::Completed:
            return "completed";
        case JobEnd::Left:
            return "left";
        case JobEnd::NoAuthoring:
            return "no authoring";
        case JobEnd::Aborted:
            return "aborted";
        case JobEnd::ProgramEnded:
            return "program ended";
    }
    return "?";
}

}  // namespace velundra::testing
