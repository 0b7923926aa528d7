#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace nx {

class AmountValidator;

// A label that shows its text as plain text: database and file texts are never rich text.
class Label : public QLabel {
    Q_OBJECT
  public:
    explicit Label(QWidget* parent = nullptr) : QLabel(parent) { setTextFormat(Qt::PlainText); }
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
};

class TextField : public QLineEdit {
    Q_OBJECT
  public:
    explicit TextField(QWidget* parent = nullptr) : QLineEdit(parent) {}
    QString Text() const { return text(); }
    void SetText(const QString& t) { setText(t); }
};

// The amount field: digits and one decimal point (AmountValidator), and a key it refuses beeps,
// as a masked field does. The program gives it the focus with its whole text selected, so what
// the user types replaces the amount shown, as when the field is entered by Tab; a click still
// puts the cursor where it falls.
class AmountField : public TextField {
    Q_OBJECT
  public:
    explicit AmountField(QWidget* parent = nullptr);
    // Text the program writes is shown and kept as given, whatever a user could type.
    void SetText(const QString& text);
    void FocusSelectingAll();

  private:
    AmountValidator* validator_;
};

// A radio button that stays a Tab stop of its own. Qt leaves only the focused button of a group
// in the Tab order, so Tab would skip every other choice of the group.
class RadioButton : public QRadioButton {
    Q_OBJECT
  public:
    explicit RadioButton(const QString& caption, QWidget* parent = nullptr)
        : QRadioButton(caption, parent) {}

  protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace nx
