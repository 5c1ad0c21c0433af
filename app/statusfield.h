// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/display/repaintpacer.h"

#include <QFrame>
#include <QSize>
#include <QString>

// A field of the status bar that shows one plain text, for texts that change often (the
// recording's count and time, once a second). A new text repaints the field alone; the status
// bar lays itself out again only when the text no longer fits or its number of lines changes,
// where a QLabel would have every change run a layout pass of the bar and its fields. The
// repaints of new texts are paced (RepaintPacer): however often the text changes, the field
// paints at most at a screen's pace, the latest text; one after a quiet spell at once.
class StatusField : public QFrame
{
    Q_OBJECT
public:
    explicit StatusField(QWidget *parent = nullptr);

    QString text() const { return m_text; }

    // How a one-line text that does not fit is cut. Qt::ElideNone (the default): the field is as
    // wide as its text, at the least. Any other mode lets the field be narrower than its text
    // (the status bar's other fields keep their room) and shows the text cut there with "...".
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return m_elide; }

    // The clock that paces the repaints (see PacedRepaint::setClock).
    void setRepaintClock(PacedRepaint::Clock clock) { m_repaint.setClock(std::move(clock)); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int indent() const; // the gap between the frame and the text, as a framed label has it
    QSize textSize(const QString &text) const;

    QString m_text;
    Qt::TextElideMode m_elide = Qt::ElideNone;
    QSize m_hinted; // the text size that the last size hint was made for
    PacedRepaint m_repaint{[this] { update(contentsRect()); }};
};
