/*
 * Tells whether a trigger takes a kind of event: its list must hold at least one entry, and even a
 * null function counts.
 */
#include "engine/ui/pointer_events.h"

namespace engine {

bool PointerTrigger::Handles(Kind k) const {
  switch (k) {
    case Kind::Down:
      return !down.empty();
    case Kind::Up:
      return !up.empty();
    case Kind::Click:
      return !click.empty();
    case Kind::BeginDrag:
      return !beginDrag.empty();
    case Kind::Drag:
      return !drag.empty();
    case Kind::EndDrag:
      return !endDrag.empty();
  }
  return false;
}

}  // namespace engine
