#pragma once

// One font family as the only font of a test run in a process of its own, so that what a screen
// test sees does not hang on the fonts of the machine it runs on: fontconfig reads the file that
// FONTCONFIG_FILE names when a program starts.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QProcess>
#include <QStringList>

namespace nx::test {

// The files of a family as fontconfig lists them; empty when it is not installed.
inline QStringList FontFiles(const QString& family) {
    QProcess list;
    list.start(QStringLiteral("fc-list"), {QStringLiteral("-f"), QStringLiteral("%{file}\\n"),
                                           QStringLiteral(":family=") + family});
    if (!list.waitForFinished(60000) || list.exitStatus() != QProcess::NormalExit ||
        list.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(list.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Writes to `path` a fontconfig configuration in which `family` is the only font, and the sans
// serif one, with its cache in `cache`. False when the family is not installed.
inline bool WriteFontConfig(const QString& path, const QString& family, const QString& cache) {
    const QStringList files = FontFiles(family);
    if (files.isEmpty())
        return false;
    QStringList folders;
    QString accepted;
    for (const QString& file : files) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
        accepted += QStringLiteral("<glob>%1</glob>").arg(file.toHtmlEscaped());
    }
    QString dirs;
    for (const QString& folder : folders)
        dirs += QStringLiteral("<dir>%1</dir>").arg(folder.toHtmlEscaped());
    // A file refused by a glob is never read, unless a glob accepts it.
    const QString config = QStringLiteral(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>%1<cachedir>%2</cachedir>
<selectfont><rejectfont><glob>*</glob></rejectfont><acceptfont>%3</acceptfont></selectfont>
<alias><family>sans-serif</family><prefer><family>%4</family></prefer></alias>
</fontconfig>
)")
                               .arg(dirs, cache.toHtmlEscaped(), accepted, family.toHtmlEscaped());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(config.toUtf8()) > 0;
}

// Whether the application's font is of `family`; fontconfig names a family that two foundries
// make with the foundry after it ("Nimbus Sans [urw]").
inline bool DrawsWith(const QString& family) {
    const QString shown = QFontInfo(QApplication::font()).family();
    return shown == family || shown.startsWith(family + QStringLiteral(" ["));
}

} // namespace nx::test
