/*
 * Routes box texts to the window's hooks or, without them, to a local map, and holds the Cellar
 * page's custom filter.
 */
#include "core/commands/cellar_page_access.h"

#include <map>

namespace {

std::map<TPageBox, std::string> &keptBoxes() {
  static std::map<TPageBox, std::string> boxes;
  return boxes;
}

}  // namespace

TPageBoxHooks &PageBoxHooks() {
  static TPageBoxHooks hooks;
  return hooks;
}

std::string MainPageBoxText(TPageBox box) {
  // Each direction tests its own hook, so install both or neither; otherwise writes and reads go
  // to different places. A box never written reads blank.
  if (PageBoxHooks().boxText) return PageBoxHooks().boxText(box);
  const auto found = keptBoxes().find(box);
  return found == keptBoxes().end() ? std::string() : found->second;
}

void MainSetPageBoxText(TPageBox box, const std::string &text) {
  if (PageBoxHooks().setBoxText) {
    PageBoxHooks().setBoxText(box, text);
    return;
  }
  keptBoxes()[box] = text;
}

TCellarPageFilter &CellarPageFilter() {
  static TCellarPageFilter filter;
  return filter;
}

void ResetCellarPageAccess() {
  keptBoxes().clear();
  PageBoxHooks() = TPageBoxHooks{};
  CellarPageFilter() = TCellarPageFilter{};
}
