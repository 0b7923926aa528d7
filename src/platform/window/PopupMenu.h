#pragma once

#include <QComboBox>
#include <functional>

namespace nx {

// A pop-up menu whose Change handler runs when the user chooses an entry and, synchronously,
// whenever code sets ListIndex, even to the entry already chosen.
class PopupMenu : public QComboBox {
    Q_OBJECT
  public:
    explicit PopupMenu(QWidget* parent = nullptr);

    std::function<void()> onChange;

    void AddRow(const QString& text) { addItem(text); }
    void DeleteAllRows();
    int ListCount() const { return count(); }
    int ListIndex() const { return currentIndex(); }
    void SetListIndex(int index);
    QString Text() const { return currentText(); }
    QString List(int index) const { return itemText(index); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace nx
