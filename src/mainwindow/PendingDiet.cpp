// Placeholders until diet editing and the diet documents are built.
#include "app/Nutrofex2.h"
#include "mainwindow/Nutrofex.h"

// Takes any pair of row indexes and reports false for each, moving no rows.
void Nutrofex::Add_Action() {}
void Nutrofex::Duplicate_Action() {}
void Nutrofex::Update_Action() {}
void Nutrofex::Delete_Action() {}
bool Nutrofex::DietList_DragReorderRows(int, int) { return false; }
void Nutrofex::BreakPopUp_Open() {}
void Nutrofex::BreakPopUp_Change() {}
void Nutrofex::SaveDiet() {}
void Nutrofex::SaveDietAs() {}
void Nutrofex::OpenDiet() {}
void Nutrofex::NewDiet() {}

// Declared on Nutrofex2 but defined here, alongside the window's diet commands; it answers false
// every time.
bool Nutrofex2::Event_CancelClose() { return false; }
