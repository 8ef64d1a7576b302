/*
 * Runs the loopback mail servers script for tests and talks to it only through files in its own
 * temporary folder. The script gets a fixed login and a self-signed certificate that is made once
 * per test program. Its ports come back in a ports file, and a stop file ends it. A test builds
 * addresses from the ports learned in the constructor.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/processes.h"
#include "support/test_env.h"

namespace velundra::testing {

// The login the loopback servers accept.
inline constexpr const char* kUser = "helper";
inline constexpr const char* kPassword = "s3cr3t-Pa55";

// A self-signed certificate for 127.0.0.1, made once for the test program.
inline const std::filesystem::path& Certificates() {
    // Both statics live for the whole test program, so openssl runs only on the first call, and
    // every call returns the same folder.
    static TempDir dir;
    static const bool made = [] {
        TempDir* d = &dir;
        OutsideProcess openssl({"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                                (d->path() / "key.pem").string(), "-out",
                                (d->path() / "cert.pem").string(), "-days", "2", "-subj",
                                "/CN=localhost", "-addext",
                                "subjectAltName=IP:127.0.0.1,DNS:localhost"});
        return openssl.Wait() == 0;
    }();
    (void)made;
    return dir.path();
}

// One run of the loopback mail servers of tests/platform/mail_server.py; stopped and
// reaped when the object goes.
class MailServer {
public:
    explicit MailServer(std::vector<std::string> options) {
        std::vector<std::string> args = {
            (std::filesystem::path(std::getenv("VELUNDRA_TEST_DATA")) / "platform" / "mail_server.py").string(),
            folder.path().string(), "--cert", (Certificates() / "cert.pem").string(), "--key",
            (Certificates() / "key.pem").string(), "--user", kUser, "--password", kPassword};
        args.insert(args.end(), options.begin(), options.end());
        process = std::make_unique<OutsideProcess>(args);
        // ready holds WaitUntil's result for the ports file appearing. Each line of that file
        // reads "name port" and is split at the first space; for example, "smtp 40123" sets
        // ports["smtp"] to "40123".
        ready = WaitUntil([&] { return std::filesystem::exists(folder / "ports"); });
        for (const std::string& line : ReadLines(folder / "ports")) {
            ports[line.substr(0, line.find(' '))] = line.substr(line.find(' ') + 1);
        }
    }
    ~MailServer() {
        // The script is asked to stop by the appearance of a stop file, and the destructor then
        // waits for its process to end. The folder and the process object are destroyed only after
        // this body.
        std::ofstream(folder / "stop").put('\n');
        WaitUntil([&] { return !Running(process->pid()); });
    }

    std::string Smtp(const std::string& scheme = "") const {
        return (scheme.empty() ? "" : scheme + "://") + "127.0.0.1:" + ports.at("smtp");
    }
    std::string Pop(const std::string& scheme = "") const {
        return (scheme.empty() ? "" : scheme + "://") + "127.0.0.1:" + ports.at("pop");
    }
    std::string Log(const char* name) const { return ReadFile(folder / name); }
    // This is true once the script has stored message n as message-n.json in its folder.
    bool Received(int n) const { return std::filesystem::exists(folder / ("message-" + std::to_string(n) + ".json")); }

    TempDir folder;
    std::unique_ptr<OutsideProcess> process;
    std::map<std::string, std::string> ports;
    bool ready{false};
};

}  // namespace velundra::testing
