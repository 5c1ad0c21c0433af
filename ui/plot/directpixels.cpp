// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot/directpixels.h"

#include <QPainter>
#include <QRegion>

namespace {
constexpr int kDotSpacing = 3; // a dot, then two blank pixels
} // namespace

QImage *directPixels(QPainter &p, const QColor &colour)
{
    if (p.device()->devType() != QInternal::Image || colour.alpha() != 255
        || p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    auto *image = static_cast<QImage *>(p.device());
    switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return image;
    default:
        return nullptr;
    }
}

DottedLines::DottedLines(QPainter &p)
    : m_p(p)
{
    // The dots are placed by their coordinates: only on a painter that maps them one to one.
    const QColor colour = p.pen().color();
    if (!p.transform().isIdentity() || p.testRenderHint(QPainter::Antialiasing))
        return;
    QImage *image = directPixels(p, colour);
    if (!image)
        return;
    QRect bounds = image->rect();
    if (p.hasClipping()) {
        const QRegion clip = p.clipRegion();
        if (clip.rectCount() != 1)
            return;
        bounds &= clip.boundingRect();
    }
    m_bits = image->bits();
    m_stride = image->bytesPerLine();
    m_bounds = bounds;
    m_pixel = colour.rgba();
}

namespace {
// The dots i = 0 .. dots - 1 at start + i * kDotSpacing that lie within low .. high.
void dotRange(int start, int dots, int low, int high, int &from, int &to)
{
    auto floorDiv = [](int a) { return a >= 0 ? a / kDotSpacing : -((-a + kDotSpacing - 1) / kDotSpacing); };
    from = qMax(0, -floorDiv(start - low)); // the first at or after low
    to = qMin(dots - 1, floorDiv(high - start));
}
} // namespace

void DottedLines::line(int x0, int y0, int x1, int y1)
{
    if (!m_bits) { // the painter's own line
        m_p.drawLine(x0, y0, x1, y1);
        return;
    }
    const bool upright = x0 == x1;
    const int dots = (upright ? y1 - y0 : x1 - x0) / kDotSpacing + 1;
    // The row (or column) that the line keeps to, and the span of dots along it.
    const int across = upright ? x0 : y0;
    if (across < (upright ? m_bounds.left() : m_bounds.top()) || across > (upright ? m_bounds.right() : m_bounds.bottom()))
        return;
    int from = 0, to = -1;
    if (upright)
        dotRange(y0, dots, m_bounds.top(), m_bounds.bottom(), from, to);
    else
        dotRange(x0, dots, m_bounds.left(), m_bounds.right(), from, to);
    if (from > to)
        return;
    if (upright) {
        uchar *row = m_bits + (y0 + from * kDotSpacing) * m_stride;
        for (int i = from; i <= to; ++i, row += kDotSpacing * m_stride)
            reinterpret_cast<QRgb *>(row)[x0] = m_pixel;
    } else {
        QRgb *row = reinterpret_cast<QRgb *>(m_bits + y0 * m_stride);
        for (int i = from, x = x0 + from * kDotSpacing; i <= to; ++i, x += kDotSpacing)
            row[x] = m_pixel;
    }
}
