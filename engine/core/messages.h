// Messages by name. A component publishes the method names it answers in a MessageTable
// (no argument, or one int, float, string or object argument); the engine delivers a named
// message to every component of an object that answers it, and delayed calls and animation
// events find their methods the same way.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "engine/core/handle.h"

namespace engine {

class Component;
class SceneObject;

using MessageArg = std::variant<std::monostate, int, float, std::string, Ref<SceneObject>>;

class MessageTable {
 public:
  template <class T>
  MessageTable& Add(std::string name, void (T::*method)()) {
    return Put(std::move(name), [method](Component& c, const MessageArg&) {
      (static_cast<T&>(c).*method)();
      return true;
    });
  }
  template <class T>
  MessageTable& Add(std::string name, void (T::*method)(int)) {
    return Put(std::move(name), [method](Component& c, const MessageArg& a) {
      if (const int* i = std::get_if<int>(&a)) return (static_cast<T&>(c).*method)(*i), true;
      if (const float* f = std::get_if<float>(&a))
        return (static_cast<T&>(c).*method)(static_cast<int>(*f)), true;
      return false;
    });
  }
  template <class T>
  MessageTable& Add(std::string name, void (T::*method)(float)) {
    return Put(std::move(name), [method](Component& c, const MessageArg& a) {
      if (const float* f = std::get_if<float>(&a)) return (static_cast<T&>(c).*method)(*f), true;
      if (const int* i = std::get_if<int>(&a))
        return (static_cast<T&>(c).*method)(static_cast<float>(*i)), true;
      return false;
    });
  }
  template <class T>
  MessageTable& Add(std::string name, void (T::*method)(std::string)) {
    return Put(std::move(name), [method](Component& c, const MessageArg& a) {
      const std::string* s = std::get_if<std::string>(&a);
      if (!s) return false;
      (static_cast<T&>(c).*method)(*s);
      return true;
    });
  }
  template <class T>
  MessageTable& Add(std::string name, void (T::*method)(const std::string&)) {
    return Put(std::move(name), [method](Component& c, const MessageArg& a) {
      const std::string* s = std::get_if<std::string>(&a);
      if (!s) return false;
      (static_cast<T&>(c).*method)(*s);
      return true;
    });
  }
  template <class T>
  MessageTable& Add(std::string name, void (T::*method)(SceneObject*)) {
    return Put(std::move(name), [method](Component& c, const MessageArg& a) {
      const Ref<SceneObject>* o = std::get_if<Ref<SceneObject>>(&a);
      if (!o) return false;
      (static_cast<T&>(c).*method)(o->Get());
      return true;
    });
  }

  bool Has(std::string_view name) const { return entries_.find(name) != entries_.end(); }
  enum class Result { NotFound, Delivered, WrongArgument };
  Result Call(Component& target, std::string_view name, const MessageArg& arg) const;

 private:
  using Fn = std::function<bool(Component&, const MessageArg&)>;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  MessageTable& Put(std::string name, Fn fn) {
    entries_.insert_or_assign(std::move(name), std::move(fn));
    return *this;
  }
  std::unordered_map<std::string, Fn, Hash, std::equal_to<>> entries_;
};

// Sends a named message to every component of `target` that answers it. Inactive objects get
// nothing. With requireReceiver, a message that no component answers logs one line naming it.
// Returns whether any component answered.
bool SendMessage(SceneObject& target, std::string_view name, const MessageArg& arg = {},
                 bool requireReceiver = true);

}  // namespace engine
