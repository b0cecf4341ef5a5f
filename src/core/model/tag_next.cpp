/*
 * Holds one shared text, empty until a caller assigns it.
 */
#include "core/model/tag_next.h"

std::string &TagNextBeforeWizard() {
  static std::string value;
  return value;
}
