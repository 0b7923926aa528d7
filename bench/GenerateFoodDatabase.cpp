#include "GenerateFoodDatabase.h"

#include "FoodCatalogue.h"
#include "Random.h"

#include <QFile>

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace nx::bench {

namespace {

// The same tables and column types as the sample database the program ships with.
constexpr char Schema[] = R"(
CREATE TABLE Categories (Category TEXT, CategoryName TEXT, CatColumn TEXT);
CREATE TABLE FoodNames (FoodCode TEXT, CodeLetter TEXT, CodeNumber TEXT,
                        FoodName TEXT, CatGroup TEXT);
CREATE TABLE CSM (FoodCode TEXT, Density TEXT, DeeBee TEXT, Portion1 TEXT,
                  Weight1 TEXT, Portion2 TEXT, Weight2 TEXT);
CREATE TABLE NutrNames (NutrientName TEXT, Unit TEXT, Tag TEXT, DecPlaces TEXT,
                        NutrOrder INTEGER);
CREATE TABLE Nutrients (FoodCode TEXT, Tag TEXT, Nutrient TEXT);
)";

constexpr char IndexSchema[] = R"(
CREATE INDEX FoodNamesFoodCode ON FoodNames (FoodCode);
CREATE INDEX CSMFoodCode ON CSM (FoodCode);
CREATE INDEX NutrientsFoodCode ON Nutrients (FoodCode);
)";

constexpr std::array<const char*, 4> Units = {"g", "mg", "\xC2\xB5g", "kJ"};
constexpr std::array<const char*, 5> Decimals = {"0", "1", "2", "3", ""};
constexpr std::array<const char*, 6> Portions = {"1 cup",   "1 tbsp", "1 slice",
                                                 "1 piece", "1 bowl", "1 serving"};

class Writer {
  public:
    explicit Writer(sqlite3* db) : db_(db) {}
    ~Writer() { sqlite3_finalize(statement_); }

    bool exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        error_ = QString::fromUtf8(message ? message : sqlite3_errmsg(db_));
        sqlite3_free(message);
        return false;
    }
    bool prepare(const char* sql) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr) == SQLITE_OK)
            return true;
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        return false;
    }
    // One row of texts into the prepared INSERT; an integer column takes a number text as is.
    bool insert(const std::vector<std::string>& values) {
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_text(statement_, int(i + 1), values[i].data(), int(values[i].size()),
                              SQLITE_STATIC);
        const bool done = sqlite3_step(statement_) == SQLITE_DONE;
        if (!done)
            error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_reset(statement_);
        return done;
    }
    QString error() const { return error_; }

  private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    QString error_;
};

std::string Decimal(double value, int places) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return text;
}

std::string Utf8(const QString& text) {
    return text.toStdString();
}

std::vector<int> Shuffled(int count, Random& random) {
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    for (int i = count - 1; i > 0; --i)
        std::swap(order[i], order[random.below(i + 1)]);
    return order;
}

bool WriteTables(sqlite3* db, QString* error) {
    Random random(20240611);
    Writer w(db), names(db), measures(db), values(db);
    auto failed = [&] {
        for (Writer* writer : {&w, &names, &measures, &values})
            if (!writer->error().isEmpty())
                *error = writer->error();
        return false;
    };

    if (!w.prepare("INSERT INTO Categories VALUES (?, ?, ?)"))
        return failed();
    for (int c = 0; c < CategoryCount; ++c)
        if (!w.insert({Utf8(CategoryCode(c)), Utf8(CategoryName(c)), std::to_string(c + 1)}))
            return failed();

    // Inserted out of display order, as a real table may be.
    if (!w.prepare("INSERT INTO NutrNames VALUES (?, ?, ?, ?, ?)"))
        return failed();
    const std::vector<int> displayOrder = Shuffled(NutrientCount, random);
    for (int n : Shuffled(NutrientCount, random))
        if (!w.insert({"Nutrient " + std::to_string(n + 1), Units[n % Units.size()],
                       Utf8(NutrientTag(n)), Decimals[n % Decimals.size()],
                       std::to_string(displayOrder[n] + 1)}))
            return failed();

    std::vector<std::string> tags;
    for (int n = 0; n < NutrientCount; ++n)
        tags.push_back(Utf8(NutrientTag(n)));
    std::vector<double> scales;
    for (int n = 0; n < NutrientCount; ++n)
        scales.push_back(std::array<double, 5>{0.1, 1, 10, 100, 1000}[n % 5]);

    if (!names.prepare("INSERT INTO FoodNames VALUES (?, ?, ?, ?, ?)") ||
        !measures.prepare("INSERT INTO CSM VALUES (?, ?, ?, ?, ?, ?, ?)") ||
        !values.prepare("INSERT INTO Nutrients VALUES (?, ?, ?)"))
        return failed();
    for (int f = 0; f < FoodCount; ++f) {
        const CatalogueFood food = FoodAt(f);
        const std::string code = Utf8(food.foodCode);

        if (!names.insert({code, Utf8(food.codeLetter), Utf8(food.codeNumber), Utf8(food.foodName),
                           Utf8(food.category)}))
            return failed();

        const std::string density =
            random.below(10) < 4 ? std::string() : Decimal(0.5 + random.unit() * 1.1, 2);
        const int measureCount = random.between(1, 3);
        const bool nzffl = measureCount == 1 && random.below(3) == 0;
        for (int m = 0; m < measureCount; ++m) {
            const std::string portion2 = nzffl ? Portions[(f + 1) % Portions.size()] : "";
            const std::string weight2 = nzffl ? std::to_string(random.between(5, 300)) : "";
            if (!measures.insert({code, density, nzffl ? "NZFfL" : "USDA",
                                  Portions[(f + m) % Portions.size()],
                                  std::to_string(random.between(5, 300)), portion2, weight2}))
                return failed();
        }

        // Every nutrient once per food, in an order of its own.
        for (int n : Shuffled(NutrientCount, random)) {
            const std::string value =
                random.below(20) == 0 ? "0" : Decimal(random.unit() * scales[n], 3);
            if (!values.insert({code, tags[n], value}))
                return failed();
        }
    }
    return true;
}

} // namespace

bool GenerateFoodDatabase(const QString& path, Indexes indexes, QString* error) {
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    QString message;
    bool ok;
    {
        Writer w(db);
        ok = w.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF") && w.exec(Schema) &&
             w.exec("BEGIN") && WriteTables(db, &message) &&
             (indexes == Indexes::None || w.exec(IndexSchema)) && w.exec("COMMIT");
        if (message.isEmpty())
            message = w.error();
    }
    if (!ok && error)
        *error = message;
    sqlite3_close(db);
    if (!ok)
        QFile::remove(path);
    return ok;
}

bool EnsureFoodDatabase(const QString& path, Indexes indexes, QString* error) {
    if (QFile::exists(path))
        return true;
    // Written beside and renamed, so an interrupted run leaves no half-made cache.
    const QString partial = path + QStringLiteral(".partial");
    return GenerateFoodDatabase(partial, indexes, error) && QFile::rename(partial, path);
}

} // namespace nx::bench
