#include "manual_host.h"

#include "embedded_manual.h"

namespace zq::manual {

ManualHost::ManualHost() : alive(std::make_shared<bool>(true)) {}

ManualHost::~ManualHost()
{
    alive.reset(); // every close still waiting in the queue now finds its token expired
    view.reset();
}

void ManualHost::open(juce::Component& parent, const Theme& theme)
{
    if (view != nullptr)
        return;
    auto v = makeEmbedded(theme);
    v->onClose = [this] { postClose(); };
    parent.addAndMakeVisible(*v);
    v->setBounds(0, 0, parent.getWidth(), parent.getHeight());
    v->grabKeyboardFocus();
    view = std::move(v);
}

void ManualHost::postClose()
{
    std::weak_ptr<bool> token = alive;
    juce::Component::SafePointer<ManualView> which(view.get());
    juce::MessageManager::callAsync([this, token, which] { closeFromMessage(this, token, which); });
}

void ManualHost::closeFromMessage(ManualHost* host, const std::weak_ptr<bool>& token,
                                  const juce::Component::SafePointer<ManualView>& which)
{
    if (token.expired())
        return; // the host is gone, and its view with it
    if (host->view == nullptr || host->view.get() != which.getComponent())
        return; // that view is closed already; a newer one stays open
    // Out of `view` first, so that nothing run while the view is deleted finds it.
    const std::unique_ptr<ManualView> closing = std::move(host->view);
}

} // namespace zq::manual
