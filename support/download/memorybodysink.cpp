#include "memorybodysink.h"

#include <new>

namespace {

// Beyond this a server's word alone does not get that much memory reserved at once.
constexpr quint64 MaxReservation = quint64(1) << 30;

} // namespace

MemoryBodySink::MemoryBodySink(std::vector<unsigned char> *data)
    : m_data(data)
{
}

bool MemoryBodySink::append(const char *bytes, std::size_t length)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes);
    try {
        m_data->insert(m_data->end(), begin, begin + length);
    } catch (const std::bad_alloc &) {
        // An exception must not cross libcurl: the caller ends the transfer as a write error.
        return false;
    }
    return true;
}

quint64 MemoryBodySink::size() const
{
    return quint64(m_data->size());
}

bool MemoryBodySink::clear()
{
    m_data->clear();
    return true;
}

bool MemoryBodySink::prepareFor(quint64 bytes)
{
    const quint64 wanted = quint64(m_data->size()) + bytes;
    if (bytes > MaxReservation || wanted <= m_data->capacity())
        return true;
    try {
        m_data->reserve(std::size_t(wanted));
    } catch (const std::bad_alloc &) {
        // Grown block by block then, and refused when a block does not fit.
    }
    return true;
}
