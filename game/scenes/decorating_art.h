// Asset paths of the decorating pictures, one table per group in the order the top row shows
// them. Sizes are canvas units of the 1080 x 1920 canvas; every picture fills its rectangle.
#pragma once

namespace game::art::decorating {

// Pieces on the candy (groups 1 to 3) and toys (group 6): 200 x 200, pivot in the middle. Drawn
// about their middle with a round silhouette, so they read at any angle and at any size the
// transform frame gives them (130 to 210 square).
inline constexpr const char* kPearls[] = {
    "art/decorating/pearls/pearl_pink.svg",    "art/decorating/pearls/pearl_blue.svg",
    "art/decorating/pearls/pearl_mint.svg",    "art/decorating/pearls/pearl_gold.svg",
    "art/decorating/pearls/pearl_lilac.svg",   "art/decorating/pearls/pearl_white.svg",
    "art/decorating/pearls/pearl_trio.svg",    "art/decorating/pearls/pearl_cluster.svg",
    "art/decorating/pearls/pearl_rainbow.svg", "art/decorating/pearls/pearl_choco.svg",
    "art/decorating/pearls/pearl_ring.svg",    "art/decorating/pearls/pearl_swirl.svg",
};

inline constexpr const char* kFruitsCakes[] = {
    "art/decorating/fruits_cakes/strawberry.svg",   "art/decorating/fruits_cakes/cherries.svg",
    "art/decorating/fruits_cakes/orange_slice.svg", "art/decorating/fruits_cakes/lemon_slice.svg",
    "art/decorating/fruits_cakes/kiwi.svg",         "art/decorating/fruits_cakes/watermelon.svg",
    "art/decorating/fruits_cakes/cupcake.svg",      "art/decorating/fruits_cakes/donut.svg",
    "art/decorating/fruits_cakes/macaron.svg",      "art/decorating/fruits_cakes/cake.svg",
    "art/decorating/fruits_cakes/ice_cream.svg",    "art/decorating/fruits_cakes/wrapped_candy.svg",
    "art/decorating/fruits_cakes/lollipop.svg",
};

inline constexpr const char* kHeartsFlowers[] = {
    "art/decorating/hearts_flowers/heart_pink.svg",
    "art/decorating/hearts_flowers/heart_red.svg",
    "art/decorating/hearts_flowers/heart_smile.svg",
    "art/decorating/hearts_flowers/heart_striped.svg",
    "art/decorating/hearts_flowers/heart_lilac.svg",
    "art/decorating/hearts_flowers/hearts_double.svg",
    "art/decorating/hearts_flowers/daisy.svg",
    "art/decorating/hearts_flowers/flower_pink.svg",
    "art/decorating/hearts_flowers/sunflower.svg",
    "art/decorating/hearts_flowers/blossom.svg",
    "art/decorating/hearts_flowers/flower_blue.svg",
    "art/decorating/hearts_flowers/flower_hearts.svg",
    "art/decorating/hearts_flowers/tulip.svg",
    "art/decorating/hearts_flowers/rose.svg",
};

// Toys stand beside the candy, upright, in the toys area; 200 x 200, pivot in the middle.
inline constexpr const char* kToys[] = {
    "art/decorating/toys/teddy.svg",   "art/decorating/toys/duck.svg",
    "art/decorating/toys/balloon.svg", "art/decorating/toys/car.svg",
    "art/decorating/toys/bunny.svg",   "art/decorating/toys/beach_ball.svg",
    "art/decorating/toys/robot.svg",   "art/decorating/toys/rocket.svg",
    "art/decorating/toys/kitten.svg",  "art/decorating/toys/drum.svg",
    "art/decorating/toys/dino.svg",    "art/decorating/toys/sailboat.svg",
    "art/decorating/toys/unicorn.svg", "art/decorating/toys/penguin.svg",
};

// Bags: 520 x 380, drawn in front of the cotton. An open bowl of clear film: its crinkled rim
// (20 to 40 below the top) crosses the fluff, its neck gathers on the stick at (260, 300) from
// the top-left, which is where the bow's knot goes. With the 560 cotton body, the bag's top edge
// lies on the body's middle, centred on it. Pivot: the neck, (0.5, 1 - 300 / 380) from the
// bottom-left.
inline constexpr const char* kBags[] = {
    "art/decorating/bags/bag_clear.svg",           "art/decorating/bags/bag_pink_dots.svg",
    "art/decorating/bags/bag_blue_stars.svg",      "art/decorating/bags/bag_lilac_hearts.svg",
    "art/decorating/bags/bag_rainbow.svg",         "art/decorating/bags/bag_mint_stripes.svg",
    "art/decorating/bags/bag_yellow_confetti.svg", "art/decorating/bags/bag_peach_hearts.svg",
};

// The bag's and bow's geometry in canvas units at natural size, from the picture's top-left, for
// every scene that shows them (decorating and eating alike): the bag's top edge on the cotton
// body's middle, the bow's knot on the bag's neck.
inline constexpr float kBagWidth = 520, kBagHeight = 380;
inline constexpr float kBagNeckX = 260, kBagNeckY = 300;
inline constexpr float kBowWidth = 320, kBowHeight = 220;
inline constexpr float kBowKnotX = 160, kBowKnotY = 84;

// Bows: 320 x 220, drawn over the bag. The knot's middle is (160, 84) from the top-left; put it
// on the bag's neck. Pivot: the knot, (0.5, 1 - 84 / 220) from the bottom-left.
inline constexpr const char* kBows[] = {
    "art/decorating/bows/bow_pink.svg",   "art/decorating/bows/bow_red.svg",
    "art/decorating/bows/bow_blue.svg",   "art/decorating/bows/bow_mint.svg",
    "art/decorating/bows/bow_yellow.svg", "art/decorating/bows/bow_lilac.svg",
    "art/decorating/bows/bow_candy.svg",  "art/decorating/bows/bow_rainbow.svg",
};

// Backgrounds: 1440 x 1920, centred on the screen, pivot in the middle. Everything that matters
// lies in the middle 820; each has a calm, lighter spot about the candy at (720, 860).
inline constexpr const char* kBackgrounds[] = {
    "art/decorating/backgrounds/bg_candy_land.svg", "art/decorating/backgrounds/bg_fairground.svg",
    "art/decorating/backgrounds/bg_night.svg",      "art/decorating/backgrounds/bg_beach.svg",
    "art/decorating/backgrounds/bg_rainbow.svg",    "art/decorating/backgrounds/bg_underwater.svg",
    "art/decorating/backgrounds/bg_snow.svg",       "art/decorating/backgrounds/bg_space.svg",
};

// Group buttons: 180 x 180, pivot in the middle. The button's own image takes the on or off base;
// its group icon is a child image of the same size on top, taking no pointer hits.
inline constexpr const char* kGroupButtonOn = "art/decorating/menu/group_button_on.svg";
inline constexpr const char* kGroupButtonOff = "art/decorating/menu/group_button_off.svg";

// Group icons by group number minus one: pearls, fruits and cakes, hearts and flowers, bag, bow,
// toy, background. 180 x 180, lying exactly over the base.
inline constexpr const char* kGroupIcons[] = {
    "art/decorating/menu/icon_pearls.svg",
    "art/decorating/menu/icon_fruits_cakes.svg",
    "art/decorating/menu/icon_hearts_flowers.svg",
    "art/decorating/menu/icon_bag.svg",
    "art/decorating/menu/icon_bow.svg",
    "art/decorating/menu/icon_toy.svg",
    "art/decorating/menu/icon_background.svg",
};

// The top menu. The row frame, 820 x 200, pivot in the middle, sits behind the scrolling row;
// its visible shelf is 760 wide in the middle (x 30 to 790), so it stays whole on a 9:21 phone,
// and its inner panel is 724 x 148 from (48, 22). Each picture button is an item base, 140 x 140,
// pivot in the middle, one every 150 along the row, with the picture as its child 0 at 112 x 112
// in the middle. The arrows, 130 x 130, pivot in the middle, sit on the shelf's ends with their
// centres 330 from its middle (whole within 400 of the screen's middle); the row shows between.
inline constexpr const char* kRowFrame = "art/decorating/menu/row_frame.svg";
inline constexpr const char* kItemBase = "art/decorating/menu/item_base.svg";
inline constexpr const char* kArrowLeft = "art/decorating/menu/arrow_left.svg";
inline constexpr const char* kArrowRight = "art/decorating/menu/arrow_right.svg";

// The transform tool. The frame, 200 x 200, pivot in the middle, is stretched to the tool's
// square size (150 to 230). The handles are 130 x 130, pivot in the middle: the scale-and-rotate
// handle (blue, round arrows) is centred on the frame's lower-right corner, the delete handle
// (red, a cross) on its upper-left corner.
inline constexpr const char* kTransformFrame = "art/decorating/transform/frame.svg";
inline constexpr const char* kHandleScale = "art/decorating/transform/handle_scale.svg";
inline constexpr const char* kHandleDelete = "art/decorating/transform/handle_delete.svg";

}  // namespace game::art::decorating
