#pragma once
// What a photo's EXIF block tells a person about it, in words: when it was
// taken, with which camera, and how it was exposed. Empty texts where the
// block says nothing (or is damaged).
#include "CodecTypes.h"

#include <QString>

namespace lumora::codecs {

struct PhotoFacts
{
    QString taken;    // "2021:06:05 10:20:30", as the camera wrote it
    QString camera;   // make and model, "Canon Canon EOS 5D" shortened to "Canon EOS 5D"
    QString exposure; // "1/125 s, F2.8, ISO 200, 50.0 mm": the parts present

    bool isEmpty() const { return taken.isEmpty() && camera.isEmpty() && exposure.isEmpty(); }
};

PhotoFacts photoFacts(const PictureMetadata &metadata);

} // namespace lumora::codecs
