// Keyframe clips: curves over time on the animator's object or its descendants, and events
// that call methods by name on the animator's object.
//
//   auto open = engine::AnimationClip::Make("PopUpOpen");
//   open->Scale("Body", {{0, {0.6f, 0.6f}}, {0.25f, {1.05f, 1.05f}, Ease::Smooth}, {0.35f, {1,
//   1}}})
//       .Opacity("", {{0, 0}, {0.2f, 1}})
//       .Active("Body/Close", {{0, false}, {0.3f, true}})
//       .Event(0.35f, "MenuOpened");
//
// On UI pieces, animate the anchored position and size rather than the local position: they
// are measured from the anchors, so a shelf pinned to the right edge slides to the same place
// at the edge on every aspect ratio.
//
//   slideIn->AnchoredPosition("Shelf", {{0, {300, 0}}, {0.4f, {-200, 0}, Ease::Out}})
//       .SizeDelta("Shelf/Tray", {{0, {0, 0}}, {0.4f, {400, 120}}})
//       .Enabled<engine::Image>("Shelf/Glow", {{0, false}, {0.4f, true}})
//       .Pictures("Shelf/Lamp", {{0, lampOff}, {0.2f, lampOn}, {0.3f, lampOff}});
//
// Paths are relative to the animator's object ("" is the object itself, "Panel/Icon" a
// descendant), looked up when the clip is first shown. A curve whose target does not exist,
// or lacks the group or graphic it animates, is skipped with one log line per animator and
// path ("anim: ... 'Panel/Icon' ... not found; the curve is skipped"), never a crash; it binds
// later if the object appears.
//
// Sections: keys and eases · curves · the clip · sampling.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/messages.h"
#include "engine/render/picture.h"

namespace engine {

// ---- Keys and eases ---------------------------------------------------------------------

// How a value travels into a key from the key before it.
enum class Ease : uint8_t {
  Linear,
  Smooth,  // eases out of the previous key and into this one (smoothstep)
  In,      // starts slowly
  Out,     // ends slowly
  Step,    // holds the previous value, then jumps at this key's time
};

template <class T>
struct Key {
  float time = 0;  // seconds from the clip's start
  T value{};
  Ease ease = Ease::Linear;
};

// ---- Curves -----------------------------------------------------------------------------

enum class ClipProperty : uint8_t {
  Position,          // local position (x, y)
  Scale,             // local scale (x, y)
  Rotation,          // local rotation, degrees; interpolated as numbers, so 0 -> 360 is a full turn
  Opacity,           // the opacity of the group on the target
  Color,             // the colour of the graphic (image, sprite) on the target, r g b a
  Active,            // the target's own active flag; always stepped
  AnchoredPosition,  // a UI piece's position from its anchors (x, y)
  SizeDelta,         // a UI piece's size beyond what its anchors span (the size when pinned)
  Enabled,           // the enabled flag of the target's first component of a type; stepped
  Picture,           // the picture of the target's image or sprite; stepped
};

// Number of floats a property's value takes.
constexpr int ValueSize(ClipProperty p) {
  switch (p) {
    case ClipProperty::Position:
    case ClipProperty::Scale:
    case ClipProperty::AnchoredPosition:
    case ClipProperty::SizeDelta:
      return 2;
    case ClipProperty::Color:
      return 4;
    default:
      return 1;
  }
}
const char* PropertyName(ClipProperty p);

struct Keyframe {
  float time = 0;
  std::array<float, 4> value{};
  Ease ease = Ease::Linear;
};

struct Curve {
  ClipProperty property = ClipProperty::Position;
  std::string path;            // relative to the animator's object; "" = the object
  std::vector<Keyframe> keys;  // sorted by time, at least one
  // Enabled: picks the component whose flag the curve drives.
  bool (*isComponent)(const Component&) = nullptr;
  // Picture: the pictures; each key's value is an index into them.
  std::vector<PictureRef> pictures;
};

struct ClipEvent {
  float time = 0;
  std::string method;  // a name in the MessageTable of a component on the animator's object
  MessageArg arg;
};

// ---- The clip -----------------------------------------------------------------------------

class AnimationClip {
 public:
  // `length` 0 means: up to the last key or event.
  static std::shared_ptr<AnimationClip> Make(std::string name, float length = 0);
  explicit AnimationClip(std::string name, float length = 0)
      : name_(std::move(name)), minLength_(length) {}

  // Each adds one curve. Keys must be in time order (a mistake in the builder aborts, naming
  // the clip and the path).
  AnimationClip& Position(std::string path, std::vector<Key<Vec2>> keys);
  AnimationClip& Scale(std::string path, std::vector<Key<Vec2>> keys);
  AnimationClip& Rotation(std::string path, std::vector<Key<float>> keys);
  AnimationClip& Opacity(std::string path, std::vector<Key<float>> keys);
  AnimationClip& Tint(std::string path, std::vector<Key<Color>> keys);
  AnimationClip& Active(std::string path, std::vector<Key<bool>> keys);
  // UI pieces (engine/ui/rect_transform.h): the anchored position and sizeDelta.
  AnimationClip& AnchoredPosition(std::string path, std::vector<Key<Vec2>> keys);
  AnimationClip& SizeDelta(std::string path, std::vector<Key<Vec2>> keys);
  // The enabled flag of the first component of type T on the target (shows and hides an
  // image while its object stays active). Stepped, like Active.
  template <class T>
  AnimationClip& Enabled(std::string path, std::vector<Key<bool>> keys) {
    return AddFlagCurve(ClipProperty::Enabled, std::move(path), keys,
                        [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
  }
  // Swaps the picture of the target's image or sprite at each key's time (a null picture
  // clears it). Always stepped.
  AnimationClip& Pictures(std::string path, std::vector<Key<PictureRef>> keys);
  // Calls `method` on the animator's object once each time playback crosses `time`.
  AnimationClip& Event(float time, std::string method, MessageArg arg = {});
  // A whole curve, as another clip's curves() gives it (for clips derived from clips); the
  // same checks as the typed calls above.
  AnimationClip& AppendCurve(Curve curve);

  const std::string& name() const { return name_; }
  float length() const;
  const std::vector<Curve>& curves() const { return curves_; }
  const std::vector<ClipEvent>& events() const { return events_; }  // sorted by time

 private:
  AnimationClip& AddCurve(ClipProperty property, std::string path, std::vector<Keyframe> keys);
  AnimationClip& AddFlagCurve(ClipProperty property, std::string path,
                              const std::vector<Key<bool>>& keys,
                              bool (*isComponent)(const Component&) = nullptr);

  std::string name_;
  float minLength_ = 0;
  float keysEnd_ = 0;
  std::vector<Curve> curves_;
  std::vector<ClipEvent> events_;
};

using ClipRef = std::shared_ptr<const AnimationClip>;

// ---- Sampling -----------------------------------------------------------------------------

// The curve's value at `time` (held before the first key and after the last).
std::array<float, 4> Sample(const Curve& curve, float time);

}  // namespace engine
