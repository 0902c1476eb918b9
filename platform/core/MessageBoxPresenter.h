#pragma once

#include "platform/core/AlertPresenter.h"

// Presents alerts as modal QMessageBoxes: the application is raised and the
// box activated first, so the alert comes up in front of whatever
// application the user is in.
class MessageBoxPresenter : public AlertPresenter {
public:
    AlertAnswer present(const AlertRequest& request) override;

    static constexpr const char* kSuppressionText = "Don't show again";
};
