#pragma once

#include <QObject>

// The application object: version data and the quit hook.
class Nutrofex2 : public QObject {
    Q_OBJECT
  public:
    static constexpr int MajorVersion = 2;
    static constexpr int MinorVersion = 0;
    static constexpr int BugVersion = 0;
    static constexpr int NonReleaseVersion = 0;
    static constexpr int StageCode = 3; // final release

    static Nutrofex2& Instance();

    // The quit hook: returns true to refuse the quit. Offers to save unsaved changes.
    bool Event_CancelClose();

    // Quits after asking the quit hook; returns false when the quit was refused.
    bool Quit();
    bool Quitting() const { return quitting_; }

  private:
    Nutrofex2() = default;
    bool quitting_ = false;
};

// The maker's web address, shown on the splash and opened by "Visit Website".
inline constexpr const char* MakerWebAddress = "https://www.kestrelbay.example";
