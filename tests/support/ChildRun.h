#pragma once

// One function of the running test program, run in a process of its own, for settings read only
// when an application starts (the screen, the font's dpi, the scale factor).
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>

namespace nx::test {

struct ChildRun {
    bool passed = false;
    QString output;

    // The lines the child printed with `prefix`, without it.
    QStringList Lines(const QString& prefix) const {
        QStringList lines;
        for (const QString& line : output.split(QLatin1Char('\n')))
            if (line.startsWith(prefix))
                lines << line.mid(prefix.size()).trimmed();
        return lines;
    }
    // What a failing child found: the faults it told (TellFaults), or else all it printed.
    QString Report() const {
        const QStringList faults = Lines(QStringLiteral("FAULT "));
        return faults.isEmpty() ? output : faults.join(QLatin1Char('\n'));
    }
};

// Runs `function` of this program with `settings` added to the environment, waiting for it as
// long as `waitMs`; by default until it ends, since ctest's limit bounds the whole test and a
// busy machine can slow a child down many times.
inline ChildRun RunInChild(const QString& function, const QProcessEnvironment& settings,
                           int waitMs = -1) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : settings.keys())
        env.insert(key, settings.value(key));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {function});
    ChildRun run;
    run.passed = child.waitForFinished(waitMs) && child.exitStatus() == QProcess::NormalExit &&
                 child.exitCode() == 0;
    run.output = QString::fromUtf8(child.readAll());
    return run;
}

// Runs `function` at another dpi with the screen's scaling off, so the default font grows: the
// dpi is read when an application starts.
inline ChildRun RunAtFontDpi(const QString& function, int dpi) {
    QProcessEnvironment settings;
    settings.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    settings.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
    return RunInChild(function, settings);
}

// Prints each fault on a line of its own for the parent, whose failure message shows them first.
inline void TellFaults(const QStringList& faults) {
    for (const QString& fault : faults)
        for (const QString& line : fault.split(QLatin1Char('\n')))
            std::printf("FAULT %s\n", qPrintable(line));
    std::fflush(stdout);
}

// True when the child passed; otherwise prints its report whole, as a failure message is cut
// after a thousand characters.
inline bool Passed(const ChildRun& run) {
    if (!run.passed)
        qWarning("%s", qPrintable(run.Report()));
    return run.passed;
}

} // namespace nx::test
