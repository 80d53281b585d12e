// Lossless file names: every byte string comes back from its QString form.

#include "NativePath.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct NameCase
{
    const char *name;
    std::string bytes;
    bool validUtf8;
};

// Shows the case by its name in test output instead of as raw bytes.
void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.name;
}

class NativePathRoundTrip : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(NativePathRoundTrip, DecodeThenEncodeGivesTheSameBytes)
{
    const std::string &bytes = GetParam().bytes;
    const QString text = NativePath::decode(bytes);
    EXPECT_EQ(NativePath::encode(text).toStdString(), bytes);
    EXPECT_EQ(NativePath::hasEscapedBytes(text), !GetParam().validUtf8);
    // Valid names are exactly what the rest of Qt makes of them.
    if (GetParam().validUtf8) {
        EXPECT_EQ(text, QFile::decodeName(QByteArray::fromStdString(bytes)));
    }
}

const NameCase kNames[] = {
    {"Ascii", "/home/u/a.jpg", true},
    {"TwoByte", "/home/u/\xc3\xa9t\xc3\xa9.jpg", true},
    {"FourByte", "/p/\xf0\x9f\x93\xb7.png", true},
    {"Latin1", "/p/caf\xe9.jpg", false},
    {"LoneContinuation", "/p/\x80x", false},
    {"Truncated", "/p/a\xc3", false},
    {"Overlong", "/p/\xc0\xaf", false},
    {"EncodedSurrogate", "/p/\xed\xa0\x80", false},
    {"AboveUnicode", "/p/\xf4\x90\x80\x80", false},
    {"MixedWithValid", "/p/\xff\xc3\xa9\xfe", false},
};

INSTANTIATE_TEST_SUITE_P(Names, NativePathRoundTrip, ::testing::ValuesIn(kNames),
                         [](const auto &testParam) { return std::string(testParam.param.name); });

// Writing through the lossless form makes exactly the byte name, and
// writing again empties the file first, as QFile does.
TEST(NativePathOpen, WritesAndReadsTheExactByteName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string bytes = dir.path().toStdString() + "/new\xff\xfe.txt";
    const QString path = NativePath::decode(bytes);
    for (const QByteArray &content : {QByteArray("first, longer"), QByteArray("second")}) {
        QFile out;
        ASSERT_TRUE(NativePath::open(out, path, QIODevice::WriteOnly));
        out.write(content);
        out.close();
        QFile in;
        ASSERT_TRUE(NativePath::open(in, path, QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), content);
    }
    EXPECT_EQ(::access(bytes.c_str(), F_OK), 0);
    QFile missing;
    EXPECT_FALSE(NativePath::open(missing, path + QStringLiteral("x"), QIODevice::ReadOnly));
}

} // namespace
