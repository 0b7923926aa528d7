#pragma once

// What a list box draws in a cell, read from its painting, and the tool tip a cell shows.
#include "platform/ListBox.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QToolTip>
#include <climits>

namespace nx::test {

// Records the texts a widget draws and where, in the widget's coordinates.
class TextRecorder final : public QPaintDevice {
  public:
    struct Drawn {
        QString text;
        QPointF at;
    };

    explicit TextRecorder(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine_; }
    const QList<Drawn>& drawn() const { return engine_.drawn; }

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
        }
        Type type() const override { return User; }
        QTransform transform;
        QList<Drawn> drawn;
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

} // namespace nx::test
