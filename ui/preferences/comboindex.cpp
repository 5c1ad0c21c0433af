// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/comboindex.h"

#include <QComboBox>

// Sets a box's current item: with three items, index 3 gives fallback.
void setComboIndex(QComboBox *box, int index, int fallback)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : fallback);
}
