#pragma once
// A fresh, empty application folder for one test: LUMORA_HOME points at a
// temporary folder and the shared state is back at its starting values.

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages for Qt strings and lists.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

class ScratchHome : public ::testing::Test
{
public:
    // A complete Options.INI as the program writes it with its defaults,
    // folder and start file as given; tests change single lines of it.
    static QStringList optionLines(const QString &folder, const QString &startFile);

protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return m_dir.path(); }
    QString path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    // Writes lines with CR LF line ends.
    void writeFile(const QString &name, const QStringList &lines) const;
    QStringList readFile(const QString &name) const;

private:
    QTemporaryDir m_dir;
};
