/*
 * Runs the decorating menu, from choosing a group to putting its pictures on the candy. Choosing a
 * group stores selectedGroup and plays an animation; CreateDecorations, which can be called by
 * name through Messages, fills the row of buttons from that group. A tap on a picture then either
 * swaps a fixed image or creates a piece, whose collider joins one of two lists that
 * ChangeBottomMenu switches on and off. The arrow handlers only set scrolling state, and Update
 * moves the view from it.
 */
#include "game/decorating/decorations_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/trace.h"
#include "engine/platform/device.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/decorating/decoration.h"
#include "game/decorating/decoration_transform.h"
#include "game/decorating/easy_touch.h"
#include "game/ui/access_choices.h"
#include "game/ui/block_clicks.h"
#include "game/ui/sound_manager.h"

namespace game {
using engine::Color;
using engine::Vec2;

namespace {
void PlayClick() {
  if (auto* sm = SoundManager::Instance()) sm->Play_ButtonClick();
}
// Groups up to 3 have their buttons under Decorations1 and higher ones under Decorations2, but the
// numbering runs on: group 5 is Decorations2/ButtonDecoration5. Returns null when the button is
// not found.
engine::Image* GroupButtonImage(engine::SceneObject& menu, int group) {
  const char* prefix = group > 3 ? "UIFooterHolder1/Decorations2/ButtonDecoration"
                                 : "UIFooterHolder1/Decorations1/ButtonDecoration";
  engine::SceneObject* button = menu.Find(std::string(prefix) + std::to_string(group));
  return button ? button->GetComponent<engine::Image>() : nullptr;
}
}  // namespace

// Drops the folders and the last extension only, so "toys/bear.v2.png" gives "bear.v2". No picture
// gives an empty name.
std::string PictureName(const engine::PictureRef& picture) {
  if (!picture) return "";
  const std::string& path = picture->path();
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

void DecorationsMenuScript::Start() {
  animDecorations = GetComponent<engine::Animator>();
  // Neither is seen until the child picks one.
  if (auto* bag = CottonBag.Get()) bag->SetColor(Color::White().WithAlpha(0));
  if (auto* bow = Bow.Get()) bow->SetColor(Color::White().WithAlpha(0));
}

void DecorationsMenuScript::ShowBotttomMenu() {
  if (auto* a = animDecorations.Get()) a->Play("ShowDecorationsBottom");
}

void DecorationsMenuScript::ChangeBottomMenu(int _MenuNo) {
  MenuNo = _MenuNo;
  if (auto* a = animDecorations.Get()) a->Play("ShowDecorationsBottom" + std::to_string(MenuNo));
  engine::Trace::Emit("menu", {{"bottom", MenuNo}});
  // Cleared so that the next group click plays the plain show animation rather than hide-and-show.
  bTopMenuVisible = false;
  if (auto* img = SelectedGroupButton.Get()) img->SetPicture(buttonOffSprite);
  SelectedGroupButton = nullptr;
  selectedGroup = 0;
  // Disabling a collider keeps its piece from being picked by the tool. The link is dropped in
  // both lists, because changing the menu ends the selection.
  auto switchList = [](std::vector<engine::Ref<engine::CircleCollider>>& list, bool on) {
    for (auto& ref : list) {
      engine::CircleCollider* col = ref.Get();
      if (!col) continue;
      col->SetEnabled(on);
      if (auto* d = col->GetComponent<Decoration>()) d->decorationTransform = nullptr;
    }
  };
  // A menu number other than 1 or 2 switches both lists off.
  switchList(decorationsGroup1, MenuNo == 1);
  switchList(decorationsGroup2, MenuNo == 2);
  if (auto* tool = decorationTransform.Get()) {
    if (engine::SceneObject* active = tool->ActiveDecoration.Get()) {
      active->SetDepth(0);
      if (auto* d = active->GetComponent<Decoration>()) d->decorationTransform = nullptr;
    }
    // Without this the tool would still hold a piece whose collider may just have been disabled.
    tool->ActiveDecoration = nullptr;
  }
}

void DecorationsMenuScript::ButtonDecorationsGroupClicked(int group) {
  PlayClick();
  // The old button goes off before the new one goes on. In the reverse order, clicking the group
  // already chosen would leave its button showing the off picture.
  if (auto* img = SelectedGroupButton.Get()) img->SetPicture(buttonOffSprite);
  selectedGroup = group;
  engine::Image* img = GroupButtonImage(gameObject(), group);
  SelectedGroupButton = img;
  if (img) img->SetPicture(buttonOnSprite);
  engine::Animator* a = animDecorations.Get();
  if (bTopMenuVisible) {
    if (a) a->Play("HideAndShowDecorationsTop", 0);
  } else {
    bTopMenuVisible = true;
    if (a) a->Play("ShowDecorationsTop", 0);
  }
}

const DecorationsMenuScript::Pictures& DecorationsMenuScript::PicturesOf(int group) const {
  switch (group) {
    case 2:
      return FruitsCakes;
    case 3:
      return HeartsFlowers;
    case 4:
      return CottonBagSpites;
    case 5:
      return BowSpites;
    case 6:
      return ToysSpites;
    case 7:
      return BackgroundSpites;
    default:
      return Pearls;
  }
}

void DecorationsMenuScript::CreateDecorations() {
  // PlaceDecoration takes its picture from this copy by button index, so items and the buttons
  // must be filled together.
  items = PicturesOf(selectedGroup);
  engine::SceneObject* row = DecorationsButtonsHolder.Get();
  engine::SceneObject* pool = HiddenButtonsHolder.Get();
  if (!row || !pool) return;
  const size_t count = items.size();
  if (auto* rt = row->GetComponent<engine::RectTransform>())
    rt->SetSizeDelta({static_cast<float>(count) * kButtonPitch, kRowHeight});
  // Buttons already in the row are reused, and missing ones come from the pool: 12 pictures with 8
  // buttons present take 4 more. Each one taken leaves the pool, so child(0) is then the next
  // spare.
  for (size_t i = 0; i < count; ++i) {
    engine::SceneObject* button = row->child(i);
    if (!button) {
      button = pool->child(0);
      if (!button) break;  // the scene holds as many buttons as the largest group
      button->SetParent(row, false);
    }
    if (engine::SceneObject* face = button->child(0))
      if (auto* img = face->GetComponent<engine::Image>()) img->SetPicture(items[i]);
    if (auto* click = button->GetComponent<engine::Button>()) {
      // A reused button still has its earlier listener; without removal, one tap would pick more
      // than once.
      click->RemoveAllListeners();
      // The listener holds a Ref rather than a bare pointer, so a click after the menu is gone
      // does nothing.
      engine::Ref<DecorationsMenuScript> self(this);
      const int index = static_cast<int>(i);
      click->AddListener([self, index] {
        if (auto* menu = self.Get()) menu->ButtonSelectDecoration(index);
      });
    }
  }
  // Counts down because SetParent shortens the row: with 12 children and 9 pictures it moves 11,
  // 10 and 9, and the lower indices stay valid.
  for (size_t i = row->childCount(); i-- > count;) {
    engine::SceneObject* spare = row->child(i);
    spare->SetParent(pool, false);
    spare->SetLocalPosition({0, 0});
  }
  // An unfinished glide was aimed at a stop of the previous row.
  glideTo_.reset();
  if (auto* view = scrollRect.Get()) view->SetNormalizedPosition(0);
}

void DecorationsMenuScript::ButtonSelectDecoration(int decorationInex) {
  if (auto* b = BlockClicks::Instance()) b->BlockFor(0.5f);
  // A picture the group does not have changes nothing.
  auto pick = [&](const Pictures& list) -> const engine::PictureRef* {
    return decorationInex >= 0 && decorationInex < static_cast<int>(list.size())
               ? &list[decorationInex]
               : nullptr;
  };
  switch (selectedGroup) {
    case 4:
      if (auto* picture = pick(CottonBagSpites)) {
        StartRoutine(FadeSwap(CottonBag, *picture));
        Dress("bag", *picture);
      }
      break;
    case 5:
      if (auto* picture = pick(BowSpites)) {
        StartRoutine(FadeSwap(Bow, *picture));
        Dress("bow", *picture);
      }
      break;
    case 7:
      if (auto* picture = pick(BackgroundSpites)) {
        if (auto* bg = Background.Get()) bg->SetPicture(*picture);
        Dress("background", *picture);
      }
      break;
    // Toys go to their own holder and list, with their own spread; groups 1 to 3 share the
    // candy's.
    case 6:
      if (auto* holder = ToysHolder.Get())
        PlaceDecoration(decorationInex, kToysSpread, *holder, decorationsGroup2);
      break;
    default:
      if (selectedGroup <= 3)
        if (auto* holder = StickDecorationsHolder.Get())
          PlaceDecoration(decorationInex, kCandySpread, *holder, decorationsGroup1);
      break;
  }
  if (auto* sm = SoundManager::Instance()) sm->StopAndPlay_Sound(sm->SelectDecoration);
}

void DecorationsMenuScript::Dress(const char* what, const engine::PictureRef& picture) {
  engine::Trace::Emit("dress", {{"what", what}, {"picture", PictureName(picture)}});
}

// Easy touch: a tapped picture lands where the candy has most room, whole inside its outline.
void DecorationsMenuScript::PutWhereFree(
    engine::SceneObject& piece, const std::vector<engine::Ref<engine::CircleCollider>>& list) {
  // The new piece is not in the list yet, so its own random position does not count as taken. If
  // FreeSpot finds nothing, that position stays.
  std::vector<Vec2> taken;
  for (const auto& c : list)
    if (const engine::CircleCollider* col = c.Get()) taken.push_back(col->gameObject().position());
  if (auto spot = FreeSpot(ActiveOutline(engine()), taken, PieceRadius(piece)))
    piece.SetPosition(*spot);
}

void DecorationsMenuScript::PlaceDecoration(
    int i, float spread, engine::SceneObject& holder,
    std::vector<engine::Ref<engine::CircleCollider>>& list) {
  engine::SceneObject* templ = prefabDecoration.Get();
  DecorationTransform* tool = decorationTransform.Get();
  // The index is checked before anything is created, so a bad one leaves no half-made piece
  // behind.
  if (!templ || !tool || i < 0 || i >= static_cast<int>(items.size())) return;
  engine::SceneObject& piece = engine().Instantiate(*templ, &holder);
  piece.SetActive(true);
  Vec2 spot{};
  // Without a Device the piece starts at the holder's origin.
  if (auto* device = engine().GetSystem<engine::Device>()) spot = device->RandomInsideUnitCircle();
  piece.SetLocalPosition(spot * spread);
  if (EasyTouch(engine())) PutWhereFree(piece, list);
  piece.SetDepth(0);
  piece.SetLocalScale(1);
  if (auto* img = piece.GetComponent<engine::Image>()) img->SetPicture(items[i]);
  // Sized 20 less than the laid-out frame, the tool's default offset: a frame of 200 gives a piece
  // of 180.
  if (auto* rt = piece.GetComponent<engine::RectTransform>())
    rt->SetSizeDelta(tool->startSizeDelta - Vec2{20, 20});
  if (auto* d = piece.GetComponent<Decoration>()) {
    d->group = selectedGroup;
    d->pictureName = PictureName(items[i]);
  }
  if (engine::SceneObject* old = tool->ActiveDecoration.Get()) old->SetDepth(0);
  // Must come before ShowDecorationTransformTool, which returns at once without an active piece.
  tool->ActiveDecoration = &piece;
  tool->ResetDecorationTransform();
  tool->ShowDecorationTransformTool();
  // A piece on the candy keeps four siblings after it: with 9 children it takes index 4. The max
  // stops the index from going negative when there are fewer than five.
  if (holder.name() == "ToysHolder")
    piece.SetAsLastSibling();
  else
    piece.SetSiblingIndex(std::max(0, static_cast<int>(holder.childCount()) - 5));
  // Joining the list is what lets ChangeBottomMenu switch this piece's collider and
  // RemoveFromDecorationsList find it.
  list.emplace_back(piece.GetComponent<engine::CircleCollider>());
  // The tool was placed while the piece was at depth 0, so it stands at -5, still nearer than the
  // piece.
  piece.SetDepth(-1);
  if (engine::Trace::enabled())
    engine::Trace::Emit(
        "piece", {{"action", "add"}, {"group", selectedGroup}, {"name", PictureName(items[i])}});
}

// Fades the image out, changes its picture while it is invisible and fades it in. The arguments
// are taken by value because the routine outlives the call that started it. The image is looked up
// again after each wait, since it may have been destroyed meanwhile.
engine::Routine DecorationsMenuScript::FadeSwap(engine::Ref<engine::Image> image,
                                                engine::PictureRef picture) {
  engine::Image* img = image.Get();
  if (!img) co_return;
  // Starts from the present opacity, so an image still at 0 skips the fade-out and changes picture
  // at once.
  float opacity = img->color().a;
  img->SetEnabled(true);
  while (opacity > 0) {
    // Falls by 5 a second, a fifth of a second from full; the fade-in at 2 a second takes half a
    // second.
    opacity += engine().deltaTime() * -5;
    if (!(img = image.Get())) co_return;
    img->SetColor(Color::White().WithAlpha(opacity));
    co_await engine::EndOfFrame();
  }
  if (!(img = image.Get())) co_return;
  img->SetPicture(picture);
  while (opacity < 1) {
    opacity += engine().deltaTime() * 2;
    img->SetColor(Color::White().WithAlpha(opacity));
    co_await engine::EndOfFrame();
    if (!(img = image.Get())) co_return;
  }
  // The last step can carry the opacity past 1, so it is set to exactly full here.
  img->SetColor(Color::White());
}

void DecorationsMenuScript::ButtonPointerDown(std::string direction) {
  // Taps faster than the glide count from where it was going, so each brings one more in.
  const bool sameWay = glideTo_ && glideRight_ == (direction == "MoveRight");
  if (engine::ScrollView* view = scrollRect.Get())
    pressedAt_ = sameWay ? *glideTo_ : view->normalizedPosition();
  glideTo_.reset();
  scrollMenu = std::move(direction);
  PlayClick();
  const size_t n = DecorationsButtonsHolder ? DecorationsButtonsHolder->childCount() : 0;
  // Three pictures fill the view, so n buttons leave n - 3 steps, and this speed passes three
  // pictures a second whatever the row's length. With 9 buttons it is 0.5 of the range a second,
  // which is 3 of the 6 steps.
  speedSubMenu = n >= 4 ? 3.0f / static_cast<float>(n - 3) : 1.0f;
}

void DecorationsMenuScript::ButtonPointerUp() {
  // With easy touch a tap on an arrow is enough: the row glides on to the next picture that
  // stands whole at the edge, however short the press, rather than stopping a third of the
  // way there as a held arrow does.
  engine::ScrollView* view = scrollRect.Get();
  const size_t n = DecorationsButtonsHolder ? DecorationsButtonsHolder->childCount() : 0;
  if (view && n > 3 && !scrollMenu.empty() && EasyTouch(engine())) {
    const float steps = static_cast<float>(n - 3);  // whole-picture stops, 0 to n-3
    const float at = view->normalizedPosition() * steps;
    const float from = pressedAt_ * steps;
    constexpr float kOnAStop = 1e-3f;
    // Takes the next stop at or past the present place, but at least one beyond where the press
    // began. With 8 buttons there are 5 steps: pressed at stop 1 and released at 1.3, it picks
    // stop 2, a position of 0.4. Released at 1.0005 it still picks 2, through the second term. The
    // tolerance makes a place just off a stop count as on it.
    const float stop = scrollMenu == "MoveRight"
                           ? std::max(std::ceil(at - kOnAStop), std::floor(from + kOnAStop) + 1)
                           : std::min(std::floor(at + kOnAStop), std::ceil(from - kOnAStop) - 1);
    glideTo_ = std::clamp(stop, 0.0f, steps) / steps;
    glideRight_ = scrollMenu == "MoveRight";
  }
  scrollMenu.clear();
}

void DecorationsMenuScript::Update() {
  engine::ScrollView* view = scrollRect.Get();
  if (!view) return;
  float n = view->normalizedPosition();
  const float step = speedSubMenu * engine().deltaTime();
  if (glideTo_) {
    // The min or max lands exactly on the target, so the equality test below is certain to end the
    // glide.
    n = glideRight_ ? std::min(n + step, *glideTo_) : std::max(n - step, *glideTo_);
    if (n == *glideTo_) glideTo_.reset();
  } else if (scrollMenu == "MoveLeft") {
    n = std::max(n - step, 0.0f);
  } else if (scrollMenu == "MoveRight") {
    n = std::min(n + step, 1.0f);
  } else {
    // Neither gliding nor held: the view's position is left alone instead of being written every
    // frame.
    return;
  }
  view->SetNormalizedPosition(n);
}

void DecorationsMenuScript::RemoveFromDecorationsList(engine::Collider* col) {
  // Only the list of the menu on show is searched; menu 2 holds the toys.
  auto& list = MenuNo == 2 ? decorationsGroup2 : decorationsGroup1;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->Get() == col) {
      // Erasing invalidates the iterator, so the loop must end here.
      list.erase(it);
      return;
    }
}

const engine::MessageTable* DecorationsMenuScript::Messages() const {
  // Built once, on first use, and shared by all instances, so the returned pointer stays valid.
  static const auto table =
      engine::MessageTable().Add("CreateDecorations", &DecorationsMenuScript::CreateDecorations);
  return &table;
}

}  // namespace game
