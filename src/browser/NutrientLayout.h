#pragma once

#include "platform/sqlite/SqliteDatabase.h"

// The lists whose rows or columns follow the nutrient list. A view that shows nutrient figures
// lays them out again from the same reading of the database as its figures, so a database
// installed, replaced or changed while the program runs never puts figures under other names.
namespace nx {

class ListBox;

// Gives DetailsList the weight row and one row per nutrient (name, "-", unit) unless its rows
// already name these nutrients in this order.
void MatchDetailsRows(ListBox& details, const RecordSet& nutrients);

// Heads the Nutrient Data columns with these nutrients, as far as the table has columns, and
// clears the headings after the last, unless they already read so.
void MatchNutrientColumns(ListBox& analysis, const RecordSet& nutrients);

} // namespace nx
