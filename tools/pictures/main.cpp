// picturegen: draws the game's pictures into assets/resources/Pictures. The interface's
// icons, panel kit and rank badges are drawn in code; the item pictures are rendered from the game's own models and
// scenes off screen, so that part needs a display (run it under xvfb-run).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "tools/pictures/Badges.h"
#include "tools/pictures/InterfaceSprites.h"
#include "tools/pictures/ItemPictures.h"

int main(int argc, char** argv) {
  CLI::App app{"Draws the game's item pictures and interface badges"};
  std::string resources = std::string(BP_SOURCE_DIR) + "/assets/resources";
  bool badges = false;
  app.add_option("--resources", resources, "the resources folder to write Pictures/ into");
  app.add_flag("--badges", badges, "only the pictures drawn in code: icons, panels, rank medals and rows (no display needed)");
  CLI11_PARSE(app, argc, argv);

  if (!pictures::WriteBadges(resources) || !pictures::WriteInterfaceSprites(resources)) return 1;
  if (badges) return 0;
  return pictures::WriteItemPictures(resources) ? 0 : 1;
}
