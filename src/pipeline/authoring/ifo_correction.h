#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velundra {

struct VTS_Properties;

// An IFO file held whole in memory for rewriting; numbers in it are big-endian and its
// table pointers count 2048-byte sectors from the file's start.
using IfoBytes = std::vector<std::uint8_t>;

// Writes the low `length` bytes of value into the image at offset, most significant first
// (300 with length 4 gives 00 00 01 2C; higher bytes that do not fit are dropped). A byte
// outside the image is reported and the call returns; the bytes written before it stay.
void UpdateByte(IfoBytes& image, std::int64_t value, std::int64_t offset, std::int16_t length);

// Repairs the authored IFO of one title set or of the video manager after authoring batch
// `batch` (from 1): the source IFO's head and title tables joined with the authored menu
// program chains and menu cell tables, every pointer between them rewritten, the palettes,
// menu audio and menu video attributes patched where the job changed them. Writes the
// result and its .BUP to the working directory's VIDEO_TS (names in capitals, whatever the
// source's case) and moves the authored menu VOB beside them. sourceIfo is the title set's
// OriginalIfo; the source disc itself is never written. The start sectors of the VOBs and
// the last sector of the set are left for GetVTSSectors. Returns false, with a line in the
// log list and the main log naming the file and the offset and nothing written, for a
// damaged IFO: empty, a table pointer out of range, tables not in the standard order or
// reaching past the file. A missing IFO, or one that cannot be read, is reported and ends
// the program, also before anything is written.
bool CorrectIfos(const std::string& sourceIfo, std::int16_t batch);

// Whether the audio of a VOB ID of the title set was converted (its menus' audio is AC-3 now).
bool AnyAudioTranscoded(VTS_Properties& titleSet);

}  // namespace velundra
