/*
 * Delivers a named message to the components of an object through the tables they publish.
 * SendMessage walks the components and asks each table to Call the method; the result separates an
 * unknown name from an argument the method cannot take.
 */
#include "engine/core/messages.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

MessageTable::Result MessageTable::Call(Component& target, std::string_view name,
                                        const MessageArg& arg) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return Result::NotFound;
  // The stored function returns false when the argument has the wrong type, before the method
  // runs: a string sent to an int method gives WrongArgument.
  return it->second(target, arg) ? Result::Delivered : Result::WrongArgument;
}

bool SendMessage(SceneObject& target, std::string_view name, const MessageArg& arg,
                 bool requireReceiver) {
  if (!target.activeInHierarchy() || target.isDestroyed()) return false;
  bool answered = false;
  // Components added by a handler are not part of this delivery; removal is deferred, so
  // indexing up to the original count stays valid.
  const size_t count = target.components().size();
  for (size_t i = 0; i < count; ++i) {
    // Looked up again on each pass, since a handler that adds components may move the array.
    Component* c = target.components()[i].get();
    const MessageTable* table = c->Messages();
    if (!table) continue;
    switch (table->Call(*c, name, arg)) {
      case MessageTable::Result::Delivered:
        answered = true;
        break;
      // Logged even without requireReceiver, and does not count as an answer.
      case MessageTable::Result::WrongArgument:
        Log("message", "'" + std::string(name) + "' on '" + target.name() +
                           "' does not take the argument it was sent");
        break;
      case MessageTable::Result::NotFound:
        break;
    }
  }
  if (!answered && requireReceiver)
    Log("message", "'" + std::string(name) + "' sent to '" + target.name() + "' has no receiver");
  return answered;
}

}  // namespace engine
