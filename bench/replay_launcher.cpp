// Stands in for wine in the job benchmarks, as replay_launcher.py describes. The replay is
// done here, without an interpreter's start-up in every outside program's place (some 60 ms
// each, about a second of a job), so that the job's figure is its own; a recording is handed
// to replay_launcher.py, which starts the real stand-ins.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Roots() {
    std::vector<std::string> roots;
    std::istringstream list(Env("REPLAY_ROOTS"));
    for (std::string root; std::getline(list, root, ':');) {
        if (!root.empty()) {
            roots.push_back(root);
        }
    }
    return roots;
}

// The start's number, counted in the recording folder as the recorder counts it.
int NextStart(const fs::path& recording) {
    const fs::path counter = recording / "count";
    int count = 1;
    if (fs::exists(counter)) {
        count = std::atoi(ReadAll(counter).c_str()) + 1;
    }
    std::ofstream(counter.string() + ".partial") << count;
    fs::rename(counter.string() + ".partial", counter);
    return count;
}

// The last part of a path as the recorder named the program: after the last '/'.
std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Replay(const fs::path& start, const std::string& program) {
    const std::string recorded = ReadAll(start / "program");
    if (recorded != BaseName(program)) {
        std::cerr << "replay: start " << start.filename().string() << " was " << recorded
                  << ", not " << program << "\n";
        return 99;
    }
    const std::vector<std::string> roots = Roots();
    std::istringstream deleted(ReadAll(start / "deleted"));
    for (std::string line; std::getline(deleted, line);) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            std::error_code ignored;
            fs::remove(fs::path(roots.at(std::stoul(line.substr(0, tab)))) / line.substr(tab + 1),
                       ignored);
        }
    }
    const fs::path files = start / "files";
    if (fs::is_directory(files)) {
        for (const auto& rootFolder : fs::directory_iterator(files)) {
            const fs::path root = roots.at(std::stoul(rootFolder.path().filename().string()));
            for (const auto& entry : fs::recursive_directory_iterator(rootFolder.path())) {
                if (!entry.is_regular_file()) {
                    continue;
                }
                const fs::path target = root / fs::relative(entry.path(), rootFolder.path());
                fs::create_directories(target.parent_path());
                fs::remove(target);
                fs::copy_file(entry.path(), target);
                fs::last_write_time(target, fs::last_write_time(entry.path()));
            }
        }
    }
    const std::string out = ReadAll(start / "stdout");
    const std::string err = ReadAll(start / "stderr");
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    return std::atoi(ReadAll(start / "code").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (Env("REPLAY_MODE") == "record") {
        std::vector<char*> args{const_cast<char*>(VELUNDRA_REPLAY_RECORDER)};
        args.insert(args.end(), argv + 1, argv + argc);
        args.push_back(nullptr);
        ::execv(VELUNDRA_REPLAY_RECORDER, args.data());
        std::cerr << "replay: cannot start " << VELUNDRA_REPLAY_RECORDER << ": "
                  << std::strerror(errno) << "\n";
        return 127;
    }
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " PROGRAM [ARGUMENT...]\n";
        return 2;
    }
    try {
        const fs::path recording = Env("REPLAY_DIR");
        return Replay(recording / std::to_string(NextStart(recording)), argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "replay: " << e.what() << "\n";
        return 98;
    }
}
