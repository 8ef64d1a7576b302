#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velundra {

// What ConvertCommandAction gives for a command whose destination is not on the disc; the
// caller then writes the command as "Nop" with an empty target.
inline constexpr std::string_view kNoTarget = "ERROR";

// The name of the scenario node a command (in command text, menu jumps already made
// links) leads to, for a command of program chain k of language unit j (language lang) of
// DiscVTS item v. The first keyword found in the text decides, anywhere in it (behind a
// condition or inside a compound command):
//   LinkPGCN N                    chain N of the same unit
//   LinkPGN N, button=b           program N of chain k
//   LinkCN N, button=b            the cell that the N-th cell of chain k plays
//   JumpVTS_TT N                  title N of the same title set
//   JumpTT N                      the title numbered N on the disc, in whichever title set
//   JumpVTS_PTT ptt_c @ vts_ttn_T the title program where chapter c of title T starts
//   CallSS RSM=r, pgc_N           the N-th menu chain of the video manager, counted
//   (or "pgc=N", as the reader    across its language units
//   writes a call without a resume cell)
// Empty text for every other command, and for a JumpTT or CallSS whose title or chain
// the disc does not have; kNoTarget for a cell, title or chapter that is not in the model
// and for text that does not have the form above.
std::string ConvertCommandAction(std::string_view command, std::string_view lang, std::int16_t v,
                                 std::int16_t k, std::int16_t j);

}  // namespace velundra
