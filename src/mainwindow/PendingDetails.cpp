// Placeholder until the diet row details are built.
#include "mainwindow/Nutrofex.h"

void Nutrofex::DietList_Change() {}
