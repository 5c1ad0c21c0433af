/*
 * Picks a page's colour: the default after a conversion or for an invalid stored value.
 */
#include "config/pagecolor.h"

#include "app/settings.h"

QColor pageColor(const Settings &config, const QString &key, const QColor &defaultColor)
{
    if (config.converted())
        return defaultColor;
    const QColor stored = config.getColor(key, defaultColor);
    return stored.isValid() ? stored : defaultColor;
}
