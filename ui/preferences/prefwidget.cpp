// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences/prefwidget.h"

// Only passes the parent on; concrete pages fill in the rest.
PrefWidget::PrefWidget(QWidget *parent)
    : QWidget(parent)
{
}
