#pragma once

#include <QColor>
#include <QString>

class Settings;

// The colour a preference page shows for one of its colour keys after a reload.
// Colours of the old configuration format cannot be converted, so during a run that has
// converted an old file the default is shown instead of the stored value. A stored value
// that is no colour at all also shows the default, so that the button holds a real
// colour and the next apply repairs the key.
QColor pageColor(const Settings &config, const QString &key, const QColor &defaultColor);
