// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/colorbutton.h"

#include <QColorDialog>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace {
// Holds a colour, shows it as a small framed picture on the button, and lets a click replace it
// through the modal colour dialog.
constexpr int swatchWidth = 16;
constexpr int swatchHeight = 12;
} // namespace

ColorButton::ColorButton(QWidget *parent)
    : QPushButton(parent)
    , m_color(255, 255, 255)
{
    // Push buttons in a dialog are auto-default, so Enter could otherwise open the colour dialog.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &ColorButton::clickedSLOT);
}

void ColorButton::setColor(const QColor &color)
{
    m_color = color;
    QImage swatch(swatchWidth, swatchHeight, QImage::Format_RGB32);
    // rgb() leaves out the alpha: the swatch is opaque, while m_color keeps the colour as given.
    swatch.fill(color.rgb());
    // One-pixel black frame.
    const QRgb black = qRgb(0, 0, 0);
    for (int x = 0; x < swatchWidth; ++x) {
        swatch.setPixel(x, 0, black);
        swatch.setPixel(x, swatchHeight - 1, black);
    }
    for (int y = 0; y < swatchHeight; ++y) {
        swatch.setPixel(0, y, black);
        swatch.setPixel(swatchWidth - 1, y, black);
    }
    setIcon(QIcon(QPixmap::fromImage(swatch)));
}

void ColorButton::clickedSLOT()
{
    const QColor picked = QColorDialog::getColor(m_color, this, QString());
    if (!picked.isValid())
        return;
    setColor(picked);
    // Both signals follow setColor, so a slot that calls color() already gets the new value.
    emit valueChanged();
    emit valueChanged(picked);
}
