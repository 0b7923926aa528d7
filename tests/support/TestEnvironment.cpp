// The screen every test runs on, also when it is started by hand (./build/tests/tst_x) rather
// than by ctest: the offscreen platform with the screen of offscreen.json, unless whoever started
// it chose another platform. Linked into every test and run before its main().
#include <QByteArray>
#include <QtGlobal>

namespace {

[[maybe_unused]] const bool ScreenChosen = [] {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" NX_TEST_SUPPORT_DIR "/offscreen.json");
    if (qEnvironmentVariableIsEmpty("QT_QPA_OFFSCREEN_NO_GLX"))
        qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
    return true;
}();

} // namespace
