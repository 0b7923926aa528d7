#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace nx {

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
    // Digits and one decimal point, at most nine digits on each side.
    void UseAmountValidator();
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
