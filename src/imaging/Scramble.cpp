#include "Scramble.h"

#include <QSysInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace lumora::imaging {
namespace {

// Fixed: changing either makes every picture scrambled before undecryptable.
constexpr char kSalt[] = "Lumora picture scramble, v1";
// Slow enough to make guessing passwords on a scrambled picture costly,
// quick enough that the command answers at once.
constexpr int kIterations = 200000;

constexpr int kKeyBytes = 32;
constexpr int kIvBytes = 16;

// Wipes the derived key however the scope is left.
struct Secret
{
    std::array<unsigned char, kKeyBytes + kIvBytes> bytes{};
    ~Secret() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

struct CipherDeleter
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// The AES-256-CTR keystream of a password, read in order.
class Keystream
{
public:
    explicit Keystream(QByteArrayView password)
    {
        Secret secret;
        static const char empty = 0;
        const char *pass = password.isEmpty() ? &empty : password.data();
        m_ok = PKCS5_PBKDF2_HMAC(pass, int(password.size()), reinterpret_cast<const unsigned char *>(kSalt),
                                 int(sizeof kSalt - 1), kIterations, EVP_sha256(), int(secret.bytes.size()),
                                 secret.bytes.data()) == 1 &&
               m_ctx &&
               EVP_EncryptInit_ex(m_ctx.get(), EVP_aes_256_ctr(), nullptr, secret.bytes.data(),
                                  secret.bytes.data() + kKeyBytes) == 1;
    }
    ~Keystream() { OPENSSL_cleanse(m_buffer.data(), m_buffer.size()); }
    Keystream(const Keystream &) = delete;
    Keystream &operator=(const Keystream &) = delete;

    bool ok() const { return m_ok; }
    // The next n bytes of the stream (valid until the next call).
    const unsigned char *next(size_t n)
    {
        if (m_buffer.size() < n) {
            OPENSSL_cleanse(m_buffer.data(), m_buffer.size());
            m_buffer.assign(n, 0);
        }
        std::fill_n(m_buffer.begin(), n, 0);
        int out = 0;
        if (EVP_EncryptUpdate(m_ctx.get(), m_buffer.data(), &out, m_buffer.data(), int(n)) != 1 ||
            size_t(out) != n)
            m_ok = false;
        return m_buffer.data();
    }

private:
    std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> m_ctx{EVP_CIPHER_CTX_new()};
    std::vector<unsigned char> m_buffer;
    bool m_ok = false;
};

// c moved by k within 0..range-1, forward or back.
inline unsigned char shift(unsigned c, unsigned k, unsigned range, bool forward)
{
    k %= range;
    return static_cast<unsigned char>(forward ? (c + k) % range : (c + range - k) % range);
}

// Scrambles rows of `bytesPerPixel` bytes, alpha (if any) at `alphaByte`.
bool scrambleRows(QImage &image, int bytesPerPixel, int alphaByte, bool premultiplied, Keystream &stream,
                  bool forward)
{
    const size_t rowBytes = size_t(image.width()) * size_t(bytesPerPixel);
    for (int y = 0; y < image.height(); ++y) {
        const unsigned char *k = stream.next(rowBytes);
        if (!stream.ok())
            return false;
        uchar *px = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, px += bytesPerPixel, k += bytesPerPixel) {
            const unsigned range = alphaByte >= 0 && premultiplied ? px[alphaByte] + 1u : 256u;
            for (int b = 0; b < bytesPerPixel; ++b)
                if (b != alphaByte)
                    px[b] = shift(px[b], k[b], range, forward);
        }
    }
    return true;
}

// Palette pictures keep their pixels' indices; their colours are scrambled.
bool scramblePalette(QImage &image, Keystream &stream, bool forward)
{
    QList<QRgb> colours = image.colorTable();
    const unsigned char *k = stream.next(size_t(colours.size()) * 3);
    if (!stream.ok())
        return false;
    for (QRgb &c : colours) {
        c = qRgba(shift(qRed(c), k[0], 256, forward), shift(qGreen(c), k[1], 256, forward),
                  shift(qBlue(c), k[2], 256, forward), qAlpha(c));
        k += 3;
    }
    image.setColorTable(colours);
    return true;
}

QImage scramble(const QImage &source, QByteArrayView password, bool forward)
{
    if (source.isNull())
        return {};
    Keystream stream(password);
    if (!stream.ok())
        return {};
    // The alpha byte of the 0xAARRGGBB formats lies where the machine puts
    // a word's top byte; the byte-ordered RGBA formats have it last.
    const int argbAlpha = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;
    QImage image = source.copy();
    bool done = false;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        done = scrambleRows(image, 4, argbAlpha, false, stream, forward);
        break;
    case QImage::Format_ARGB32_Premultiplied:
        done = scrambleRows(image, 4, argbAlpha, true, stream, forward);
        break;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
        done = scrambleRows(image, 4, 3, false, stream, forward);
        break;
    case QImage::Format_RGBA8888_Premultiplied:
        done = scrambleRows(image, 4, 3, true, stream, forward);
        break;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        done = scrambleRows(image, 3, -1, false, stream, forward);
        break;
    case QImage::Format_Grayscale8:
        done = scrambleRows(image, 1, -1, false, stream, forward);
        break;
    case QImage::Format_Indexed8:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        done = scramblePalette(image, stream, forward);
        break;
    default:
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        done = scrambleRows(image, 4, argbAlpha, false, stream, forward);
        break;
    }
    return done ? image : QImage();
}

} // namespace

QImage encryptPixels(const QImage &image, const ScrambleParams &params)
{
    return scramble(image, params.password, true);
}

QImage decryptPixels(const QImage &image, const ScrambleParams &params)
{
    return scramble(image, params.password, false);
}

void wipeSecret(QByteArray &secret)
{
    if (!secret.isDetached()) {
        // A shared copy cannot be wiped from here; let it go.
        secret = QByteArray();
        return;
    }
    OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    secret.clear();
}

} // namespace lumora::imaging
