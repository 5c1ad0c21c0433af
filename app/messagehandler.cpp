// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/messagehandler.h"

#include <QDebug>
#include <QMessageLogger>

void ohmixMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Re-issued through the framework's logger; while this handler runs the framework
    // does not call it again but writes the line to standard error itself. QDebug adds
    // one space between the items (after the prefix's own) and quotes the message text.
    const QMessageLogger logger(nullptr, 0, nullptr, "default");
    switch (type) {
    case QtDebugMsg:
        break;
    case QtInfoMsg:
        logger.info() << "Info: " << message;
        break;
    case QtWarningMsg:
        logger.warning() << "Warning: " << message;
        break;
    case QtCriticalMsg:
        logger.critical() << "Critial: " << message;
        break;
    case QtFatalMsg:
        logger.fatal("%s", qPrintable(QStringLiteral("Fatal: %1").arg(message)));
    }
}
