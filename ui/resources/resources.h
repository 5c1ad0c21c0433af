// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace ohmix {
// Registers the picture collections (":/Symbols/...") of the widgets library.
// The collections are compiled into a static library, so something has to
// reference them; every class that loads a picture calls this first. Cheap after the first call.
void initResources();
} // namespace ohmix
