#include "fooddb/FoodLookup.h"

#include "fooddb/FoodDatabase.h"
#include "fooddb/FoodRules.h"

namespace nx {

QString FoodFacts::nameField(const QString& column) const {
    return names ? names->Value(0, names->ColumnIndex(column)) : QString();
}

const QString* FoodFacts::value(const QString& tag) const {
    const auto it = valueByTag.constFind(tag);
    return it == valueByTag.constEnd() ? nullptr : &it.value();
}

const FoodFacts& FoodLookup::find(const QString& foodCode) {
    auto& slot = foods_[foodCode];
    if (!slot) {
        slot = std::make_unique<FoodFacts>();
        slot->names = SelectFood(db_, foodCode);
        slot->measures = SelectMeasures(db_, foodCode);
        slot->values = SelectValues(db_, foodCode);
        if (slot->measures)
            slot->density = FoodDensity(*slot->measures);
        if (slot->values)
            slot->valueByTag = FirstValueByTag(*slot->values);
    }
    return *slot;
}

const std::optional<RecordSet>& FoodLookup::nutrientSequence() {
    if (!sequence_)
        sequence_ = SelectNutrientSequence(db_);
    return *sequence_;
}

} // namespace nx
