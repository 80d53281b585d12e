// Replays every fuzz target's corpus (generated seeds plus every crash ever
// found) through the same decode the libFuzzer target runs, so the normal
// test run keeps old crashes fixed. Usage: codec_corpus_replay CORPUS_DIR
#include "FuzzOne.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    bool complete = true;
    for (size_t i = 0; i < lumora::fuzz::targetCount; ++i) {
        const auto &t = lumora::fuzz::targets[i];
        int count = 0;
        QDirIterator it(root.filePath(QString::fromLatin1(t.name)), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                return 1;
            const QByteArray data = file.readAll();
            lumora::fuzz::decodeOne(t.extension, reinterpret_cast<const uint8_t *>(data.constData()),
                                    size_t(data.size()));
            ++count;
        }
        std::printf("%s: %d inputs replayed\n", t.name, count);
        complete = complete && count > 0;
    }
    return complete ? 0 : 1; // a target without any input is a setup fault
}
