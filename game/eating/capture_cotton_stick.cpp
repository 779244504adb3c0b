#include "game/eating/capture_cotton_stick.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/render/graphic.h"
#include "engine/ui/group.h"
#include "engine/ui/image.h"
#include "game/decorating/decorations_menu.h"
#include "game/eating/eat_cotton.h"
#include "game/workshop/cotton_stick.h"

namespace game {
namespace {
constexpr std::string_view kPiecePrefix = "_prefabDecoration";

// What is left of a copied piece is its picture: the collider, the body and the piece's
// behaviour go, so the copy neither moves nor answers the pointer. Layout, graphics and groups
// stay, at every level of the copy.
void KeepOnlyThePicture(engine::SceneObject& o) {
  for (auto& c : o.components()) {
    engine::Component* comp = c.get();
    if (dynamic_cast<engine::RectTransform*>(comp) || dynamic_cast<engine::Graphic*>(comp) ||
        dynamic_cast<engine::Group*>(comp))
      continue;
    o.RemoveComponent(*comp);
  }
  for (size_t i = 0; i < o.childCount(); ++i) KeepOnlyThePicture(*o.child(i));
}

// Copies a piece under `holder` asleep (the holder is switched off for the copy), so that no
// behaviour of the piece wakes up in the capture canvas before it is stripped.
engine::SceneObject& CopyPiece(engine::SceneObject& piece, engine::SceneObject& holder) {
  const bool wasActive = holder.activeSelf();
  holder.SetActive(false);
  engine::SceneObject& copy = piece.engine().Instantiate(piece, &holder);
  KeepOnlyThePicture(copy);
  holder.SetActive(wasActive);
  return copy;
}

engine::SceneObject& Child(engine::SceneObject& parent, std::string_view path) {
  engine::SceneObject* o = parent.Find(path);
  if (!o) engine::Fatal("capture", "'" + parent.name() + "' has no '" + std::string(path) + "'");
  return *o;
}
}  // namespace

bool IsDecorationPiece(const engine::SceneObject& object) {
  return object.name().starts_with(kPiecePrefix);
}

void CaptureCottonStickImg::Screenshot1() {
  engine::Camera& cam = *camera2.Get();
  engine::SceneObject& c2 = canvas2->gameObject();
  cam.gameObject().SetActive(true);
  c2.SetActive(true);
  // The canvases follow their cameras; place them before reading their positions.
  canvas1->Refresh();
  canvas2->Refresh();
  const engine::Vec2 offset = c2.position() - canvas1->gameObject().position();

  engine::SceneObject& holder = RTDecorationHolder->gameObject();
  auto* source = Child(holder, "StickHolder/Cotton").GetComponent<engine::Image>();
  auto* target = Child(c2, "Cotton").GetComponent<engine::Image>();
  target->SetPicture(source->picture());
  target->SetColor(source->color());
  target->gameObject().SetPosition(source->gameObject().position() + offset);
  // The flavour's pattern over the cotton goes along when there is one (patterns can be off).
  if (engine::SceneObject* to = target->gameObject().Find("Pattern"))
    if (auto* into = to->GetComponent<engine::Image>()) {
      engine::SceneObject* from = source->gameObject().Find("Pattern");
      auto* pattern = from ? from->GetComponent<engine::Image>() : nullptr;
      const bool shown = pattern && pattern->enabled() && pattern->picture();
      into->SetPicture(shown ? pattern->picture() : engine::PictureRef{});
      into->SetEnabled(shown);
    }

  engine::SceneObject& pieces = Child(c2, "DecorationsHolder");
  // Laid out like the workshop's holder; standing on its place as well keeps the copies right
  // when that holder sits deeper in the workshop canvas than directly on it.
  pieces.SetPosition(holder.position() + offset);
  for (size_t i = 0; i < holder.childCount(); ++i) {
    engine::SceneObject& child = *holder.child(i);
    if (!IsDecorationPiece(child)) continue;
    engine::SceneObject& copy = CopyPiece(child, pieces);
    copy.SetLocalPosition(child.localPosition());
  }
  cottonStickFinished() = Shoot(1);
}

void CaptureCottonStickImg::Screenshot2() {
  engine::SceneObject& c2 = canvas2->gameObject();
  Child(c2, "Cotton").GetComponent<engine::Image>()->SetEnabled(false);
  if (engine::SceneObject* pattern = Child(c2, "Cotton").Find("Pattern"))
    pattern->GetComponent<engine::Image>()->SetEnabled(false);
  Child(c2, "DecorationsHolder").SetActive(false);

  canvas1->Refresh();
  canvas2->Refresh();
  const engine::Vec2 offset = c2.position() - canvas1->gameObject().position();
  engine::SceneObject& source = Child(RTDecorationHolder->gameObject(), "ToysHolder");
  engine::SceneObject& target = Child(c2, "ToysHolder");
  target.SetPosition(source.position() + offset);
  for (size_t i = 0; i < source.childCount(); ++i) {
    engine::SceneObject& toy = *source.child(i);
    if (!IsDecorationPiece(toy)) continue;
    engine::SceneObject& copy = CopyPiece(toy, target);
    copy.SetPosition(toy.position() + offset);
  }
  cottonStickToys() = Shoot(2);
}

engine::TextureRef CaptureCottonStickImg::Shoot(int which) {
  engine::Camera& cam = *camera2.Get();
  const int w = cam.pixelWidth(), h = cam.pixelHeight();
  auto target = engine::RenderTarget::Make(w, h);
  cam.SetTarget(target);
  auto texture = engine::MakeTexture(w, h);
  // Drawn at once, not at the end of the frame: the texture is whole when this returns.
  if (!cam.Render() || !target->ReadPixels(0, 0, w, h, *texture, 0, 0))
    engine::Log("capture", "the capture camera drew nothing; the candy picture stays clear");
  cam.SetTarget(nullptr);
  engine::Trace::Emit("capture", {{"texture", which}, {"w", w}, {"h", h}});
  return texture;
}

namespace {
// `closeUp`: how much bigger the capture shows the candy than the workshop did, about the
// middle of the screen; the pictures handed over stand around it alike.
GamepalyEatCotton::Place PlaceOf(const engine::Image* image, const engine::Canvas& canvas,
                                 float closeUp) {
  GamepalyEatCotton::Place place;
  if (!image) return place;
  const engine::SceneObject& o = image->gameObject();
  auto* rt = o.GetComponent<engine::RectTransform>();
  if (!rt) return place;
  const float canvasScale = canvas.gameObject().lossyScale().y;
  const engine::Vec2 scale = o.lossyScale();
  place.set = true;
  place.position = canvas.gameObject().InverseTransformPoint(o.position()) * closeUp;
  place.size =
      engine::Vec2{rt->size().x * scale.x / canvasScale, rt->size().y * scale.y / canvasScale} *
      closeUp;
  place.pivot = rt->pivot();
  place.rotation = o.rotation() - canvas.gameObject().rotation();
  return place;
}

const engine::PictureRef& PictureOf(const engine::Image* image) {
  static const engine::PictureRef none;
  return image ? image->picture() : none;
}
}  // namespace

void CaptureCottonStickImg::HandOverPictures(const DecorationsMenuScript* menu,
                                             const CottonStick* stick) {
  const engine::Canvas& canvas = *canvas1.Get();
  const engine::Canvas* capture = canvas2.Get();
  const float closeUp = capture && capture->referenceSize.y > 0
                            ? canvas.referenceSize.y / capture->referenceSize.y
                            : 1.0f;
  if (menu) {
    GamepalyEatCotton::BackgroundSprite() = PictureOf(menu->Background.Get());
    GamepalyEatCotton::BowSprite() = PictureOf(menu->Bow.Get());
    GamepalyEatCotton::CottonBagSprite() = PictureOf(menu->CottonBag.Get());
    GamepalyEatCotton::BowPlace() = PlaceOf(menu->Bow.Get(), canvas, closeUp);
    GamepalyEatCotton::CottonBagPlace() = PlaceOf(menu->CottonBag.Get(), canvas, closeUp);
  }
  if (stick) {
    if (engine::SceneObject* first = stick->gameObject().child(0)) {
      auto* image = first->GetComponent<engine::Image>();
      GamepalyEatCotton::StickSprite() = PictureOf(image);
      GamepalyEatCotton::StickPlace() = PlaceOf(image, canvas, closeUp);
    }
  }
}

}  // namespace game
