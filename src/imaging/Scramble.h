#pragma once
// Encrypting a picture: a keyed, reversible scramble of its pixel values.
// The key comes from the password through PBKDF2 (HMAC-SHA-256, the
// program's own fixed salt) and drives an AES-256-CTR keystream that is
// added to every colour byte modulo its range; decrypting subtracts it
// again, so the same password restores every pixel exactly and a wrong one
// gives other noise. Size and format stay as they are. Alpha is never
// touched: a scrambled transparency would hide the picture's outline in
// noise that no viewer could show, and premultiplied colours are scrambled
// within their pixel's alpha so they stay valid. Pictures in formats
// without whole-byte colour channels (16-bit RGB, 30-bit, float) come back
// as 32-bit pictures. This is a scramble of the pixels, not a container:
// a lossy save (JPEG) of a scrambled picture can never be decrypted.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

namespace lumora::imaging {

struct ScrambleParams
{
    // Not owned: whoever holds the password wipes it after use. An empty
    // password is a password like any other.
    QByteArrayView password;
};

QImage encryptPixels(const QImage &image, const ScrambleParams &params);
QImage decryptPixels(const QImage &image, const ScrambleParams &params);

// Overwrites the bytes of a password (in a way the compiler keeps) and
// empties it; for the holders of passwords, which must not outlive their use.
void wipeSecret(QByteArray &secret);

} // namespace lumora::imaging
