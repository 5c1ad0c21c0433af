// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/resources/resources.h"

#include <QtGlobal>

static void registerCollections()
{
    Q_INIT_RESOURCE(glyphs); // display glyphs
    Q_INIT_RESOURCE(icons);  // program and action icons
    Q_INIT_RESOURCE(pages);  // icons of the preference pages
}

namespace ohmix {
void initResources()
{
    static const bool registered = (registerCollections(), true);
    Q_UNUSED(registered)
}
} // namespace ohmix
