#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QVector>

class QWidget;

namespace nx {

enum Anchor { LockLeft = 1, LockTop = 2, LockRight = 4, LockBottom = 8 };

// Keeps children at their design distances to the edges of their parent they are anchored to,
// as the parent is resized: anchored to both edges of an axis stretches, to the far one moves.
class Anchors : public QObject {
    Q_OBJECT
  public:
    // designSize: the parent's size for which the children's design rectangles are given.
    Anchors(QWidget* parent, QSize designSize);
    void place(QWidget* child, QRect designRect, int anchors);
    void apply();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Item {
        QWidget* widget;
        QRect rect;
        int anchors;
    };
    QWidget* parent_;
    QSize design_;
    QVector<Item> items_;
};

} // namespace nx
