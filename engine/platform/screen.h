// The size of the view in pixels. The window keeps it current; headless runs and tests set it.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace engine {

class Screen : public EngineSystem {
 public:
  Screen(int width = 1080, int height = 1920) : width_(width), height_(height) {}
  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {float(width_), float(height_)}; }
  float aspect() const { return height_ > 0 ? float(width_) / float(height_) : 1.0f; }
  void SetSize(int width, int height) {
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    ++generation_;
  }
  // Bumped on every size change, so layouts and caches can tell they are stale.
  int generation() const { return generation_; }

 private:
  int width_;
  int height_;
  int generation_ = 0;
};

}  // namespace engine
