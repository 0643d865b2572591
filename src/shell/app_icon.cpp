/*
 * Wraps raw RGBA drawings as Qt images and gathers them into one icon, so that Qt can pick a
 * fitting size.
 */
#include "shell/app_icon.h"

#include <QPixmap>

namespace quorvella::shell {
namespace {

QImage rgba_image(const std::uint8_t* pixels, std::size_t side) {
  const int s = static_cast<int>(side);
  // Rows are packed, 128 bytes each at side 32. Without the copy, app_icon_image would return an
  // image pointing into its destroyed local pixels.
  return QImage(pixels, s, s, s * 4, QImage::Format_RGBA8888).copy(); // the copy owns its pixels
}

} // namespace

QImage app_icon_image(std::size_t side) {
  const auto pixels = context::draw_app_icon(side);
  return rgba_image(pixels.data(), side);
}

QIcon window_icon(const context::DefaultWindowIcon& small) {
  QIcon icon(QPixmap::fromImage(rgba_image(small.data(), context::default_icon_side)));
  for (std::size_t side : {32u, 48u, 64u, 128u})
    icon.addPixmap(QPixmap::fromImage(app_icon_image(side)));
  return icon;
}

} // namespace quorvella::shell
