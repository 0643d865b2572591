/*
 * Writes the notice as compact JSON through its field table.
 */
#include "core/model/persistence_notice.h"

namespace quorvella {

std::string serialize_persistence_notice(const PersistenceNotice& notice) {
  return json::write(notice, json::Form::answer);
}

} // namespace quorvella
