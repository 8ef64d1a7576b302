// What every fuzz target shares. A target is one .cpp that defines OneInput; the frame
// defines the fuzzer's entry, gives every input a fresh settings record, a working folder of
// its own and a view that records what the engine shows, and fails the input when it takes
// more heap than its size justifies. Adding a target: see fuzz/README.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace velundra::fuzz {

using Bytes = std::span<const std::uint8_t>;

// Defined by each target: reads one input with the reader under test. A reader's refusal
// (its report, its end of the program, a typed error) is an answer; only a crash, a
// sanitizer report, a hang or runaway memory is a finding.
void OneInput(Bytes input);

// The folder of this fuzzer process, emptied after every input: readers that take a path
// read the input from here. It stands under /tmp, never beside the fuzzer.
const std::filesystem::path& WorkFolder();

// Writes the input to WorkFolder()/name (folders on the way made) and returns the path.
std::filesystem::path WriteInput(std::string_view name, Bytes input);

inline std::string_view AsText(Bytes input) {
    return {reinterpret_cast<const char*>(input.data()), input.size()};
}

// Splits an input that carries two files: the first four bytes give the first file's length
// (big-endian, cut to what follows), the rest after it is the second file. Seeds of such
// targets are made with fuzz/pair_seed.sh.
std::pair<Bytes, Bytes> SplitPair(Bytes input);

// What the heap may grow by while one input is read: kBytesPerInputByte for every byte of
// input and kAllowance besides. A reader that sizes memory by what a count claims rather
// than by the bytes that describe it passes this soon.
inline constexpr std::int64_t kBytesPerInputByte = 1024;
inline constexpr std::int64_t kAllowance = 8 << 20;

}  // namespace velundra::fuzz
