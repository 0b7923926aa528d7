#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

// The one File menu of the program. Every window shows the same menu and the same items; the
// main window registers the item handlers, so while only the splash is open the diet commands
// do nothing and "Exit" quits.
class NXMenuBar : public QObject {
    Q_OBJECT
  public:
    static NXMenuBar& Instance();

    // Puts the shared File menu on a window's menu bar.
    void AttachTo(QMenuBar* bar);

    QMenu* FileMenu() const { return fileMenu_; }
    QAction* FileNewDiet() const { return newDiet_; }
    QAction* FileOpenDiet() const { return openDiet_; }
    QAction* FileSaveDiet() const { return saveDiet_; }
    QAction* FileSaveDietAs() const { return saveDietAs_; }
    QAction* FileQuit() const { return quit_; }

  private:
    NXMenuBar();
    void Untitled0();

    QMenu* fileMenu_ = nullptr;
    QAction* newDiet_ = nullptr;
    QAction* openDiet_ = nullptr;
    QAction* saveDiet_ = nullptr;
    QAction* saveDietAs_ = nullptr;
    QAction* quit_ = nullptr;
};
