#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace nx::test {

// Builds an SQLite file from SQL text, replacing any file already there.
bool BuildDatabase(const QString& path, const QString& sql, QString* error = nullptr);

// The SQL text of the test food database (tests/fixtures/fooddb.sql).
QString FixtureSql();

// A private application-data folder holding the test food database. Create it before anything
// asks QStandardPaths for a location; the previous XDG_DATA_HOME comes back on destruction.
class FixtureHome {
  public:
    // With buildFixture false the folder starts without a database.
    explicit FixtureHome(bool buildFixture = true);
    ~FixtureHome();
    FixtureHome(const FixtureHome&) = delete;
    FixtureHome& operator=(const FixtureHome&) = delete;

    bool isValid() const { return valid_; }
    QString dataHome() const { return dir_.path(); }
    QString databasePath() const; // <dataHome>/Nutrofex2/FoodComp.sqlite

    bool buildFixtureDatabase();
    bool buildDatabase(const QString& sql); // e.g. a database without a table
    bool removeDatabase();

  private:
    QTemporaryDir dir_;
    QByteArray previousDataHome_;
    bool hadDataHome_ = false;
    bool valid_ = false;
};

} // namespace nx::test
