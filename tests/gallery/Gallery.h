#pragma once

#include <gtest/gtest.h>

#include <string>

class BaseLayer;

// The screen gallery: each screen of the game built on the sample content pack (the build's
// assets/, with its real placeholder pictures and sheet pages), drawn by the desktop host's
// renderer on an offscreen surface and written as <build dir>/screens/<name>.png, to look at.
// The pictures are not compared with anything; a row fails when the picture is not the window's
// size, when an image was drawn as a placeholder (a sheet without its page, a file the renderer
// cannot decode; compressed ".pvr.ccz" textures aside, which the desktop never decodes), or when
// the screen's description names an image the pack lacks, or an image view on it shows one, or the
// engine reported an image, frame, sheet or atlas page it could not find.
//
// The game is launched once per test program on the pack, as the desktop host starts it, and the
// menu's resources are loaded as the start screen loads them. A row shows its screen through the
// screen stack and captures it:
//
//   TEST_F(Gallery, Settings) {
//       showOverMainMenu(SettingLayer::create());
//       capture("Settings");
//   }
namespace gallery {

class Gallery : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;
    static constexpr float kSettleSeconds = 0.5f;

    // The menu's resources loaded again, whatever the row before did; the engine's reports of
    // missing images collected from here on.
    void SetUp() override;
    void TearDown() override;

    // Makes the screen the only one.
    static void showOnly(BaseLayer* screen);
    // A new main menu as the only screen, then the popup pushed over it with the pause flag.
    static void showOverMainMenu(BaseLayer* popup);
    // Runs frames of game time (background loading included).
    static void advance(float seconds);
    // Lets the screen settle for half a second, draws it, writes <build dir>/screens/<name>.png
    // and checks it (see above). `name` is "<scene>" or "<scene>-<state>".
    static void capture(const std::string& name);
};

}  // namespace gallery
