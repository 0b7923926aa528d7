#pragma once

#include <QValidator>

namespace nx {

// True for a text a user can type as an amount: digits and one decimal point, at most nine
// digits on each side (empty included).
bool IsTypableAmount(const QString& text);

// What the amount field takes from the user: digits and one decimal point, at most nine digits on
// each side. A comma is the decimal point as most of the world writes it, so it becomes one.
// The text the program wrote last passes as it is: an amount read from a document may be beyond
// what a user can type ("1e400") and must still show, and be kept, as written.
class AmountValidator : public QValidator {
    Q_OBJECT
  public:
    explicit AmountValidator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
    void setWritten(const QString& text) { written_ = text; }

  private:
    QString written_;
};

} // namespace nx
