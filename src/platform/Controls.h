#pragma once

#include <QLabel>
#include <QLineEdit>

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

} // namespace nx
