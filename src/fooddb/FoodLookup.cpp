#include "fooddb/FoodLookup.h"

#include "fooddb/FoodDatabase.h"
#include "fooddb/FoodRules.h"
#include "platform/text/TextNumber.h"

#include <QSet>

#include <string>

namespace nx {

QString FoodFacts::nameField(const QString& column) const {
    return names ? names->Value(0, names->ColumnIndex(column)) : QString();
}

const QString* FoodFacts::value(const QString& tag) const {
    const auto it = valueByTag.constFind(tag);
    return it == valueByTag.constEnd() ? nullptr : &it.value();
}

namespace {

void SettleFacts(FoodFacts& facts) {
    if (facts.measures)
        facts.density = FoodDensity(*facts.measures);
    if (facts.values)
        facts.valueByTag = FirstValueByTag(*facts.values);
}

// The rows of `table` for every code, each food's rows in RowOrder, as find() reads them; none
// when the statement fails (a table without rowids among them) or a row's key is not one of the
// codes as asked for (a column that compares keys another way than by their exact text).
std::optional<QHash<QString, QVector<QStringList>>>
RowsByFood(SqliteDatabase& db, const char* table, const QStringList& codes, QStringList& columns) {
    std::string sql = std::string("SELECT * FROM ") + table + " WHERE FoodCode IN (?";
    for (qsizetype i = 1; i < codes.size(); ++i)
        sql += ",?";
    sql += std::string(") ORDER BY ") + RowOrder;
    std::optional<RecordSet> result = db.SQLSelectAhead(sql.c_str(), codes);
    if (!result)
        return std::nullopt;
    const int key = result->ColumnIndex(QStringLiteral("FoodCode"));
    // A table without a column the program reads is left to find(), which reports it.
    if (key < 0 || !HasColumnsRead(table, *result))
        return std::nullopt;
    const QSet<QString> asked(codes.begin(), codes.end());
    QHash<QString, QVector<QStringList>> rows;
    for (int r = 0; r < result->RecordCount(); ++r) {
        const QString& code = result->Value(r, key);
        if (!asked.contains(code))
            return std::nullopt;
        QStringList row;
        row.reserve(result->ColumnCount());
        for (int c = 0; c < result->ColumnCount(); ++c)
            row << result->Value(r, c);
        rows[code].append(std::move(row));
    }
    columns = result->ColumnNames();
    return rows;
}

// Codes that a FoodCode column could take for one another fall under one key: letter case,
// blanks around a code and numbers written two ways (a column that compares without case,
// ignores trailing blanks or holds numbers) aside, two codes name one food only when their
// texts are equal.
QString LooseKey(const QString& code) {
    const QString key = code.trimmed().toLower();
    bool number = false;
    const double value = key.toDouble(&number);
    return number ? QStringLiteral("#") + QString::number(value, 'g', 17) : key;
}

// Enough codes for one statement and well under SQLite's oldest limit of 999 parameters.
constexpr qsizetype PrefetchBatch = 900;
constexpr qsizetype MaxPrefetchCodeLength = 64;

} // namespace

const FoodFacts& FoodLookup::find(const QString& foodCode) {
    auto& slot = foods_[foodCode];
    if (!slot) {
        slot = std::make_unique<FoodFacts>();
        slot->names = SelectFood(db_, foodCode);
        slot->measures = SelectMeasures(db_, foodCode);
        slot->values = SelectValues(db_, foodCode);
        SettleFacts(*slot);
    }
    return *slot;
}

void FoodLookup::prefetch(const QStringList& foodCodes) {
    // Rows come back tagged with their stored key only, so two codes asked for that a column
    // might match to the same rows are left to find().
    QHash<QString, int> codesPerKey;
    QSet<QString> seen;
    QHash<QString, QString> keyOf;
    for (const QString& code : foodCodes)
        if (!seen.contains(code)) {
            seen.insert(code);
            // No food code is this long; such a text is left to the one-by-one lookup rather
            // than read as a number, which takes long on megabytes of text.
            if (code.size() > MaxPrefetchCodeLength)
                continue;
            const QString key = LooseKey(code);
            keyOf.insert(code, key);
            ++codesPerKey[key];
        }
    QStringList missing;
    for (auto it = keyOf.cbegin(); it != keyOf.cend(); ++it)
        if (codesPerKey.value(it.value()) == 1 && foods_.find(it.key()) == foods_.end())
            missing << it.key();
    for (qsizetype from = 0; from < missing.size(); from += PrefetchBatch) {
        const QStringList codes = missing.mid(from, PrefetchBatch);
        QStringList nameColumns, measureColumns, valueColumns;
        const auto names = RowsByFood(db_, "FoodNames", codes, nameColumns);
        const auto measures = names ? RowsByFood(db_, "CSM", codes, measureColumns) : std::nullopt;
        const auto values =
            measures ? RowsByFood(db_, "Nutrients", codes, valueColumns) : std::nullopt;
        if (!values)
            return;
        for (const QString& code : codes) {
            auto facts = std::make_unique<FoodFacts>();
            facts->names = RecordSet(nameColumns, names->value(code));
            facts->measures = RecordSet(measureColumns, measures->value(code));
            facts->values = RecordSet(valueColumns, values->value(code));
            SettleFacts(*facts);
            foods_[code] = std::move(facts);
        }
    }
}

const std::optional<RecordSet>& FoodLookup::nutrientSequence() {
    if (!sequence_)
        sequence_ = SelectNutrientSequence(db_);
    return *sequence_;
}

QStringList DietFoodCodes(const QVector<QVector<QString>>& dietRows) {
    QStringList codes;
    for (const QVector<QString>& row : dietRows) {
        const QString letters = row.value(2);
        if (!TextEquals(letters, QStringLiteral("$")) && !TextEquals(letters, QStringLiteral("#")))
            codes << FoodCode(letters, row.value(3));
    }
    return codes;
}

} // namespace nx
