// Fixed-capacity 8-bit text for paths and command lines. Every change either fits
// completely or leaves the text as it was and reports false: an over-long path is a
// failure of the operation that forms it, never a write past the end.
#pragma once

#include <cstddef>
#include <cstring>

template <std::size_t Capacity>
class TextBuffer
{
    static_assert(Capacity > 0, "room for the terminating zero is needed");

public:
    // The longest text the buffer holds; one byte is kept for the terminating zero.
    static constexpr std::size_t maxLength() { return Capacity - 1; }

    const char *c_str() const { return m_text; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    void clear()
    {
        m_size = 0;
        m_text[0] = '\0';
    }

    bool endsWith(char c) const { return m_size > 0 && m_text[m_size - 1] == c; }

    bool assign(const char *text)
    {
        if (!text || std::strlen(text) > maxLength())
            return false;
        clear();
        return append(text);
    }

    bool append(const char *text)
    {
        if (!text)
            return false;
        const std::size_t length = std::strlen(text);
        if (length > maxLength() - m_size)
            return false;
        std::memcpy(m_text + m_size, text, length);
        m_size += length;
        m_text[m_size] = '\0';
        return true;
    }

    bool append(char c)
    {
        const char text[2] = {c, '\0'};
        return append(text);
    }

    // Adds separator unless the text already ends with it (an empty text gets it too).
    bool appendSeparatorWhenMissing(char separator)
    {
        return endsWith(separator) || append(separator);
    }

    // Shortens the text to length characters; a longer length changes nothing.
    void truncate(std::size_t length)
    {
        if (length < m_size) {
            m_size = length;
            m_text[m_size] = '\0';
        }
    }

    // Position of the last c, or -1 when there is none.
    long lastIndexOf(char c) const
    {
        for (std::size_t i = m_size; i > 0; --i) {
            if (m_text[i - 1] == c)
                return static_cast<long>(i - 1);
        }
        return -1;
    }

private:
    char m_text[Capacity] = {};
    std::size_t m_size = 0;
};

// A path as the launcher handles it: 260 bytes with the terminating zero, as on the
// system the launcher was first written for.
constexpr std::size_t MaxPath = 260;
using PathBuffer = TextBuffer<MaxPath>;

// A whole command line: the quoted program path and its arguments.
constexpr std::size_t MaxCommandLine = 32768;
using CommandLineBuffer = TextBuffer<MaxCommandLine>;

// The path separator of this platform.
constexpr char PathSeparator = '/';
