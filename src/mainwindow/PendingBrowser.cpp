// Placeholders until the food browser is built.
#include "mainwindow/Nutrofex.h"

void Nutrofex::TabPanel1_Open() {}
void Nutrofex::FoodList_Open() {}
void Nutrofex::FoodList_Change() {}
void Nutrofex::CategoryPopUp_Open() {}
void Nutrofex::CategoryPopUp_Change() {}
void Nutrofex::Search_Action() {}
