#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace nx::test {

// The LD_PRELOAD value that loads `library` into a program this one starts: an AddressSanitizer
// build wants its runtime loaded before anything preloaded.
inline QString Preload(const QString& library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    QString runtime;
    if (maps.open(QIODevice::ReadOnly))
        for (const QByteArray& line : maps.readAll().split('\n'))
            if (line.contains("/libasan.so"))
                runtime = QString::fromLocal8Bit(line.mid(line.indexOf('/'))) + QLatin1Char(' ');
    return runtime + library;
}

} // namespace nx::test
