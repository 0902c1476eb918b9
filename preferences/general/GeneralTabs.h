#pragma once

class QTabWidget;
class QVBoxLayout;

// The General pane's tabs, in their order, and the column of each that the
// setting groups fill. The clip browser's settings button opens tab 1, the
// note window's tab 6.
struct GeneralTabs {
    enum Index { Clips, ClipBrowser, ClipTypes, Menu, Sound, Emoji, Triggers, Count };

    QTabWidget* tabView = nullptr;
    QVBoxLayout* clips = nullptr;
    QVBoxLayout* clipBrowser = nullptr;
    QVBoxLayout* clipTypes = nullptr;
    QVBoxLayout* menu = nullptr;
    QVBoxLayout* sound = nullptr;
    QVBoxLayout* emoji = nullptr;
    QVBoxLayout* triggers = nullptr;
};
