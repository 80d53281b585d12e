#include "ColourProfile.h"

#include <QColorSpace>
#include <QColorTransform>
#include <lcms2.h>

namespace lumora::codecs {
namespace {

// lcms2 reports damaged profiles through a process-wide handler that would
// otherwise print them; a damaged profile is simply not used.
void installQuietHandler()
{
    static const bool once = [] {
        cmsSetLogErrorHandler(nullptr);
        return true;
    }();
    Q_UNUSED(once);
}

struct ProfileCloser
{
    void operator()(void *p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct TransformDeleter
{
    void operator()(void *t) const { cmsDeleteTransform(t); }
};
using Transform = std::unique_ptr<void, TransformDeleter>;

Profile openProfile(const QByteArray &icc)
{
    installQuietHandler();
    if (icc.size() < 132) // the header and the tag count
        return Profile(nullptr);
    return Profile(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
}

// A grey profile with sRGB's tone curve: what grey pixels are in "sRGB".
Profile srgbGreyProfile()
{
    const cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    cmsToneCurve *curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
    if (!curve)
        return Profile(nullptr);
    Profile p(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    return p;
}

bool isGrey(const QImage &image)
{
    return image.format() == QImage::Format_Grayscale8;
}

// The profile describes pixels of this kind: grey for grey, RGB for colour.
bool fits(void *profile, const QImage &image)
{
    const cmsColorSpaceSignature space = cmsGetColorSpace(profile);
    return isGrey(image) ? space == cmsSigGrayData : space == cmsSigRgbData;
}

// RGB32 and ARGB32 are what the transforms take; the few other layouts a
// decoder hands over (a palette, RGB888 as stored) are widened first.
void widen(QImage &image)
{
    const QImage::Format f = image.format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_Grayscale8)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

bool transformWithLcms(QImage &image, void *from, void *to)
{
    const bool grey = isGrey(image);
    const cmsUInt32Number format = grey ? TYPE_GRAY_8 : TYPE_BGRA_8;
    // Colour pictures keep their alpha byte (RGB32's stays 0xFF).
    const cmsUInt32Number flags = grey ? 0 : cmsFLAGS_COPY_ALPHA;
    const Transform t(cmsCreateTransform(from, format, to, format, cmsGetHeaderRenderingIntent(from), flags));
    if (!t)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        uchar *row = image.scanLine(y);
        cmsDoTransform(t.get(), row, row, cmsUInt32Number(image.width()));
    }
    return true;
}

// Many cameras and phones embed an sRGB profile whose curves are tables
// rather than sRGB's formula, so QColorSpace does not call it sRGB; a
// conversion with it moves no value by more than rounding, and would cost a
// 24 MP photo a quarter of a second. Ramps of the primaries, greys and a
// mixed one tell.
bool actsAsSrgb(const QColorSpace &space)
{
    if (space == QColorSpace(QColorSpace::SRgb))
        return true;
    const QColorTransform toSrgb = space.transformationToColorSpace(QColorSpace::SRgb);
    for (int v = 0; v < 256; v += 3) {
        for (const QRgb c :
             {qRgb(v, 0, 0), qRgb(0, v, 0), qRgb(0, 0, v), qRgb(v, v, v), qRgb(v, 255 - v, v / 2)}) {
            const QRgb m = toSrgb.map(c);
            if (qAbs(qRed(m) - qRed(c)) > 1 || qAbs(qGreen(m) - qGreen(c)) > 1 ||
                qAbs(qBlue(m) - qBlue(c)) > 1)
                return false;
        }
    }
    return true;
}

} // namespace

bool convertToSrgb(QImage &image, const QByteArray &icc)
{
    if (image.isNull() || icc.isEmpty())
        return false;
    const Profile source = openProfile(icc);
    if (!source || !fits(source.get(), image))
        return false;
    widen(image);
    const QColorSpace space = QColorSpace::fromIccProfile(icc);
    if (!isGrey(image) && space.isValid()) {
        if (!actsAsSrgb(space)) {
            image.setColorSpace(space);
            image.convertToColorSpace(QColorSpace::SRgb);
        }
        image.setColorSpace(QColorSpace::SRgb);
        return true;
    }
    const Profile target(isGrey(image) ? srgbGreyProfile().release() : cmsCreate_sRGBProfile());
    if (!target || !transformWithLcms(image, source.get(), target.get()))
        return false;
    if (!isGrey(image))
        image.setColorSpace(QColorSpace::SRgb);
    return true;
}

ColourForWriting prepareForWriting(const QImage &image, const PictureMetadata &metadata, bool holdsProfile)
{
    if (metadata.icc.isEmpty())
        return {image, {}};
    if (!metadata.convertedToSrgb) {
        // The pixels are as the source file stored them. A profile that is
        // damaged or describes other pixels (CMYK beside the RGB they were
        // turned into) is not carried: no reader could use it.
        const Profile source = openProfile(metadata.icc);
        if (!source || !fits(source.get(), image))
            return {image, {}};
        if (holdsProfile)
            return {image, metadata.icc};
        QImage srgb = image;
        convertToSrgb(srgb, metadata.icc);
        return {srgb, {}};
    }
    if (!holdsProfile)
        return {image, {}};
    const QColorSpace space = QColorSpace::fromIccProfile(metadata.icc);
    if (!isGrey(image) && space.isValid()) {
        if (actsAsSrgb(space))
            return {image, metadata.icc};
        QImage back = image;
        widen(back);
        back.setColorSpace(QColorSpace::SRgb);
        back.convertToColorSpace(space);
        if (!back.isNull())
            return {back, metadata.icc};
    }
    // A profile QColorSpace cannot represent (LUT-based, grey, CMYK) or one
    // that no longer fits the pixels: they stay sRGB, and say so.
    if (isGrey(image)) {
        const Profile grey = srgbGreyProfile();
        cmsUInt32Number size = 0;
        if (!grey || !cmsSaveProfileToMem(grey.get(), nullptr, &size) || size == 0)
            return {image, {}};
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        if (!cmsSaveProfileToMem(grey.get(), bytes.data(), &size))
            return {image, {}};
        return {image, bytes};
    }
    return {image, QColorSpace(QColorSpace::SRgb).iccProfile()};
}

CmykToSrgb::CmykToSrgb(const QByteArray &icc, bool inverted)
{
    const Profile source = openProfile(icc);
    if (!source || cmsGetColorSpace(source.get()) != cmsSigCmykData)
        return;
    const Profile target(cmsCreate_sRGBProfile());
    if (!target)
        return;
    m_transform = cmsCreateTransform(source.get(), inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, target.get(),
                                     TYPE_BGRA_8, cmsGetHeaderRenderingIntent(source.get()), 0);
}

CmykToSrgb::~CmykToSrgb()
{
    if (m_transform)
        cmsDeleteTransform(m_transform);
}

void CmykToSrgb::convertRow(const uchar *cmyk, QRgb *out, int width) const
{
    cmsDoTransform(m_transform, cmyk, out, cmsUInt32Number(width));
    // The transform leaves the fourth byte alone; RGB32 wants it 0xFF.
    for (int x = 0; x < width; ++x)
        out[x] |= 0xFF000000u;
}

} // namespace lumora::codecs
