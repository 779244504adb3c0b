// Asset paths of the workshop's pictures and the flavours' colours, in one table so that the
// scene and the art agree. Sizes are canvas units of the 1080 x 1920 canvas; "frame" means the
// picture is drawn to lie exactly over another one of the same size and centre. Placement and
// mock-ups: assets/art/README.md; the pictures are drawn by tools/art/draw_workshop_art.py.
#pragma once

#include "engine/core/math.h"

namespace game::art {

// 1440 x 1920, pivot centre, full screen; the counter top is at y 1480 (from the top).
inline constexpr const char* kWorkshopBackground = "art/workshop/background.svg";
// 1440 x 1920, pivot centre, full screen: the darkening behind a flying item (`Vignete`).
inline constexpr const char* kVignette = "art/workshop/vignette.svg";

// --- shape screen
// 800 x 900, pivot centre: the board behind the four shape buttons (2 x 2, 380 apart in x,
// 400 in y, around the board's centre).
inline constexpr const char* kShapeShelf = "art/workshop/shape/shelf.svg";
// 340 x 340, pivot centre: a shape button's base; its rectangle is the touch area.
inline constexpr const char* kShapeButton = "art/workshop/shape/button.svg";
// 280 x 280, pivot centre: the icon on a shape button ("ShapeHolder1/ShapeIcon"), same centre
// as the base. 1 cloud, 2 heart, 3 star, 4 bunny.
inline constexpr const char* kShapeIcon[4] = {
    "art/workshop/shape/icon_1.svg", "art/workshop/shape/icon_2.svg",
    "art/workshop/shape/icon_3.svg", "art/workshop/shape/icon_4.svg"};
// 560 x 560, pivot centre: the cotton body on the full stick ("StickHolder/Cotton") at scale 1.
// The stick's top end goes in 150 below the body's centre. White ones are tinted with the
// flavour's particle colour; magic ones are shown white (untinted).
inline constexpr const char* kShapeBodyWhite[4] = {
    "art/workshop/shape/body_white_1.svg", "art/workshop/shape/body_white_2.svg",
    "art/workshop/shape/body_white_3.svg", "art/workshop/shape/body_white_4.svg"};
inline constexpr const char* kShapeBodyMagic[4] = {
    "art/workshop/shape/body_magic_1.svg", "art/workshop/shape/body_magic_2.svg",
    "art/workshop/shape/body_magic_3.svg", "art/workshop/shape/body_magic_4.svg"};

// --- stick screen
// 820 x 1260, pivot centre: the rack; two rows of six slots standing on its ledges (the ledge
// tops at y 598 and 1168 of the rack's frame).
inline constexpr const char* kStickShelf = "art/workshop/stick/shelf.svg";
// 120 x 540, pivot centre: a stick's button card (the touch area); slots 126 apart in x.
inline constexpr const char* kStickSlot = "art/workshop/stick/slot.svg";
// 96 x 520, pivot centre: the sticks, upright, the cotton end at the top (the top end is at
// y 14 of the frame, the handle at the bottom). Same picture for the stick screen, the
// cotton-collecting stick and the eating scene.
inline constexpr const char* kStick[12] = {
    "art/workshop/stick/stick_01.svg", "art/workshop/stick/stick_02.svg",
    "art/workshop/stick/stick_03.svg", "art/workshop/stick/stick_04.svg",
    "art/workshop/stick/stick_05.svg", "art/workshop/stick/stick_06.svg",
    "art/workshop/stick/stick_07.svg", "art/workshop/stick/stick_08.svg",
    "art/workshop/stick/stick_09.svg", "art/workshop/stick/stick_10.svg",
    "art/workshop/stick/stick_11.svg", "art/workshop/stick/stick_12.svg"};

// --- flavour screen
// 820 x 1300, pivot centre: the shelf; jars 3 across (250 apart) on four ledges (ledge tops at
// y 344, 634, 924 and 1214 of the shelf's frame), each jar standing on its ledge.
inline constexpr const char* kFlavorShelf = "art/workshop/flavor/shelf.svg";
// 240 x 280, pivot centre, all in one frame, drawn in this order: jar (back glass and lid),
// "FlavorCream" (the sugar inside), gloss (the glass's shine and outline), "Label". The jar's
// rectangle is the touch area.
inline constexpr const char* kJar[12] = {
    "art/workshop/flavor/jar_01.svg", "art/workshop/flavor/jar_02.svg",
    "art/workshop/flavor/jar_03.svg", "art/workshop/flavor/jar_04.svg",
    "art/workshop/flavor/jar_05.svg", "art/workshop/flavor/jar_06.svg",
    "art/workshop/flavor/jar_07.svg", "art/workshop/flavor/jar_08.svg",
    "art/workshop/flavor/jar_09.svg", "art/workshop/flavor/jar_10.svg",
    "art/workshop/flavor/jar_11.svg", "art/workshop/flavor/jar_12.svg"};
inline constexpr const char* kJarCream[12] = {
    "art/workshop/flavor/cream_01.svg", "art/workshop/flavor/cream_02.svg",
    "art/workshop/flavor/cream_03.svg", "art/workshop/flavor/cream_04.svg",
    "art/workshop/flavor/cream_05.svg", "art/workshop/flavor/cream_06.svg",
    "art/workshop/flavor/cream_07.svg", "art/workshop/flavor/cream_08.svg",
    "art/workshop/flavor/cream_09.svg", "art/workshop/flavor/cream_10.svg",
    "art/workshop/flavor/cream_11.svg", "art/workshop/flavor/cream_12.svg"};
inline constexpr const char* kJarGloss = "art/workshop/flavor/jar_gloss.svg";
inline constexpr const char* kJarLabel[12] = {
    "art/workshop/flavor/label_01.svg", "art/workshop/flavor/label_02.svg",
    "art/workshop/flavor/label_03.svg", "art/workshop/flavor/label_04.svg",
    "art/workshop/flavor/label_05.svg", "art/workshop/flavor/label_06.svg",
    "art/workshop/flavor/label_07.svg", "art/workshop/flavor/label_08.svg",
    "art/workshop/flavor/label_09.svg", "art/workshop/flavor/label_10.svg",
    "art/workshop/flavor/label_11.svg", "art/workshop/flavor/label_12.svg"};
// The same labels with each flavour's own pattern under the picture (dots, waves, stripes, the
// rainbow's bands, checks, zigzag, rings, hearts, grid, stars, diamonds, crosses), so that the
// flavours differ by more than colour; shown unless the parents turned patterns off.
inline constexpr const char* kJarLabelPattern[12] = {
    "art/workshop/flavor/label_pattern_01.svg", "art/workshop/flavor/label_pattern_02.svg",
    "art/workshop/flavor/label_pattern_03.svg", "art/workshop/flavor/label_pattern_04.svg",
    "art/workshop/flavor/label_pattern_05.svg", "art/workshop/flavor/label_pattern_06.svg",
    "art/workshop/flavor/label_pattern_07.svg", "art/workshop/flavor/label_pattern_08.svg",
    "art/workshop/flavor/label_pattern_09.svg", "art/workshop/flavor/label_pattern_10.svg",
    "art/workshop/flavor/label_pattern_11.svg", "art/workshop/flavor/label_pattern_12.svg"};
// The label's own rectangle in the jar's frame (x0, y0 from the top-left, x1, y1).
inline constexpr float kJarLabelBox[4] = {50, 162, 190, 258};
// "Text": the flavour's name in each of the game's languages (kLanguages' order), kJarTextSize
// units, pivot centre, centred at kJarTextCentre of the jar's frame (on the label, under its
// picture). A long name is drawn smaller, never wider than the label's inner border.
// -- lettering (drawn)
inline constexpr int kLetteringLanguages = 6;  // en, es, fr, de, it, pt
inline constexpr const char* kJarText[kLetteringLanguages][12] = {
    {"art/workshop/flavor/text_en_01.svg", "art/workshop/flavor/text_en_02.svg",
     "art/workshop/flavor/text_en_03.svg", "art/workshop/flavor/text_en_04.svg",
     "art/workshop/flavor/text_en_05.svg", "art/workshop/flavor/text_en_06.svg",
     "art/workshop/flavor/text_en_07.svg", "art/workshop/flavor/text_en_08.svg",
     "art/workshop/flavor/text_en_09.svg", "art/workshop/flavor/text_en_10.svg",
     "art/workshop/flavor/text_en_11.svg", "art/workshop/flavor/text_en_12.svg"},
    {"art/workshop/flavor/text_es_01.svg", "art/workshop/flavor/text_es_02.svg",
     "art/workshop/flavor/text_es_03.svg", "art/workshop/flavor/text_es_04.svg",
     "art/workshop/flavor/text_es_05.svg", "art/workshop/flavor/text_es_06.svg",
     "art/workshop/flavor/text_es_07.svg", "art/workshop/flavor/text_es_08.svg",
     "art/workshop/flavor/text_es_09.svg", "art/workshop/flavor/text_es_10.svg",
     "art/workshop/flavor/text_es_11.svg", "art/workshop/flavor/text_es_12.svg"},
    {"art/workshop/flavor/text_fr_01.svg", "art/workshop/flavor/text_fr_02.svg",
     "art/workshop/flavor/text_fr_03.svg", "art/workshop/flavor/text_fr_04.svg",
     "art/workshop/flavor/text_fr_05.svg", "art/workshop/flavor/text_fr_06.svg",
     "art/workshop/flavor/text_fr_07.svg", "art/workshop/flavor/text_fr_08.svg",
     "art/workshop/flavor/text_fr_09.svg", "art/workshop/flavor/text_fr_10.svg",
     "art/workshop/flavor/text_fr_11.svg", "art/workshop/flavor/text_fr_12.svg"},
    {"art/workshop/flavor/text_de_01.svg", "art/workshop/flavor/text_de_02.svg",
     "art/workshop/flavor/text_de_03.svg", "art/workshop/flavor/text_de_04.svg",
     "art/workshop/flavor/text_de_05.svg", "art/workshop/flavor/text_de_06.svg",
     "art/workshop/flavor/text_de_07.svg", "art/workshop/flavor/text_de_08.svg",
     "art/workshop/flavor/text_de_09.svg", "art/workshop/flavor/text_de_10.svg",
     "art/workshop/flavor/text_de_11.svg", "art/workshop/flavor/text_de_12.svg"},
    {"art/workshop/flavor/text_it_01.svg", "art/workshop/flavor/text_it_02.svg",
     "art/workshop/flavor/text_it_03.svg", "art/workshop/flavor/text_it_04.svg",
     "art/workshop/flavor/text_it_05.svg", "art/workshop/flavor/text_it_06.svg",
     "art/workshop/flavor/text_it_07.svg", "art/workshop/flavor/text_it_08.svg",
     "art/workshop/flavor/text_it_09.svg", "art/workshop/flavor/text_it_10.svg",
     "art/workshop/flavor/text_it_11.svg", "art/workshop/flavor/text_it_12.svg"},
    {"art/workshop/flavor/text_pt_01.svg", "art/workshop/flavor/text_pt_02.svg",
     "art/workshop/flavor/text_pt_03.svg", "art/workshop/flavor/text_pt_04.svg",
     "art/workshop/flavor/text_pt_05.svg", "art/workshop/flavor/text_pt_06.svg",
     "art/workshop/flavor/text_pt_07.svg", "art/workshop/flavor/text_pt_08.svg",
     "art/workshop/flavor/text_pt_09.svg", "art/workshop/flavor/text_pt_10.svg",
     "art/workshop/flavor/text_pt_11.svg", "art/workshop/flavor/text_pt_12.svg"}};
inline constexpr engine::Vec2 kJarTextSize[kLetteringLanguages][12] = {{{122, 36},
                                                                        {122, 36},
                                                                        {119, 36},
                                                                        {104, 36},
                                                                        {78, 36},
                                                                        {122, 36},
                                                                        {109, 36},
                                                                        {118, 36},
                                                                        {101, 36},
                                                                        {120, 36},
                                                                        {122, 36},
                                                                        {122, 36}},
                                                                       {{99, 36},
                                                                        {122, 36},
                                                                        {108, 36},
                                                                        {108, 36},
                                                                        {111, 36},
                                                                        {122, 36},
                                                                        {72, 36},
                                                                        {121, 36},
                                                                        {122, 36},
                                                                        {122, 36},
                                                                        {122, 36},
                                                                        {104, 36}},
                                                                       {{107, 36},
                                                                        {122, 36},
                                                                        {107, 36},
                                                                        {106, 36},
                                                                        {122, 36},
                                                                        {122, 36},
                                                                        {105, 36},
                                                                        {108, 36},
                                                                        {122, 36},
                                                                        {119, 36},
                                                                        {122, 36},
                                                                        {122, 36}},
                                                                       {{122, 36},
                                                                        {122, 36},
                                                                        {122, 36},
                                                                        {106, 36},
                                                                        {100, 36},
                                                                        {122, 36},
                                                                        {122, 36},
                                                                        {122, 36},
                                                                        {94, 36},
                                                                        {119, 36},
                                                                        {122, 36},
                                                                        {122, 36}},
                                                                       {{122, 36},
                                                                        {120, 36},
                                                                        {122, 36},
                                                                        {108, 36},
                                                                        {111, 36},
                                                                        {122, 36},
                                                                        {72, 36},
                                                                        {122, 36},
                                                                        {86, 36},
                                                                        {122, 36},
                                                                        {122, 36},
                                                                        {122, 36}},
                                                                       {{122, 36},
                                                                        {111, 36},
                                                                        {109, 36},
                                                                        {108, 36},
                                                                        {122, 36},
                                                                        {122, 36},
                                                                        {72, 36},
                                                                        {114, 36},
                                                                        {96, 36},
                                                                        {122, 36},
                                                                        {122, 36},
                                                                        {122, 36}}};
// -- end of lettering
inline constexpr engine::Vec2 kJarTextCentre = {120, 226};  // in the 240 x 280 jar frame

// --- the machine
// 1000 x 900, pivot centre: the stand under the bowl, with the jar's tray and the switch's
// mount; at the foot of the screen, its centre at (540, 1470). Points in its frame: bowl centre
// (430, 480), switch centre (790, 740), the jar's bottom centre on the tray (790, 200).
inline constexpr const char* kMachineBody = "art/workshop/machine/body.svg";
// 600 x 600, pivot centre at the bowl's centre, (470, 1500) on screen = world (-0.36, -2.81):
// the stick tip's box (x -1.7..0.9, y -3.3..-2.5) lies inside it; shown at 600 its rim stays
// whole on a 9:21 phone (at 680 it touches the screen's edge). The bowl seen from above;
// the game turns it (its swirls are uneven so the turn shows). kBowlRim lies over it (and over
// the cotton in the bowl) and does not turn.
inline constexpr const char* kBowl = "art/workshop/machine/bowl.svg";
inline constexpr const char* kBowlRim = "art/workshop/machine/bowl_rim.svg";
// 180 x 180, pivot centre, on its mount at (830, 1760): the on switch (`ButtonMachineOn`,
// circle collider radius 90) and the same switch lit, for once the machine runs.
inline constexpr const char* kMachineSwitch = "art/workshop/machine/switch.svg";
inline constexpr const char* kMachineSwitchOn = "art/workshop/machine/switch_on.svg";
// 240 x 280, pivot centre: the machine's sugar jar, the flavour jar's glass with a sky-blue lid
// like the machine's post, so any flavour's cream, label and lettering sit well in it.
inline constexpr const char* kMachineJar = "art/workshop/machine/jar.svg";
// 300 x 300, pivot centre: a white heap of sugar for the bowl's middle, to be tinted. The
// machine's own sugar jar is a flavour jar at 0.75 on the tray, its centre at (830, 1115).
inline constexpr const char* kMachineCreamWhite = "art/workshop/machine/cream_white.svg";
// 300 x 300, the heap's frame, untinted over it: its white fluff (always), and the magic
// flavour's rainbow heap under the fluff (only for that flavour, which keeps the heap's tint).
inline constexpr const char* kMachineCreamLight = "art/workshop/machine/cream_light.svg";
inline constexpr const char* kMachineCreamMagic = "art/workshop/machine/cream_magic.svg";

// --- cotton in the bowl (`CottonImages`): 600 x 600 each, the bowl's frame and centre, drawn
// over the bowl and under the rim. Stages 1-7 grow from a few wisps to a full bowl; white ones
// are tinted, magic ones shown untinted. kCottonMist is the eighth picture, a haze of sugar.
inline constexpr const char* kCottonWhite[7] = {
    "art/workshop/cotton/white_1.svg", "art/workshop/cotton/white_2.svg",
    "art/workshop/cotton/white_3.svg", "art/workshop/cotton/white_4.svg",
    "art/workshop/cotton/white_5.svg", "art/workshop/cotton/white_6.svg",
    "art/workshop/cotton/white_7.svg"};
inline constexpr const char* kCottonMagic[7] = {
    "art/workshop/cotton/magic_1.svg", "art/workshop/cotton/magic_2.svg",
    "art/workshop/cotton/magic_3.svg", "art/workshop/cotton/magic_4.svg",
    "art/workshop/cotton/magic_5.svg", "art/workshop/cotton/magic_6.svg",
    "art/workshop/cotton/magic_7.svg"};
inline constexpr const char* kCottonMist = "art/workshop/cotton/mist.svg";
// 200 x 140, pivot centre: the strand winding onto the stick's tip (`AddCottonImage`), white;
// tinted with the flavour's colour (the rainbow cycles it for the magic flavour).
inline constexpr const char* kCottonStrand = "art/workshop/cotton/strand.svg";
// The strand's frame, untinted over it: white fluff that keeps even a deep tint soft.
inline constexpr const char* kCottonStrandLight = "art/workshop/cotton/strand_light.svg";

// --- particles and hints
inline constexpr const char* kSugar = "art/workshop/fx/sugar.svg";             // 32 x 32, tint
inline constexpr const char* kSugarMagic = "art/workshop/fx/sugar_magic.svg";  // 40 x 40
inline constexpr const char* kStarFx = "art/workshop/fx/star.svg";             // 80 x 80
inline constexpr const char* kHeartFx = "art/workshop/fx/heart.svg";           // 80 x 80
inline constexpr const char* kSparkle = "art/fx/sparkle.svg";                  // 64 x 64
// 220 x 260: a pointing hand; its fingertip is at (70, 12) of the frame, so set the pivot there
// (0.318, 0.046 from the top-left) and place it on the spot to tap.
inline constexpr const char* kHintHand = "art/workshop/hint/hand.svg";
// 220 x 260: the hand turned over, reaching down from the upper left (for a spot low on the
// screen, such as the switch); its fingertip is at (150, 248): pivot (0.682, 0.954 from the top).
inline constexpr const char* kHintHandDown = "art/workshop/hint/hand_down.svg";
// 200 x 200, pivot centre: a ring that pulses under the fingertip.
inline constexpr const char* kHintTapRing = "art/workshop/hint/tap_ring.svg";

// The flavours 1-12 (index flavour - 1): the cream colour in the jar and the particle colour,
// which is the sugar's colour and the tint of the white cotton. Flavour 4 is the magic one: its
// particles are white and its cotton pictures carry their own rainbow.
struct FlavorColors {
  const char* name;
  engine::Color cream;
  engine::Color particle;
};
inline constexpr FlavorColors kFlavorColors[12] = {
    {"Strawberry", engine::Color::Hex(0xff8fbf), engine::Color::Hex(0xff8cc0)},
    {"Blueberry", engine::Color::Hex(0x7fb6ff), engine::Color::Hex(0x84b8ff)},
    {"Lemon", engine::Color::Hex(0xffe15c), engine::Color::Hex(0xffe45e)},
    {"Magic", engine::Color::Hex(0xffffff), engine::Color::Hex(0xffffff)},
    {"Mint", engine::Color::Hex(0x7fe6bf), engine::Color::Hex(0x84e8c2)},
    {"Orange", engine::Color::Hex(0xffad5c), engine::Color::Hex(0xffae61)},
    {"Grape", engine::Color::Hex(0xb896f5), engine::Color::Hex(0xbb9af5)},
    {"Cherry", engine::Color::Hex(0xff6b7f), engine::Color::Hex(0xff6f82)},
    {"Apple", engine::Color::Hex(0xb4e36a), engine::Color::Hex(0xb7e46f)},
    {"Vanilla", engine::Color::Hex(0xfff0c8), engine::Color::Hex(0xfff1cc)},
    {"Chocolate", engine::Color::Hex(0xc08a63), engine::Color::Hex(0xc48e68)},
    {"Bubblegum", engine::Color::Hex(0xff9cf0), engine::Color::Hex(0xff9ff0)},
};

}  // namespace game::art
