#pragma once

#include <QPixmap>
#include <QWidget>

namespace nx {
class FontScale;
class Label;
} // namespace nx
class QPushButton;

// The start-up window: product name, version line, logo, the maker and two buttons.
class Splash : public QWidget {
    Q_OBJECT
  public:
    // The open splash, created and shown when there is none.
    static Splash* Instance();
    static bool IsOpen();

    nx::Label* StaticText1 = nullptr;
    nx::Label* StaticText2 = nullptr;
    nx::Label* VersionDisplay = nullptr;
    nx::Label* StaticText4 = nullptr;
    QPushButton* BevelButton2 = nullptr; // "Visit Website"
    QWidget* Canvas1 = nullptr;
    QPushButton* BevelButton1 = nullptr; // "Continue"

    void BevelButton1_Action();
    void BevelButton2_Action();

    // The logo, read from the resources once per run.
    static const QPixmap& kbsw_small2();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    Splash();
    void CreateControls(QWidget* content, const nx::FontScale& scale);
    void Event_Open();

    bool continued_ = false;
};
