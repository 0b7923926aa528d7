// The program as a user starts it: a write past its file-size limit fails like any other write
// (EFBIG) instead of ending the program with SIGXFSZ, which would lose the unsaved diet. How a
// save meets that failure is tested in tst_filerights.
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Whether the process catches or ignores the signal, as /proc tells.
bool Handles(qint64 pid, int signal) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const quint64 bit = quint64(1) << (signal - 1);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigIgn:") || line.startsWith("SigCgt:")) {
            if (line.mid(7).trimmed().toULongLong(nullptr, 16) & bit)
                return true;
        }
    }
    return false;
}

} // namespace

class TestSizeLimitSignal : public QObject {
    Q_OBJECT

  private slots:
    void theProgramOutlivesItsFileSizeLimit() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.insert(QString::fromLatin1(name), home.path());
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProgram(QStringLiteral(NX_PROGRAM));
        program.start();
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));

        // Up to the splash, main() has run its first lines; a watchdog ends the wait.
        QDeadlineTimer watchdog(20000);
        bool handled = false;
        while (!handled && program.state() == QProcess::Running && !watchdog.hasExpired()) {
            handled = Handles(program.processId(), SIGXFSZ);
            if (!handled)
                QTest::qWait(20);
        }
        program.kill();
        program.waitForFinished();
        QVERIFY(handled);
    }
};

QTEST_GUILESS_MAIN(TestSizeLimitSignal)
#include "tst_sizelimitsignal.moc"
