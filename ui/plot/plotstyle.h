// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

struct GraphStyle;
struct IntegrationSettings;

// How the recorder view draws: its colours, the two curves' pens and markers, the integral's
// scale and offset, and the crosshair. One value, so that the controller hands the view all of
// it at once and the view repaints only when something in it changed.
struct PlotStyle {
    // A curve: line mode 0 none, 1 solid, 2 dotted; marker 0 none, 1-4 small circle, square,
    // diamond and cross, 5-8 the same one pixel larger; the pen's width in pixels.
    struct Curve {
        QColor colour;
        int lineMode = 1;
        int pointMode = 0;
        int lineWidth = 2;
        bool operator==(const Curve &o) const
        {
            return colour == o.colour && lineMode == o.lineMode && pointMode == o.pointMode && lineWidth == o.lineWidth;
        }
    };

    QColor background = QColor(255, 255, 255);
    QColor grid = QColor(160, 160, 164);
    QColor cursor = QColor(0, 0, 0);           // the sampling cursor
    QColor startTrigger = QColor(255, 0, 255); // the start-trigger threshold line
    QColor externalTrigger = QColor(0, 255, 255);
    QColor integrationThreshold = QColor(0, 0, 128);
    Curve value{QColor(0, 0, 255), 1, 0, 2};
    Curve integral{QColor(0, 0, 128), 0, 1, 1};
    // The integral's curve and threshold line are drawn at all; its curve shows
    // integral * integralScale + integralOffset.
    bool showIntegral = false;
    double integralScale = 1.0;
    double integralOffset = 0.0;
    // The left button's crosshair has a level line through the value under the pointer.
    bool crosshair = true;

    bool operator==(const PlotStyle &o) const;
    bool operator!=(const PlotStyle &o) const { return !(*this == o); }
};

// The style of the graph and integration pages' settings.
PlotStyle plotStyle(const GraphStyle &graph, const IntegrationSettings &integration);
