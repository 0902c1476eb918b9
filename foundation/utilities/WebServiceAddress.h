#pragma once

#include "platform/core/LoopbackHost.h"

#include <QString>
#include <QUrl>

// The address of a web service that the program sends the user's text to,
// from a setting. It must be HTTPS; plain HTTP is accepted only for this
// machine's own loopback addresses, where nothing leaves the computer.
// Returns the address, or an empty URL with `problem` set to a sentence for
// the user naming the service (`service`, e.g. "paste service").
QUrl secureServiceAddress(const QString& text, const QString& service, QString* problem);
