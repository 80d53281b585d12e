#pragma once
// Embedded ICC profiles: pictures are shown in sRGB, the screen's space, and
// written back in the space their file declared. Matrix/TRC profiles (Adobe
// RGB, Display P3, ProPhoto, most camera and scanner profiles) go through
// QColorSpace; what it cannot represent (LUT-based, grey and CMYK profiles)
// through lcms2. Internal to lumora_codecs; reentrant.
#include "CodecTypes.h"

#include <memory>

namespace lumora::codecs {

// Converts `image` from the space `icc` describes into sRGB. False, with the
// picture untouched, when the profile is damaged or describes another kind
// of picture (a CMYK profile beside RGB pixels).
bool convertToSrgb(QImage &image, const QByteArray &icc);

// The picture as it is to be written and the profile to embed beside it.
struct ColourForWriting
{
    QImage image;
    QByteArray icc; // empty: nothing to embed
};

// `holdsProfile`: the format written keeps an ICC profile. Pixels read in
// the profile's own space go as they are with it; pixels converted into sRGB
// on reading go back into the original space when QColorSpace represents
// it, else stay sRGB and say so with an sRGB profile. A format without a
// profile slot gets sRGB pixels and nothing else.
ColourForWriting prepareForWriting(const QImage &image, const PictureMetadata &metadata, bool holdsProfile);

// CMYK rows (as libjpeg hands them over; Adobe's files store them inverted)
// into sRGB through the file's CMYK profile.
class CmykToSrgb
{
public:
    CmykToSrgb(const QByteArray &icc, bool inverted);
    ~CmykToSrgb();
    CmykToSrgb(const CmykToSrgb &) = delete;
    CmykToSrgb &operator=(const CmykToSrgb &) = delete;

    bool isValid() const { return m_transform != nullptr; }
    void convertRow(const uchar *cmyk, QRgb *out, int width) const;

private:
    void *m_transform = nullptr;
};

} // namespace lumora::codecs
