// The candy shelf on the home screen: a pop-up with wooden shelves in a scrolling column, the
// pictures of the candies the child made standing on them in frames, the newest first. A tap
// on one shows it large (a pop-up of its own, with sparkles); a tap there or the back key goes
// back to the shelf, and the home button or the back key closes the shelf.
//
// Rows are built as they come into view; thumbnails are made lazily, one a frame once the shelf
// is up, for the rows on screen and the next one below, and
// kept while the home screen lasts: opening the shelf again makes none twice. They go with the
// home screen, so that a child who plays on and on never piles them up. An empty shelf shows
// an empty jar and an arrow to Play.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/picture.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"

namespace game {

class MenuManager;

class ShelfMenu : public engine::Component {
 public:
  // A thumbnail's longer side in pixels: sharp in its frame on a phone, and sixty of them stay
  // small.
  static constexpr int kThumbSide = 200;
  // Seconds after opening before thumbnails are made: the shelf slides up first.
  static constexpr double kThumbnailsAfter = 0.3;

  // Set by the scene builder.
  struct Layout {
    int columns = 3;
    float rowHeight = 400;             // canvas units
    float columnSpacing = 232;         // between the frames' middles: 32 apart
    engine::Vec2 frameSize{200, 264};  // the frames stand on the plank
    float pictureInset = 20;           // the picture inside its frame
    engine::Vec2 plankSize{700, 64};
    float plankFromBottom = 20;  // the plank's lower edge above the row's
    std::string framePicture, plankPicture;
  };
  Layout layout;
  engine::Ref<MenuManager> menuManager;
  engine::Ref<engine::SceneObject> shelfPanel;    // "PopUpShelf"
  engine::Ref<engine::SceneObject> picturePanel;  // "PopUpShelfPicture"
  engine::Ref<engine::ScrollView> scroll;
  engine::Ref<engine::SceneObject> rows;  // the scroll view's content: one row per plank
  engine::Ref<engine::SceneObject> emptyView;
  engine::Ref<engine::Image> bigPicture;

  // Starts the rasters of the shelf's art (both pop-ups, shown or not) once the home screen is
  // on screen, so that the shelf's first frame need not wait for them.
  void PrepareArt();
  // The home screen's shelf button.
  void OpenShelf();
  void CloseShelf();
  // A tap on the picture at `index` (0: the newest).
  void ShowPicture(int index);
  void HidePicture();

  // What the shelf shows: the pictures' names, newest first, and how many thumbnails it made
  // in this scene.
  const std::vector<std::string>& names() const { return names_; }
  int thumbnailsMade() const { return made_; }

 protected:
  void Update() override;

 private:
  void Fill();
  void BuildRow(size_t row);
  // Shows the thumbnail of picture `i`, made now unless the engine keeps it already; false
  // when it had to be made (the frame's one).
  bool ShowThumbnail(size_t i);
  bool RowWanted(size_t row) const;

  std::vector<std::string> names_;
  std::vector<engine::Ref<engine::SceneObject>> rowObjects_;  // null until in view
  std::vector<engine::Ref<engine::Image>> thumbs_;            // null until its row is built
  std::vector<bool> shown_;
  // By picture name, made once; null for a file that could not be read (not tried again).
  std::map<std::string, engine::PictureRef> kept_;
  int made_ = 0;
  double openedAt_ = 0;
};

// On the shelf button: the shelf's art is made ready while the child looks at the home screen.
class ShelfArtAhead : public engine::Component {
 public:
  engine::Ref<ShelfMenu> shelf;

 protected:
  void Start() override {
    if (auto* s = shelf.Get()) s->PrepareArt();
  }
};

}  // namespace game
