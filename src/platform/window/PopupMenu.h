#pragma once

#include <QComboBox>
#include <functional>

namespace nx {

// A pop-up menu whose Change handler runs when the user chooses an entry and, synchronously,
// whenever code sets ListIndex, even to the entry already chosen. An entry longer than a line of
// the screen can show is listed as its start, "…" and its end, and keeps its whole text for Text
// and List; the chosen entry too wide for the field shows cut with "…", never through a letter.
class PopupMenu : public QComboBox {
    Q_OBJECT
  public:
    explicit PopupMenu(QWidget* parent = nullptr);

    std::function<void()> onChange;

    void AddRow(const QString& text);
    void DeleteAllRows();
    int ListCount() const { return count(); }
    int ListIndex() const { return currentIndex(); }
    void SetListIndex(int index);
    QString Text() const { return List(currentIndex()); }
    QString List(int index) const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void initStyleOption(QStyleOptionComboBox* option) const override;
};

} // namespace nx
