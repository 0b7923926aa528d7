#pragma once

#include "platform/files/FileStamp.h"

#include <QMainWindow>
#include <QString>

#include <optional>

namespace nx {
struct DesignFont;
class ListBox;
class PopupMenu;
class TextField;
class AmountField;
class Label;
} // namespace nx
class QTabWidget;
class QRadioButton;
class QPushButton;
class QGroupBox;

// The file name, with extension, of the current diet document; empty at start.
extern QString DietFileName;

// The main window. Every control handler and diet-document command is a member; the handlers
// are defined in the folder of the subsystem they belong to.
class Nutrofex : public QMainWindow {
    Q_OBJECT
  public:
    // The one main window, created (and its controls opened) on first use.
    static Nutrofex* Instance();
    static bool Exists();
    // The font the window's places and sizes are drawn for; they grow with the default font.
    static const nx::DesignFont DesignedFor;

    // Properties.
    bool DirtyLaundry() const { return dirtyLaundry_; }
    void SetDirtyLaundry(bool dirty);
    QString DietFile;
    // The version of the bound file the diet was read from or last written to; a re-save asks
    // before it writes over another. None: not known.
    std::optional<nx::FileStamp> DietFileVersion;
    bool SaveDietAsCancelled = false;
    bool FileHasGotName = false;
    bool SwapPopUp = false;

    // Controls, named as the window names them.
    QTabWidget* TabPanel1 = nullptr;
    nx::ListBox* FoodList = nullptr;
    nx::ListBox* DietList = nullptr;
    nx::ListBox* DetailsList = nullptr;
    nx::AmountField* Amount = nullptr;
    nx::PopupMenu* CategoryPopUp = nullptr;
    QRadioButton* gm = nullptr;
    QRadioButton* ml = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    nx::Label* FoodNameDisplay = nullptr;
    nx::Label* CSMDisplay = nullptr;
    nx::Label* CodeLetterDisplay = nullptr;
    nx::Label* CodeNumberDisplay = nullptr;
    nx::Label* DensityDisplay = nullptr;
    nx::Label* DensityLabel = nullptr;
    nx::Label* StaticText1 = nullptr;
    QPushButton* Add = nullptr;
    nx::ListBox* Summary = nullptr;
    nx::TextField* SearchBox = nullptr;
    QPushButton* Search = nullptr;
    QRadioButton* AnalyseMealSummary = nullptr;
    QRadioButton* AnalyseMealAverages = nullptr;
    QRadioButton* AnalyseDaySummary = nullptr;
    QRadioButton* AnalyseDailyAverage = nullptr;
    QRadioButton* AnalyseFoodGroupsAsAmounts = nullptr;
    QRadioButton* AnalyseFoodGroupsAsPercentages = nullptr;
    QPushButton* ExportData = nullptr;
    QPushButton* Duplicate = nullptr;
    nx::Label* DietPath = nullptr;
    nx::PopupMenu* BreakPopUp = nullptr;
    nx::Label* CategoryLabel = nullptr;
    nx::Label* MarkerLabel = nullptr;
    QPushButton* Update = nullptr;
    QPushButton* Delete = nullptr;
    nx::ListBox* Analysis = nullptr;
    QRadioButton* AnalyseDiet = nullptr;
    QPushButton* ExportTable = nullptr;
    nx::Label* SearchLabel = nullptr;

    // Control handlers.
    void TabPanel1_Open();
    void TabPanel1_Change();
    void FoodList_Open();
    void FoodList_Change();
    void DietList_Change();
    // The details panel for the selected diet row, worked out from the diet as it is now.
    void ShowDietRowDetails();
    bool DietList_DragReorderRows(int from, int to);
    void CategoryPopUp_Open();
    void CategoryPopUp_Change();
    void Add_Action();
    void Search_Action();
    void AnalyseMealSummary_Action();
    void AnalyseMealAverages_Action();
    void AnalyseDaySummary_Action();
    void AnalyseDailyAverage_Action();
    void AnalyseFoodGroupsAsAmounts_Action();
    void AnalyseFoodGroupsAsPercentages_Action();
    void ExportData_Action();
    void Duplicate_Action();
    void BreakPopUp_Open();
    void BreakPopUp_Change();
    void Update_Action();
    void Delete_Action();
    void AnalyseDiet_Action();
    void ExportTable_Action();

    // Menu.
    void Event_EnableMenuItems();
    bool _FileOpenDiet_Action();
    bool _FileSaveDietAs_Action();
    bool _FileSaveDiet_Action();
    bool _FileQuit_Action();
    bool _FileNewDiet_Action();

    // Diet-document commands.
    void SaveDiet();
    void SaveDietAs();
    void OpenDiet();
    void NewDiet();
    void NXQuit() {}

    // Rebuilds the analysis whose radio button is chosen while the analysis page is shown, so
    // what is on screen (and exported) always belongs to the current diet.
    void RefreshShownAnalysis();

    // The category and marker choosers reset each other to their blank entry under SwapPopUp.
    // Returns false when the running change is that reset, which does no work of its own.
    bool TakeChooserTurn(nx::PopupMenu* other);

    // Editing-button states.
    void AddMode();
    void EditMode();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    Nutrofex();
    void CreateControls();
    void AttachHandlers();
    void AddMenuHandlers();
    void OpenControls();
    void Event_Open();

    bool dirtyLaundry_ = false;
};
