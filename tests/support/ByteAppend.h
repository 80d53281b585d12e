#pragma once
// Numbers appended to a hand-made file in the byte order its format wants,
// for the small hostile fixtures the tests build themselves.

#include <QByteArray>

inline void le16(QByteArray &a, quint32 v)
{
    a += char(v & 0xFF);
    a += char((v >> 8) & 0xFF);
}
inline void le32(QByteArray &a, quint32 v)
{
    le16(a, v & 0xFFFF);
    le16(a, v >> 16);
}
inline void be16(QByteArray &a, quint32 v)
{
    a += char((v >> 8) & 0xFF);
    a += char(v & 0xFF);
}
inline void be32(QByteArray &a, quint32 v)
{
    be16(a, v >> 16);
    be16(a, v & 0xFFFF);
}
