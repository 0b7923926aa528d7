#include "mainwindow/Nutrofex.h"

#include "app/NXMenuBar.h"
#include "app/Nutrofex2.h"
#include "fooddb/DatabaseAction.h"
#include "platform/lists/ListBox.h"
#include "platform/window/FontScale.h"
#include "platform/window/PopupMenu.h"
#include "platform/window/ScreenFit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

QString DietFileName;

namespace {
QPointer<Nutrofex> theWindow;
bool constructing = false;
} // namespace

Nutrofex* Nutrofex::Instance() {
    if (!theWindow && !constructing) {
        constructing = true;
        auto* window = new Nutrofex;
        theWindow = window;
        window->OpenControls();
        window->Event_Open();
        constructing = false;
    }
    return theWindow;
}

bool Nutrofex::Exists() {
    return !theWindow.isNull();
}

Nutrofex::Nutrofex() {
    setObjectName(QStringLiteral("Nutrofex"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    NXMenuBar::Instance().AttachTo(menuBar());
    setWindowTitle(QStringLiteral("Nutrofex 2"));
    // The design size, grown with the default font as the controls are, and never below the
    // design's own pixels; cut down to what the screen leaves, where the content scrolls.
    const QSize design = nx::FontScale::Of(QApplication::font(), DesignedFor)(QSize(1000, 600))
                             .expandedTo({1000, 600});
    const int menuHeight = menuBar()->sizeHint().height();
    const auto* fit =
        new nx::ScreenFit(this, design + QSize(0, menuHeight), nx::ScreenFit::Resizable);
    resize(fit->Fitted());
    // No close box; a window manager can still close the window, which runs the quit hook.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint |
                   Qt::CustomizeWindowHint);
    CreateControls();
    AttachHandlers();
    AddMenuHandlers();
}

void Nutrofex::SetDirtyLaundry(bool dirty) {
    dirtyLaundry_ = dirty;
    // The menu follows the state at once, so a shortcut never acts on a stale enabling.
    Event_EnableMenuItems();
}

void Nutrofex::OpenControls() {
    // Start-up is one action: one reading, and a database that can't be read is told once.
    const nx::DatabaseAction action(nx::ReportOnce::ReadFailures);
    TabPanel1_Open();
    FoodList_Open();
    CategoryPopUp_Open();
    BreakPopUp_Open();
}

void Nutrofex::Event_Open() {
    showMaximized();
}

void Nutrofex::AddMenuHandlers() {
    NXMenuBar& bar = NXMenuBar::Instance();
    connect(bar.FileOpenDiet(), &QAction::triggered, this, [this] { _FileOpenDiet_Action(); });
    connect(bar.FileSaveDietAs(), &QAction::triggered, this, [this] { _FileSaveDietAs_Action(); });
    connect(bar.FileSaveDiet(), &QAction::triggered, this, [this] { _FileSaveDiet_Action(); });
    connect(bar.FileQuit(), &QAction::triggered, this, [this] { _FileQuit_Action(); });
    connect(bar.FileNewDiet(), &QAction::triggered, this, [this] { _FileNewDiet_Action(); });
    connect(bar.FileMenu(), &QMenu::aboutToShow, this, [this] { Event_EnableMenuItems(); });
    Event_EnableMenuItems();
}

void Nutrofex::Event_EnableMenuItems() {
    NXMenuBar& bar = NXMenuBar::Instance();
    // Save As follows what is on screen, not what happened before: rows to save, or a file
    // to save a copy of.
    const bool hasRows = DietList && DietList->ListCount() > 0;
    bar.FileSaveDietAs()->setEnabled(DirtyLaundry() || hasRows || FileHasGotName);
    bar.FileSaveDiet()->setEnabled(DirtyLaundry());
}

bool Nutrofex::_FileNewDiet_Action() {
    NewDiet();
    return false;
}

bool Nutrofex::_FileOpenDiet_Action() {
    OpenDiet();
    return false;
}

bool Nutrofex::_FileSaveDiet_Action() {
    SaveDiet();
    return false;
}

bool Nutrofex::_FileSaveDietAs_Action() {
    SaveDietAs();
    return false;
}

bool Nutrofex::_FileQuit_Action() {
    NXQuit();
    return false;
}

bool Nutrofex::TakeChooserTurn(nx::PopupMenu* other) {
    if (SwapPopUp) {
        SwapPopUp = false;
        return false;
    }
    SwapPopUp = true;
    other->SetListIndex(0);
    // The other chooser's handler clears the guard; it must never outlive the reset, also when
    // that chooser has no entries yet.
    SwapPopUp = false;
    return true;
}

void Nutrofex::AddMode() {
    Add->setEnabled(true);
    Update->setEnabled(false);
    Duplicate->setEnabled(false);
    Delete->setEnabled(false);
}

void Nutrofex::EditMode() {
    Add->setEnabled(false);
    Update->setEnabled(true);
    Duplicate->setEnabled(true);
    Delete->setEnabled(true);
}

void Nutrofex::closeEvent(QCloseEvent* event) {
    // The window manager's close is a quit: same prompt as "Exit", and a refusal keeps the window.
    if (Nutrofex2::Instance().Quitting() || Nutrofex2::Instance().Quit())
        event->accept();
    else
        event->ignore();
}

void Nutrofex::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return presses the focused push button, as on any desktop; everywhere else it presses
        // "Add", the default button, which a main window does not handle by itself.
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (focused && focused->window() == this && focused->isEnabled() && focused->isVisible()) {
            focused->click();
            return;
        }
        if (Add->isEnabled() && Add->isVisible()) {
            Add->click();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}
