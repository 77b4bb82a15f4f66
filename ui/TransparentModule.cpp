#include "ui/TransparentModule.h"

QList<QRect> RegionFromPicture(const PictureSurface &picture)
{
    QList<QRect> runs;
    if (picture.width <= 0 || picture.height <= 0 || !picture.pixels)
        return runs;
    const quint32 transparent = picture.colour(0, 0);
    for (int y = 0; y < picture.height; ++y) {
        bool open = false;
        int start = 0;
        // One step past the last pixel counts as transparent, so that a run
        // reaching the right edge is closed there.
        for (int x = 0; x <= picture.width; ++x) {
            const bool opaque = x < picture.width && picture.colour(x, y) != transparent;
            if (opaque && !open) {
                open = true;
                start = x;
            } else if (!opaque && open) {
                runs.append(QRect(QPoint(start, y), QPoint(x - 1, y)));
                open = false;
            }
        }
    }
    return runs;
}
