#pragma once

// Every text the plug-in shows the user in a message box or file dialog. Kept in one place so the
// editor, the shell and their tests cannot drift apart.
namespace kyvsuite::messages
{

// A warning box: a short title and one sentence.
struct Warning
{
    const char* title;
    const char* sentence;
};

inline constexpr Warning presetSaveFailed { "Save failed", "Cannot write this preset." };
inline constexpr Warning wrongPreset { "Wrong preset", "Choose a preset for this Kyv product." };
inline constexpr Warning cabinetLoadFailed { "IR load failed", "Choose a valid WAV, AIFF or FLAC impulse response." };

// A file dialog's title and the file patterns it offers (separated by ';').
struct FileDialog
{
    const char* title;
    const char* patterns;
};

inline constexpr FileDialog savePreset { "Save Kyv preset", "*.kyvpreset" };
inline constexpr FileDialog loadPreset { "Load Kyv preset", "*.kyvpreset" };
inline constexpr FileDialog loadImpulseResponse { "Load cabinet impulse response", "*.wav;*.aiff;*.flac" };

} // namespace kyvsuite::messages
