#pragma once
// The formats a picture can be saved as, in the order the save dialog lists
// them, with what each choice means for the writer.

#include "codecs/CodecTypes.h"

#include <QStringList>

namespace SaveFormats {

// "Caption (*.ext)" name filters for a file dialog.
QStringList pictureFilters();
// The extension (without dot) of filter `index`; "jpg" for an unknown index.
QString defaultExtension(int index);
// How the writer is to be set for the format at `index` and the picture.
lumora::codecs::EncodeOptions encodeOptions(int index, const QImage &picture);
// Whether the format at `index` gives back every colour of any picture
// exactly (no lossy compression, no reduced palette or grey levels).
bool keepsEveryColour(int index);
// The chosen name with "." and the filter's extension added when it has none.
QString withExtension(const QString &path, int index);

} // namespace SaveFormats
