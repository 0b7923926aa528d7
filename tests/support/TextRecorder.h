#pragma once

// What a list box draws in a cell, or a widget draws at all, read from its painting, and the
// tool tip a cell or a widget shows.
#include "platform/lists/ListBox.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <climits>

namespace nx::test {

// Records the texts a widget draws and where, in the widget's coordinates.
class TextRecorder final : public QPaintDevice {
  public:
    struct Drawn {
        QString text;
        QPointF at; // the start of the baseline
    };

    explicit TextRecorder(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const QList<Drawn>& drawn() const { return engine_.drawn; }
    // The font of each drawn text, in the same order.
    const QList<QFont>& fonts() const { return engine_.fonts; }

  protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

  private:
    struct Engine final : QPaintEngine {
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyTransform)
                transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            drawn.append({item.text(), transform.map(p)});
            fonts.append(item.font());
        }
        Type type() const override { return User; }
        QTransform transform;
        QList<Drawn> drawn;
        QList<QFont> fonts;
    };
    QSize size_;
    mutable Engine engine_;
};

// The text drawn in a cell, and where it starts.
inline TextRecorder::Drawn DrawnCell(nx::ListBox& list, int row, int column) {
    TextRecorder recorder(list.viewport()->size());
    list.viewport()->render(&recorder);
    const QRect cell = list.visualRect(list.model().index(row, column));
    TextRecorder::Drawn shown;
    for (const auto& d : recorder.drawn())
        if (cell.contains(d.at.toPoint() + QPoint(1, -2)))
            shown = d;
    return shown;
}

// The tool tip a cell shows, or "" for none.
inline QString ToolTipOf(nx::ListBox& list, int row, int column) {
    const QPoint at = list.visualRect(list.model().index(row, column)).center();
    QHelpEvent tip(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    QApplication::sendEvent(list.viewport(), &tip);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

// A text a widget draws and the box it takes, in the widget's coordinates.
struct DrawnText {
    QString text;
    QRectF box;
    qreal baseline;
};

// The texts a widget draws, top to bottom and left to right.
inline QList<DrawnText> DrawnTexts(QWidget& widget) {
    TextRecorder recorder(widget.size());
    widget.render(&recorder);
    QList<DrawnText> texts;
    for (qsizetype i = 0; i < recorder.drawn().size(); ++i) {
        const auto& [text, at] = recorder.drawn()[i];
        const QFontMetricsF fm(recorder.fonts()[i]);
        texts.append({text,
                      QRectF(at.x(), at.y() - fm.ascent(), fm.horizontalAdvance(text), fm.height()),
                      at.y()});
    }
    std::sort(texts.begin(), texts.end(), [](const DrawnText& a, const DrawnText& b) {
        return a.baseline != b.baseline ? a.baseline < b.baseline : a.box.left() < b.box.left();
    });
    return texts;
}

// The lines a widget draws, top to bottom: the texts drawn on one baseline joined.
inline QList<DrawnText> DrawnLines(QWidget& widget) {
    QList<DrawnText> lines;
    for (const DrawnText& d : DrawnTexts(widget)) {
        if (!lines.isEmpty() && lines.last().baseline == d.baseline) {
            lines.last().text += d.text;
            lines.last().box |= d.box;
        } else {
            lines.append(d);
        }
    }
    return lines;
}

// A text a list draws, the cell it is drawn in (row and column -1 for none) and the box it
// takes, in the viewport's coordinates.
struct DrawnCellText {
    int row;
    int column;
    QString text;
    QRectF box;
};

// The texts a list draws in its cells, each with its cell.
inline QList<DrawnCellText> DrawnCellTexts(nx::ListBox& list) {
    QList<DrawnCellText> cells;
    for (const DrawnText& d : DrawnTexts(*list.viewport())) {
        const QModelIndex cell = list.indexAt(QPoint(int(d.box.left()) + 1, int(d.baseline) - 2));
        cells.append({cell.row(), cell.column(), d.text, d.box});
    }
    return cells;
}

// The tool tip shown when the mouse rests on `at` of the widget, as a user's mouse would rest
// there, or "" when none shows.
inline QString ToolTipOnHover(QWidget* widget, QPoint at) {
    // A hidden tip stays on the screen a moment longer. The waits end at the event; their limits
    // are only for a busy machine, since every caller expects a tip.
    QToolTip::hideText();
    [[maybe_unused]] const bool hidden =
        QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 20000);
    QTest::mouseMove(widget->window(), QPoint(0, 0));
    QTest::mouseMove(widget, at);
    // Qt wakes the tip after the mouse rested for a while.
    const bool shown = QTest::qWaitFor([] { return QToolTip::isVisible(); }, 20000);
    const QString text = shown ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

} // namespace nx::test
