// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plot/plotstyle.h"

#include "core/settings/settingsvalues.h"

// Turns the graph and integration settings into the recorder view's style and compares two styles
// field by field. The header's operator!= negates this comparison, so a new PlotStyle field has to
// be added here too, or a change in it alone leaves the two styles equal.
bool PlotStyle::operator==(const PlotStyle &o) const
{
    return background == o.background && grid == o.grid && cursor == o.cursor && startTrigger == o.startTrigger
        && externalTrigger == o.externalTrigger && integrationThreshold == o.integrationThreshold && value == o.value
        && integral == o.integral && showIntegral == o.showIntegral && integralScale == o.integralScale
        && integralOffset == o.integralOffset && crosshair == o.crosshair;
}

PlotStyle plotStyle(const GraphStyle &graph, const IntegrationSettings &integration)
{
    PlotStyle s;
    s.background = graph.background;
    s.grid = graph.grid;
    s.cursor = graph.cursor;
    s.startTrigger = graph.startTrigger;
    s.externalTrigger = graph.externalTrigger;
    s.integrationThreshold = integration.thresholdColor;
    // The braces fill Curve in its declared order: colour, line mode, marker, width. The last
    // three are all ints.
    s.value = {graph.data, graph.lineMode, graph.pointMode, graph.lineWidth};
    s.integral = {integration.color, integration.lineMode, integration.pointMode, integration.lineWidth};
    s.showIntegral = integration.show;
    s.integralScale = integration.scaleValue();
    s.integralOffset = integration.offsetValue();
    s.crosshair = graph.crosshair;
    return s;
}
