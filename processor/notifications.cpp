// The processor's two notifications to the editor (the cord list changed, a
// patch was applied) always run on the message thread, and never reach a
// processor that has been destroyed or a callback that the editor emptied.

#include "zq48_processor.h"

void ZQ48Processor::notifyUi(std::function<void()>& callback)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && messageManager->isThisTheMessageThread()) {
        if (callback) // no editor, nothing to tell
            callback();
        return;
    }

    // Off the message thread the callback is not even looked at here: the
    // editor writes it on the message thread. The posted call reads the member
    // when it runs, so an editor that emptied it meanwhile is not called, and
    // one that replaced it gets the call. Without a message manager the post
    // is dropped by the framework.
    juce::WeakReference<ZQ48Processor> self(this);
    std::function<void()>* member = &callback;
    juce::MessageManager::callAsync([self, member] {
        if (self.get() != nullptr && *member)
            (*member)();
    });
}
