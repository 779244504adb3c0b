#include "engine/render/texel_scan.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine::render_detail {
namespace {
float Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}

// Keeps the part of the convex polygon `poly` where a*x + b*y <= c.
void ClipPolygon(std::vector<Vec2>& poly, float a, float b, float c) {
  std::vector<Vec2> out;
  out.reserve(poly.size() + 1);
  for (size_t i = 0; i < poly.size(); ++i) {
    Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
    float dp = a * p.x + b * p.y - c, dq = a * q.x + b * q.y - c;
    if (dp <= 0) out.push_back(p);
    if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
      float t = dp / (dp - dq);
      out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
    }
  }
  poly.swap(out);
}

float PolygonArea(const std::vector<Vec2>& poly) {
  float twice = 0;
  for (size_t i = 0; i < poly.size(); ++i) twice += Cross(poly[i], poly[(i + 1) % poly.size()]);
  return std::abs(twice) * 0.5f;
}

// The byte of texel i's alpha is at raw[i * step + alpha].
struct AlphaBytes {
  int step, alpha;
  explicit AlphaBytes(const Texture& t)
      : step(t.bytesPerPixel()), alpha(t.bytesPerPixel() == 4 ? 3 : 0) {}
};
}  // namespace

// The box and the two diagonal slabs (an octagon) around every texel with alpha, each texel
// grown by a whole texel, since linear filtering still blends a texel into samples up to half a
// texel outside it. Sprites are mostly round art on a clear square, and the octagon skips about
// a quarter of their pixels, which is most of what a software rasterizer spends on a busy frame.
Outline FindOutline(const Texture& t) {
  Outline o;
  const int w = t.width(), h = t.height();
  // Full-screen pictures are backgrounds (opaque) and tiny ones gain nothing; neither is worth
  // the scan at every upload.
  if (w < 16 || h < 16 || size_t(w) * h > (size_t(1) << 20)) return o;
  const AlphaBytes a(t);
  auto raw = t.uploadPixels();
  int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
  int minSum = INT_MAX, maxSum = INT_MIN, minDiff = INT_MAX, maxDiff = INT_MIN;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = &raw[size_t(y) * w * a.step + a.alpha];
    int first = 0;
    while (first < w && row[size_t(first) * a.step] == 0) ++first;
    if (first == w) continue;
    int last = w - 1;
    while (row[size_t(last) * a.step] == 0) --last;
    // Along a row, x + y and x - y are extreme at the row's ends.
    minX = std::min(minX, first);
    maxX = std::max(maxX, last);
    minY = std::min(minY, y);
    maxY = y;
    minSum = std::min(minSum, first + y);
    maxSum = std::max(maxSum, last + y);
    minDiff = std::min(minDiff, first - y);
    maxDiff = std::max(maxDiff, last - y);
  }
  if (minX == INT_MAX) return o;  // nothing shows; the whole quad keeps the draw as it was
  // Texel (x, y) spans [x, x + 1]; grown by one texel it spans [x - 1, x + 2].
  float x0 = std::max(0.0f, float(minX - 1)), x1 = std::min(float(w), float(maxX + 2));
  float y0 = std::max(0.0f, float(minY - 1)), y1 = std::min(float(h), float(maxY + 2));
  std::vector<Vec2> poly = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  ClipPolygon(poly, -1, -1, -float(minSum - 2));  // x + y >= minSum - 2
  ClipPolygon(poly, 1, 1, float(maxSum + 4));     // x + y <= maxSum + 4
  ClipPolygon(poly, -1, 1, -float(minDiff - 3));  // x - y >= minDiff - 3
  ClipPolygon(poly, 1, -1, float(maxDiff + 3));   // x - y <= maxDiff + 3
  // Each extra corner costs the rasterizer a seam; below a tenth saved it is not worth one.
  if (poly.size() < 3 || poly.size() > 8 || PolygonArea(poly) > 0.9f * float(w) * float(h))
    return o;
  o.count = int(poly.size());
  for (int i = 0; i < o.count; ++i)
    o.uv[i] = {poly[size_t(i)].x / float(w), poly[size_t(i)].y / float(h)};
  return o;
}

void OutlineWithin(const Outline& outline, const Rect& uv, std::vector<Vec2>& poly) {
  poly.assign(outline.uv, outline.uv + outline.count);
  if (uv == Rect::Unit()) return;
  ClipPolygon(poly, -1, 0, -uv.x);
  ClipPolygon(poly, 1, 0, uv.x + uv.w);
  ClipPolygon(poly, 0, -1, -uv.y);
  ClipPolygon(poly, 0, 1, uv.y + uv.h);
}

TileMap FindTiles(const Texture& t, bool opaque) {
  TileMap m;
  constexpr int kSide = 32;
  const int w = t.width(), h = t.height();
  if (opaque || w < 4 * kSide || h < 4 * kSide) return m;
  m.size = kSide;
  m.cols = (w + kSide - 1) / kSide;
  m.rows = (h + kSide - 1) / kSide;
  m.live.assign(size_t(m.cols) * m.rows, 0);
  const AlphaBytes a(t);
  auto raw = t.uploadPixels();
  std::vector<uint8_t> reach(size_t(m.cols));
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = &raw[size_t(y) * w * a.step + a.alpha];
    bool any = false;
    // Tile column tx reaches texels [tx * side - 1, (tx + 1) * side] of the row.
    for (int tx = 0; tx < m.cols; ++tx) {
      const int x0 = std::max(0, tx * kSide - 1), x1 = std::min(w, (tx + 1) * kSide + 1);
      int x = x0;
      while (x < x1 && row[size_t(x) * a.step] == 0) ++x;
      reach[size_t(tx)] = x < x1;
      any = any || x < x1;
    }
    if (!any) continue;
    // And the tile rows whose reach holds row y: those of rows y - 1, y and y + 1.
    for (int ty = std::max(0, (y - 1) / kSide); ty <= std::min(m.rows - 1, (y + 1) / kSide); ++ty)
      for (int tx = 0; tx < m.cols; ++tx) m.live[size_t(ty) * m.cols + tx] |= reach[size_t(tx)];
  }
  return m;
}

bool IsOpaque(const Texture& t) {
  const AlphaBytes a(t);
  auto raw = t.uploadPixels();
  for (size_t i = size_t(a.alpha); i < raw.size(); i += size_t(a.step))
    if (raw[i] != 255) return false;
  return true;
}

TexelBlock FindSolid(const Texture& t, bool opaque, bool wholeUpload) {
  TexelBlock out;
  const int w = t.width(), h = t.height();
  if (w < 32 || h < 32) return out;
  if (opaque) return {0, 0, w, h};
  if (!wholeUpload) return out;
  const AlphaBytes a(t);
  auto raw = t.uploadPixels();
  auto full = [&](int x, int y) { return raw[(size_t(y) * w + x) * a.step + a.alpha] == 255; };
  const int cx = w / 2, cy = h / 2;
  if (!full(cx, cy)) return out;
  // The run through the middle row: whole, or narrowed for round art.
  int r0 = cx, r1 = cx + 1;
  while (r0 > 0 && full(r0 - 1, cy)) --r0;
  while (r1 < w && full(r1, cy)) ++r1;
  for (int tenths : {10, 8, 6}) {
    const int half = (r1 - r0) * tenths / 20, mid = (r0 + r1) / 2;
    const int x0 = std::max(r0, mid - half), x1 = std::min(r1, mid + half);
    auto rowFull = [&](int y) {
      for (int x = x0; x < x1; ++x)
        if (!full(x, y)) return false;
      return true;
    };
    int y0 = cy, y1 = cy + 1;
    while (y0 > 0 && rowFull(y0 - 1)) --y0;
    while (y1 < h && rowFull(y1)) ++y1;
    if (int64_t(x1 - x0) * (y1 - y0) > int64_t(out.w) * out.h) out = {x0, y0, x1 - x0, y1 - y0};
  }
  return out;
}

}  // namespace engine::render_detail
