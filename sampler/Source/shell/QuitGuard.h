#pragma once

#include <functional>

class TovaruautosamplerAudioProcessor;

// Decides what a quit request does: while recorded takes are unexported or an
// export runs the editor asks first, and while it asks every further request
// is ignored.
// Modal components (menus, choosers) are dismissed first and the request is
// repeated a moment later, so the dialog never ends up behind them.
class QuitGuard
{
public:
    struct Actions
    {
        std::function<TovaruautosamplerAudioProcessor*()> findProcessor;
        std::function<void()> retryLater; // repeats the request after 100 ms
        std::function<void()> quit;
    };

    explicit QuitGuard (Actions);

    void handleQuitRequest();
    void onQuitConfirmed();
    void onQuitCancelled();

    bool isConfirmationPending() const noexcept { return quitConfirmationPending; }
    bool isQuitConfirmed() const noexcept { return quitConfirmed; }

private:
    bool askEditorToConfirm();

    Actions actions;
    bool quitConfirmed = false;
    bool quitConfirmationPending = false;
};
