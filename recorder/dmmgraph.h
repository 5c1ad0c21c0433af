#pragma once

#include <QWidget>

// The recorder widget: sample store, sampling tick and triggers, the graph and its mouse work.
class DMMGraph : public QWidget
{
public:
    // The draggable threshold lines. The numbers are fixed: the preferences dialog switches on them.
    enum CursorMode {
        NoCursor = 0,          // no line under the pointer; the left button shows the crosshair
        TriggerCursor = 1,     // the start-trigger threshold
        ExternalCursor = 2,    // the external-command threshold
        IntegrationCursor = 3  // the integration reset threshold
    };
};
