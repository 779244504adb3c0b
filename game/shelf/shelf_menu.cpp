/*
 * Fills the shelf pop-up from the store's list of names and turns picture files into textures in
 * small steps. OpenShelf runs Fill, which lays out slots for all the names but builds just the
 * rows RowWanted accepts; Update then builds further rows and hands their empty thumbnails to
 * ShowThumbnail. names_, thumbs_ and shown_ share one index, and rowObjects_ is indexed by that
 * index divided by the column count, so they must be resized together, as Fill does. ShowPicture
 * loads its file anew instead of enlarging a thumbnail.
 */
#include "game/shelf/shelf_menu.h"

#include <algorithm>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/picture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/shelf/shelf_keeper.h"
#include "game/shelf/shelf_store.h"
#include "game/ui/menu_manager.h"
#include "game/ui/widgets.h"

namespace game {
namespace {
// A shelf picture (rows from the top) as a texture (rows from the bottom).
engine::PictureRef PictureOf(const ShelfImage& image) {
  auto texture = engine::MakeTexture(image.width, image.height);
  const size_t row = size_t(image.width) * 4;
  auto pixels = texture->raw();
  // Turns the picture upside down row by row: with a height of 4, texture row 0 takes image row 3.
  // The copy has no bounds check, so callers test the image with Whole first.
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.rgba.data() + row * size_t(image.height - 1 - y), row,
                pixels.data() + row * size_t(y));
  texture->Upload();
  return engine::Picture::FromTexture(std::move(texture));
}

// The buffer must hold exactly four bytes a pixel, as PictureOf computes its offsets from width
// and height alone.
bool Whole(const ShelfImage& image) {
  return image.width > 0 && image.height > 0 &&
         image.rgba.size() == size_t(image.width) * size_t(image.height) * 4;
}
}  // namespace

void ShelfMenu::PrepareArt() {
  const engine::Canvas* canvas = engine::CanvasOf(gameObject());
  const engine::Camera* cam = engine::Camera::Main();
  // The orthographic size is a divisor below, so zero or less ends the call here.
  if (!canvas || !cam || cam->orthographicSize <= 0) return;
  // Screen pixels per canvas unit; the pieces stand unscaled once a pop-up is open.
  const float perUnit =
      canvas->canvasScale() * float(cam->pixelHeight()) / (2 * cam->orthographicSize);
  for (const engine::Ref<engine::SceneObject>& ref : {shelfPanel, picturePanel}) {
    engine::SceneObject* panel = ref.Get();
    if (!panel) continue;
    std::vector<engine::Image*> images;
    panel->GetComponentsInChildren(images, true);
    for (const engine::Image* image : images)
      if (const engine::PictureRef& p = image->picture(); p && p->isSvg())
        p->PrepareLater(image->size() * perUnit);
  }
  // The frames and planks are made per picture; one of each size is enough.
  for (const std::string* path : {&layout.framePicture, &layout.plankPicture}) {
    // Compares addresses, not text, so each path gets its own size even if both name the same
    // picture.
    const engine::Vec2 size = path == &layout.framePicture ? layout.frameSize : layout.plankSize;
    if (!path->empty()) engine::LoadPicture(*path)->PrepareLater(size * perUnit);
  }
}

void ShelfMenu::OpenShelf() {
  engine::SceneObject* panel = shelfPanel.Get();
  MenuManager* menus = menuManager.Get();
  if (!panel || !menus || panel->activeSelf()) return;
  // Scrolled before Fill, because Fill asks RowWanted, which measures rows against the scroll
  // position.
  if (auto* view = scroll.Get()) view->SetNormalizedPosition(0);
  Fill();
  // Restarts the wait that Update keeps before it makes thumbnails.
  openedAt_ = engine().time();
  menus->ShowPopUpMenu(panel);
  TraceShelf("opened", names_.size());
}

void ShelfMenu::CloseShelf() {
  engine::SceneObject* panel = shelfPanel.Get();
  if (auto* menus = menuManager.Get(); menus && panel && panel->activeSelf())
    menus->ClosePopUpMenu(panel);
}

void ShelfMenu::Fill() {
  std::vector<std::string> names = ShelfOf(engine()).Names();
  // Forgets pictures no longer listed, including the null entries of unreadable files.
  std::erase_if(kept_, [&](const auto& entry) {
    return std::find(names.begin(), names.end(), entry.first) == names.end();
  });
  if (auto* empty = emptyView.Get()) empty->SetActive(names.empty());
  engine::SceneObject* column = rows.Get();
  // With the same names as last time, the built rows and their thumbnails stay as they are.
  if (!column || (names == names_ && !rowObjects_.empty())) {
    names_ = std::move(names);
    return;
  }
  names_ = std::move(names);
  // Counts down so that the indexes still to come hold even if a destroyed child leaves the list
  // at once.
  for (size_t i = column->childCount(); i-- > 0;) {
    column->child(i)->SetActive(false);
    engine().Destroy(*column->child(i));
  }
  thumbs_.assign(names_.size(), {});
  shown_.assign(names_.size(), false);
  const size_t columns = size_t(std::max(1, layout.columns));
  // Rounds up so a part-filled row counts: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows.
  rowObjects_.assign((names_.size() + columns - 1) / columns, {});
  if (auto* rt = column->GetComponent<engine::RectTransform>())
    rt->SetSizeDelta({rt->sizeDelta().x, layout.rowHeight * float(rowObjects_.size())});
  // The rows in view now; the others as they scroll into view.
  for (size_t r = 0; r < rowObjects_.size() && RowWanted(r); ++r) BuildRow(r);
}

void ShelfMenu::BuildRow(size_t r) {
  engine::SceneObject* column = rows.Get();
  // A row is built once; Fill empties the slot when the list changes.
  if (!column || r >= rowObjects_.size() || rowObjects_[r]) return;
  const Layout& l = layout;
  const size_t columns = size_t(std::max(1, l.columns));
  // The tap handlers hold this reference and check it, so a tap does nothing once the menu is
  // gone.
  engine::Ref<ShelfMenu> self(*this);
  engine::SceneObject& row = engine::CreateUIObject(
      engine(), "Row" + std::to_string(r), column,
      engine::layout::Pin({0.5f, 1}, {l.plankSize.x, l.rowHeight}, {0, -l.rowHeight * float(r)}));
  rowObjects_[r] = &row;
  ui::MakeImage(engine(), "Plank", &row,
                engine::layout::Pin({0.5f, 0}, l.plankSize, {0, l.plankFromBottom}), l.plankPicture)
      .raycastTarget = false;
  for (size_t c = 0; c < columns; ++c) {
    const size_t i = r * columns + c;
    if (i >= names_.size()) break;
    // Centres the columns on the row: 3 columns spaced 232 stand at -232, 0 and 232.
    const float x = (float(c) - float(columns - 1) * 0.5f) * l.columnSpacing;
    // Standing on the plank, a little into its top edge.
    const float y = l.plankFromBottom + l.plankSize.y * 0.55f;
    const int index = int(i);
    engine::Button& frame = ui::MakeButton(engine(), "Picture" + std::to_string(i), &row,
                                           engine::layout::Pin({0.5f, 0}, l.frameSize, {x, y}),
                                           {.picture = l.framePicture, .onClick = [self, index] {
                                              if (auto* shelf = self.Get())
                                                shelf->ShowPicture(index);
                                            }});
    engine::Image& thumb = ui::MakeImage(engine(), "Thumbnail", &frame.gameObject(),
                                         engine::layout::Stretch(l.pictureInset), "");
    thumb.raycastTarget = false;
    thumb.preserveAspect = true;
    // Stays off until ShowThumbnail has a picture, leaving the frame empty meanwhile.
    thumb.SetEnabled(false);
    thumbs_[i] = &thumb;
  }
}

bool ShelfMenu::RowWanted(size_t row) const {
  // On screen, or the next row below what is on screen.
  auto* view = scroll.Get();
  engine::SceneObject* column = rows.Get();
  if (!view || !column) return false;
  auto* viewRect = view->GetComponent<engine::RectTransform>();
  if (!viewRect) return false;
  const engine::Rect v = viewRect->rect();
  // The column hangs from its top; row r's top is r rows below it.
  const engine::Vec2 rowTop = column->TransformPoint({0, -layout.rowHeight * float(row)});
  const float top = view->gameObject().InverseTransformPoint(rowTop).y;
  const float bottom = top - layout.rowHeight;
  // With a view from -500 to 500 and rows 400 high starting at its top, row 3 (top at -700) is
  // above the limit of -900 and wanted; row 4 (top at -1100) is not.
  return bottom < v.y + v.h && top > v.y - layout.rowHeight;
}

bool ShelfMenu::ShowThumbnail(size_t i) {
  engine::Image* thumb = thumbs_[i].Get();
  if (!thumb) return true;
  auto& kept = kept_;
  auto found = kept.find(names_[i]);
  bool made = false;
  if (found == kept.end()) {
    ShelfImage image;
    std::string why;
    engine::PictureRef picture;
    if (ShelfOf(engine()).Load(names_[i], image, why, kThumbSide) && Whole(image))
      picture = PictureOf(image);
    else
      engine::Log("shelf", "a picture on the shelf is left out: " + why);
    // A failed load is stored as a null picture, so it also uses up the frame's turn and counts in
    // made_.
    found = kept.emplace(names_[i], std::move(picture)).first;
    made = true;
    ++made_;
  }
  if (found->second) {
    thumb->SetPicture(found->second);
    thumb->SetEnabled(true);
  }
  // Set even without a picture, or Update would keep coming back to this one.
  shown_[i] = true;
  return !made;
}

void ShelfMenu::Update() {
  // A row scrolled into view is built at once; thumbnails wait until the shelf is up (its
  // slide stays smooth), then come one made a frame, top rows first; kept ones show at once.
  for (size_t r = 0; r < rowObjects_.size(); ++r)
    if (!rowObjects_[r] && RowWanted(r)) BuildRow(r);
  if (engine().time() - openedAt_ < kThumbnailsAfter) return;
  const size_t columns = size_t(std::max(1, layout.columns));
  for (size_t i = 0; i < thumbs_.size(); ++i) {
    // A null thumbnail means its row is not built yet. Picture 7 in 3 columns belongs to row 7 / 3
    // = 2.
    if (shown_[i] || !thumbs_[i] || !RowWanted(i / columns)) continue;
    // Stops after a thumbnail that had to be made; ones already kept return true and the loop goes
    // on.
    if (!ShowThumbnail(i)) break;
  }
}

void ShelfMenu::ShowPicture(int index) {
  engine::SceneObject* panel = picturePanel.Get();
  MenuManager* menus = menuManager.Get();
  if (!panel || !menus || index < 0 || size_t(index) >= names_.size() || panel->activeSelf())
    return;
  ShelfImage image;
  std::string why;
  // The file may have changed or gone since Fill listed it; then the pop-up stays closed.
  if (!ShelfOf(engine()).Load(names_[size_t(index)], image, why) || !Whole(image)) {
    engine::Log("shelf", "a picture on the shelf cannot be shown: " + why);
    return;
  }
  // Set before the pop-up opens, so the picture shown last time does not appear first.
  if (auto* big = bigPicture.Get()) big->SetPicture(PictureOf(image));
  menus->ShowPopUpMenu(panel);
  TraceShelf("shown", names_.size());
}

void ShelfMenu::HidePicture() {
  engine::SceneObject* panel = picturePanel.Get();
  if (auto* menus = menuManager.Get(); menus && panel && panel->activeSelf())
    menus->ClosePopUpMenu(panel);
}

}  // namespace game
