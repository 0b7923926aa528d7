#pragma once

// A screen of another size and dpi for a test function run in a process of its own: the
// offscreen platform reads its screens, and Qt the font's dpi, when an application starts.
#include "ChildRun.h"

#include <QFile>
#include <QSize>

namespace nx::test {

// A screen for the offscreen platform, with a window manager's frame around each window.
inline bool WriteScreenConfig(const QString& path, QSize screen) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(
               QStringLiteral(R"({"synchronousWindowSystemEvents": true, "windowFrameMargins": true,
        "screens": [{"name": "Screen", "x": 0, "y": 0, "width": %1, "height": %2,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(screen.width())
                   .arg(screen.height())
                   .toUtf8()) > 0;
}

// The settings of a child on the screen that `config` describes, at `dpi` with the screen's
// scaling off (0: the screen's own dpi), at a scale factor where one is given.
inline QProcessEnvironment ScreenSettings(const QString& config, int dpi,
                                          const QString& scale = QString()) {
    QProcessEnvironment settings;
    settings.insert(QStringLiteral("QT_QPA_PLATFORM"),
                    QStringLiteral("offscreen:configfile=") + config);
    if (dpi > 0) {
        settings.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
        settings.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
    }
    if (!scale.isEmpty())
        settings.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    return settings;
}

// Runs `function` on the screen of those settings.
inline ChildRun RunOnScreen(const QString& function, const QString& config, int dpi,
                            const QString& scale = QString()) {
    return RunInChild(function, ScreenSettings(config, dpi, scale));
}

} // namespace nx::test
