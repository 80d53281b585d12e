#pragma once
// Bounds-checked reading and plain appending of little- and big-endian
// numbers, for the formats we parse ourselves. A read past the end returns 0
// and clears ok(), so parsers check once after a group of fields instead of
// before every byte.
#include "CodecRegistry.h"

#include <QByteArray>

namespace lumora::codecs {

class ByteReader
{
public:
    explicit ByteReader(ByteView data, size_t pos = 0) : m_data(data), m_pos(pos) {}

    bool ok() const { return m_ok; }
    size_t pos() const { return m_pos; }
    size_t remaining() const { return m_pos <= m_data.size() ? m_data.size() - m_pos : 0; }
    void seek(size_t pos)
    {
        m_ok = m_ok && pos <= m_data.size();
        m_pos = pos;
    }
    void skip(size_t n) { seek(n <= remaining() ? m_pos + n : m_data.size() + 1); }

    quint8 u8() { return quint8(take(1, false)); }
    quint16 u16le() { return quint16(take(2, false)); }
    quint32 u32le() { return quint32(take(4, false)); }
    quint16 u16be() { return quint16(take(2, true)); }
    quint32 u32be() { return quint32(take(4, true)); }
    qint32 s32le() { return qint32(u32le()); }

    // The next n bytes, or an empty view (and !ok()) when fewer are left.
    ByteView bytes(size_t n)
    {
        if (!m_ok || n > remaining()) {
            m_ok = false;
            return {};
        }
        ByteView v = m_data.subspan(m_pos, n);
        m_pos += n;
        return v;
    }

private:
    quint64 take(int n, bool bigEndian)
    {
        if (!m_ok || size_t(n) > remaining()) {
            m_ok = false;
            return 0;
        }
        quint64 v = 0;
        for (int i = 0; i < n; ++i) {
            const quint64 b = m_data[m_pos + size_t(i)];
            v |= bigEndian ? b << (8 * (n - 1 - i)) : b << (8 * i);
        }
        m_pos += size_t(n);
        return v;
    }

    ByteView m_data;
    size_t m_pos;
    bool m_ok = true;
};

class ByteWriter
{
public:
    QByteArray data;

    void u8(quint32 v) { data.append(char(v & 0xFF)); }
    void u16le(quint32 v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32le(quint32 v)
    {
        u16le(v);
        u16le(v >> 16);
    }
    void u16be(quint32 v)
    {
        u8(v >> 8);
        u8(v);
    }
    void u32be(quint32 v)
    {
        u16be(v >> 16);
        u16be(v);
    }
    void append(const QByteArray &bytes) { data.append(bytes); }
    void append(ByteView bytes)
    {
        data.append(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    }
    qsizetype size() const { return data.size(); }
};

} // namespace lumora::codecs
