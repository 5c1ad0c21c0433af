/*
 * Passes the parent to QWidget; the preference pages derive from it.
 */
#include "config/prefwidget.h"

PrefWidget::PrefWidget(QWidget *parent)
    : QWidget(parent)
{
}
