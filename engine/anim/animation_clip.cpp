/*
 * Builds keyframe clips and samples their curves. The typed builders turn their keys into one
 * common form of four floats and pass them to AddCurve, which checks them and appends the curve;
 * flags and pictures then attach their extra data to the curve just added. Sample relies on those
 * checks: it expects at least one key, in time order. Events are kept in a separate sorted list
 * and count towards the clip's length.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {
namespace {

// Bends the progress t, from 0 to 1, between two keys; every ease starts at 0 and ends at 1. At t
// = 0.25, Smooth gives 0.156, In 0.0625, Out 0.4375 and Step still 0.
float Shape(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::Smooth:
      return t * t * (3 - 2 * t);
    case Ease::In:
      return t * t;
    case Ease::Out:
      return t * (2 - t);
    case Ease::Step:
      return t < 1 ? 0.0f : 1.0f;
  }
  return t;
}

// Changes only the form of the value; each key keeps its time and ease. Smaller values are padded
// with zeros to four floats.
template <class T, class F>
std::vector<Keyframe> Convert(const std::vector<Key<T>>& keys, F toValue) {
  std::vector<Keyframe> out;
  out.reserve(keys.size());
  for (const Key<T>& k : keys) out.push_back({k.time, toValue(k.value), k.ease});
  return out;
}

std::array<float, 4> V2(Vec2 v) {
  return {v.x, v.y, 0, 0};
}
std::array<float, 4> F1(float f) {
  return {f, 0, 0, 0};
}

}  // namespace

const char* PropertyName(ClipProperty p) {
  switch (p) {
    case ClipProperty::Position:
      return "position";
    case ClipProperty::Scale:
      return "scale";
    case ClipProperty::Rotation:
      return "rotation";
    case ClipProperty::Opacity:
      return "opacity";
    case ClipProperty::Color:
      return "colour";
    case ClipProperty::Active:
      return "active flag";
    case ClipProperty::AnchoredPosition:
      return "anchored position";
    case ClipProperty::SizeDelta:
      return "size";
    case ClipProperty::Enabled:
      return "enabled flag";
    case ClipProperty::Picture:
      return "picture";
  }
  return "?";
}

std::shared_ptr<AnimationClip> AnimationClip::Make(std::string name, float length) {
  return std::make_shared<AnimationClip>(std::move(name), length);
}

AnimationClip& AnimationClip::AddCurve(ClipProperty property, std::string path,
                                       std::vector<Keyframe> keys) {
  // Sample reads the first and last key without looking, so an empty curve must not get in.
  if (keys.empty())
    Fatal("anim", "clip '" + name_ + "': the " + PropertyName(property) + " curve on '" + path +
                      "' has no keys; give it at least one");
  // Equal times are allowed: two keys at the same moment make the value jump there.
  for (size_t i = 1; i < keys.size(); ++i)
    if (keys[i].time < keys[i - 1].time)
      Fatal("anim", "clip '" + name_ + "': the keys of the " + PropertyName(property) +
                        " curve on '" + path + "' are not in time order; sort them");
  // The keys are known to be sorted by now, so checking the first one covers them all.
  if (keys.front().time < 0)
    Fatal("anim", "clip '" + name_ + "': a key on '" + path + "' has a negative time");
  // Must come before the keys are moved into the curve, which leaves the vector unfit to read.
  keysEnd_ = std::max(keysEnd_, keys.back().time);
  curves_.push_back({property, std::move(path), std::move(keys)});
  return *this;
}

AnimationClip& AnimationClip::AppendCurve(Curve curve) {
  std::vector<Keyframe> keys = std::move(curve.keys);
  AddCurve(curve.property, curve.path, std::move(keys));
  // AddCurve takes only the property, path and keys, so the remaining fields are set on the curve
  // it has just put at the back.
  curves_.back().isComponent = curve.isComponent;
  curves_.back().pictures = std::move(curve.pictures);
  return *this;
}

AnimationClip& AnimationClip::Position(std::string path, std::vector<Key<Vec2>> keys) {
  return AddCurve(ClipProperty::Position, std::move(path), Convert(keys, V2));
}

AnimationClip& AnimationClip::Scale(std::string path, std::vector<Key<Vec2>> keys) {
  return AddCurve(ClipProperty::Scale, std::move(path), Convert(keys, V2));
}

AnimationClip& AnimationClip::Rotation(std::string path, std::vector<Key<float>> keys) {
  return AddCurve(ClipProperty::Rotation, std::move(path), Convert(keys, F1));
}

AnimationClip& AnimationClip::Opacity(std::string path, std::vector<Key<float>> keys) {
  return AddCurve(ClipProperty::Opacity, std::move(path), Convert(keys, F1));
}

AnimationClip& AnimationClip::Tint(std::string path, std::vector<Key<Color>> keys) {
  return AddCurve(ClipProperty::Color, std::move(path), Convert(keys, [](const Color& c) {
                    return std::array<float, 4>{c.r, c.g, c.b, c.a};
                  }));
}

AnimationClip& AnimationClip::Active(std::string path, std::vector<Key<bool>> keys) {
  return AddFlagCurve(ClipProperty::Active, std::move(path), keys);
}

AnimationClip& AnimationClip::AddFlagCurve(ClipProperty property, std::string path,
                                           const std::vector<Key<bool>>& keys,
                                           bool (*isComponent)(const Component&)) {
  std::vector<Keyframe> converted;
  // A flag has no in-between: every key is a step, whatever ease it was given.
  for (const Key<bool>& k : keys)
    converted.push_back({k.time, {k.value ? 1.0f : 0.0f}, Ease::Step});
  AddCurve(property, std::move(path), std::move(converted));
  // Stays null for an Active curve, which drives the object's own flag and has no component to
  // pick.
  curves_.back().isComponent = isComponent;
  return *this;
}

AnimationClip& AnimationClip::AnchoredPosition(std::string path, std::vector<Key<Vec2>> keys) {
  return AddCurve(ClipProperty::AnchoredPosition, std::move(path), Convert(keys, V2));
}

AnimationClip& AnimationClip::SizeDelta(std::string path, std::vector<Key<Vec2>> keys) {
  return AddCurve(ClipProperty::SizeDelta, std::move(path), Convert(keys, V2));
}

AnimationClip& AnimationClip::Pictures(std::string path, std::vector<Key<PictureRef>> keys) {
  std::vector<Keyframe> converted;
  std::vector<PictureRef> pictures;
  // Each key holds its picture's index; stepping between whole numbers lands on them exactly.
  for (const Key<PictureRef>& k : keys) {
    // The size before the push is the index this picture is about to get. Keys showing off, on,
    // off hold 0, 1 and 2: a repeated picture is stored again, not shared.
    converted.push_back({k.time, {static_cast<float>(pictures.size())}, Ease::Step});
    pictures.push_back(k.value);
  }
  AddCurve(ClipProperty::Picture, std::move(path), std::move(converted));
  curves_.back().pictures = std::move(pictures);
  return *this;
}

AnimationClip& AnimationClip::Event(float time, std::string method, MessageArg arg) {
  if (time < 0 || method.empty())
    Fatal("anim", "clip '" + name_ + "': an event needs a method name and a time of 0 or more");
  ClipEvent ev{time, std::move(method), std::move(arg)};
  // Keep time order; events at the same time fire in the order they were added.
  auto at = std::upper_bound(events_.begin(), events_.end(), time,
                             [](float t, const ClipEvent& e) { return t < e.time; });
  events_.insert(at, std::move(ev));
  return *this;
}

// The length given at construction is a minimum and cannot cut a clip short: with 0.5 given, keys
// up to 0.35 and an event at 0.6, the result is 0.6.
float AnimationClip::length() const {
  float len = std::max(minLength_, keysEnd_);
  if (!events_.empty()) len = std::max(len, events_.back().time);
  return len;
}

std::array<float, 4> Sample(const Curve& curve, float time) {
  const auto& keys = curve.keys;
  // These two returns hold the end values and also guarantee that the search below finds a key
  // with another one before it.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key strictly later than time. Exactly on a key, that key is therefore the
  // start of the span, which is how a Step value changes right at its key's time.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const float span = b.time - a.time;
  // The ease belongs to the key being approached, not the one being left. From 0.6 at 0 s to 1.05
  // at 0.25 s with Smooth, time 0.0625 is a quarter of the way, shaped to 0.156, which gives about
  // 0.67.
  const float t = Shape(b.ease, span > 0 ? (time - a.time) / span : 1.0f);
  std::array<float, 4> out;
  // All four floats are blended whatever the property; the padding is zero in both keys and stays
  // zero.
  for (int i = 0; i < 4; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * t;
  return out;
}

}  // namespace engine
