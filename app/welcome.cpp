// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/welcome.h"

#include "core/settings/settings.h"
#include "ui/resources/resources.h"

#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>

#include <memory>

namespace welcome {

// A store that did not exist yields FirstRun alone. Otherwise Upgrade and Conversion are tested
// independently, so the list may hold both, either or neither.
QVector<Notice> notices(const Settings &settings)
{
    QVector<Notice> list;
    // Returning here keeps the stamp and the conversion flag out of the decision when there was no
    // earlier configuration.
    if (!settings.existed()) {
        list.append(FirstRun);
        return list;
    }
    const FormatStamp stamp = settings.stamp();
    // For example, version 0 with revision 83 gives Upgrade and 0 with 84 does not; 1 with 50 does
    // not either, because the revision counts only while version is 0 or less. Version 7 gives
    // Upgrade whatever its revision.
    const int version = stamp.version;
    const int revision = stamp.revision;
    // Layouts before 0.84, or from a version this program does not know yet.
    if ((revision <= 83 && version <= 0) || version > 6)
        list.append(Upgrade);
    if (settings.converted())
        list.append(Conversion);
    return list;
}

// FirstRun and Upgrade leave the switch for the shared icon and button code, while Conversion
// returns its finished box directly. A new Notice needs a case of its own, since the code after
// the switch dereferences box.
QMessageBox *createBox(Notice notice, const Settings &settings, QWidget *parent)
{
    // Comes before the icon is looked up by its ":/" resource path below.
    ohmix::initResources();
    const QString title = Settings::tr("Ohmix: Welcome!");
    QMessageBox *box = nullptr;
    switch (notice) {
    case FirstRun:
        // After a write that failed, the notice says so instead of claiming the file.
        box = new QMessageBox(QMessageBox::Information, title,
                              settings.writeError().isEmpty()
                                  ? Settings::tr("<font size=+2><b>Welcome!</b></font><p>This seems to be your first invocation of "
                                                 "Ohmix (Or you have deleted it's configuration file).<p>Ohmix has created the file "
                                                 "%1 in your home directory to save its settings.")
                                        .arg(settings.fileName())
                                  : Settings::tr("<font size=+2><b>Welcome!</b></font><p>This seems to be your first invocation of "
                                                 "Ohmix (Or you have deleted it's configuration file).<p>Ohmix could not create the "
                                                 "file %1 to save its settings: %2. Settings made now last until Ohmix ends.")
                                        .arg(settings.fileName(), settings.writeError().toHtmlEscaped()),
                              QMessageBox::NoButton, parent);
        break;
    case Upgrade:
        box = new QMessageBox(QMessageBox::Information, title,
                              Settings::tr("<font size=+2><b>Welcome!</b></font><p>You seem to have upgraded <b>Ohmix</b> from "
                                           "a version prior to 0.8.4 Please check your configuration. There are some new "
                                           "parameter to be configured.")
                                            + Settings::tr("<p>Thank you for choosing <b>Ohmix</b>."),
                              QMessageBox::NoButton, parent);
        break;
    case Conversion:
        // Returning here keeps the information icon and the standard OK button.
        return new QMessageBox(QMessageBox::Information, title,
                               Settings::tr("Your config file has convertet to the new format.\nPlease check your color "
                                            "settings, because it can't be converted automatic.\nYour old config ~/.ohmixrc "
                                            "was remaned to ~/.ohmixrc.old."),
                               QMessageBox::Ok, parent);
    }
    // The first two notices show the program icon instead of the information icon.
    box->setIconPixmap(QPixmap(QStringLiteral(":/Symbols/icon.xpm")));
    // These boxes were built with NoButton, so this is their one button; the box owns it.
    QPushButton *proceed = box->addButton(Settings::tr("Continue"), QMessageBox::AcceptRole);
    box->setDefaultButton(proceed);
    return box;
}

void present(Settings &settings, const std::function<void(QMessageBox &)> &run)
{
    // The list is computed once, before the loop, so writing the file inside it cannot change
    // which notices follow.
    for (Notice notice : notices(settings)) {
        // The write must precede createBox, which picks the first-run text by writeError(). Other
        // notices never trigger a write here.
        if (notice == FirstRun && !settings.writeFile())
            qWarning("Could not write %s: %s", qPrintable(settings.fileName()), qPrintable(settings.writeError()));
        // The box is deleted at the end of each pass, so run must not keep the reference.
        std::unique_ptr<QMessageBox> box(createBox(notice, settings));
        run(*box);
    }
}

void show(Settings &settings)
{
    // exec() blocks until the box is closed, so the next notice is built only after that; its
    // result is ignored.
    present(settings, [](QMessageBox &box) { box.exec(); });
}
} // namespace welcome
