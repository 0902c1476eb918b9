#pragma once

#include "TessarineProcess.h"

#include <QVariantMap>

#include <gtest/gtest.h>

// A test of the running program: a tray host is up, the program's settings,
// store and autostart entry of earlier tests are gone, and no page has been
// asked for yet.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Starts the program and waits for its tray icon.
    static void launch(TessarineProcess& app);
    // Settings of a user who has run the program before: the first-run
    // defaults are set, clips are saved, text clips are shown, no sounds.
    static QVariantMap returningUser();
    // These settings with the emoji picker's hot key recorded on
    // Super+Shift+E.
    static QVariantMap withEmojiOnSuperShiftE(QVariantMap settings);
    // A returning user with one History clip, "Kind regards", whose trigger
    // "kr" is switched on, and these settings besides.
    static void prepareTrigger(const QVariantMap& settings);
    // These settings and one clip set, "Recipes", holding "copper meadow".
    static void prepareRecipes(const QVariantMap& settings = returningUser());
};
