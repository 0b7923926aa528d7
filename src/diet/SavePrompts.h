#pragma once

class Nutrofex;

namespace nx {

inline constexpr char SaveCurrentDietPrompt[] = "Do you want to save the current diet?";
// Asked, with "Save" and "Cancel", before a re-save writes over a file that is no longer the one
// the diet was read from or last written to; %1 is its path.
inline constexpr char FileChangedPrompt[] =
    "%1 has been changed or replaced since the diet was opened or last saved.\n"
    "Do you want to save the diet over it?";

// What the save prompt before New Diet, Open Diet and a quit lets the command do.
enum class SavePromptResult {
    GoOn,  // no unsaved changes, or "No": go on without saving
    Saved, // "Yes", and the diet was written to its file
    Stop,  // "Cancel", or a "Yes" whose save wrote nothing: end with the diet as it is
};

// A "Yes" whose save wrote nothing (dialog cancelled, empty diet, failed write) counts as
// "Cancel", so no path through the prompt loses unsaved rows.
SavePromptResult SavePromptResultOf(int answer, bool saveWroteFile);

// Asks while the diet has unsaved changes; "Yes" saves to the chosen file, or asks for one.
SavePromptResult AskToSaveDiet(Nutrofex& window);

} // namespace nx
