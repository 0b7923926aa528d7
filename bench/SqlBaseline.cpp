#include "SqlBaseline.h"

#include "fooddb/FoodRules.h"
#include "platform/text/TextNumber.h"

#include <sqlite3.h>

namespace nx::bench {

namespace {

// Density: the first CSM row's text, empty meaning 1.0; the portion factor by the unit rule.
constexpr char DailyAverageSql[] = R"(
WITH FirstMeasure AS (
    -- SQLite takes the bare column Density from the row that gives MIN(rowid).
    SELECT FoodCode, Density, MIN(rowid)
    FROM CSM
    WHERE FoodCode IN (SELECT FoodCode FROM temp.DietItems)
    GROUP BY FoodCode),
Density AS (
    SELECT FoodCode, CASE WHEN Density = '' THEN 1.0 ELSE CAST(Density AS REAL) END AS Value
    FROM FirstMeasure)
SELECT n.Tag,
       SUM(CAST(v.Nutrient AS REAL) *
           CASE WHEN d.Unit = 'gm' THEN d.Amount / 100.0
                ELSE d.Amount / 100.0 * COALESCE(m.Value, 1.0) END) / ?1
FROM temp.DietItems d
JOIN Nutrients v ON v.FoodCode = d.FoodCode
JOIN NutrNames n ON n.Tag = v.Tag AND n.NutrOrder > 0
LEFT JOIN Density m ON m.FoodCode = d.FoodCode
GROUP BY n.NutrOrder, n.Tag
ORDER BY n.NutrOrder
)";

class Connection {
  public:
    explicit Connection(const QString& path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK)
            fail();
    }
    ~Connection() {
        sqlite3_finalize(statement_);
        sqlite3_close_v2(db_);
    }
    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    bool exec(const char* sql) {
        if (ok() && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
        return ok();
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_finalize(statement_);
        statement_ = nullptr;
        if (ok() && sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr) != SQLITE_OK)
            fail();
        return ok() ? statement_ : nullptr;
    }
    void fail() { error_ = QString::fromUtf8(sqlite3_errmsg(db_)); }

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    QString error_;
};

} // namespace

std::vector<NutrientAverage> DailyAverageBySql(const QString& databasePath,
                                               const QList<DietRowCells>& diet, int days,
                                               QString* error) {
    std::vector<NutrientAverage> result;
    Connection db(databasePath);
    db.exec("CREATE TEMP TABLE DietItems (FoodCode TEXT, Amount REAL, Unit TEXT)");
    db.exec("BEGIN");
    if (sqlite3_stmt* insert = db.prepare("INSERT INTO temp.DietItems VALUES (?, ?, ?)")) {
        for (const DietRowCells& row : diet) {
            if (row[2] == QLatin1String("$") || row[2] == QLatin1String("#"))
                continue;
            const QByteArray code = FoodCode(row[2], row[3]).toUtf8();
            const QByteArray unit = row[1].toUtf8();
            sqlite3_bind_text(insert, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 2, Val(row[0]));
            sqlite3_bind_text(insert, 3, unit.constData(), int(unit.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                db.fail();
                break;
            }
            sqlite3_reset(insert);
        }
    }
    db.exec("COMMIT");
    if (sqlite3_stmt* select = db.prepare(DailyAverageSql)) {
        sqlite3_bind_double(select, 1, double(days));
        int rc;
        while ((rc = sqlite3_step(select)) == SQLITE_ROW)
            result.push_back(
                {QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0))),
                 sqlite3_column_double(select, 1)});
        if (rc != SQLITE_DONE)
            db.fail();
    }
    if (!db.ok()) {
        if (error)
            *error = db.error();
        result.clear();
    }
    return result;
}

long long FullScanOfNutrients(const QString& databasePath, QString* error) {
    Connection db(databasePath);
    long long rows = 0;
    if (sqlite3_stmt* scan = db.prepare("SELECT FoodCode, Tag, Nutrient FROM Nutrients")) {
        int rc;
        long long bytes = 0;
        while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
            for (int c = 0; c < 3; ++c) {
                sqlite3_column_text(scan, c);
                bytes += sqlite3_column_bytes(scan, c);
            }
            ++rows;
        }
        if (rc != SQLITE_DONE)
            db.fail();
        if (bytes == 0)
            rows = 0;
    }
    if (!db.ok()) {
        if (error)
            *error = db.error();
        return -1;
    }
    return rows;
}

} // namespace nx::bench
