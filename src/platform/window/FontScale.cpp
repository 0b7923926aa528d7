#include "platform/window/FontScale.h"

#include <QFontMetricsF>

namespace nx {
namespace {

double AverageCharWidth(const QFontMetricsF& metrics) {
    static const QString letters =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return metrics.horizontalAdvance(letters) / letters.size();
}

} // namespace

FontScale FontScale::Of(const QFont& font, DesignFont design) {
    const QFontMetricsF metrics(font);
    return {AverageCharWidth(metrics) / design.charWidth, metrics.height() / design.lineHeight};
}

QRect FontScale::operator()(const QRect& design) const {
    const int left = qRound(design.left() * across_);
    const int top = qRound(design.top() * down_);
    const int right = qRound((design.left() + design.width()) * across_);
    const int bottom = qRound((design.top() + design.height()) * down_);
    return {left, top, right - left, bottom - top};
}

QSize FontScale::operator()(QSize design) const {
    return (*this)(QRect(QPoint(), design)).size();
}

} // namespace nx
