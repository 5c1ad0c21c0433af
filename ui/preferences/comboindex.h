// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QComboBox;

// Selects a stored combo box index. An index that names no item (a hand-edited or
// damaged configuration) selects the fallback instead, so the box never ends up with
// no selection and the next apply stores a valid index again.
void setComboIndex(QComboBox *box, int index, int fallback);
