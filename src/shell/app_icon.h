#pragma once
// The program's icon as Qt images: the 16 × 16 default of the context with larger drawings of the same picture
// for taskbars, switchers and the installed icon theme.
#include "core/context/window_icon.h"

#include <QIcon>
#include <QImage>

namespace quorvella::shell {

// The icon drawn `side` pixels square.
QImage app_icon_image(std::size_t side);

// Every window's icon: `small` at 16 × 16 and the drawing at 32, 48, 64 and 128.
QIcon window_icon(const context::DefaultWindowIcon& small);

} // namespace quorvella::shell
