#pragma once

#include "platform/sqlite/SqliteDatabase.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>
#include <unordered_map>

namespace nx {

// What one handler needs of one food, read once: exactly the results of the food, measures
// and values lookups. A result without value means its statement failed; an empty RecordSet
// means the food has no such rows.
struct FoodFacts {
    std::optional<RecordSet> names;     // FoodNames rows
    std::optional<RecordSet> measures;  // CSM rows
    std::optional<RecordSet> values;    // Nutrients rows
    double density = 1.0;               // from the first CSM row; 1.0 without one or on failure
    QHash<QString, QString> valueByTag; // first Nutrient text per Tag; empty on failure

    bool anyFailed() const { return !names || !measures || !values; }
    // A field of the food's first FoodNames row ("" when there is none).
    QString nameField(const QString& column) const;
    // The Nutrient text for a Tag, or nullptr when the food has no row with that Tag.
    const QString* value(const QString& tag) const;
};

// Answers repeated lookups of the same food inside one handler from memory. It lives in the
// handler, next to the connection it reads, so nothing outlives the handler.
class FoodLookup {
  public:
    explicit FoodLookup(SqliteDatabase& db) : db_(db) {}

    // The facts of one food, looked up on first use. The reference stays valid while the
    // lookup object lives.
    const FoodFacts& find(const QString& foodCode);

    // Looks many foods up at once, before a walk over a diet: one statement per table for all
    // of them, so a table without an index on FoodCode is read once rather than once per food.
    // Later find() calls give exactly what they would have given without it. When a statement
    // fails, or a row's key is not exactly one of the codes asked for, nothing is kept and
    // find() looks the foods up one by one as usual.
    void prefetch(const QStringList& foodCodes);

    // The nutrient sequence, read once per lookup object; none when its statement failed.
    const std::optional<RecordSet>& nutrientSequence();
    // The nutrient sequence if nutrientSequence() has read it; nullptr otherwise or on failure.
    const RecordSet* nutrientSequenceRead() const {
        return sequence_ && *sequence_ ? &**sequence_ : nullptr;
    }

  private:
    SqliteDatabase& db_;
    std::unordered_map<QString, std::unique_ptr<FoodFacts>> foods_;
    std::optional<std::optional<RecordSet>> sequence_;
};

// The keys of the food rows among diet rows (cells 2 and 3; a row whose cell 2 is "$" or "#" is
// a marker), in the form every view but Nutrient Data's own code cells uses: for prefetch().
QStringList DietFoodCodes(const QVector<QVector<QString>>& dietRows);

} // namespace nx
