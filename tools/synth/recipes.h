// Render functions behind the clip table; each returns its clip finished and levelled.
#pragma once

#include "tools/synth/dsp.h"

namespace synth {

Signal RenderGameplayMusic();
Signal RenderCottonMachine();

Signal RenderButtonClick();
Signal RenderPopUpShow();
Signal RenderPopUpHide();
Signal RenderSelectStick();
Signal RenderSelectFlavor();
Signal RenderSelectDecoration();
Signal RenderShowShelf();
Signal RenderMenuHide();
Signal RenderEatingCompleted();
Signal RenderInsertSugar();
Signal RenderBite();
Signal RenderMachineOn();
Signal RenderCottonDone();
Signal RenderCoins();
Signal RenderUnlockedDecoration();
Signal RenderShowDecorationMenu();
Signal RenderHideDecorationMenu();

}  // namespace synth
