#pragma once

// The sidebar button's step, shared by every clip manager window and the
// clip list pane's own sidebar control: 1 and 2 alternate; leaving 1 toggles
// the left sidebar, leaving 2 the right-hand pane.
int& sidebarToggleCount();
