// Where a transfer puts the body it receives: the caller's bytes in memory, or a file.
#pragma once

#include <QtGlobal>

#include <cstddef>

class BodySink
{
public:
    virtual ~BodySink() = default;

    // Appends one block as it arrives. False when it could not be taken (memory or disk):
    // the transfer then ends as a write error.
    virtual bool append(const char *bytes, std::size_t length) = 0;
    // Bytes held so far.
    virtual quint64 size() const = 0;
    // Drops every byte held: the body starts over from its first byte.
    virtual bool clear() = 0;
    // An answer has announced that bytes more are on their way, before any of them arrives.
    // False when they cannot be held: the transfer ends at once.
    virtual bool prepareFor(quint64 bytes) = 0;
};
