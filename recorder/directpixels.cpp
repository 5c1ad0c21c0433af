// SPDX-License-Identifier: GPL-3.0-or-later
#include "recorder/directpixels.h"

#include <QPainter>

namespace {
constexpr int kDotSpacing = 3; // a dot, then two blank pixels
} // namespace

// Returns the painter's own image if pixels can be written straight into its rows; on null,
// callers draw through the painter instead.
QImage *directPixels(QPainter &p, const QColor &colour)
{
    // The device type must be checked before the cast below. An opaque colour under SourceOver
    // replaces the pixel and reads the same premultiplied or not, so one QRgb value suits all
    // three formats.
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
    // Direct writes in line() check only the image bounds, so they would ignore a clip.
    if (p.hasClipping() || !p.transform().isIdentity() || p.testRenderHint(QPainter::Antialiasing))
        return;
    m_image = directPixels(p, colour);
    m_pixel = colour.rgba();
}

void DottedLines::line(int x0, int y0, int x1, int y1)
{
    if (!m_image) {
        m_p.drawLine(x0, y0, x1, y1);
        return;
    }
    const int dx = x0 == x1 ? 0 : kDotSpacing;
    const int dy = x0 == x1 ? kDotSpacing : 0;
    // Expects ascending ends: x from 10 to 20 gives 10 / 3 + 1 = 4 dots, at 10, 13, 16 and 19.
    const int dots = (dx ? x1 - x0 : y1 - y0) / kDotSpacing + 1;
    const QRect bounds = m_image->rect();
    for (int i = 0, x = x0, y = y0; i < dots; ++i, x += dx, y += dy)
        if (bounds.contains(x, y))
            reinterpret_cast<QRgb *>(m_image->scanLine(y))[x] = m_pixel;
}
