#include "FixtureDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sqlite3.h>

namespace nx::test {

bool BuildDatabase(const QString& path, const QString& sql, QString* error) {
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* message = nullptr;
    // A test database needs no crash safety; syncing every statement made each build slow.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;", nullptr,
                          nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

QString FixtureSql() {
    QFile file(QStringLiteral(NX_FIXTURE_DIR "/fooddb.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

FixtureHome::FixtureHome(bool buildFixture) {
    hadDataHome_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    previousDataHome_ = qgetenv("XDG_DATA_HOME");
    QStandardPaths::setTestModeEnabled(false);
    valid_ = dir_.isValid() && qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.path()));
    if (valid_ && buildFixture)
        valid_ = buildFixtureDatabase();
}

FixtureHome::~FixtureHome() {
    if (hadDataHome_)
        qputenv("XDG_DATA_HOME", previousDataHome_);
    else
        qunsetenv("XDG_DATA_HOME");
}

QString FixtureHome::databasePath() const {
    return dir_.path() + QStringLiteral("/Nutrofex2/FoodComp.sqlite");
}

bool FixtureHome::buildFixtureDatabase() {
    const QString sql = FixtureSql();
    if (sql.isEmpty())
        return false;
    QString error;
    if (!BuildDatabase(databasePath(), sql, &error)) {
        qWarning("fixture database: %s", qPrintable(error));
        return false;
    }
    return true;
}

bool FixtureHome::buildDatabase(const QString& sql) {
    return BuildDatabase(databasePath(), sql);
}

bool FixtureHome::removeDatabase() {
    QFile::remove(databasePath());
    return !QFile::exists(databasePath());
}

} // namespace nx::test
