// The grown-up gate and the parents' panel behind it, on the home screen's pop-up layer.
//
// Sizes are canvas units. Every key, switch and button takes taps over at least 130 x 130 with
// at least 26 between neighbours, as the game's other targets do; both cards fit the 823 units
// a 9:21 phone shows across.
#include <string>

#include "engine/ui/group.h"
#include "engine/ui/raw_image.h"
#include "game/scenes/art.h"
#include "game/scenes/eating_art.h"
#include "game/scenes/popup_parts.h"
#include "game/shell/parents_panel.h"
#include "game/ui/button_control.h"
#include "game/ui/grown_up_gate.h"
#include "game/ui/language.h"
#include "game/ui/menu_manager.h"
#include "game/ui/parents_words.h"
#include "game/ui/sound_manager.h"
#include "game/ui/widgets.h"

#ifndef CANDY_VERSION
#define CANDY_VERSION "dev"
#endif

namespace game::scenes {
using engine::Color;
using engine::Engine;
using engine::SceneObject;
using engine::Vec2;
namespace layout = engine::layout;

namespace {
constexpr Color kPlum = Color::Hex(0x6b2f63);
constexpr Color kSoftPlum = Color::Hex(0x8a5a84);
constexpr Color kRose = Color::Hex(0xe8508f);

constexpr Vec2 kGateCard{780, 1400};
constexpr float kKey = 150, kKeyPitch = 180;  // 30 between keys
constexpr Vec2 kParentsCard{800, 1800};
// Switches 130 high: 28 between them; the first row's clears the close button by 2 mm, and the
// foot's buttons stay on the card (the question before a deletion covers them there).
constexpr float kRowTop = -212, kRowPitch = 158;
constexpr Vec2 kSwitch{200, 130};
constexpr float kThumb = ParentsPanel::kThumbBox, kThumbPitch = 176;  // 26 between pictures

// The words are picked when the scene is built; a new language shows from the next scene on.
std::string Words(Engine& e, Word w) {
  return std::string(Say(CurrentLanguage(e), w));
}

engine::Text& Label(Engine& e, std::string name, SceneObject* parent, const engine::RectDef& rect,
                    std::string text, float size, Color color,
                    engine::TextAlign align = engine::TextAlign::Center) {
  engine::Text& t = ui::MakeText(e, std::move(name), parent, rect, std::move(text), size, color);
  t.alignment = align;
  return t;
}

// A button of these cards. Grown-ups tap many keys in a row: a key the finger has left keeps
// taking taps (and keeps its colour) instead of waiting for a fresh press to wake it.
engine::Button& CardButton(Engine& e, std::string name, SceneObject* parent,
                           const engine::RectDef& rect, ui::ButtonDef def) {
  engine::Button& b = ui::MakeButton(e, std::move(name), parent, rect, std::move(def));
  if (auto* control = b.gameObject().GetComponent<ButtonControll>())
    control->changeInteractable = false;
  return b;
}

// A worded pill button.
engine::Button& Pill(Engine& e, std::string name, SceneObject* parent, const engine::RectDef& rect,
                     std::string text, std::function<void()> onClick, float size = 40) {
  engine::Button& b = CardButton(e, std::move(name), parent, rect,
                                 {.picture = art::kPillButton, .onClick = std::move(onClick)});
  Label(e, "Label", &b.gameObject(), layout::Stretch(10), std::move(text), size, kPlum);
  return b;
}

// A row of the panel: its words on the left, the switch on the right. The switch shows "on";
// the object `markName` over it shows "off" while its image is enabled. Returns that image.
engine::Image& SwitchRow(Engine& e, SceneObject& body, int row, const std::string& buttonName,
                         const std::string& markName, std::string words,
                         std::function<void()> onClick) {
  const float y = kRowTop - row * kRowPitch;
  Label(e, buttonName + "Label", &body, layout::Pin({0, 1}, {470, 130}, {60, y}), std::move(words),
        50, kPlum, engine::TextAlign::Left);
  engine::Button& b = CardButton(e, buttonName, &body, layout::Pin({1, 1}, kSwitch, {-50, y}),
                                 {.picture = art::kSwitchOn, .onClick = std::move(onClick)});
  engine::Image& mark =
      ui::MakeImage(e, markName, &b.gameObject(), layout::Stretch(), art::kSwitchOff);
  mark.SetEnabled(false);
  return mark;
}

void BuildGate(Engine& e, MenuManager& menus) {
  SceneObject& body = MakePopUpPanel(e, menus, "PopUpGate", kGateCard, art::kGateCard);
  SceneObject& panel = *body.parent()->parent();
  auto& gate = body.AddComponent<GrownUpGate>();
  engine::Ref<GrownUpGate> g(gate);
  gate.menuManager = &menus;

  Label(e, "TextHeader", &body, layout::Pin({0.5f, 1}, {520, 150}, {-60, -12}),
        Words(e, Word::ForGrownUps), 56, kPlum);
  MakeCloseButton(e, body, menus, panel, {-14, -12});
  Label(e, "TextMessage", &body, layout::Pin({0.5f, 1}, {700, 80}, {0, -200}),
        Words(e, Word::TypeNumbers), 46, kSoftPlum);
  gate.riddle =
      &Label(e, "TextRiddle", &body, layout::Pin({0.5f, 1}, {720, 110}, {0, -285}), "", 68, kRose);
  for (int i = 0; i < GrownUpGate::kDigits; ++i) {
    engine::Image& slot =
        ui::MakeImage(e, "Typed" + std::to_string(i), &body,
                      layout::Pin({0.5f, 1}, {110, 120}, {(i - 1) * 140.0f, -410}),
                      art::kThumbFrame, Color::Hex(0xefe6f7));
    gate.typedSlots[static_cast<size_t>(i)] =
        &Label(e, "Digit", &slot.gameObject(), layout::Stretch(), "", 76, kPlum);
  }
  gate.note =
      &Label(e, "TextNote", &body, layout::Pin({0.5f, 1}, {700, 70}, {0, -545}), "", 42, kRose);

  SceneObject& keypad =
      engine::CreateUIObject(e, "Keypad", &body, layout::Pin({0.5f, 1}, {0, 0}, {0, -700}));
  gate.keypad = &keypad.AddComponent<engine::Group>();
  // 1 2 3 / 4 5 6 / 7 8 9 / erase 0: numerals as on any phone's keypad.
  auto key = [&](int col, int row, std::string name) -> engine::Button& {
    return CardButton(
        e, std::move(name), &keypad,
        layout::Pin({0.5f, 0.5f}, {kKey, kKey}, {(col - 1) * kKeyPitch, -row * kKeyPitch}),
        {.picture = art::kGateKey});
  };
  for (int d = 0; d <= 9; ++d) {
    const int col = d == 0 ? 1 : (d - 1) % 3, row = d == 0 ? 3 : (d - 1) / 3;
    engine::Button& b = key(col, row, "Key" + std::to_string(d));
    b.AddListener([g, d] {
      if (auto* gate = g.Get()) gate->Key(d);
    });
    Label(e, "Label", &b.gameObject(), layout::Stretch(), std::to_string(d), 80, kPlum);
  }
  engine::Button& erase = key(0, 3, "KeyErase");
  erase.AddListener([g] {
    if (auto* gate = g.Get()) gate->Erase();
  });
  ui::MakeImage(e, "Icon", &erase.gameObject(), layout::Stretch(28), art::kBackIcon);
}

void BuildParents(Engine& e, MenuManager& menus) {
  SceneObject& body = MakePopUpPanel(e, menus, "PopUpParents", kParentsCard, art::kParentsCard);
  SceneObject& panel = *body.parent()->parent();
  // The panel's components sit on its last child, which wakes after the switches it looks up
  // by name (an object wakes before its children).
  SceneObject& settings = engine::CreateUIObject(e, "Settings", &body, layout::Stretch());
  auto& sound = settings.AddComponent<SoundSettings>();
  auto& parents = settings.AddComponent<ParentsPanel>();
  engine::Ref<ParentsPanel> p(parents);
  engine::Ref<SoundSettings> s(sound);
  parents.menuManager = &menus;
  auto call = [p](void (ParentsPanel::*f)()) {
    return [p, f] {
      if (auto* parents = p.Get()) (parents->*f)();
    };
  };

  Label(e, "TextHeader", &body, layout::Pin({0.5f, 1}, {520, 150}, {-60, -12}),
        Words(e, Word::Parents), 56, kPlum);
  MakeCloseButton(e, body, menus, panel, {-14, -12});

  SwitchRow(e, body, 0, "ButtonSounds", "SoundOnOff", Words(e, Word::Sounds), [s] {
    if (auto* settings = s.Get()) settings->SoundOnOff();
  });
  SwitchRow(e, body, 1, "ButtonMusic", "MusicOnOff", Words(e, Word::Music), [s] {
    if (auto* settings = s.Get()) settings->MusicOnOff();
  });
  parents.reducedMotionOff =
      &SwitchRow(e, body, 2, "ButtonLessMotion", "LessMotionOff", Words(e, Word::LessMotion),
                 call(&ParentsPanel::ToggleReducedMotion));
  parents.patternsOff = &SwitchRow(e, body, 3, "ButtonPatterns", "PatternsOff",
                                   Words(e, Word::Patterns), call(&ParentsPanel::TogglePatterns));
  parents.easyTouchOff =
      &SwitchRow(e, body, 4, "ButtonEasyTouch", "EasyTouchOff", Words(e, Word::EasyTouch),
                 call(&ParentsPanel::ToggleEasyTouch));

  const float languageY = kRowTop - 5 * kRowPitch;
  Label(e, "LanguageLabel", &body, layout::Pin({0, 1}, {330, 130}, {60, languageY}),
        Words(e, Word::Language), 50, kPlum, engine::TextAlign::Left);
  engine::Button& language =
      Pill(e, "ButtonLanguage", &body, layout::Pin({1, 1}, {330, 130}, {-50, languageY}), "",
           call(&ParentsPanel::NextLanguage), 46);
  parents.languageName = language.gameObject().Find("Label/Face")->GetComponent<engine::Text>();

  // The shelf: a heading, a row of pictures, the buttons that act on them.
  const float shelfY = languageY - 170;
  parents.shelfHeading =
      &Label(e, "ShelfHeading", &body, layout::Pin({0, 1}, {470, 110}, {60, shelfY}), "", 50, kPlum,
             engine::TextAlign::Left);
  parents.pageButton =
      &Pill(e, "ButtonPage", &body, layout::Pin({1, 1}, {150, 130}, {-50, shelfY + 10}), ">",
            call(&ParentsPanel::NextPage), 60)
           .gameObject();
  const float thumbsY = shelfY - 150;
  const float thumbsLeft =
      (kParentsCard.x - (ParentsPanel::kThumbs - 1) * kThumbPitch - kThumb) / 2;
  for (int i = 0; i < ParentsPanel::kThumbs; ++i) {
    engine::Button& frame =
        CardButton(e, "Thumb" + std::to_string(i), &body,
                   layout::Pin({0, 1}, {kThumb, kThumb}, {thumbsLeft + i * kThumbPitch, thumbsY}),
                   {.picture = art::kThumbFrame, .onClick = [p, i] {
                      if (auto* parents = p.Get()) parents->ThumbTapped(i);
                    }});
    SceneObject& pic = engine::CreateUIObject(
        e, "Picture", &frame.gameObject(),
        layout::Stretch((ParentsPanel::kThumbBox - ParentsPanel::kThumbInside) / 2));
    parents.thumbs[static_cast<size_t>(i)] = &pic.AddComponent<engine::RawImage>();
    parents.thumbFrames[static_cast<size_t>(i)] = frame.gameObject().GetComponent<engine::Image>();
  }
  parents.shelfNote =
      &Label(e, "ShelfNote", &body, layout::Pin({0.5f, 1}, {680, kThumb}, {0, thumbsY}), "", 42,
             kSoftPlum);

  const float buttonsY = thumbsY - 180;
  SceneObject& shelfButtons = engine::CreateUIObject(e, "ShelfButtons", &body,
                                                     layout::Pin({0.5f, 1}, {0, 0}, {0, buttonsY}));
  constexpr Vec2 kWide{226, 130};
  parents.deleteLook =
      &Pill(e, "ButtonDelete", &shelfButtons, layout::Pin({0.5f, 1}, kWide, {-256, 0}),
            Words(e, Word::Delete), call(&ParentsPanel::DeleteTapped), 34)
           .gameObject()
           .AddComponent<engine::Group>();
  parents.deleteAllLook =
      &Pill(e, "ButtonDeleteAll", &shelfButtons, layout::Pin({0.5f, 1}, kWide, {0, 0}),
            Words(e, Word::DeleteAll), call(&ParentsPanel::DeleteAllTapped), 34)
           .gameObject()
           .AddComponent<engine::Group>();
  Pill(
      e, "ButtonBin", &shelfButtons, layout::Pin({0.5f, 1}, kWide, {256, 0}), Words(e, Word::Bin),
      [p] {
        if (auto* parents = p.Get()) parents->ShowBin(true);
      },
      34);
  parents.shelfButtons = &shelfButtons;
  SceneObject& binButtons =
      engine::CreateUIObject(e, "BinButtons", &body, layout::Pin({0.5f, 1}, {0, 0}, {0, buttonsY}));
  parents.restoreLook =
      &Pill(e, "ButtonRestore", &binButtons, layout::Pin({0.5f, 1}, kWide, {-128, 0}),
            Words(e, Word::Restore), call(&ParentsPanel::RestoreTapped), 34)
           .gameObject()
           .AddComponent<engine::Group>();
  Pill(
      e, "ButtonShelf", &binButtons, layout::Pin({0.5f, 1}, kWide, {128, 0}), Words(e, Word::Back),
      [p] {
        if (auto* parents = p.Get()) parents->ShowBin(false);
      },
      34);
  parents.binButtons = &binButtons;

  const float footY = buttonsY - 160;
  Pill(e, "ButtonPrivacyPage", &body, layout::Pin({0, 1}, {330, 130}, {50, footY}),
       Words(e, Word::Privacy), call(&ParentsPanel::PrivacyTapped), 42);
  Label(e, "TextVersion", &body, layout::Pin({1, 1}, {360, 130}, {-50, footY}),
        Words(e, Word::Version) + " " + CANDY_VERSION, 40, kSoftPlum, engine::TextAlign::Right);

  // The question before a deletion covers the card, so nothing else takes a tap meanwhile.
  engine::Image& ask = ui::MakeImage(e, "Confirm", &body, layout::Stretch(14), art::kCardCover,
                                     Color::White().WithAlpha(0.97f));
  ask.raycastTarget = true;
  // Drawn inside the card's rim, it takes the taps on the rim too: a button's edge lies there.
  ask.hitMargins = {14, 14, 14, 14};
  parents.confirmText = &Label(e, "TextAsk", &ask.gameObject(),
                               layout::Pin({0.5f, 0.5f}, {680, 200}, {0, 160}), "", 58, kPlum);
  Pill(e, "ButtonYes", &ask.gameObject(), layout::Pin({0.5f, 0.5f}, {260, 130}, {-160, -60}),
       Words(e, Word::Yes), call(&ParentsPanel::ConfirmYes), 48);
  Pill(e, "ButtonNo", &ask.gameObject(), layout::Pin({0.5f, 0.5f}, {260, 130}, {160, -60}),
       Words(e, Word::No), call(&ParentsPanel::ConfirmNo), 48);
  parents.confirm = &ask.gameObject();
  ask.gameObject().SetActive(false);
  settings.SetSiblingIndex(static_cast<int>(body.childCount()) - 1);
}
}  // namespace

void AddGateAndParents(Engine& e, MenuManager& menus) {
  BuildGate(e, menus);
  BuildParents(e, menus);
}

}  // namespace game::scenes
