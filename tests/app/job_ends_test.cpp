// The real program, started as a front end starts it (the automation switches) on a copy of
// a test disc, every outside Windows program a stand-in: bad input is refused before any
// work with a message naming what is wrong, every job that does not make what was asked
// ends with a non-zero exit status and says why, the source disc stays as it was, and no
// outside program outlives the program, however it ends. No box waits for anybody, but for
// the questions that a person's own close or Stop at the window raises.
#include <gtest/gtest.h>

#include <iostream>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/registry.h"
#include "core/saved_settings.h"
#include "support/bytes.h"
#include "support/processes.h"
#include "support/settings_folder.h"
#include "support/test_env.h"
#include "support/vobu_chains_whole.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every file below the folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
        }
    }
    return files;
}

// The processes that run with the program folder in their environment: the program, its
// guard and everything it started, whatever their command lines.
std::vector<pid_t> ProcessesOf(const fs::path& programFolder) {
    std::vector<pid_t> found;
    const std::string mark = "VELUNDRA_HOME=" + programFolder.string();
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const auto pid = static_cast<pid_t>(std::stol(name));
        const std::string environment = ReadFile(entry.path() / "environ");
        if (pid != getpid() && Running(pid) &&
            environment.find(mark + '\0') != std::string::npos) {
            found.push_back(pid);
        }
    }
    return found;
}

// A run-time error as the error handler reports it ("Error 9 (Subscript out of range ...").
bool HasRawError(const std::string& text) {
    return std::regex_search(text, std::regex("Error [0-9]+ \\("));
}

// "67 sectors (137,216 bytes)", as the refusal of a short VOB counts them.
std::string Sectors(std::uintmax_t sectors) {
    std::string bytes = std::to_string(sectors * 2048);
    for (std::size_t at = bytes.size(); at > 3; at -= 3) {
        bytes.insert(at - 3, ",");
    }
    return std::to_string(sectors) + " sectors (" + bytes + " bytes)";
}

// How a case's program ends.
enum class Ending {
    ByItself,              // it ends on its own
    KilledWhileJobRuns,    // SIGKILL while a stand-in of the demuxer runs
    TerminatedWhileJobRuns,  // SIGTERM while a stand-in of the demuxer runs
    TerminatedWithBoxOpen,   // SIGTERM while a box of the load waits for an answer
    // A person at the window, who answers Yes to what their action asks:
    ClosedAfterJob,        // closes the window once the job has finished
    ClosedWhileJobRuns,    // closes the window while a stand-in of the demuxer runs
    StoppedWhileJobRuns,   // presses Stop then, and closes the window
};

bool DemuxerSleeps(Ending ending) {
    return ending == Ending::KilledWhileJobRuns || ending == Ending::TerminatedWhileJobRuns ||
           ending == Ending::ClosedWhileJobRuns || ending == Ending::StoppedWhileJobRuns;
}

// What the person at the window does, as the UI driver's script (`jobRuns` is the file the
// test makes once the demuxer's stand-in runs), and the questions it raises, one a line as
// the driver records them; nobody is at the window for the other endings.
struct PersonActs {
    std::string script;
    std::string questions;
};

PersonActs ActsOf(Ending ending, const fs::path& jobRuns) {
    constexpr const char* kClose = "Close Velundra - Are You Sure?\n";
    const std::string whileJobRuns = "exists " + jobRuns.string() + "\n";
    switch (ending) {
        case Ending::ClosedAfterJob:
            // The status line reads so only once the job has ended.
            return {"until MainForm Label5 Finished\nclose\n", kClose};
        case Ending::ClosedWhileJobRuns:
            return {whileJobRuns + "close\n", kClose};
        case Ending::StoppedWhileJobRuns:
            return {whileJobRuns + "stop\nclose\n",
                    std::string("Confirm Stop Processing - Are You Sure?\n") + kClose};
        default:
            return {};
    }
}

// The cases of the table below change the fixture's folders and files: its members are open
// to them.
class ProgramJobEnds : public ::testing::Test {
public:
    ProgramJobEnds() {
        const fs::path standins = std::getenv("VELUNDRA_STANDINS");
        fs::create_directories(source);
        fs::copy(fs::path(std::getenv("VELUNDRA_DISCS")) / "ntsc" / "VIDEO_TS", source / "VIDEO_TS");
        // The program folder with the stand-ins where the real programs would be installed.
        fs::create_directories(home / "new.dvd2avi");
        fs::create_directories(home / "AC3");
        for (const char* name :
             {"PgcDemux.exe", "vobtest.exe", "QuantDump.exe", "revpulldown.exe", "Muxman.exe"}) {
            fs::create_symlink(standins / name, home / name);
        }
        for (const char* name : {"DGIndex.exe", "dvd2avidg.exe", "dvd2avirb.exe"}) {
            fs::create_symlink(standins / "DGIndex.exe", home / "new.dvd2avi" / name);
        }
        fs::create_symlink(standins / "BeSweet.exe", home / "AC3" / "BeSweet.exe");
        fs::create_symlink(standins / "delaycut.exe", home / "AC3" / "delaycut.exe");
        const fs::path stock = fs::path(std::getenv("VELUNDRA_MEDIA")) / "video" / "stock";
        for (const char* name : {"PAL.mpv", "NTSC.mpv"}) {
            fs::copy_file(stock / name, home / name);
        }
        // DVD Decrypter: its version resource, and the source as wine's drive D:, from which
        // its stand-in reads the disc.
        fs::create_directories(dir / "DVD Decrypter");
        fs::copy_file(fs::path(VELUNDRA_PE_FIXTURES) / "version3_5_1_0.exe",
                      dir / "DVD Decrypter" / "DVDDecrypter.exe");
        fs::create_directories(dir / "wine" / "dosdevices");
        fs::create_directory_symlink(source, dir / "wine" / "dosdevices" / "d:");
        std::string windows = (dir / "DVD Decrypter").string();
        std::replace(windows.begin(), windows.end(), '/', '\\');
        std::ofstream(dir / "wine registry.txt")
            << "HKEY_CURRENT_USER\\Software\\DVD Decrypter\tInstallDirectory\tREG_SZ\tZ:" << windows
            << "\n";
        // Wine's place: the launcher stand-in; in place of the demuxer, with SLEEP_AS_DEMUXER,
        // (or of Muxman, with SLEEP_AS_MUXMAN) a sleeper that starts another, neither watching
        // its parent, as an encoder does not. With BREAK_LOG (a file) the demuxer first puts a
        // link to /dev/full in its place: a disk that takes no more of it. With HOLD_DEMUXER
        // (a fifo) the job's first demuxer waits, its folder "<fifo>.held" made, until the
        // test opens the fifo to write (at most two minutes).
        std::ofstream(dir / "launcher")
            << "#!/bin/sh\ncase \"${1##*/}\" in\n"
            << "    DVDDecrypter.exe) shift\n"
            << "        [ -n \"$SLEEP_AS_DEMUXER\" ] && exec \"" << (standins / "sleeper.exe").string()
            << "\" deaf tree\n"
            << "        [ -n \"$BREAK_LOG\" ] && ln -sfn /dev/full \"$BREAK_LOG\"\n"
            << "        if [ -n \"$HOLD_DEMUXER\" ] && mkdir \"$HOLD_DEMUXER.held\" 2>/dev/null; then\n"
            << "            timeout 120 cat \"$HOLD_DEMUXER\" >/dev/null\n"
            << "        fi\n"
            << "        exec \"" << (standins / "DVDDecrypter.exe").string() << "\" \"$@\" ;;\n"
            << "    Muxman.exe)\n"
            << "        [ -n \"$SLEEP_AS_MUXMAN\" ] && exec \""
            << (standins / "sleeper.exe").string() << "\" deaf tree ;;\n"
            << "esac\nexec \"" << (standins / "launcher").string() << "\" \"$@\"\n";
        fs::permissions(dir / "launcher", fs::perms::owner_all, fs::perm_options::add);
        // The user's options: Muxman authors, the assets are kept as they are, an image is
        // made, and the program closes when the job is done.
        for (const auto& [name, value] :
             std::vector<std::pair<const char*, std::int32_t>>{{"Save_Settings", 2},
                                                               {"Muxman", 1},
                                                               {"No_ReEncode", 1},
                                                               {"MakeISO", 1},
                                                               {"SingleMXP", 1},
                                                               {"Close", 1},
                                                               {"LOG_File", 1}}) {
            SaveDword(HKEY_CURRENT_USER, kSettingsKey, name, value);
        }
        std::ofstream(dir / "script");
    }

    struct Ended {
        int status{-1};
        std::string told;  // the boxes shown and both main logs
    };

    // `as`: a program that starts the program as another user would (setpriv), or nothing.
    Ended Run(const std::vector<std::string>& args, Ending ending,
              const std::vector<std::string>& as = {}) {
        std::vector<std::string> line = as;
        line.push_back(VELUNDRA_PROGRAM);
        line.insert(line.end(), args.begin(), args.end());
        OutsideProcess program(line);
        EXPECT_GT(program.pid(), 0);
        switch (ending) {
            case Ending::ByItself:
                break;
            case Ending::KilledWhileJobRuns:
            case Ending::TerminatedWhileJobRuns: {
                EXPECT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 2; }, 120s))
                    << "the demuxer's stand-in never ran";
                const std::vector<pid_t> standins = ReadPids(dir / "pids.txt");
                kill(program.pid(), ending == Ending::KilledWhileJobRuns ? SIGKILL : SIGTERM);
                EXPECT_TRUE(AllEndWithin(standins, 2s)) << "a stand-in outlived the program";
                break;
            }
            case Ending::TerminatedWithBoxOpen:
                EXPECT_TRUE(WaitUntil([&] { return fs::exists(dir / "boxes"); }, 60s))
                    << "no box opened";
                kill(program.pid(), SIGTERM);
                break;
            case Ending::ClosedAfterJob:
                break;
            case Ending::ClosedWhileJobRuns:
            case Ending::StoppedWhileJobRuns:
                EXPECT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 2; }, 120s))
                    << "the demuxer's stand-in never ran";
                std::ofstream(dir / "job runs");
                break;
        }
        Ended ended;
        if (!WaitUntil([&] { return !Running(program.pid()); }, 120s)) {
            ADD_FAILURE() << "the program did not end";
            kill(program.pid(), SIGKILL);
        }
        ended.status = program.Wait();
        ended.told = ReadFile(dir / "boxes") + ReadFile(home / "Velundra.LOG") +
                     ReadFile(output / "Velundra.LOG");
        return ended;
    }

    // The rows of the table below: four tests, so that each keeps within a test's time on a
    // busy machine.
    enum class Rows {
        Refused,          // refused or ended before any work
        JobRuns,          // the job runs, nobody at the window: every other such row
        MoreJobRuns,      // the rest of them
        PersonAtTheWindow,
    };
    // Runs the cases of the table below of those rows.
    void RunTable(Rows rows);

    std::string Path(const fs::path& path) const { return "\"" + path.string() + "\""; }

    // PATH as it is, but without the program: each folder that holds it is replaced by one
    // of links to everything else in it.
    std::string PathWithout(const std::string& program) {
        std::string without;
        std::istringstream folders(std::getenv("PATH"));
        int n = 0;
        for (std::string folder; std::getline(folders, folder, ':');) {
            std::error_code ec;
            if (fs::exists(fs::path(folder) / program, ec)) {
                const fs::path links = dir / ("path " + std::to_string(++n));
                fs::create_directories(links);
                for (const auto& entry : fs::directory_iterator(folder, ec)) {
                    if (entry.path().filename() != program) {
                        fs::create_symlink(entry.path(), links / entry.path().filename(), ec);
                    }
                }
                folder = links.string();
            }
            without += (without.empty() ? "" : ":") + folder;
        }
        return without;
    }

    // A job of the source disc into the output folder, started as a front end starts it.
    std::vector<std::string> JobArgs() const {
        return {"/DRIV=" + Path(source), "/PATH=" + Path(output), "/THRE=1000", "/STAR"};
    }

    // The job in a namespace of the test's own, where `mount` (shell commands on "$1") has
    // changed what is mounted at `at`; the job's main log is copied beside the output folder
    // ("output.log") before what was mounted goes with the namespace.
    std::vector<std::string> WithMount(const std::string& mount, const fs::path& at) const {
        std::vector<std::string> args = {
            "/usr/bin/unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
            mount + " || exit 99\nshift\n"
            "\"$@\"\nstatus=$?\ncp \"$0/Velundra.LOG\" \"$0.log\" 2>/dev/null\nexit $status",
            output.string(), at.string(), VELUNDRA_PROGRAM};
        for (const std::string& arg : JobArgs()) {
            args.push_back(arg);
        }
        return args;
    }

    // The job with its output folder on a disk of that size of its own.
    std::vector<std::string> OnDiskOf(const std::string& size) const {
        fs::create_directories(output);
        return WithMount("mount -t tmpfs -o size=" + size + " tmpfs \"$1\"", output);
    }

    // The job with the folder read-only, as a disc or a mounted image is.
    std::vector<std::string> WithReadOnly(const fs::path& folder) const {
        return WithMount("mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\"",
                         folder);
    }

    TempDir dir;
    fs::path source = dir / "source";
    fs::path output = dir / "output";
    fs::path home = dir / "program";
    ScopedEnv programFolder{"VELUNDRA_HOME", home.string()};
    SettingsFolder config{dir / "settings"};
    ScopedEnv wine{"WINEPREFIX", (dir / "wine").string()};
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", (dir / "launcher").string()};
    ScopedEnv registry{"STANDIN_REGISTRY", (dir / "wine registry.txt").string()};
    ScopedEnv pids{"STANDIN_PIDS", (dir / "pids.txt").string()};
    ScopedEnv platform{"QT_QPA_PLATFORM", "offscreen"};
    ScopedEnv plugins{"QT_PLUGIN_PATH", VELUNDRA_QT_PLUGINS};
    ScopedEnv driver{"QT_QPA_GENERIC_PLUGINS", "velundrauidriver"};
    ScopedEnv script{"VELUNDRA_UI_DRIVER", (dir / "script").string()};
    ScopedEnv boxes{"VELUNDRA_UI_BOXES", (dir / "boxes").string()};
};

// The one case where the program may end after an unexpected error: where the disk fills
// depends on the tools' writes.
constexpr const char* kFillsDuringJob = "a disk that fills during the job";

void ProgramJobEnds::RunTable(Rows rows) {
    using Fixture = ProgramJobEnds;
    struct Case {
        const char* name;
        // Breaks the input or the tools; the program's arguments.
        std::function<std::vector<std::string>(Fixture&)> prepare;
        Ending ending;
        int status;
        std::string message;  // names the problem, in a box or a log
        bool outputMade;      // the job wrote its output folder
        std::function<void(Fixture&)> check;  // what else the case must leave
    };
    const auto job = [](Fixture& f) { return f.JobArgs(); };
    // Title set 1's IFO with its VTS_PGCIT sector pointer set so.
    const auto pgcitAt = [](std::uint32_t sector) {
        return [sector](Fixture& f) {
            testing::Bytes ifo = testing::LoadBytes(f.source / "VIDEO_TS" / "VTS_01_0.IFO");
            testing::PutU32(ifo, 0xCC, sector);
            testing::SaveBytes(f.source / "VIDEO_TS" / "VTS_01_0.IFO", ifo);
            return f.JobArgs();
        };
    };
    // The job of the source disc, with its drive named by a folder of its own.
    const auto driveJob = [](Fixture& f, const fs::path& drive) {
        return std::vector<std::string>{"/DRIV=" + f.Path(drive), "/PATH=" + f.Path(f.output),
                                        "/STAR"};
    };
    // Options of a case, and theirs again after it.
    std::map<std::string, std::int32_t> savedOptions;
    const auto setOptions = [&](const std::map<std::string, std::int32_t>& options) {
        for (const auto& [name, value] : options) {
            savedOptions[name] = getdword(HKEY_CURRENT_USER, kSettingsKey, name);
            SaveDword(HKEY_CURRENT_USER, kSettingsKey, name, value);
        }
    };
    const auto restoreOptions = [&](Fixture&) {
        for (const auto& [name, value] : savedOptions) {
            SaveDword(HKEY_CURRENT_USER, kSettingsKey, name, value);
        }
        savedOptions.clear();
    };
    // The fixture's encoder decides the title VOB's length: the IFO addresses all of it.
    const std::uintmax_t wholeVob = fs::file_size(source / "VIDEO_TS" / "VTS_02_1.VOB") / 2048;
    const std::uintmax_t halfVob = wholeVob / 2;
    const Case cases[] = {
        {"a source drive that does not exist",
         [&](Fixture& f) { return driveJob(f, f.dir / "missing"); },
         Ending::ByItself, 2, "The source drive " + (dir / "missing").string() + " does not exist",
         false, {}},
        {"a source drive that holds no disc",
         [&](Fixture& f) {
             fs::create_directories(f.dir / "no disc" / "DATA");
             return driveJob(f, f.dir / "no disc");
         },
         Ending::ByItself, 2, (dir / "no disc").string() + " holds no VIDEO_TS folder", false, {}},
        {"a VIDEO_TS folder without VIDEO_TS.IFO",
         [&](Fixture& f) {
             fs::create_directories(f.dir / "no ifo" / "video_ts");
             fs::copy_file(f.source / "VIDEO_TS" / "VTS_01_0.IFO",
                           f.dir / "no ifo" / "video_ts" / "VTS_01_0.IFO");
             return driveJob(f, f.dir / "no ifo");
         },
         Ending::ByItself, 2, (dir / "no ifo" / "video_ts").string() + " holds no VIDEO_TS.IFO",
         false, {}},
        {"a malformed switch",
         [](Fixture& f) {
             return std::vector<std::string>{"/DRIV=" + f.Path(f.source),
                                             "/PATH=" + f.Path(f.output), "/THRE=abc", "/STAR"};
         },
         Ending::ByItself, 4, "Automation switch not understood: /THRE=abc", false, {}},
        {"no output folder",
         [](Fixture& f) { return std::vector<std::string>{"/DRIV=" + f.Path(f.source), "/STAR"}; },
         Ending::ByItself, 2, "No job was started: there is no Working Directory", false, {}},
        {"no demuxer",
         [](Fixture& f) {
             fs::remove(f.dir / "DVD Decrypter" / "DVDDecrypter.exe");
             return f.JobArgs();
         },
         Ending::ByItself, 2, "\\DVD Decrypter\\DVDDecrypter.exe was not found", false,
         [](Fixture& f) {
             fs::copy_file(fs::path(VELUNDRA_PE_FIXTURES) / "version3_5_1_0.exe",
                           f.dir / "DVD Decrypter" / "DVDDecrypter.exe");
         }},
        {"no image maker",
         [](Fixture& f) {
             setenv("PATH", f.PathWithout("genisoimage").c_str(), 1);
             return f.JobArgs();
         },
         Ending::ByItself, 2, "genisoimage, the program that makes it, is not installed", false,
         {}},
        {"the copy question before the job",
         // Nobody is there to answer: it takes the answer that starts nothing.
         [&](Fixture& f) {
             fs::create_directories(f.dir / "ReBuilder");
             std::ofstream(f.dir / "ReBuilder" / "DVDRB.exe");
             savestring(HKEY_CURRENT_USER, kSettingsKey, "ReBuilderPath",
                        (f.dir / "ReBuilder" / "DVDRB.exe").string());
             setOptions({{"EnableReBuilder", 1}, {"SourceCopy", 0}, {"Reverse", 0}});
             return f.JobArgs();
         },
         Ending::ByItself, 3, "Box \"ReBuilder Error\" answered No", false,
         [&](Fixture& f) {
             savestring(HKEY_CURRENT_USER, kSettingsKey, "ReBuilderPath", "");
             restoreOptions(f);
         }},
        {"a missing title VOB",
         [&](Fixture& f) {
             fs::remove(f.source / "VIDEO_TS" / "VTS_01_1.VOB");
             return job(f);
         },
         Ending::ByItself, 2, "VTS_01_1.VOB is missing", false, {}},
        {"a title VOB cut to half",
         [&](Fixture& f) {
             fs::resize_file(f.source / "VIDEO_TS" / "VTS_02_1.VOB", halfVob * 2048);
             return job(f);
         },
         Ending::ByItself, 2,
         "/VTS_02_1.VOB is cut short: it holds " + Sectors(halfVob) + ", but VTS_02_0.IFO "
         "addresses " + Sectors(wholeVob) + " in it.",
         false, {}},
        {"a title set IFO's VTS_PGCIT pointer far beyond the end", pgcitAt(0xFFFFFF00),
         Ending::ByItself, 2,
         "VTS_01_0.IFO is damaged or cut short: VTS_PGCIT lies beyond the end of the file",
         false, {}},
        // Sector 1 when multiplied by 2048 in 32 bits.
        {"a title set IFO's VTS_PGCIT pointer beyond the end by 32 bits", pgcitAt(0x00200001),
         Ending::ByItself, 2,
         "VTS_01_0.IFO is damaged or cut short: VTS_PGCIT lies beyond the end of the file",
         false, {}},
        {"an aborted job",
         [&](Fixture& f) {
             // The whole-disc project fails, and the retry is declined as nobody answers.
             setenv("STANDIN_MUXMAN_FAIL", "FULL", 1);
             return job(f);
         },
         Ending::ByItself, 1, "SOMETHING WENT WRONG - ABORTING", true, {}},
        {"a job stopped by SIGTERM", job, Ending::TerminatedWhileJobRuns, 3, "Job Stopped", true, {}},
        {"VOBs to strip by hand",
         // Nobody is there to strip in the preview: the options' own choice stands. (The
         // fixture has no sub-picture ripper: the menus lose their buttons, status 5.)
         [&](Fixture& f) {
             setOptions({{"PreviewVOBS", 1}});
             return f.JobArgs();
         },
         Ending::ByItself, 5, "VOB stripping by hand skipped: nobody is there", true,
         [&](Fixture& f) { restoreOptions(f); }},
        {"a menu VOB of random bytes",
         [&](Fixture& f) {
             const fs::path vob = f.source / "VIDEO_TS" / "VTS_01_0.VOB";
             std::string noise(fs::file_size(vob), '\0');
             std::mt19937 random(58);
             std::generate(noise.begin(), noise.end(), [&] { return static_cast<char>(random()); });
             std::ofstream(vob, std::ios::binary | std::ios::trunc) << noise;
             return job(f);
         },
         Ending::ByItself, 1,
         "VIDEO_TS/VTS_01_0.VOB: the file is damaged, or holds other menus than its IFO "
         "describes.",
         true, {}},
        {"a job stopped by SIGTERM while Muxman runs",
         [](Fixture& f) {
             unsetenv("SLEEP_AS_DEMUXER");
             setenv("SLEEP_AS_MUXMAN", "1", 1);
             return f.JobArgs();
         },
         Ending::TerminatedWhileJobRuns, 3, "Job Stopped", true,
         [](Fixture& f) {
             // Muxman ended by the stop has not failed: the log tells the stop alone.
             const std::string log = ReadFile(f.output / "Velundra.LOG");
             for (const char* failure : {"MUXMAN ERROR", "SOMETHING WENT WRONG"}) {
                 EXPECT_EQ(log.find(failure), std::string::npos) << log;
             }
         }},
        {"an image that could not be made",
         [&](Fixture& f) {
             const std::string iso = (fs::path(std::getenv("VELUNDRA_STANDINS")) / "iso").string();
             setenv("PATH", (iso + ":" + std::getenv("PATH")).c_str(), 1);
             setenv("STANDIN_ISO", "fail", 1);
             return job(f);
         },
         Ending::ByItself, 1, "No ISO image was made: genisoimage failed", true, {}},
        {"a full disk",
         // Not enough for the copy of the title VOBs and the image (about 1 MB).
         [](Fixture& f) { return f.OnDiskOf("512k"); },
         Ending::ByItself, 2, "not enough free space for the job on the disk of", false, {}},
        {kFillsDuringJob,
         // Room for the copy of the title VOBs and the image, not for the rest of the job.
         [](Fixture& f) { return f.OnDiskOf("1100k"); },
         // Told by the stage that met it, or in the report of an unexpected error.
         Ending::ByItself, 1, "space left on the disk", true, {}},
        {"a killed program", job, Ending::KilledWhileJobRuns, -SIGKILL, "", true, {}},
        // Copy mode 2 writes the rebuilt menus back into the source at the job's end: such
        // a job once ran to its end and said it was complete, the source unchanged.
        {"a read-only source on copy mode 2",
         [&](Fixture& f) {
             setOptions({{"CopyFiles", 0}, {"Reverse", 1}, {"SourceCopy", 0}, {"NoCopy", 0}});
             return f.WithReadOnly(f.source);
         },
         Ending::ByItself, 2,
         "The source folder " + (source / "VIDEO_TS").string() +
             " cannot be written: Read-only file system. The copy mode \"Copy new menus into "
             "source folder\" writes the rebuilt menus back into it.",
         false, [&](Fixture& f) { restoreOptions(f); }},
        // Once status 1, and not a word of why but in a trace.
        {"an output path that is a file",
         [&](Fixture& f) {
             std::ofstream(f.output).close();
             return job(f);
         },
         Ending::ByItself, 2,
         "The output folder " + output.string() + " is a file, not a folder.", false,
         [](Fixture& f) { EXPECT_TRUE(fs::is_regular_file(f.output)); }},
        {"an output folder inside the source disc's folder",
         [&](Fixture& f) {
             f.output = f.source / "rebuilt";
             return job(f);
         },
         Ending::ByItself, 2, "lie one in the other", false, {}},
        // Its name is no text ("disc" and a Latin-1 e acute), as another system or an
        // archive leaves it: once refused as a folder that does not exist, though it does.
        {"a source folder whose name is no valid text",
         [&](Fixture& f) {
             const fs::path disc = f.dir / "disc\xe9";
             fs::create_directories(disc);
             fs::copy(f.source / "VIDEO_TS", disc / "VIDEO_TS");
             return driveJob(f, disc);
         },
         // The main log is in Windows-1252: the byte itself is a "?" there.
         Ending::ByItself, 2, "/VIDEO_TS is no valid text: its byte 0xE9 is no UTF-8 character",
         false,
         [](Fixture& f) {
             const std::string log = ReadFile(f.home / "Velundra.LOG");
             EXPECT_EQ(log.find("does not exist"), std::string::npos) << log;
             fs::remove_all(f.dir / "disc\xe9");
         }},
        {"an output folder Windows-1252 cannot name",
         [&](Fixture& f) {
             f.output = f.dir / "\xe6\x97\xa5\xe6\x9c\xac";
             return job(f);
         },
         // The main log is in Windows-1252 too: the code point names the character there.
         Ending::ByItself, 2, "(U+65E5), which the Windows programs cannot take", false, {}},
        {"an IFO of no bytes",
         [&](Fixture& f) {
             fs::resize_file(f.source / "VIDEO_TS" / "VTS_01_0.IFO", 0);
             return job(f);
         },
         Ending::ByItself, 2, "VTS_01_0.IFO is damaged or cut short", false, {}},
        {"an IFO cut short",
         [&](Fixture& f) {
             fs::resize_file(f.source / "VIDEO_TS" / "VTS_02_0.IFO", 300);
             return job(f);
         },
         Ending::ByItself, 2, "VTS_02_0.IFO is damaged or cut short", false, {}},
        {"the window closed after the job, the program kept open",
         // The job's status is the program's: the close after it stops nothing.
         [&](Fixture& f) {
             setOptions({{"Close", 0}});
             return f.JobArgs();
         },
         Ending::ClosedAfterJob, 5, "RE-AUTHORING COMPLETE - WITH LOSSES", true,
         [&](Fixture& f) {
             restoreOptions(f);
             EXPECT_EQ(ReadFile(f.output / "Velundra.LOG").find("Job Stopped"), std::string::npos);
         }},
        {"the window closed during the job", job, Ending::ClosedWhileJobRuns, 3, "Job Stopped",
         true, {}},
        {"Stop pressed during the job", job, Ending::StoppedWhileJobRuns, 3, "Job Stopped", true,
         {}},
        {"SIGTERM while the first start asks",
         [](Fixture& f) {
             // No write of the cases before lands in the folder once it is gone.
             FlushSettings();
             fs::remove_all(f.dir / "settings");
             fs::remove(f.home / "Muxman.exe");
             setenv("VELUNDRA_UI_HOLD_BOXES", "1", 1);
             return std::vector<std::string>{};
         },
         Ending::TerminatedWithBoxOpen, 0, "", false,
         [](Fixture&) {
             // As a normal close does: a first start keeps its settings from then on.
             EXPECT_EQ(getdword(HKEY_CURRENT_USER, kSettingsKey, "Save_Settings"), 2);
         }},
    };
    // Each case's own switches go again with it.
    const std::string path = std::getenv("PATH");
    int jobRuns = 0;
    for (const Case& c : cases) {
        const PersonActs person = ActsOf(c.ending, dir / "job runs");
        const Rows row = !person.script.empty() ? Rows::PersonAtTheWindow
                         : !c.outputMade        ? Rows::Refused
                         : jobRuns++ % 2 == 0   ? Rows::JobRuns
                                                : Rows::MoreJobRuns;
        if (row != rows) {
            continue;
        }
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "boxes");
        fs::remove_all(dir / "pids.txt");
        fs::remove_all(dir / "job runs");
        fs::remove_all(home / "Velundra.LOG");
        std::ofstream(dir / "script") << person.script;
        output = dir / "output";
        const std::map<std::string, std::string> before = Snapshot(source);
        unsetenv("SLEEP_AS_DEMUXER");
        if (DemuxerSleeps(c.ending)) {
            setenv("SLEEP_AS_DEMUXER", "1", 1);
        }
        std::vector<std::string> args = c.prepare(*this);
        // The program reads the settings the test wrote: they are in their files first.
        FlushSettings();
        const std::map<std::string, std::string> broken = Snapshot(source);
        Ended ended;
        if (!args.empty() && args.front() == "/usr/bin/unshare") {
            // A mount of its own, in a namespace of the test's own: tried first without the
            // program.
            std::vector<std::string> tried = args;
            std::replace(tried.begin(), tried.end(), std::string(VELUNDRA_PROGRAM),
                         std::string("true"));
            if (RunTool(tried, dir / "mount.log", true) != 0) {
                std::cout << "[ SKIPPED  ] " << c.name << ": no mount in a namespace of its own "
                          << "here: " << ReadFile(dir / "mount.log") << "\n";
                restoreOptions(*this);
                fs::remove_all(dir / "output");
                continue;
            }
            OutsideProcess program(args);
            ASSERT_TRUE(WaitUntil([&] { return !Running(program.pid()); }, 120s));
            ended.status = program.Wait();
            ended.told = ReadFile(dir / "boxes") + ReadFile(home / "Velundra.LOG") +
                         ReadFile(dir / "output.log");
        } else {
            ended = Run(args, c.ending);
        }

        if (c.status < 0) {
            EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == -c.status)
                << ended.status;
        } else {
            ASSERT_TRUE(WIFEXITED(ended.status)) << ended.status << ended.told;
            EXPECT_EQ(WEXITSTATUS(ended.status), c.status) << ended.told;
        }
        EXPECT_NE(ended.told.find(c.message), std::string::npos) << ended.told;
        // Nobody answers a box of an automated start: it is written to the main log instead.
        // Only what the person at the window asked for waits, for them.
        if (c.ending != Ending::TerminatedWithBoxOpen) {
            EXPECT_EQ(ReadFile(dir / "boxes"), person.questions) << "the boxes that opened";
        }
        if (!c.outputMade) {
            EXPECT_EQ(ended.told.find("ShellandWait commandline"), std::string::npos)
                << "a refused job started a program: " << ended.told;
        }
        // The program's end after an unexpected error may still come with its report; it
        // must say what was wrong, here that the disk is full.
        if (std::string_view(c.name) != kFillsDuringJob) {
            EXPECT_FALSE(HasRawError(ended.told)) << ended.told;
        }
        // Only a completed job (status 0, or 5 with losses) says it is complete; the disc it
        // hands over plays its menus and titles to their cells' ends.
        if (c.status != 0 && c.status != 5) {
            EXPECT_EQ(ended.told.find("RE-AUTHORING COMPLETE"), std::string::npos) << ended.told;
        } else {
            for (const fs::path& disc : {output / "FULLDVD" / "VIDEO_TS", output / "VIDEO_TS"}) {
                if (fs::exists(disc / "VIDEO_TS.IFO")) {
                    ExpectVobuChainsWhole(disc);
                }
            }
        }
        if (!c.outputMade) {
            EXPECT_TRUE(!fs::exists(output) || fs::is_empty(output))
                << "a refused job wrote into " << output;
        }
        EXPECT_EQ(Snapshot(source), broken) << "the source disc was changed";
        EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(home).empty(); }, 2s))
            << "an outside program is still running";
        if (c.check) {
            c.check(*this);
        }

        // Set right again for the next case.
        setenv("PATH", path.c_str(), 1);
        for (const char* name : {"STANDIN_MUXMAN_FAIL", "STANDIN_ISO", "VELUNDRA_UI_HOLD_BOXES",
                                 "SLEEP_AS_MUXMAN"}) {
            unsetenv(name);
        }
        for (const auto& [name, bytes] : before) {
            if (!fs::exists(source / name) || ReadFile(source / name) != bytes) {
                std::ofstream(source / name, std::ios::binary | std::ios::trunc) << bytes;
            }
        }
        fs::remove_all(dir / "output");
        fs::remove_all(dir / "output.log");
        fs::remove_all(source / "rebuilt");
    }
}

// One job at a time works in a working folder. A second start there once deleted the
// first's files as it made them, or met them at its demux: it is refused before any work
// (status 2), naming the folder and the job that holds it, and the first ends as it would
// alone. A job killed with SIGKILL leaves no lock behind: the next start there runs.
TEST_F(ProgramJobEnds, OneJobAtATimeWorksInAWorkingFolder) {
    std::vector<std::string> line{VELUNDRA_PROGRAM};
    for (const std::string& arg : JobArgs()) {
        line.push_back(arg);
    }
    FlushSettings();
    setenv("SLEEP_AS_DEMUXER", "1", 1);
    {
        OutsideProcess killed(line);
        ASSERT_TRUE(WaitUntil([&] { return ReadPids(dir / "pids.txt").size() == 2; }, 120s))
            << "the demuxer's stand-in never ran";
        kill(killed.pid(), SIGKILL);
        killed.Wait();
    }
    unsetenv("SLEEP_AS_DEMUXER");
    ASSERT_TRUE(WaitUntil([&] { return ProcessesOf(home).empty(); }, 2s));
    // Its lock file stays; only the kernel's lock counts, and that went with the process.
    EXPECT_TRUE(fs::exists(output / "Velundra_Lock.txt"));

    // The next start, held at its demuxer until the test lets it go on.
    const fs::path hold = dir / "hold";
    ASSERT_EQ(mkfifo(hold.c_str(), 0600), 0);
    setenv("HOLD_DEMUXER", hold.c_str(), 1);
    OutsideProcess first(line);
    unsetenv("HOLD_DEMUXER");
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(dir / "hold.held"); }, 120s))
        << "the job after the killed one never reached its demux: "
        << ReadFile(home / "Velundra.LOG");

    OutsideProcess second(line);
    ASSERT_TRUE(WaitUntil([&] { return !Running(second.pid()); }, 120s));
    const int refused = second.Wait();
    ASSERT_TRUE(WIFEXITED(refused)) << refused;
    EXPECT_EQ(WEXITSTATUS(refused), 2);
    const std::string told = ReadFile(home / "Velundra.LOG");
    EXPECT_NE(told.find("The working folder " + output.string() +
                        " is in use by another job (process " + std::to_string(first.pid()) +
                        ", started "),
              std::string::npos)
        << told;
    EXPECT_TRUE(Running(first.pid()));

    // The same folder spelled through a folder that does not exist: refused alike, and it
    // makes no folder. Such a start once left "missing" behind, as it made the folder as
    // spelled where its checks had looked at the path's normal form.
    std::vector<std::string> spelled = line;
    std::replace(spelled.begin(), spelled.end(), "/PATH=" + Path(output),
                 "/PATH=" + Path(dir / "missing" / ".." / "output" / ""));
    OutsideProcess third(spelled);
    ASSERT_TRUE(WaitUntil([&] { return !Running(third.pid()); }, 120s));
    const int alsoRefused = third.Wait();
    ASSERT_TRUE(WIFEXITED(alsoRefused)) << alsoRefused;
    EXPECT_EQ(WEXITSTATUS(alsoRefused), 2) << ReadFile(home / "Velundra.LOG");
    EXPECT_NE(ReadFile(home / "Velundra.LOG")
                  .find(" is in use by another job (process " + std::to_string(first.pid())),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "missing")) << "a refused start made a folder";
    EXPECT_TRUE(Running(first.pid()));

    const int writer = open(hold.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0) << "the held demuxer does not wait";
    close(writer);
    ASSERT_TRUE(WaitUntil([&] { return !Running(first.pid()); }, 240s));
    const int ended = first.Wait();
    ASSERT_TRUE(WIFEXITED(ended)) << ended;
    const std::string log = ReadFile(output / "Velundra.LOG");
    // The fixture keeps no sub-picture ripper: the menus lose their buttons (status 5).
    EXPECT_EQ(WEXITSTATUS(ended), 5) << log;
    EXPECT_NE(log.find("RE-AUTHORING COMPLETE - WITH LOSSES"), std::string::npos) << log;
    for (const fs::path& disc : {output / "FULLDVD" / "VIDEO_TS", output / "VIDEO_TS"}) {
        if (fs::exists(disc / "VIDEO_TS.IFO")) {
            ExpectVobuChainsWhole(disc);
        }
    }
    EXPECT_FALSE(fs::exists(output / "Velundra_Lock.txt"));
    EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(home).empty(); }, 2s))
        << "an outside program is still running";
}

// A working folder the user cannot write is refused before any work, named, whatever it
// holds: with a writable lock file an earlier job left there, such a start once took the lock,
// passed its checks and ended with status 1 and no word anywhere (its log could not be made).
// Run without the overrides root has over file permissions: as root, the program runs with
// those capabilities dropped.
TEST_F(ProgramJobEnds, AWorkingFolderThatTakesNoFilesIsRefusedWhateverItsLockFile) {
    std::vector<std::string> as;
    if (geteuid() == 0) {
        as = {"/usr/bin/setpriv", "--inh-caps=-all",
              "--bounding-set=-dac_override,-dac_read_search,-fowner"};
        if (RunTool([&] {
                std::vector<std::string> tried = as;
                tried.push_back("true");
                return tried;
            }(),
                    dir / "setpriv.log", true) != 0) {
            GTEST_SKIP() << "root cannot give up its overrides of file permissions here: "
                         << ReadFile(dir / "setpriv.log");
        }
    }
    struct Writable {
        fs::path folder;
        ~Writable() {
            std::error_code ec;
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
        }
    } writable{output};
    const fs::path lock = output / "Velundra_Lock.txt";
    const auto readOnly = [&](bool oldLock) {
        fs::create_directories(output);
        fs::permissions(output, fs::perms::owner_all, fs::perm_options::add);
        fs::remove(lock);
        if (oldLock) {
            std::ofstream(lock) << "31390 2026-01-05 14:03:11\n";
        }
        fs::permissions(output, static_cast<fs::perms>(0555), fs::perm_options::replace);
    };
    readOnly(false);
    std::vector<std::string> probe = as;
    probe.insert(probe.end(), {"touch", (output / "probe").string()});
    if (RunTool(probe, dir / "probe.log", true) == 0) {
        GTEST_SKIP() << "this user writes into a folder of mode 555";
    }
    FlushSettings();
    const std::string cannot = " cannot take new files: " + std::string(strerror(EACCES)) + ".";
    struct Case {
        const char* name;
        bool oldLock;
        fs::path folder;  // the job's working folder
        std::string message;
    };
    const Case cases[] = {
        {"with an earlier job's lock file", true, output,
         "The output folder " + output.string() + cannot},
        {"without a lock file", false, output, "The output folder " + output.string() + cannot},
        {"a folder to be made in it", true, output / "new",
         "The output folder " + (output / "new").string() + " cannot be made: " +
             output.string() + cannot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(home / "Velundra.LOG");
        readOnly(c.oldLock);
        const Ended ended = Run({"/DRIV=" + Path(source), "/PATH=" + Path(c.folder), "/STAR"},
                                Ending::ByItself, as);
        ASSERT_TRUE(WIFEXITED(ended.status)) << ended.status;
        EXPECT_EQ(WEXITSTATUS(ended.status), 2) << ended.told;
        EXPECT_NE(ended.told.find(c.message), std::string::npos) << ended.told;
        EXPECT_EQ(ended.told.find("ShellandWait commandline"), std::string::npos)
            << "a refused job started a program: " << ended.told;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(output)) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, c.oldLock ? std::vector<std::string>{"Velundra_Lock.txt"}
                                  : std::vector<std::string>{});
    }
}

// A working folder whose folders above it do not exist is made with them, as the checks
// before the job take it: such a job once ended with status 1 and no word anywhere (the hold
// made only the last level, and the log pointed into a folder that could not be made).
// Spelled with ".." parts, it makes only the folders of the path's normal form: such a job once
// made the folder "missing" too.
TEST_F(ProgramJobEnds, AWorkingFolderIsMadeWithTheFoldersAboveIt) {
    output = dir / "new" / "deeper" / "output";
    FlushSettings();
    std::vector<std::string> args = JobArgs();
    std::replace(args.begin(), args.end(), "/PATH=" + Path(output),
                 "/PATH=" + Path(dir / "new" / "missing" / ".." / "deeper" / "output"));
    const Ended ended = Run(args, Ending::ByItself);
    EXPECT_FALSE(fs::exists(dir / "new" / "missing")) << "the job made a folder outside its own";
    ASSERT_TRUE(WIFEXITED(ended.status)) << ended.status << ended.told;
    // The fixture keeps no sub-picture ripper: the menus lose their buttons (status 5).
    EXPECT_EQ(WEXITSTATUS(ended.status), 5) << ended.told;
    EXPECT_NE(ended.told.find("RE-AUTHORING COMPLETE - WITH LOSSES"), std::string::npos)
        << ended.told;
    bool disc = false;
    for (const fs::path& folder : {output / "FULLDVD" / "VIDEO_TS", output / "VIDEO_TS"}) {
        if (fs::exists(folder / "VIDEO_TS.IFO")) {
            disc = true;
            ExpectVobuChainsWhole(folder);
        }
    }
    EXPECT_TRUE(disc) << "no rebuilt disc in " << output;
    EXPECT_FALSE(fs::exists(output / "Velundra_Lock.txt"));
}

// A log of the job that refuses its lines once the job runs (a full disk, a file system that
// turned read-only or refuses appends) ends the job as a failure, said on the standard error
// with the file and the error, and in the main log where that is another file. Such a job once
// ended with status 1 and no word anywhere: the report went only into the log that failed.
TEST_F(ProgramJobEnds, ALogThatRefusesItsLinesDuringTheJobIsToldOnTheStandardError) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "this machine has no /dev/full to stand for a full disk";
    }
    std::vector<std::string> line{VELUNDRA_PROGRAM};
    for (const std::string& arg : JobArgs()) {
        line.push_back(arg);
    }
    FlushSettings();
    const std::string full = std::strerror(ENOSPC);
    struct Case {
        const char* name;
        fs::path log;
        bool toldInMainLog;  // the main log is another file, and takes lines
    };
    const Case cases[] = {
        {"the working folder's main log", output / "Velundra.LOG", false},
        {"the recovery log", output / "Velundra_Recovery.LOG", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv breakLog("BREAK_LOG", c.log.string());
        OutsideProcess program(line, dir / "stderr");
        ASSERT_TRUE(WaitUntil([&] { return !Running(program.pid()); }, 240s));
        const int ended = program.Wait();
        const std::string errors = ReadFile(dir / "stderr");
        ASSERT_TRUE(fs::is_symlink(c.log)) << "the demuxer's stand-in did not break the log";
        fs::remove(c.log);
        const std::string mainLog = ReadFile(output / "Velundra.LOG");
        ASSERT_TRUE(WIFEXITED(ended)) << ended << errors;
        EXPECT_EQ(WEXITSTATUS(ended), 1) << errors << mainLog;
        const std::string told =
            "The log " + c.log.string() + " cannot be written: " + full + ".";
        EXPECT_NE(errors.find("Velundra: " + told + "\n"), std::string::npos) << errors;
        EXPECT_EQ(mainLog.find(told) != std::string::npos, c.toldInMainLog) << mainLog;
        EXPECT_TRUE(WaitUntil([&] { return ProcessesOf(home).empty(); }, 2s))
            << "an outside program is still running";
        fs::remove_all(output);
        fs::remove(dir / "pids.txt");
    }
}

TEST_F(ProgramJobEnds, EachBadInputIsRefusedBeforeAnyWorkWithItsMessageAndExitStatus) {
    RunTable(Rows::Refused);
}

TEST_F(ProgramJobEnds, EachFailureOrEndDuringTheJobIsToldWithItsExitStatus) {
    RunTable(Rows::JobRuns);
}

TEST_F(ProgramJobEnds, EachOtherFailureOrEndDuringTheJobIsToldWithItsExitStatus) {
    RunTable(Rows::MoreJobRuns);
}

// The person at the window of an automated start is asked what their close or Stop asks,
// and the program ends as they answer, with the job's exit status.
TEST_F(ProgramJobEnds, APersonAtTheWindowIsAskedTheirOwnQuestions) {
    RunTable(Rows::PersonAtTheWindow);
}

}  // namespace
}  // namespace velundra::testing
