/*
 * Picks the cameras that draw to the screen and calls a visitor for what one camera shows, back to
 * front. WalkCamera gathers the camera's layers, sorts them, then walks the world without layers
 * and after it each layer's subtree. Walker::Node takes its state by value, so alpha, hits and
 * clip add up down a branch and do not reach siblings, while one index counts on through the whole
 * walk.
 */
#include "engine/render/draw_walk.h"

#include <algorithm>
#include <climits>

#include "engine/core/scene_object.h"

namespace engine {
namespace {

Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

DrawLayer* LayerOn(const SceneObject& o) {
  for (auto& c : o.components())
    if (c->enabled())
      if (auto* l = ComponentCast<DrawLayer>(c.get())) return l;
  return nullptr;
}

// A layer without its own camera goes only to the camera Main() returns, so a second camera marked
// isMain does not draw it again.
bool ShowsLayer(const Camera& cam, DrawLayer& layer) {
  Camera* own = layer.layerCamera();
  if (own) return own == &cam;
  return cam.isMain && Camera::Main() == &cam;
}

void FindLayers(SceneObject& o, const Camera& cam,
                std::vector<std::pair<DrawLayer*, SceneObject*>>& out) {
  if (!o.activeInHierarchy()) return;
  if (DrawLayer* l = LayerOn(o)) {
    // Canvases inside a canvas are part of it.
    if (ShowsLayer(cam, *l)) out.push_back({l, &o});
    return;
  }
  for (size_t i = 0; i < o.childCount(); ++i) FindLayers(*o.child(i), cam, out);
}

struct Walker {
  const WalkVisitor& visit;
  int index = 0;
  bool skipLayers = false;

  void Node(SceneObject& o, WalkState state) {
    if (!o.activeInHierarchy()) return;
    // Leaves out the whole subtree; a layer's own walk starts at an object that has a layer, so
    // the flag must be off by then.
    if (skipLayers && LayerOn(o)) return;
    for (auto& c : o.components()) {
      if (auto* s = ComponentCast<SubtreeShaper>(c.get())) {
        // A shaper that ignores parents starts afresh: under alpha 0.5, its own 0.8 gives 0.8
        // instead of 0.4.
        if (s->ignoresParents()) {
          state.alpha = s->subtreeAlpha();
          state.takesHits = s->subtreeTakesHits();
        } else {
          state.alpha *= s->subtreeAlpha();
          state.takesHits = state.takesHits && s->subtreeTakesHits();
        }
      }
      Rect r;
      if (auto* k = ComponentCast<SubtreeClipper>(c.get()); k && c->enabled() && k->SubtreeClip(r))
        state.clip = state.clip ? Intersect(*state.clip, r) : r;
    }
    state.order.index = index++;
    visit(o, state);
    for (size_t i = 0; i < o.childCount(); ++i) Node(*o.child(i), state);
  }
};

}  // namespace

std::vector<Camera*> ScreenCameras(Engine& engine) {
  std::vector<Camera*> all;
  for (auto& r : engine.roots()) r->GetComponentsInChildren(all);
  std::vector<Camera*> out;
  for (Camera* c : all)
    if (c->isActiveAndEnabled() && !c->onDemand && !c->target()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(),
                   [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

void WalkCamera(Engine& engine, const Camera& camera, int cameraOrder, const WalkVisitor& visit) {
  std::vector<std::pair<DrawLayer*, SceneObject*>> layers;
  for (size_t i = 0; i < engine.roots().size(); ++i) FindLayers(*engine.roots()[i], camera, layers);
  std::stable_sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) {
    return a.first->layerOrder() < b.first->layerOrder();
  });

  Walker w{visit};
  WalkState base;
  base.order.camera = cameraOrder;
  if (camera.drawsWorld) {
    w.skipLayers = true;
    base.order.layer = INT_MIN;
    for (size_t i = 0; i < engine.roots().size(); ++i) w.Node(*engine.roots()[i], base);
    w.skipLayers = false;
  }
  for (size_t i = 0; i < layers.size(); ++i) {
    auto [layer, root] = layers[i];
    layer->PrepareLayer(camera);
    WalkState s = base;
    // The place after sorting, not layerOrder: orders 5, 5 and 20 become 0, 1 and 2, so equal
    // layers do not mix, and they stay above the world's INT_MIN.
    s.order.layer = int(i);
    s.layer = layer;
    w.Node(*root, s);
  }
}

}  // namespace engine
