#pragma once

// What the program hands the font engine to lay out: every text Qt measures, elides or draws
// is shaped by HarfBuzz, whatever road it takes there (a delegate, a style, a label, a combo
// box's size, a tool tip), so counting there catches every road.
#include <QString>
#include <QtGlobal>

namespace nx::test {

// The characters shaped since the program started.
qint64 ShapedCharacters();

// Holds a gesture to at most `most` characters shaped while it lives: one more ends the test at
// once with `what` in its message, rather than after the minutes the gesture would take.
class ShapingBudget {
  public:
    ShapingBudget(const QString& what, qint64 most);
    ~ShapingBudget();
    ShapingBudget(const ShapingBudget&) = delete;
    ShapingBudget& operator=(const ShapingBudget&) = delete;

    // The characters shaped so far under this budget.
    qint64 used() const;

  private:
    qint64 start_;
};

} // namespace nx::test
