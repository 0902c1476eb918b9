#pragma once

#include <QString>

// A human-readable size: "512 Bytes" below 1024 (negative counts included),
// then "1.50 KB", "1.00 MB", "1.00 GB" (two decimals, binary units).
QString formatByteCount(qint64 count);
