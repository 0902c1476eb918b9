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

// The address of a web page the program shows in a web view, from a setting:
// any http or https address with a host. Returns it, or an empty URL with
// `problem` set to a sentence naming the page (`page`, e.g. "AI chat page").
QUrl webPageAddress(const QString& text, const QString& page, QString* problem);
