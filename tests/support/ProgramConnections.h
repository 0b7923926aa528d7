#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>

#include <sqlite3.h>

#include <functional>

namespace nx::test {

// Looks at the program's own connections to the food database, the read-only ones, through
// SQLite's hooks in this process: records the statements they start, and can run something
// (another program taking a lock, say) just after the next one has opened the file, before it
// reads anything else.
class ProgramConnections {
  public:
    ProgramConnections() {
        static const bool registered =
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(&ProgramConnections::OnOpen)) ==
            SQLITE_OK;
        (void)registered;
        State() = {};
        State().watching = true;
    }
    ~ProgramConnections() { State() = {}; }
    ProgramConnections(const ProgramConnections&) = delete;
    ProgramConnections& operator=(const ProgramConnections&) = delete;

    // The statements started so far whose text holds `part`.
    int started(const QByteArray& part) const {
        int count = 0;
        for (const QByteArray& sql : State().statements)
            count += sql.contains(part) ? 1 : 0;
        return count;
    }

    // Runs `work` when the next connection opens, before it reads anything: before it meets a
    // lock that another program holds.
    void whenNextOpens(std::function<void()> work) { State().atOpening = std::move(work); }

    // Runs `work` when the next connection that opens starts its second statement: its first is
    // the look at the file that opening takes.
    void afterNextOpening(std::function<void()> work) { State().afterOpening = std::move(work); }

    // Runs `work` when the next statement whose text holds `part` starts, before it reads.
    void beforeStatement(const QByteArray& part, std::function<void()> work) {
        State().beforePart = part;
        State().beforeWork = std::move(work);
    }

  private:
    struct Watch {
        bool watching = false;
        QList<QByteArray> statements;
        QHash<sqlite3*, int> startedBy;
        std::function<void()> atOpening;
        std::function<void()> afterOpening;
        QByteArray beforePart;
        std::function<void()> beforeWork;
    };
    static Watch& State() {
        static Watch watch;
        return watch;
    }

    static int OnOpen(sqlite3* db, const char**, const sqlite3_api_routines*) {
        if (!State().watching || sqlite3_db_readonly(db, "main") != 1)
            return SQLITE_OK;
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_CLOSE, &OnTrace, nullptr);
        if (State().atOpening)
            std::exchange(State().atOpening, {})();
        return SQLITE_OK;
    }

    static int OnTrace(unsigned type, void*, void* p, void* x) {
        Watch& watch = State();
        if (type == SQLITE_TRACE_CLOSE) {
            watch.startedBy.remove(static_cast<sqlite3*>(p));
            return 0;
        }
        const QByteArray sql(static_cast<const char*>(x));
        // A statement inside a trigger is reported as a comment, and a connection's settings
        // read nothing: neither starts a reading.
        if (!watch.watching || sql.startsWith("--") || sql.startsWith("PRAGMA"))
            return 0;
        watch.statements << sql;
        sqlite3* db = sqlite3_db_handle(static_cast<sqlite3_stmt*>(p));
        if (++watch.startedBy[db] == 2 && watch.afterOpening)
            std::exchange(watch.afterOpening, {})();
        if (watch.beforeWork && sql.contains(watch.beforePart))
            std::exchange(watch.beforeWork, {})();
        return 0;
    }
};

} // namespace nx::test
