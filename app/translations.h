// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QTranslator;

namespace ohmix {

// The directory of the installed translations, found from the program's own directory
// (QCoreApplication::applicationDirPath), so that an installed program, an unpacked package
// and the build tree (bin/ next to share/) all find their own files. Needs the application object.
QString installedTranslationsDir();

// The directory of the framework's own translations (qt_<locale>.qm) of the Qt in use.
QString frameworkTranslationsDir();

// Loads the program's translation "ohmix_<locale>" into translator. The working directory
// "./" comes first, so a translation there (a translator's work in progress) wins; when none
// loads from there, the installed directory is tried. Returns whether a translation loaded.
bool loadProgramTranslation(QTranslator &translator, const QString &locale);

} // namespace ohmix
