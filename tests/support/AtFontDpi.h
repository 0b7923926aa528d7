#pragma once

// One function of the running test, run again in a process of its own whose default font is
// that of another dpi, with the screen's scaling off: the dpi is read when an application starts.
#include <QCoreApplication>
#include <QProcess>
#include <QString>

namespace nx::test {

struct ChildRun {
    bool passed = false;
    QString output; // all the child printed, its failures among it
};

inline ChildRun RunTestFunctionAtDpi(const QString& function, int dpi) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    env.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {function});
    ChildRun run;
    run.passed = child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit &&
                 child.exitCode() == 0;
    run.output = QString::fromUtf8(child.readAll());
    return run;
}

} // namespace nx::test
