// The button pictures: every Bmps/ name the code asks for is shipped, each
// shipped picture is a 24-bit bitmap, and without an icon theme a button
// shows the shipped picture with its background taken out.
#include "ui/ButtonPictures.h"
#include "ScratchHome.h"
#include "core/AppPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kBmps = QStringLiteral(LUMORA_DATA_DIR "/Bmps");

// Every picture name in a string literal of the sources: "Bmps/Stop.bmp"
// and the bare names the player hands its setter ("Undo3.Bmp").
QSet<QString> namesInSources()
{
    static const QRegularExpression literal(QStringLiteral("\"(?:Bmps/)?([A-Za-z0-9_]+\\.bmp)\""),
                                            QRegularExpression::CaseInsensitiveOption);
    QSet<QString> names;
    QDirIterator it(QStringLiteral(LUMORA_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString code = QString::fromUtf8(f.readAll());
        for (const QRegularExpressionMatch &m : literal.globalMatch(code))
            names.insert(m.captured(1));
    }
    return names;
}

TEST(ButtonPictures, EveryNameTheCodeAsksForIsShipped)
{
    const QSet<QString> names = namesInSources();
    // The search, stop, bulb, zoom and player pictures at least.
    ASSERT_GE(names.size(), 10);
    for (const QString &name : names)
        EXPECT_FALSE(AppPaths::findCaseInsensitive(kBmps, name).isEmpty()) << name.toStdString();
}

TEST(ButtonPictures, EveryShippedPictureIsATwentyFourBitBitmapWithItsThemeName)
{
    QFile readme(kBmps + QStringLiteral("/README"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString listed = QString::fromUtf8(readme.readAll()).toLower();
    for (const QString &name : shippedButtonPictures()) {
        const QString file = AppPaths::findCaseInsensitive(kBmps, name);
        ASSERT_FALSE(file.isEmpty()) << name.toStdString();
        QImageReader reader(file);
        EXPECT_EQ(reader.format(), "bmp") << name.toStdString();
        const QImage image = reader.read();
        EXPECT_EQ(image.format(), QImage::Format_RGB32) << name.toStdString();
        EXPECT_EQ(image.size(), QSize(24, 24)) << name.toStdString();
        EXPECT_FALSE(themeNameFor(name).isEmpty()) << name.toStdString();
        EXPECT_TRUE(listed.contains(name)) << name.toStdString();
    }
}

class WithoutIconTheme : public ScratchHome
{
protected:
    void SetUp() override
    {
        ScratchHome::SetUp();
        m_searchPaths = QIcon::themeSearchPaths();
        m_theme = QIcon::themeName();
        QIcon::setThemeSearchPaths({home()});
        QIcon::setThemeName(QStringLiteral("none"));
    }
    void TearDown() override
    {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setThemeName(m_theme);
        ScratchHome::TearDown();
    }
    QStringList m_searchPaths;
    QString m_theme;
};

TEST_F(WithoutIconTheme, TheShippedPictureShowsWithoutItsBackground)
{
    // Any spelling finds the file.
    const QImage shown =
        buttonPicture(QStringLiteral("Bmps/BULBON.bmp"), nullptr, QStringLiteral(LUMORA_DATA_DIR))
            .pixmap(24, 24)
            .toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(0, 23).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(12, 12).alpha(), 255);
}

TEST_F(WithoutIconTheme, NoButtonIsEverBlank)
{
    // Neither a theme nor the shipped files (the scratch folder is empty).
    for (const QString &name : shippedButtonPictures())
        EXPECT_FALSE(buttonPicture(name).isNull()) << name.toStdString();
    EXPECT_FALSE(themedIcon("media-playback-start").isNull());
}

} // namespace
