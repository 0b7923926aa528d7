// The program as a user starts it, under a real file-size limit (ulimit -f): a save past it
// fails like any other (EFBIG) with the system's reason, and the program goes on instead of
// being ended by SIGXFSZ, which would lose the unsaved diet. A user acting on its real windows is
// loaded into it; how each save meets the failure is tested in tst_filerights.
#include "FixtureDatabase.h"
#include "Preload.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {

// Far below the export's heading line alone.
constexpr rlim_t SizeLimit = 64;

} // namespace

class TestSizeLimitSignal : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;

  private slots:
    void aSavePastTheFileSizeLimitFailsAndTheProgramGoesOn() {
        QVERIFY(home.isValid());
        QTemporaryDir user;
        QVERIFY(user.isValid());
        const QString target = user.filePath(QStringLiteral("out/analysis.csv"));
        QVERIFY(QDir().mkpath(user.filePath(QStringLiteral("out"))));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            environment.insert(QString::fromLatin1(name), user.path());
        environment.insert(QStringLiteral("LD_PRELOAD"),
                           nx::test::Preload(QStringLiteral(NX_PROGRAM_USER)));
        environment.insert(QStringLiteral("NX_EXPORT_TO"), target);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProgram(QStringLiteral(NX_PROGRAM));
        program.setChildProcessModifier([] {
            const rlimit limit{SizeLimit, SizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        program.start();
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        // A watchdog, not a duration: the user quits the program once the export is done.
        const bool finished = program.waitForFinished(60000);
        if (!finished) {
            program.kill();
            program.waitForFinished();
        }
        const QString shown = QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY2(finished, qPrintable(shown));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(shown.contains(QStringLiteral("The analysis couldn't be exported to \"%1\".\n\n%2")
                                    .arg(target, qt_error_string(EFBIG))),
                 qPrintable(shown));
        QCOMPARE(QDir(user.filePath(QStringLiteral("out")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSizeLimitSignal)
#include "tst_sizelimitsignal.moc"
