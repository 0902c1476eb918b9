#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

// A build with AddressSanitizer (cmake --preset asan): its allocator keeps
// freed memory in quarantine and every program carries its runtime, so the
// tests of memory figures and of linked libraries don't apply.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// Runs real programs (xclip, xdotool, xprop, ...) against the test session.
struct ToolResult {
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;
};

ToolResult runTool(const QString& program, const QStringList& arguments,
                   const QByteArray& input = {}, int timeoutMs = 10000);

// Starts a program that keeps running (a clipboard owner, a text entry);
// the caller owns the process and ends it.
QProcess* startTool(const QString& program, const QStringList& arguments,
                    const QByteArray& input = {});

// Spins the Qt event loop until the predicate holds or the time is up.
bool waitFor(const std::function<bool()>& predicate, int timeoutMs = 5000);

// Path of a built program of this project (next to the test binaries).
QString builtProgram(const QString& name);
