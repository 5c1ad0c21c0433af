// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPushButton>

// A push button showing a framed colour swatch; a click opens the colour dialog.
class ColorButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ColorButton(QWidget *parent = nullptr);

    // Stores the colour and draws its swatch as the button's icon. Emits nothing.
    void setColor(const QColor &color);
    QColor color() const { return m_color; }

signals:
    void valueChanged();
    void valueChanged(QColor color);

protected slots:
    // Lets the user pick a colour; on confirmation sets it and emits both signals,
    // on cancel changes nothing.
    void clickedSLOT();

private:
    QColor m_color;
};
