// Build tool: writes the program's icon into an icon theme folder, one PNG file a size,
// <folder>/<side>x<side>/apps/<name>.png.
#include "shell/app_icon.h"

#include <QDir>
#include <charconv>
#include <iostream>
#include <string_view>

// Returns 2 for too few arguments and 1 for a bad side or a failed write. Sides are handled one by
// one, so files written before a failure stay.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: write_icons <theme folder> <icon name> <side>...\n";
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const std::string_view text = argv[i];
    std::size_t side = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), side);
    // The end check refuses trailing characters: "48px" parses as 48 but stops at the p. "-1"
    // fails the parse because side is unsigned.
    if (ec != std::errc() || end != text.data() + text.size() || side < 1 || side > 1024) {
      std::cerr << "write_icons: " << text << " is not a side between 1 and 1024\n";
      return 1;
    }
    // Both %1 take the side: /icons with 48 gives /icons/48x48/apps.
    const QString dir = folder + QStringLiteral("/%1x%1/apps").arg(side);
    const QString file = dir + "/" + name + ".png";
    if (!QDir().mkpath(dir) || !quorvella::shell::app_icon_image(side).save(file, "PNG")) {
      std::cerr << "write_icons: cannot write " << file.toStdString() << '\n';
      return 1;
    }
  }
  return 0;
}
