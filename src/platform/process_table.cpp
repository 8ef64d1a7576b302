/*
 * Reads Linux /proc to describe processes and to collect process trees. ReadProcFile reads a whole
 * file, and ReadStat, ReadComm and ReadCmdline build on it for one process id. ReadProcessTable
 * runs ReadStat over the numeric entries of /proc. TreeOf takes that snapshot, picks the roots and
 * their group members, then grows the set by parent links through WithDescendants. A failed read
 * becomes nullopt or an empty result, since a process may end at any moment.
 */
#include "platform/process_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/unique_fd.h"

namespace velundra::platform {

std::optional<std::string> ReadProcFile(const std::string& path) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.Valid()) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    while (true) {
        ssize_t n = read(fd.Get(), buffer, sizeof buffer);
        // A signal that interrupts the read is not a failure; the read is simply retried.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

std::optional<ProcInfo> ReadStat(pid_t pid) {
    std::optional<std::string> text = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
    if (!text) {
        return std::nullopt;
    }
    std::size_t close = text->rfind(')');  // the name itself may hold parentheses
    if (close == std::string::npos) {
        return std::nullopt;
    }
    // After the name: state, ppid, pgrp, and from there on numbers up to starttime, the
    // 20th field after the name.
    std::vector<std::string_view> fields;
    std::string_view rest = std::string_view(*text).substr(close + 1);
    // Fields are split on runs of spaces; a line with fewer than 20 fields after the name gives
    // nullopt rather than an index past the end.
    while (fields.size() < 20) {
        std::size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) {
            return std::nullopt;
        }
        rest = rest.substr(begin);
        // When no space follows, find gives npos and the field runs to the end of the text.
        std::size_t end = std::min(rest.find(' '), rest.size());
        fields.push_back(rest.substr(0, end));
        rest = rest.substr(end);
    }
    // Only leading digits count: "123\n" gives 123, and an empty or signed field gives 0.
    auto number = [](std::string_view field) {
        unsigned long long value = 0;
        for (char c : field) {
            if (c < '0' || c > '9') {
                return value;
            }
            value = value * 10 + static_cast<unsigned long long>(c - '0');
        }
        return value;
    };
    ProcInfo info;
    info.pid = pid;
    // Safe because each field starts at a non-space character, so it is never empty.
    info.state = fields[0].front();
    info.ppid = static_cast<pid_t>(number(fields[1]));
    info.pgid = static_cast<pid_t>(number(fields[2]));
    info.startTime = number(fields[19]);
    return info;
}

std::optional<std::string> ReadComm(pid_t pid) {
    std::optional<std::string> text = ReadProcFile("/proc/" + std::to_string(pid) + "/comm");
    if (text && !text->empty() && text->back() == '\n') {
        text->pop_back();
    }
    return text;
}

std::vector<std::string> ReadCmdline(pid_t pid) {
    std::vector<std::string> args;
    const std::optional<std::string> text =
        ReadProcFile("/proc/" + std::to_string(pid) + "/cmdline");
    if (!text) {
        return args;
    }
    std::size_t start = 0;
    // The text is NUL-separated with a final NUL, so "a\0b\0" gives {"a","b"} and no trailing
    // empty argument; an empty cmdline gives no arguments.
    while (start < text->size()) {
        std::size_t end = text->find('\0', start);
        if (end == std::string::npos) {
            end = text->size();
        }
        args.push_back(text->substr(start, end - start));
        start = end + 1;
    }
    return args;
}

std::vector<ProcInfo> ReadProcessTable() {
    std::vector<ProcInfo> table;
    UniqueDir dir(opendir("/proc"));
    if (!dir) {
        return table;
    }
    while (dirent* entry = readdir(dir.get())) {
        char* end = nullptr;
        long pid = std::strtol(entry->d_name, &end, 10);
        // Entries such as "self" or "." leave end on a non-digit or give 0, so they are skipped.
        if (pid > 0 && end != nullptr && *end == '\0') {
            if (auto info = ReadStat(static_cast<pid_t>(pid))) {
                table.push_back(*info);
            }
        }
    }
    return table;
}

bool IsGone(const ProcInfo& p) {
    return p.state == 'Z' || p.state == 'X';
}

std::set<pid_t> WithDescendants(const std::vector<ProcInfo>& table, std::set<pid_t> members) {
    // Passes repeat until none adds a pid, so a child listed before its parent is still caught on
    // a later pass.
    for (bool grew = true; grew;) {
        grew = false;
        for (const ProcInfo& p : table) {
            if (members.count(p.pid) == 0 && members.count(p.ppid) != 0) {
                members.insert(p.pid);
                grew = true;
            }
        }
    }
    return members;
}

std::vector<ProcInfo> TreeOf(const std::set<pid_t>& roots) {
    std::vector<ProcInfo> table = ReadProcessTable();
    std::set<pid_t> members;
    for (const ProcInfo& p : table) {
        // A process whose group id is a root's pid is taken even when its parent has ended and it
        // was reparented.
        if (roots.count(p.pid) != 0 || roots.count(p.pgid) != 0) {
            members.insert(p.pid);
        }
    }
    members = WithDescendants(table, std::move(members));
    std::vector<ProcInfo> tree;
    // The result keeps the order and values of the one table snapshot.
    for (const ProcInfo& p : table) {
        if (members.count(p.pid) != 0) {
            tree.push_back(p);
        }
    }
    return tree;
}

}  // namespace velundra::platform
