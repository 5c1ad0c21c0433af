// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/statusfield.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

StatusField::StatusField(QWidget *parent)
    : QFrame(parent)
{
}

int StatusField::indent() const
{
    return frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
}

QSize StatusField::textSize(const QString &text) const
{
    // A single line (the usual text) is measured by its advance alone, without a layout.
    const QFontMetrics fm = fontMetrics();
    if (!text.contains(QLatin1Char('\n')))
        return QSize(fm.horizontalAdvance(text), fm.height());
    return fm.size(0, text);
}

QSize StatusField::sizeHint() const
{
    const int frame = 2 * frameWidth();
    const QSize text = m_hinted.isValid() ? m_hinted : textSize(m_text);
    return QSize(text.width() + 2 * indent() + frame, qMax(text.height(), fontMetrics().height()) + frame);
}

QSize StatusField::minimumSizeHint() const
{
    if (m_elide == Qt::ElideNone)
        return sizeHint();
    // Room for a few characters and the "...".
    const int frame = 2 * frameWidth();
    const QFontMetrics fm = fontMetrics();
    return QSize(fm.horizontalAdvance(QStringLiteral("xxxxxx...")) + 2 * indent() + frame, sizeHint().height());
}

void StatusField::setElideMode(Qt::TextElideMode mode)
{
    if (mode == m_elide)
        return;
    m_elide = mode;
    updateGeometry();
    update();
}

void StatusField::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    const QSize size = textSize(text);
    // A text that fits where the last one was shown needs no new layout; one that is wider
    // than the room it has, or has more or fewer lines, does.
    if (!m_hinted.isValid() || size.height() != m_hinted.height()
        || size.width() > contentsRect().width() - 2 * indent()) {
        m_hinted = size;
        updateGeometry();
    }
    m_repaint.changed();
}

void StatusField::paintEvent(QPaintEvent *event)
{
    m_repaint.painted();
    QFrame::paintEvent(event); // the frame
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const QRect room = contentsRect().adjusted(indent(), 0, -indent(), 0);
    const bool cut = m_elide != Qt::ElideNone && !m_text.contains(QLatin1Char('\n'));
    p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
               cut ? fontMetrics().elidedText(m_text, m_elide, room.width()) : m_text);
}

void StatusField::changeEvent(QEvent *event)
{
    // Another font measures the text anew.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_hinted = QSize();
        updateGeometry();
    }
    QFrame::changeEvent(event);
}
