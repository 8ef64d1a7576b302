#pragma once

namespace velundra {

// What the SoftEncode stability test found.
enum class SoftEncodeTestResult {
    NotRun,         // a step wrote nothing (or CCE was missing): the fix setting is unchanged
    FixNotRequired, // SoftEncode ended by itself: the fix is switched off
    FixRequired,    // SoftEncode hung and was closed: the fix is switched on
};

// Finds out whether SoftEncode needs its registry keys deleted before each run on this
// machine: a silent clip's audio is encoded by CCE (directly or through EclCCE), converted to
// WAV by BeSweet and encoded three times by SoftEncode; when the wait loop had to close a
// hanging SoftEncode the three runs are repeated with the keys deleted before each (through
// the launcher's regedit) and Audio_DeleteRegistryKey becomes 1, otherwise 0. Every file
// lives in the program folder. Each step must leave its output, so that a step that did
// nothing is told ("SoftEncode test could not run: <step>") instead of being taken for a
// healthy SoftEncode; the setting then stays as it was.
SoftEncodeTestResult SoftEncodeTest();

}  // namespace velundra
