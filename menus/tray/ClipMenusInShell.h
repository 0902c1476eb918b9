#pragma once

class ApplicationShell;
struct ClipMenuServices;

// Plugs the clip menus into the running shell: the status menus get the clip
// menus' own menu class and rows, and the rows' hooks reach the delegate's
// clipboard engine and main controller. The services must outlive the
// delegate's menus.
void plugClipMenusIntoShell(ApplicationShell& shell, ClipMenuServices& services);
