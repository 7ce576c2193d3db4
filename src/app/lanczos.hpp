// Lanczos-3 resampling of images with an alpha channel.
#pragma once

#include <QImage>

namespace parvello {

// `src` resampled to `width` × `height` with a Lanczos-3 filter, in
// premultiplied alpha so that transparent pixels lend no colour to their
// neighbours. The result is Format_ARGB32_Premultiplied.
QImage lanczos_resize(const QImage& src, int width, int height);

}  // namespace parvello
