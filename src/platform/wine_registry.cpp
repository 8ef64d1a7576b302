/*
 * Reads and writes values of wine's registry by running reg.exe through StartProgram and reading
 * what it prints from a temporary file. Read, WriteDword, WriteString and DeleteKey build an
 * argument list, using KeyName for the key and AddValueName for the value, hand it to Run, and
 * judge the Answer by its ran flag and exit code; Read then passes the printed text to
 * ParseRegQuery. Every failure goes to the optional reporter.
 */
#include "platform/wine_registry.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/temp_file.h"
#include "platform/text.h"

namespace velundra::platform {
namespace {

using std::chrono::milliseconds;

// The first call of a fresh prefix has wine set it up, which takes a while.
constexpr std::chrono::seconds kAnswerTime{120};

std::string KeyName(std::uint32_t root, std::string_view keyPath) {
    // Leading and trailing backslashes are dropped, so "\Software\X\" reaches DescribeRegistryKey
    // as "Software\X".
    while (!keyPath.empty() && keyPath.front() == '\\') {
        keyPath.remove_prefix(1);
    }
    while (!keyPath.empty() && keyPath.back() == '\\') {
        keyPath.remove_suffix(1);
    }
    return DescribeRegistryKey(root, keyPath);
}

void AddValueName(std::vector<std::string>& args, std::string_view valueName) {
    if (valueName.empty()) {
        // /ve selects the key's unnamed default value; /v selects a value by name.
        args.push_back("/ve");
    } else {
        args.push_back("/v");
        args.push_back(std::string(valueName));
    }
}

bool ValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xxxxxxx one byte, 110xxxxx two, 1110xxxx
        // three, 11110xxx four; any other byte, such as a stray continuation byte, fails. E.g.
        // 0xC3 >> 5 is 6, so two bytes.
        const std::size_t length = c < 0x80         ? 1
                                   : (c >> 5) == 6  ? 2
                                   : (c >> 4) == 14 ? 3
                                   : (c >> 3) == 30 ? 4
                                                    : 0;
        // A sequence cut short by the end of the text also fails, as does any following byte not
        // of the form 10xxxxxx.
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}


}  // namespace

std::optional<RegValue> ParseRegQuery(std::string_view answer, std::string_view valueName) {
    // Wine writes the answer in the locale's UTF-8 or in the ANSI code page.
    const std::string text = ValidUtf8(answer) ? std::string(answer) : FromAnsi(answer);
    // reg.exe lists the default value under the name (Default), so an empty valueName is looked
    // for under that name.
    const std::string_view wanted = valueName.empty() ? std::string_view("(Default)") : valueName;
    constexpr std::string_view kGap = "    ";
    for (const std::string& whole : SplitLines(text)) {
        std::string_view line = whole;
        // "    <name>    <type>    <data>"; a name may itself hold blanks.
        if (line.substr(0, kGap.size()) != kGap) {
            continue;
        }
        line.remove_prefix(kGap.size());
        // The four blanks and REG_ before the type end the name, so a name holding blanks of its
        // own is still taken whole before SameRegName compares it.
        const std::size_t typeAt = line.find("    REG_");
        if (typeAt == std::string_view::npos || !SameRegName(line.substr(0, typeAt), wanted)) {
            continue;
        }
        std::string_view rest = line.substr(typeAt + kGap.size());
        const std::size_t dataAt = rest.find(kGap);
        const std::string_view type = rest.substr(0, dataAt);
        const std::string_view data = dataAt == std::string_view::npos
                                          ? std::string_view()
                                          : rest.substr(dataAt + kGap.size());
        if (type == "REG_SZ") {
            return RegValue::String(data);
        }
        if (type == "REG_DWORD") {
            // Base 0 lets strtoul read a hexadecimal number with its 0x prefix as well as a
            // decimal one; e.g. "0x0000000a" gives 10.
            return RegValue::Dword(
                static_cast<std::uint32_t>(std::strtoul(std::string(data).c_str(), nullptr, 0)));
        }
        return std::nullopt;  // a type the program does not read
    }
    return std::nullopt;
}

WineRegistry::WineRegistry(RegistryReporter reporter) : reporter_(std::move(reporter)) {}

void WineRegistry::Report(const std::string& text) {
    if (reporter_) {
        reporter_(text);
    }
}

WineRegistry::Answer WineRegistry::Run(const std::vector<std::string>& args) {
    Answer answer;
    TempFile file("velundra-reg");
    // An empty path means no temporary file could be made, so there is nowhere to collect the
    // answer.
    if (file.Path().empty()) {
        Report("Registry: no temporary file for the answer of reg.exe");
        return answer;
    }
    StartOptions options;
    options.output = file.Path();
    options.errors = "/dev/null";  // wine's own notices
    std::unique_ptr<Process> process;
    try {
        // StartProgram reports a program it cannot start by throwing ProgramStartError, which
        // becomes a report and an Answer whose ran stays false.
        process = StartProgram(args, options);
    } catch (const ProgramStartError& e) {
        Report(std::string("Registry: ") + e.what());
        return answer;
    }
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
    // Waiting in 50 ms steps and handling pending window events between them keeps the window
    // answering during the up to 120 s that a fresh prefix may take.
    while (process->Wait(milliseconds(50)) == WaitOutcome::TimedOut) {
        View().ProcessPendingEvents();
        if (std::chrono::steady_clock::now() > deadline) {
            Report("Registry: reg.exe gave no answer within " +
                   std::to_string(kAnswerTime.count()) + " s");
            return answer;  // dropping the handle ends it
        }
    }
    // A tool ended by a signal counts as not run, so callers never act on its exit code.
    answer.ran = process->Ended() && !process->Status().signalled;
    answer.code = process->Status().code;
    std::ifstream in(file.Path(), std::ios::binary);
    answer.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return answer;
}

std::optional<RegValue> WineRegistry::Read(std::uint32_t root, std::string_view keyPath,
                                           std::string_view valueName) {
    std::vector<std::string> args = {"reg.exe", "query", KeyName(root, keyPath)};
    AddValueName(args, valueName);
    const Answer answer = Run(args);
    if (!answer.ran || answer.code != 0) {
        return std::nullopt;  // exit code 1: no such key or value
    }
    return ParseRegQuery(answer.output, valueName);
}

bool WineRegistry::Add(std::uint32_t root, std::string_view keyPath, std::string_view valueName,
                       const char* type, const std::string& data) {
    std::vector<std::string> args = {"reg.exe", "add", KeyName(root, keyPath)};
    AddValueName(args, valueName);
    // /f has reg.exe overwrite an existing value without asking for confirmation.
    args.insert(args.end(), {"/t", type, "/d", data, "/f"});
    const Answer answer = Run(args);
    if (answer.ran && answer.code == 0) {
        return true;
    }
    Report("Registry: could not write " + KeyName(root, keyPath) + " value \"" +
           std::string(valueName) + "\" through reg.exe");
    return false;
}

bool WineRegistry::WriteDword(std::uint32_t root, std::string_view keyPath,
                              std::string_view valueName, std::uint32_t number) {
    char data[16];
    // The number is written as eight hex digits, e.g. 10 as "0x0000000A"; 16 bytes hold those 10
    // characters and the terminator.
    std::snprintf(data, sizeof data, "0x%08X", number);
    return Add(root, keyPath, valueName, "REG_DWORD", data);
}

bool WineRegistry::WriteString(std::uint32_t root, std::string_view keyPath,
                               std::string_view valueName, std::string_view text) {
    return Add(root, keyPath, valueName, "REG_SZ", std::string(text));
}

bool WineRegistry::DeleteKey(std::uint32_t root, std::string_view keyPath) {
    const Answer answer = Run({"reg.exe", "delete", KeyName(root, keyPath), "/f"});
    if (answer.ran && answer.code == 0) {
        return true;
    }
    // reg.exe fails alike for a key that was never there: ask whether it is there now.
    const Answer check = Run({"reg.exe", "query", KeyName(root, keyPath)});
    // Only exit code 1 from the query, meaning no such key, counts as gone; any other outcome of
    // the check is reported as a failure.
    if (check.ran && check.code == 1) {
        return true;
    }
    Report("Registry: could not delete " + KeyName(root, keyPath) + " through reg.exe");
    return false;
}

}  // namespace velundra::platform
