#pragma once
// Opens the manual over a parent component and closes it when the view asks.
// The view asks from inside its own click or key handler, so the close is
// posted to the message queue; a shared token makes a close that arrives
// after the host is gone do nothing.

#include "manual_view.h"

#include <memory>

namespace zq::manual {

class ManualHost {
  public:
    ManualHost();
    ~ManualHost();

    // Lays a new manual view over the whole of `parent` and gives it the
    // keyboard focus; does nothing while the manual is open.
    void open(juce::Component& parent, const Theme& theme);

    // The view's close request: deletes the view at the next turn of the
    // message loop, unless the host is gone or that view has been closed by
    // then (a view opened in the meantime stays open).
    void postClose();

    // The open view, null while the manual is closed. The owner may reset it
    // to close the manual at once.
    std::unique_ptr<ManualView> view;

    ManualHost(const ManualHost&) = delete;
    ManualHost& operator=(const ManualHost&) = delete;

  private:
    static void closeFromMessage(ManualHost* host, const std::weak_ptr<bool>& token,
                                 const juce::Component::SafePointer<ManualView>& which);

    std::shared_ptr<bool> alive;
};

} // namespace zq::manual
