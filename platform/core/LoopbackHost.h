#pragma once

#include <QString>

// Whether a host name or address is this machine's loopback.
bool isLoopbackHost(const QString& host);
