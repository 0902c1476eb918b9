#pragma once

#include <QByteArray>

#include <memory>

// A program that copies, inside this process: an X client of its own (its
// own connection, window and thread) that owns the clipboard and answers
// for it the way applications do (TARGETS, TIMESTAMP, UTF8_STRING, STRING,
// TEXT, text/plain;charset=utf-8; a request older than the copy is
// refused). Each copy takes the selection anew with a server timestamp, as
// a copy command does, so copies can follow each other within milliseconds
// without a process started for each.
class CopyingClient {
public:
    CopyingClient();
    ~CopyingClient();
    CopyingClient(const CopyingClient&) = delete;
    CopyingClient& operator=(const CopyingClient&) = delete;

    bool isValid() const;
    // Copies the text; true once the server has made this client the owner
    // (within a second).
    bool copy(const QByteArray& text);
    // Requests answered so far with the text (not the target lists).
    int textsServed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
