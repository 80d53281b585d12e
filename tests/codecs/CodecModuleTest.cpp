// Formats served by a codec module (GraphicsMagick, libheif, ...) fail with a
// message that names what is missing when the module cannot be found,
// instead of crashing or saying nothing. A module stays loaded once found,
// so the check runs in a fresh copy of the test program.
#include "codecs/CodecRegistry.h"

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace lumora::codecs;

namespace {

// Exit code 0 when reading and writing a module's formats fail with the
// module named, 1 otherwise.
[[noreturn]] void useFormatsWithoutModules(const QString &emptyFolder)
{
    qputenv("LUMORA_CODEC_MODULE_PATH", emptyFolder.toLocal8Bit());
    const uchar bytes[] = {'B', 'M', 0, 0, 0, 0};
    const DecodeResult read = decodeData(ByteView(bytes, sizeof bytes), QStringLiteral(".BMP"));
    const EncodeResult written = encodeData(QImage(4, 4, QImage::Format_RGB32), QStringLiteral(".HDP"));
    const bool clear = !read.ok() && read.error.contains(QStringLiteral("GraphicsMagick codec module")) &&
                       read.error.contains(emptyFolder) && !written.ok() &&
                       written.error.contains(QStringLiteral("libjxr codec module"));
    if (!clear)
        std::fprintf(stderr, "read: %s\nwritten: %s\n", qPrintable(read.error), qPrintable(written.error));
    std::fflush(stderr);
    std::_Exit(clear ? 0 : 1);
}

TEST(CodecModules, MissingModuleGivesAClearError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: nothing loaded yet
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    EXPECT_EXIT(useFormatsWithoutModules(empty.path()), ::testing::ExitedWithCode(0), "");
}

} // namespace
