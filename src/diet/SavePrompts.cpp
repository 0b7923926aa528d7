// The save prompt that guards unsaved changes on New Diet, Open Diet and quit.
#include "diet/SavePrompts.h"

#include "app/Nutrofex2.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Modal.h"

namespace nx {

SavePromptResult SavePromptResultOf(int answer, bool saveWroteFile) {
    switch (answer) {
    case AnswerYes:
        return saveWroteFile ? SavePromptResult::Saved : SavePromptResult::Stop;
    case AnswerNo:
        return SavePromptResult::GoOn;
    default:
        return SavePromptResult::Stop;
    }
}

SavePromptResult AskToSaveDiet(Nutrofex& window) {
    if (!window.DirtyLaundry())
        return SavePromptResult::GoOn;
    const int answer = MsgBox(QLatin1String(SaveCurrentDietPrompt), MsgYesNoCancel, QString());
    bool wrote = false;
    if (answer == AnswerYes) {
        // A held file means SaveDiet, which asks for a file by itself while the diet is unbound.
        if (!window.DietFile.isEmpty())
            window.SaveDiet();
        else
            window.SaveDietAs();
        // Every save that writes a file clears the flag; nothing else does here.
        wrote = !window.DirtyLaundry();
    }
    return SavePromptResultOf(answer, wrote);
}

} // namespace nx

bool Nutrofex2::Event_CancelClose() {
    // With only the splash open no diet exists: quit without building the main window.
    if (!Nutrofex::Exists())
        return false;
    Nutrofex& window = *Nutrofex::Instance();
    switch (nx::AskToSaveDiet(window)) {
    case nx::SavePromptResult::Saved:
        window.DietList->DeleteAllRows();
        return false;
    case nx::SavePromptResult::GoOn:
        return false;
    case nx::SavePromptResult::Stop:
        break;
    }
    return true;
}
