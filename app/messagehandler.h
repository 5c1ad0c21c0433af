// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The program's message handler: drops debug messages and writes info, warning and
// critical messages to standard error with the prefixes "Info: ", "Warning: " and
// "Critial: "; a fatal message ends the program after "Fatal: <text>".
void ohmixMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
