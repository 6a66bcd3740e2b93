// A body held in the caller's byte vector, as the terms page and download_to_buffer want it.
#pragma once

#include "bodysink.h"

#include <vector>

class MemoryBodySink : public BodySink
{
public:
    // data is the caller's and must outlive the sink; the sink only appends to it.
    explicit MemoryBodySink(std::vector<unsigned char> *data);

    bool append(const char *bytes, std::size_t length) override;
    quint64 size() const override;
    bool clear() override;
    // Reserves what was announced, up to a bound: growing a large body step by step copies
    // it over and over. Always true: a body that does not fit fails as it arrives.
    bool prepareFor(quint64 bytes) override;

private:
    std::vector<unsigned char> *const m_data;
};
