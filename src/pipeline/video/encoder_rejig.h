#pragma once

namespace velundra {

// Writes ECLs/Rejig.txt, one line per demuxed stream marked for Rejig in every title set
// that is not given up ("Video" VOB ids, and the cells of the other kinds), and runs Rejig once
// over it. Rejig leaves its .mpv beside each stream, where the hand-back looks.
void EnableRejigProcess();

}  // namespace velundra
