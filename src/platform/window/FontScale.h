#pragma once

#include <QRect>

class QFont;

namespace nx {

// A window's design font, as form designers record it: its average character width and its line
// height in pixels, at 96 dpi.
struct DesignFont {
    double charWidth;
    double lineHeight;
};

// Scale by font, as form designers do: a window's places and sizes are drawn for its design
// font, and with another font the whole window scales by the ratio of that font's average
// character width (across) and line height (down) to the design font's.
class FontScale {
  public:
    FontScale(double across, double down) : across_(across), down_(down) {}
    // The scale of a window designed with `design`, whose font is now `font`.
    static FontScale Of(const QFont& font, DesignFont design);

    double Across() const { return across_; }
    double Down() const { return down_; }
    // Each edge is scaled and rounded on its own, so controls apart in the design stay apart.
    QRect operator()(const QRect& design) const;
    QSize operator()(QSize design) const;

  private:
    double across_;
    double down_;
};

} // namespace nx
