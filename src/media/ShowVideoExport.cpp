#include "ShowVideoExport.h"

namespace lumora::media {

QString exportShowVideo(const ShowVideoJob &, const std::atomic<bool> &, const std::function<void(double)> &)
{
    return QStringLiteral("Video export is not available in this build.");
}

} // namespace lumora::media
