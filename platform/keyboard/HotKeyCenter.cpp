/*
 * Supplies the parts of HotKeyCenter that need no display: a batch registration built on the
 * virtual registerHotKey(), and fixed texts for its results.
 */
#include "platform/keyboard/HotKeyCenter.h"

QList<HotKeyCenter::Result> HotKeyCenter::registerHotKeys(const QList<Request>& requests)
{
    QList<Result> results;
    results.reserve(requests.size());
    // A refused request does not stop the ones after it, and the result at index i answers the
    // request at index i.
    for (const Request& request : requests)
        results << registerHotKey(request.identifier, request.combo, request.action);
    return results;
}

const char* hotKeyResultText(HotKeyCenter::Result result)
{
    switch (result) {
    case HotKeyCenter::Result::Registered:
        return "registered";
    case HotKeyCenter::Result::DuplicateIdentifier:
        return "the identifier is already registered";
    case HotKeyCenter::Result::InvalidCombination:
        return "no key for this combination";
    case HotKeyCenter::Result::TakenByAnotherProgram:
        return "the combination belongs to another program";
    case HotKeyCenter::Result::TakenByAnotherHotKey:
        return "the combination belongs to another hot key";
    case HotKeyCenter::Result::Unavailable:
        return "no X display";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "unknown";
}
