/*
 * Follows one pointer press at a time and turns changes of input into handler calls. A ray-cast
 * finds the top-most object, FindHandler climbs from it to the nearest object that takes the
 * event, and Deliver calls the matching components there. The targets found at the press are kept
 * in press_, so later moves and the release go to them, wherever the pointer is by then. Hover
 * alone follows the object under the pointer.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/scene_object.h"
#include "engine/platform/input.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/draw_walk.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

// Having the interface is not enough for a PointerTrigger: it must also say that it handles this
// kind of event.
template <class I>
bool Takes(Component& c, PointerTrigger::Kind kind) {
  if (!c.isActiveAndEnabled() || !ComponentCast<I>(&c)) return false;
  if (auto* t = ComponentCast<PointerTrigger>(&c)) return t->Handles(kind);
  return true;
}

// The first object from `o` up through its parents with a component taking events of I.
template <class I>
SceneObject* FindHandler(SceneObject* o, PointerTrigger::Kind kind) {
  for (; o; o = o->parent())
    for (auto& c : o->components())
      if (Takes<I>(*c, kind)) return o;
  return nullptr;
}

// Calls `fn` on every component of `o` taking events of I. The list is taken first, since a
// handler may add components.
template <class I, class Fn>
void Deliver(SceneObject* o, PointerTrigger::Kind kind, Fn fn) {
  if (!o) return;
  std::vector<I*> targets;
  for (auto& c : o->components())
    if (Takes<I>(*c, kind)) targets.push_back(ComponentCast<I>(c.get()));
  for (I* t : targets) fn(*t);
}

// One enabled filter that refuses, on the object or on a parent, rejects the hit; with no filters
// the hit stands.
bool FiltersAccept(const SceneObject& o, Vec2 screen, Vec2 world) {
  for (const SceneObject* p = &o; p; p = p->parent())
    for (auto& c : p->components())
      if (auto* f = ComponentCast<HitFilter>(c.get()))
        if (c->isActiveAndEnabled() && !f->AcceptsHit(screen, world)) return false;
  return true;
}

// Stops at the first canvas on each branch, so a canvas nested in another is not refreshed by this
// walk. Inactive subtrees are skipped.
void RefreshCanvases(SceneObject& o) {
  if (!o.activeInHierarchy()) return;
  if (auto* c = o.GetComponent<Canvas>()) {
    c->Refresh();
    return;
  }
  for (size_t i = 0; i < o.childCount(); ++i) RefreshCanvases(*o.child(i));
}

Vec2 ToWorld(Engine& engine, Vec2 screen) {
  if (Camera* cam = Camera::Main()) return cam->ScreenToWorld(screen);
  // No camera: where the default main camera (10 units tall, centred) would put it.
  Screen* s = engine.GetSystem<Screen>();
  Vec2 size = s ? s->size() : Vec2{1080, 1920};
  float k = 10.0f / size.y;
  // On a 1080 x 1920 screen, (540, 960) maps to (0, 0) and (540, 1920) to (0, 5).
  return {(screen.x - size.x * 0.5f) * k, (screen.y - size.y * 0.5f) * k};
}

using Kind = PointerTrigger::Kind;
}  // namespace

void EventSystem::AddRaycastSource(RaycastSource* source) {
  // Adding a source twice has no effect, so it cannot report its hits twice.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
    sources_.push_back(source);
}

void EventSystem::RemoveRaycastSource(RaycastSource* source) {
  std::erase(sources_, source);
}

std::vector<RaycastHit> EventSystem::RaycastAll(Engine& engine, Vec2 screen) {
  return std::move(RaycastAll(engine, std::span<const Vec2>(&screen, 1)).front());
}

// Works in two passes: graphics are tested while walking the scene once per camera, then the
// registered sources add their hits. Both carry a DrawOrder, so one sort per position can mix
// them.
std::vector<std::vector<RaycastHit>> EventSystem::RaycastAll(Engine& engine,
                                                             std::span<const Vec2> screen) {
  std::vector<std::vector<RaycastHit>> hits(screen.size());
  std::unordered_map<const SceneObject*, DrawOrder> orders;
  auto cams = ScreenCameras(engine);
  std::vector<Vec2> world(screen.size());
  std::vector<size_t> inside;  // the positions in the camera's viewport
  std::vector<Graphic*> graphics;
  for (size_t i = 0; i < cams.size(); ++i) {
    const Camera& cam = *cams[i];
    inside.clear();
    for (size_t p = 0; p < screen.size(); ++p)
      if (cam.viewportPixels().Contains(screen[p])) {
        inside.push_back(p);
        world[p] = cam.ScreenToWorld(screen[p]);
      }
    WalkCamera(engine, cam, int(i), [&](SceneObject& o, const WalkState& st) {
      // Recorded before the early return below, because a source may ask for the order of an
      // object whose graphics take no hits.
      if (!sources_.empty()) orders[&o] = st.order;
      if (inside.empty() || !st.takesHits) return;
      graphics.clear();
      for (auto& c : o.components())
        if (auto* g = ComponentCast<Graphic>(c.get()); g && g->enabled() && g->raycastTarget)
          graphics.push_back(g);
      for (size_t p : inside) {
        if (st.clip && !st.clip->Contains(world[p])) continue;  // clipped away: not seen, not hit
        for (Graphic* g : graphics)
          if (g->HitTest(world[p]) && FiltersAccept(o, screen[p], world[p])) {
            hits[p].push_back({Ref<SceneObject>(&o), st.order});
            // An object is listed once per position and camera, even if several of its graphics
            // are hit.
            break;
          }
      }
    });
  }
  if (!sources_.empty()) {
    RaycastQuery q;
    q.camera = Camera::Main();
    // Gives no order for an object that the camera walks did not visit.
    q.OrderOf = [&orders](const SceneObject& o) -> std::optional<DrawOrder> {
      auto it = orders.find(&o);
      if (it == orders.end()) return std::nullopt;
      return it->second;
    };
    // Iterates over a copy, so a source may be added or removed during a Raycast call without
    // upsetting the loop.
    auto sources = sources_;
    for (size_t p = 0; p < screen.size(); ++p) {
      q.screenPosition = screen[p];
      // Sources get the main camera's world position, while graphics were tested with that of the
      // camera drawing them.
      q.worldPosition = ToWorld(engine, screen[p]);
      for (RaycastSource* s : sources) s->Raycast(q, hits[p]);
    }
  }
  // Top-most first; on a tie the graphic (found first) stays ahead.
  for (auto& h : hits)
    std::stable_sort(h.begin(), h.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return b.order < a.order; });
  return hits;
}

SceneObject* EventSystem::RaycastTop(Engine& engine, Vec2 screen) {
  return RaycastTop(engine, std::span<const Vec2>(&screen, 1)).front();
}

std::vector<SceneObject*> EventSystem::RaycastTop(Engine& engine, std::span<const Vec2> screen) {
  std::vector<SceneObject*> top(screen.size(), nullptr);
  auto hits = RaycastAll(engine, screen);
  for (size_t p = 0; p < screen.size(); ++p)
    for (auto& h : hits[p])
      if (SceneObject* o = h.object.Get()) {
        top[p] = o;
        break;
      }
  return top;
}

// Deltas are measured from the last position handled, so press_.lastPosition and lastWorld must be
// updated only after the event is made. Without an active press they are zero.
PointerEvent EventSystem::MakeEvent(Engine& engine, Vec2 position, SceneObject* current) const {
  PointerEvent e;
  e.position = position;
  e.worldPosition = ToWorld(engine, position);
  e.delta = press_.active ? position - press_.lastPosition : Vec2{};
  e.worldDelta = press_.active ? e.worldPosition - press_.lastWorld : Vec2{};
  e.pressPosition = press_.active ? press_.pressPosition : position;
  e.dragging = press_.dragging;
  e.pressed = press_.pressed;
  e.current = current;
  return e;
}

// Compares the old chain of object and parents with the new one and notifies only the difference.
// Moving from a child X to its sibling Y sends an exit to X and an enter to Y; their common
// parents hear nothing. A null current sends exits to the whole old chain.
void EventSystem::UpdateHover(Engine&, SceneObject* current, const PointerEvent& e) {
  std::vector<Ref<SceneObject>> chain;
  for (SceneObject* o = current; o; o = o->parent()) chain.push_back(o);
  auto contains = [](const std::vector<Ref<SceneObject>>& v, SceneObject* o) {
    for (auto& r : v)
      if (r.Get() == o) return true;
    return false;
  };
  auto old = press_.hovered;
  for (auto& r : old)  // deepest first
    if (SceneObject* o = r.Get(); o && !contains(chain, o))
      Deliver<PointerExitHandler>(o, Kind::Down,
                                  [&](PointerExitHandler& h) { h.OnPointerExit(e); });
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)  // outermost first
    if (SceneObject* o = it->Get(); o && !contains(old, o))
      Deliver<PointerEnterHandler>(o, Kind::Down,
                                   [&](PointerEnterHandler& h) { h.OnPointerEnter(e); });
  press_.hovered = std::move(chain);
}

// Ends the press in a fixed order: up, click, end of drag, hover exits, then the reset. The reset
// comes last because the earlier steps read press_.
void EventSystem::Release(Engine& engine, Vec2 position) {
  SceneObject* current = RaycastTop(engine, position);
  PointerEvent e = MakeEvent(engine, position, current);
  SceneObject* pressed = press_.pressed.Get();
  if (pressed)
    Deliver<PointerUpHandler>(pressed, Kind::Up, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
  // The click handler is looked up again at the release point and must be the pressed object
  // itself. Pressing one child of a button and releasing over another still clicks, as both lead
  // up to the same button.
  SceneObject* clickHere = FindHandler<PointerClickHandler>(current, Kind::Click);
  if (pressed && press_.eligibleForClick && clickHere == pressed)
    Deliver<PointerClickHandler>(pressed, Kind::Click,
                                 [&](PointerClickHandler& h) { h.OnPointerClick(e); });
  if (press_.dragging)
    Deliver<EndDragHandler>(press_.dragTarget.Get(), Kind::EndDrag,
                            [&](EndDragHandler& h) { h.OnEndDrag(e); });
  // The finger has left the glass: nothing is under it any more.
  UpdateHover(engine, nullptr, e);
  press_ = Press{};
}

void EventSystem::ProcessInput(Engine& engine) {
  // Lay the canvases out every frame, drawn or not, so that code reading UI positions in
  // Update sees this frame's screen.
  for (size_t i = 0; i < engine.roots().size(); ++i) RefreshCanvases(*engine.roots()[i]);

  Input* input = engine.GetSystem<Input>();
  if (!input) return;
  Vec2 pos = input->pointerPosition();

  if (input->pointerPressed()) {
    // A new press while the old one is still active closes the old one first, so its target still
    // gets its up event.
    if (press_.active) Release(engine, press_.lastPosition);
    SceneObject* hit = RaycastTop(engine, pos);
    // Set before MakeEvent, so the event of a new press has zero deltas and its own press
    // position.
    press_.active = true;
    press_.pressPosition = press_.lastPosition = pos;
    press_.lastWorld = ToWorld(engine, pos);
    PointerEvent e = MakeEvent(engine, pos, hit);
    // Enter events go out before the down event, so a Button already knows the pointer is inside
    // when it is pressed.
    UpdateHover(engine, hit, e);
    SceneObject* down = FindHandler<PointerDownHandler>(hit, Kind::Down);
    SceneObject* click = FindHandler<PointerClickHandler>(hit, Kind::Click);
    // An object that only handles clicks becomes the pressed one too; otherwise Release would have
    // nothing to click.
    press_.pressed = down ? down : click;
    press_.clickTarget = click;
    press_.eligibleForClick = true;
    SceneObject* drag = FindHandler<DragHandler>(hit, Kind::Drag);
    // An object that handles only the start of a drag is used when none takes the drag itself.
    if (!drag) drag = FindHandler<BeginDragHandler>(hit, Kind::BeginDrag);
    press_.dragTarget = drag;
    // The event was made before the pressed object was known, so it is filled in here.
    e.pressed = press_.pressed;
    Deliver<PointerDownHandler>(down, Kind::Down,
                                [&](PointerDownHandler& h) { h.OnPointerDown(e); });
  } else if (press_.active && input->pointerHeld() && pos != press_.lastPosition) {
    SceneObject* hit = RaycastTop(engine, pos);
    PointerEvent e = MakeEvent(engine, pos, hit);
    UpdateHover(engine, hit, e);
    SceneObject* drag = press_.dragTarget.Get();
    // The distance is taken from the press point, so slow movement adds up. With a threshold of
    // 10, a press at (100, 100) is still no drag at (106, 106), about 8.5 pixels away, but becomes
    // one at (106, 108), exactly 10 away. The first OnDrag follows OnBeginDrag in the same call.
    if (!press_.dragging && drag && (pos - press_.pressPosition).Length() >= dragThreshold) {
      press_.dragging = true;
      e.dragging = true;
      Deliver<BeginDragHandler>(drag, Kind::BeginDrag,
                                [&](BeginDragHandler& h) { h.OnBeginDrag(e); });
      // A drag taken by another object (a scroll view under a button) ends the press there.
      if (SceneObject* pressed = press_.pressed.Get(); pressed && pressed != drag) {
        Deliver<PointerUpHandler>(pressed, Kind::Up,
                                  [&](PointerUpHandler& h) { h.OnPointerUp(e); });
        // No click can follow now, even if the finger returns to the object.
        press_.eligibleForClick = false;
        press_.pressed = nullptr;
      }
    }
    if (press_.dragging)
      Deliver<DragHandler>(press_.dragTarget.Get(), Kind::Drag,
                           [&](DragHandler& h) { h.OnDrag(e); });
    press_.lastPosition = pos;
    press_.lastWorld = e.worldPosition;
  }

  // Not part of the chain above, so a press and release reported in the same frame are both
  // handled.
  if (input->pointerReleased() && press_.active) Release(engine, pos);
}

void EventSystem::SceneLoaded(Engine&) {
  // Forgets the press without sending up, end-drag or exit events.
  press_ = Press{};
}

}  // namespace engine
