#pragma once

// Starting the application when the user logs in.
class LoginItem {
public:
    enum class LaunchState {
        None, // not started at login
        Hide, // started at login, hidden
        Show, // started at login, not hidden
    };

    virtual ~LoginItem() = default;

    // Makes the application start at login; `hidden` is kept with the entry.
    virtual void enable(bool hidden) = 0;
    // Stops the first entry that starts this application.
    virtual void disable() = 0;
    virtual LaunchState launchState() const = 0;

    bool launchAtLogin() const { return launchState() != LaunchState::None; }
    void setLaunchAtLogin(bool on)
    {
        if (on)
            enable(false);
        else
            disable();
    }
    void setLaunchState(LaunchState state)
    {
        if (state == LaunchState::None)
            disable();
        else
            enable(state == LaunchState::Hide);
    }
};
